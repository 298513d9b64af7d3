#ifndef DISKMASON_RDB_H
#define DISKMASON_RDB_H
// A unit's rigid disk blocks on the disk or in an image file: the block IO both
// directions share, the reader that fills the unit's model from them, the writer that
// lays the model out again, and the two text exports of a unit's layout.
#include <diskmason/records.h>
#include <dos/dos.h>
#include <exec/io.h>

// ---- block IO ------------------------------------------------------------------------
enum : int { DM_IO_DONE = 0, DM_IO_NO_SIZE = -1, DM_IO_FAILED = -2 };
enum : UWORD { DM_IO_READ = 0, DM_IO_WRITE = 1 };

// count blocks of blockBytes from block first, with 32-bit byte offsets; a disk change
// gets one more try.
int dm_block_io(UWORD mode, ULONG count, ULONG first, APTR buffer, struct IOStdReq *request, ULONG blockBytes);
// The same with 64-bit byte offsets, falling back to the older 64-bit commands when the
// device lacks the new-style ones. True when the transfer was done.
BOOL dm_block_io64(BOOL isRead, ULONG count, UQUAD first, APTR buffer, struct IOStdReq *request, ULONG blockBytes);
BOOL dm_read64(ULONG count, UQUAD first, APTR buffer, struct IOStdReq *request, ULONG blockBytes);
BOOL dm_write64(ULONG count, UQUAD first, APTR buffer, struct IOStdReq *request, ULONG blockBytes);
// Reads from an image file; any mode but a read is refused (-2).
int dm_image_read(UWORD mode, ULONG count, ULONG first, APTR buffer, BPTR file, ULONG blockBytes);
// The unit's blocks, from the current image file while a read from one runs, else from
// the unit's device; blocks of the unit's geometry.
int dm_rdb_io(struct DM_UNIT *unit, UWORD mode, ULONG count, ULONG first, APTR buffer);
// The image file dm_rdb_io reads from; 0 for the device.
void dm_set_image_file(BPTR file);

// ---- reader ----------------------------------------------------------------------------
enum : int {
    DM_RDB_READ = 1,
    DM_RDB_NONE = 2,        // no rigid disk block
    DM_RDB_UNREADABLE = -1, // the first 16 blocks could not be read
    DM_RDB_BAD_HEADER = -4, // the rigid disk block found has a bad checksum
    DM_RDB_NO_MEMORY = 0,
};
// Damage flags: the magnitude of any other negative reader result.
enum : UWORD {
    DM_DAMAGE_DRIVEINIT = 8,
    DM_DAMAGE_FILESYS = 16,
    DM_DAMAGE_PARTITIONS = 64,
    DM_DAMAGE_BADBLOCKS = 128,
    DM_DAMAGE_BOOTCODE = 256,
};
// Walk results: kind << 16 | low 16 bits of the block that stopped the walk.
enum : ULONG { DM_WALK_WRONG_ID = 1, DM_WALK_UNREADABLE = 2, DM_WALK_BAD_SUM = 3, DM_WALK_NO_MEMORY = 0x40000 };
// Code state bit of a filesystem entry without a code chain.
#define DMCS_NOCODE 0x8UL

int dm_rdb_read(struct DM_DEVICE *device, ULONG unitIndex, BOOL commit, BPTR imageFile);
int dm_rdb_read_disk(struct DM_DEVICE *device, ULONG unitIndex, BOOL commit);
// 0 when the file cannot be opened.
int dm_rdb_read_file(struct DM_DEVICE *device, ULONG unitIndex, BOOL commit, CONST_STRPTR fileName);
// Stores the damage flags of a reader result in the unit (0 for any other result).
void dm_store_damage(struct DM_UNIT *unit, int result);

void dm_damage_add(struct DM_UNIT *unit, ULONG block);
void dm_damage_clear(struct DM_UNIT *unit);

// A "DOS" partition's DOS type as its own boot block tells it.
ULONG dm_probe_dostype(const struct DM_PARTITION *partition, struct DM_UNIT *unit);
// Names of partitions on the disk that the model lacks, NUL-separated with an empty name
// last, into buffer; their count, or -1 when memory fails.
LONG dm_lost_partitions(struct DM_UNIT *unit, STRPTR buffer, ULONG length);

// ---- writer ----------------------------------------------------------------------------
enum : ULONG {
    DM_WRITE_NO_MEMORY = 0,
    DM_WRITE_NOTHING = 1,
    DM_WRITE_NO_MEDIUM = 2,
    DM_WRITE_FAILED = 3,   // high 16 bits: rdb_RDBBlocksLo
    DM_WRITE_AREA_SMALL = 4, // high 16 bits: the cylinders missing
    DM_WRITE_DONE = 10,
};
// file: an image file, or 0 for the unit's disk.
ULONG dm_rdb_write(struct DM_UNIT *unit, BPTR file);
double dm_rdb_free_bytes(const struct DM_UNIT *unit);

// ---- text exports ----------------------------------------------------------------------
// 0 written, else the DOS error code.
ULONG dm_export_mountlist(struct DM_UNIT *unit, ULONG partition, const struct DM_DEVICE *device, CONST_STRPTR fileName,
                          UWORD newFile);
ULONG dm_export_rdbtext(struct DM_UNIT *unit, const struct DM_DEVICE *device, CONST_STRPTR fileName);
const struct DM_FILESYS *dm_find_filesys(const struct DM_UNIT *unit, ULONG dosType);

#endif
