#ifndef TAVRO_HOST_FILES_H
#define TAVRO_HOST_FILES_H
// For a program that embeds a runtime of the host's own, whose files go through the host's
// C library (an interpreter's imports): the host object behind a lock of the platform.
#include <dos/dos.h>

namespace tavro {

// Writes the host path of the locked object, NUL-terminated, and answers its length;
// 0 when the lock has no host object or the path does not fit the buffer.
ULONG HostNameOfLock(BPTR lock, char *buffer, ULONG size);

} // namespace tavro

#endif
