// The small unit commands: reset, flush, floppy motor, eject and load, start and stop,
// the medium test, and the host adapter's own target id.
#include "../scsi/scsi_layer.h"
#include <devices/scsidisk.h>
#include <devices/trackdisk.h>
#include <proto/exec.h>

namespace {

BYTE Quick(IOStdReq *io, UWORD command, ULONG length = 0) {
    io->io_Command = command;
    io->io_Flags = IOF_QUICK;
    io->io_Length = length;
    io->io_Data = nullptr;
    io->io_Offset = 0;
    io->io_Actual = 0;
    return IExec->DoIO(reinterpret_cast<IORequest *>(io));
}

WORD NoData(DM_UNIT *unit, UBYTE b0, UBYTE b4) {
    const UBYTE cdb[6] = {b0, 0, 0, 0, b4, 0};
    return dm_unit_scsi(unit, cdb, 6, 0, 252, FALSE, DM_SCSI_AUTOSENSE);
}

} // namespace

// A request of its own (a whole standard request: the driver fills io_Actual and
// beyond), on a unit opened just for the reset.
BOOL dm_reset_unit(DM_DEVICE *device, DM_UNIT *unit) {
    auto *io = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(device->dv_Port, sizeof(IOStdReq)));
    if (!io) return FALSE;
    BOOL ok = FALSE;
    if (IExec->OpenDevice(device->dv_Name, unit->du_ExecUnit, reinterpret_cast<IORequest *>(io),
                          device->dv_OpenFlags) == 0) {
        io->io_Command = CMD_RESET;
        io->io_Flags = 0;
        ok = IExec->DoIO(reinterpret_cast<IORequest *>(io)) == 0;
        IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
    }
    IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
    return ok;
}

BOOL dm_flush_unit(DM_UNIT *unit) { return Quick(unit->du_Request, CMD_UPDATE) == 0; }

void dm_motor_off(DM_UNIT *unit) {
    IOStdReq *io = unit->du_Request;
    if (Quick(io, TD_GETDRIVETYPE) != 0) return;
    if (io->io_Actual >= 1 && io->io_Actual <= 3) Quick(io, TD_MOTOR, 0);
}

BOOL dm_eject_load(DM_UNIT *unit, WORD eject) {
    if (eject) {
        NoData(unit, 0x1E, 0x00); // allow removal first
        NoData(unit, 0x1B, 0x02);
    } else {
        NoData(unit, 0x1B, 0x03);
    }
    dm_medium_present(unit);
    return TRUE;
}

BOOL dm_start_stop(DM_UNIT *unit, UBYTE value) { return NoData(unit, 0x1B, value) == 0; }

BOOL dm_medium_present(DM_UNIT *unit) {
    if (unit->du_Defaults->dd_Flags & DMDF_CHANGES) {
        IOStdReq *io = unit->du_Request;
        return Quick(io, TD_CHANGESTATE) == 0 && io->io_Actual == 0;
    }
    const UBYTE cdb[6] = {0, 0, 0, 0, 0, 0};
    ULONG &state = unit->du_Model.um_State;
    if (dm_unit_scsi(unit, cdb, 6, 0, 252, FALSE, DM_SCSI_READ | DM_SCSI_AUTOSENSE) != 0) {
        state |= DMUS_NOMEDIUM;
        return FALSE;
    }
    state &= ~DMUS_NOMEDIUM;
    return TRUE;
}

BOOL dm_host_id(DM_DEVICE *device) {
    DM_DEVDEFAULTS &d = device->dv_Defaults;
    if (d.dd_HostID != 254) {
        d.dd_HostID = 7;
        return TRUE;
    }
    auto *io = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(device->dv_Port, sizeof(IOStdReq)));
    if (!io) return FALSE;
    BOOL found = FALSE;
    for (UWORD target = 0; target < d.dd_MaxTarget && !found; target++) {
        BYTE err = IExec->OpenDevice(device->dv_Name, dm_device_unit(d.dd_Flags, target, 0), reinterpret_cast<IORequest *>(io), 0);
        if (err == 0) {
            IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
        } else if (err == HFERR_SelfUnit) {
            d.dd_HostID = UBYTE(target);
            found = TRUE;
        }
    }
    IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
    return found;
}
