#ifndef DISKMASON_SNAPSHOTS_H
#define DISKMASON_SNAPSHOTS_H
// The two halves of a unit's layout: the live model that commands edit and the
// committed copy that undo returns to, copied section by section; and the reset that
// empties a unit before a fresh read or when its device closes.
#include <diskmason/unit_model.h>

// Sections of commit and undo; 0 is all six.
enum {
    DM_SECTION_ALL = 0,
    DM_SECTION_RDB = 1,
    DM_SECTION_BADBLOCKS = 2,
    DM_SECTION_FILESYS = 3,
    DM_SECTION_PARTITIONS = 4,
    DM_SECTION_DRIVEINIT = 5,
    DM_SECTION_BOOTCODE = 6,
    DM_SECTION_LAST = 6,
};

// Copies one section (1..6) into destination, allocating from destination's pool, and
// its change bit. 1 done; 0 when memory fails (what was copied before stays).
int dm_copy_section(const struct DM_UNITMODEL *source, struct DM_UNITMODEL *destination, ULONG section);

// The whole live model into a fresh committed copy, or back. 1 done, 0 out of memory.
int dm_commit_all(struct DM_UNIT *unit);
int dm_undo_all(struct DM_UNIT *unit);
// One section (0 all); 0 for a section above 6 or when memory fails.
int dm_commit_section(struct DM_UNIT *unit, ULONG section);
int dm_undo_section(struct DM_UNIT *unit, ULONG section);

// close_request set: the device is closing, the unit's device unit is closed and its
// working pool (and with free_committed its committed pool) goes; the rest of the
// record stays. Otherwise both halves are emptied for a fresh read: no pools, no
// state, every list, count and image zero.
void dm_unit_reset(struct DM_DEVICE *device, ULONG unit_index, BOOL close_request, BOOL free_committed);

#endif
