// Index checks: front ends send plain numbers, so every index is held against the
// counts in the records before any record is touched. The records are shared, so an
// entry count without its array (a front end wrote it) has no valid index.
#include "index_checks.h"
#include <diskmason/unit_model.h>

ULONG dm_unit_count(const DM_DEVICE *device) {
    // Every address entry carries the count; the first one is read.
    return device->dv_Addresses && device->dv_Units ? device->dv_Addresses[0].ua_Count : 0;
}

bool dm_check_index(const DM_DEVICE *device, int kind, ULONG a, ULONG b) {
    if (!device || a >= dm_unit_count(device)) return false;
    const DM_UNIT *unit = &device->dv_Units[a];
    switch (kind) {
    case DM_INDEX_UNIT: return true;
    case DM_INDEX_PARTITION: return b < dm_unit_entry_count(unit, DM_LIST_PARTITIONS);
    case DM_INDEX_FILESYS: return b < dm_unit_entry_count(unit, DM_LIST_FILESYSTEMS);
    default: return false;
    }
}
