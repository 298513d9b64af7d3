// The unit check and its repairs, driven through the port: every problem bit with the
// condition that sets it and what its repair does or refuses.
#include "served_disk.h"
#include <diskmason/unit_model.h>
#include <resources/filesysres.h>
#include <cstring>

namespace {

// Names the problem word a case looks at, which MaskOf then reads. The two rigid-disk words share
// one repair kind and are told apart by a further argument of the repair request.
enum Mask { kRdbErrors, kRdbWarnings, kPartition, kFileSys };

// One row of the table. make spoils a clean unit, the check must then set exactly bit in the word
// that mask names, and after inspects the unit once the repair of that bit has been requested.
// Rows do not build on each other, because CleanUnit runs before each one.
struct ProblemCase {
    const char *what;
    Mask mask;
    ULONG bit;
    std::function<void(DM_UNIT *)> make;   // the model changed in place, as a front end may
    // When false, the repair must answer DM_RES_NOT_ALL_REPAIRED and the bit must still be set
    // afterwards.
    bool repaired;                          // the repair of the bit alone succeeds
    std::function<bool(DM_UNIT *)> after;   // what the repair left (or refused to change)
    // Sent as the first argument of the check request; a row that leaves it out sends 0.
    ULONG keep = 0;                         // the check's keep flag
};

// These accessors go through the unit on each call and return references, so a row writes straight
// into the live model. They do not look at the counts: partition 0 and filesystem entry 0 have to
// exist, which CleanUnit sees to.
DM_PARTITION &P(DM_UNIT *u) { return u->du_Model.um_Partitions[0]; }
ULONG &Env(DM_UNIT *u, int field) { return P(u).dp_Block.pb_Environment[field]; }
FileSysHeaderBlock &F(DM_UNIT *u) { return u->du_Model.um_FileSys[0].df_Block; }
RigidDiskBlock &R(DM_UNIT *u) { return u->du_Model.um_RDB.ri_Block; }
// The last block of the reserved cylinders. With low cylinder 3 and 1008 blocks per cylinder it is
// 3 x 1008 - 1 = 3023. The arithmetic is unsigned, so a low cylinder of 0 wraps around to the
// largest ULONG; the row without reserved cylinders therefore compares with 3023 written out.
ULONG AreaEnd(DM_UNIT *u) { return R(u).rdb_LoCylinder * R(u).rdb_CylBlocks - 1; }

// A patched filesystem field set to a value the check refuses.
ProblemCase Patched(const char *what, ULONG bit, ULONG patch, ULONG FileSysHeaderBlock::*field, ULONG bad,
                    ULONG good) {
    // The patch flag is set together with the field, so that the field counts as patched. The
    // lambdas capture by value because they run long after this function has returned. The member
    // pointer lets one helper serve every ULONG field of the header.
    return {what, kFileSys, bit,
            [=](DM_UNIT *u) {
                F(u).fhb_PatchFlags |= patch;
                F(u).*field = bad;
            },
            true, [=](DM_UNIT *u) { return F(u).*field == good; }};
}

// The disk has 1000 cylinders of 1008 blocks, so its blocks are numbered 0 to 1,007,999 and this
// value is the first number past the end.
const ULONG kCapacity = 1000 * 1008;

// Builds the rows from scratch on each call. The helpers cover the rows that differ only in a
// field, a flag or a geometry; the others are written out. A new problem bit needs a row here and
// nothing else, as long as it sits in one of the four words of Mask.
std::vector<ProblemCase> Cases() {
    // A list pointer just past the end of the disk; the repair has to cut the list off with the
    // end marker instead of looking for another block.
    auto pointer = [](const char *what, ULONG bit, ULONG RigidDiskBlock::*field) {
        return ProblemCase{what, kRdbErrors, bit, [=](DM_UNIT *u) { R(u).*field = kCapacity; }, true,
                           [=](DM_UNIT *u) { return R(u).*field == RDB_END_OF_LIST; }};
    };
    // The exclusive or clears the flag only because a fresh layout on this single-unit device has
    // it set. On a layout without the flag it would set it, and the row would test nothing.
    auto flag = [](const char *what, ULONG bit, ULONG flag) {
        return ProblemCase{what, kRdbWarnings, bit, [=](DM_UNIT *u) { R(u).rdb_Flags ^= flag; }, true,
                           [=](DM_UNIT *u) { return (R(u).rdb_Flags & flag) != 0; }};
    };
    // Cylinders of 512 x 4 x BlocksPerTrack x Surfaces bytes against the disk's 516096.
    auto geometry = [](const char *what, ULONG bit, ULONG sizeBlock, ULONG perTrack, ULONG surfaces, bool repaired) {
        // The right cylinder is 128 x 4 x 63 x 16 = 516096 bytes. A sector size of 256 doubles
        // that to 1032192, and 60 blocks per track give 491520; both rows are repaired. In the
        // last row, 100 x 5 sectors of 512 bytes make 256000, and changing any one of the three
        // fields cannot reach 516096 in whole numbers.
        return ProblemCase{what, kPartition, bit,
                           [=](DM_UNIT *u) {
                               Env(u, DE_SIZEBLOCK) = sizeBlock;
                               Env(u, DE_BLKSPERTRACK) = perTrack;
                               Env(u, DE_NUMHEADS) = surfaces;
                           },
                           repaired, [=](DM_UNIT *u) {
                               // Widened before multiplying, so that a wrong geometry cannot
                               // overflow 32 bits and look right by chance.
                               UQUAD bytes = UQUAD(Env(u, DE_SIZEBLOCK)) * 4 * Env(u, DE_BLKSPERTRACK) * Env(u, DE_NUMHEADS);
                               // A repaired row compares only the product and leaves open which
                               // field was changed; a refused row must find all three fields as
                               // make left them.
                               if (repaired) return bytes == 516096;
                               return Env(u, DE_SIZEBLOCK) == sizeBlock && Env(u, DE_BLKSPERTRACK) == perTrack &&
                                      Env(u, DE_NUMHEADS) == surfaces;
                           }};
    };
    using FHB = FileSysHeaderBlock;
    // The expected values follow from the unit CleanUnit leaves: host id 7, three reserved
    // cylinders, one partition up to cylinder 999 and one filesystem entry with 16 bytes of code.
    // A successful repair need not change the field: in both drive-name rows the name must stay as
    // it was while the bit goes.
    return {
        // Rigid-disk errors.
        {"RDBBlocksLo 16", kRdbErrors, DMRE_BLOCKSLO, [](DM_UNIT *u) { R(u).rdb_RDBBlocksLo = 16; }, true,
         [](DM_UNIT *u) { return R(u).rdb_RDBBlocksLo == 0; }},
        {"RDBBlocksHi past the area", kRdbErrors, DMRE_BLOCKSHI, [](DM_UNIT *u) { R(u).rdb_RDBBlocksHi = AreaEnd(u) + 1; },
         true, [](DM_UNIT *u) { return R(u).rdb_RDBBlocksHi == AreaEnd(u); }},
        {"no reserved cylinders", kRdbErrors, DMRE_LOCYLINDER, [](DM_UNIT *u) { R(u).rdb_LoCylinder = 0; }, false,
         [](DM_UNIT *u) { return R(u).rdb_LoCylinder == 0 && R(u).rdb_RDBBlocksHi == 3023; }},
        {"HighRDSKBlock past the area", kRdbErrors, DMRE_HIGHBLOCK,
         [](DM_UNIT *u) { R(u).rdb_HighRDSKBlock = AreaEnd(u) + 1; }, false,
         [](DM_UNIT *u) { return R(u).rdb_HighRDSKBlock == AreaEnd(u) + 1; }},
        {"drive blocks larger", kRdbErrors, DMRE_BLOCKSIZE, [](DM_UNIT *u) { u->du_Geometry.dg_BlockSize = 1024; }, false,
         [](DM_UNIT *u) { return R(u).rdb_BlockBytes == 512; }},
        pointer("bad-block list", DMRE_BADBLOCKLIST, &RigidDiskBlock::rdb_BadBlockList),
        pointer("partition list", DMRE_PARTITIONLIST, &RigidDiskBlock::rdb_PartitionList),
        pointer("filesystem list", DMRE_FILESYSLIST, &RigidDiskBlock::rdb_FileSysHeaderList),
        pointer("drive init", DMRE_DRIVEINIT, &RigidDiskBlock::rdb_DriveInit),
        pointer("boot blocks", DMRE_BOOTBLOCKLIST, &RigidDiskBlock::rdb_BootBlockList),
        {"synchronous claimed", kRdbErrors, DMRE_SYNCH, [](DM_UNIT *u) { R(u).rdb_Flags |= RDBFF_SYNCH; }, true,
         [](DM_UNIT *u) { return !(R(u).rdb_Flags & RDBFF_SYNCH); }},
        // Rigid-disk warnings.
        {"RDBBlocksHi short", kRdbWarnings, DMRW_BLOCKSHI, [](DM_UNIT *u) { R(u).rdb_RDBBlocksHi = AreaEnd(u) - 1; }, true,
         [](DM_UNIT *u) { return R(u).rdb_RDBBlocksHi == AreaEnd(u); }},
        {"HighRDSKBlock not the lowest, kept", kRdbWarnings, DMRW_HIGHBLOCK, [](DM_UNIT *u) { R(u).rdb_HighRDSKBlock = 9; },
         // The rigid disk block, the partition, the filesystem header and its code.
         true, [](DM_UNIT *u) { return R(u).rdb_HighRDSKBlock == 3; }, 1},
        {"host id", kRdbWarnings, DMRW_HOSTID, [](DM_UNIT *u) { R(u).rdb_HostID = 3; }, true,
         [](DM_UNIT *u) { return R(u).rdb_HostID == 7; }},
        {"drive blocks smaller", kRdbWarnings, DMRW_BLOCKSIZE, [](DM_UNIT *u) { u->du_Geometry.dg_BlockSize = 256; },
         true, [](DM_UNIT *u) { return R(u).rdb_BlockBytes == 256; }},
        flag("last disk", DMRW_LAST, RDBFF_LAST),
        flag("last lun", DMRW_LASTLUN, RDBFF_LASTLUN),
        flag("last target", DMRW_LASTTID, RDBFF_LASTTID),
        {"synchronous unclaimed", kRdbWarnings, DMRW_SYNCH, [](DM_UNIT *u) { u->du_InquiryMore[3] |= 1; }, true,
         [](DM_UNIT *u) { return (R(u).rdb_Flags & RDBFF_SYNCH) != 0; }},
        {"cylinder one block too large", kRdbWarnings, DMRW_CYLBLOCKS,
         [](DM_UNIT *u) {
             // The partition now has 1007 blocks per cylinder against 1008 in the rigid disk
             // block. This row expects DM_RES_NOT_ALL_REPAIRED, and still finds rdb_CylBlocks at
             // 1007 and the section marked: that answer does not mean the model is unchanged.
             R(u).rdb_RDBBlocksHi = AreaEnd(u) - 1;
             Env(u, DE_NUMHEADS) = 19; // 19 x 53 = 1007
             Env(u, DE_BLKSPERTRACK) = 53;
         },
         false, [](DM_UNIT *u) { return R(u).rdb_CylBlocks == 1007 && (u->du_Model.um_State & DMUS_CHG_RDB); }},
        // Partitions.
        {"table size", kPartition, DMPP_TABLESIZE, [](DM_UNIT *u) { Env(u, DE_TABLESIZE) = 10; }, true,
         [](DM_UNIT *u) { return Env(u, DE_TABLESIZE) == 19; }},
        geometry("sector size off", DMPP_SIZEBLOCK, 256, 63, 16, true),
        geometry("surfaces off", DMPP_SURFACES, 4, 63, 3, false),
        geometry("blocks per track off", DMPP_BLOCKSPERTRACK, 128, 60, 16, true),
        geometry("cylinder off otherwise", DMPP_CYLINDER, 128, 100, 5, false),
        {"sector origin", kPartition, DMPP_SECORG, [](DM_UNIT *u) { Env(u, DE_SECORG) = 1; }, true,
         [](DM_UNIT *u) { return Env(u, DE_SECORG) == 0; }},
        {"one cylinder below the reserved ones", kPartition, DMPP_LOWCYL, [](DM_UNIT *u) { Env(u, DE_LOWCYL) = 2; }, false,
         [](DM_UNIT *u) { return Env(u, DE_LOWCYL) == 2; }},
        {"past the last cylinder", kPartition, DMPP_HIGHCYL, [](DM_UNIT *u) { Env(u, DE_UPPERCYL) = 1000; }, false,
         [](DM_UNIT *u) { return Env(u, DE_UPPERCYL) == 1000; }},
        {"ends before it starts", kPartition, DMPP_HIGHCYL,
         [](DM_UNIT *u) {
             // Both ends move, so that the start at 500 is valid by itself and only the end at 400
             // is reported.
             Env(u, DE_LOWCYL) = 500;
             Env(u, DE_UPPERCYL) = 400;
         },
         false, [](DM_UNIT *u) { return Env(u, DE_UPPERCYL) == 400; }},
        {"boot priority", kPartition, DMPP_BOOTPRI, [](DM_UNIT *u) { Env(u, DE_BOOTPRI) = 200; }, true,
         [](DM_UNIT *u) { return Env(u, DE_BOOTPRI) == 0; }},
        {"next pointer the reader found wrong", kPartition, DMPP_NEXT,
         [](DM_UNIT *u) {
             // The bit is set by hand, in the role of the reader. The loop sends a check before it
             // compares, so the bit has to be there after the check as well.
             DM_PART_PROBLEMS(&P(u)) |= DMPP_NEXT;
             P(u).dp_Block.pb_Next = 5;
         },
         true, [](DM_UNIT *u) { return P(u).dp_Block.pb_Next == RDB_END_OF_LIST; }},
        {"empty drive name", kPartition, DMPP_DRIVENAME, [](DM_UNIT *u) { P(u).dp_Block.pb_DriveName[0] = 0; }, true,
         [](DM_UNIT *u) { return P(u).dp_Block.pb_DriveName[0] == 0; }},
        {"drive name with a control character", kPartition, DMPP_DRIVENAME,
         [](DM_UNIT *u) { P(u).dp_Block.pb_DriveName[1] = '\t'; }, true,
         [](DM_UNIT *u) { return P(u).dp_Block.pb_DriveName[1] == '\t'; }},
        {"no filesystem for the type", kPartition, DMPP_NOFILESYS, [](DM_UNIT *u) { Env(u, DE_DOSTYPE) = 0x58595A00; },
         false, [](DM_UNIT *u) { return Env(u, DE_DOSTYPE) == 0x58595A00; }},
        {"reserved blocks", kPartition, DMPP_RESERVED, [](DM_UNIT *u) { Env(u, DE_RESERVEDBLKS) = 5; }, true,
         [](DM_UNIT *u) { return Env(u, DE_RESERVEDBLKS) == 4; }},
        {"preallocated blocks", kPartition, DMPP_PREALLOC, [](DM_UNIT *u) { Env(u, DE_PREFAC) = 1; }, true,
         [](DM_UNIT *u) { return Env(u, DE_PREFAC) == 0; }},
        {"partition host id", kPartition, DMPP_HOSTID, [](DM_UNIT *u) { P(u).dp_Block.pb_HostID = 3; }, true,
         [](DM_UNIT *u) { return P(u).dp_Block.pb_HostID == 7; }},
        // Filesystem entries.
        {"filesystem next pointer the reader found wrong", kFileSys, DMFP_NEXT,
         [](DM_UNIT *u) {
             // Same arrangement as for the partition's next pointer: bit and field are set
             // together, and the bit must be present after the check.
             u->du_Model.um_FileSys[0].df_Problems |= DMFP_NEXT;
             F(u).fhb_Next = 9;
         },
         true, [](DM_UNIT *u) { return F(u).fhb_Next == RDB_END_OF_LIST; }},
        {"no version", kFileSys, DMFP_VERSION, [](DM_UNIT *u) { F(u).fhb_Version = 0; }, true,
         [](DM_UNIT *u) { return F(u).fhb_Version == 0x10000; }},
        {"priority patched out of range", kFileSys, DMFP_PRIORITY,
         [](DM_UNIT *u) {
             // The flag goes with the value here too; written out because the expected priority is
             // 10 and the field does not go through Patched.
             F(u).fhb_PatchFlags |= DM_PATCH_PRIORITY;
             F(u).fhb_Priority = 200;
         },
         true, [](DM_UNIT *u) { return F(u).fhb_Priority == 10; }},
        {"global vector patched, not -1", kFileSys, DMFP_GLOBALVEC,
         [](DM_UNIT *u) {
             F(u).fhb_PatchFlags |= DM_PATCH_GLOBALVEC;
             F(u).fhb_GlobalVec = 0;
         },
         true, [](DM_UNIT *u) { return F(u).fhb_GlobalVec == -1; }},
        {"filesystem host id", kFileSys, DMFP_HOSTID, [](DM_UNIT *u) { F(u).fhb_HostID = 3; }, true,
         [](DM_UNIT *u) { return F(u).fhb_HostID == 7; }},
        {"filesystem flags", kFileSys, DMFP_FLAGS, [](DM_UNIT *u) { F(u).fhb_Flags = 1; }, true,
         [](DM_UNIT *u) { return F(u).fhb_Flags == 0; }},
        Patched("type patched", DMFP_TYPE, DM_PATCH_TYPE, &FHB::fhb_Type, 1, 0),
        Patched("task patched", DMFP_TASK, DM_PATCH_TASK, &FHB::fhb_Task, 1, 0),
        Patched("lock patched", DMFP_LOCK, DM_PATCH_LOCK, &FHB::fhb_Lock, 1, 0),
        Patched("handler patched", DMFP_HANDLER, DM_PATCH_HANDLER, &FHB::fhb_Handler, 1, 0),
        Patched("stack size patched, 0", DMFP_STACKSIZE, DM_PATCH_STACKSIZE, &FHB::fhb_StackSize, 0, 4096),
        {"startup patched", kFileSys, DMFP_STARTUP,
         [](DM_UNIT *u) {
             F(u).fhb_PatchFlags |= DM_PATCH_STARTUP;
             F(u).fhb_Startup = 1;
         },
         true, [](DM_UNIT *u) { return F(u).fhb_Startup == 0; }},
        {"code that is not a program", kFileSys, DMFP_NOTPROGRAM,
         [](DM_UNIT *u) { reinterpret_cast<ULONG *>(F(u).fhb_Reserved1[0])[0] = 1000; }, false,
         [](DM_UNIT *u) { return F(u).fhb_Reserved1[1] == 16; }},
    };
}

// Reads the word afresh from the model, without sending a check, so it shows what the last request
// left behind. Only entry 0 of the partitions and filesystems is looked at.
ULONG MaskOf(DM_UNIT *u, Mask mask) {
    switch (mask) {
    case kRdbErrors: return u->du_Model.um_RDBErrors;
    case kRdbWarnings: return u->du_Model.um_RDBWarnings;
    case kPartition: return DM_PART_PROBLEMS(&P(u));
    case kFileSys: return u->du_Model.um_FileSys[0].df_Problems;
    }
    return 0;
}

} // namespace

class LayoutCheck : public ServedDisk {
protected:
    // A fresh layout with one partition over all of it and one filesystem entry with
    // code; none of them has a problem.
    void CleanUnit() {
        // Some rows change the drive's block size or its inquiry data, which lie outside du_Model.
        // They are put back by hand before the layout is made, or the next row would start with
        // the previous row's drive.
        unit()->du_Geometry.dg_BlockSize = 512;
        unit()->du_InquiryMore[3] = 0;
        FreshLayout();
        ASSERT_EQ(Ask(DMCMD_ADDPARTITION, 0, 0, 0, kDosType, 512, 0), ULONG(DM_RES_PARTITION_MADE));
        GiveFileSystem(0x54455354, 16);
        Ask(DMCMD_CHECKUNIT);
        // A bit left over here would show up beside the expected one, since the loop compares
        // whole words. The fatal assertions are the reason this helper returns void.
        ASSERT_EQ(live().um_RDBErrors | live().um_RDBWarnings, 0u);
        ASSERT_EQ(DM_PART_PROBLEMS(&partition(0)), 0u);
        ASSERT_EQ(live().um_FileSys[0].df_Problems, 0u);
        ASSERT_FALSE(live().um_State & (DMUS_ERRORS | DMUS_WARNINGS));
        // Written out, as far as the change bits go.
        dm_unit_clear_changed(unit(), DMUS_CHG_ALL);
    }
};

TEST_F(LayoutCheck, AFreshLayoutHasNoErrors) {
    FreshLayout();
    EXPECT_EQ(live().um_RDBErrors, 0u);
    EXPECT_EQ(live().um_RDBWarnings, 0u) << "the fresh layout's warnings are repaired";
    EXPECT_FALSE(live().um_State & (DMUS_ERRORS | DMUS_WARNINGS));
    // One unit on the device: it is the last disk, logical unit and target.
    EXPECT_EQ(rdb().rdb_Flags, RDBFF_DISKID | RDBFF_LAST | RDBFF_LASTLUN | RDBFF_LASTTID);
}

TEST_F(LayoutCheck, EveryProblemBitWithItsConditionAndRepair) {
    // Each round goes through clean unit, change, check, repair and inspection in that order. All
    // rows run in one test, so the trace is what tells which row a failure belongs to.
    for (const ProblemCase &c : Cases()) {
        SCOPED_TRACE(c.what);
        CleanUnit();
        c.make(unit());
        DM_MSG *check = nullptr;
        Ask(DMCMD_CHECKUNIT, c.keep);
        check = Last();
        // The result word still holds the preset from New, so the findings have to be read from
        // the model and not from the answer.
        EXPECT_EQ(check->dm_Result, FrontEnd::kUnset) << "a check writes no result";
        ULONG mask = MaskOf(unit(), c.mask);
        // Compared for equality: a change that sets a second bit in the same word fails the row.
        EXPECT_EQ(mask, c.bit);
        // Every bit of the rigid-disk error word is an error and none of the warning word is. The
        // partition and filesystem words mix both, so there the DMPP_ERRORS and DMFP_ERRORS masks
        // decide.
        bool error = c.mask == kRdbErrors || (c.mask == kPartition && (c.bit & DMPP_ERRORS)) ||
                     (c.mask == kFileSys && (c.bit & DMFP_ERRORS));
        EXPECT_EQ((live().um_State & DMUS_ERRORS) != 0, error);

        ULONG kind = c.mask == kPartition ? DM_KIND_PARTITION : c.mask == kFileSys ? DM_KIND_FILESYS : DM_KIND_RDB;
        // For the rigid disk block the argument before the selection picks the word: 1 for errors,
        // 0 for warnings. Partition and filesystem rows send 0.
        EXPECT_EQ(Ask(DMCMD_REPAIR, 0, kind, c.mask == kRdbErrors, c.bit),
                  ULONG(c.repaired ? DM_RES_CHANGED : DM_RES_NOT_ALL_REPAIRED));
        EXPECT_TRUE(c.after(unit()));
        // No check request is sent in between, so a repaired bit must be gone by the time the
        // repair is answered.
        EXPECT_EQ(MaskOf(unit(), c.mask), c.repaired ? 0 : c.bit) << "a repaired bit is cleared";
        ULONG section = kind == DM_KIND_PARTITION ? DMUS_CHG_PARTITIONS : kind == DM_KIND_FILESYS ? DMUS_CHG_FILESYS : DMUS_CHG_RDB;
        if (c.repaired) {
            // CleanUnit cleared the change bits, so a mark found here was made in this round.
            EXPECT_TRUE(live().um_State & section) << "the repaired section is marked";
        }
    }
}

TEST_F(LayoutCheck, PartitionsMustFollowEachOther) {
    FreshLayout();
    AddPartition(3, 500);
    AddPartition(501, 999);
    Ask(DMCMD_CHECKUNIT);
    EXPECT_EQ(DM_PART_PROBLEMS(&partition(0)), 0u) << "the first starts at the low cylinder";
    EXPECT_EQ(DM_PART_PROBLEMS(&partition(1)), 0u);
    // The second starts inside the first, as a front end may set it in place.
    partition(1).dp_Block.pb_Environment[DE_LOWCYL] = 400;
    // Marking a section as changed also has to run the check: no DMCMD_CHECKUNIT is sent before
    // the bits are read. Cylinders 400 to 500 now lie in both partitions, but only the second one
    // is reported.
    EXPECT_EQ(Ask(DMCMD_MARKCHANGED, DMUS_CHG_PARTITIONS), FrontEnd::kUnset) << "checked, no result written";
    EXPECT_EQ(DM_PART_PROBLEMS(&partition(1)), DMPP_LOWCYL) << "also when it is the last one";
    EXPECT_EQ(DM_PART_PROBLEMS(&partition(0)), 0u);
    EXPECT_TRUE(live().um_State & DMUS_ERRORS);
    // A first partition running into the second.
    partition(1).dp_Block.pb_Environment[DE_LOWCYL] = 600;
    partition(0).dp_Block.pb_Environment[DE_UPPERCYL] = 999;
    Ask(DMCMD_CHECKUNIT);
    // Now cylinders 600 to 999 lie in both, and this time each partition gets a bit: the first for
    // its end, the second for its start.
    EXPECT_EQ(DM_PART_PROBLEMS(&partition(0)), DMPP_HIGHCYL);
    EXPECT_EQ(DM_PART_PROBLEMS(&partition(1)), DMPP_LOWCYL);
}

TEST_F(LayoutCheck, AFilesystemIsAvailableWhereTheTypeNeedsNoneOrOneIsKnown) {
    FreshLayout();
    ASSERT_EQ(Ask(DMCMD_ADDPARTITION, 0, 0, 0, kDosType, 512, 0), ULONG(DM_RES_PARTITION_MADE));
    // A reference into the live partition, so each assignment below changes what the next check
    // sees. It stays usable because no partition is added or removed after this point.
    ULONG &type = partition(0).dp_Block.pb_Environment[DE_DOSTYPE];
    // Sends a new check on every call and looks at one bit only, so other problems of the
    // partition do not disturb the answer.
    auto missing = [&] {
        Ask(DMCMD_CHECKUNIT);
        return (DM_PART_PROBLEMS(&partition(0)) & DMPP_NOFILESYS) != 0;
    };
    // The unit has no filesystem entry at this point, and the test has added none to the system's
    // list.
    for (ULONG t : {0x444F5300UL, 0x444F5307UL, 0x554E4901UL, 0x52455356UL, 0x43444653UL, 0x53574150UL, 0x4C4E5800UL,
                    0x53575000UL}) {
        type = t;
        EXPECT_FALSE(missing()) << std::hex << t;
    }
    const ULONG unknown = 0x54455354;
    type = unknown;
    EXPECT_TRUE(missing());
    partition(0).dp_Block.pb_Flags |= PBFF_NOMOUNT;
    EXPECT_FALSE(missing()) << "never mounted";
    partition(0).dp_Block.pb_Flags &= ~PBFF_NOMOUNT;

    // The system's list of filesystems: an entry counts only with a name.
    auto *resource = static_cast<FileSysResource *>(IExec->OpenResource(FSRNAME));
    ASSERT_NE(resource, nullptr);
    // The entry lies on the stack while it is linked into a system-wide list, so it must be
    // removed before the test returns. Between AddTail and Remove only EXPECT checks are used,
    // since a failing ASSERT would leave the function with the entry still linked.
    FileSysEntry entry{};
    entry.fse_DosType = unknown;
    // Other processes may walk this list, so task switching is held off while the links change.
    IExec->Forbid();
    IExec->AddTail(&resource->fsr_FileSysEntries, &entry.fse_Node);
    IExec->Permit();
    EXPECT_TRUE(missing()) << "an entry without a name";
    char name[] = "test filesystem";
    entry.fse_Node.ln_Name = name;
    EXPECT_FALSE(missing());
    IExec->Forbid();
    IExec->Remove(&entry.fse_Node);
    IExec->Permit();
    EXPECT_TRUE(missing());

    // The unit's own entry, unless its code is damaged (and the entry itself is not).
    DM_FILESYS *fs = GiveFileSystem(unknown, 16);
    EXPECT_FALSE(missing());
    fs = &live().um_FileSys[0];
    fs->df_CodeState = 1;
    EXPECT_TRUE(missing()) << "damaged code";
    fs->df_Block.fhb_Version = 0; // the next check gives the entry an error
    // Two checks are needed. This one gives the entry its version error, and the one inside
    // missing() judges the partition with that error in place. The code is still marked as
    // damaged, so damaged code rules an entry out only while the entry itself has no problem.
    Ask(DMCMD_CHECKUNIT);
    EXPECT_FALSE(missing()) << "an entry with an error still counts";
}

TEST_F(LayoutCheck, RepairsDoWhatIsSelectedAndSayWhatWasNot) {
    FreshLayout();
    ASSERT_EQ(Ask(DMCMD_ADDPARTITION, 0, 0, 0, kDosType, 512, 0), ULONG(DM_RES_PARTITION_MADE));
    DM_PARTITION &p = partition(0);
    p.dp_Block.pb_Environment[DE_TABLESIZE] = 10;
    p.dp_Block.pb_Environment[DE_LOWCYL] = 2;
    p.dp_Block.pb_Environment[DE_BOOTPRI] = 300;
    Ask(DMCMD_CHECKUNIT);
    ASSERT_EQ(DM_PART_PROBLEMS(&partition(0)), DMPP_TABLESIZE | DMPP_LOWCYL | DMPP_BOOTPRI);
    // Two of the three bits are selected. The table size is repaired and the low cylinder is not,
    // so the answer is negative although part of the work was done.
    EXPECT_EQ(Ask(DMCMD_REPAIR, 0, DM_KIND_PARTITION, 0, DMPP_TABLESIZE | DMPP_LOWCYL), ULONG(DM_RES_NOT_ALL_REPAIRED));
    EXPECT_EQ(partition(0).dp_Block.pb_Environment[DE_TABLESIZE], 19u);
    EXPECT_EQ(DM_PART_PROBLEMS(&partition(0)), DMPP_LOWCYL | DMPP_BOOTPRI) << "only the repaired bit goes";
    EXPECT_EQ(LONG(partition(0).dp_Block.pb_Environment[DE_BOOTPRI]), 300) << "not selected";

    // The rows run against the model as the repair above left it: one partition, no filesystem
    // entry, and the table size bit already cleared. An index or kind that does not exist answers
    // DM_RES_NOT_FOUND; an existing target with nothing to repair answers DM_RES_NOT_ALL_REPAIRED.
    struct Refusal {
        ULONG index, kind, selection, result;
        const char *what;
    } refusals[] = {
        {0, DM_KIND_PARTITION, DMPP_TABLESIZE, DM_RES_NOT_ALL_REPAIRED, "a selected bit that is not set"},
        {1, DM_KIND_PARTITION, DMPP_BOOTPRI, DM_RES_NOT_FOUND, "a partition past the count"},
        {0, DM_KIND_FILESYS, 0x2, DM_RES_NOT_FOUND, "no filesystem entries"},
        {0, DM_KIND_NONE, 0xFFFFFFFF, DM_RES_NOT_ALL_REPAIRED, "the kind that repairs nothing"},
        {0, 4326, 0xFFFFFFFF, DM_RES_NOT_FOUND, "an unknown kind"},
        {DM_CODE_BOOT, DM_KIND_CODE, 0, DM_RES_NOT_ALL_REPAIRED, "boot code that is not damaged"},
        {3, DM_KIND_CODE, 0, DM_RES_NOT_FOUND, "code of a filesystem entry that is not there"},
    };
    for (const Refusal &r : refusals) EXPECT_EQ(Ask(DMCMD_REPAIR, r.index, r.kind, 1, r.selection), r.result) << r.what;
    // One row selected the boot priority bit with index 1; partition 0 must not have been repaired
    // in its place.
    EXPECT_EQ(LONG(partition(0).dp_Block.pb_Environment[DE_BOOTPRI]), 300);

    // Damaged code is dropped; its section is marked.
    live().um_DriveInit = IExec->AllocPooled(live().um_Pool, 64);
    live().um_DriveInitSize = 64;
    // A state other than 0 marks the code as damaged. Pointer, size and state belong together, and
    // the repair has to reset all three.
    live().um_DriveInitState = 2;
    DM_FILESYS *fs = GiveFileSystem(0x54455354, 32);
    fs->df_CodeState = 4;
    // Clears the marks left by the steps above, so that the drive-init mark can be compared as the
    // only one.
    dm_unit_clear_changed(unit(), DMUS_CHG_ALL);
    // For DM_KIND_CODE the index is either one of the DM_CODE constants or the number of a
    // filesystem entry, as in the request for entry 0 below.
    EXPECT_EQ(Ask(DMCMD_REPAIR, DM_CODE_DRIVEINIT, DM_KIND_CODE, 0, 0), ULONG(DM_RES_CHANGED));
    EXPECT_EQ(live().um_DriveInit, nullptr);
    EXPECT_EQ(live().um_DriveInitSize, 0u);
    EXPECT_EQ(live().um_DriveInitState, 0u);
    EXPECT_EQ(live().um_State & DMUS_CHG_ALL, ULONG(DMUS_CHG_DRIVEINIT));
    EXPECT_EQ(Ask(DMCMD_REPAIR, 0, DM_KIND_CODE, 0, 0), ULONG(DM_RES_CHANGED));
    // These two reserved longwords hold the address and the size of the entry's code in memory;
    // both have to be zeroed together.
    EXPECT_EQ(live().um_FileSys[0].df_Block.fhb_Reserved1[0], 0u);
    EXPECT_EQ(live().um_FileSys[0].df_Block.fhb_Reserved1[1], 0u);
    EXPECT_TRUE(live().um_State & DMUS_CHG_FILESYS);
    EXPECT_EQ(Ask(DMCMD_REPAIR, 0, DM_KIND_CODE, 0, 0), ULONG(DM_RES_NOT_FOUND)) << "no code left";
}

TEST_F(LayoutCheck, TheReservedAreaFitsTheBlocksOrSaysHowManyCylindersAreMissing) {
    FreshLayout();
    // A fresh layout needs one block: rdb_HighRDSKBlock 0.
    EXPECT_EQ(Ask(DMCMD_FITRDBAREA, 1), ULONG(DM_RES_CHANGED));
    EXPECT_EQ(rdb().rdb_HighRDSKBlock, 0u);
    GiveFileSystem(0x54455354, 16);
    dm_unit_clear_changed(unit(), DMUS_CHG_ALL);
    // With argument 0 the request only answers whether the blocks fit; with 1 it also writes the
    // new highest block.
    EXPECT_EQ(Ask(DMCMD_FITRDBAREA, 0), ULONG(DM_RES_CHANGED));
    EXPECT_EQ(rdb().rdb_HighRDSKBlock, 0u) << "only looked at";
    EXPECT_EQ(Ask(DMCMD_FITRDBAREA, 1), ULONG(DM_RES_CHANGED));
    // There is no partition here, so the rigid disk block is block 0, the filesystem header 1 and
    // its code 2.
    EXPECT_EQ(rdb().rdb_HighRDSKBlock, 2u) << "the header and its code";
    EXPECT_EQ(live().um_State & DMUS_CHG_ALL, ULONG(DMUS_CHG_RDB));

    // Drive-init code of 2,000,000 bytes takes 4066 blocks of 492: with the other
    // three, 4069 blocks are five cylinders, two more than the three reserved.
    live().um_DriveInit = IExec->AllocPooled(live().um_Pool, 2000000);
    live().um_DriveInitSize = 2000000;
    EXPECT_EQ(Ask(DMCMD_FITRDBAREA, 1), ULONG(DM_RES_CODE));
    EXPECT_EQ(Last()->dm_Arg0, 4u);
    // The cylinders missing: 4069 blocks need five of 1008, because four hold only 4032, and three
    // are reserved.
    EXPECT_EQ(Last()->dm_Arg1, 2u);
    // Argument 1 asked for an update, but a fit that fails leaves the old value alone.
    EXPECT_EQ(rdb().rdb_HighRDSKBlock, 2u);
    Ask(DMCMD_CHECKUNIT);
    EXPECT_EQ(live().um_RDBErrors, DMRE_LOCYLINDER) << "the check sees it too";
}
