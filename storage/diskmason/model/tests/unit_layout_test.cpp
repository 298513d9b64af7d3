// Whole-unit operations: a fresh layout, emptying a unit, the size of the rigid-disk
// area, the fallback geometry and where a unit stands among its device's units.
#include "model_fixture.h"
#include <diskmason/unit_model.h>
#include <cstring>

namespace {

// 512-byte blocks, 16 heads, 63 sectors, 1000 cylinders, as the device reports it.
void SetDiskGeometry(DM_UNIT *unit) {
    // The figures agree with each other: 16 heads of 63 sectors make 1008 blocks or 516,096 bytes
    // a cylinder, and 1000 cylinders make 1,008,000 blocks. The layout tests derive their expected
    // values from these.
    DM_GEOMETRY &g = unit->du_Geometry;
    g.dg_BlockSize = 512;
    g.dg_HeadsDev = 16;
    g.dg_SectorsDev = 63;
    g.dg_CylindersDev = 1000;
    g.dg_Capacity = 1000 * 16 * 63;
    g.dg_Cylinders = 1000;
    g.dg_Heads = 16;
    g.dg_Sectors = 63;
    g.dg_Interleave = 1;
    g.dg_Park = 1001;
    g.dg_WritePreComp = 1000;
    g.dg_ReducedWrite = 1000;
    g.dg_StepRate = 3;
    // The names are copied as fixed-width fields padded with blanks, 16, 8 and 4 bytes long,
    // without a terminating zero. Whoever reads them back has to give the length.
    memcpy(unit->du_Product, "MODEL DISK 1000 ", 16);
    memcpy(unit->du_Vendor, "TAVRO   ", 8);
    memcpy(unit->du_Revision, "1.02", 4);
}

} // namespace

// The geometry is set before each test because a new layout is computed from it. FillModel is left
// to the tests that need something to lose.
class UnitLayout : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        MakeDevice({{DMUA_DISK, 0, 0, 0}});
        unit_ = Unit(0);
        SetDiskGeometry(unit_);
    }
    // A model with something in every list and some problem and damage state.
    void FillModel() {
        // The ASSERT macros return from this helper alone, not from the test that called it, so a
        // failed insertion is reported while the calling test runs on.
        DM_PARTITION p = Partition("DH0", 3, 99);
        ASSERT_TRUE(dm_unit_insert_entry(unit_, 0, DM_LIST_PARTITIONS, &p));
        DM_FILESYS fs{};
        ASSERT_TRUE(dm_unit_insert_entry(unit_, 0, DM_LIST_FILESYSTEMS, &fs));
        DM_UNITMODEL &m = unit_->du_Model;
        // These blocks come from the unit's own pool, like the model's lists, so they go with the
        // pool and need no freeing one by one.
        m.um_BadBlocks = static_cast<DM_BADBLOCK *>(IExec->AllocPooled(m.um_Pool, sizeof(DM_BADBLOCK)));
        m.um_BadBlockCount = 1;
        m.um_BootCode = IExec->AllocPooled(m.um_Pool, 100);
        m.um_BootCodeSize = 100;
        m.um_DriveInit = IExec->AllocPooled(m.um_Pool, 100);
        m.um_DriveInitSize = 100;
        // Each state word gets a nonzero value, so the later checks for zero prove that an
        // operation cleared it.
        m.um_RDBErrors = 0x20;
        m.um_RDBWarnings = 0x100;
        m.um_BadBlockState = 1;
        m.um_DriveInitState = 4;
        m.um_BootCodeState = 0x10;
        m.um_DamageFlags = 64;
        m.um_DamageCount = 2;
        m.um_RDB.ri_Block.rdb_ID = IDNAME_RIGIDDISK;
        // Half of the 1008 that the geometry gives, so a rebuilt image can be told from this one.
        m.um_RDB.ri_Block.rdb_CylBlocks = 504;
        strcpy(m.um_RDB.ri_BootCodeName, "boot.code");
        // The assignment also wipes the change bits left by the two insertions. DMUS_NOMEDIUM
        // stays as the one bit that both layout operations have to preserve.
        m.um_State = DMUS_NOMEDIUM;
    }
    // Covers pointers, sizes and damage counters. The problem words, the pool and the state bits
    // are left to the callers, since their expected state bits differ.
    void ExpectEmptyLists() {
        const DM_UNITMODEL &m = unit_->du_Model;
        EXPECT_EQ(m.um_PartitionCount, 0);
        EXPECT_EQ(m.um_Partitions, nullptr);
        EXPECT_EQ(m.um_FileSysCount, 0);
        EXPECT_EQ(m.um_FileSys, nullptr);
        EXPECT_EQ(m.um_BadBlockCount, 0u);
        EXPECT_EQ(m.um_BadBlocks, nullptr);
        EXPECT_EQ(m.um_BootCode, nullptr);
        EXPECT_EQ(m.um_BootCodeSize, 0u);
        EXPECT_EQ(m.um_DriveInit, nullptr);
        EXPECT_EQ(m.um_DriveInitSize, 0u);
        EXPECT_EQ(m.um_DamageCount, 0);
        EXPECT_EQ(m.um_DamageFlags, 0);
    }
    DM_UNIT *unit_ = nullptr;
};

TEST_F(UnitLayout, NewLayoutReservesAMegabyteAndEmptiesTheModel) {
    FillModel();
    APTR oldPool = unit_->du_Model.um_Pool;
    // The callback below captures nothing, so it can be passed as a plain function pointer. What
    // it sees therefore has to go into statics, and seenTable is reset because statics outlive one
    // run of the test.
    static const DM_UNITADDR *seenTable;
    static ULONG seenState, seenCylBlocks;
    seenTable = nullptr;
    auto check = [](DM_UNIT *unit, const DM_UNITADDR *table) {
        seenTable = table;
        seenState = unit->du_Model.um_State;
        seenCylBlocks = unit->du_Model.um_RDB.ri_Block.rdb_CylBlocks;
    };
    ASSERT_EQ(dm_unit_new_layout(unit_, device_->dv_Addresses, check), 1);

    const DM_UNITMODEL &m = unit_->du_Model;
    const RigidDiskBlock &rdb = m.um_RDB.ri_Block;
    EXPECT_EQ(rdb.rdb_ID, IDNAME_RIGIDDISK);
    // 128 longwords of 4 bytes are 512 bytes, so the checksum length covers the whole block.
    EXPECT_EQ(rdb.rdb_SummedLongs, 128u);
    EXPECT_EQ(rdb.rdb_HostID, 7u);
    EXPECT_EQ(rdb.rdb_BlockBytes, 512u);
    EXPECT_EQ(rdb.rdb_Flags, RDBFF_DISKID);
    EXPECT_EQ(rdb.rdb_CylBlocks, 1008u);
    // Reads the image as an array of longwords, so that the list heads and the reserved words can
    // be checked by index.
    const ULONG *longs = reinterpret_cast<const ULONG *>(&m.um_RDB);
    for (int i = 6; i <= 10; i++) EXPECT_EQ(longs[i], 0u) << "list head " << i;
    for (int i = 11; i <= 15; i++) EXPECT_EQ(longs[i], 0xFFFFFFFFu) << "longword " << i;
    // Two cylinders give 1,032,192 bytes against the 1,048,576 wanted, and three give 1,548,288.
    // Partitions may start at cylinder 3, and the reserved area ends at block 3 * 1008 - 1 = 3023.
    EXPECT_EQ(rdb.rdb_LoCylinder, 3u); // 2 cylinders of 516,096 bytes are short of 1 MiB
    EXPECT_EQ(rdb.rdb_RDBBlocksLo, 0u);
    EXPECT_EQ(rdb.rdb_RDBBlocksHi, 3u * 1008 - 1);
    EXPECT_EQ(rdb.rdb_HighRDSKBlock, 0u);
    EXPECT_EQ(rdb.rdb_HiCylinder, 999u);
    EXPECT_EQ(rdb.rdb_Cylinders, 1000u);
    EXPECT_EQ(rdb.rdb_Sectors, 63u);
    EXPECT_EQ(rdb.rdb_Heads, 16u);
    EXPECT_EQ(rdb.rdb_Park, 1001u);
    EXPECT_EQ(rdb.rdb_StepRate, 3u);
    EXPECT_EQ(std::string(rdb.rdb_DiskProduct, 16), "MODEL DISK 1000 ");
    EXPECT_EQ(std::string(rdb.rdb_DiskVendor, 8), "TAVRO   ");
    EXPECT_EQ(std::string(rdb.rdb_DiskRevision, 4), "1.02");
    EXPECT_EQ(m.um_RDB.ri_BootCodeName[0], 0); // the whole image starts afresh
    ExpectEmptyLists();
    EXPECT_EQ(m.um_RDBErrors | m.um_RDBWarnings | m.um_BadBlockState | m.um_DriveInitState | m.um_BootCodeState, 0u);
    // The old pointer is compared and never followed, since the pool behind it may be gone.
    EXPECT_NE(m.um_Pool, oldPool);
    // DMUS_NORDB is absent here although the callback saw it set: the bit is dropped after the
    // check has run.
    EXPECT_EQ(m.um_State, DMUS_NOMEDIUM | DMUS_CHG_ALL | DMUS_UNSAVED);

    // The check runs on the finished image while the unit still counts as without one.
    EXPECT_EQ(seenTable, device_->dv_Addresses);
    EXPECT_EQ(seenCylBlocks, 1008u);
    EXPECT_TRUE(seenState & DMUS_NORDB);
}

TEST_F(UnitLayout, ClearingKeepsTheImageAndEmptiesEveryList) {
    FillModel();
    DM_RDBIMAGE before = unit_->du_Model.um_RDB;
    ASSERT_EQ(dm_unit_clear_layout(unit_), 1);
    const DM_UNITMODEL &m = unit_->du_Model;
    // Compares the whole image, so the boot code name and the odd 504 from FillModel must survive
    // too.
    EXPECT_EQ(memcmp(&before, &m.um_RDB, sizeof before), 0);
    ExpectEmptyLists();
    EXPECT_EQ(m.um_RDBErrors | m.um_RDBWarnings | m.um_BadBlockState | m.um_DriveInitState | m.um_BootCodeState, 0u);
    // Unlike a new layout, clearing leaves DMUS_NORDB set: the image bytes are kept but no longer
    // count as a valid rigid disk block.
    EXPECT_EQ(m.um_State, DMUS_NOMEDIUM | DMUS_NORDB | DMUS_CHG_ALL | DMUS_UNSAVED);
}

TEST_F(UnitLayout, NoPoolForTheEmptiedModelLeavesItUnchanged) {
    FillModel();
    // A byte copy catches a change in any field, pointers and pool included. It doesn't cover the
    // memory behind the pointers.
    std::vector<UBYTE> before(reinterpret_cast<UBYTE *>(&unit_->du_Model),
                              reinterpret_cast<UBYTE *>(&unit_->du_Model) + sizeof(DM_UNITMODEL));
    tavro::FailAllocationAfter(0);
    // To leave the model as it was, the new pool must be obtained before the old contents are
    // given up.
    EXPECT_EQ(dm_unit_clear_layout(unit_), 0);
    EXPECT_EQ(memcmp(before.data(), &unit_->du_Model, before.size()), 0);
    tavro::FailAllocationAfter(0);
    // The new layout fails on the same first allocation, so it must not have written any of its
    // fresh image by then.
    EXPECT_EQ(dm_unit_new_layout(unit_, device_->dv_Addresses), 0);
    EXPECT_EQ(memcmp(before.data(), &unit_->du_Model, before.size()), 0);
}

TEST_F(UnitLayout, AreaSizeCountsEveryBlockTheWriterLaysOut) {
    ASSERT_EQ(dm_unit_new_layout(unit_, device_->dv_Addresses), 1);
    DM_UNITMODEL &m = unit_->du_Model;
    RigidDiskBlock &rdb = m.um_RDB.ri_Block;
    ULONG value = 0;
    EXPECT_EQ(dm_rdb_area_blocks(unit_), 1u); // the rigid disk block alone
    EXPECT_TRUE(dm_rdb_min_high_block(unit_, &value));
    EXPECT_EQ(value, 0u);

    // One byte stands behind sizes of up to 1000, so the count has to come from pointers and sizes
    // without reading the code itself.
    static UBYTE code[1];
    for (const char *name : {"DH0", "DH1"}) {
        DM_PARTITION p = Partition(name);
        ASSERT_TRUE(dm_unit_insert_entry(unit_, 0, DM_LIST_PARTITIONS, &p));
    }
    DM_FILESYS withCode{}, withoutCode{};
    withCode.df_Block.fhb_Reserved1[0] = ULONG(uintptr_t(code));
    // A 512-byte block carries 492 bytes of code behind a 20-byte header, and a started block
    // counts whole.
    withCode.df_Block.fhb_Reserved1[1] = 1000; // 492 + 492 + 16 bytes: 3 blocks
    withoutCode.df_Block.fhb_Reserved1[1] = 5000; // a size without code counts nothing
    ASSERT_TRUE(dm_unit_insert_entry(unit_, 0, DM_LIST_FILESYSTEMS, &withCode));
    ASSERT_TRUE(dm_unit_insert_entry(unit_, 1, DM_LIST_FILESYSTEMS, &withoutCode));
    m.um_BootCode = code;
    m.um_BootCodeSize = 493; // 2 blocks
    m.um_DriveInit = code;
    m.um_DriveInitSize = 492; // 1 block
    static DM_BADBLOCK pairs[62];
    m.um_BadBlocks = pairs;
    m.um_BadBlockCount = 62;  // 61 pairs a block: 2 blocks
    // The sum is 13: the rigid disk block, 2 partitions, 2 filesystem headers, 3 blocks of
    // filesystem code, 2 of boot code, 1 of drive init and 2 of bad blocks.
    ULONG expected = 1 + 2 + 2 + 2 + 3 + 1 + 2;
    EXPECT_EQ(dm_rdb_area_blocks(unit_), expected);
    EXPECT_TRUE(dm_rdb_min_high_block(unit_, &value));
    EXPECT_EQ(value, expected - 1);

    rdb.rdb_RDBBlocksLo = 16; // the area starts further in; the high block counts from there
    // The area size is counted from block 0, so 16 + 13 = 29, while the high block below stays at
    // 12.
    EXPECT_EQ(dm_rdb_area_blocks(unit_), 16 + expected);
    EXPECT_FALSE(dm_rdb_min_high_block(unit_, &value));
    EXPECT_EQ(value, expected - 1);

    // A block size with no room for code cannot hold this model.
    rdb.rdb_BlockBytes = 20;
    EXPECT_EQ(dm_rdb_area_blocks(unit_), DM_AREA_UNFIT);
    // With the code and bad blocks gone, the small block size no longer matters: headers count one
    // block each whatever the size. The second filesystem still has its size of 5000 but no code.
    m.um_BootCode = m.um_DriveInit = nullptr;
    m.um_BadBlocks = nullptr;
    m.um_BadBlockCount = 0;
    m.um_FileSys[0].df_Block.fhb_Reserved1[0] = 0;
    EXPECT_EQ(dm_rdb_area_blocks(unit_), 16u + 1 + 2 + 2);
}

TEST_F(UnitLayout, CylinderArithmeticOfTheArea) {
    RigidDiskBlock rdb{};
    rdb.rdb_CylBlocks = 1008;
    rdb.rdb_LoCylinder = 3;
    EXPECT_EQ(dm_rdb_area_last_block(&rdb), 3023u);
    struct {
        ULONG blocks, cylinders;
    } cases[] = {{0, 0}, {1, 1}, {1008, 1}, {1009, 2}, {3024, 3}, {0xFFFFFFFF, 4260881}};
    for (auto c : cases) EXPECT_EQ(dm_blocks_to_cylinders(&rdb, c.blocks), c.cylinders) << c.blocks;
    rdb.rdb_CylBlocks = 0; // a damaged block: no cylinder holds anything
    // A zero divisor gives the largest value instead of a division fault, except for zero blocks,
    // which need no cylinder.
    EXPECT_EQ(dm_blocks_to_cylinders(&rdb, 1), 0xFFFFFFFFu);
    EXPECT_EQ(dm_blocks_to_cylinders(&rdb, 0), 0u);
}

TEST_F(UnitLayout, DefaultGeometryOnlyWhenTheModePagesCannotHoldTheCapacity) {
    DM_GEOMETRY &g = unit_->du_Geometry;
    RigidDiskBlock &rdb = unit_->du_Model.um_RDB.ri_Block;
    rdb.rdb_Cylinders = 2000;
    rdb.rdb_Sectors = 0x10020; // wider than the geometry's field
    rdb.rdb_Heads = 8;

    dm_unit_default_geometry(unit_); // 1000 x 63 x 16 holds the capacity exactly
    EXPECT_EQ(g.dg_Cylinders, 1000u);
    EXPECT_EQ(g.dg_StepRate, 3);

    // One block more than 1000 x 63 x 16 = 1,008,000 is enough to make the current geometry too
    // small.
    g.dg_Capacity++;
    dm_unit_default_geometry(unit_); // from the rigid disk block
    EXPECT_EQ(g.dg_Cylinders, 2000u);
    // The upper half of 0x10020 is cut off by the narrower field.
    EXPECT_EQ(g.dg_Sectors, 0x20);
    EXPECT_EQ(g.dg_Heads, 8);
    EXPECT_EQ(g.dg_StepRate, 1);
    EXPECT_EQ(g.dg_WritePreComp, 0);
    EXPECT_EQ(g.dg_ReducedWrite, 2000u);
    // The remaining fields don't come from the block: parking is one past the cylinder count, and
    // reduced write current starts at the count itself.
    EXPECT_EQ(g.dg_Park, 2001u);

    // No geometry used here reaches this capacity, so the fallback runs again.
    g.dg_Capacity = 0xFFFFFFFF;
    g.dg_SectorsDev = 0x1003F;
    // The image still says 2000 cylinders, so the state bit alone decides that it is ignored.
    unit_->du_Model.um_State = DMUS_NORDB; // without one, from the device's own figures
    dm_unit_default_geometry(unit_);
    EXPECT_EQ(g.dg_Cylinders, 1000u);
    EXPECT_EQ(g.dg_Sectors, 0x3F);
    EXPECT_EQ(g.dg_Heads, 16);
    EXPECT_EQ(g.dg_Park, 1001u);
}

TEST(UnitAddress, WhereAUnitStandsAmongItsDevicesUnits) {
    // The calls below pass no table length. The last byte of each row holds it, 5 here.
    const DM_UNITADDR table[] = {
        {DMUA_DISK, 0, 0, 5},      {DMUA_DISK, 0, 1, 5}, {DMUA_CDROM, 1, 0, 5},
        {DMUA_DISK | DMUA_REMOVABLE, 2, 0, 5}, {DMUA_CDROM, 3, 0, 5},
    };
    struct Case {
        int index;
        bool lastOfDevice, lastDisk, lastLun;
    } cases[] = {
        {0, false, false, false}, // the next unit is on the same target
        {1, false, false, true},
        {2, false, false, true},  // a removable disk still follows
        {3, false, true, true},   // only a CD unit follows
        {4, true, true, true},
    };
    // Row 2 shows the three questions apart: units follow it, one of them is a disk, but none is
    // on target 1, so it is last in the LUN sense alone.
    for (const Case &c : cases) {
        const DM_UNITADDR &a = table[c.index];
        EXPECT_EQ(dm_unit_address_index(&a, table), c.index);
        EXPECT_EQ(bool(dm_unit_is_last(&a, table, DM_LAST_OF_DEVICE)), c.lastOfDevice) << c.index;
        EXPECT_EQ(bool(dm_unit_is_last(&a, table, DM_LAST_DISK)), c.lastDisk) << c.index;
        EXPECT_EQ(bool(dm_unit_is_last(&a, table, DM_LAST_LUN)), c.lastLun) << c.index;
        // A question outside the three known ones is answered with false.
        EXPECT_FALSE(dm_unit_is_last(&a, table, 4));
    }
    // All four bytes must match: a unit of another type at the same place is not there.
    DM_UNITADDR stranger = {DMUA_OPTICAL, 0, 0, 5};
    EXPECT_EQ(dm_unit_address_index(&stranger, table), -1);
    // A unit that isn't in the table is last in no sense.
    for (ULONG q : {1u, 2u, 3u}) EXPECT_FALSE(dm_unit_is_last(&stranger, table, q));
}
