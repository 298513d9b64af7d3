// The script reaches only host descriptors the interpreter opened itself. The process is
// the whole system: every descriptor the platform holds (disk images of the machine,
// other programs' files, the host's standard streams) is open in it too, and the
// interpreter's descriptor calls (os.read, os.pwrite, os.dup2, os.close, open(fd) ...)
// would take any number. The program is linked with these wrappers in place of the C
// library's calls (--wrap, CMakeLists.txt), so they sit beneath every way the interpreter
// has to a descriptor: a number it did not get from its own open, pipe, dup or fcntl is
// refused as not open (EBADF), and a number it closed is no longer its own. Calls on host
// paths are made where confined_paths.cpp resolves them.
#include "confined_files.h"
#include "confined_calls.h"
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>

namespace {

// One bit per descriptor number the interpreter owns; numbers beyond are never its own.
constexpr int kMaxDescriptor = 1 << 16;
// 65536 numbers in 32-bit words make 2048 words. Descriptor 70 is bit 6 of word 2, since 70 / 32
// is 2 with 6 left over. The words are atomic because neighbouring descriptors share one and may
// be opened and closed by different threads.
std::atomic<uint32_t> gOwned[kMaxDescriptor / 32];
std::atomic<bool> gChecking{false};

// Clears one bit and leaves the other 31 of the word as they are. Numbers outside the table, -1
// among them, are ignored, so callers need not test first.
void Disown(int fd) {
    if (fd >= 0 && fd < kMaxDescriptor) gOwned[fd / 32].fetch_and(~(uint32_t(1) << (fd % 32)));
}
// The range test comes first: a negative or too large number would index outside gOwned.
bool Owned(int fd) {
    return fd >= 0 && fd < kMaxDescriptor && (gOwned[fd / 32].load() >> (fd % 32)) & 1;
}

// The -1 widens unchanged to ssize_t, off64_t, long or pid_t, so wrappers of all these types can
// return it.
int Refused() { return ConfinedCalls::Fail(EBADF); }

} // namespace

namespace ConfinedCalls {

bool Checking() { return gChecking.load(); }
// A failed call's -1 falls outside the range and is dropped, which is why most wrappers pass their
// result here without looking at it.
void Own(int fd) {
    if (fd >= 0 && fd < kMaxDescriptor) gOwned[fd / 32].fetch_or(uint32_t(1) << (fd % 32));
}
// While the checks are off, every number passes, so the rest of the program, linked with the same
// wrappers, keeps the plain behaviour of the C library.
bool Mine(int fd) { return !gChecking.load() || Owned(fd); }
// AT_FDCWD is a negative marker and not a descriptor, so Owned would turn it down; it has to be
// tested on its own.
bool MineOrHere(int dirfd) { return dirfd == AT_FDCWD || Mine(dirfd); }
int Fail(int error) {
    errno = error;
    return -1;
}

} // namespace ConfinedCalls

namespace ConfinedFiles {

// Turning the checks off forgets every number recorded so far. The host reuses numbers after a
// close, so a bit left behind could later stand for somebody else's descriptor. The words are
// cleared before the flag drops, so a read or write on an old number in between is refused.
void CheckDescriptors(bool on) {
    if (!on)
        for (auto &word : gOwned) word.store(0);
    gChecking.store(on);
}

} // namespace ConfinedFiles

using ConfinedCalls::Mine;
using ConfinedCalls::MineOrHere;
using ConfinedCalls::Own;

extern "C" {

// The C library's own, as the linker names them beside the wrappers.
int __real_close(int);
int __real_close_range(unsigned, unsigned, int);
int __real_pipe(int *);
int __real_pipe2(int *, int);
int __real_dup2(int, int);
int __real_dup3(int, int, int);
int __real_fcntl64(int, int, ...);
int __real_ioctl(int, unsigned long, ...);
int __real_memfd_create(const char *, unsigned);
int __real_eventfd(unsigned, int);
int __real_epoll_create1(int);
int __real_epoll_ctl(int, int, int, void *);
int __real_fclose(FILE *);
FILE *__real_fdopen(int, const char *);
DIR *__real_fdopendir(int);
int __real_closedir(DIR *);
void *__real_mmap64(void *, size_t, int, int, int, off64_t);
ssize_t __real_read(int, void *, size_t);
ssize_t __real_write(int, const void *, size_t);
// Structure pointers are declared as void * here, iovec in this case. C linkage carries no
// argument types, so the linker does not notice a mismatch: order and width of the arguments must
// agree with the C library by hand.
ssize_t __real_readv(int, const void *, int);
ssize_t __real_writev(int, const void *, int);
ssize_t __real_pread64(int, void *, size_t, off64_t);
ssize_t __real_pwrite64(int, const void *, size_t, off64_t);
ssize_t __real_preadv64v2(int, const void *, int, off64_t, int);
ssize_t __real_pwritev64v2(int, const void *, int, off64_t, int);
off64_t __real_lseek64(int, off64_t, int);
int __real_ftruncate64(int, off64_t);
int __real_fstat64(int, void *);
int __real_fstatvfs64(int, void *);
int __real_fsync(int);
int __real_fdatasync(int);
int __real_fchmod(int, unsigned);
int __real_fchown(int, unsigned, unsigned);
int __real_fchdir(int);
int __real_futimens(int, const void *);
ssize_t __real_fgetxattr(int, const char *, void *, size_t);
int __real_fsetxattr(int, const char *, const void *, size_t, int);
ssize_t __real_flistxattr(int, char *, size_t);
int __real_fremovexattr(int, const char *);
int __real_flock(int, int);
int __real_lockf64(int, int, off64_t);
long __real_fpathconf(int, int);
int __real_posix_fadvise64(int, off64_t, off64_t, int);
int __real_posix_fallocate64(int, off64_t, off64_t);
ssize_t __real_sendfile64(int, int, off64_t *, size_t);
ssize_t __real_copy_file_range(int, off64_t *, int, off64_t *, size_t, unsigned);
ssize_t __real_splice(int, off64_t *, int, off64_t *, size_t, unsigned);
int __real_isatty(int);
int __real_ttyname_r(int, char *, size_t);
pid_t __real_tcgetpgrp(int);
int __real_tcsetpgrp(int, pid_t);
int __real_eventfd_read(int, uint64_t *);
int __real_eventfd_write(int, uint64_t);
int __real_login_tty(int);

// ---- what makes a descriptor the interpreter's own ----------------------------------

int __wrap_pipe(int *fds) {
    const int result = __real_pipe(fds);
    // Recorded only on success, because a failed pipe leaves the array unfilled and its contents
    // could be any numbers.
    if (result == 0) Own(fds[0]), Own(fds[1]);
    return result;
}

int __wrap_pipe2(int *fds, int flags) {
    const int result = __real_pipe2(fds, flags);
    if (result == 0) Own(fds[0]), Own(fds[1]);
    return result;
}

// The target of dup2 and dup3 is closed first: it must be the interpreter's own or free.
bool FreeOrMine(int fd) { return Mine(fd) || (__real_fcntl64(fd, F_GETFD) == -1 && errno == EBADF); }

// With 5 its own, dup2(5, 9) passes if 9 is its own or not open, and 9 then becomes its own. If
// the host holds 9 open the call is refused, since dup2 would silently close it. FreeOrMine asks
// through __real_fcntl64, because the wrapper would answer EBADF for the host's descriptors too
// and make them look free.
int __wrap_dup2(int fd, int target) {
    if (!Mine(fd) || !FreeOrMine(target)) return Refused();
    const int result = __real_dup2(fd, target);
    Own(result);
    return result;
}

// Unlike dup2, equal numbers are an error for dup3; the -1 it then returns is not recorded.
int __wrap_dup3(int fd, int target, int flags) {
    if (!Mine(fd) || !FreeOrMine(target)) return Refused();
    const int result = __real_dup3(fd, target, flags);
    Own(result);
    return result;
}

// The optional argument is fetched as a pointer for every command, wide enough for an int or an
// address, and passed on untouched; the command decides how it is read.
int __wrap_fcntl64(int fd, int command, ...) {
    va_list args;
    va_start(args, command);
    void *argument = va_arg(args, void *);
    va_end(args);
    if (!Mine(fd)) return Refused();
    const int result = __real_fcntl64(fd, command, argument);
    // Only these two commands return a new descriptor. Others return flags or states: F_GETFD
    // answers 1 for a close-on-exec descriptor, and recording that would make the host's standard
    // output the interpreter's own.
    if (command == F_DUPFD || command == F_DUPFD_CLOEXEC) Own(result);
    return result;
}

int __wrap_memfd_create(const char *name, unsigned flags) {
    const int fd = __real_memfd_create(name, flags);
    Own(fd);
    return fd;
}

int __wrap_eventfd(unsigned value, int flags) {
    const int fd = __real_eventfd(value, flags);
    Own(fd);
    return fd;
}

int __wrap_epoll_create1(int flags) {
    const int fd = __real_epoll_create1(flags);
    Own(fd);
    return fd;
}

// The bit is cleared before the real close. Once closed, the number can be given out again at once
// in another thread, and clearing it afterwards could wipe the record of the new descriptor.
int __wrap_close(int fd) {
    if (!Mine(fd)) return Refused();
    Disown(fd);
    return __real_close(fd);
}

// With the checks on, a range of 3 to the largest unsigned value closes, say, 5 and 9 if those are
// its own, and leaves the host's descriptors between them open. The walk stops at the end of the
// table, as no higher number can be its own.
int __wrap_close_range(unsigned first, unsigned last, int flags) {
    if (!gChecking.load()) return __real_close_range(first, last, flags);
    // Only its own in the range.
    for (unsigned fd = first; fd <= last && fd < unsigned(kMaxDescriptor); fd++)
        if (Owned(int(fd))) {
            // Same order as in __wrap_close: give up the number first, then close it.
            Disown(int(fd));
            __real_close(int(fd));
        }
    return 0;
}

// The number must be read while the stream still exists. The C library closes the descriptor from
// within, without passing through __wrap_close, so the bit has to be cleared here. For a stream
// whose number was never recorded, Disown changes nothing.
int __wrap_fclose(FILE *file) {
    Disown(fileno(file));
    return __real_fclose(file);
}

// The comma expression sets errno through Refused and then yields null, the failure value of a
// call that returns a pointer. The number stays its own until the stream is closed.
FILE *__wrap_fdopen(int fd, const char *mode) { return Mine(fd) ? __real_fdopen(fd, mode) : (Refused(), nullptr); }

DIR *__wrap_fdopendir(int fd) { return Mine(fd) ? __real_fdopendir(fd) : (Refused(), nullptr); }

// dirfd needs the open folder, so it is asked before __real_closedir frees it.
int __wrap_closedir(DIR *dir) {
    // A folder read from a descriptor closes that descriptor with it.
    Disown(dirfd(dir));
    return __real_closedir(dir);
}

// A descriptor of -1 is usual for anonymous memory and must pass, or the interpreter could not
// allocate that way. Failure is the address -1 (MAP_FAILED), not null.
void *__wrap_mmap64(void *address, size_t length, int protection, int flags, int fd, off64_t offset) {
    if (fd != -1 && !Mine(fd)) return Refused(), reinterpret_cast<void *>(-1);
    return __real_mmap64(address, length, protection, flags, fd, offset);
}

// ---- calls on a descriptor ----------------------------------------------------------

ssize_t __wrap_read(int fd, void *buffer, size_t size) { return Mine(fd) ? __real_read(fd, buffer, size) : Refused(); }
// The check comes before the real call, so a refused write transfers nothing and leaves the file
// position alone.
ssize_t __wrap_write(int fd, const void *buffer, size_t size) {
    return Mine(fd) ? __real_write(fd, buffer, size) : Refused();
}
ssize_t __wrap_readv(int fd, const void *vector, int count) {
    return Mine(fd) ? __real_readv(fd, vector, count) : Refused();
}
ssize_t __wrap_writev(int fd, const void *vector, int count) {
    return Mine(fd) ? __real_writev(fd, vector, count) : Refused();
}
ssize_t __wrap_pread64(int fd, void *buffer, size_t size, off64_t offset) {
    return Mine(fd) ? __real_pread64(fd, buffer, size, offset) : Refused();
}
ssize_t __wrap_pwrite64(int fd, const void *buffer, size_t size, off64_t offset) {
    return Mine(fd) ? __real_pwrite64(fd, buffer, size, offset) : Refused();
}
ssize_t __wrap_preadv64v2(int fd, const void *vector, int count, off64_t offset, int flags) {
    return Mine(fd) ? __real_preadv64v2(fd, vector, count, offset, flags) : Refused();
}
ssize_t __wrap_pwritev64v2(int fd, const void *vector, int count, off64_t offset, int flags) {
    return Mine(fd) ? __real_pwritev64v2(fd, vector, count, offset, flags) : Refused();
}
off64_t __wrap_lseek64(int fd, off64_t offset, int whence) {
    return Mine(fd) ? __real_lseek64(fd, offset, whence) : Refused();
}
int __wrap_ftruncate64(int fd, off64_t length) { return Mine(fd) ? __real_ftruncate64(fd, length) : Refused(); }
int __wrap_fstat64(int fd, void *status) { return Mine(fd) ? __real_fstat64(fd, status) : Refused(); }
int __wrap_fstatvfs64(int fd, void *status) { return Mine(fd) ? __real_fstatvfs64(fd, status) : Refused(); }
int __wrap_fsync(int fd) { return Mine(fd) ? __real_fsync(fd) : Refused(); }
int __wrap_fdatasync(int fd) { return Mine(fd) ? __real_fdatasync(fd) : Refused(); }
int __wrap_fchmod(int fd, unsigned mode) { return Mine(fd) ? __real_fchmod(fd, mode) : Refused(); }
int __wrap_fchown(int fd, unsigned owner, unsigned group) {
    return Mine(fd) ? __real_fchown(fd, owner, group) : Refused();
}
// The host's current folder is the whole system's.
int __wrap_fchdir(int fd) { return ConfinedCalls::Checking() ? ConfinedCalls::Fail(EPERM) : __real_fchdir(fd); }
int __wrap_futimens(int fd, const void *times) { return Mine(fd) ? __real_futimens(fd, times) : Refused(); }
ssize_t __wrap_fgetxattr(int fd, const char *name, void *value, size_t size) {
    return Mine(fd) ? __real_fgetxattr(fd, name, value, size) : Refused();
}
int __wrap_fsetxattr(int fd, const char *name, const void *value, size_t size, int flags) {
    return Mine(fd) ? __real_fsetxattr(fd, name, value, size, flags) : Refused();
}
ssize_t __wrap_flistxattr(int fd, char *list, size_t size) {
    return Mine(fd) ? __real_flistxattr(fd, list, size) : Refused();
}
int __wrap_fremovexattr(int fd, const char *name) { return Mine(fd) ? __real_fremovexattr(fd, name) : Refused(); }
int __wrap_flock(int fd, int operation) { return Mine(fd) ? __real_flock(fd, operation) : Refused(); }
int __wrap_lockf64(int fd, int command, off64_t length) {
    return Mine(fd) ? __real_lockf64(fd, command, length) : Refused();
}
long __wrap_fpathconf(int fd, int name) { return Mine(fd) ? __real_fpathconf(fd, name) : Refused(); }
// These two answer an error number rather than setting errno.
int __wrap_posix_fadvise64(int fd, off64_t offset, off64_t length, int advice) {
    return Mine(fd) ? __real_posix_fadvise64(fd, offset, length, advice) : EBADF;
}
int __wrap_posix_fallocate64(int fd, off64_t offset, off64_t length) {
    return Mine(fd) ? __real_posix_fallocate64(fd, offset, length) : EBADF;
}
// Both ends are checked, as the data moves between them without passing through the caller: one
// foreign descriptor would be enough to read or write a host file. Note that sendfile names the
// output first, copy_file_range and splice the input.
ssize_t __wrap_sendfile64(int out, int in, off64_t *offset, size_t count) {
    return Mine(out) && Mine(in) ? __real_sendfile64(out, in, offset, count) : Refused();
}
ssize_t __wrap_copy_file_range(int in, off64_t *inOffset, int out, off64_t *outOffset, size_t count, unsigned flags) {
    return Mine(in) && Mine(out) ? __real_copy_file_range(in, inOffset, out, outOffset, count, flags) : Refused();
}
ssize_t __wrap_splice(int in, off64_t *inOffset, int out, off64_t *outOffset, size_t count, unsigned flags) {
    return Mine(in) && Mine(out) ? __real_splice(in, inOffset, out, outOffset, count, flags) : Refused();
}
// As with fcntl, the one optional argument is taken as a pointer and handed on unread; its meaning
// depends on the request.
int __wrap_ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    void *argument = va_arg(args, void *);
    va_end(args);
    return Mine(fd) ? __real_ioctl(fd, request, argument) : Refused();
}
// The watched descriptor is checked as well as the epoll one, since events on it would tell about
// a file that is not the interpreter's.
int __wrap_epoll_ctl(int epoll, int operation, int fd, void *event) {
    return Mine(epoll) && Mine(fd) ? __real_epoll_ctl(epoll, operation, fd, event) : Refused();
}
// A refusal answers 0 here, "not a terminal", because a caller that tests for nonzero would take
// -1 as yes.
int __wrap_isatty(int fd) { return Mine(fd) ? __real_isatty(fd) : (Refused(), 0); }
// ttyname_r returns its error number directly, so EBADF is the result itself and errno is not set.
int __wrap_ttyname_r(int fd, char *name, size_t size) { return Mine(fd) ? __real_ttyname_r(fd, name, size) : EBADF; }
pid_t __wrap_tcgetpgrp(int fd) { return Mine(fd) ? __real_tcgetpgrp(fd) : Refused(); }
int __wrap_tcsetpgrp(int fd, pid_t group) { return Mine(fd) ? __real_tcsetpgrp(fd, group) : Refused(); }
int __wrap_eventfd_read(int fd, uint64_t *value) { return Mine(fd) ? __real_eventfd_read(fd, value) : Refused(); }
int __wrap_eventfd_write(int fd, uint64_t value) { return Mine(fd) ? __real_eventfd_write(fd, value) : Refused(); }
int __wrap_login_tty(int fd) { return Mine(fd) ? __real_login_tty(fd) : Refused(); }

} // extern "C"
