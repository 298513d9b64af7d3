// Layout requests: the model's answers turned into result words and output arguments.
#include "layout_commands.h"
#include <diskmason/partition_edit.h>
#include <diskmason/snapshots.h>
#include <diskmason/unit_check.h>

namespace {

// Relies on the dispatcher's entry check: dm_Arg1 must already be a valid index into the partition
// table.
DM_PARTITION &PartitionOf(DmRequest &req) { return req.unit->du_Model.um_Partitions[req.msg->dm_Arg1]; }

// Partitions of "DOS" types take blocks of several sectors only where the filesystem
// can; every other filesystem is left to handle them itself.
BOOL SectorsOnly(DmRequest &req, ULONG dosType) {
    // Dropping the low byte compares the three letters alone: 0x444F5301 shifts down to 0x444F53,
    // so each "DOS" variant asks dm_ffs_block_ok, while other types get TRUE without a call.
    return (dosType >> 8) == 0x444F53 ? dm_ffs_block_ok(req.device, FALSE, req.unit, dosType) : TRUE;
}

// Message arguments are plain longwords; a name travels in one as the address of its string.
CONST_STRPTR NameArgument(ULONG arg) { return reinterpret_cast<CONST_STRPTR>(arg); }

// Shared by undo and commit, which differ only in the function handed in. The section number is
// checked before the call, and a zero from the operation is reported as lack of memory.
DmOutcome SectionRequest(DmRequest &req, int (*operation)(DM_UNIT *, ULONG)) {
    ULONG section = req.msg->dm_Arg1;
    if (section > DM_SECTION_LAST) return dm_answer(req, DM_RES_BAD_INDEX);
    return dm_answer(req, operation(req.unit, section) ? DM_RES_CHANGED : DM_RES_NO_MEMORY);
}

} // namespace

// The masks are the answer; the result word stays as the front end set it.
DmOutcome dm_cmd_checkunit(DmRequest &req) {
    dm_unit_check(req.unit, req.device->dv_Addresses, req.msg->dm_Arg1);
    return DmOutcome::Reply;
}

DmOutcome dm_cmd_repair(DmRequest &req) {
    const DM_MSG *m = req.msg;
    switch (dm_repair(req.unit, m->dm_Arg1, m->dm_Arg2, m->dm_Arg3, m->dm_Arg4)) {
    case 1: return dm_answer(req, DM_RES_CHANGED);
    case 0: return dm_answer(req, DM_RES_NOT_ALL_REPAIRED);
    default: return dm_answer(req, DM_RES_NOT_FOUND);
    }
}

// The same message fields carry the question in and the answer out, so the limits go to a local
// first and the arguments are overwritten only when the call is over.
DmOutcome dm_cmd_getlimits(DmRequest &req) {
    DM_MSG *m = req.msg;
    DM_LIMITS limits;
    dm_get_limits(req.unit, m->dm_Arg1, m->dm_Arg2, m->dm_Arg3, &limits);
    m->dm_Arg0 = ULONG(limits.recommendedMin);
    m->dm_Arg1 = ULONG(limits.recommendedMax);
    m->dm_Arg2 = ULONG(limits.allowedMin);
    m->dm_Arg3 = ULONG(limits.allowedMax);
    return dm_answer(req, DM_RES_LIMITS);
}

// A positive result counts what is still missing and goes back in dm_Arg1, beside the code 4 in
// dm_Arg0.
DmOutcome dm_cmd_fitrdbarea(DmRequest &req) {
    LONG missing = dm_rdb_area_fit(req.unit, req.msg->dm_Arg1);
    if (missing <= 0) return dm_answer(req, DM_RES_CHANGED);
    req.msg->dm_Arg0 = 4;
    req.msg->dm_Arg1 = ULONG(missing);
    return dm_answer(req, DM_RES_CODE);
}

DmOutcome dm_cmd_addpartition(DmRequest &req) {
    DM_MSG *m = req.msg;
    LONG index = dm_partition_create_in_gap(req.unit, m->dm_Arg1, m->dm_Arg4, m->dm_Arg5, SectorsOnly(req, m->dm_Arg4),
                                            m->dm_Value);
    // The refusal codes share the return value with the new index, so they must be sorted out
    // before the value addresses the table.
    switch (index) {
    case DM_CREATE_BAD_BLOCKSIZE:
    case DM_CREATE_NO_GAP: return dm_answer(req, DM_RES_NOT_FOUND);
    case DM_CREATE_BAD_SIZE: return dm_answer(req, DM_RES_CREATE_REFUSED);
    case DM_CREATE_NO_MEMORY: return dm_answer(req, DM_RES_NO_MEMORY);
    default: break;
    }
    dm_partition_name(req.device, &req.unit->du_Model.um_Partitions[index], NameArgument(m->dm_Arg2));
    m->dm_Arg0 = ULONG(index);
    return dm_answer(req, DM_RES_PARTITION_MADE);
}

DmOutcome dm_cmd_splitpartition(DmRequest &req) {
    DM_MSG *m = req.msg;
    switch (dm_partition_split(req.unit, m->dm_Arg1, m->dm_Arg4, m->dm_Arg5, SectorsOnly(req, m->dm_Arg4))) {
    case DM_SPLIT_BAD_BLOCKSIZE: return dm_answer(req, DM_RES_NOT_FOUND);
    case DM_SPLIT_NO_MEMORY: return dm_answer(req, DM_RES_NO_MEMORY);
    case DM_SPLIT_TOO_SMALL: return dm_answer(req, DM_RES_SPLIT_REFUSED);
    default: break;
    }
    // The new part stands directly behind the partition that was split: splitting entry 2 names
    // entry 3.
    dm_partition_name(req.device, &req.unit->du_Model.um_Partitions[m->dm_Arg1 + 1], NameArgument(m->dm_Arg2));
    return dm_answer(req, DM_RES_PARTITION_MADE);
}

DmOutcome dm_cmd_rempartition(DmRequest &req) {
    bool removed = dm_unit_remove_entry(req.unit, req.msg->dm_Arg1, DM_LIST_PARTITIONS);
    return dm_answer(req, removed ? DM_RES_CHANGED : DM_RES_NO_MEMORY);
}

DmOutcome dm_cmd_resizepartition(DmRequest &req) {
    const DM_MSG *m = req.msg;
    switch (dm_partition_resize(req.unit, m->dm_Arg1, m->dm_Arg3, m->dm_Arg4, LONG(m->dm_Arg2), m->dm_Value)) {
    case DM_RESIZE_DONE: return dm_answer(req, DM_RES_CHANGED);
    case DM_RESIZE_NEIGHBOUR: return dm_answer(req, DM_RES_RESIZE_REFUSED);
    default: return dm_answer(req, DM_RES_NOT_FOUND);
    }
}

DmOutcome dm_cmd_setpartitionrange(DmRequest &req) {
    const DM_MSG *m = req.msg;
    bool set = dm_partition_set_range(req.unit, m->dm_Arg1, m->dm_Arg2, m->dm_Arg3);
    return dm_answer(req, set ? DM_RES_CHANGED : DM_RES_RANGE_REFUSED);
}

DmOutcome dm_cmd_setblocksize(DmRequest &req) {
    DM_PARTITION &p = PartitionOf(req);
    // The type comes from the partition itself, as the request gives only the index and the block
    // size. The unit is marked only after the size was accepted, so a refusal leaves it unmarked.
    BOOL sectorsOnly = dm_ffs_block_ok(req.device, FALSE, req.unit, p.dp_Block.pb_Environment[DE_DOSTYPE]);
    if (!dm_partition_set_block_size(&p, req.msg->dm_Arg2, sectorsOnly)) return dm_answer(req, DM_RES_NOT_FOUND);
    dm_unit_mark_changed(req.unit, DMUS_CHG_PARTITIONS);
    return dm_answer(req, DM_RES_CHANGED);
}

DmOutcome dm_cmd_movepartition(DmRequest &req) {
    const DM_MSG *m = req.msg;
    // dm_Arg3 is signed here: 0xFFFFFFFF arrives as -1.
    bool moved = dm_partition_move(req.unit, m->dm_Arg1, m->dm_Arg2, LONG(m->dm_Arg3));
    return dm_answer(req, moved ? DM_RES_CHANGED : DM_RES_RANGE_REFUSED);
}

DmOutcome dm_cmd_undosection(DmRequest &req) { return SectionRequest(req, dm_undo_section); }
DmOutcome dm_cmd_commitsection(DmRequest &req) { return SectionRequest(req, dm_commit_section); }
