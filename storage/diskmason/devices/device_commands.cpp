// The device commands: open, list, filter and deny devices; the unit commands reset,
// flush, eject, load and start/stop.
#include "../engine/command_table.h"
#include "device_lists.h"
#include "device_open.h"
#include "../scsi/scsi_layer.h"
#include <proto/exec.h>
#include <cstring>

namespace {

// Disk devices, with or without SCSI commands.
bool DiskKind(CONST_STRPTR name) {
    // The query gets no pool and no slots for results here, so only its verdict counts. The number
    // of units to try comes from the name: 16, 15 or 7.
    int kind = dm_device_query(name, dm_max_targets(name), 0, nullptr, nullptr, nullptr, dm_id_units(name));
    return kind == DM_QUERY_SCSI_DISK || kind == DM_QUERY_PLAIN_DISK;
}

} // namespace

// dm_Arg0 serves both ways: the name on entry, and the reason code when the device is not opened.
// A shortage of memory leaves it as it was, and dm_Device is set only on success.
DmOutcome dm_cmd_opendevice(DmRequest &req) {
    DM_MSG *m = req.msg;
    auto name = reinterpret_cast<CONST_STRPTR>(m->dm_Arg0);
    if (!name) return dm_answer(req, DM_RES_DEVICE_NOT_OPENED);
    DmOpenResult r = dm_device_open(name, gDm.client, m->dm_Arg2, UWORD(gDm.deepLunScan));
    if (r.result == DM_RES_DEVICE_OPENED) m->dm_Device = r.handle;
    if (r.result == DM_RES_DEVICE_NOT_OPENED) m->dm_Arg0 = r.reason;
    return dm_answer(req, r.result);
}

// Writes the names back to back at dm_Arg0, each with its zero byte, and one more zero byte to end
// the list. "a.device" takes 9 bytes.
DmOutcome dm_cmd_listdevices(DmRequest &req) {
    DM_MSG *m = req.msg;
    APTR pool = IExec->CreatePool(MEMF_SHARED, 8192, 4096);
    if (!pool) return dm_answer(req, DM_RES_NO_MEMORY);
    // The names are taken under the lock and probed after it.
    List copies;
    IExec->NewList(&copies);
    bool failed = false;
    IExec->Forbid();
    for (Node *n = SysBase->DeviceList.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto *copy = static_cast<Node *>(IExec->AllocPooled(pool, sizeof(Node)));
        if (!copy) {
            // Leaves the loop instead of returning, so that the Permit below still pairs with the
            // Forbid.
            failed = true;
            break;
        }
        *copy = *n;
        // AddTail rewrites the links that came over from the system's node with the copy.
        IExec->AddTail(&copies, copy);
    }
    IExec->Permit();
    if (failed) {
        IExec->DeletePool(pool);
        return dm_answer(req, DM_RES_NO_MEMORY);
    }
    auto *out = reinterpret_cast<char *>(m->dm_Arg0);
    ULONG shown = 0;
    for (Node *n = copies.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        CONST_STRPTR name = n->ln_Name;
        if (!name || dm_is_skipped(name)) continue;
        // A device with a defaults entry is listed without a probe. The others are probed only
        // when the low 16 bits of dm_Arg1 are not zero.
        if (!dm_find_defaults(name) && UWORD(m->dm_Arg1) && !DiskKind(name)) continue;
        ULONG length = strlen(name) + 1;
        memcpy(out, name, length);
        out += length;
        shown++;
    }
    *out = 0;
    IExec->DeletePool(pool);
    // The buffer's address is overwritten by the count, which is why `out` was taken from dm_Arg0
    // first.
    m->dm_Arg0 = shown;
    return dm_answer(req, DM_RES_OK);
}

// Takes a null-terminated array of names and empties the rejected strings in place, so the
// remaining names keep their positions.
DmOutcome dm_cmd_filterdevices(DmRequest &req) {
    DM_MSG *m = req.msg;
    bool probe = UWORD(m->dm_Arg1) != 0;
    ULONG count = 0;
    for (auto **names = reinterpret_cast<char **>(m->dm_Arg0); names && *names; names++) {
        if (dm_is_skipped(*names)) **names = 0;
        else if (probe && !DiskKind(*names)) **names = 0;
        else if (!probe) count++;
    }
    m->dm_Arg0 = count;
    return dm_answer(req, DM_RES_OK);
}

DmOutcome dm_cmd_denydevice(DmRequest &req) {
    auto name = reinterpret_cast<CONST_STRPTR>(req.msg->dm_Arg0);
    if (!name) return dm_answer(req, DM_RES_OK);
    return dm_answer(req, dm_deny_device(name) ? DM_RES_OK : DM_RES_NO_MEMORY);
}

DmOutcome dm_cmd_resetunit(DmRequest &req) {
    return dm_answer(req, dm_reset_unit(req.device, req.unit) ? DM_RES_OK : DM_RES_FAILED);
}

DmOutcome dm_cmd_flushcache(DmRequest &req) {
    return dm_answer(req, dm_flush_unit(req.unit) ? DM_RES_OK : DM_RES_FAILED);
}

// The OK tells that the unit is removable and the request was made, not that the medium moved.
DmOutcome dm_cmd_eject(DmRequest &req) {
    if (!(req.unit->du_Address.ua_Type & DMUA_REMOVABLE)) return dm_answer(req, DM_RES_WRONG_UNIT_TYPE);
    dm_eject_load(req.unit, TRUE);
    return dm_answer(req, DM_RES_OK);
}

DmOutcome dm_cmd_load(DmRequest &req) {
    if (!(req.unit->du_Address.ua_Type & DMUA_REMOVABLE)) return dm_answer(req, DM_RES_WRONG_UNIT_TYPE);
    dm_eject_load(req.unit, FALSE);
    return dm_answer(req, DM_RES_OK);
}

DmOutcome dm_cmd_startstop(DmRequest &req) {
    if (dm_start_stop(req.unit, UBYTE(req.msg->dm_Arg1))) return dm_answer(req, DM_RES_OK);
    return dm_answer_sense(req);
}

// dm_Arg5 gets the address of the device's own sense buffer, not a copy. It ends with the device
// record, so the front end must read it before the device is closed.
DmOutcome dm_answer_sense(DmRequest &req) {
    DM_MSG *m = req.msg;
    auto *sense = static_cast<const UBYTE *>(req.device->dv_ScsiSense.sb_Buffer);
    dm_sense_report(sense, &m->dm_Arg0, &m->dm_Arg1, &m->dm_Arg2, &m->dm_Arg3, &m->dm_Arg4);
    m->dm_Arg5 = reinterpret_cast<ULONG>(sense);
    return dm_answer(req, DM_RES_SCSI_FAILED);
}
