#ifndef DISKMASON_CODE_ENTRIES_H
#define DISKMASON_CODE_ENTRIES_H
// What a unit's rigid-disk area carries besides its partitions, as the model holds it:
// filesystem entries with their code, the drive-init program, the boot code and the
// bad-block pairs. Filled from files or other units, saved to files, dropped; nothing
// here touches the disk.
#include "command_table.h"

// 1 done, 0 when the file cannot be read or memory fails.
int dm_fs_add_from_file(struct DM_UNIT *unit, ULONG version, CONST_STRPTR fileName, ULONG dosType);
void dm_fs_set_file_name(struct DM_FILESYS *entry, CONST_STRPTR name);
enum : int { DM_CODE_LOADED = 666, DM_CODE_FILE_ERROR = 0, DM_CODE_NO_MEMORY = -1, DM_CODE_NOT_PROGRAM = -2 };
int dm_unit_load_drive_init(struct DM_UNIT *unit, CONST_STRPTR fileName);
int dm_unit_load_boot_code(struct DM_UNIT *unit, CONST_STRPTR fileName);
int dm_fs_copy_to_unit(struct DM_DEVICE *device, ULONG sourceUnit, ULONG sourceEntry, ULONG destinationUnit);
int dm_fs_replace_code(struct DM_DEVICE *device, ULONG sourceUnit, ULONG sourceEntry, ULONG destinationUnit,
                       ULONG destinationEntry);
int dm_unit_add_bad_blocks(struct DM_UNIT *unit, const struct DM_BADBLOCK *pairs, ULONG count);
// A front end's list: a header whose first longword is the first node and whose
// longword at byte 12 is the node count; nodes link at byte 0 and hold the bad block at
// byte 8 and its replacement at byte 12.
int dm_unit_add_bad_block_list(struct DM_UNIT *unit, const void *list);

DmOutcome dm_cmd_addfilesys(DmRequest &);
DmOutcome dm_cmd_remfilesys(DmRequest &);
DmOutcome dm_cmd_savefilesys(DmRequest &);
DmOutcome dm_cmd_copyfilesys(DmRequest &);
DmOutcome dm_cmd_replacefilesys(DmRequest &);
DmOutcome dm_cmd_setfilesysname(DmRequest &);
DmOutcome dm_cmd_loaddriveinit(DmRequest &);
DmOutcome dm_cmd_savedriveinit(DmRequest &);
DmOutcome dm_cmd_remdriveinit(DmRequest &);
DmOutcome dm_cmd_loadbootcode(DmRequest &);
DmOutcome dm_cmd_savebootcode(DmRequest &);
DmOutcome dm_cmd_rembootcode(DmRequest &);
DmOutcome dm_cmd_addbadblocks(DmRequest &);

// The file a filesystem entry's code came from ("L:" and its recorded name, or the file
// in L: that holds the same bytes), in the device's text area; none when not found.
STRPTR dm_fs_file_name(struct DM_DEVICE *device, struct DM_UNIT *unit, UWORD entry, ULONG *size);
DmOutcome dm_cmd_fsfilename(DmRequest &);
DmOutcome dm_cmd_driveinitname(DmRequest &);
DmOutcome dm_cmd_bootcodename(DmRequest &);

#endif
