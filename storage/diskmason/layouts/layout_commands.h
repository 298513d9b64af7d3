#ifndef DISKMASON_LAYOUT_COMMANDS_H
#define DISKMASON_LAYOUT_COMMANDS_H
// Requests on a unit's layout: its check and repairs, the limits of its fields, the
// edits of its partition table and the commit and undo of its sections. Each runs
// after the dispatcher's handle, unit and entry checks.
#include "../engine/command_table.h"

DmOutcome dm_cmd_checkunit(DmRequest &);
DmOutcome dm_cmd_repair(DmRequest &);
DmOutcome dm_cmd_getlimits(DmRequest &);
DmOutcome dm_cmd_fitrdbarea(DmRequest &);
DmOutcome dm_cmd_addpartition(DmRequest &);
DmOutcome dm_cmd_splitpartition(DmRequest &);
DmOutcome dm_cmd_rempartition(DmRequest &);
DmOutcome dm_cmd_resizepartition(DmRequest &);
DmOutcome dm_cmd_setpartitionrange(DmRequest &);
DmOutcome dm_cmd_setblocksize(DmRequest &);
DmOutcome dm_cmd_movepartition(DmRequest &);
DmOutcome dm_cmd_undosection(DmRequest &);
DmOutcome dm_cmd_commitsection(DmRequest &);

#endif
