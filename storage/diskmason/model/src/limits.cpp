// The sensible (recommended) and the possible (allowed) values of one field, by the
// longword index of the field in its block.
#include <diskmason/partition_edit.h>
#include <diskmason/unit_check.h>
#include <diskmason/unit_model.h>
#include "layout_terms.h"
#include <proto/dos.h>

using namespace dm;

namespace {

// Built by subtraction because 2147483648 does not fit a 32-bit signed literal.
constexpr LONG kMin = -2147483647 - 1, kMax = 2147483647;
constexpr UWORD kDosWithoutGlobalVec = 49;

// Callers compute in QUAD and narrow only here, so an out-of-range value saturates instead of
// changing sign: a ULONG 0xFFFFFFFF becomes 2147483647, not -1.
LONG Clamp(QUAD v) { return v < kMin ? kMin : v > kMax ? kMax : LONG(v); }
// The first pair of DM_LIMITS is the sensible range, the second the possible one; here both are
// the same.
DM_LIMITS Same(QUAD low, QUAD high) { return {Clamp(low), Clamp(high), Clamp(low), Clamp(high)}; }
DM_LIMITS Fixed(QUAD v) { return Same(v, v); }
DM_LIMITS Full() { return Same(kMin, kMax); }

DM_LIMITS RdbLimits(const DM_UNIT *unit, ULONG attribute) {
    const RigidDiskBlock &rdb = Rdb(unit);
    ULONG total = unit->du_Geometry.dg_Capacity;
    ULONG end = dm_rdb_area_last_block(&rdb);
    switch (attribute) {
    case 4: return Fixed(unit->du_Geometry.dg_BlockSize); // rdb_BlockBytes
    case 32: return Same(0, RDB_LOCATION_LIMIT - 1);      // rdb_RDBBlocksLo
    // The area's end is the sensible value; the lower bound is the last block the writer would
    // fill, hence the count less 1.
    case 33: return {Clamp(end), Clamp(end), Clamp(QUAD(dm_rdb_area_blocks(unit)) - 1), Clamp(end)};
    case 34: {                                            // rdb_LoCylinder
        // The first entry stands for the lowest partition, which relies on ascending de_LowCyl
        // order. Its start is itself allowed, since the reserved area ends one block before
        // rdb_LoCylinder.
        QUAD most = PartitionCount(unit) ? QUAD(Env(unit->du_Model.um_Partitions[0], DE_LOWCYL))
                                             : QUAD(rdb.rdb_HiCylinder) - 1;
        // A block number plus 1 is a block count: with rdb_HighRDSKBlock 2015 and 1008 blocks per
        // cylinder, 2016 blocks need 2 cylinders.
        QUAD least = dm_blocks_to_cylinders(&rdb, rdb.rdb_HighRDSKBlock + 1);
        return {Clamp(least), Clamp(most), 1, Clamp(most)};
    }
    case 35: {                                            // rdb_HiCylinder
        // Last whole cylinder, counted from 0: 1000000 blocks at 1008 per cylinder give 992
        // cylinders, so 991. With rdb_CylBlocks 0 this is -1.
        QUAD x = QUAD(Quotient(total, rdb.rdb_CylBlocks)) - 1;
        return {Clamp(x), Clamp(x), Clamp(rdb.rdb_LoCylinder), Clamp(x)};
    }
    case 36: {                                            // rdb_CylBlocks
        // 0xFFFFFFFF + 1 would wrap to 0, so that case is answered with 0 directly.
        ULONG y = rdb.rdb_HiCylinder == 0xFFFFFFFFUL ? 0 : Quotient(total, rdb.rdb_HiCylinder + 1);
        return {Clamp(y), Clamp(y), 1, Clamp(y)};
    }
    case 37: return Same(0, 86400);                       // rdb_AutoParkSeconds
    case 38: {                                            // rdb_HighRDSKBlock
        ULONG high;
        // On a false return the value counts from rdb_RDBBlocksLo, not block 0, so the area's end
        // is used instead.
        QUAD least = dm_rdb_min_high_block(unit, &high) ? QUAD(high) : QUAD(end);
        return {Clamp(least), Clamp(least), Clamp(least), Clamp(end)};
    }
    default: return Fixed(0);
    }
}

DM_LIMITS PartitionLimits(const DM_UNIT *unit, const DM_PARTITION &p, ULONG attribute) {
    ULONG cylBlocks = Rdb(unit).rdb_CylBlocks;
    QUAD perCylinder = QUAD(Env(p, DE_NUMHEADS)) * Env(p, DE_BLKSPERTRACK);
    // Signed 64-bit terms let an end before the start give a negative size instead of a huge one.
    // Cylinders 2 to 101 with 16 heads and 63 blocks per track give 100 x 1008 = 100800.
    QUAD blocks = (QUAD(Env(p, DE_UPPERCYL)) - Env(p, DE_LOWCYL) + 1) * perCylinder;
    QUAD reserved = Env(p, DE_RESERVEDBLKS), prealloc = Env(p, DE_PREFAC), boot = Env(p, DE_BOOTBLOCKS);
    switch (attribute) {
    case 5: return Same(0, 3);                                             // pb_Flags
    case 8: return Full();                                                 // pb_DevFlags
    // The one head count that keeps the cylinder size: 1008 / 63 = 16, or 0 while
    // de_BlocksPerTrack is 0.
    case 32 + DE_NUMHEADS: return Fixed(Quotient(cylBlocks, Env(p, DE_BLKSPERTRACK)));
    // de_SizeBlock counts longwords, so 128 means 512 bytes and at most 64 sectors in a 32768-byte
    // block.
    case 32 + DE_SECSPERBLK: return Same(1, Quotient(32768, Env(p, DE_SIZEBLOCK) * 4));
    case 32 + DE_BLKSPERTRACK: return Fixed(Quotient(cylBlocks, Env(p, DE_NUMHEADS)));
    // Reserved, preallocated and boot blocks share the partition, so each may take only what the
    // other two leave.
    case 32 + DE_RESERVEDBLKS: return Same(0, blocks - boot - prealloc);
    case 32 + DE_PREFAC: return Same(0, blocks - boot - reserved);
    case 32 + DE_INTERLEAVE: return Same(0, 65535);
    case 32 + DE_BUFMEMTYPE: return Same(0, 5894);
    case 32 + DE_CONTROL: return Fixed(0);
    case 32 + DE_BOOTBLOCKS: return {0, 2, 0, Clamp(blocks - (reserved + prealloc))};
    default: return Fixed(0);
    }
}

DM_LIMITS FileSysLimits(const DM_FILESYS &fs, ULONG attribute) {
    const FileSysHeaderBlock &h = fs.df_Block;
    auto patched = [&h](ULONG flag) { return (h.fhb_PatchFlags & flag) != 0; };
    switch (attribute) {
    case 3: return Same(0, 15);   // fhb_HostID
    case 10: return Same(0, 511); // fhb_PatchFlags
    case 15:                      // fhb_StackSize
        // The narrower range applies only while the patch flag sends the field to the device node;
        // otherwise every value is accepted.
        return patched(DM_PATCH_STACKSIZE) ? DM_LIMITS{600, 524288, 0, kMax} : Full();
    case 16:                      // fhb_Priority
        return patched(DM_PATCH_PRIORITY) ? DM_LIMITS{0, 10, -128, 127} : Full();
    case 19:                      // fhb_GlobalVec
        if (!patched(DM_PATCH_GLOBALVEC)) return Full();
        // IDOS is tested before its library base is read; without it the wider range below
        // applies.
        if (IDOS && IDOS->Data.LibBase->lib_Version > kDosWithoutGlobalVec) return Same(-3, -1);
        return Same(-3, 3);
    default: return Fixed(0);
    }
}

} // namespace

// Every path fills limits, with 0 to 0 for an unknown kind, index or attribute. The index is
// ignored for the rigid disk block.
void dm_get_limits(const DM_UNIT *unit, ULONG index, ULONG kind, ULONG attribute, DM_LIMITS *limits) {
    switch (kind) {
    case DM_KIND_RDB: *limits = RdbLimits(unit, attribute); return;
    case DM_KIND_PARTITION:
        *limits = index < PartitionCount(unit) ? PartitionLimits(unit, unit->du_Model.um_Partitions[index], attribute)
                                               : Fixed(0);
        return;
    case DM_KIND_FILESYS:
        *limits = index < FileSysCount(unit) ? FileSysLimits(unit->du_Model.um_FileSys[index], attribute) : Fixed(0);
        return;
    default: *limits = Fixed(0); return;
    }
}
