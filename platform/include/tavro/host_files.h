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
// folder of one of the platform's volumes or assigns, resolved part by part as
// HostPlaceInTree does; a name still to be made counts when no ".." climbs past its
// missing part.
BOOL HostPathInTree(CONST_STRPTR hostPath);

// Where such a runtime's call on a host path acts, resolved part by part from the volume's
// folder it starts in, the host following no link on its own: links on the way are read
// and walked in their place, ".." steps back along the folders taken, and nothing leads
// above the folder, whatever the path's length and however the tree changes meanwhile.
// Answers 0 with `folder` (an O_PATH descriptor, which the caller closes) holding the last
// part and its `name` ("." for the folder itself); the call is then made on that pair
// (openat and the rest, with O_NOFOLLOW or AT_SYMLINK_NOFOLLOW, as the last part was
// resolved already). Else an errno: EACCES for a path that leads out of the tree, ENOENT,
// ENOTDIR, ELOOP, ENAMETOOLONG as the host answers. A link in the last part is followed
// only with followLast; the last part may be missing.
LONG HostPlaceInTree(CONST_STRPTR hostPath, BOOL followLast, LONG *folder, STRPTR name, ULONG nameSize);

} // namespace tavro

#endif
