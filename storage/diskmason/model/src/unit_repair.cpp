// Repairs of the problems the unit check found, each as its own small step, and the fit
// of the reserved rigid-disk area. A repair changes the model and marks its section;
// the front end asks for a fresh check when it wants new masks.
#include <diskmason/unit_check.h>
#include "layout_terms.h"
#include <proto/dos.h>

using namespace dm;

namespace {

// How a repair of several bits went.
enum Outcome { kRefusedOnly = 0, kAllRepaired = 2, kSomeRepaired = 1, kNothingAsked = -1 };

// Ties one problem bit to the step that removes its cause. RepairBits clears the bit only when
// apply returns true, so a step that returns false must leave the object as it found it.
template <class Object> struct Fix {
    ULONG bit;
    bool (*apply)(DM_UNIT *, Object &); // false: refused, nothing changed
};

// Tries each bit that is both selected and set in mask, from the lowest up. A bit without an entry
// in fixes counts as refused and stays set. With mask 6 and selection 3 only bit 2 is tried; if
// its step succeeds, mask becomes 4 and the outcome is kAllRepaired, since bit 4 was not asked
// for.
template <class Object, size_t N>
int RepairBits(DM_UNIT *unit, Object &object, ULONG &mask, ULONG selection, const Fix<Object> (&fixes)[N]) {
    ULONG chosen = selection & mask;
    bool repaired = false, refused = false;
    // The loop ends when the shift pushes the single bit out of the word and leaves 0.
    for (ULONG bit = 1; bit; bit <<= 1) {
        if (!(chosen & bit)) continue;
        const Fix<Object> *fix = nullptr;
        for (const Fix<Object> &f : fixes)
            if (f.bit == bit) fix = &f;
        if (fix && fix->apply(unit, object)) {
            // The mask is the model's own, so later steps of the same run already see this bit
            // cleared.
            mask &= ~bit;
            repaired = true;
        } else {
            refused = true;
        }
    }
    if (repaired) return refused ? kSomeRepaired : kAllRepaired;
    return refused ? kRefusedOnly : kNothingAsked;
}

// ---- the rigid disk block ---------------------------------------------------------------

bool ToggleFlag(RigidDiskBlock &rdb, ULONG flag) {
    // The check raises these warnings when the flag disagrees with what it expects, so flipping it
    // is right in both directions. A second flip would bring the mismatch back; RepairBits
    // prevents that by clearing the warning bit after the first.
    rdb.rdb_Flags ^= flag;
    return true;
}

// The list repairs cut a list off by storing the end mark, which CheckRdb accepts in place of a
// block number. DMRE_LOCYLINDER, DMRE_HIGHBLOCK and DMRE_BLOCKSIZE have no entry, so asking for
// them is refused.
const Fix<RigidDiskBlock> kRdbErrorFixes[] = {
    {DMRE_BLOCKSLO, [](DM_UNIT *, RigidDiskBlock &r) { return r.rdb_RDBBlocksLo = 0, true; }},
    {DMRE_BLOCKSHI,
     [](DM_UNIT *u, RigidDiskBlock &r) {
         // With the area too small for the blocks there is no right end to set.
         if (u->du_Model.um_RDBErrors & DMRE_AREA) return false;
         // The same function gives CheckRdb the end it compares with, so a new check finds the two
         // equal.
         r.rdb_RDBBlocksHi = dm_rdb_area_last_block(&r);
         return true;
     }},
    {DMRE_BADBLOCKLIST, [](DM_UNIT *, RigidDiskBlock &r) { return r.rdb_BadBlockList = RDB_END_OF_LIST, true; }},
    {DMRE_PARTITIONLIST, [](DM_UNIT *, RigidDiskBlock &r) { return r.rdb_PartitionList = RDB_END_OF_LIST, true; }},
    {DMRE_FILESYSLIST, [](DM_UNIT *, RigidDiskBlock &r) { return r.rdb_FileSysHeaderList = RDB_END_OF_LIST, true; }},
    {DMRE_DRIVEINIT, [](DM_UNIT *, RigidDiskBlock &r) { return r.rdb_DriveInit = RDB_END_OF_LIST, true; }},
    {DMRE_BOOTBLOCKLIST, [](DM_UNIT *, RigidDiskBlock &r) { return r.rdb_BootBlockList = RDB_END_OF_LIST, true; }},
    {DMRE_SYNCH, [](DM_UNIT *, RigidDiskBlock &r) { return r.rdb_Flags &= ~RDBFF_SYNCH, true; }},
};

// DMRW_CYLBLOCKS has no entry and is refused: the check has already lowered the cylinder's block
// count itself when it sets that bit.
const Fix<RigidDiskBlock> kRdbWarningFixes[] = {
    {DMRW_BLOCKSHI, [](DM_UNIT *, RigidDiskBlock &r) { return r.rdb_RDBBlocksHi = dm_rdb_area_last_block(&r), true; }},
    {DMRW_HIGHBLOCK,
     [](DM_UNIT *u, RigidDiskBlock &r) {
         ULONG high;
         dm_rdb_min_high_block(u, &high);
         r.rdb_HighRDSKBlock = high;
         return true;
     }},
    {DMRW_HOSTID, [](DM_UNIT *u, RigidDiskBlock &r) { return r.rdb_HostID = HostId(u), true; }},
    {DMRW_BLOCKSIZE, [](DM_UNIT *u, RigidDiskBlock &r) { return r.rdb_BlockBytes = u->du_Geometry.dg_BlockSize, true; }},
    {DMRW_LAST, [](DM_UNIT *, RigidDiskBlock &r) { return ToggleFlag(r, RDBFF_LAST); }},
    {DMRW_LASTLUN, [](DM_UNIT *, RigidDiskBlock &r) { return ToggleFlag(r, RDBFF_LASTLUN); }},
    {DMRW_LASTTID, [](DM_UNIT *, RigidDiskBlock &r) { return ToggleFlag(r, RDBFF_LASTTID); }},
    {DMRW_SYNCH, [](DM_UNIT *, RigidDiskBlock &r) { return ToggleFlag(r, RDBFF_SYNCH); }},
};

// ---- partitions -----------------------------------------------------------------------

// Sets one geometry field of a partition when that makes its cylinder the disk's size;
// otherwise leaves it as it was.
bool SetWhenCylinderFits(DM_UNIT *u, DM_PARTITION &p, int field, ULONG value) {
    // The field is changed first because the product below reads it back through Env; the old
    // value is kept to undo a misfit.
    ULONG old = Env(p, field);
    Env(p, field) = value;
    // The 64-bit start keeps large geometries from wrapping. A size of 128 longwords, 63 blocks
    // per track and 16 heads gives 128 * 4 * 63 * 16 = 516096 bytes.
    UQUAD bytes = UQUAD(Env(p, DE_SIZEBLOCK)) * 4 * Env(p, DE_BLKSPERTRACK) * Env(p, DE_NUMHEADS);
    if (bytes == CylinderBytes(u)) return true;
    Env(p, field) = old;
    return false;
}

// The values written pass CheckPartition: 19 lies within its table size range of 11 to 20, and 4
// is the most reserved blocks it accepts. DMPP_LOWCYL, DMPP_HIGHCYL, DMPP_CYLINDER and
// DMPP_NOFILESYS have no entry and are refused. DMPP_NEXT survives every check, so it goes only
// through its repair here.
const Fix<DM_PARTITION> kPartitionFixes[] = {
    {DMPP_TABLESIZE, [](DM_UNIT *, DM_PARTITION &p) { return Env(p, DE_TABLESIZE) = 19, true; }},
    {DMPP_SIZEBLOCK,
     [](DM_UNIT *u, DM_PARTITION &p) { return SetWhenCylinderFits(u, p, DE_SIZEBLOCK, Rdb(u).rdb_BlockBytes / 4); }},
    {DMPP_SECORG, [](DM_UNIT *, DM_PARTITION &p) { return Env(p, DE_SECORG) = 0, true; }},
    {DMPP_SURFACES, [](DM_UNIT *u, DM_PARTITION &p) { return SetWhenCylinderFits(u, p, DE_NUMHEADS, Rdb(u).rdb_Heads); }},
    {DMPP_BLOCKSPERTRACK,
     [](DM_UNIT *u, DM_PARTITION &p) { return SetWhenCylinderFits(u, p, DE_BLKSPERTRACK, Rdb(u).rdb_Sectors); }},
    {DMPP_BOOTPRI, [](DM_UNIT *, DM_PARTITION &p) { return Env(p, DE_BOOTPRI) = 0, true; }},
    {DMPP_NEXT, [](DM_UNIT *, DM_PARTITION &p) { return p.dp_Block.pb_Next = RDB_END_OF_LIST, true; }},
    // The name is the front end's to choose; the repair only stops the complaint.
    {DMPP_DRIVENAME, [](DM_UNIT *, DM_PARTITION &) { return true; }},
    {DMPP_RESERVED, [](DM_UNIT *, DM_PARTITION &p) { return Env(p, DE_RESERVEDBLKS) = 4, true; }},
    {DMPP_PREALLOC, [](DM_UNIT *, DM_PARTITION &p) { return Env(p, DE_PREFAC) = 0, true; }},
    {DMPP_HOSTID, [](DM_UNIT *u, DM_PARTITION &p) { return p.dp_Block.pb_HostID = HostId(u), true; }},
};

// ---- filesystem entries -----------------------------------------------------------------

constexpr UWORD kDosWithoutGlobalVec = 49;

// The steps change the fields and leave fhb_PatchFlags alone, so a patched field stays patched
// with a value the check accepts. The stack size becomes 4096 rather than 0 because the check
// wants it non-zero. DMFP_NOTPROGRAM has no entry and is refused.
const Fix<FileSysHeaderBlock> kFileSysFixes[] = {
    {DMFP_NEXT, [](DM_UNIT *, FileSysHeaderBlock &h) { return h.fhb_Next = RDB_END_OF_LIST, true; }},
    {DMFP_VERSION, [](DM_UNIT *, FileSysHeaderBlock &h) { return h.fhb_Version = 0x10000, true; }},
    {DMFP_PRIORITY, [](DM_UNIT *, FileSysHeaderBlock &h) { return h.fhb_Priority = 10, true; }},
    {DMFP_GLOBALVEC,
     [](DM_UNIT *, FileSysHeaderBlock &h) {
         // Mirrors the check's condition: library version 49 is refused, 50 is accepted. The limit
         // must stay equal to the one in the check, or a reported problem could not be repaired.
         if (!IDOS || IDOS->Data.LibBase->lib_Version <= kDosWithoutGlobalVec) return false;
         h.fhb_GlobalVec = -1;
         return true;
     }},
    {DMFP_HOSTID, [](DM_UNIT *u, FileSysHeaderBlock &h) { return h.fhb_HostID = HostId(u), true; }},
    {DMFP_FLAGS, [](DM_UNIT *, FileSysHeaderBlock &h) { return h.fhb_Flags = 0, true; }},
    {DMFP_TYPE, [](DM_UNIT *, FileSysHeaderBlock &h) { return h.fhb_Type = 0, true; }},
    {DMFP_TASK, [](DM_UNIT *, FileSysHeaderBlock &h) { return h.fhb_Task = 0, true; }},
    {DMFP_LOCK, [](DM_UNIT *, FileSysHeaderBlock &h) { return h.fhb_Lock = 0, true; }},
    {DMFP_HANDLER, [](DM_UNIT *, FileSysHeaderBlock &h) { return h.fhb_Handler = 0, true; }},
    {DMFP_STACKSIZE, [](DM_UNIT *, FileSysHeaderBlock &h) { return h.fhb_StackSize = 4096, true; }},
    {DMFP_STARTUP, [](DM_UNIT *, FileSysHeaderBlock &h) { return h.fhb_Startup = 0, true; }},
};

// ---- loaded code ----------------------------------------------------------------------

// Drops code the reader found damaged; its memory stays in the pool. Returns the
// section changed, 0 when there was nothing to drop, or -1 when the index names no code.
LONG DropDamagedCode(DM_UNIT *unit, ULONG index) {
    DM_UNITMODEL &m = unit->du_Model;
    auto drop = [](APTR &code, ULONG &size, ULONG &state, ULONG section) -> LONG {
        // Only code with an error bit is dropped; a warning alone leaves it in place, and warning
        // bits outlast the drop.
        if (!(state & DMCS_ERRORS)) return 0;
        code = nullptr;
        size = 0;
        state &= ~DMCS_ERRORS;
        return LONG(section);
    };
    // The two special indexes are tested before the range check, since they do not number entries
    // of the filesystem list.
    if (index == DM_CODE_DRIVEINIT) return drop(m.um_DriveInit, m.um_DriveInitSize, m.um_DriveInitState, DMUS_CHG_DRIVEINIT);
    if (index == DM_CODE_BOOT) return drop(m.um_BootCode, m.um_BootCodeSize, m.um_BootCodeState, DMUS_CHG_BOOTCODE);
    if (index >= FileSysCount(unit)) return -1;
    DM_FILESYS &fs = m.um_FileSys[index];
    if (!fs.df_Block.fhb_Reserved1[1]) return -1;
    // The header keeps the code's address as a longword, while drop needs a pointer it can clear.
    // It therefore works on this copy, which is written back below; when nothing was dropped, that
    // stores the same address again.
    APTR code = reinterpret_cast<APTR>(fs.df_Block.fhb_Reserved1[0]);
    LONG section = drop(code, fs.df_Block.fhb_Reserved1[1], fs.df_CodeState, DMUS_CHG_FILESYS);
    fs.df_Block.fhb_Reserved1[0] = reinterpret_cast<ULONG>(code);
    return section;
}

} // namespace

// Returns 1 when every problem asked for was repaired, 0 when some or all were refused or none was
// present, and -1 for an unknown kind or a bad index. A 0 can therefore still mean a changed
// model. mode matters only for DM_KIND_RDB, where non-zero picks the errors and 0 the warnings;
// DM_KIND_CODE ignores selection.
int dm_repair(DM_UNIT *unit, ULONG index, ULONG kind, ULONG mode, ULONG selection) {
    DM_UNITMODEL &m = unit->du_Model;
    int outcome;
    ULONG section;
    switch (kind) {
    case DM_KIND_RDB:
        section = DMUS_CHG_RDB;
        outcome = mode ? RepairBits(unit, Rdb(unit), m.um_RDBErrors, selection, kRdbErrorFixes)
                       : RepairBits(unit, Rdb(unit), m.um_RDBWarnings, selection, kRdbWarningFixes);
        break;
    case DM_KIND_PARTITION: {
        if (index >= PartitionCount(unit)) return -1;
        DM_PARTITION &p = m.um_Partitions[index];
        section = DMUS_CHG_PARTITIONS;
        outcome = RepairBits(unit, p, DM_PART_PROBLEMS(&p), selection, kPartitionFixes);
        break;
    }
    case DM_KIND_FILESYS: {
        if (index >= FileSysCount(unit)) return -1;
        DM_FILESYS &fs = m.um_FileSys[index];
        section = DMUS_CHG_FILESYS;
        outcome = RepairBits(unit, fs.df_Block, fs.df_Problems, selection, kFileSysFixes);
        break;
    }
    case DM_KIND_NONE: return 0;
    case DM_KIND_CODE: {
        LONG dropped = DropDamagedCode(unit, index);
        if (dropped < 0) return -1;
        // When nothing was dropped this is 0, but the outcome is then kNothingAsked and the
        // section goes unused.
        section = ULONG(dropped);
        outcome = dropped ? kAllRepaired : kNothingAsked;
        break;
    }
    default: return -1;
    }
    // A partial repair has changed the model too and must be marked. Marking also recomputes the
    // summary bits from the masks RepairBits has just reduced.
    if (outcome == kAllRepaired || outcome == kSomeRepaired) dm_unit_mark_changed(unit, section);
    return outcome == kAllRepaired ? 1 : 0;
}

// Returns the number of cylinders the reserved area lacks, -1 when the highest block was
// corrected, or 0 when the area fits and nothing was changed. With apply 0 the model is only read,
// and a differing highest block also gives 0.
LONG dm_rdb_area_fit(DM_UNIT *unit, ULONG apply) {
    RigidDiskBlock &rdb = Rdb(unit);
    ULONG blocks = dm_rdb_area_blocks(unit);
    // Signed 64-bit arithmetic lets a roomy area come out negative instead of wrapping: 3
    // cylinders needed with rdb_LoCylinder at 5 gives -2, which fits, while rdb_LoCylinder at 2
    // gives 1 missing.
    QUAD missing = QUAD(dm_blocks_to_cylinders(&rdb, blocks)) - rdb.rdb_LoCylinder;
    if (missing >= 1) return missing > 0x7FFFFFFF ? 0x7FFFFFFF : LONG(missing);
    // Blocks count from 0, so the last of them is blocks - 1. Comparing first avoids marking the
    // section as changed when the value is already right.
    if (apply && rdb.rdb_HighRDSKBlock != blocks - 1) {
        rdb.rdb_HighRDSKBlock = blocks - 1;
        dm_unit_mark_changed(unit, DMUS_CHG_RDB);
        return -1;
    }
    return 0;
}
