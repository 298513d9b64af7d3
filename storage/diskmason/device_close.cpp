// Closing a device the engine opened. Its entry goes and the open-device count falls;
// the units, IO port, buffers, pool and record are released by the device layer that
// made them, which joins here together with the opening of devices.
#include "registry.h"

void dm_device_close(ULONG handle) {
    DmOpenDevice *entry = dm_devlist_find_handle(handle);
    if (!entry) return;
    dm_devlist_remove(entry->od_Node.ln_Name);
    gDm.openDevices--;
}
