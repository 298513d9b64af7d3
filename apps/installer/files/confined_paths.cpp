// Every call the interpreter makes on a host path acts inside the system's tree, whatever
// the path and however the tree changes meanwhile. The audit hook (confined_files.cpp)
// checks names before a call, but between its check and the call a folder can be made or
// a link put in place, and some calls raise no event at all. So the program is linked with
// these wrappers in place of the C library's path calls (--wrap, CMakeLists.txt): each
// resolves its path part by part from the volume's folder it starts in, the host
// following no link on its own (tavro::HostPlaceInTree), and makes the call on the folder
// and name that gives (the *at form, the last part not followed again). A path that leads
// out of the tree is refused with EACCES (PermissionError). Nodes and FIFOs are not made.
#include "confined_calls.h"
#include <tavro/host_files.h>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

using ConfinedCalls::Checking;
using ConfinedCalls::Fail;
using ConfinedCalls::Mine;
using ConfinedCalls::Own;

extern "C" {
int __real_open64(const char *, int, ...);
FILE *__real_fopen64(const char *, const char *);
DIR *__real_opendir(const char *);
int __real_stat64(const char *, void *);
int __real_lstat64(const char *, void *);
int __real_access(const char *, int);
int __real_faccessat(int, const char *, int, int);
int __real_chmod(const char *, unsigned);
int __real_fchmodat(int, const char *, unsigned, int);
int __real_chown(const char *, unsigned, unsigned);
int __real_lchown(const char *, unsigned, unsigned);
int __real_fchownat(int, const char *, unsigned, unsigned, int);
int __real_utimensat(int, const char *, const void *, int);
int __real_truncate64(const char *, off64_t);
int __real_mkdir(const char *, unsigned);
int __real_mkdirat(int, const char *, unsigned);
int __real_rmdir(const char *);
int __real_unlink(const char *);
int __real_unlinkat(int, const char *, int);
int __real_rename(const char *, const char *);
int __real_renameat(int, const char *, int, const char *);
int __real_link(const char *, const char *);
int __real_linkat(int, const char *, int, const char *, int);
int __real_symlink(const char *, const char *);
int __real_symlinkat(const char *, int, const char *);
ssize_t __real_readlink(const char *, char *, size_t);
ssize_t __real_getxattr(const char *, const char *, void *, size_t);
ssize_t __real_lgetxattr(const char *, const char *, void *, size_t);
int __real_setxattr(const char *, const char *, const void *, size_t, int);
int __real_lsetxattr(const char *, const char *, const void *, size_t, int);
ssize_t __real_listxattr(const char *, char *, size_t);
ssize_t __real_llistxattr(const char *, char *, size_t);
int __real_removexattr(const char *, const char *);
int __real_lremovexattr(const char *, const char *);
int __real_statvfs64(const char *, void *);
long __real_pathconf(const char *, int);
int __real_mkfifo(const char *, unsigned);
int __real_mkfifoat(int, const char *, unsigned);
int __real_mknod(const char *, unsigned, unsigned long long);
int __real_mknodat(int, const char *, unsigned, unsigned long long);
int __real_chdir(const char *);
int __real_chroot(const char *);
}

namespace {

// The folder and name a call acts on; the folder is an O_PATH descriptor of its own.
struct Place {
    int folder = -1;
    char name[NAME_MAX + 1] = "";
    Place() = default;
    Place(const Place &) = delete;
    ~Place() {
        if (folder >= 0) __real_close(folder);
    }
    // "/proc/self/fd/F/name": the same object for the calls that take only a path. The
    // host reaches the folder through its descriptor, then looks up the one last part.
    std::string Path() const { return "/proc/self/fd/" + std::to_string(folder) + "/" + name; }
};

// The host folder behind a folder descriptor of the interpreter's.
bool FolderOf(int fd, std::string &folder) {
    char link[64], target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = __real_readlinkat(AT_FDCWD, link, target, sizeof target - 1);
    if (n <= 0) return false;
    folder.assign(target, size_t(n));
    return true;
}

// Resolves a path (relative to dirfd, AT_FDCWD for the host's current folder); false with
// errno set.
bool Resolve(int dirfd, const char *path, bool follow, Place &place) {
    if (!path) return Fail(EFAULT), false;
    if (!*path) return Fail(ENOENT), false;
    std::string full;
    if (path[0] != '/') {
        if (dirfd == AT_FDCWD) {
            char here[PATH_MAX];
            if (!getcwd(here, sizeof here)) return false;
            full = here;
        } else if (!Mine(dirfd)) {
            return Fail(EBADF), false;
        } else if (!FolderOf(dirfd, full)) {
            return Fail(EBADF), false;
        }
        full += "/";
    }
    full += path;
    LONG folder = -1;
    if (const LONG error = tavro::HostPlaceInTree(full.c_str(), follow, &folder, place.name, sizeof place.name))
        return Fail(int(error)), false;
    place.folder = int(folder);
    return true;
}

// An open of the resolved place: its last part is not followed again. A folder asked for
// with O_CREAT is refused by the host as it would be.
int OpenAt(int dirfd, const char *path, int flags, unsigned mode) {
    // O_CREAT | O_EXCL makes the name itself, a link there included (which it refuses).
    const bool follow = !(flags & O_NOFOLLOW) && !((flags & O_CREAT) && (flags & O_EXCL));
    Place place;
    if (!Resolve(dirfd, path, follow, place)) return -1;
    const int fd = __real_openat64(place.folder, place.name, flags | O_NOFOLLOW, mode);
    Own(fd);
    return fd;
}

// A call that takes a path only, made on the resolved object's own path.
template <typename Call> auto OnObject(const char *path, bool follow, Call call) -> decltype(call("")) {
    Place place;
    if (!Resolve(AT_FDCWD, path, follow, place)) return -1;
    return call(place.Path().c_str());
}

// A descriptor of the resolved object itself (O_PATH), for fstatvfs and fpathconf.
int ObjectDescriptor(const char *path) {
    Place place;
    if (!Resolve(AT_FDCWD, path, true, place)) return -1;
    return __real_openat64(place.folder, place.name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

int Refused() { return Fail(EPERM); }

unsigned ModeArgument(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, unsigned) : 0;
}

} // namespace

extern "C" {

int __wrap_open64(const char *path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const unsigned mode = ModeArgument(flags, args);
    va_end(args);
    if (Checking()) return OpenAt(AT_FDCWD, path, flags, mode);
    // Before the checks start too: the interpreter closes these later, as its own.
    const int fd = __real_open64(path, flags, mode);
    Own(fd);
    return fd;
}

int __wrap_openat64(int dirfd, const char *path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const unsigned mode = ModeArgument(flags, args);
    va_end(args);
    if (Checking()) return OpenAt(dirfd, path, flags, mode);
    const int fd = __real_openat64(dirfd, path, flags, mode);
    Own(fd);
    return fd;
}

FILE *__wrap_fopen64(const char *path, const char *mode) {
    if (!Checking()) {
        FILE *file = __real_fopen64(path, mode);
        if (file) Own(fileno(file));
        return file;
    }
    if (!mode || !strchr("rwa", mode[0])) return Fail(EINVAL), nullptr;
    int flags = strchr(mode, '+') ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    if (mode[0] == 'w') flags |= O_CREAT | O_TRUNC;
    if (mode[0] == 'a') flags |= O_CREAT | O_APPEND;
    if (strchr(mode, 'x')) flags |= O_EXCL;
    if (strchr(mode, 'e')) flags |= O_CLOEXEC;
    const int fd = OpenAt(AT_FDCWD, path, flags, 0666);
    if (fd < 0) return nullptr;
    FILE *file = __real_fdopen(fd, mode);
    if (!file) {
        const int error = errno;
        __real_close(fd);
        errno = error;
    }
    return file;
}

DIR *__wrap_opendir(const char *path) {
    if (!Checking()) return __real_opendir(path);
    const int fd = OpenAt(AT_FDCWD, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    DIR *dir = __real_fdopendir(fd);
    if (!dir) {
        const int error = errno;
        __real_close(fd);
        errno = error;
    }
    return dir;
}

// ---- looking ----------------------------------------------------------------------

int __wrap_stat64(const char *path, void *status) {
    if (!Checking()) return __real_stat64(path, status);
    Place place;
    return Resolve(AT_FDCWD, path, true, place) ? __real_fstatat64(place.folder, place.name, status, AT_SYMLINK_NOFOLLOW)
                                                : -1;
}

int __wrap_lstat64(const char *path, void *status) {
    if (!Checking()) return __real_lstat64(path, status);
    Place place;
    return Resolve(AT_FDCWD, path, false, place) ? __real_fstatat64(place.folder, place.name, status, AT_SYMLINK_NOFOLLOW)
                                                 : -1;
}

int __wrap_fstatat64(int dirfd, const char *path, void *status, int flags) {
    if (!Checking()) return __real_fstatat64(dirfd, path, status, flags);
    if ((flags & AT_EMPTY_PATH) && path && !*path)
        return Mine(dirfd) ? __real_fstatat64(dirfd, path, status, flags) : Fail(EBADF);
    Place place;
    if (!Resolve(dirfd, path, !(flags & AT_SYMLINK_NOFOLLOW), place)) return -1;
    return __real_fstatat64(place.folder, place.name, status, (flags & ~AT_EMPTY_PATH) | AT_SYMLINK_NOFOLLOW);
}

int __wrap_access(const char *path, int mode) {
    if (!Checking()) return __real_access(path, mode);
    Place place;
    return Resolve(AT_FDCWD, path, true, place) ? __real_faccessat(place.folder, place.name, mode, AT_SYMLINK_NOFOLLOW)
                                                : -1;
}

int __wrap_faccessat(int dirfd, const char *path, int mode, int flags) {
    if (!Checking()) return __real_faccessat(dirfd, path, mode, flags);
    Place place;
    if (!Resolve(dirfd, path, !(flags & AT_SYMLINK_NOFOLLOW), place)) return -1;
    return __real_faccessat(place.folder, place.name, mode, flags | AT_SYMLINK_NOFOLLOW);
}

ssize_t __wrap_readlink(const char *path, char *buffer, size_t size) {
    if (!Checking()) return __real_readlink(path, buffer, size);
    Place place;
    return Resolve(AT_FDCWD, path, false, place) ? __real_readlinkat(place.folder, place.name, buffer, size) : -1;
}

ssize_t __wrap_readlinkat(int dirfd, const char *path, char *buffer, size_t size) {
    if (!Checking()) return __real_readlinkat(dirfd, path, buffer, size);
    Place place;
    return Resolve(dirfd, path, false, place) ? __real_readlinkat(place.folder, place.name, buffer, size) : -1;
}

int __wrap_statvfs64(const char *path, void *status) {
    if (!Checking()) return __real_statvfs64(path, status);
    const int fd = ObjectDescriptor(path);
    if (fd < 0) return -1;
    const int result = __real_fstatvfs64(fd, status);
    __real_close(fd);
    return result;
}

long __wrap_pathconf(const char *path, int name) {
    if (!Checking()) return __real_pathconf(path, name);
    const int fd = ObjectDescriptor(path);
    if (fd < 0) return -1;
    const long result = __real_fpathconf(fd, name);
    __real_close(fd);
    return result;
}

// ---- changing ---------------------------------------------------------------------

int __wrap_chmod(const char *path, unsigned mode) {
    if (!Checking()) return __real_chmod(path, mode);
    Place place;
    return Resolve(AT_FDCWD, path, true, place) ? __real_fchmodat(place.folder, place.name, mode, AT_SYMLINK_NOFOLLOW) : -1;
}

int __wrap_fchmodat(int dirfd, const char *path, unsigned mode, int flags) {
    if (!Checking()) return __real_fchmodat(dirfd, path, mode, flags);
    Place place;
    if (!Resolve(dirfd, path, !(flags & AT_SYMLINK_NOFOLLOW), place)) return -1;
    return __real_fchmodat(place.folder, place.name, mode, AT_SYMLINK_NOFOLLOW);
}

int __wrap_chown(const char *path, unsigned owner, unsigned group) {
    if (!Checking()) return __real_chown(path, owner, group);
    Place place;
    return Resolve(AT_FDCWD, path, true, place)
               ? __real_fchownat(place.folder, place.name, owner, group, AT_SYMLINK_NOFOLLOW)
               : -1;
}

int __wrap_lchown(const char *path, unsigned owner, unsigned group) {
    if (!Checking()) return __real_lchown(path, owner, group);
    Place place;
    return Resolve(AT_FDCWD, path, false, place)
               ? __real_fchownat(place.folder, place.name, owner, group, AT_SYMLINK_NOFOLLOW)
               : -1;
}

int __wrap_fchownat(int dirfd, const char *path, unsigned owner, unsigned group, int flags) {
    if (!Checking()) return __real_fchownat(dirfd, path, owner, group, flags);
    if ((flags & AT_EMPTY_PATH) && path && !*path)
        return Mine(dirfd) ? __real_fchownat(dirfd, path, owner, group, flags) : Fail(EBADF);
    Place place;
    if (!Resolve(dirfd, path, !(flags & AT_SYMLINK_NOFOLLOW), place)) return -1;
    return __real_fchownat(place.folder, place.name, owner, group, AT_SYMLINK_NOFOLLOW);
}

int __wrap_utimensat(int dirfd, const char *path, const void *times, int flags) {
    if (!Checking()) return __real_utimensat(dirfd, path, times, flags);
    // No path: the descriptor's own object.
    if (!path) return Mine(dirfd) ? __real_utimensat(dirfd, path, times, flags) : Fail(EBADF);
    Place place;
    if (!Resolve(dirfd, path, !(flags & AT_SYMLINK_NOFOLLOW), place)) return -1;
    return __real_utimensat(place.folder, place.name, times, AT_SYMLINK_NOFOLLOW);
}

int __wrap_truncate64(const char *path, off64_t length) {
    if (!Checking()) return __real_truncate64(path, length);
    Place place;
    if (!Resolve(AT_FDCWD, path, true, place)) return -1;
    const int fd = __real_openat64(place.folder, place.name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    const int result = __real_ftruncate64(fd, length);
    const int error = errno;
    __real_close(fd);
    errno = error;
    return result;
}

int __wrap_mkdir(const char *path, unsigned mode) {
    if (!Checking()) return __real_mkdir(path, mode);
    Place place;
    return Resolve(AT_FDCWD, path, false, place) ? __real_mkdirat(place.folder, place.name, mode) : -1;
}

int __wrap_mkdirat(int dirfd, const char *path, unsigned mode) {
    if (!Checking()) return __real_mkdirat(dirfd, path, mode);
    Place place;
    return Resolve(dirfd, path, false, place) ? __real_mkdirat(place.folder, place.name, mode) : -1;
}

int __wrap_rmdir(const char *path) {
    if (!Checking()) return __real_rmdir(path);
    Place place;
    return Resolve(AT_FDCWD, path, false, place) ? __real_unlinkat(place.folder, place.name, AT_REMOVEDIR) : -1;
}

int __wrap_unlink(const char *path) {
    if (!Checking()) return __real_unlink(path);
    Place place;
    return Resolve(AT_FDCWD, path, false, place) ? __real_unlinkat(place.folder, place.name, 0) : -1;
}

int __wrap_unlinkat(int dirfd, const char *path, int flags) {
    if (!Checking()) return __real_unlinkat(dirfd, path, flags);
    Place place;
    return Resolve(dirfd, path, false, place) ? __real_unlinkat(place.folder, place.name, flags) : -1;
}

int __wrap_renameat(int fromDir, const char *from, int toDir, const char *to) {
    if (!Checking()) return __real_renameat(fromDir, from, toDir, to);
    Place source, target;
    if (!Resolve(fromDir, from, false, source) || !Resolve(toDir, to, false, target)) return -1;
    return __real_renameat(source.folder, source.name, target.folder, target.name);
}

int __wrap_rename(const char *from, const char *to) {
    if (!Checking()) return __real_rename(from, to);
    return __wrap_renameat(AT_FDCWD, from, AT_FDCWD, to);
}

int __wrap_linkat(int fromDir, const char *from, int toDir, const char *to, int flags) {
    if (!Checking()) return __real_linkat(fromDir, from, toDir, to, flags);
    if (flags & AT_EMPTY_PATH) return Fail(EPERM); // a link to what a descriptor holds
    Place source, target;
    if (!Resolve(fromDir, from, flags & AT_SYMLINK_FOLLOW, source) || !Resolve(toDir, to, false, target)) return -1;
    return __real_linkat(source.folder, source.name, target.folder, target.name, 0);
}

int __wrap_link(const char *from, const char *to) {
    if (!Checking()) return __real_link(from, to);
    return __wrap_linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

// The link's text is not resolved here: whatever it says, a walk through it stays inside.
int __wrap_symlinkat(const char *text, int dirfd, const char *path) {
    if (!Checking()) return __real_symlinkat(text, dirfd, path);
    Place place;
    return Resolve(dirfd, path, false, place) ? __real_symlinkat(text, place.folder, place.name) : -1;
}

int __wrap_symlink(const char *text, const char *path) {
    if (!Checking()) return __real_symlink(text, path);
    return __wrap_symlinkat(text, AT_FDCWD, path);
}

// ---- extended attributes, by the resolved object's own path -------------------------

ssize_t __wrap_getxattr(const char *path, const char *name, void *value, size_t size) {
    if (!Checking()) return __real_getxattr(path, name, value, size);
    return OnObject(path, true, [&](const char *at) { return __real_lgetxattr(at, name, value, size); });
}
ssize_t __wrap_lgetxattr(const char *path, const char *name, void *value, size_t size) {
    if (!Checking()) return __real_lgetxattr(path, name, value, size);
    return OnObject(path, false, [&](const char *at) { return __real_lgetxattr(at, name, value, size); });
}
int __wrap_setxattr(const char *path, const char *name, const void *value, size_t size, int flags) {
    if (!Checking()) return __real_setxattr(path, name, value, size, flags);
    return OnObject(path, true, [&](const char *at) { return __real_lsetxattr(at, name, value, size, flags); });
}
int __wrap_lsetxattr(const char *path, const char *name, const void *value, size_t size, int flags) {
    if (!Checking()) return __real_lsetxattr(path, name, value, size, flags);
    return OnObject(path, false, [&](const char *at) { return __real_lsetxattr(at, name, value, size, flags); });
}
ssize_t __wrap_listxattr(const char *path, char *list, size_t size) {
    if (!Checking()) return __real_listxattr(path, list, size);
    return OnObject(path, true, [&](const char *at) { return __real_llistxattr(at, list, size); });
}
ssize_t __wrap_llistxattr(const char *path, char *list, size_t size) {
    if (!Checking()) return __real_llistxattr(path, list, size);
    return OnObject(path, false, [&](const char *at) { return __real_llistxattr(at, list, size); });
}
int __wrap_removexattr(const char *path, const char *name) {
    if (!Checking()) return __real_removexattr(path, name);
    return OnObject(path, true, [&](const char *at) { return __real_lremovexattr(at, name); });
}
int __wrap_lremovexattr(const char *path, const char *name) {
    if (!Checking()) return __real_lremovexattr(path, name);
    return OnObject(path, false, [&](const char *at) { return __real_lremovexattr(at, name); });
}

// ---- refused ------------------------------------------------------------------------

// A device node reaches hardware and the host's kernel; a FIFO blocks whoever opens it.
int __wrap_mknod(const char *path, unsigned mode, unsigned long long device) {
    return Checking() ? Refused() : __real_mknod(path, mode, device);
}
int __wrap_mknodat(int dirfd, const char *path, unsigned mode, unsigned long long device) {
    return Checking() ? Refused() : __real_mknodat(dirfd, path, mode, device);
}
int __wrap_mkfifo(const char *path, unsigned mode) { return Checking() ? Refused() : __real_mkfifo(path, mode); }
int __wrap_mkfifoat(int dirfd, const char *path, unsigned mode) {
    return Checking() ? Refused() : __real_mkfifoat(dirfd, path, mode);
}
// The host's current folder and root are the whole system's.
int __wrap_chdir(const char *path) { return Checking() ? Refused() : __real_chdir(path); }
int __wrap_chroot(const char *path) { return Checking() ? Refused() : __real_chroot(path); }

} // extern "C"
