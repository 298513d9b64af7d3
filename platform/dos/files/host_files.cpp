#include <tavro/host_files.h>
#include "../dos_private.h"
#include "../../core/paths.h"
#include <climits>
#include <cstring>
#include <unistd.h>

namespace tavro {

ULONG HostNameOfLock(BPTR lock, char *buffer, ULONG size) {
    if (!lock || !buffer) return 0;
    std::string host = dos::HostPathOfLock(lock);
    if (host.empty() || host.size() >= size) return 0;
    memcpy(buffer, host.c_str(), host.size() + 1);
    return ULONG(host.size());
}

BOOL HostPathInTree(CONST_STRPTR hostPath) {
    if (!hostPath || !*hostPath) return FALSE;
    std::string path = hostPath;
    if (path[0] != '/') {
        char here[PATH_MAX];
        if (!getcwd(here, sizeof here)) return FALSE;
        path = std::string(here) + "/" + path;
    }
    for (const VolumeMapping &v : ListVolumes())
        if (StaysInside(path, v.hostPath)) return TRUE;
    return FALSE;
}

} // namespace tavro
