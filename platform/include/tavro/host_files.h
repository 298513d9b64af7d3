#ifndef TAVRO_HOST_FILES_H
#define TAVRO_HOST_FILES_H
// For a program that embeds a runtime of the host's own, whose files go through the host's
// C library (an interpreter's imports): the host object behind a lock of the platform, and
// whether a host path stays in the system's tree.
#include <dos/dos.h>

namespace tavro {

// Writes the host path of the locked object, NUL-terminated, and answers its length;
// 0 when the lock has no host object or the path does not fit the buffer.
ULONG HostNameOfLock(BPTR lock, char *buffer, ULONG size);

// Whether a host path (absolute, or relative to the host's current folder) lies in the
// folder of one of the platform's volumes or assigns once the host's links are followed;
// for a path that does not exist yet its nearest existing folder counts. What such a
// runtime opens by host path is checked here, so that it stays in the system's tree.
BOOL HostPathInTree(CONST_STRPTR hostPath);

} // namespace tavro

#endif
