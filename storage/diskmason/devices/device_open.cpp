// Opening a device for a front end: its record, the defaults that apply to it, the unit
// scan, and the first look at every unit; and closing it again.
#include "device_open.h"
#include "device_lists.h"
#include "../engine/registry.h"
#include "../layouts/rdb.h"
#include "../scsi/scsi_layer.h"
#include "unit_discovery.h"
#include <diskmason/unit_model.h>
#include <diskmason/snapshots.h>
#include <proto/exec.h>
#include <cstring>

namespace {

// The system's own "scsi.device" of the old SCSI kind (not an IDE driver of that name).
bool OldScsiKind() {
    IExec->Forbid();
    auto *dev = reinterpret_cast<Library *>(IExec->FindName(&SysBase->DeviceList, "scsi.device"));
    bool old = dev && dev->lib_Version <= 100 && !(dev->lib_IdString && strstr(static_cast<const char *>(dev->lib_IdString), "IDE"));
    IExec->Permit();
    return old;
}

void ApplyDefaults(DM_DEVICE *d) {
    DM_DEVDEFAULTS &dd = d->dv_Defaults;
    if (const DM_DEVDEFENTRY *e = dm_find_defaults(d->dv_Name)) {
        dd.dd_Mask = e->de_Mask;
        dd.dd_MaxTransfer = e->de_MaxTransfer;
        dd.dd_Flags = e->de_Flags;
        dd.dd_HostID = UBYTE(e->de_HostID);
        dd.dd_MaxTarget = (e->de_Flags & DMDF_WIDEBUS) ? 15 : 7;
        dd.dd_MaxLun = 7;
        dd.dd_LunWord = (e->de_Flags & DMDF_LUNS) ? 7 : 0;
        dd.dd_BufMemType = e->de_BufMemType | 1;
        if (!strcmp(d->dv_Name, "scsi.device") && OldScsiKind()) {
            dd.dd_Flags &= ~DMDF_TRANSLATES;
            dd.dd_BufMemType = MEMF_24BITDMA;
        }
    } else {
        dd.dd_Mask = 0xFFFFFFFE;
        dd.dd_MaxTransfer = 0x7FFFFFFF;
        dd.dd_Flags = 3;
        dd.dd_HostID = 7;
        dd.dd_MaxTarget = 7;
        dd.dd_MaxLun = 7;
        dd.dd_LunWord = 0;
        dd.dd_BufMemType = 1;
    }
    // A driver that numbers its units by SCSI id serves ids 0-15 at logical unit 0 only;
    // the usual numbering would reach none above 7, and other units under lun numbers.
    if (dm_id_units(d->dv_Name)) {
        dd.dd_Flags |= DMDF_WIDEBUS | DMDF_IDUNITS;
        dd.dd_MaxTarget = 16;
        dd.dd_MaxLun = 1;
    }
    WORD changes = 0;
    int kind = dm_device_query(d->dv_Name, dd.dd_MaxTarget, d->dv_OpenFlags, d->dv_Pool, &d->dv_Commands, &changes,
                               dd.dd_Flags);
    if (kind == DM_QUERY_PLAIN_DISK) dd.dd_Flags |= DMDF_TRANSLATES | DMDF_NOSCSI;
    if (changes) dd.dd_Flags |= DMDF_CHANGES;
}

// Everything the record holds, the record last.
void Release(DM_DEVICE *d) {
    for (ULONG i = 0; d->dv_Units && d->dv_Addresses && i < d->dv_Addresses[0].ua_Count; i++)
        dm_unit_reset(d, i, TRUE, TRUE);
    if (d->dv_Port) IExec->DeleteMsgPort(d->dv_Port);
    dm_buf_free(&d->dv_ScsiData);
    dm_buf_free(&d->dv_ScsiSense);
    if (d->dv_ScsiCmd.sb_Buffer) IExec->FreeVec(d->dv_ScsiCmd.sb_Buffer);
    if (d->dv_Pool) IExec->DeletePool(d->dv_Pool);
    IExec->FreeVec(d);
}

// A first look at each unit: disks with a readable capacity (removable ones with a
// medium) get their rigid disk blocks read; removable ones without a medium the default
// geometry; anything else is no disk for the engine, though a removable one (a CD drive)
// is still asked whether it holds a medium. False when memory ran out, the units before
// the failing one then emptied.
bool LookAtUnits(DM_DEVICE *d, ULONG count) {
    for (ULONG i = 0; i < count; i++) {
        DM_UNIT &u = d->dv_Units[i];
        UBYTE type = u.du_Address.ua_Type, kind = type & DMUA_TYPEMASK;
        bool disk = (kind == DMUA_DISK || kind == DMUA_OPTICAL) && u.du_Request &&
                    !(u.du_Model.um_State & DMUS_NOCAPACITY);
        if (!disk) {
            u.du_Model.um_State |= DMUS_NOTDISK;
            if ((type & DMUA_REMOVABLE) && u.du_Request) dm_medium_present(&u);
            continue;
        }
        if ((type & DMUA_REMOVABLE) && !dm_medium_present(&u)) {
            dm_unit_default_geometry(&u);
            continue;
        }
        int result = dm_rdb_read_disk(d, i, TRUE);
        if (result == DM_RDB_NO_MEMORY) {
            for (ULONG j = 0; j <= i; j++) dm_unit_reset(d, j, FALSE, FALSE);
            return false;
        }
        dm_store_damage(&u, result);
    }
    return true;
}

} // namespace

DmOpenResult dm_device_open(CONST_STRPTR name, Task *owner, ULONG flags, UWORD deep) {
    if (dm_devlist_find_name(name)) return {DM_RES_DEVICE_NOT_OPENED, DM_OPEN_ALREADY, 0};
    auto *d = static_cast<DM_DEVICE *>(IExec->AllocVec(sizeof(DM_DEVICE), MEMF_SHARED));
    if (!d) return {DM_RES_NO_MEMORY, 0, 0};
    // The record is not cleared by its allocation; what Release reads is set first.
    memset(d, 0, sizeof *d);
    d->dv_OpenFlags = flags;
    d->dv_Pool = dm_device_pool_create();
    if (!d->dv_Pool) {
        IExec->FreeVec(d);
        return {DM_RES_NO_MEMORY, 0, 0};
    }
    strncpy(d->dv_Name, name, sizeof d->dv_Name - 1);
    d->dv_Port = IExec->CreateMsgPort();
    if (!d->dv_Port) {
        Release(d);
        return {DM_RES_NO_MEMORY, 0, 0};
    }
    d->dv_Defaults.dd_Device = d;
    ApplyDefaults(d);
    d->dv_ScsiData.sb_Attrs = d->dv_Defaults.dd_BufMemType;
    ULONG units = dm_build_units(d, d->dv_Defaults.dd_MaxTarget, d->dv_Defaults.dd_MaxLun, deep);
    if (units == 0 || units == DM_UNITS_SKIPPED || units == DM_UNITS_NO_MEMORY) {
        Release(d);
        if (units == DM_UNITS_NO_MEMORY) return {DM_RES_NO_MEMORY, 0, 0};
        return {DM_RES_DEVICE_NOT_OPENED, units ? ULONG(DM_OPEN_SKIPPED) : ULONG(DM_OPEN_NO_UNIT), 0};
    }
    dm_host_id(d);
    if (!LookAtUnits(d, units) || !dm_devlist_add(d, owner)) {
        Release(d);
        return {DM_RES_NO_MEMORY, 0, 0};
    }
    gDm.openDevices++;
    return {DM_RES_DEVICE_OPENED, 0, reinterpret_cast<ULONG>(d)};
}

void dm_device_close(ULONG handle) {
    DmOpenDevice *entry = dm_devlist_find_handle(handle);
    if (!entry) return;
    auto *d = reinterpret_cast<DM_DEVICE *>(entry->od_Handle);
    IExec->Remove(&entry->od_Node);
    IExec->FreePooled(gDm.listPool, entry, sizeof(DmOpenDevice));
    Release(d);
    gDm.openDevices--;
}
