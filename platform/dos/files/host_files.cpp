/*
 * Translates between locks, host paths and places inside the folders that volumes use, for callers
 * outside dos. Incoming paths are made absolute first and then checked against the volume folders.
 * Failure comes back as 0, FALSE or an errno value.
 */
#include <tavro/host_files.h>
#include "../dos_private.h"
#include "../../core/paths.h"
#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace tavro {

ULONG HostNameOfLock(BPTR lock, char *buffer, ULONG size) {
    if (!lock || !buffer) return 0;
    std::string host = dos::HostPathOfLock(lock);
    // The size must also hold the closing zero: a path of 10 characters needs 11 bytes.
    if (host.empty() || host.size() >= size) return 0;
    memcpy(buffer, host.c_str(), host.size() + 1);
    return ULONG(host.size());
}

namespace {

// An absolute form of a host path: relative ones start in the host's current folder.
bool Absolute(CONST_STRPTR hostPath, std::string &path) {
    if (!hostPath || !*hostPath) return false;
    path = hostPath;
    if (path[0] != '/') {
        char here[PATH_MAX];
        if (!getcwd(here, sizeof here)) return false;
        path = std::string(here) + "/" + path;
    }
    return true;
}

} // namespace

BOOL HostPathInTree(CONST_STRPTR hostPath) {
    std::string path;
    return Absolute(hostPath, path) && StaysInside(path, VolumeFolders());
}

LONG HostPlaceInTree(CONST_STRPTR hostPath, BOOL followLast, LONG *folder, STRPTR name, ULONG nameSize) {
    if (!folder || !name || nameSize == 0) return EINVAL;
    *folder = -1;
    std::string path;
    // A null or empty path gives ENOENT; a current folder that cannot be read gives EACCES.
    if (!Absolute(hostPath, path)) return hostPath && *hostPath ? EACCES : ENOENT;
    HostPlace place;
    if (const int error = ResolveHostPath(path, VolumeFolders(), followLast != FALSE, place)) return error;
    if (place.name.size() >= nameSize) {
        ReleaseHostPlace(place);
        return ENAMETOOLONG;
    }
    // The place is not released here, because its folder passes to the caller.
    memcpy(name, place.name.c_str(), place.name.size() + 1);
    *folder = place.folder;
    return 0;
}

} // namespace tavro
