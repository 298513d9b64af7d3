// Sizes of the rigid-disk area: how many blocks the writer would lay out for a model
// (the rigid disk block, then boot code, partitions, filesystem headers, filesystem
// code, drive-init code and bad-block blocks) and how that relates to cylinders.
#include <diskmason/unit_model.h>

namespace {

constexpr ULONG kCodeHeaderBytes = 20;     // id, summed longs, checksum, host id, next
constexpr ULONG kBadBlockHeaderBytes = 24; // the same and a reserved longword

UQUAD BlocksFor(UQUAD amount, UQUAD perBlock) { return (amount + perBlock - 1) / perBlock; }

} // namespace

ULONG dm_rdb_area_blocks(const DM_UNIT *unit) {
    const DM_UNITMODEL &m = unit->du_Model;
    const RigidDiskBlock &rdb = m.um_RDB.ri_Block;
    ULONG blockBytes = rdb.rdb_BlockBytes;
    // A block size from the disk or the front end may leave no room for a payload; the
    // area cannot hold such a model at all.
    UQUAD codeBytes = blockBytes > kCodeHeaderBytes ? blockBytes - kCodeHeaderBytes : 0;
    UQUAD pairsPerBlock = blockBytes > kBadBlockHeaderBytes ? (blockBytes - kBadBlockHeaderBytes) / 8 : 0;

    const ULONG filesystems = dm_unit_entry_count(unit, DM_LIST_FILESYSTEMS);
    const ULONG badBlocks = dm_unit_badblock_count(unit);
    UQUAD blocks = UQUAD(rdb.rdb_RDBBlocksLo) + 1 + dm_unit_entry_count(unit, DM_LIST_PARTITIONS) + filesystems;
    bool unfit = false;
    auto addCode = [&](APTR code, ULONG size) {
        if (!code) return;
        if (!codeBytes) unfit = true;
        else blocks += BlocksFor(size, codeBytes);
    };
    addCode(m.um_BootCode, m.um_BootCodeSize);
    for (ULONG i = 0; i < filesystems; i++) {
        const FileSysHeaderBlock &fhb = m.um_FileSys[i].df_Block;
        addCode(reinterpret_cast<APTR>(fhb.fhb_Reserved1[0]), fhb.fhb_Reserved1[1]);
    }
    addCode(m.um_DriveInit, m.um_DriveInitSize);
    if (badBlocks) {
        if (!pairsPerBlock) unfit = true;
        else blocks += BlocksFor(badBlocks, pairsPerBlock);
    }
    if (unfit || blocks >= DM_AREA_UNFIT) return DM_AREA_UNFIT;
    return ULONG(blocks);
}

ULONG dm_rdb_area_last_block(const RigidDiskBlock *rdb) { return rdb->rdb_LoCylinder * rdb->rdb_CylBlocks - 1; }

ULONG dm_blocks_to_cylinders(const RigidDiskBlock *rdb, ULONG blocks) {
    if (!blocks) return 0;
    if (!rdb->rdb_CylBlocks) return 0xFFFFFFFFUL;
    return ULONG(BlocksFor(blocks, rdb->rdb_CylBlocks));
}

BOOL dm_rdb_min_high_block(const DM_UNIT *unit, ULONG *value) {
    ULONG area = dm_rdb_area_blocks(unit);
    ULONG low = unit->du_Model.um_RDB.ri_Block.rdb_RDBBlocksLo;
    if (low < RDB_LOCATION_LIMIT) {
        *value = area - 1;
        return TRUE;
    }
    *value = area - low - 1;
    return FALSE;
}
