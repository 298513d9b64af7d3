/*
 * Copies a lock's host path into the caller's buffer, returning its length, or 0 if it does not
 * fit.
 */
#include <tavro/host_files.h>
#include "dos_private.h"
#include <cstring>

namespace tavro {

ULONG HostNameOfLock(BPTR lock, char *buffer, ULONG size) {
    if (!lock || !buffer) return 0;
    std::string host = dos::HostPathOfLock(lock);
    if (host.empty() || host.size() >= size) return 0;
    memcpy(buffer, host.c_str(), host.size() + 1);
    return ULONG(host.size());
}

} // namespace tavro
