#ifndef KEL_DRIVEROSTER_H
#define KEL_DRIVEROSTER_H
// Driveroster.kel: the list of devices, volumes and assigns. Its records as the list's
// hooks see them (KELM_List_GetEntry answers the name instead).
#include <exec/types.h>

TAVRO_PACK_BEGIN
struct DriverosterEntry {
    QUAD de_Total; // +0 bytes, -1 unknown
    QUAD de_Used;  // +8 bytes in use, -1 unknown
    BYTE de_Kind;  // +16 DRIVEROSTER_KIND_*
    char de_Name[32]; // +17 the name and ":"
};
TAVRO_PACK_END

#define DRIVEROSTER_KIND_HARDDISK 0
#define DRIVEROSTER_KIND_DISK 2
#define DRIVEROSTER_KIND_MEMORY 3
#define DRIVEROSTER_KIND_VOLUME 4
#define DRIVEROSTER_KIND_ASSIGN 5
#define DRIVEROSTER_KIND_LATE 6
#define DRIVEROSTER_KIND_NONBINDING 7
// Devices of this many bytes or fewer count as disks.
#define DRIVEROSTER_DISK_LIMIT 3686400

#endif
