#ifndef DISKMASON_UNIT_MODEL_H
#define DISKMASON_UNIT_MODEL_H
// Bookkeeping of a unit's model: change and problem state, the partition and filesystem
// lists, the size of the rigid-disk area, where a unit stands among the device's units,
// and the emptying and fresh layout of a unit.
#include <diskmason/records.h>

// Pools with the attributes the records' owners use; 0 when memory fails.
APTR dm_device_pool_create();
APTR dm_unit_pool_create();

// Set or clear bits of the unit state word, then derive its summary bits again.
void dm_unit_mark_changed(struct DM_UNIT *unit, ULONG bits);
void dm_unit_clear_changed(struct DM_UNIT *unit, ULONG bits);
// Derives DMUS_ERRORS, DMUS_WARNINGS and DMUS_UNSAVED from the masks and change bits.
void dm_unit_update_state(struct DM_UNIT *unit);
// The same for one half of a unit: the live model or the committed copy.
void dm_model_update_state(struct DM_UNITMODEL *model);

// The entries of a list (DM_LIST_PARTITIONS, anything else the filesystems) and the
// bad-block pairs: the count where the array exists, else none. The records are shared
// and a front end may write a count without an array; every list helper reads these.
ULONG dm_unit_entry_count(const struct DM_UNIT *unit, ULONG list);
ULONG dm_unit_badblock_count(const struct DM_UNIT *unit);
// The same for one half of a unit (the live model or the committed copy).
ULONG dm_model_entry_count(const struct DM_UNITMODEL *model, ULONG list);
ULONG dm_model_badblock_count(const struct DM_UNITMODEL *model);

// Copies record into the list (DM_LIST_PARTITIONS, anything else the filesystems) before
// the entry at position, or at the end when position is the count. 1 done; 0 when
// memory fails or position is beyond the count, the model then unchanged.
int dm_unit_insert_entry(struct DM_UNIT *unit, ULONG position, ULONG list, const void *record);
// 1 done; 0 when position is not below the count or memory fails.
int dm_unit_remove_entry(struct DM_UNIT *unit, ULONG position, ULONG list);
// Puts the partition entries into ascending de_LowCyl order.
void dm_partitions_sort(struct DM_UNIT *unit);

// Blocks of the rigid-disk area the writer would fill for this model, counted from
// block 0 (one more than the last block used). DM_AREA_UNFIT when rdb_BlockBytes is too
// small to hold a code or bad-block block.
ULONG dm_rdb_area_blocks(const struct DM_UNIT *unit);
#define DM_AREA_UNFIT 0xFFFFFFFFUL
// rdb_LoCylinder x rdb_CylBlocks - 1.
ULONG dm_rdb_area_last_block(const struct RigidDiskBlock *rdb);
// Whole cylinders for blocks; 0xFFFFFFFF for blocks on a disk of no cylinder size.
ULONG dm_blocks_to_cylinders(const struct RigidDiskBlock *rdb, ULONG blocks);
// The lowest value rdb_HighRDSKBlock may take. True when rdb_RDBBlocksLo is below 16
// (value counts from block 0), false otherwise (value counts from rdb_RDBBlocksLo).
BOOL dm_rdb_min_high_block(const struct DM_UNIT *unit, ULONG *value);

// Index of address in the device's unit table, or -1.
LONG dm_unit_address_index(const struct DM_UNITADDR *address, const struct DM_UNITADDR *table);
#define DM_LAST_OF_DEVICE 1 // the last unit of the device
#define DM_LAST_DISK 2      // no disk-type unit follows
#define DM_LAST_LUN 3       // the last logical unit of its target
BOOL dm_unit_is_last(const struct DM_UNITADDR *address, const struct DM_UNITADDR *table, ULONG question);

// Replaces the mode-page geometry when it cannot hold the capacity.
void dm_unit_default_geometry(struct DM_UNIT *unit);

// Sets every list, count and code pointer of one half of a unit to none, leaving the
// memory they pointed at to its pool.
void dm_model_forget_sections(struct DM_UNITMODEL *model);

// Empties the unit's model, keeping the rigid-disk image. 1 done; 0 when the new unit
// pool cannot be made, the model then unchanged.
int dm_unit_clear_layout(struct DM_UNIT *unit);

// The unit check and repair that a fresh layout runs before it is marked changed.
typedef void (*DM_LAYOUTCHECK)(struct DM_UNIT *unit, const struct DM_UNITADDR *table);
// A fresh empty layout from the unit's geometry and identification. 1 done; 0 when the
// new unit pool cannot be made, the model then unchanged.
int dm_unit_new_layout(struct DM_UNIT *unit, const struct DM_UNITADDR *table, DM_LAYOUTCHECK check = nullptr);

void dm_fill_longs(ULONG *destination, ULONG value, ULONG count);

#endif
