// The unit check: every mask of a unit rebuilt from its model, after each change.
#include <diskmason/unit_check.h>
#include "layout_terms.h"
#include <proto/dos.h>
#include <cstring>

using namespace dm;

namespace {

constexpr ULONG kHunkHeader = 1011;
constexpr ULONG kHunkEnd = 1010;
// The DOS library from which a filesystem's global vector must be -1 where patched.
constexpr UWORD kDosWithoutGlobalVec = 49;

// The list pointers of the rigid disk block, longwords 6..10, and their error bits.
constexpr ULONG kListBits[] = {DMRE_BADBLOCKLIST, DMRE_PARTITIONLIST, DMRE_FILESYSLIST, DMRE_DRIVEINIT,
                               DMRE_BOOTBLOCKLIST};
constexpr int kFirstListLong = 6;

// The "last" flags of the rigid disk block against the unit's place in the table.
struct LastFlag {
    ULONG flag, warning, question;
};
constexpr LastFlag kLastFlags[] = {
    {RDBFF_LASTTID, DMRW_LASTTID, DM_LAST_OF_DEVICE},
    {RDBFF_LAST, DMRW_LAST, DM_LAST_DISK},
    {RDBFF_LASTLUN, DMRW_LASTLUN, DM_LAST_LUN},
};

bool DriveIsSynchronous(const DM_UNIT *unit) { return unit->du_InquiryMore[3] & 1; }

// Returns the list-pointer bits it set.
ULONG CheckRdb(DM_UNIT *unit, const DM_UNITADDR *table) {
    DM_UNITMODEL &m = unit->du_Model;
    const RigidDiskBlock &rdb = Rdb(unit);
    ULONG &errors = m.um_RDBErrors, &warnings = m.um_RDBWarnings;
    errors = warnings = 0;

    ULONG last = unit->du_Geometry.dg_Capacity - 1;
    const ULONG *longs = reinterpret_cast<const ULONG *>(&rdb);
    for (int i = 0; i < 5; i++) {
        ULONG pointer = longs[kFirstListLong + i];
        if (pointer > last && pointer != RDB_END_OF_LIST) errors |= kListBits[i];
    }
    ULONG lists = errors;

    for (const LastFlag &f : kLastFlags)
        if (bool(rdb.rdb_Flags & f.flag) != bool(dm_unit_is_last(&unit->du_Address, table, f.question)))
            warnings |= f.warning;
    if (rdb.rdb_HostID != HostId(unit)) warnings |= DMRW_HOSTID;

    if (!(DeviceFlags(unit) & DMDF_TRANSLATES)) {
        bool claimed = rdb.rdb_Flags & RDBFF_SYNCH, capable = DriveIsSynchronous(unit);
        if (claimed && !capable) errors |= DMRE_SYNCH;
        if (capable && !claimed) warnings |= DMRW_SYNCH;
    }
    // Blocks of another size than the drive's: larger ones can still be read, smaller
    // ones cannot hold what the blocks say.
    ULONG driveBlock = unit->du_Geometry.dg_BlockSize;
    if (driveBlock && driveBlock > rdb.rdb_BlockBytes) errors |= DMRE_BLOCKSIZE;
    if (driveBlock && driveBlock < rdb.rdb_BlockBytes) warnings |= DMRW_BLOCKSIZE;

    ULONG high;
    if (!dm_rdb_min_high_block(unit, &high)) errors |= DMRE_BLOCKSLO;
    if (rdb.rdb_LoCylinder < dm_blocks_to_cylinders(&rdb, high + 1)) {
        errors |= DMRE_LOCYLINDER;
        return lists;
    }
    ULONG end = dm_rdb_area_last_block(&rdb);
    if (rdb.rdb_RDBBlocksHi < end) warnings |= DMRW_BLOCKSHI;
    if (rdb.rdb_RDBBlocksHi > end) errors |= DMRE_BLOCKSHI;
    if (rdb.rdb_HighRDSKBlock > end) errors |= DMRE_HIGHBLOCK;
    else if (rdb.rdb_HighRDSKBlock != high) warnings |= DMRW_HIGHBLOCK;
    return lists;
}

bool NameIsValid(const UBYTE *name) {
    if (!name[0] || name[0] > DM_DRIVENAME_SIZE - 1) return false;
    for (ULONG i = 1; i <= name[0]; i++)
        if (name[i] < 0x20 || name[i] > 0x7E) return false;
    return true;
}

// The tests of one partition by itself; false when its cylinder size differs from the
// disk's, whose position tests then mean nothing.
bool CheckPartition(DM_UNIT *unit, DM_PARTITION &p) {
    RigidDiskBlock &rdb = Rdb(unit);
    ULONG &mask = DM_PART_PROBLEMS(&p);
    ULONG tableSize = Env(p, DE_TABLESIZE);
    if (tableSize < 11 || tableSize > 20) mask |= DMPP_TABLESIZE;
    if (Env(p, DE_SECORG)) mask |= DMPP_SECORG;
    if (p.dp_Block.pb_HostID != HostId(unit)) mask |= DMPP_HOSTID;

    bool sameSize = true;
    ULONG surfaces = Env(p, DE_NUMHEADS), perTrack = Env(p, DE_BLKSPERTRACK), sizeBlock = Env(p, DE_SIZEBLOCK);
    double bytes = double(sizeBlock) * 4 * perTrack * surfaces;
    if (bytes != double(rdb.rdb_CylBlocks) * rdb.rdb_BlockBytes) {
        ULONG &warnings = unit->du_Model.um_RDBWarnings;
        if (UQUAD(perTrack) * surfaces == UQUAD(rdb.rdb_CylBlocks) - 1 && (warnings & DMRW_BLOCKSHI)) {
            // A cylinder counted one block too large: taken as the disk's mistake. The
            // change is the model's, so it is marked for writing like any other.
            rdb.rdb_CylBlocks--;
            warnings = (warnings & ~DMRW_BLOCKSHI) | DMRW_CYLBLOCKS;
            unit->du_Model.um_State |= DMUS_CHG_RDB;
        } else {
            if (UQUAD(sizeBlock) * 4 * perTrack == UQUAD(rdb.rdb_Heads) * rdb.rdb_Sectors) mask |= DMPP_SURFACES;
            else if (surfaces == rdb.rdb_Heads && perTrack == rdb.rdb_Sectors) mask |= DMPP_SIZEBLOCK;
            else if (surfaces == rdb.rdb_Heads && UQUAD(sizeBlock) * 4 == rdb.rdb_BlockBytes) mask |= DMPP_BLOCKSPERTRACK;
            else mask |= DMPP_CYLINDER;
            sameSize = false;
        }
    }

    if (!NameIsValid(p.dp_Block.pb_DriveName)) mask |= DMPP_DRIVENAME;
    LONG bootPri = LONG(Env(p, DE_BOOTPRI));
    if (bootPri < -128 || bootPri > 127) mask |= DMPP_BOOTPRI;
    if (Env(p, DE_RESERVEDBLKS) > 4) mask |= DMPP_RESERVED;
    if (Env(p, DE_PREFAC)) mask |= DMPP_PREALLOC;
    return sameSize;
}

void CheckPartitions(DM_UNIT *unit) {
    const RigidDiskBlock &rdb = Rdb(unit);
    ULONG count = PartitionCount(unit);
    DM_PARTITION *parts = Partitions(unit);
    QUAD prev = QUAD(rdb.rdb_LoCylinder) - 1;
    for (ULONG i = 0; i < count; i++) {
        DM_PARTITION &p = parts[i];
        DM_PART_PROBLEMS(&p) &= DMPP_NEXT; // the reader's finding stays until repaired
        ULONG low = Env(p, DE_LOWCYL), high = Env(p, DE_UPPERCYL);
        if (CheckPartition(unit, p)) {
            ULONG &mask = DM_PART_PROBLEMS(&p);
            if (low <= prev) mask |= DMPP_LOWCYL;
            bool pastNext = i + 1 < count ? high >= Env(parts[i + 1], DE_UPPERCYL) : high > rdb.rdb_HiCylinder;
            // A partition that ends before it starts could be written, and would be
            // nothing a filesystem can use.
            if (pastNext || high < low) mask |= DMPP_HIGHCYL;
        }
        if (!dm_filesystem_available(unit, &p)) DM_PART_PROBLEMS(&p) |= DMPP_NOFILESYS;
        prev = high;
    }
}

bool IsProgram(const DM_FILESYS &fs) {
    const auto *code = reinterpret_cast<const ULONG *>(fs.df_Block.fhb_Reserved1[0]);
    ULONG size = fs.df_Block.fhb_Reserved1[1];
    return code && size >= 8 && code[0] == kHunkHeader && code[(size / 4) - 1] == kHunkEnd;
}

UWORD DosVersion() { return IDOS ? IDOS->Data.LibBase->lib_Version : 0; }

// The fields a device node takes from a patched header, and what they must be.
struct PatchedField {
    ULONG patch, problem;
    int index; // longword of the header block
    bool mustBeZero;
};
constexpr PatchedField kPatchedFields[] = {
    {DM_PATCH_TYPE, DMFP_TYPE, 11, true},         {DM_PATCH_TASK, DMFP_TASK, 12, true},
    {DM_PATCH_LOCK, DMFP_LOCK, 13, true},         {DM_PATCH_HANDLER, DMFP_HANDLER, 14, true},
    {DM_PATCH_STACKSIZE, DMFP_STACKSIZE, 15, false}, {DM_PATCH_STARTUP, DMFP_STARTUP, 17, true},
};

void CheckFileSystems(DM_UNIT *unit) {
    DM_FILESYS *list = unit->du_Model.um_FileSys;
    UWORD dos = DosVersion();
    for (ULONG i = 0; i < FileSysCount(unit); i++) {
        DM_FILESYS &fs = list[i];
        const FileSysHeaderBlock &h = fs.df_Block;
        const auto *longs = reinterpret_cast<const ULONG *>(&h);
        ULONG &mask = fs.df_Problems;
        mask &= DMFP_NEXT; // the reader's finding stays until repaired
        if (!h.fhb_Version) mask |= DMFP_VERSION;
        if ((h.fhb_PatchFlags & DM_PATCH_PRIORITY) && (h.fhb_Priority < -128 || h.fhb_Priority > 127))
            mask |= DMFP_PRIORITY;
        if (dos > kDosWithoutGlobalVec && (h.fhb_PatchFlags & DM_PATCH_GLOBALVEC) && h.fhb_GlobalVec != -1)
            mask |= DMFP_GLOBALVEC;
        if (h.fhb_HostID != HostId(unit)) mask |= DMFP_HOSTID;
        if (h.fhb_Flags) mask |= DMFP_FLAGS;
        // A stack size must be given, the rest left to the system.
        for (const PatchedField &f : kPatchedFields)
            if ((h.fhb_PatchFlags & f.patch) && (f.mustBeZero ? longs[f.index] != 0 : longs[f.index] == 0))
                mask |= f.problem;
        if (h.fhb_Reserved1[1] && !IsProgram(fs)) mask |= DMFP_NOTPROGRAM;
    }
}

} // namespace

void dm_unit_check(DM_UNIT *unit, const DM_UNITADDR *table, ULONG keep) {
    for (ULONG i = 0; i < PartitionCount(unit); i++) DM_PART_PROBLEMS(&Partitions(unit)[i]) &= DMPP_NEXT;
    ULONG lists = CheckRdb(unit, table);
    if (!(lists & DMRE_PARTITIONLIST)) CheckPartitions(unit);
    if (!(lists & DMRE_FILESYSLIST)) CheckFileSystems(unit);
    if (!keep) unit->du_Model.um_RDBWarnings &= ~DMRW_HIGHBLOCK;
    dm_unit_update_state(unit);
}

void dm_layout_check(DM_UNIT *unit, const DM_UNITADDR *table) { dm_unit_check(unit, table, 0); }

void dm_fresh_layout_check(DM_UNIT *unit, const DM_UNITADDR *table) {
    dm_unit_check(unit, table, 0);
    dm_repair(unit, 0, DM_KIND_RDB, 0, 0xFFFFFFFFUL);
}
