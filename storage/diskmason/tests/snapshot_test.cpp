// Commit and undo of a unit's sections through the port: the committed copy is what
// undo returns to, and the two halves never share memory.
#include "served_disk.h"
#include <diskmason/snapshots.h>
#include <diskmason/unit_model.h>
#include <cstring>

class Snapshots : public ServedDisk {
protected:
    DM_UNITMODEL &committed() const { return unit()->du_Committed; }
    // A fresh layout as it stands once written: no change bits, committed whole.
    void WrittenLayout() {
        FreshLayout();
        // The bits are cleared before the commit because a commit carries change bits into the
        // committed copy, and undo would bring them back from there.
        dm_unit_clear_changed(unit(), DMUS_CHG_ALL);
        ASSERT_EQ(Ask(DMCMD_COMMITSECTION, DM_SECTION_ALL), ULONG(DM_RES_CHANGED));
    }
    // Bad-block pairs as the reader leaves them.
    void GiveBadBlocks(ULONG count, ULONG state) {
        // Taken from the live pool, so the pairs need no release of their own; they go when
        // FreeDevice deletes that pool.
        auto *pairs = static_cast<DM_BADBLOCK *>(IExec->AllocPooled(live().um_Pool, count * sizeof(DM_BADBLOCK)));
        // Pair 2 is block 102 replaced by 5002, the value checked after a commit.
        for (ULONG i = 0; i < count; i++) pairs[i] = {100 + i, 5000 + i};
        live().um_BadBlocks = pairs;
        live().um_BadBlockCount = count;
        live().um_BadBlockState = state;
        // The pairs were written past the port, so the change has to be marked by hand.
        dm_unit_mark_changed(unit(), DMUS_CHG_BADBLOCKS);
    }
};

TEST_F(Snapshots, UndoOfThePartitionsAfterAddingOne) {
    WrittenLayout();
    AddPartition(3, 500);
    ASSERT_EQ(Ask(DMCMD_COMMITSECTION, DM_SECTION_PARTITIONS), ULONG(DM_RES_CHANGED));
    EXPECT_EQ(committed().um_PartitionCount, 1);
    EXPECT_NE(committed().um_Partitions, live().um_Partitions) << "a copy of its own";
    dm_unit_clear_changed(unit(), DMUS_CHG_ALL);
    // The commit above copied the change bit too. Left set here, it would return with the undo and
    // the check for a saved state would fail.
    committed().um_State &= ~DMUS_CHG_ALL;
    // Held by value, because a reference into the live array would not survive the undo as
    // evidence of the old contents.
    DM_PARTITION before = partition(0);

    AddPartition(501, 999);
    // Editing the surviving entry makes the undo prove that it restores contents as well as the
    // count.
    partition(0).dp_Block.pb_Environment[DE_BOOTPRI] = 5;
    ASSERT_EQ(live().um_PartitionCount, 2);
    ASSERT_TRUE(live().um_State & DMUS_CHG_PARTITIONS);
    EXPECT_EQ(Ask(DMCMD_UNDOSECTION, DM_SECTION_PARTITIONS), ULONG(DM_RES_CHANGED));
    ASSERT_EQ(live().um_PartitionCount, 1);
    EXPECT_EQ(memcmp(&partition(0), &before, sizeof before), 0) << "the committed entry, as it was";
    EXPECT_FALSE(live().um_State & (DMUS_CHG_PARTITIONS | DMUS_UNSAVED)) << "the committed change bit";

    // Undo to a committed copy without partitions leaves none.
    committed().um_Partitions = nullptr; // returned below as the pool goes
    committed().um_PartitionCount = 0;
    EXPECT_EQ(Ask(DMCMD_UNDOSECTION, DM_SECTION_PARTITIONS), ULONG(DM_RES_CHANGED));
    EXPECT_EQ(live().um_PartitionCount, 0);
    EXPECT_EQ(live().um_Partitions, nullptr);
}

// The array and count follow the live side, while the state word and change bit do not: three
// pairs marked DMBB_WARNING become no pairs, still marked DMBB_WARNING.
TEST_F(Snapshots, CommittingBadBlocksWhenThereAreNoneLeftKeepsTheCommittedState) {
    WrittenLayout();
    GiveBadBlocks(3, DMBB_WARNING);
    ASSERT_EQ(Ask(DMCMD_COMMITSECTION, DM_SECTION_BADBLOCKS), ULONG(DM_RES_CHANGED));
    ASSERT_EQ(committed().um_BadBlockCount, 3u);
    EXPECT_EQ(committed().um_BadBlocks[2].bb_Replacement, 5002u);
    EXPECT_EQ(committed().um_BadBlockState, ULONG(DMBB_WARNING));
    EXPECT_TRUE(committed().um_State & DMUS_CHG_BADBLOCKS);

    // The live pairs go (they stay in the pool); a commit then empties the committed ones.
    live().um_BadBlocks = nullptr;
    live().um_BadBlockCount = 0;
    live().um_BadBlockState = 0;
    // With the live state and bit both cleared, the values found in the committed copy can't have
    // come from this second commit.
    dm_unit_clear_changed(unit(), DMUS_CHG_BADBLOCKS);
    EXPECT_EQ(Ask(DMCMD_COMMITSECTION, DM_SECTION_BADBLOCKS), ULONG(DM_RES_CHANGED));
    EXPECT_EQ(committed().um_BadBlockCount, 0u);
    EXPECT_EQ(committed().um_BadBlocks, nullptr);
    EXPECT_EQ(committed().um_BadBlockState, ULONG(DMBB_WARNING)) << "kept";
    EXPECT_TRUE(committed().um_State & DMUS_CHG_BADBLOCKS) << "kept";
}

// A front end may write a count without its array: there are no pairs to copy, and the
// commit is not a failure.
TEST_F(Snapshots, ACountWithoutItsArrayCommitsAsNoBadBlocks) {
    WrittenLayout();
    live().um_BadBlocks = nullptr;
    // Copying by the count alone would read three pairs from address zero.
    live().um_BadBlockCount = 3;
    EXPECT_EQ(Ask(DMCMD_COMMITSECTION, DM_SECTION_BADBLOCKS), ULONG(DM_RES_CHANGED));
    EXPECT_EQ(committed().um_BadBlockCount, 0u);
    EXPECT_EQ(committed().um_BadBlocks, nullptr);
}

// Both directions are checked, since commit and undo each have to make their own copy of the code.
TEST_F(Snapshots, FilesystemCodeIsCopiedNotShared) {
    WrittenLayout();
    DM_FILESYS *fs = GiveFileSystem(0x54455354, 64);
    // The address is kept as a number because the undo below replaces the live entry it was read
    // from.
    ULONG liveCode = fs->df_Block.fhb_Reserved1[0];
    ASSERT_EQ(Ask(DMCMD_COMMITSECTION, DM_SECTION_ALL), ULONG(DM_RES_CHANGED));
    ULONG committedCode = committed().um_FileSys[0].df_Block.fhb_Reserved1[0];
    EXPECT_NE(committedCode, liveCode);
    EXPECT_EQ(memcmp(reinterpret_cast<void *>(committedCode), reinterpret_cast<void *>(liveCode), 64), 0);

    EXPECT_EQ(Ask(DMCMD_UNDOSECTION, DM_SECTION_FILESYS), ULONG(DM_RES_CHANGED));
    auto *code = reinterpret_cast<ULONG *>(live().um_FileSys[0].df_Block.fhb_Reserved1[0]);
    // This must stop the test on failure: with shared code, the write below would land in the
    // committed copy.
    ASSERT_NE(ULONG(code), committedCode);
    code[1] = 0x12345678;
    // GiveFileSystem fills only the first and last of the 16 longs, so long 1 is 0 unless the
    // write reached it.
    EXPECT_EQ(reinterpret_cast<ULONG *>(committedCode)[1], 0u) << "the committed code is untouched";
}

TEST_F(Snapshots, UndoOfTheRigidDiskBlockToOneThatWasNotThere) {
    // Committed before any layout: the unit had no rigid disk block.
    ASSERT_EQ(Ask(DMCMD_COMMITSECTION, DM_SECTION_ALL), ULONG(DM_RES_CHANGED));
    // MakeDevice sets DMUS_NORDB, and the first commit carries it over.
    ASSERT_TRUE(committed().um_State & DMUS_NORDB);
    FreshLayout();
    ASSERT_FALSE(live().um_State & DMUS_NORDB);
    EXPECT_EQ(Ask(DMCMD_UNDOSECTION, DM_SECTION_RDB), ULONG(DM_RES_CHANGED));
    EXPECT_EQ(live().um_State, committed().um_State) << "the whole state word comes back";
    // The block's contents are emptied too, not just flagged as absent.
    EXPECT_EQ(rdb().rdb_ID, 0u);
}

TEST_F(Snapshots, UndoOfEverythingAndTheSectionsThatDoNotExist) {
    WrittenLayout();
    AddPartition(3, 500);
    GiveBadBlocks(2, 0);
    // The bytes are never read here; only the pointer and size matter to the undo.
    live().um_BootCode = IExec->AllocPooled(live().um_Pool, 40);
    live().um_BootCodeSize = 40;
    // Tried while the live side holds a partition the committed side lacks, so a copy in either
    // direction made by mistake could show.
    EXPECT_EQ(Ask(DMCMD_UNDOSECTION, 7), ULONG(DM_RES_BAD_INDEX));
    EXPECT_EQ(Ask(DMCMD_COMMITSECTION, 7), ULONG(DM_RES_BAD_INDEX));
    EXPECT_EQ(live().um_PartitionCount, 1) << "nothing copied";

    EXPECT_EQ(Ask(DMCMD_UNDOSECTION, DM_SECTION_ALL), ULONG(DM_RES_CHANGED));
    EXPECT_EQ(live().um_PartitionCount, 0);
    EXPECT_EQ(live().um_BadBlockCount, 0u);
    EXPECT_EQ(live().um_BootCode, nullptr);
    EXPECT_EQ(live().um_BootCodeSize, 0u);
    // The block remains because WrittenLayout committed it; only what was added afterwards
    // disappears.
    EXPECT_EQ(rdb().rdb_ID, ULONG(IDNAME_RIGIDDISK));
    EXPECT_FALSE(live().um_State & (DMUS_CHG_ALL | DMUS_UNSAVED));
    // Undo copies records but each half keeps its own pool. If they shared one, FreeDevice would
    // delete it twice.
    EXPECT_NE(live().um_Pool, committed().um_Pool);
}

TEST_F(Snapshots, ACommitWithoutMemoryAnswersOutOfMemory) {
    WrittenLayout();
    AddPartition(3, 500);
    // Built by hand instead of through Ask, so that the message already exists when the failure is
    // armed and the failing allocation falls in the commit.
    DM_MSG *commit = client_.New(DMCMD_COMMITSECTION, reinterpret_cast<ULONG>(device_));
    commit->dm_Arg1 = DM_SECTION_PARTITIONS;
    tavro::FailAllocationAfter(0); // the copy of the entries
    EXPECT_EQ(client_.Send(commit), ULONG(DM_RES_NO_MEMORY));
    // Shows that the armed failure was used up, so the answer above came from it.
    EXPECT_FALSE(tavro::AllocationFailurePending());
    tavro::FailAllocationAfter(-1);
    // The committed side still has the zero partitions of WrittenLayout, so the failed commit left
    // no half-made copy and can be repeated.
    EXPECT_EQ(committed().um_PartitionCount, 0);
    EXPECT_EQ(Ask(DMCMD_COMMITSECTION, DM_SECTION_PARTITIONS), ULONG(DM_RES_CHANGED)) << "repeated";
    EXPECT_EQ(committed().um_PartitionCount, 1);
}
