#ifndef INSTALLER_CONFINED_CALLS_H
#define INSTALLER_CONFINED_CALLS_H
// What the wrappers of the C library's calls share (confined_descriptors.cpp,
// confined_paths.cpp, confined_process.cpp): whether the checks are on, which host
// descriptors are the interpreter's own, and the C library's own calls they end in.
#include <cstdio>
#include <dirent.h>
#include <sys/types.h>

namespace ConfinedCalls {

// Whether the interpreter's calls are checked (from its start-up until it has ended).
bool Checking();
// A descriptor the interpreter got from a call of its own.
void Own(int fd);
// A descriptor argument the call may use: its own (any, while nothing is checked).
bool Mine(int fd);
// A folder descriptor argument: the current folder, or one of its own.
bool MineOrHere(int dirfd);
// -1 with errno set to `error`.
int Fail(int error);

} // namespace ConfinedCalls

extern "C" {
// The C library's own, as the linker names them beside the wrappers (--wrap).
int __real_close(int);
int __real_openat64(int, const char *, int, ...);
int __real_fstatat64(int, const char *, void *, int);
int __real_ftruncate64(int, off64_t);
int __real_fstatvfs64(int, void *);
long __real_fpathconf(int, int);
ssize_t __real_readlinkat(int, const char *, char *, size_t);
DIR *__real_fdopendir(int);
FILE *__real_fdopen(int, const char *);
}

#endif
