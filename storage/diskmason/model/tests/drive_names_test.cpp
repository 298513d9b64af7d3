// Free drive names for new partitions, taken neither by a partition of the device nor
// by a DOS device of the system.
#include "model_fixture.h"
#include <diskmason/drive_names.h>
#include <diskmason/unit_model.h>
#include <cstring>
#include <string>

// Two units on one device, so that a name held by either can be put to the test. dosDevices_ keeps
// the DOS entries a test added, because the DOS list belongs to the system and outlives the
// fixture.
class DriveNames : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        MakeDevice({{DMUA_DISK, 0, 0, 0}, {DMUA_DISK, 1, 0, 0}});
    }
    // An entry is unlinked from the DOS list before it is freed, or the list would be left
    // pointing at freed memory.
    void TearDown() override {
        for (DosList *dl : dosDevices_) {
            EXPECT_TRUE(IDOS->RemDosEntry(dl));
            IDOS->FreeDosEntry(dl);
        }
        dosDevices_.clear();
        ModelTest::TearDown();
    }
    // Inserting at index um_PartitionCount appends after the last partition of that unit.
    void AddPartition(ULONG unit, const std::string &name) {
        DM_PARTITION p = Partition(name.c_str());
        ASSERT_TRUE(dm_unit_insert_entry(Unit(unit), Unit(unit)->du_Model.um_PartitionCount, DM_LIST_PARTITIONS, &p));
    }
    void AddDosDevice(const char *name) {
        DosList *dl = IDOS->MakeDosEntry(name, DLT_DEVICE);
        ASSERT_NE(dl, nullptr);
        ASSERT_TRUE(IDOS->AddDosEntry(dl));
        // Recorded only once the entry is in the list, since TearDown expects every recorded one
        // to be removable.
        dosDevices_.push_back(dl);
    }
    // The name comes back in the device's own text area, so it is copied into a string before the
    // next call can overwrite it.
    std::string FreeName(ULONG prefix) {
        STRPTR name = dm_free_drive_name(device_, prefix);
        if (!name) return "(none)";
        EXPECT_EQ(name, device_->dv_Text);
        return name;
    }
    std::vector<DosList *> dosDevices_;
};

TEST_F(DriveNames, SkipsNamesOfEveryUnitAndOfDosDevices) {
    AddPartition(0, "DH0");
    AddPartition(1, "DH1");
    AddDosDevice("DH3");
    EXPECT_EQ(FreeName(0), "DH2");
    AddDosDevice("DH2");
    EXPECT_EQ(FreeName(0), "DH4");
}

TEST_F(DriveNames, PrefixWordChoosesTheName) {
    AddPartition(0, "DH0");
    EXPECT_EQ(FreeName(0x43440000), "CD0"); // "CD"
    AddPartition(0, "WORK0");
    EXPECT_EQ(FreeName(0x574F524B), "WORK1"); // four characters, no terminator
}

TEST_F(DriveNames, NamesDifferingOnlyInCaseAreTaken) {
    AddDosDevice("dh0");
    AddPartition(1, "Dh1");
    EXPECT_EQ(FreeName(0), "DH2");
}

// DH0 to DH99, spread over both units by n % 2, use up the DH names while CD0 stays free. The last
// call therefore returns null because of the failed allocation and not for want of a name.
TEST_F(DriveNames, NoneWhenAllAreTakenOrMemoryFails) {
    for (int n = 0; n < 100; n++) AddPartition(n % 2, "DH" + std::to_string(n));
    EXPECT_EQ(FreeName(0), "(none)");
    EXPECT_EQ(FreeName(0x43440000), "CD0");
    tavro::FailAllocationAfter(0);
    EXPECT_EQ(FreeName(0x43440000), "(none)");
}

TEST(LenString, CopiesTheLengthAndCutsWhatDoesNotFit) {
    UBYTE source[256];
    source[0] = 4;
    memcpy(source + 1, "WORK", 4);
    UBYTE field[40];
    // The 0xEE filler shows where writing stops: four characters fill field[0] to field[4], so
    // field[5] must keep it.
    memset(field, 0xEE, sizeof field);
    EXPECT_EQ(dm_copy_lenstring(source, field), field);
    EXPECT_EQ(field[0], 4);
    EXPECT_EQ(memcmp(field + 1, "WORK", 4), 0);
    EXPECT_EQ(field[5], 0xEE);

    // A length byte from outside larger than the field keeps within the field.
    source[0] = 200;
    memset(source + 1, 'X', 200);
    memset(field, 0xEE, sizeof field);
    dm_copy_lenstring(source, field);
    EXPECT_EQ(field[0], 31);
    EXPECT_EQ(field[31], 'X');
    EXPECT_EQ(field[32], 0xEE);
}
