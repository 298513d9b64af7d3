// The requests that act on the model directly.
#include "model_fixture.h"
#include <diskmason/model_commands.h>
#include <cstring>

// The geometry gives 4 * 32 = 128 blocks of 512 bytes to a cylinder, which is 64 KiB, and 100
// cylinders in all.
class ModelCommands : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        MakeDevice({{DMUA_DISK, 0, 0, 0}});
        unit_ = Unit(0);
        unit_->du_Geometry.dg_BlockSize = 512;
        unit_->du_Geometry.dg_HeadsDev = 4;
        unit_->du_Geometry.dg_SectorsDev = 32;
        unit_->du_Geometry.dg_CylindersDev = 100;
    }
    DM_UNIT *unit_ = nullptr;
};

TEST_F(ModelCommands, NewLayoutReplacesALayoutReadFromDiskOnlyWhenForced) {
    DM_PARTITION p = Partition("DH0", 2, 50);
    ASSERT_TRUE(dm_unit_insert_entry(unit_, 0, DM_LIST_PARTITIONS, &p));
    unit_->du_Model.um_RDB.ri_Block.rdb_ID = IDNAME_RIGIDDISK;
    // The third argument is the force flag. A refusal must leave the partition in place, which the
    // count checks.
    EXPECT_EQ(dm_new_layout_request(device_, unit_, 0, nullptr), DM_NEWLAYOUT_REFUSED);
    EXPECT_EQ(unit_->du_Model.um_PartitionCount, 1);
    EXPECT_EQ(dm_new_layout_request(device_, unit_, 1, nullptr), DM_NEWLAYOUT_MADE);
    EXPECT_EQ(unit_->du_Model.um_PartitionCount, 0);
    // 16 cylinders of 64 KiB keep the first 1 MiB clear of partitions.
    EXPECT_EQ(unit_->du_Model.um_RDB.ri_Block.rdb_LoCylinder, 16u); // 64 KiB cylinders

    // Without a rigid disk block on the medium no force is needed.
    unit_->du_Model.um_State |= DMUS_NORDB;
    EXPECT_EQ(dm_new_layout_request(device_, unit_, 0, nullptr), DM_NEWLAYOUT_MADE);
    EXPECT_FALSE(unit_->du_Model.um_State & DMUS_NORDB);
    // The layout just made cleared the flag. It is set again so that the unforced request gets
    // past the refusal and reaches the allocation that fails.
    unit_->du_Model.um_State |= DMUS_NORDB;
    tavro::FailAllocationAfter(0);
    EXPECT_EQ(dm_new_layout_request(device_, unit_, 0, nullptr), DM_NEWLAYOUT_NOMEMORY);
}

// The callback captures nothing, so it can be passed as a plain function pointer and leaves what
// it saw in statics. It reads um_State during the call, which proves the bits were set before the
// check ran. DMUS_UNSAVED appears although the caller did not ask for it.
TEST_F(ModelCommands, MarkChangedSetsTheSectionsThenChecks) {
    static DM_UNIT *checked;
    static const DM_UNITADDR *table;
    static ULONG stateSeen;
    checked = nullptr;
    auto check = [](DM_UNIT *unit, const DM_UNITADDR *t) {
        checked = unit;
        table = t;
        stateSeen = unit->du_Model.um_State;
    };
    dm_mark_changed_request(device_, unit_, DMUS_CHG_RDB | DMUS_CHG_BADBLOCKS, check);
    EXPECT_EQ(checked, unit_);
    EXPECT_EQ(table, device_->dv_Addresses);
    EXPECT_EQ(stateSeen, DMUS_CHG_RDB | DMUS_CHG_BADBLOCKS | DMUS_UNSAVED);
}

TEST_F(ModelCommands, FreeDriveNameStartsFromAClearedTextArea) {
    // Without the filler, zeros left from the creation of the record would hide a request that
    // does not clear. The loop starts at 3, the terminator of "DH0", and runs to the end of the
    // area.
    memset(device_->dv_Text, 'Z', DM_TEXT_SIZE);
    STRPTR name = dm_free_drive_name_request(device_, 0);
    ASSERT_EQ(name, device_->dv_Text);
    EXPECT_STREQ(name, "DH0");
    for (int i = 3; i < DM_TEXT_SIZE; i++) ASSERT_EQ(device_->dv_Text[i], 0) << i;
}
