#ifndef DISKMASON_RDB_COMMANDS_H
#define DISKMASON_RDB_COMMANDS_H
// Requests on a unit's rigid disk blocks, their text exports and layout files; each runs after the
// dispatcher's handle, unit and partition checks.
#include "../engine/command_table.h"

// Reads the unit's geometry and rigid disk blocks again: 1 read, 0 none, -1 out of memory.
int dm_unit_reread(struct DM_DEVICE *device, ULONG unitIndex);

DmOutcome dm_cmd_rereadrdb(DmRequest &);
DmOutcome dm_cmd_writerdb(DmRequest &);
DmOutcome dm_cmd_lostpartitions(DmRequest &);
DmOutcome dm_cmd_loadrdbimage(DmRequest &);
DmOutcome dm_cmd_saverdbimage(DmRequest &);
DmOutcome dm_cmd_rdbfreespace(DmRequest &);
DmOutcome dm_cmd_exportmountlist(DmRequest &);
DmOutcome dm_cmd_exportrdbtext(DmRequest &);
DmOutcome dm_cmd_saveconfig(DmRequest &);
DmOutcome dm_cmd_restoreconfig(DmRequest &);
DmOutcome dm_cmd_probeconfig(DmRequest &);
DmOutcome dm_cmd_importblocklist(DmRequest &);
DmOutcome dm_cmd_fitconfig(DmRequest &);

#endif
