// The command table: every code a request may carry, what must be valid before its
// operation runs, and the operation. Codes not listed answer 16001.
#include "command_table.h"
#include "../layouts/layout_commands.h"
#include "../layouts/rdb_commands.h"
#include "code_entries.h"
#include <diskmason/unit_check.h>
#include <diskmason/model_commands.h>
#include <array>

namespace {

DmOutcome Unknown(DmRequest &req) { return dm_answer(req, DM_RES_UNKNOWN_COMMAND); }

bool Valid(const DmRequest &req, int kind, ULONG a, ULONG b = 0) {
    return req.device && dm_check_index(req.device, kind, a, b);
}

bool NeedsMet(const DmRequest &req, DmNeeds needs) {
    const DM_MSG *m = req.msg;
    switch (needs) {
    case DmNeeds::None:
    case DmNeeds::Own: return true;
    case DmNeeds::Device: return req.device != nullptr;
    case DmNeeds::Unit: return req.unit != nullptr;
    case DmNeeds::UnitPartition: return req.unit && Valid(req, DM_INDEX_PARTITION, m->dm_Arg0, m->dm_Arg1);
    case DmNeeds::UnitFilesys: return req.unit && Valid(req, DM_INDEX_FILESYS, m->dm_Arg0, m->dm_Arg1);
    }
    return false;
}

// ---- commands whose checks go beyond one Needs step ----------------------------------

DmOutcome GetLimits(DmRequest &req) {
    const DM_MSG *m = req.msg;
    if (!req.unit) return dm_answer(req, DM_RES_BAD_INDEX);
    if (m->dm_Arg2 == DM_KIND_PARTITION && !Valid(req, DM_INDEX_PARTITION, m->dm_Arg0, m->dm_Arg1))
        return dm_answer(req, DM_RES_BAD_INDEX);
    if (m->dm_Arg2 == DM_KIND_FILESYS && !Valid(req, DM_INDEX_FILESYS, m->dm_Arg0, m->dm_Arg1))
        return dm_answer(req, DM_RES_BAD_INDEX);
    return dm_cmd_getlimits(req);
}

// Guard first, then the unit.
template <ULONG Guard, DmOperation Op> DmOutcome GuardThenUnit(DmRequest &req) {
    if (req.msg->dm_Arg5 != Guard) return dm_answer(req, DM_RES_REFUSED);
    if (!req.unit) return dm_answer(req, DM_RES_BAD_INDEX);
    return Op(req);
}

// The front end changed sections of the model in place; the result word stays as it set it.
DmOutcome MarkChanged(DmRequest &req) {
    dm_mark_changed_request(req.device, req.unit, req.msg->dm_Arg1, dm_layout_check);
    return DmOutcome::Reply;
}

DmOutcome NewLayout(DmRequest &req) {
    if (req.msg->dm_Arg5 != DM_GUARD_NEWLAYOUT) return dm_answer(req, DM_RES_REFUSED);
    if (!req.unit) return dm_answer(req, DM_RES_BAD_INDEX);
    switch (dm_new_layout_request(req.device, req.unit, req.msg->dm_Arg1, dm_fresh_layout_check)) {
    case DM_NEWLAYOUT_MADE: return dm_answer(req, DM_RES_NEW_LAYOUT);
    case DM_NEWLAYOUT_NOMEMORY: return dm_answer(req, DM_RES_NO_MEMORY);
    default: return dm_answer(req, DM_RES_REFUSED);
    }
}

DmOutcome CopyFilesys(DmRequest &req) {
    if (!NeedsMet(req, DmNeeds::UnitFilesys) || !Valid(req, DM_INDEX_UNIT, req.msg->dm_Arg2))
        return dm_answer(req, DM_RES_BAD_INDEX);
    return dm_cmd_copyfilesys(req);
}

DmOutcome ReplaceFilesys(DmRequest &req) {
    if (!NeedsMet(req, DmNeeds::UnitFilesys) || !Valid(req, DM_INDEX_FILESYS, req.msg->dm_Arg2, req.msg->dm_Arg3))
        return dm_answer(req, DM_RES_BAD_INDEX);
    return dm_cmd_replacefilesys(req);
}

DmOutcome FreeDriveName(DmRequest &req) {
    if (!req.device || dm_unit_count(req.device) == 0) return dm_answer(req, DM_RES_BAD_INDEX);
    STRPTR name = dm_free_drive_name_request(req.device, req.msg->dm_Arg0);
    if (!name) return dm_answer(req, DM_RES_NO_DRIVE_NAME);
    req.msg->dm_Arg0 = reinterpret_cast<ULONG>(name);
    return dm_answer(req, DM_RES_DRIVE_NAME);
}

// The device's last sense data is decoded only through a valid handle.
DmOutcome DecodeSense(DmRequest &req) {
    if (LONG(req.msg->dm_Arg0) == -1 && !req.device) return dm_answer(req, DM_RES_BAD_INDEX);
    return dm_cmd_decodesense(req);
}

DmOutcome LowLevelFormat(DmRequest &req) {
    if (!req.device) return dm_answer(req, DM_RES_BAD_INDEX);
    if (req.device->dv_Defaults.dd_Flags & DMDF_TRANSLATES) return dm_answer(req, DM_RES_DEVICE_TRANSLATES);
    if (!req.unit) return dm_answer(req, DM_RES_BAD_INDEX);
    if (req.msg->dm_Arg5 != DM_GUARD_FORMAT) return dm_answer(req, DM_RES_REFUSED);
    return dm_cmd_lowlevelformat(req);
}

DmOutcome NewDisk(DmRequest &req) {
    bool whole = LONG(req.msg->dm_Arg1) == -1;
    if (!NeedsMet(req, whole ? DmNeeds::Unit : DmNeeds::UnitPartition)) return dm_answer(req, DM_RES_BAD_INDEX);
    return dm_cmd_newdisk(req);
}

// Without its guard the request goes back with the result word as the front end set it.
DmOutcome ResetUnit(DmRequest &req) {
    if (!req.unit) return dm_answer(req, DM_RES_BAD_INDEX);
    if (req.msg->dm_Arg5 != DM_GUARD_RESET) return DmOutcome::Reply;
    return dm_cmd_resetunit(req);
}

struct DmCommand {
    ULONG code;
    DmNeeds needs;
    DmOperation op;
};

using N = DmNeeds;
constexpr DmCommand kCommands[] = {
    {DMCMD_PING, N::None, dm_cmd_ping},
    {DMCMD_HELLO, N::None, dm_cmd_hello},
    {DMCMD_OPENDEVICE, N::None, dm_cmd_opendevice},
    {DMCMD_CLIENTINFO, N::None, dm_cmd_clientinfo},
    {DMCMD_ADDCLIENT, N::None, dm_cmd_addclient},
    {DMCMD_REMCLIENT, N::None, dm_cmd_remclient},
    {DMCMD_DEVICESTATUS, N::Device, dm_cmd_devicestatus},
    {DMCMD_CLOSEDEVICE, N::Own, dm_cmd_closedevice},
    {DMCMD_QUIT, N::None, dm_cmd_quit},
    {DMCMD_FILTERDEVICES, N::None, dm_cmd_filterdevices},
    {DMCMD_LISTDEVICES, N::None, dm_cmd_listdevices},
    {DMCMD_DENYDEVICE, N::None, dm_cmd_denydevice},
    {DMCMD_REREADRDB, N::Unit, dm_cmd_rereadrdb},
    {DMCMD_WRITERDB, N::Unit, dm_cmd_writerdb},
    {DMCMD_LOSTPARTITIONS, N::Unit, dm_cmd_lostpartitions},
    {DMCMD_CHECKUNIT, N::Unit, dm_cmd_checkunit},
    {DMCMD_MARKCHANGED, N::Unit, MarkChanged},
    {DMCMD_REPAIR, N::Unit, dm_cmd_repair},
    {DMCMD_GETLIMITS, N::Own, GetLimits},
    {DMCMD_FITRDBAREA, N::Unit, dm_cmd_fitrdbarea},
    {DMCMD_NEWLAYOUT, N::Own, NewLayout},
    {DMCMD_SAVECONFIG, N::Unit, dm_cmd_saveconfig},
    {DMCMD_RESTORECONFIG, N::Unit, dm_cmd_restoreconfig},
    {DMCMD_FITCONFIG, N::Unit, dm_cmd_fitconfig},
    {DMCMD_PROBECONFIG, N::Unit, dm_cmd_probeconfig},
    {DMCMD_EXPORTMOUNTLIST, N::UnitPartition, dm_cmd_exportmountlist},
    {DMCMD_EXPORTRDBTEXT, N::Unit, dm_cmd_exportrdbtext},
    {DMCMD_LOADRDBIMAGE, N::Unit, dm_cmd_loadrdbimage},
    {DMCMD_SAVERDBIMAGE, N::Unit, dm_cmd_saverdbimage},
    {DMCMD_IMPORTBLOCKLIST, N::Unit, dm_cmd_importblocklist},
    {DMCMD_RDBFREESPACE, N::Unit, dm_cmd_rdbfreespace},
    {DMCMD_ADDFILESYS, N::Unit, dm_cmd_addfilesys},
    {DMCMD_REMFILESYS, N::UnitFilesys, dm_cmd_remfilesys},
    {DMCMD_SAVEFILESYS, N::UnitFilesys, dm_cmd_savefilesys},
    {DMCMD_COPYFILESYS, N::Own, CopyFilesys},
    {DMCMD_REPLACEFILESYS, N::Own, ReplaceFilesys},
    {DMCMD_FSFILENAME, N::UnitFilesys, dm_cmd_fsfilename},
    {DMCMD_SETFILESYSNAME, N::UnitFilesys, dm_cmd_setfilesysname},
    {DMCMD_LOADDRIVEINIT, N::Unit, dm_cmd_loaddriveinit},
    {DMCMD_SAVEDRIVEINIT, N::Unit, dm_cmd_savedriveinit},
    {DMCMD_REMDRIVEINIT, N::Unit, dm_cmd_remdriveinit},
    {DMCMD_DRIVEINITNAME, N::Unit, dm_cmd_driveinitname},
    {DMCMD_LOADBOOTCODE, N::Unit, dm_cmd_loadbootcode},
    {DMCMD_SAVEBOOTCODE, N::Unit, dm_cmd_savebootcode},
    {DMCMD_REMBOOTCODE, N::Unit, dm_cmd_rembootcode},
    {DMCMD_BOOTCODENAME, N::Unit, dm_cmd_bootcodename},
    {DMCMD_ADDBADBLOCKS, N::Unit, dm_cmd_addbadblocks},
    {DMCMD_FREEDRIVENAME, N::Own, FreeDriveName},
    {DMCMD_ADDPARTITION, N::Unit, dm_cmd_addpartition},
    {DMCMD_SPLITPARTITION, N::UnitPartition, dm_cmd_splitpartition},
    {DMCMD_REMPARTITION, N::UnitPartition, dm_cmd_rempartition},
    {DMCMD_RESIZEPARTITION, N::UnitPartition, dm_cmd_resizepartition},
    {DMCMD_SETPARTITIONRANGE, N::UnitPartition, dm_cmd_setpartitionrange},
    {DMCMD_SETBLOCKSIZE, N::UnitPartition, dm_cmd_setblocksize},
    {DMCMD_MOVEPARTITION, N::UnitPartition, dm_cmd_movepartition},
    {DMCMD_UNDOSECTION, N::Unit, dm_cmd_undosection},
    {DMCMD_COMMITSECTION, N::Unit, dm_cmd_commitsection},
    {DMCMD_DECODESENSE, N::Own, DecodeSense},
    {DMCMD_LOWLEVELFORMAT, N::Own, LowLevelFormat},
    {DMCMD_NEWDISK, N::Own, NewDisk},
    {DMCMD_BUFFERTEST, N::Unit, dm_cmd_buffertest},
    {DMCMD_RESETUNIT, N::Own, ResetUnit},
    {DMCMD_FLUSHCACHE, N::Unit, dm_cmd_flushcache},
    {DMCMD_EJECT, N::Unit, dm_cmd_eject},
    {DMCMD_LOAD, N::Unit, dm_cmd_load},
    {DMCMD_STARTSTOP, N::Unit, dm_cmd_startstop},
    {DMCMD_TEMPERATURE, N::Unit, dm_cmd_temperature},
    {DMCMD_WIPE, N::Unit, dm_cmd_wipe},
    {DMCMD_READMODEPAGES, N::Unit, dm_cmd_readmodepages},
    {DMCMD_READVPD, N::Unit, dm_cmd_readvpd},
    {DMCMD_SETMODEFIELD, N::Unit, dm_cmd_setmodefield},
    {DMCMD_RELOADMODEPAGE, N::Unit, dm_cmd_reloadmodepage},
    {DMCMD_WRITEMODEPAGE, N::Own, GuardThenUnit<DM_GUARD_MODESELECT, dm_cmd_writemodepage>},
    {DMCMD_WRITEALLMODEPAGES, N::Own, GuardThenUnit<DM_GUARD_MODESELECT, dm_cmd_writeallmodepages>},
    {DMCMD_DISCINFO, N::Unit, dm_cmd_discinfo},
    {DMCMD_NOP800, N::None, dm_cmd_done},
    {DMCMD_NOP801, N::None, dm_cmd_done},
    {DMCMD_NOP802, N::None, dm_cmd_changed},
    {DMCMD_SETOPTION, N::Device, dm_cmd_setoption},
};
static_assert(std::size(kCommands) == 79, "the table has 79 assigned codes");

constexpr ULONG kSlots = DMCMD_LAST - DMCMD_FIRST + 1;
static_assert(kSlots == 704);

constexpr std::array<DmCommand, kSlots> BuildSlots() {
    std::array<DmCommand, kSlots> slots{};
    for (ULONG i = 0; i < kSlots; i++) slots[i] = {DMCMD_FIRST + i, DmNeeds::None, Unknown};
    for (const DmCommand &c : kCommands) slots[c.code - DMCMD_FIRST] = c;
    return slots;
}
constexpr std::array<DmCommand, kSlots> kSlotTable = BuildSlots();

} // namespace

DmOutcome dm_dispatch(DmRequest &req) {
    ULONG code = req.msg->dm_Command;
    if (code < DMCMD_FIRST || code > DMCMD_LAST) return Unknown(req);
    const DmCommand &c = kSlotTable[code - DMCMD_FIRST];
    if (!NeedsMet(req, c.needs)) return dm_answer(req, DM_RES_BAD_INDEX);
    return c.op(req);
}
