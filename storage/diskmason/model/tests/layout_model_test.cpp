// The layout operations that no request reaches by itself: the factor split and block
// size fold of new partitions, creation at a given range (for the layout loaders) and
// the unit reset (for re-reads and closing devices).
#include "model_fixture.h"
#include <diskmason/partition_edit.h>
#include <diskmason/snapshots.h>
#include <diskmason/unit_model.h>
#include <devices/timer.h>
#include <cstring>

// In each case factor times rest gives n back: 1008 is 7 * 144, and 144 holds no prime above 3. A
// prime leaves the rest 1, while 0 and 1 have no prime factor and answer factor 1 with n itself as
// the rest.
TEST(LayoutModel, SplitFactorTakesTheLargestPrime) {
    struct Case {
        ULONG n, factor, rest;
    } cases[] = {{1008, 7, 144}, {97, 97, 1}, {1, 1, 1}, {0, 1, 0}, {1024, 2, 512}, {2 * 65521, 65521, 2}};
    for (const Case &c : cases) {
        ULONG factor = 0, rest = 0;
        dm_split_factor(c.n, &factor, &rest);
        EXPECT_EQ(factor, c.factor) << c.n;
        EXPECT_EQ(rest, c.rest) << c.n;
    }
}

// DE_SIZEBLOCK counts longwords, so 128 means sectors of 512 bytes and 2048 bytes are four of
// them. With sectorsOnly the four go into DE_SECSPERBLK and the geometry stays. Otherwise the
// block itself grows to 512 longwords and the cylinder is divided by four: 7 x 144 becomes 7 x 36,
// and 16 x 63 becomes 4 x 63 because 63 is odd. Rows with result 0 expect the environment exactly
// as it went in.
TEST(LayoutModel, BlockSizesAreSectorsPerBlockOrARefoldedCylinder) {
    struct Case {
        ULONG sizeBlock, surfaces, perTrack, bytes;
        BOOL sectorsOnly;
        int result;
        ULONG sizeAfter, surfacesAfter, perTrackAfter, sectorsPerBlock;
    } cases[] = {
        {128, 7, 144, 2048, TRUE, 1, 128, 7, 144, 4},
        {128, 7, 144, 2048, FALSE, 1, 512, 7, 36, 1},
        {128, 16, 63, 2048, FALSE, 1, 512, 4, 63, 1},   // the halving comes out of the surfaces
        {128, 7, 9, 1024, FALSE, 0, 128, 7, 9, 1},      // 63 blocks do not fold in two
        {128, 7, 144, 65536, TRUE, 0, 128, 7, 144, 1},  // above 32768
        {128, 7, 144, 1536, TRUE, 0, 128, 7, 144, 1},   // three sectors
        {128, 7, 144, 256, TRUE, 0, 128, 7, 144, 1},    // less than a sector
        {0, 7, 144, 512, TRUE, 0, 0, 7, 144, 1},        // no sector size
        {128, 7, 144, 512, FALSE, 1, 128, 7, 144, 1},   // one sector: nothing to fold
    };
    for (const Case &c : cases) {
        DM_PARTITION p{};
        ULONG *env = p.dp_Block.pb_Environment;
        env[DE_SIZEBLOCK] = c.sizeBlock;
        env[DE_NUMHEADS] = c.surfaces;
        env[DE_BLKSPERTRACK] = c.perTrack;
        env[DE_SECSPERBLK] = 1;
        SCOPED_TRACE(testing::Message() << c.bytes << (c.sectorsOnly ? " sectors" : " fold") << " on " << c.surfaces
                                        << "x" << c.perTrack);
        EXPECT_EQ(dm_partition_set_block_size(&p, c.bytes, c.sectorsOnly), c.result);
        EXPECT_EQ(env[DE_SIZEBLOCK], c.sizeAfter);
        EXPECT_EQ(env[DE_NUMHEADS], c.surfacesAfter);
        EXPECT_EQ(env[DE_BLKSPERTRACK], c.perTrackAfter);
        EXPECT_EQ(env[DE_SECSPERBLK], c.sectorsPerBlock);
    }
}

// One unit whose partitions may use cylinders 3 to 999, both ends included, with 1008 blocks of
// 512 bytes to a cylinder.
class LayoutUnit : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        MakeDevice({{DMUA_DISK, 0, 0, 0}});
        unit_ = Unit(0);
        RigidDiskBlock &rdb = unit_->du_Model.um_RDB.ri_Block;
        rdb.rdb_BlockBytes = 512;
        rdb.rdb_CylBlocks = 1008;
        rdb.rdb_LoCylinder = 3;
        rdb.rdb_HiCylinder = 999;
    }
    // Lists the ranges in the order of the partition array, without sorting, so a comparison also
    // checks that creation keeps the array ordered by cylinder.
    std::vector<std::pair<ULONG, ULONG>> Ranges() const {
        std::vector<std::pair<ULONG, ULONG>> r;
        const DM_UNITMODEL &m = unit_->du_Model;
        for (ULONG i = 0; i < m.um_PartitionCount; i++)
            r.push_back({m.um_Partitions[i].dp_Block.pb_Environment[DE_LOWCYL],
                         m.um_Partitions[i].dp_Block.pb_Environment[DE_UPPERCYL]});
        return r;
    }
    DM_UNIT *unit_ = nullptr;
};

// The cases build on each other: every row meets the partitions made by the rows above it, so
// their order matters. The refused 500..500 must leave nothing behind, or 500..999 in the last row
// would collide with it.
TEST_F(LayoutUnit, CreationAtARangeTakesOnlyFreeCylinders) {
    const ULONG dos = 0x444F5303;
    struct Case {
        ULONG low, high;
        LONG result;
    } cases[] = {
        {100, 199, 0}, {300, 399, 0},          // into the empty unit, then after the last
        {3, 99, 0},    {200, 299, 0},          // before the first, between two
        {400, 1000, -4}, {2, 2, -4},           // past rdb_HiCylinder, below rdb_LoCylinder
        {150, 160, -4}, {500, 500, -4},        // inside another; one cylinder (low must be below high)
        {500, 999, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dm_partition_create_at(unit_, c.low, c.high, dos, 512, TRUE, "WORK"), c.result) << c.low << ".." << c.high;
    // The array is in cylinder order although 100..199 was created first. Cylinders 400 to 499 are
    // still free.
    EXPECT_EQ(Ranges(), (std::vector<std::pair<ULONG, ULONG>>{{3, 99}, {100, 199}, {200, 299}, {300, 399}, {500, 999}}));
    // Index 4 is the partition at 500..999. Its name is stored as a length byte and four
    // characters, hence the five bytes compared.
    EXPECT_EQ(memcmp(unit_->du_Model.um_Partitions[4].dp_Block.pb_DriveName, "\4WORK", 5), 0);
    // 400..450 lies in the free gap, so the range is acceptable and the block size alone causes
    // the refusal. Its code, -1, differs from the -4 of a bad range, and the partition count must
    // not move.
    EXPECT_EQ(dm_partition_create_at(unit_, 400, 450, dos, 65536, TRUE, nullptr), -1) << "a block size that does not fit";
    EXPECT_EQ(unit_->du_Model.um_PartitionCount, 5);
}

TEST_F(LayoutUnit, AResetForAReadEmptiesBothHalves) {
    DM_PARTITION p = Partition("DH0", 3, 99);
    ASSERT_TRUE(dm_unit_insert_entry(unit_, 0, DM_LIST_PARTITIONS, &p));
    // The commit gives du_Committed a pool and contents of its own, so the reset has something to
    // clear in both halves.
    ASSERT_TRUE(dm_commit_all(unit_));
    ASSERT_NE(unit_->du_Committed.um_Pool, nullptr);
    // The first flag selects the reset for a close and the second, used with it, also drops the
    // committed pool. With both FALSE the two models are zeroed whole, pool pointers included.
    dm_unit_reset(device_, 0, FALSE, FALSE);
    DM_UNITMODEL empty{};
    EXPECT_EQ(memcmp(&unit_->du_Model, &empty, sizeof empty), 0);
    EXPECT_EQ(memcmp(&unit_->du_Committed, &empty, sizeof empty), 0);
    EXPECT_EQ(unit_->du_Defaults, &device_->dv_Defaults) << "the rest of the record stays";
}

TEST_F(LayoutUnit, AResetForACloseEndsTheUnitsRequestAndPools) {
    ASSERT_TRUE(dm_commit_all(unit_));
    MsgPort *port = IExec->CreateMsgPort();
    // The timer needs a larger request than IOStdReq, so the request is created with the size of
    // TimeRequest and only handled through the type the unit record uses.
    auto *request = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port, sizeof(TimeRequest)));
    ASSERT_EQ(IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, reinterpret_cast<IORequest *>(request), 0), 0);
    unit_->du_Request = request;
    // A marker with no partitions behind it: a close must leave it standing, whereas a reset for a
    // read would zero it.
    unit_->du_Model.um_PartitionCount = 2;
    APTR committedPool = unit_->du_Committed.um_Pool;
    dm_unit_reset(device_, 0, TRUE, FALSE);
    EXPECT_EQ(unit_->du_Request, nullptr);
    EXPECT_EQ(unit_->du_Model.um_Pool, nullptr);
    EXPECT_EQ(unit_->du_Committed.um_Pool, committedPool) << "kept unless asked";
    EXPECT_EQ(unit_->du_Model.um_PartitionCount, 2) << "the rest is left as it is";
    // By now the request and the model's pool are already null, so this call also covers a second
    // close of the same unit.
    dm_unit_reset(device_, 0, TRUE, TRUE);
    EXPECT_EQ(unit_->du_Committed.um_Pool, nullptr);
    // The port goes last because it is the reply port the request was created with.
    IExec->DeleteMsgPort(port);
}
