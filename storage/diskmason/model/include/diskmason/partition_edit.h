#ifndef DISKMASON_PARTITION_EDIT_H
#define DISKMASON_PARTITION_EDIT_H
// Structural edits of a unit's partition table, each keeping the partitions in
// ascending cylinder order and none reaching into another: create in a free gap or at
// a range, split, resize, move, set the range and the block size. And the sensible
// and allowed values of one field of the rigid disk block, a partition or a
// filesystem entry.
#include <diskmason/records.h>

// The four values of a limit answer.
struct DM_LIMITS {
    LONG recommendedMin, recommendedMax, allowedMin, allowedMax;
};
// attribute is the longword index of the field in its block; an unknown kind or
// attribute answers four zeros.
void dm_get_limits(const struct DM_UNIT *unit, ULONG index, ULONG kind, ULONG attribute, struct DM_LIMITS *limits);

// Splits blocks per cylinder into its largest prime factor (the surfaces) and the rest
// (the blocks per track); 1 gives 1 and 1.
void dm_split_factor(ULONG n, ULONG *factor, ULONG *rest);

// block_bytes a power of two from one sector up to 32768; with sectors_only the
// partition takes it as sectors per block, otherwise its cylinder is refolded into
// larger blocks of the same total. 1 done, 0 refused (the partition unchanged).
int dm_partition_set_block_size(struct DM_PARTITION *partition, ULONG block_bytes, BOOL sectors_only);
// Whether a partition of that DOS type may use more than one sector per block.
int dm_ffs_block_ok(const struct DM_DEVICE *device, BOOL all_units, const struct DM_UNIT *unit, ULONG dos_type);

enum {
    DM_CREATE_BAD_BLOCKSIZE = -1,
    DM_CREATE_BAD_SIZE = -2,
    DM_CREATE_NO_MEMORY = -3,
    DM_CREATE_NO_GAP = -4,
};
// Free gaps are numbered in cylinder order from 0: the one before the first partition
// (when there is one), those between partitions, the one after the last; an index past
// them names the one after the last. size is in bytes, 0 or negative for the whole gap;
// a partition holds at least the size asked for, rounded up to whole cylinders. The
// new partition's index, or DM_CREATE_*.
LONG dm_partition_create_in_gap(struct DM_UNIT *unit, ULONG gap, ULONG dos_type, ULONG block_bytes, BOOL sectors_only,
                                double size);
// 0, or DM_CREATE_BAD_BLOCKSIZE, DM_CREATE_NO_MEMORY, DM_CREATE_NO_GAP when low..high
// is not free. name: a C string, or none.
LONG dm_partition_create_at(struct DM_UNIT *unit, ULONG low, ULONG high, ULONG dos_type, ULONG block_bytes,
                            BOOL sectors_only, CONST_STRPTR name);

enum { DM_SPLIT_DONE = 1, DM_SPLIT_NO_MEMORY = 0, DM_SPLIT_BAD_BLOCKSIZE = -1, DM_SPLIT_TOO_SMALL = -2 };
int dm_partition_split(struct DM_UNIT *unit, ULONG index, ULONG dos_type, ULONG block_bytes, BOOL sectors_only);

// Resize modes: by bytes (0..3) or by cylinders (8..11).
enum {
    DM_RESIZE_START = 0,    // move the start by -amount (a positive amount grows)
    DM_RESIZE_END = 1,      // move the end by amount
    DM_RESIZE_BEFORE = 2,   // move the boundary with the partition just before by amount
    DM_RESIZE_AFTER = 3,    // move the boundary with the partition just after by amount
    DM_RESIZE_CYLINDERS = 8,
};
enum { DM_RESIZE_DONE = 0, DM_RESIZE_REFUSED = 1, DM_RESIZE_NEIGHBOUR = 2 };
int dm_partition_resize(struct DM_UNIT *unit, ULONG index, ULONG mode, ULONG force, LONG cylinders, double bytes);

// Move modes.
enum {
    DM_MOVE_DOWN = 1,      // to the start of the free space before
    DM_MOVE_UP = 2,        // to the end of the free space after
    DM_MOVE_CYLINDERS = 3, // by a signed number of cylinders
    DM_MOVE_KIB = 4,       // by a signed number of KiB
    DM_MOVE_NONE = 5,      // refused
};
int dm_partition_move(struct DM_UNIT *unit, ULONG index, ULONG mode, LONG amount);
int dm_partition_set_range(struct DM_UNIT *unit, ULONG index, ULONG low, ULONG high);

// Names a new partition: the name given, or the device's first free drive name (none
// free: it stays unnamed).
void dm_partition_name(struct DM_DEVICE *device, struct DM_PARTITION *partition, CONST_STRPTR name);

#endif
