// Partition and filesystem lists of a unit and the state bits derived from them.
#include "model_fixture.h"
#include <diskmason/unit_model.h>
#include <diskmason/drive_names.h>
#include <cstring>
#include <string>

namespace {

// Renders the list as one comma-separated string, so a test checks order and count together. A
// drive name is length-prefixed: "DH0" is stored as 3, 'D', 'H', '0', so the text starts at n + 1.
// The loop trusts um_PartitionCount, which must match the array.
std::string Names(const DM_UNIT *unit) {
    std::string out;
    const DM_UNITMODEL &m = unit->du_Model;
    for (ULONG i = 0; i < m.um_PartitionCount; i++) {
        const UBYTE *n = m.um_Partitions[i].dp_Block.pb_DriveName;
        if (!out.empty()) out += ",";
        out.append(reinterpret_cast<const char *>(n + 1), n[0]);
    }
    return out;
}

} // namespace

// Each test starts from a device with a single disk whose model has empty lists and no state bits
// set.
class UnitEntries : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        MakeDevice({{DMUA_DISK, 0, 0, 0}});
        unit_ = Unit(0);
    }
    // The entry passed in is a local that dies on return, so names read back later can come only
    // from the list's own copy.
    bool Insert(ULONG position, const char *name) {
        DM_PARTITION p = Partition(name);
        return dm_unit_insert_entry(unit_, position, DM_LIST_PARTITIONS, &p);
    }
    DM_UNIT *unit_ = nullptr;
};

TEST_F(UnitEntries, InsertionCopiesEntriesInPlaceAndAppendsAtTheCount) {
    ASSERT_TRUE(Insert(0, "DH1")); // into the empty list
    EXPECT_EQ(unit_->du_Model.um_PartitionCount, 1);
    EXPECT_EQ(unit_->du_Model.um_State, DMUS_CHG_PARTITIONS | DMUS_UNSAVED);
    // The list grows from DH1 to DH1,DH3, then DH0,DH1,DH3, and position 2 finally puts DH2 in
    // front of DH3.
    ASSERT_TRUE(Insert(1, "DH3")); // position == count appends
    ASSERT_TRUE(Insert(0, "DH0"));
    ASSERT_TRUE(Insert(2, "DH2"));
    EXPECT_EQ(Names(unit_), "DH0,DH1,DH2,DH3");
    // A position beyond the count is refused and changes nothing.
    DM_PARTITION *array = unit_->du_Model.um_Partitions;
    // With four entries the highest legal position is 4, so 5 is the first one refused. The
    // unchanged array pointer shows that the refusal comes without reallocating.
    EXPECT_FALSE(Insert(5, "DH9"));
    EXPECT_EQ(unit_->du_Model.um_Partitions, array);
    EXPECT_EQ(Names(unit_), "DH0,DH1,DH2,DH3");
}

// Counts a front end wrote in place, with no arrays behind them: every list helper sees
// empty lists, and the first insertion makes a list of one.
TEST_F(UnitEntries, ACountWithoutItsArrayHoldsNoEntries) {
    DM_UNITMODEL &m = unit_->du_Model;
    // The array pointers stay null, so a helper that looped to a count without checking its array
    // would read through a null pointer.
    auto writeCounts = [&] {
        m.um_PartitionCount = 4;
        m.um_FileSysCount = 3;
        m.um_BadBlockCount = 70;
    };
    writeCounts();
    EXPECT_EQ(dm_unit_entry_count(unit_, DM_LIST_PARTITIONS), 0u);
    EXPECT_EQ(dm_unit_entry_count(unit_, DM_LIST_FILESYSTEMS), 0u);
    EXPECT_EQ(dm_unit_badblock_count(unit_), 0u);
    // The writer would lay out the rigid disk block alone.
    m.um_RDB.ri_Block.rdb_BlockBytes = 512;
    // Taking the counts at face value would give 10 blocks: 1 for the rigid disk block, 4 for
    // partitions, 3 for filesystem headers and 2 for 70 bad-block pairs at 61 a block.
    EXPECT_EQ(dm_rdb_area_blocks(unit_), 1u);
    dm_partitions_sort(unit_);
    dm_unit_update_state(unit_);
    EXPECT_EQ(m.um_State & (DMUS_ERRORS | DMUS_WARNINGS), 0u);
    EXPECT_EQ(dm_free_drive_name(device_, 0), std::string("DH0"));
    const DM_FILESYS blank{}; // large enough for an entry of either list
    for (ULONG list : {ULONG(DM_LIST_PARTITIONS), ULONG(DM_LIST_FILESYSTEMS)}) {
        SCOPED_TRACE(list);
        EXPECT_FALSE(dm_unit_remove_entry(unit_, 0, list));
        // Position 1 would be legal if the stored count of 4 were believed. Against the effective
        // count of 0 it lies past the append position.
        EXPECT_FALSE(dm_unit_insert_entry(unit_, 1, list, &blank)) << "no entry 0 to insert behind";
    }
    EXPECT_EQ(m.um_PartitionCount, 4) << "a refused change leaves the model as it was";
    EXPECT_EQ(m.um_FileSysCount, 3);
    // The insertion has to leave the count at 1, not 5: Names loops up to the stored count and
    // would otherwise read past the one-entry array.
    ASSERT_TRUE(Insert(0, "DH0"));
    EXPECT_EQ(Names(unit_), "DH0");
    DM_FILESYS fs{};
    fs.df_Block.fhb_DosType = 0x444F5303;
    ASSERT_TRUE(dm_unit_insert_entry(unit_, 0, DM_LIST_FILESYSTEMS, &fs));
    EXPECT_EQ(m.um_FileSysCount, 1);
    EXPECT_EQ(m.um_FileSys[0].df_Block.fhb_DosType, 0x444F5303u);
    m.um_BadBlockCount = 0;
}

TEST_F(UnitEntries, RemovalAtTheEdges) {
    ASSERT_TRUE(Insert(0, "DH0"));
    ASSERT_TRUE(Insert(1, "DH1"));
    ASSERT_TRUE(Insert(2, "DH2"));
    EXPECT_FALSE(dm_unit_remove_entry(unit_, 3, DM_LIST_PARTITIONS)); // index == count
    ASSERT_TRUE(dm_unit_remove_entry(unit_, 1, DM_LIST_PARTITIONS));
    EXPECT_EQ(Names(unit_), "DH0,DH2");
    // Index 1 is now DH2, the last entry, so this removal has nothing behind it to move down.
    ASSERT_TRUE(dm_unit_remove_entry(unit_, 1, DM_LIST_PARTITIONS));
    ASSERT_TRUE(dm_unit_remove_entry(unit_, 0, DM_LIST_PARTITIONS)); // the only entry
    EXPECT_EQ(unit_->du_Model.um_PartitionCount, 0);
    // An emptied list goes back to a count of 0 with a null array, the same form as a list that
    // was never filled.
    EXPECT_EQ(unit_->du_Model.um_Partitions, nullptr);
    EXPECT_FALSE(dm_unit_remove_entry(unit_, 0, DM_LIST_PARTITIONS)); // empty list
}

TEST_F(UnitEntries, FilesystemListHoldsWholeEntriesAndMarksItsSection) {
    DM_FILESYS fs{};
    fs.df_Block.fhb_ID = IDNAME_FILESYSHEADER;
    fs.df_Block.fhb_DosType = 0x444F5303;
    fs.df_CodeState = 0x12345678; // the engine words travel with the entry
    ASSERT_TRUE(dm_unit_insert_entry(unit_, 0, DM_LIST_FILESYSTEMS, &fs));
    // The first stored entry must keep its old type although the same local is changed and
    // inserted again. df_CodeState is left set, so the second entry carries it too.
    fs.df_Block.fhb_DosType = 0x53465300;
    ASSERT_TRUE(dm_unit_insert_entry(unit_, 1, DM_LIST_FILESYSTEMS, &fs));
    const DM_UNITMODEL &m = unit_->du_Model;
    ASSERT_EQ(m.um_FileSysCount, 2);
    EXPECT_EQ(m.um_FileSys[0].df_Block.fhb_DosType, 0x444F5303u);
    EXPECT_EQ(m.um_FileSys[1].df_Block.fhb_DosType, 0x53465300u);
    EXPECT_EQ(m.um_FileSys[1].df_CodeState, 0x12345678u);
    EXPECT_EQ(m.um_PartitionCount, 0);
    // The mask drops DMUS_UNSAVED, so this looks at the section bits alone: a filesystem change
    // must not mark the partitions as changed.
    EXPECT_EQ(m.um_State & DMUS_CHG_ALL, DMUS_CHG_FILESYS);
    ASSERT_TRUE(dm_unit_remove_entry(unit_, 0, DM_LIST_FILESYSTEMS));
    EXPECT_EQ(m.um_FileSys[0].df_Block.fhb_DosType, 0x53465300u);
}

TEST_F(UnitEntries, FailedAllocationLeavesTheListAsItWas) {
    // The unit's pool is still empty, so the first entry needs fresh memory.
    tavro::FailAllocationAfter(0);
    EXPECT_FALSE(Insert(0, "DH0"));
    EXPECT_EQ(unit_->du_Model.um_PartitionCount, 0);
    EXPECT_EQ(unit_->du_Model.um_Partitions, nullptr);
    // A refused insertion must not set the change bits either, or the unit would count as unsaved
    // with nothing to save.
    EXPECT_EQ(unit_->du_Model.um_State, 0u);
}

TEST_F(UnitEntries, SortOrdersPartitionsByLowCylinder) {
    for (ULONG low : {500u, 2u, 90u, 7u}) {
        // Inserting at position 0 reverses the order, so the sort receives 7, 90, 2, 500.
        DM_PARTITION p = Partition("P", low, low + 1);
        ASSERT_TRUE(dm_unit_insert_entry(unit_, 0, DM_LIST_PARTITIONS, &p));
    }
    dm_partitions_sort(unit_);
    std::vector<ULONG> lows;
    for (ULONG i = 0; i < 4; i++) {
        const ULONG *env = unit_->du_Model.um_Partitions[i].dp_Block.pb_Environment;
        lows.push_back(env[DE_LOWCYL]);
        EXPECT_EQ(env[DE_UPPERCYL], env[DE_LOWCYL] + 1); // entries move whole
    }
    EXPECT_EQ(lows, (std::vector<ULONG>{2, 7, 90, 500}));
}

// Each row puts one value into one problem word and says which summary bits follow.
TEST_F(UnitEntries, DerivedStateBitsCountOnlyTheProblemBits) {
    DM_PARTITION part = Partition("DH0");
    ASSERT_TRUE(dm_unit_insert_entry(unit_, 0, DM_LIST_PARTITIONS, &part));
    DM_FILESYS fs{};
    ASSERT_TRUE(dm_unit_insert_entry(unit_, 0, DM_LIST_FILESYSTEMS, &fs));
    DM_UNITMODEL &m = unit_->du_Model;
    // The rows hold addresses inside the list arrays, so both insertions come before the table: a
    // later one could move an array and leave these pointers stale.
    struct Case {
        const char *what;
        ULONG *word;
        ULONG value;
        ULONG expected; // DMUS_ERRORS and DMUS_WARNINGS
    } cases[] = {
        {"rdb error", &m.um_RDBErrors, 0x800, DMUS_ERRORS},
        {"rdb error above 16 bits", &m.um_RDBErrors, 0x10000, 0},
        {"rdb warning", &m.um_RDBWarnings, 0x8000, DMUS_WARNINGS},
        {"rdb warning above 16 bits", &m.um_RDBWarnings, 0x20000, 0},
        {"bad-block error", &m.um_BadBlockState, 0x1, DMUS_ERRORS},
        {"bad-block warning", &m.um_BadBlockState, 0x2, DMUS_WARNINGS},
        {"drive-init error kind", &m.um_DriveInitState, 0x8, DMUS_ERRORS},
        {"drive-init warning", &m.um_DriveInitState, 0x10, DMUS_WARNINGS},
        {"drive-init failing block", &m.um_DriveInitState, 0x00050000, 0},
        {"boot error kind", &m.um_BootCodeState, 0x1, DMUS_ERRORS},
        {"boot warning", &m.um_BootCodeState, 0x10, DMUS_WARNINGS},
        {"partition error", &DM_PART_PROBLEMS(&m.um_Partitions[0]), 0x200, DMUS_ERRORS},
        {"partition warning only", &DM_PART_PROBLEMS(&m.um_Partitions[0]), 0x2000, DMUS_WARNINGS},
        {"partition bit above the masks", &DM_PART_PROBLEMS(&m.um_Partitions[0]), 0x4000, 0},
        {"filesystem error", &m.um_FileSys[0].df_Problems, 0x4, DMUS_ERRORS},
        {"filesystem mask above bit 2", &m.um_FileSys[0].df_Problems, 0x8, 0},
        {"filesystem code error", &m.um_FileSys[0].df_CodeState, 0x2, DMUS_ERRORS},
        {"filesystem code warning", &m.um_FileSys[0].df_CodeState, 0x10, DMUS_WARNINGS},
    };
    for (const Case &c : cases) {
        *c.word = c.value;
        // Each update has to clear old summary bits as well as set new ones: after the 0x800 row
        // sets DMUS_ERRORS, the 0x10000 row expects it gone.
        dm_unit_update_state(unit_);
        EXPECT_EQ(m.um_State & (DMUS_ERRORS | DMUS_WARNINGS), c.expected) << c.what;
        *c.word = 0;
    }
    // Unsaved follows the change bits, both ways; other state bits stay as they are.
    m.um_State = DMUS_NOMEDIUM | DMUS_UNSAVED | DMUS_ERRORS;
    // The problem words are all zero again and the assignment above dropped the change bits, so
    // the planted DMUS_ERRORS and DMUS_UNSAVED must both vanish.
    dm_unit_update_state(unit_);
    EXPECT_EQ(m.um_State, DMUS_NOMEDIUM);
    // Marking sets DMUS_UNSAVED by itself, and clearing the last change bit takes it away again,
    // with no dm_unit_update_state call in between.
    dm_unit_mark_changed(unit_, DMUS_CHG_BOOTCODE);
    EXPECT_EQ(m.um_State, DMUS_NOMEDIUM | DMUS_CHG_BOOTCODE | DMUS_UNSAVED);
    dm_unit_clear_changed(unit_, DMUS_CHG_BOOTCODE);
    EXPECT_EQ(m.um_State, DMUS_NOMEDIUM);
}
