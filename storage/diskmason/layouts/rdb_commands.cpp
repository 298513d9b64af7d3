// Requests on a unit's rigid disk blocks: reading them again (from the disk or an image
// file), writing them (to the disk or an image file), the room left for code, the
// partitions the disk has and the model lacks, the two text exports and the layout
// files a unit's model is saved into and restored from.
#include "rdb_commands.h"
#include "rdb.h"
#include "layout_files.h"
#include <diskmason/unit_check.h>
#include "../scsi/scsi_layer.h"
#include "../devices/unit_discovery.h"
#include <diskmason/snapshots.h>
#include <proto/dos.h>

namespace {

// The handlers take their arguments from the request message, call the layout or block layer and
// translate its result into a DM_RES answer. Numbers, flags and addresses share the same ULONG
// fields, so addresses are cast back to pointers here and narrower values are cut to size. Answers
// reuse those fields: dm_Arg0 may enter as a unit index and leave as an error code, a count or a
// kind, so it must be read before the answer is built. Where a unit is read again, the order is
// reset, read, then store the damage flags.
CONST_STRPTR Text(ULONG address) { return reinterpret_cast<CONST_STRPTR>(address); }

// Zero means success; anything else replaces dm_Arg0 and is answered as failed. Callers must
// therefore never pass 0 for a failure, and use -1 where no DOS code exists.
DmOutcome FileResult(DmRequest &req, ULONG error) {
    if (!error) return dm_answer(req, DM_RES_DONE);
    req.msg->dm_Arg0 = error;
    return dm_answer(req, DM_RES_FAILED);
}

} // namespace

// Geometry comes first because dm_rdb_io turns block numbers into byte offsets with the unit's
// block size.
int dm_unit_reread(DM_DEVICE *device, ULONG unitIndex) {
    dm_reread_geometry(device, UWORD(unitIndex));
    DM_UNIT *unit = &device->dv_Units[unitIndex];
    int result = dm_rdb_read_disk(device, unitIndex, FALSE);
    // Leaves before dm_store_damage, which would store 0 for this result and lose the flags the
    // unit already has.
    if (result == DM_RDB_NO_MEMORY) return -1;
    dm_store_damage(unit, result);
    // Damaged or unreadable blocks also count as read. A result of -80 stores flags 16 and 64
    // (filesystems and partitions) and still returns 1.
    return result == DM_RDB_NONE ? 0 : 1;
}

DmOutcome dm_cmd_rereadrdb(DmRequest &req) {
    UBYTE kind = req.unit->du_Address.ua_Type & DMUA_TYPEMASK;
    if (kind != DMUA_DISK && kind != DMUA_OPTICAL) return dm_answer(req, DM_RES_WRONG_UNIT_TYPE);
    // Tested before the reset, so a unit without an IO request keeps its present state.
    if (!req.unit->du_Request) return dm_answer(req, DM_RES_RDB_NOT_READ);
    // The reset precedes the medium test, so it also happens when a removable drive turns out to
    // be empty.
    dm_unit_reset(req.device, req.msg->dm_Arg0, FALSE, FALSE);
    if ((req.unit->du_Address.ua_Type & DMUA_REMOVABLE) && !dm_medium_present(req.unit))
        return dm_answer(req, DM_RES_RDB_NOT_READ);
    switch (dm_unit_reread(req.device, req.msg->dm_Arg0)) {
    case 1: return dm_answer(req, DM_RES_RDB_READ);
    case 0: return dm_answer(req, DM_RES_RDB_NOT_READ);
    default: return dm_answer(req, DM_RES_NO_MEMORY);
    }
}

DmOutcome dm_cmd_writerdb(DmRequest &req) {
    ULONG result = dm_rdb_write(req.unit, 0);
    // The low 16 bits hold the writer's code, the high 16 bits its detail. 0x00020004 means the
    // area is too small by two cylinders: dm_Arg0 becomes 4 and dm_Arg1 becomes 2.
    switch (result & 0xFFFF) {
    case DM_WRITE_NO_MEMORY: return dm_answer(req, DM_RES_NO_MEMORY);
    case DM_WRITE_DONE: return dm_answer(req, DM_RES_RDB_WRITTEN);
    case DM_WRITE_FAILED:
    case DM_WRITE_AREA_SMALL: req.msg->dm_Arg1 = result >> 16; [[fallthrough]];
    default: req.msg->dm_Arg0 = result & 0xFFFF; return dm_answer(req, DM_RES_CODE);
    }
}

DmOutcome dm_cmd_lostpartitions(DmRequest &req) {
    // The names go straight into the caller's buffer, whose length is taken from the low 16 bits
    // of dm_Arg2.
    LONG count = dm_lost_partitions(req.unit, reinterpret_cast<STRPTR>(req.msg->dm_Arg1), req.msg->dm_Arg2 & 0xFFFF);
    if (count < 0) return dm_answer(req, DM_RES_NO_MEMORY);
    req.msg->dm_Arg0 = ULONG(LONG(WORD(count)));
    return dm_answer(req, DM_RES_LOST_PARTITIONS);
}

DmOutcome dm_cmd_loadrdbimage(DmRequest &req) {
    dm_unit_reset(req.device, req.msg->dm_Arg0, FALSE, FALSE);
    // The reader's result is not part of the answer; what remains of it is the damage flags in the
    // unit.
    dm_store_damage(req.unit, dm_rdb_read_file(req.device, req.msg->dm_Arg0, FALSE, Text(req.msg->dm_Arg1)));
    return dm_answer(req, DM_RES_DONE);
}

// A file that cannot be made is told as the other file-writing commands tell it.
DmOutcome dm_cmd_saverdbimage(DmRequest &req) {
    BPTR file = IDOS->Open(Text(req.msg->dm_Arg1), MODE_NEWFILE);
    if (!file) return FileResult(req, ULONG(IDOS->IoErr()) ? ULONG(IDOS->IoErr()) : ULONG(ERROR_OBJECT_NOT_FOUND));
    // The file is closed before the result is looked at, so success and failure both release it.
    ULONG result = dm_rdb_write(req.unit, file);
    IDOS->Close(file);
    if ((result & 0xFFFF) != DM_WRITE_DONE) {
        // The writer's codes are not DOS errors, so the caller gets -1 instead of one of them.
        req.msg->dm_Arg0 = ULONG(-1);
        return dm_answer(req, DM_RES_FAILED);
    }
    return dm_answer(req, DM_RES_DONE);
}

DmOutcome dm_cmd_rdbfreespace(DmRequest &req) {
    req.msg->dm_Value = dm_rdb_free_bytes(req.unit);
    return dm_answer(req, DM_RES_RDB_FREE_ROOM);
}

DmOutcome dm_cmd_exportmountlist(DmRequest &req) {
    const DM_MSG *m = req.msg;
    return FileResult(req, dm_export_mountlist(req.unit, m->dm_Arg1, req.device, Text(m->dm_Arg2), m->dm_Arg3 & 0xFFFF));
}

DmOutcome dm_cmd_exportrdbtext(DmRequest &req) {
    return FileResult(req, dm_export_rdbtext(req.unit, req.device, Text(req.msg->dm_Arg1)));
}

// ---- layout files ----------------------------------------------------------------------

DmOutcome dm_cmd_saveconfig(DmRequest &req) {
    const DM_MSG *m = req.msg;
    // The description is optional: a zero address is handed on as a null pointer.
    switch (dm_layout_save(req.unit, Text(m->dm_Arg1), m->dm_Arg2 & 0xFFFF, m->dm_Arg3 ? Text(m->dm_Arg3) : nullptr)) {
    case DM_LAYOUT_DONE: return dm_answer(req, DM_RES_DONE);
    case DM_LAYOUT_NOTHING: return dm_answer(req, DM_RES_LAYOUT_HAS_ERRORS);
    case DM_LAYOUT_EXISTS: return FileResult(req, ERROR_OBJECT_EXISTS);
    // IoErr can be 0 even after a failure, and FileResult would answer that as done, hence the -1.
    default: return FileResult(req, ULONG(IDOS->IoErr()) ? ULONG(IDOS->IoErr()) : ULONG(-1));
    }
}

DmOutcome dm_cmd_restoreconfig(DmRequest &req) {
    switch (dm_layout_restore(req.unit, Text(req.msg->dm_Arg1))) {
    // The check runs only once the restored model is in place, since it is the new layout that has
    // to be judged.
    case DM_LAYOUT_DONE: dm_layout_check(req.unit, req.device->dv_Addresses); return dm_answer(req, DM_RES_DONE);
    case DM_LAYOUT_OTHER_DISK: return dm_answer(req, DM_RES_LAYOUT_MISMATCH);
    case DM_LAYOUT_UNKNOWN:
    case DM_LAYOUT_VERSION:
    // These three results concern the file's contents, so IoErr would have nothing fitting to
    // tell.
    case DM_LAYOUT_DAMAGED: return FileResult(req, ULONG(-1));
    default: return FileResult(req, ULONG(IDOS->IoErr()) ? ULONG(IDOS->IoErr()) : ULONG(-1));
    }
}

DmOutcome dm_cmd_probeconfig(DmRequest &req) {
    auto *info = reinterpret_cast<DM_PROBEINFO *>(req.msg->dm_Arg2);
    // The probe writes its findings through this pointer, so a null one is refused before the file
    // is touched.
    if (!info) return dm_answer(req, DM_RES_BAD_INDEX);
    switch (dm_layout_probe(req.unit, Text(req.msg->dm_Arg1), info, req.msg->dm_Arg3 & 0xFFFF)) {
    // dm_Arg0 tells the front end which loader fits: 1 for a PCPF layout, 2 for a block-list
    // record.
    case DM_LAYOUT_DONE: req.msg->dm_Arg0 = 1; return dm_answer(req, DM_RES_DONE);
    case DM_LAYOUT_BLOCKLIST: req.msg->dm_Arg0 = 2; return dm_answer(req, DM_RES_DONE);
    case DM_LAYOUT_NO_MEMORY: return dm_answer(req, DM_RES_NO_MEMORY);
    case DM_LAYOUT_NO_FILE: return FileResult(req, ULONG(IDOS->IoErr()) ? ULONG(IDOS->IoErr()) : ULONG(-1));
    default: return FileResult(req, ULONG(-1));
    }
}

DmOutcome dm_cmd_importblocklist(DmRequest &req) {
    // Every failed import, lack of memory included, is answered with the same -1.
    if (dm_blocklist_import(req.unit, Text(req.msg->dm_Arg1), req.device) == DM_IMPORT_DONE)
        return dm_answer(req, DM_RES_DONE);
    return FileResult(req, ULONG(-1));
}

DmOutcome dm_cmd_fitconfig(DmRequest &req) {
    // Starts at 0 so that the answer is defined even if the fit leaves it alone.
    UWORD grew = 0;
    switch (dm_layout_fit(req.unit, Text(req.msg->dm_Arg1), UBYTE(req.msg->dm_Arg2), req.device, &grew)) {
    case DM_LAYOUT_DONE: req.msg->dm_Arg0 = grew; return dm_answer(req, DM_RES_DONE);
    case DM_LAYOUT_UNKNOWN:
    case DM_LAYOUT_VERSION:
    case DM_LAYOUT_DAMAGED: return FileResult(req, ULONG(-1));
    case DM_LAYOUT_NO_MEMORY: return dm_answer(req, DM_RES_NO_MEMORY);
    default: return FileResult(req, ULONG(IDOS->IoErr()) ? ULONG(IDOS->IoErr()) : ULONG(-1));
    }
}
