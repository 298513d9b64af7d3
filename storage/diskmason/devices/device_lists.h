#ifndef DISKMASON_DEVICE_LISTS_H
#define DISKMASON_DEVICE_LISTS_H
// What the engine knows of exec devices before it opens them: the names it never lists
// or opens, and per-device defaults, built in and extended by the preferences file.
#include <diskmason/records.h>
#include <exec/lists.h>

TAVRO_PACK_BEGIN
struct DM_DEVDEFENTRY {
    ULONG de_Mask;        // +0
    ULONG de_MaxTransfer; // +4
    ULONG de_Flags;       // +8  DMDF_*
    char de_Name[28];     // +12
    ULONG de_HostID;      // +40 low byte; 254: find out at open
    ULONG de_BufMemType;  // +44
};
struct DmDefaultsNode {
    struct Node dn_Node;         // +0 name: the entry's name
    UWORD dn_Pad;                // +14
    struct DM_DEVDEFENTRY dn_Entry; // +16
};
TAVRO_PACK_END
TAVRO_LAYOUT(DM_DEVDEFENTRY, 48);
TAVRO_OFFSET(DM_DEVDEFENTRY, de_Name, 12);
TAVRO_OFFSET(DM_DEVDEFENTRY, de_HostID, 40);
TAVRO_LAYOUT(DmDefaultsNode, 64);

// Both lists, in one pool made once at start and kept to the end.
extern struct List gDmSkipList;
extern struct List gDmDefaultsList;

BOOL dm_devlists_build();
void dm_devlists_release();
// Builds the lists, reads the preferences and takes the counts the greeting reports:
// the number of lines read, or the complement of the line number that stopped the read.
int dm_prefs_read();
int dm_prefs_read_from(CONST_STRPTR path);
BOOL dm_is_skipped(CONST_STRPTR name);
UBYTE dm_max_targets(CONST_STRPTR name);
// DMDF_IDUNITS for a driver whose exec unit is the SCSI id (16 ids, logical unit 0), else 0.
ULONG dm_id_units(CONST_STRPTR name);
const struct DM_DEVDEFENTRY *dm_find_defaults(CONST_STRPTR name);
// Adds a name at run time (no duplicate test); false when memory runs out.
BOOL dm_deny_device(CONST_STRPTR name);

// The device query: 0 failed, 1 a disk device with SCSI commands, 2 not a disk or no
// unit opened, 3 a disk device without SCSI commands.
enum : int { DM_QUERY_FAILED = 0, DM_QUERY_SCSI_DISK = 1, DM_QUERY_NOT_DISK = 2, DM_QUERY_PLAIN_DISK = 3 };
int dm_device_query(CONST_STRPTR name, UWORD unitCount, ULONG openFlags, APTR pool, UWORD **slot, WORD *changeState,
                    ULONG deviceFlags = 0);

#endif
