#ifndef DISKMASON_UNIT_CHECK_H
#define DISKMASON_UNIT_CHECK_H
// The judgement of a unit's model: problem masks of the rigid disk block, of every
// partition and of every filesystem entry, the repairs that exist for them, and the
// fit of the reserved rigid-disk area.
#include <diskmason/unit_model.h>
#include <diskmason/protocol.h>

// Rigid-disk error mask (um_RDBErrors).
#define DMRE_BLOCKSLO 0x1UL       // rdb_RDBBlocksLo is 16 or more
#define DMRE_BLOCKSHI 0x2UL       // rdb_RDBBlocksHi beyond the reserved area
#define DMRE_LOCYLINDER 0xEUL     // the reserved cylinders cannot hold the blocks (0x2|0x4|0x8)
#define DMRE_AREA 0x4UL           //   the bit of DMRE_LOCYLINDER that only it sets
#define DMRE_HIGHBLOCK 0x8UL      // rdb_HighRDSKBlock beyond the reserved area
#define DMRE_BLOCKSIZE 0x10UL     // the drive's blocks are larger than rdb_BlockBytes
#define DMRE_BADBLOCKLIST 0x20UL  // a list pointer beyond the unit's last block
#define DMRE_PARTITIONLIST 0x40UL
#define DMRE_FILESYSLIST 0x80UL
#define DMRE_DRIVEINIT 0x100UL
#define DMRE_BOOTBLOCKLIST 0x200UL
#define DMRE_SYNCH 0x800UL        // the flag claims synchronous transfer, the drive lacks it

// Rigid-disk warning mask (um_RDBWarnings).
#define DMRW_BLOCKSHI 0x1UL       // rdb_RDBBlocksHi short of the reserved area's end
#define DMRW_HIGHBLOCK 0x2UL      // rdb_HighRDSKBlock is not the lowest it can be
#define DMRW_HOSTID 0x100UL
#define DMRW_BLOCKSIZE 0x200UL    // the drive's blocks are smaller than rdb_BlockBytes
#define DMRW_LAST 0x400UL         // the last-disk flag disagrees with the unit table
#define DMRW_LASTLUN 0x800UL
#define DMRW_LASTTID 0x1000UL
#define DMRW_SYNCH 0x4000UL       // the drive can do synchronous transfer, the flag is clear
#define DMRW_CYLBLOCKS 0x8000UL   // the partition check corrected rdb_CylBlocks

// Partition mask (pb_Reserved1[1]): errors 0x3FF, warnings 0x3C00.
#define DMPP_TABLESIZE 0x1UL
#define DMPP_SIZEBLOCK 0x2UL      // the cylinder size differs: de_SizeBlock is off
#define DMPP_SECORG 0x4UL
#define DMPP_SURFACES 0x8UL       // ... de_Surfaces is off
#define DMPP_BLOCKSPERTRACK 0x10UL // ... de_BlocksPerTrack is off
#define DMPP_CYLINDER 0x1AUL      // ... for any other reason
#define DMPP_LOWCYL 0x20UL        // does not start after what precedes it
#define DMPP_HIGHCYL 0x40UL       // runs into what follows, past the last cylinder, or ends before it starts
#define DMPP_BOOTPRI 0x80UL
#define DMPP_NEXT 0x100UL         // the reader found a wrong next pointer
#define DMPP_DRIVENAME 0x200UL
#define DMPP_NOFILESYS 0x400UL
#define DMPP_RESERVED 0x800UL
#define DMPP_PREALLOC 0x1000UL
#define DMPP_HOSTID 0x2000UL

// Filesystem entry mask (df_Problems). Only DMFP_ERRORS (0x7) count for the unit state.
#define DMFP_NEXT 0x1UL           // the reader found a wrong next pointer
#define DMFP_VERSION 0x2UL
#define DMFP_PRIORITY 0x4UL
#define DMFP_GLOBALVEC 0x8UL
#define DMFP_HOSTID 0x10000UL
#define DMFP_FLAGS 0x20000UL
#define DMFP_TYPE 0x80000UL
#define DMFP_TASK 0x100000UL
#define DMFP_LOCK 0x200000UL
#define DMFP_HANDLER 0x400000UL
#define DMFP_STACKSIZE 0x800000UL
#define DMFP_STARTUP 0x1000000UL
#define DMFP_NOTPROGRAM 0x2000000UL

// fhb_PatchFlags: the fields that go into a device node.
#define DM_PATCH_TYPE 0x1UL
#define DM_PATCH_TASK 0x2UL
#define DM_PATCH_LOCK 0x4UL
#define DM_PATCH_HANDLER 0x8UL
#define DM_PATCH_STACKSIZE 0x10UL
#define DM_PATCH_PRIORITY 0x20UL
#define DM_PATCH_STARTUP 0x40UL
#define DM_PATCH_GLOBALVEC 0x100UL

// The object kind 4324 is accepted by a repair and never repairs anything.
#define DM_KIND_NONE 4324
// DM_KIND_CODE indexes of the drive-init and the boot code.
#define DM_CODE_DRIVEINIT 0xFFFFUL
#define DM_CODE_BOOT 0xFFFEUL

// Recomputes every mask of the unit from its model. With keep 0 the warning that
// rdb_HighRDSKBlock is not the lowest is dropped (the writer sets it anyway).
void dm_unit_check(struct DM_UNIT *unit, const struct DM_UNITADDR *table, ULONG keep);

// Repairs the selected problems of one object: errors (mode not 0) or warnings (0) of
// the rigid disk block, or any bits of a partition's or filesystem entry's mask; for
// DM_KIND_CODE drops damaged code. 1 everything selected repaired, 0 not, -1 when index
// or kind names nothing.
int dm_repair(struct DM_UNIT *unit, ULONG index, ULONG kind, ULONG mode, ULONG selection);

// 0 when the reserved area holds every rigid disk block; -1 when it does and apply set
// rdb_HighRDSKBlock; else the number of cylinders missing.
LONG dm_rdb_area_fit(struct DM_UNIT *unit, ULONG apply);

// Whether a filesystem for the partition's DOS type is at hand: not needed, in the
// unit's filesystem entries or in the system's FileSystem.resource.
BOOL dm_filesystem_available(const struct DM_UNIT *unit, const struct DM_PARTITION *partition);

// The checks a fresh layout and a front end's change run (DM_LAYOUTCHECK): the unit
// check alone, and the check followed by the repair of every rigid-disk warning.
void dm_layout_check(struct DM_UNIT *unit, const struct DM_UNITADDR *table);
void dm_fresh_layout_check(struct DM_UNIT *unit, const struct DM_UNITADDR *table);

#endif
