// Partition editing and attribute limits through the port, on a fresh layout whose
// partitions may use cylinders 3..999 (cylinders of 516096 bytes).
#include "served_disk.h"
#include <diskmason/unit_model.h>
#include <cstring>

namespace {

using RangeList = std::vector<std::pair<ULONG, ULONG>>;

// pb_DriveName is a counted string: byte 0 holds the length and the characters start at byte 1, so
// the length is passed on rather than looking for a terminator.
std::string NameOf(const DM_PARTITION &p) {
    return std::string(reinterpret_cast<const char *>(p.dp_Block.pb_DriveName + 1), p.dp_Block.pb_DriveName[0]);
}

} // namespace

// Every test starts from an emptied layout, so partition indexes and gap numbers in a test count
// only what that test has created. The helpers send commands through Ask() and read the outcome
// back from the served unit.
class PartitionEdit : public ServedDisk {
protected:
    void SetUp() override {
        ServedDisk::SetUp();
        FreshLayout();
    }
    // The ranges are compared in sequence, so a list must be written in ascending cylinder order,
    // the order in which the tests expect the partitions back. A failed ASSERT here leaves only
    // this helper; the calling test goes on.
    void Layout(const RangeList &ranges) {
        for (auto [low, high] : ranges) AddPartition(low, high);
        ASSERT_EQ(CylinderRanges(), ranges);
    }
    // Returns the result code alone; the new partition's index is then in Last()->dm_Arg0. The
    // size travels as a double in the last argument, and a null name leaves the choice of a drive
    // name to the service.
    ULONG Create(ULONG gap, double size, ULONG blockBytes = 512, CONST_STRPTR name = nullptr) {
        return Ask(DMCMD_ADDPARTITION, gap, reinterpret_cast<ULONG>(name), 0, kDosType, blockBytes, size);
    }
};

TEST_F(PartitionEdit, CreateInTheWholeGapAnExactFitAndOneByteMore) {
    // Cylinders 3..999 inclusive are 997, or 514547712 bytes. A double holds that exactly, so the
    // case with one byte more really is a different size.
    const double whole = 997.0 * kCylinderBytes;
    struct Case {
        double size;
        ULONG result;
        ULONG high;
        const char *what;
    } cases[] = {
        {0, DM_RES_PARTITION_MADE, 999, "0: the whole gap"},
        {-1, DM_RES_PARTITION_MADE, 999, "-1: the whole gap"},
        {whole, DM_RES_PARTITION_MADE, 999, "exactly the gap"},
        {whole + 1, DM_RES_CREATE_REFUSED, 0, "one byte more"},
        {-1.5, DM_RES_CREATE_REFUSED, 0, "below -1"},
        {10.0 * kCylinderBytes, DM_RES_PARTITION_MADE, 12, "ten cylinders' bytes make ten cylinders"},
        {10.0 * kCylinderBytes + 1, DM_RES_PARTITION_MADE, 13, "a byte into the next cylinder takes it whole"},
        {1, DM_RES_PARTITION_MADE, 3, "one byte: one cylinder"},
    };
    // Each case needs the layout emptied again, since a partition left by the one before would
    // shrink or remove gap 0.
    for (const Case &c : cases) {
        FreshLayout();
        EXPECT_EQ(Create(0, c.size), c.result) << c.what;
        // A refused creation must leave no entry behind. The remaining checks read a partition
        // that does not exist then, so they are skipped.
        if (c.result != DM_RES_PARTITION_MADE) {
            EXPECT_EQ(live().um_PartitionCount, 0) << c.what;
            continue;
        }
        EXPECT_EQ(Last()->dm_Arg0, 0u);
        // The partition starts at the gap's first cylinder, and its size is rounded up to whole
        // cylinders: ten cylinders give 3..12, and one byte more needs an eleventh, giving 3..13.
        EXPECT_EQ(CylinderRanges(), (RangeList{{3, c.high}})) << c.what;
    }
    // The entry a creation makes: the device's defaults, the disk's cylinder.
    FreshLayout();
    ASSERT_EQ(Create(0, 0, 1024), ULONG(DM_RES_PARTITION_MADE));
    const ULONG *env = partition(0).dp_Block.pb_Environment;
    EXPECT_EQ(partition(0).dp_Block.pb_ID, ULONG(IDNAME_PARTITION));
    EXPECT_EQ(partition(0).dp_Block.pb_HostID, 7u);
    EXPECT_EQ(env[DE_TABLESIZE], 19u);
    // Heads times blocks per track must give the cylinder back: 7 * 144 = 1008 blocks.
    EXPECT_EQ(env[DE_NUMHEADS], 7u) << "the largest prime factor of 1008";
    EXPECT_EQ(env[DE_BLKSPERTRACK], 144u);
    // DE_SIZEBLOCK counts longwords, so 128 means a 512-byte sector. The 1024-byte block asked for
    // shows only in DE_SECSPERBLK: 128 * 4 * 2 = 1024.
    EXPECT_EQ(env[DE_SIZEBLOCK], 128u);
    EXPECT_EQ(env[DE_SECSPERBLK], 2u) << "1024-byte blocks of two sectors";
    EXPECT_EQ(env[DE_RESERVEDBLKS], 2u);
    EXPECT_EQ(env[DE_NUMBUFFERS], 600u);
    EXPECT_EQ(env[DE_MAXTRANSFER], 0x1FE00u);
    EXPECT_EQ(env[DE_MASK], 0xFFFFFFFEu);
    EXPECT_EQ(env[DE_DOSTYPE], kDosType);
    EXPECT_EQ(NameOf(partition(0)), "DH0") << "the first free drive name";
    // The check runs before the problem flags are read, so that a zero is the verdict on this new
    // entry.
    Ask(DMCMD_CHECKUNIT);
    EXPECT_EQ(DM_PART_PROBLEMS(&partition(0)), 0u);
}

TEST_F(PartitionEdit, GapsAreNumberedInCylinderOrder) {
    // Leaves three gaps: 3..99, 200..299 and 400..999, numbered 0, 1 and 2.
    Layout({{100, 199}, {300, 399}});
    struct Case {
        ULONG gap, index, low, high;
    } cases[] = {
        {0, 0, 3, 99},     // before the first partition
        {1, 1, 200, 299},  // between them: reachable although a gap comes first
        {2, 2, 400, 999},  // after the last
        {77, 2, 400, 999}, // past the numbered ones: after the last
    };
    for (const Case &c : cases) {
        ASSERT_EQ(Create(c.gap, 0), ULONG(DM_RES_PARTITION_MADE)) << c.gap;
        // The answer is the new entry's place in the table, which stays in cylinder order: filling
        // gap 1 puts the entry at index 1 and pushes 300..399 to index 2.
        EXPECT_EQ(Last()->dm_Arg0, c.index) << c.gap;
        EXPECT_EQ(partition(c.index).dp_Block.pb_Environment[DE_LOWCYL], c.low) << c.gap;
        EXPECT_EQ(partition(c.index).dp_Block.pb_Environment[DE_UPPERCYL], c.high) << c.gap;
        // Removing the entry brings back the two original partitions, so the gap numbers in the
        // next row still hold.
        ASSERT_EQ(Ask(DMCMD_REMPARTITION, c.index), ULONG(DM_RES_CHANGED));
    }
    // Without a leading gap the first in-between gap is 0.
    FreshLayout();
    Layout({{3, 199}, {300, 999}});
    ASSERT_EQ(Create(0, 0), ULONG(DM_RES_PARTITION_MADE));
    EXPECT_EQ(CylinderRanges(), (RangeList{{3, 199}, {200, 299}, {300, 999}}));
    // With the disk full there is no last gap to fall back on, so a number past the end, which was
    // accepted above while 400..999 was free, is now refused like gap 0.
    EXPECT_EQ(Create(0, 0), ULONG(DM_RES_NOT_FOUND)) << "no gap left";
    EXPECT_EQ(Create(5, 0), ULONG(DM_RES_NOT_FOUND));
}

TEST_F(PartitionEdit, NamesBlockSizesAndRemoval) {
    char kept[] = "an answer a front end still reads";
    // The text area is filled beforehand so that a creation which used it as scratch space, for
    // instance to make up a name, would show.
    strcpy(device_->dv_Text, kept);
    ASSERT_EQ(Create(0, 100.0 * kCylinderBytes, 512, "WORK"), ULONG(DM_RES_PARTITION_MADE));
    EXPECT_EQ(NameOf(partition(0)), "WORK");
    ASSERT_EQ(Create(0, 100.0 * kCylinderBytes), ULONG(DM_RES_PARTITION_MADE));
    // The free name is looked for among the names in use, not derived from the index: this is
    // entry 1, but WORK does not occupy DH0.
    EXPECT_EQ(NameOf(partition(1)), "DH0");
    EXPECT_STREQ(device_->dv_Text, kept) << "the text area is left alone";
    const char longName[] = "A_NAME_OF_FORTY_CHARACTERS_THAT_IS_LONG!";
    ASSERT_EQ(Create(0, 100.0 * kCylinderBytes, 512, longName), ULONG(DM_RES_PARTITION_MADE));
    // The name field has room for a length byte and 31 characters, so the 40-character name is cut
    // to A_NAME_OF_FORTY_CHARACTERS_THAT instead of being refused.
    EXPECT_EQ(NameOf(partition(2)), std::string(longName, 31));

    // Three partitions of 100 cylinders end at 302, so 303..999 is still free and it is the block
    // size that causes each of these refusals.
    EXPECT_EQ(Create(0, 0, 65536), ULONG(DM_RES_NOT_FOUND)) << "blocks above 32768";
    EXPECT_EQ(Create(0, 0, 1536), ULONG(DM_RES_NOT_FOUND)) << "not a power of two";
    EXPECT_EQ(Create(0, 0, 256), ULONG(DM_RES_NOT_FOUND)) << "smaller than a sector";
    EXPECT_EQ(live().um_PartitionCount, 3);

    // Block size of a partition: several sectors a block where the filesystem allows.
    EXPECT_EQ(Ask(DMCMD_SETBLOCKSIZE, 0, 65536), ULONG(DM_RES_NOT_FOUND));
    // The sector size stays at 128 longwords and the block grows by sectors: 2048 / 512 = 4.
    EXPECT_EQ(Ask(DMCMD_SETBLOCKSIZE, 0, 2048), ULONG(DM_RES_CHANGED));
    EXPECT_EQ(partition(0).dp_Block.pb_Environment[DE_SECSPERBLK], 4u);
    EXPECT_EQ(partition(0).dp_Block.pb_Environment[DE_SIZEBLOCK], 128u);
    // An older system without a filesystem of large blocks: the cylinder is refolded.
    tavro::SetKernelVersion(39, 0);
    // Here the block itself becomes 512 longwords, or 2048 bytes, with one sector to a block. The
    // track then holds 144 / 4 = 36 of them, and 7 * 36 * 2048 is still 516096 bytes, so the
    // partition's cylinder numbers keep their meaning.
    EXPECT_EQ(Ask(DMCMD_SETBLOCKSIZE, 1, 2048), ULONG(DM_RES_CHANGED));
    const ULONG *env = partition(1).dp_Block.pb_Environment;
    EXPECT_EQ(env[DE_SECSPERBLK], 1u);
    EXPECT_EQ(env[DE_SIZEBLOCK], 512u);
    EXPECT_EQ(env[DE_BLKSPERTRACK], 36u);
    EXPECT_EQ(env[DE_NUMHEADS], 7u);
    GiveFileSystem(0x444F5301, 0)->df_Block.fhb_Version = 0x0028002A; // version 40.42
    // The system version is still 39.0 at this point, so the filesystem just added is what allows
    // several sectors a block: 4096 / 512 = 8.
    EXPECT_EQ(Ask(DMCMD_SETBLOCKSIZE, 2, 4096), ULONG(DM_RES_CHANGED));
    EXPECT_EQ(partition(2).dp_Block.pb_Environment[DE_SECSPERBLK], 8u) << "the unit carries such a filesystem";
    tavro::SetKernelVersion(53, 70);

    // Removal closes the hole in the table: the long-named entry moves from index 2 to 1, and
    // index 2 becomes invalid.
    EXPECT_EQ(Ask(DMCMD_REMPARTITION, 1), ULONG(DM_RES_CHANGED));
    ASSERT_EQ(live().um_PartitionCount, 2);
    EXPECT_EQ(NameOf(partition(1)), std::string(longName, 31));
    EXPECT_EQ(Ask(DMCMD_REMPARTITION, 2), ULONG(DM_RES_BAD_INDEX));
}

TEST_F(PartitionEdit, SplitKeepsTheLowerHalfAndAddsTheUpper) {
    Layout({{10, 109}, {110, 110}});
    ASSERT_EQ(Ask(DMCMD_SPLITPARTITION, 0, reinterpret_cast<ULONG>("UPPER"), 0, kDosType, 512), ULONG(DM_RES_PARTITION_MADE));
    // Of 100 cylinders the lower part keeps 51 and the new one gets 49. The new entry goes in
    // right behind it, so the single cylinder 110 moves from index 1 to 2, the index the next
    // request uses.
    EXPECT_EQ(CylinderRanges(), (RangeList{{10, 60}, {61, 109}, {110, 110}}));
    EXPECT_EQ(NameOf(partition(1)), "UPPER");
    // One cylinder is 504 KiB: below 720 KiB there is nothing to split.
    EXPECT_EQ(Ask(DMCMD_SPLITPARTITION, 2, 0, 0, kDosType, 512), ULONG(DM_RES_SPLIT_REFUSED));
    // The partition is large enough to split, so the block size alone is at fault, and it has to
    // be rejected before the lower part is cut.
    EXPECT_EQ(Ask(DMCMD_SPLITPARTITION, 0, 0, 0, kDosType, 65536), ULONG(DM_RES_NOT_FOUND));
    EXPECT_EQ(CylinderRanges(), (RangeList{{10, 60}, {61, 109}, {110, 110}})) << "nothing changed";
}

// Resizes of the middle of three partitions (or the one named), by cylinders (modes
// 8..11) or by bytes (modes 0..3).
TEST_F(PartitionEdit, ResizeTable) {
    // The first two partitions touch, while 190 free cylinders (210..399) follow the second and 7
    // (3..9) precede the first. The last ends on the final usable cylinder. The amounts in the
    // table sit on or just beyond these limits.
    const RangeList base = {{10, 109}, {110, 209}, {400, 999}};
    // A positive amount enlarges the partition in modes 8 and 9, so 7 in mode 8 moves the start
    // from 10 down to 3. In modes 10 and 11 it moves the shared boundary up. Force matters where a
    // neighbour would be used up: -99 in mode 10 moves the start from 110 to 11, and the entry
    // before is dropped whole, leaving cylinder 10 free.
    struct Case {
        ULONG index, mode;
        LONG cylinders;
        double bytes;
        ULONG force, result;
        RangeList after;
        const char *what;
    } cases[] = {
        {2, 9, 1, 0, 0, DM_RES_NOT_FOUND, base, "the last past rdb_HiCylinder"},
        {1, 9, 190, 0, 0, DM_RES_CHANGED, {{10, 109}, {110, 399}, {400, 999}}, "the end up to the next"},
        {1, 9, 191, 0, 0, DM_RES_NOT_FOUND, base, "the end into the next"},
        {0, 8, 7, 0, 0, DM_RES_CHANGED, {{3, 109}, {110, 209}, {400, 999}}, "the start down to rdb_LoCylinder"},
        {0, 8, 8, 0, 0, DM_RES_NOT_FOUND, base, "the start below rdb_LoCylinder"},
        {0, 0, 0, 7.0 * kCylinderBytes, 0, DM_RES_CHANGED, {{3, 109}, {110, 209}, {400, 999}}, "the start by bytes"},
        {0, 8, -99, 0, 0, DM_RES_CHANGED, {{109, 109}, {110, 209}, {400, 999}}, "the start up to one cylinder"},
        {0, 8, -100, 0, 0, DM_RES_NOT_FOUND, base, "the start past the end"},
        {0, 9, -100, 0, 0, DM_RES_NOT_FOUND, base, "the end before the start"},
        {1, 10, 10, 0, 0, DM_RES_CHANGED, {{10, 119}, {120, 209}, {400, 999}}, "the boundary with the one before up"},
        {1, 10, -50, 0, 0, DM_RES_CHANGED, {{10, 59}, {60, 209}, {400, 999}}, "the boundary with the one before down"},
        {1, 10, -99, 0, 0, DM_RES_RESIZE_REFUSED, base, "the one before would vanish"},
        {1, 10, -99, 0, 1, DM_RES_CHANGED, {{11, 209}, {400, 999}}, "forced: the one before goes"},
        {1, 10, -107, 0, 1, DM_RES_CHANGED, {{3, 209}, {400, 999}}, "forced, down to rdb_LoCylinder"},
        {1, 10, -108, 0, 1, DM_RES_NOT_FOUND, base, "forced, but past rdb_LoCylinder"},
        {1, 10, 100, 0, 0, DM_RES_NOT_FOUND, base, "the boundary past this one's end"},
        {0, 11, 50, 0, 0, DM_RES_CHANGED, {{10, 159}, {160, 209}, {400, 999}}, "the boundary with the one after"},
        {0, 3, 0, 50.0 * kCylinderBytes, 0, DM_RES_CHANGED, {{10, 159}, {160, 209}, {400, 999}}, "the same by bytes"},
        {0, 11, 99, 0, 0, DM_RES_RESIZE_REFUSED, base, "the one after would vanish"},
        {0, 11, 99, 0, 1, DM_RES_CHANGED, {{10, 208}, {400, 999}}, "forced: the one after goes"},
        {1, 11, 10, 0, 0, DM_RES_NOT_FOUND, base, "no partition just after"},
        {0, 10, 10, 0, 0, DM_RES_NOT_FOUND, base, "no partition just before"},
        {1, 4, 10, 0, 0, DM_RES_NOT_FOUND, base, "mode 4"},
        {1, 12, 10, 0, 0, DM_RES_NOT_FOUND, base, "mode 12"},
    };
    for (const Case &c : cases) {
        FreshLayout();
        Layout(base);
        // The amount comes before the mode here, the reverse of DMCMD_MOVEPARTITION. A negative
        // amount crosses the unsigned argument as its two's complement, so -50 is sent as
        // 0xFFFFFFCE.
        EXPECT_EQ(Ask(DMCMD_RESIZEPARTITION, c.index, ULONG(c.cylinders), c.mode, c.force, 0, c.bytes), c.result) << c.what;
        // Refused rows expect the base list, which also proves that a refusal left neither
        // partition at a boundary half changed.
        EXPECT_EQ(CylinderRanges(), c.after) << c.what;
    }
}

TEST_F(PartitionEdit, MoveTable) {
    // The free room is 7 cylinders before the first partition, 40 before the second, 150 after it
    // and 100 after the last. A move keeps the length, so only these gaps limit it.
    const RangeList base = {{10, 109}, {150, 249}, {400, 899}};
    // A cylinder is 504 KiB.
    struct Case {
        // Modes 1 and 2 ignore the amount and go as far as the room allows; mode 3 takes cylinders
        // and mode 4 KiB. In mode 4 the room is compared before rounding: 75600 KiB fills 150
        // cylinders, and 75601 is refused although it holds no further whole cylinder. Otherwise
        // the amount is cut towards zero, so 1000 and -1000 both move by one cylinder.
        ULONG index, mode;
        LONG amount;
        ULONG result;
        RangeList after;
        const char *what;
    } cases[] = {
        {0, 1, 0, DM_RES_CHANGED, {{3, 102}, {150, 249}, {400, 899}}, "the first down to rdb_LoCylinder"},
        {1, 1, 0, DM_RES_CHANGED, {{10, 109}, {110, 209}, {400, 899}}, "down to the one before"},
        {1, 2, 0, DM_RES_CHANGED, {{10, 109}, {300, 399}, {400, 899}}, "up to the one after"},
        {2, 2, 0, DM_RES_CHANGED, {{10, 109}, {150, 249}, {500, 999}}, "the last up to rdb_HiCylinder"},
        {1, 3, 150, DM_RES_CHANGED, {{10, 109}, {300, 399}, {400, 899}}, "by all the room after"},
        {1, 3, 151, DM_RES_RANGE_REFUSED, base, "by more than the room after"},
        {1, 3, -40, DM_RES_CHANGED, {{10, 109}, {110, 209}, {400, 899}}, "by all the room before"},
        {1, 3, -41, DM_RES_RANGE_REFUSED, base, "by more than the room before"},
        {1, 4, 150 * 504, DM_RES_CHANGED, {{10, 109}, {300, 399}, {400, 899}}, "by KiB, all the room"},
        {1, 4, 150 * 504 + 1, DM_RES_RANGE_REFUSED, base, "by KiB, one more"},
        {1, 4, 1000, DM_RES_CHANGED, {{10, 109}, {151, 250}, {400, 899}}, "by KiB, whole cylinders of it"},
        {1, 4, -1000, DM_RES_CHANGED, {{10, 109}, {149, 248}, {400, 899}}, "by KiB, down"},
        {1, 5, 0, DM_RES_RANGE_REFUSED, base, "mode 5"},
        {1, 7, 0, DM_RES_CHANGED, base, "another mode moves nothing"},
    };
    for (const Case &c : cases) {
        FreshLayout();
        Layout(base);
        EXPECT_EQ(Ask(DMCMD_MOVEPARTITION, c.index, c.mode, ULONG(c.amount)), c.result) << c.what;
        EXPECT_EQ(CylinderRanges(), c.after) << c.what;
    }
}

TEST_F(PartitionEdit, SetRangeStaysBetweenTheNeighbours) {
    Layout({{10, 109}, {150, 249}});
    struct Case {
        ULONG index, low, high, result;
    } cases[] = {
        {0, 3, 149, DM_RES_CHANGED},      {0, 2, 100, DM_RES_RANGE_REFUSED}, {0, 3, 150, DM_RES_RANGE_REFUSED},
        {1, 150, 999, DM_RES_CHANGED},    {1, 149, 999, DM_RES_RANGE_REFUSED}, {1, 150, 1000, DM_RES_RANGE_REFUSED},
        {1, 300, 200, DM_RES_RANGE_REFUSED}, // a partition never ends before it starts
    };
    // The rows build on each other, as the layout is not renewed. The first one stretches
    // partition 0 to 149, and that is why partition 1 may not start at 149 later; in the initial
    // layout that cylinder was free.
    for (const Case &c : cases) {
        EXPECT_EQ(Ask(DMCMD_SETPARTITIONRANGE, c.index, c.low, c.high), c.result) << c.index << ": " << c.low << ".." << c.high;
        if (c.result == DM_RES_CHANGED) {
            EXPECT_EQ(partition(c.index).dp_Block.pb_Environment[DE_LOWCYL], c.low);
            EXPECT_EQ(partition(c.index).dp_Block.pb_Environment[DE_UPPERCYL], c.high);
        }
    }
}

TEST_F(PartitionEdit, LimitsOfEachAttribute) {
    // One partition over 3..999 gives the rows below their figures: rdb_LoCylinder may rise to 3
    // at most, and the area before the partition ends at block 3 * 1008 - 1 = 3023.
    ASSERT_EQ(Create(0, 0), ULONG(DM_RES_PARTITION_MADE));
    DM_FILESYS *fs = GiveFileSystem(0x54455354);
    const ULONG T = 997 * 1008; // blocks of the partition
    // The minimum is written as a subtraction because 2147483648 does not fit a 32-bit signed
    // integer, and the minus sign would be applied only after the literal was read.
    const LONG kMin = -2147483647 - 1, kMax = 2147483647;
    // The limits are two pairs of minimum and maximum, in the order of dm_Arg0 to dm_Arg3, and the
    // first pair lies within the second. For the filesystem fields that depend on a patch flag,
    // the bit is 1 << (attribute - 11): attribute 15 goes with 0x10, 16 with 0x20 and 19 with
    // 0x100.
    struct Case {
        ULONG kind, attribute;
        ULONG patch; // the filesystem entry's patch flags
        LONG limits[4];
        const char *what;
    } cases[] = {
        {DM_KIND_RDB, 4, 0, {512, 512, 512, 512}, "rdb_BlockBytes"},
        {DM_KIND_RDB, 32, 0, {0, 15, 0, 15}, "rdb_RDBBlocksLo"},
        {DM_KIND_RDB, 33, 0, {3023, 3023, 2, 3023}, "rdb_RDBBlocksHi: the area's end, from the blocks in use"},
        {DM_KIND_RDB, 34, 0, {1, 3, 1, 3}, "rdb_LoCylinder: up to the first partition"},
        {DM_KIND_RDB, 35, 0, {999, 999, 3, 999}, "rdb_HiCylinder"},
        {DM_KIND_RDB, 36, 0, {1008, 1008, 1, 1008}, "rdb_CylBlocks"},
        {DM_KIND_RDB, 37, 0, {0, 86400, 0, 86400}, "rdb_AutoParkSeconds"},
        {DM_KIND_RDB, 38, 0, {2, 2, 2, 3023}, "rdb_HighRDSKBlock"},
        {DM_KIND_RDB, 5, 0, {0, 0, 0, 0}, "another field"},
        {DM_KIND_PARTITION, 5, 0, {0, 3, 0, 3}, "pb_Flags"},
        {DM_KIND_PARTITION, 8, 0, {kMin, kMax, kMin, kMax}, "pb_DevFlags"},
        {DM_KIND_PARTITION, 35, 0, {7, 7, 7, 7}, "de_Surfaces"},
        {DM_KIND_PARTITION, 36, 0, {1, 64, 1, 64}, "de_SectorPerBlock"},
        {DM_KIND_PARTITION, 37, 0, {144, 144, 144, 144}, "de_BlocksPerTrack"},
        {DM_KIND_PARTITION, 38, 0, {0, LONG(T), 0, LONG(T)}, "de_Reserved"},
        {DM_KIND_PARTITION, 39, 0, {0, LONG(T) - 2, 0, LONG(T) - 2}, "de_PreAlloc"},
        {DM_KIND_PARTITION, 40, 0, {0, 65535, 0, 65535}, "de_Interleave"},
        {DM_KIND_PARTITION, 44, 0, {0, 5894, 0, 5894}, "de_BufMemType"},
        {DM_KIND_PARTITION, 50, 0, {0, 0, 0, 0}, "de_Control"},
        {DM_KIND_PARTITION, 51, 0, {0, 2, 0, LONG(T) - 2}, "de_BootBlocks"},
        {DM_KIND_PARTITION, 41, 0, {0, 0, 0, 0}, "another field"},
        {DM_KIND_FILESYS, 3, 0, {0, 15, 0, 15}, "fhb_HostID"},
        {DM_KIND_FILESYS, 10, 0, {0, 511, 0, 511}, "fhb_PatchFlags"},
        {DM_KIND_FILESYS, 15, 0, {kMin, kMax, kMin, kMax}, "fhb_StackSize, not patched"},
        {DM_KIND_FILESYS, 15, 0x10, {600, 524288, 0, kMax}, "fhb_StackSize, patched"},
        {DM_KIND_FILESYS, 16, 0, {kMin, kMax, kMin, kMax}, "fhb_Priority, not patched"},
        {DM_KIND_FILESYS, 16, 0x20, {0, 10, -128, 127}, "fhb_Priority, patched"},
        {DM_KIND_FILESYS, 19, 0, {kMin, kMax, kMin, kMax}, "fhb_GlobalVec, not patched"},
        {DM_KIND_FILESYS, 19, 0x100, {-3, -1, -3, -1}, "fhb_GlobalVec, patched"},
        {DM_KIND_FILESYS, 4, 0, {0, 0, 0, 0}, "another field"},
        {DM_KIND_NONE, 4, 0, {0, 0, 0, 0}, "another kind"},
    };
    for (const Case &c : cases) {
        // The entry is looked up anew in each round, so the flags go into the unit's present entry
        // and not through a pointer kept across commands.
        fs = &live().um_FileSys[0];
        fs->df_Block.fhb_PatchFlags = c.patch;
        ASSERT_EQ(Ask(DMCMD_GETLIMITS, 0, c.kind, c.attribute), ULONG(DM_RES_LIMITS)) << c.what;
        const DM_MSG *m = Last();
        // The message arguments are unsigned; without the conversion a limit such as -128 would
        // come out as 4294967168.
        LONG got[4] = {LONG(m->dm_Arg0), LONG(m->dm_Arg1), LONG(m->dm_Arg2), LONG(m->dm_Arg3)};
        EXPECT_EQ(std::vector<LONG>(got, got + 4), std::vector<LONG>(c.limits, c.limits + 4)) << c.what;
    }
    // The unit has one partition and one filesystem, so index 1 is the first invalid one for
    // either kind.
    EXPECT_EQ(Ask(DMCMD_GETLIMITS, 1, DM_KIND_PARTITION, 38), ULONG(DM_RES_BAD_INDEX));
    EXPECT_EQ(Ask(DMCMD_GETLIMITS, 1, DM_KIND_FILESYS, 3), ULONG(DM_RES_BAD_INDEX));
}
