#ifndef DISKMASON_INDEX_CHECKS_H
#define DISKMASON_INDEX_CHECKS_H
// Checks of the unit, partition and filesystem indexes a request names, against the
// device's own records at the moment the request is served.
#include <diskmason/records.h>

enum DmIndexKind { DM_INDEX_UNIT = 1, DM_INDEX_PARTITION = 2, DM_INDEX_FILESYS = 3 };

ULONG dm_unit_count(const DM_DEVICE *device);
// kind 1: unit a; kind 2: unit a and its partition b; kind 3: unit a and its filesystem
// entry b. Any other kind: false. The device must be one the engine has open.
bool dm_check_index(const DM_DEVICE *device, int kind, ULONG a, ULONG b);

#endif
