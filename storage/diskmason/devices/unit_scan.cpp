// The unit scan of a device being opened: which SCSI addresses answer, one unit record
// for each, identified by INQUIRY (or, on a device without SCSI commands, by the
// geometry query), with its drive geometry.
#include "unit_discovery.h"
#include "device_lists.h"
#include "../engine/engine.h"
#include "../scsi/scsi_layer.h"
#include <diskmason/unit_model.h>
#include <diskmason/snapshots.h>
#include <devices/scsidisk.h>
#include <devices/trackdisk.h>
#include <proto/exec.h>
#include <cstring>

namespace {

constexpr UBYTE kInquiry[6] = {0x12, 0, 0, 0, 36, 0};

IOStdReq *NewRequest(MsgPort *port) {
    return reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port, sizeof(IOStdReq)));
}

BYTE Geometry(IOStdReq *io, DriveGeometry *g) {
    memset(g, 0, sizeof *g);
    io->io_Command = TD_GETGEOMETRY;
    io->io_Data = g;
    io->io_Length = sizeof *g;
    io->io_Flags = 0;
    io->io_Offset = 0;
    io->io_Actual = 0;
    return IExec->DoIO(reinterpret_cast<IORequest *>(io));
}

// Private buffer records of a caller: the command bytes in place, data and sense grown
// by the executor and freed at the end.
struct LocalBuffers {
    UBYTE bytes[16] = {};
    DM_SCSIBUF cmd{}, data{}, sense{};
    explicit LocalBuffers(ULONG attrs) {
        cmd.sb_Buffer = bytes;
        data.sb_Attrs = sense.sb_Attrs = attrs;
    }
    ~LocalBuffers() {
        dm_buf_free(&data);
        dm_buf_free(&sense);
    }
    WORD Run(IOStdReq *io, const UBYTE *cdb, UBYTE length, ULONG dataLength, ULONG senseLength, UBYTE lun, UBYTE flags,
             ULONG attrs) {
        memcpy(bytes, cdb, length);
        cmd.sb_Size = length;
        cmd.sb_Attrs = attrs;
        return dm_scsi_do(io, &cmd, &data, dataLength, &sense, senseLength, TRUE, lun, flags);
    }
};

bool IsDiskType(UBYTE type) { return type == DMUA_DISK || type == DMUA_OPTICAL; }

void FreeUnits(DM_DEVICE *device, ULONG made) {
    for (ULONG i = 0; i < made; i++) dm_unit_reset(device, i, TRUE, TRUE);
}

} // namespace

UWORD dm_scan_targets(CONST_STRPTR name, UBYTE targets, UBYTE luns, UWORD deep, ULONG attrs, DM_UNITADDR *entries,
                      ULONG openFlags, WORD geometryOnly, ULONG deviceFlags) {
    MsgPort *port = IExec->CreateMsgPort();
    if (!port) return 0;
    IOStdReq *io = NewRequest(port);
    if (!io) {
        IExec->DeleteMsgPort(port);
        return 0;
    }
    UWORD count = 0;
    LocalBuffers buffers(attrs);
    for (UBYTE target = 0; target < targets; target++) {
        for (UBYTE lun = 0; lun < luns && count < DM_SCAN_MAX; lun++) {
            dm_notify(0, targets, target, lun, 0, 0);
            if (IExec->OpenDevice(name, dm_device_unit(deviceFlags, target, lun), reinterpret_cast<IORequest *>(io), openFlags)) {
                if (!deep) break;
                continue;
            }
            bool answers;
            if (geometryOnly) {
                DriveGeometry g;
                answers = Geometry(io, &g) == 0;
            } else {
                answers = buffers.Run(io, kInquiry, 6, 36, 18, lun, DM_SCSI_READ | DM_SCSI_AUTOSENSE, attrs) == 0;
                // Such drives answer on every logical unit.
                if (answers && lun > 0 && !memcmp(static_cast<UBYTE *>(buffers.data.sb_Buffer) + 8, "IOMEGA", 6))
                    answers = false;
            }
            if (answers) entries[count++] = {0, target, lun, 0};
            IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
        }
    }
    IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
    IExec->DeleteMsgPort(port);
    return count;
}

LONG dm_identify_unit(MsgPort *port, CONST_STRPTR name, ULONG execUnit, UBYTE lun, UBYTE *ident, IOStdReq **slot,
                      DM_SCSIBUF *cmd, DM_SCSIBUF *data, DM_SCSIBUF *sense, ULONG attrs, ULONG openFlags,
                      UWORD geometryOnly) {
    IOStdReq *io = NewRequest(port);
    *slot = io;
    if (!io) return IOERR_OPENFAIL;
    BYTE err = IExec->OpenDevice(name, execUnit, reinterpret_cast<IORequest *>(io), openFlags);
    if (err) {
        // A request that never opened is not left for the unit's close.
        IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
        *slot = nullptr;
        return UBYTE(err);
    }
    UBYTE type;
    if (geometryOnly) {
        DriveGeometry g;
        if (BYTE e = Geometry(io, &g)) return UBYTE(e);
        type = UBYTE(g.dg_DeviceType | ((g.dg_Flags & DGF_REMOVABLE) ? DMUA_REMOVABLE : 0));
        if (ident) {
            memset(ident, 0, 32);
            strncpy(reinterpret_cast<char *>(ident), name, 15);
            ident[28] = type;
            ident[29] = 2;
            ident[30] = 2;
        }
    } else {
        if (!cmd->sb_Buffer) {
            cmd->sb_Buffer = IExec->AllocVec(16, MEMF_SHARED | MEMF_CLEAR);
            if (!cmd->sb_Buffer) return IOERR_NOCMD;
        }
        memcpy(cmd->sb_Buffer, kInquiry, 6);
        cmd->sb_Size = 6;
        cmd->sb_Attrs = attrs;
        WORD r = dm_scsi_do(io, cmd, data, 36, sense, 252, TRUE, lun, DM_SCSI_READ | DM_SCSI_AUTOSENSE);
        if (r == -1) return IOERR_NOCMD;
        UBYTE e = UBYTE(UWORD(r) >> 8);
        if (e == HFERR_BadStatus) return LONG(dm_sense_class(static_cast<UBYTE *>(sense->sb_Buffer)));
        if (e) return e;
        const UBYTE *q = static_cast<const UBYTE *>(data->sb_Buffer);
        type = UBYTE((q[0] & 0x1F) | ((q[1] & 0x80) ? DMUA_REMOVABLE : 0));
        if (ident) {
            memcpy(ident, q + 16, 16);
            memcpy(ident + 16, q + 8, 8);
            memcpy(ident + 24, q + 32, 4);
            ident[28] = q[0];
            ident[29] = q[3] & 0xF;
            ident[30] = q[2] & 7;
            ident[31] = UBYTE((q[7] >> 4) & 7);
        }
    }
    return LONG(BYTE(type)) * 256;
}

ULONG dm_build_units(DM_DEVICE *device, UWORD targets, UWORD luns, UWORD deep) {
    if (dm_is_skipped(device->dv_Name)) return DM_UNITS_SKIPPED;
    DM_DEVDEFAULTS &defaults = device->dv_Defaults;
    WORD geometryOnly = (defaults.dd_Flags & DMDF_NOSCSI) ? 1 : 0;
    DM_UNITADDR entries[DM_SCAN_MAX];
    UWORD count = dm_scan_targets(device->dv_Name, UBYTE(targets), UBYTE(luns), deep, defaults.dd_BufMemType, entries,
                                  device->dv_OpenFlags, geometryOnly, defaults.dd_Flags);
    if (!count) return 0;
    auto *units = static_cast<DM_UNIT *>(IExec->AllocPooled(device->dv_Pool, count * sizeof(DM_UNIT)));
    auto *table = static_cast<DM_UNITADDR *>(IExec->AllocPooled(device->dv_Pool, count * sizeof(DM_UNITADDR)));
    if (!units || !table) {
        if (units) IExec->FreePooled(device->dv_Pool, units, count * sizeof(DM_UNIT));
        if (table) IExec->FreePooled(device->dv_Pool, table, count * sizeof(DM_UNITADDR));
        return DM_UNITS_NO_MEMORY;
    }
    memset(units, 0, count * sizeof(DM_UNIT));
    device->dv_Units = units;
    for (UWORD i = 0; i < count; i++) {
        DM_UNITADDR &entry = entries[i];
        DM_UNIT &unit = units[i];
        dm_notify(0, 0xFF, entry.ua_Target, entry.ua_Lun, 64, 0);
        unit.du_ExecUnit = dm_device_unit(defaults.dd_Flags, entry.ua_Target, entry.ua_Lun);
        auto *ident = reinterpret_cast<UBYTE *>(unit.du_Product);
        LONG r = dm_identify_unit(device->dv_Port, device->dv_Name, unit.du_ExecUnit, entry.ua_Lun, ident,
                                  &unit.du_Request, &device->dv_ScsiCmd, &device->dv_ScsiData,
                                  &device->dv_ScsiSense, defaults.dd_BufMemType, device->dv_OpenFlags,
                                  UWORD(geometryOnly));
        if ((r & 0xFF) && entry.ua_Lun != 0 && i > 0) {
            memcpy(ident, units[i - 1].du_Product, 32);
            entry.ua_Type = entries[i - 1].ua_Type;
        } else {
            entry.ua_Type = UBYTE(r >> 8);
        }
        entry.ua_Count = UBYTE(count);
        unit.du_Address = entry;
        unit.du_Defaults = &defaults;
        unit.du_ScsiCmd = &device->dv_ScsiCmd;
        unit.du_Model.um_State = DMUS_NORDB;
        unit.du_Model.um_Pool = dm_unit_pool_create();
        if (!unit.du_Model.um_Pool) {
            FreeUnits(device, i + 1U);
            device->dv_Units = nullptr;
            return DM_UNITS_NO_MEMORY;
        }
        // Geometry needs the unit's request; a unit that did not open has none.
        if (!unit.du_Request) continue;
        UBYTE type = entry.ua_Type, kind = type & DMUA_TYPEMASK;
        if (IsDiskType(type) ||
            (IsDiskType(kind) && (type & DMUA_REMOVABLE) && dm_medium_present(&unit)))
            dm_read_geometry(&unit, entry.ua_Lun, &unit.du_Geometry, geometryOnly);
    }
    memcpy(table, entries, count * sizeof(DM_UNITADDR));
    device->dv_Addresses = table;
    return count;
}

void dm_read_geometry(DM_UNIT *unit, UBYTE lun, DM_GEOMETRY *g, WORD geometryOnly) {
    (void)lun; // the unit's request carries its logical unit
    DM_DEVICE *device = unit->du_Defaults->dd_Device;
    auto data = [&] { return static_cast<const UBYTE *>(device->dv_ScsiData.sb_Buffer); };
    const UBYTE capacity[10] = {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    WORD r = dm_unit_scsi(unit, capacity, 10, 8, 252, TRUE, DM_SCSI_READ);
    if (r != 0 && !geometryOnly) {
        unit->du_Model.um_State |= DMUS_NOCAPACITY;
        return;
    }
    ULONG capacityBlocks = 1, capacitySize = 0;
    if (r == 0 && data()) {
        capacityBlocks = dm_get_be(data(), 0, 4) + 1;
        capacitySize = dm_get_be(data(), 4, 4);
    }
    DriveGeometry dg;
    if (Geometry(unit->du_Request, &dg) != 0) {
        g->dg_Capacity = capacityBlocks;
        g->dg_BlockSize = UWORD(capacitySize);
        dm_synth_geometry(g);
    } else {
        g->dg_Capacity = dg.dg_TotalSectors;
        g->dg_BlockSize = UWORD(dg.dg_SectorSize);
        g->dg_CylindersDev = dg.dg_Cylinders;
        g->dg_HeadsDev = UWORD(dg.dg_Heads);
        g->dg_SectorsDev = dg.dg_TrackSectors;
        if (dm_geometry_suspect(g, capacityBlocks, capacitySize)) dm_synth_geometry(g);
    }
    // Mode pages: a field counts only when the answer reaches it.
    UBYTE sense[6] = {0x1A, 0x08, 0x04, 0x00, 0xFE, 0x00};
    if (dm_unit_scsi(unit, sense, 6, 254, 252, TRUE, DM_SCSI_READ) == 0) {
        ULONG n = device->dv_ScsiData.sb_Attrs;
        const UBYTE *p = data() + 4;
        if (n > 4) g->dg_Cylinders = dm_get_be(p, 2, 3);
        if (n > 5) g->dg_Heads = p[5];
        if (n > 8) g->dg_WritePreComp = UWORD(dm_get_be(p, 6, 3));
        if (n > 11) g->dg_ReducedWrite = dm_get_be(p, 9, 3);
        if (n > 13) g->dg_StepRate = UWORD(dm_get_be(p, 12, 2));
        if (n > 16) g->dg_Park = ULONG(LONG(dm_get_be(p, 14, 3) << 8) >> 8);
    } else {
        sense[2] = 0x05;
        if (dm_unit_scsi(unit, sense, 6, 252, 252, TRUE, DM_SCSI_READ) == 0) {
            ULONG n = device->dv_ScsiData.sb_Attrs;
            const UBYTE *p = data() + 4;
            if (n > 4) g->dg_Heads = p[4];
            if (n > 5) g->dg_Sectors = p[5];
            if (n > 9) g->dg_Cylinders = dm_get_be(p, 8, 2);
            if (n > 11) g->dg_WritePreComp = UWORD(dm_get_be(p, 10, 2));
            if (n > 13) g->dg_ReducedWrite = dm_get_be(p, 12, 2);
            if (n > 15) g->dg_StepRate = UWORD(dm_get_be(p, 14, 2));
        }
    }
    sense[2] = 0x03;
    if (dm_unit_scsi(unit, sense, 6, 254, 252, TRUE, DM_SCSI_READ) == 0) {
        ULONG n = device->dv_ScsiData.sb_Attrs;
        const UBYTE *p = data() + 4;
        if (n > 11 && g->dg_Sectors == 0) g->dg_Sectors = UWORD(dm_get_be(p, 10, 2));
        if (n > 15) g->dg_Interleave = UWORD(dm_get_be(p, 14, 2));
    }
    if (!g->dg_Cylinders) g->dg_Cylinders = g->dg_CylindersDev;
    if (!g->dg_Park) g->dg_Park = g->dg_Cylinders;
    if (!g->dg_Sectors) g->dg_Sectors = UWORD(g->dg_SectorsDev);
    if (!g->dg_Heads) g->dg_Heads = g->dg_HeadsDev;
    if (!g->dg_Interleave) g->dg_Interleave = 1;
}

void dm_reread_geometry(DM_DEVICE *device, UWORD unitIndex) {
    DM_UNIT *unit = &device->dv_Units[unitIndex];
    dm_read_geometry(unit, unit->du_Address.ua_Lun, &unit->du_Geometry,
                     (device->dv_Defaults.dd_Flags & DMDF_NOSCSI) ? 1 : 0);
}
