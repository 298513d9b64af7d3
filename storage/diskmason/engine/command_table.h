#ifndef DISKMASON_COMMAND_TABLE_H
#define DISKMASON_COMMAND_TABLE_H
// The dispatcher: one slot per command code from 100 to 803, each naming what must be
// valid before its operation runs.
#include "engine.h"
#include "registry.h"
#include "index_checks.h"

// One request being served.
struct DmRequest {
    DM_MSG *msg;
    DM_DEVICE *device; // the record of a handle found in the open-device list, or none
    DM_UNIT *unit;     // unit arg0 of that device when arg0 is a valid unit index, or none
};

enum class DmOutcome {
    Reply,      // the dispatcher replies
    QuitNormal, // an accepted quit, replied already
    QuitForced,
};

using DmOperation = DmOutcome (*)(DmRequest &);

// What the dispatcher verifies, in this order, before the operation: each failure
// answers 16200. Own: the operation runs its own chain of checks.
enum class DmNeeds { None, Device, Unit, UnitPartition, UnitFilesys, Own };

DmOutcome dm_dispatch(DmRequest &req);

// Sets the result word and lets the dispatcher reply.
inline DmOutcome dm_answer(DmRequest &req, ULONG result) {
    req.msg->dm_Result = result;
    return DmOutcome::Reply;
}

// Operations of the engine itself (engine_commands.cpp).
DmOutcome dm_cmd_ping(DmRequest &);
DmOutcome dm_cmd_hello(DmRequest &);
DmOutcome dm_cmd_clientinfo(DmRequest &);
DmOutcome dm_cmd_addclient(DmRequest &);
DmOutcome dm_cmd_remclient(DmRequest &);
DmOutcome dm_cmd_devicestatus(DmRequest &);
DmOutcome dm_cmd_closedevice(DmRequest &);
DmOutcome dm_cmd_quit(DmRequest &);
DmOutcome dm_cmd_done(DmRequest &);
DmOutcome dm_cmd_changed(DmRequest &);
DmOutcome dm_cmd_setoption(DmRequest &);

// Devices and units (device_commands.cpp).
DmOutcome dm_cmd_opendevice(DmRequest &);
DmOutcome dm_cmd_listdevices(DmRequest &);
DmOutcome dm_cmd_filterdevices(DmRequest &);
DmOutcome dm_cmd_denydevice(DmRequest &);
DmOutcome dm_cmd_resetunit(DmRequest &);
DmOutcome dm_cmd_flushcache(DmRequest &);
DmOutcome dm_cmd_eject(DmRequest &);
DmOutcome dm_cmd_load(DmRequest &);
DmOutcome dm_cmd_startstop(DmRequest &);
// A failed SCSI command: 16603 with the device's sense report.
DmOutcome dm_answer_sense(DmRequest &);

// SCSI utilities of a unit (sense_decoder.cpp, low_level_format.cpp, buffer_test.cpp,
// drive_info.cpp, wipe.cpp, mode_commands.cpp).
DmOutcome dm_cmd_decodesense(DmRequest &);
DmOutcome dm_cmd_lowlevelformat(DmRequest &);
DmOutcome dm_cmd_newdisk(DmRequest &);
DmOutcome dm_cmd_buffertest(DmRequest &);
DmOutcome dm_cmd_temperature(DmRequest &);
DmOutcome dm_cmd_wipe(DmRequest &);
DmOutcome dm_cmd_discinfo(DmRequest &);
DmOutcome dm_cmd_readmodepages(DmRequest &);
DmOutcome dm_cmd_readvpd(DmRequest &);
DmOutcome dm_cmd_setmodefield(DmRequest &);
DmOutcome dm_cmd_reloadmodepage(DmRequest &);
DmOutcome dm_cmd_writemodepage(DmRequest &);
DmOutcome dm_cmd_writeallmodepages(DmRequest &);

#endif
