// The rigid-disk reader and writer over the real disk drivers: tables laid out by hand
// in a drive model's image from the published block layout, read into the model (or
// refused when damaged, the image untouched), written back by the writer inside its
// area only, and read back as they were written; and the two text exports.
#include "../../tests/disk_rig.h"
#include "../../tests/front_end.h"
#include "../../devices/device_open.h"
#include "../rdb.h"
#include "../layout_files.h"
#include <diskmason/snapshots.h>
#include <diskmason/unit_model.h>
#include <ata/identify.h>
#include <lsi53c8xx/lsi53c8xx_chip.h>
#include <tavro/host.h>
#include <dos/dostags.h>
#include <cstring>
#include <functional>
#include <algorithm>
#include <map>

using namespace tavro::hw;

namespace {

constexpr ULONG kBlocks = 16384; // 128 cylinders of 4 heads x 32 sectors
constexpr ULONG kB = 512;
constexpr ULONG kEnd = 0xFFFFFFFF;
constexpr ULONG kPfs = 0x50465303, kDos1 = 0x444F5301, kDos3 = 0x444F5303;

using Block = std::vector<UBYTE>;

ULONG Get(const Block &b, size_t at) { return ULONG(b[at]) << 24 | ULONG(b[at + 1]) << 16 | ULONG(b[at + 2]) << 8 | b[at + 3]; }
void Set(Block &b, size_t at, ULONG v) {
    for (int i = 0; i < 4; i++) b[at + i] = UBYTE(v >> (24 - 8 * i));
}
ULONG Id(const char *four) { return ULONG(UBYTE(four[0])) << 24 | UBYTE(four[1]) << 16 | UBYTE(four[2]) << 8 | UBYTE(four[3]); }
// The sum of the first SummedLongs longwords (as the layout defines it).
ULONG Sum(const Block &b) {
    ULONG sum = 0, n = Get(b, 4);
    for (ULONG i = 0; i < n && i < b.size() / 4; i++) sum += Get(b, i * 4);
    return sum;
}
void Seal(Block &b) {
    Set(b, 8, 0);
    Set(b, 8, 0 - Sum(b));
}

// A hand-laid table in the published layout: block numbers and contents as the test
// wants them, sealed when the blocks are put on the image.
struct Table {
    std::map<ULONG, Block> blocks;
    std::vector<UBYTE> fsCode, bootCode, initCode;

    Block &At(ULONG n) {
        auto &b = blocks[n];
        if (b.empty()) b.assign(kB, 0);
        return b;
    }
    static Table Standard() {
        Table t;
        for (int i = 0; i < 600; i++) t.fsCode.push_back(UBYTE(i * 7 + 1));
        for (int i = 0; i < 100; i++) t.bootCode.push_back(UBYTE(0xB0 + i));
        for (int i = 0; i < 40; i++) t.initCode.push_back(UBYTE(0x40 + i));
        // A stale header below the area, which the writer clears.
        Block &stale = t.At(0);
        Set(stale, 0, Id("BOOT"));
        Set(stale, 100, 0x12345678);
        Block &r = t.At(1);
        const ULONG rdsk[] = {Id("RDSK"), 64, 0, 7, kB, 0x48, 9, 4, 6, 10, 2, kEnd, kEnd, kEnd, kEnd, kEnd,
                              128, 32, 4, 1, 128};
        for (size_t i = 0; i < std::size(rdsk); i++) Set(r, i * 4, rdsk[i]);
        const ULONG area[] = {1, 255, 2, 127, 128, 0, 12};
        for (size_t i = 0; i < std::size(area); i++) Set(r, 128 + i * 4, area[i]);
        memcpy(&r[160], "TAVRO   RDB DISK        1.0 ", 28);
        Code(t.At(2), "BOOT", t.bootCode, 0, t.bootCode.size(), kEnd);
        t.Partition(4, 5, "DH1", 66, 127, kDos1, 16);
        t.Partition(5, kEnd, "DH0", 2, 65, kPfs, 19);
        Block &f = t.At(6);
        const ULONG fshd[] = {Id("FSHD"), 64, 0, 7, kEnd, 0, 0, 0, kPfs, 0x00130002, 0x180, 0, 0, 0, 0, 16384, 10, 0, 7,
                              kEnd};
        for (size_t i = 0; i < std::size(fshd); i++) Set(f, i * 4, fshd[i]);
        memcpy(&f[172], "L:pfs3aio", 9);
        Code(t.At(7), "LSEG", t.fsCode, 0, 492, 8);
        Code(t.At(8), "LSEG", t.fsCode, 492, 108, kEnd);
        Block &bad = t.At(9);
        const ULONG badb[] = {Id("BADB"), 128, 0, 7, kEnd, 0, 100, 9000, 200, 9001, 300, 9002};
        for (size_t i = 0; i < std::size(badb); i++) Set(bad, i * 4, badb[i]);
        Code(t.At(10), "LSEG", t.initCode, 0, 40, kEnd);
        // DH1's own boot block, at its first cylinder: a newer "DOS" than its entry says.
        Set(t.At(66 * 128), 0, kDos3);
        return t;
    }
    void Partition(ULONG n, ULONG next, const char *name, ULONG low, ULONG high, ULONG dosType, ULONG tableSize) {
        Block &p = At(n);
        const ULONG head[] = {Id("PART"), 64, 0, 7, next, 0, 0, 0, 0};
        for (size_t i = 0; i < std::size(head); i++) Set(p, i * 4, head[i]);
        p[36] = UBYTE(strlen(name));
        memcpy(&p[37], name, strlen(name));
        const ULONG env[] = {tableSize, 128, 0, 4, 1, 32, 2, 0, 0, low, high, 30, 0, 0x1FE00, 0x7FFFFFFE, 0, dosType, 0, 0, 2};
        for (size_t i = 0; i < std::size(env); i++) Set(p, 128 + i * 4, env[i]);
    }
    static void Code(Block &b, const char *id, const std::vector<UBYTE> &code, size_t from, size_t bytes, ULONG next) {
        Set(b, 0, Id(id));
        Set(b, 4, ULONG(5 + (bytes + 3) / 4));
        Set(b, 12, 7);
        Set(b, 16, next);
        memcpy(&b[20], code.data() + from, bytes);
    }
    // Puts every block on the image, sealed unless listed as left as it is.
    void Lay(DiskImage &image, const std::vector<ULONG> &unsealed = {}) {
        for (auto &[n, b] : blocks) {
            Block copy = b;
            if (n != 0 && std::find(unsealed.begin(), unsealed.end(), n) == unsealed.end()) Seal(copy);
            image.Write(n, 1, copy.data());
        }
    }
};

Block ReadBlock(const DiskImage &image, ULONG n) {
    Block b(kB);
    image.Read(n, 1, b.data());
    return b;
}

std::vector<UBYTE> Bytes(const void *p, size_t n) {
    auto *b = static_cast<const UBYTE *>(p);
    return std::vector<UBYTE>(b, b + n);
}

std::string DriveName(const DM_PARTITION &p) {
    return std::string(reinterpret_cast<const char *>(p.dp_Block.pb_DriveName + 1), p.dp_Block.pb_DriveName[0]);
}

class RigidDisk : public DiskRig {
protected:
    static void SetUpTestSuite() {
        DiskRig::SetUpTestSuite();
        tavro::testing::InstallModule(LSI8XXSCSI_FILE, "Devs/lsi8xxscsi.device");
        tavro::testing::InstallModule(DISKMASON_FILE, "C/diskmason");
        tavro::testing::InstallModule(DMTOOL_FILE, "C/dmtool");
    }
    // dmtool run from a shell command line: its output and return code.
    static LONG Dmtool(const std::string &arguments, std::string *output) {
        BPTR out = IDOS->Open("RAM:dmtool.out", MODE_NEWFILE);
        LONG rc = IDOS->SystemTags(("dmtool " + arguments).c_str(), SYS_Output, out, TAG_DONE);
        IDOS->Close(out);
        *output = ReadHostFile(tavro::HostPath("RAM:dmtool.out"));
        return rc;
    }
    void TearDown() override {
        DiskRig::TearDown();
        adapter_.reset();
    }
    // A disk on the SiI0680 card (unit 0) or on the SCSI adapter (ID 2), its image laid
    // out by the table first.
    DiskImage &Disk(bool scsi, Table table = Table::Standard()) {
        auto image = std::make_unique<DiskImage>(kBlocks, kB);
        DiskImage &ref = *image;
        table.Lay(ref);
        if (scsi) {
            adapter_ = std::make_unique<Lsi53c8xx>("lsi", Lsi53c8xx::Placement{0, 6, 0, 0});
            adapter_->Attach(2, Lsi53c8xx::Disk(std::move(image), "RDB DISK"));
            device_ = "lsi8xxscsi.device";
        } else {
            DriveDescription d;
            d.model = "TAVRO   RDB DISK";
            d.firmware = "1.0";
            d.sectors = kBlocks;
            Card(4).Attach(0, 0, std::make_unique<AtaDisk>(d, std::move(image)));
        }
        StartDriver();
        return ref;
    }
    DM_DEVICE *Open() {
        DmOpenResult r = dm_device_open(device_, IExec->FindTask(nullptr), 0, 0);
        EXPECT_EQ(r.result, ULONG(DM_RES_DEVICE_OPENED)) << tavro::DebugTake();
        return reinterpret_cast<DM_DEVICE *>(r.handle);
    }
    int Reread(DM_DEVICE *d) {
        dm_unit_reset(d, 0, FALSE, FALSE);
        return dm_rdb_read_disk(d, 0, FALSE);
    }
    std::vector<UBYTE> Whole(const DiskImage &image) {
        std::vector<UBYTE> all(kBlocks * kB);
        image.Read(0, kBlocks, all.data());
        return all;
    }

    // What the standard table holds, as the model must show it.
    void ExpectStandardModel(const DM_UNIT &u, const Table &t) {
        const DM_UNITMODEL &m = u.du_Model;
        EXPECT_FALSE(m.um_State & DMUS_NORDB);
        EXPECT_EQ(m.um_DamageCount, 0);
        EXPECT_EQ(m.um_RDB.ri_Block.rdb_CylBlocks, 128u);
        EXPECT_EQ(m.um_RDB.ri_Block.rdb_LoCylinder, 2u);
        ASSERT_EQ(m.um_PartitionCount, 2);
        // In cylinder order, not chain order; the "DOS" partition takes its boot block's type.
        EXPECT_EQ(DriveName(m.um_Partitions[0]), "DH0");
        EXPECT_EQ(DriveName(m.um_Partitions[1]), "DH1");
        EXPECT_EQ(m.um_Partitions[0].dp_Block.pb_Environment[DE_LOWCYL], 2u);
        EXPECT_EQ(m.um_Partitions[1].dp_Block.pb_Environment[DE_UPPERCYL], 127u);
        EXPECT_EQ(m.um_Partitions[0].dp_Block.pb_Environment[DE_DOSTYPE], kPfs);
        EXPECT_EQ(m.um_Partitions[1].dp_Block.pb_Environment[DE_DOSTYPE], kDos3);
        ASSERT_EQ(m.um_FileSysCount, 1);
        const DM_FILESYS &fs = m.um_FileSys[0];
        EXPECT_EQ(fs.df_Block.fhb_DosType, kPfs);
        EXPECT_EQ(fs.df_CodeState, 0u);
        ASSERT_EQ(fs.df_Block.fhb_Reserved1[1], t.fsCode.size());
        EXPECT_EQ(Bytes(reinterpret_cast<const void *>(fs.df_Block.fhb_Reserved1[0]), t.fsCode.size()), t.fsCode);
        ASSERT_EQ(m.um_BootCodeSize, t.bootCode.size());
        EXPECT_EQ(Bytes(m.um_BootCode, m.um_BootCodeSize), t.bootCode);
        ASSERT_EQ(m.um_DriveInitSize, t.initCode.size());
        EXPECT_EQ(Bytes(m.um_DriveInit, m.um_DriveInitSize), t.initCode);
        // Three pairs, the zero pairs after them not taken.
        ASSERT_EQ(m.um_BadBlockCount, 3u);
        for (ULONG i = 0; i < 3; i++) {
            EXPECT_EQ(m.um_BadBlocks[i].bb_Block, 100 * (i + 1));
            EXPECT_EQ(m.um_BadBlocks[i].bb_Replacement, 9000 + i);
        }
    }

    void ReadsTheHandLaidTable(bool scsi) {
        Table t = Table::Standard();
        DiskImage &image = Disk(scsi);
        std::vector<UBYTE> before = Whole(image);
        DM_DEVICE *d = Open();
        ASSERT_NE(d, nullptr);
        ExpectStandardModel(d->dv_Units[0], t);
        EXPECT_EQ(Whole(image), before) << "reading writes nothing";
        // The open made the read the committed copy.
        EXPECT_EQ(d->dv_Units[0].du_Committed.um_PartitionCount, 2);
    }

    // Writes the model with longer filesystem code and 62 bad-block pairs, checks every
    // block of the area against the layout and the rest of the disk against what it
    // was, then reads the area back.
    void WritesAndReadsBack(bool scsi) {
        DiskImage &image = Disk(scsi);
        DM_DEVICE *d = Open();
        ASSERT_NE(d, nullptr);
        DM_UNIT &u = d->dv_Units[0];
        DM_UNITMODEL &m = u.du_Model;
        ASSERT_EQ(m.um_PartitionCount, 2);
        // Nothing changed yet: nothing to write.
        EXPECT_EQ(dm_rdb_write(&u, 0), ULONG(DM_WRITE_NOTHING));

        std::vector<UBYTE> code(1000);
        for (size_t i = 0; i < code.size(); i++) code[i] = UBYTE(i ^ 0x5A);
        auto *newCode = static_cast<UBYTE *>(IExec->AllocPooled(m.um_Pool, 1000));
        memcpy(newCode, code.data(), 1000);
        m.um_FileSys[0].df_Block.fhb_Reserved1[0] = reinterpret_cast<ULONG>(newCode);
        m.um_FileSys[0].df_Block.fhb_Reserved1[1] = 1000;
        auto *pairs = static_cast<DM_BADBLOCK *>(IExec->AllocPooled(m.um_Pool, 62 * sizeof(DM_BADBLOCK)));
        for (ULONG i = 0; i < 62; i++) pairs[i] = {1000 + i, 15000 + i};
        m.um_BadBlocks = pairs;
        m.um_BadBlockCount = 62;
        dm_unit_mark_changed(&u, DMUS_CHG_ALL);

        // Too few cylinders below the partitions: refused, nothing written.
        std::vector<UBYTE> before = Whole(image);
        m.um_RDB.ri_Block.rdb_LoCylinder = 0;
        EXPECT_EQ(dm_rdb_write(&u, 0), (1UL << 16) | DM_WRITE_AREA_SMALL);
        EXPECT_EQ(Whole(image), before);
        m.um_RDB.ri_Block.rdb_LoCylinder = 2;
        // Blocks of another size than the unit's, or an area past its end: nothing written.
        m.um_RDB.ri_Block.rdb_BlockBytes = 1024;
        EXPECT_EQ(dm_rdb_write(&u, 0), (1UL << 16) | DM_WRITE_FAILED);
        m.um_RDB.ri_Block.rdb_BlockBytes = kB;
        m.um_RDB.ri_Block.rdb_RDBBlocksLo = kBlocks - 4;
        m.um_RDB.ri_Block.rdb_LoCylinder = 130;
        EXPECT_EQ(dm_rdb_write(&u, 0), ((kBlocks - 4) << 16) | DM_WRITE_FAILED);
        m.um_RDB.ri_Block.rdb_RDBBlocksLo = 1;
        m.um_RDB.ri_Block.rdb_LoCylinder = 2;
        EXPECT_EQ(Whole(image), before);

        DM_UNITMODEL saved = m;
        std::vector<DM_PARTITION> partitions(m.um_Partitions, m.um_Partitions + 2);
        std::vector<UBYTE> boot = Bytes(m.um_BootCode, m.um_BootCodeSize), init = Bytes(m.um_DriveInit, m.um_DriveInitSize);
        ASSERT_EQ(dm_rdb_write(&u, 0), ULONG(DM_WRITE_DONE));
        EXPECT_FALSE(m.um_State & DMUS_CHG_ALL);

        // The area: RDSK at 1, boot code, two partitions, the header, three blocks of
        // code, the drive-init code and two bad-block blocks; block 11 is the last.
        const ULONG host = d->dv_Defaults.dd_HostID;
        struct Expect { ULONG block; const char *id; ULONG summed; ULONG next; };
        const Expect area[] = {{1, "RDSK", 64, 0},     {2, "BOOT", 30, kEnd},  {3, "PART", 64, 4},
                               {4, "PART", 64, kEnd},  {5, "FSHD", 64, kEnd},  {6, "LSEG", 128, 7},
                               {7, "LSEG", 128, 8},    {8, "LSEG", 9, kEnd},   {9, "LSEG", 15, kEnd},
                               {10, "BADB", 128, 11},  {11, "BADB", 8, kEnd}};
        for (const Expect &e : area) {
            Block b = ReadBlock(image, e.block);
            EXPECT_EQ(Get(b, 0), Id(e.id)) << e.block;
            EXPECT_EQ(Get(b, 4), e.summed) << e.block;
            EXPECT_EQ(Sum(b), 0u) << e.block;
            EXPECT_EQ(Get(b, 12), host) << e.block;
            if (e.block != 1) {
                EXPECT_EQ(Get(b, 16), e.next) << e.block;
            }
        }
        Block r = ReadBlock(image, 1);
        EXPECT_EQ(Get(r, 24), 10u); // bad blocks
        EXPECT_EQ(Get(r, 28), 3u);  // partitions
        EXPECT_EQ(Get(r, 32), 5u);  // filesystem headers
        EXPECT_EQ(Get(r, 36), 9u);  // drive init
        EXPECT_EQ(Get(r, 40), 2u);  // boot code
        EXPECT_EQ(Get(r, 152), 11u);
        EXPECT_EQ(Get(ReadBlock(image, 5), 72), 6u);
        EXPECT_EQ(Get(ReadBlock(image, 3), 28), 0u) << "the engine's problem mask stays in memory";
        // The last code block holds the last 16 bytes; the second bad-block block one pair.
        Block last = ReadBlock(image, 8);
        EXPECT_EQ(Bytes(&last[20], 16), std::vector<UBYTE>(code.end() - 16, code.end()));
        Block bad = ReadBlock(image, 11);
        EXPECT_EQ(Get(bad, 24), 1061u);
        EXPECT_EQ(Get(bad, 28), 15061u);

        // Outside the area only the stale header's first longword changed.
        std::vector<UBYTE> after = Whole(image);
        for (size_t i = 0; i < 4; i++) before[i] = 0;
        EXPECT_TRUE(std::equal(after.begin(), after.begin() + kB, before.begin())) << "block 0";
        EXPECT_TRUE(std::equal(after.begin() + 12 * kB, after.end(), before.begin() + 12 * kB)) << "past the area";

        // Read back: the same model.
        ASSERT_EQ(Reread(d), DM_RDB_READ);
        ASSERT_EQ(m.um_PartitionCount, 2);
        for (ULONG i = 0; i < 2; i++) {
            const ULONG *a = reinterpret_cast<const ULONG *>(&partitions[i]), *b = reinterpret_cast<const ULONG *>(&m.um_Partitions[i]);
            for (ULONG w = 0; w < 64; w++)
                if (w != 2 && w != 3 && w != 4 && w != 7) {
                    EXPECT_EQ(a[w], b[w]) << "partition " << i << " longword " << w;
                }
        }
        ASSERT_EQ(m.um_FileSysCount, 1);
        EXPECT_EQ(Bytes(reinterpret_cast<void *>(m.um_FileSys[0].df_Block.fhb_Reserved1[0]),
                        m.um_FileSys[0].df_Block.fhb_Reserved1[1]),
                  code);
        EXPECT_EQ(m.um_FileSys[0].df_Block.fhb_DosType, kPfs);
        EXPECT_EQ(Bytes(m.um_BootCode, m.um_BootCodeSize), boot);
        EXPECT_EQ(Bytes(m.um_DriveInit, m.um_DriveInitSize), init);
        ASSERT_EQ(m.um_BadBlockCount, 62u);
        EXPECT_EQ(m.um_BadBlocks[61].bb_Block, 1061u);
        // The drive's and the area's fields and the identification, as they were.
        EXPECT_EQ(Bytes(reinterpret_cast<UBYTE *>(&m.um_RDB) + 64, 88), Bytes(reinterpret_cast<UBYTE *>(&saved.um_RDB) + 64, 88));
        EXPECT_EQ(Bytes(reinterpret_cast<UBYTE *>(&m.um_RDB) + 160, 96), Bytes(reinterpret_cast<UBYTE *>(&saved.um_RDB) + 160, 96));
        EXPECT_EQ(m.um_RDB.ri_Block.rdb_HighRDSKBlock, 11u);
    }

    std::unique_ptr<Lsi53c8xx> adapter_;
};

TEST_F(RigidDisk, ReadsAHandLaidTableThroughTheAtaDriver) { ReadsTheHandLaidTable(false); }
TEST_F(RigidDisk, ReadsAHandLaidTableThroughTheScsiDriver) { ReadsTheHandLaidTable(true); }
TEST_F(RigidDisk, WritesInsideItsAreaAndReadsBackThroughTheAtaDriver) { WritesAndReadsBack(false); }
TEST_F(RigidDisk, WritesInsideItsAreaAndReadsBackThroughTheScsiDriver) { WritesAndReadsBack(true); }

// Damaged tables: each list ends at its first bad block, the damage is told, and the
// disk is not written.
TEST_F(RigidDisk, DamagedTablesAreReadUpToTheDamageAndNothingIsWritten) {
    struct Case {
        const char *name;
        std::function<void(Table &)> damage;
        std::vector<ULONG> unsealed;
        int result;
        UWORD partitions;
        std::vector<UWORD> damaged;
    };
    auto relink = [](ULONG block, ULONG next) { return [=](Table &t) { Set(t.At(block), 16, next); }; };
    const Case cases[] = {
        {"rigid disk block checksum", [](Table &t) { Set(t.At(1), 80, 1); }, {1}, DM_RDB_BAD_HEADER, 0, {1}},
        {"PC table signature", [](Table &t) { Set(t.At(1), 508, 0x55AA); }, {1}, DM_RDB_NONE, 0, {}},
        {"rigid disk block in block 15", [](Table &t) { t.blocks[15] = t.blocks[1]; t.blocks.erase(1); t.At(1); }, {},
         DM_RDB_READ, 2, {}},
        {"rigid disk block in block 16", [](Table &t) { t.blocks[16] = t.blocks[1]; t.blocks.erase(1); t.At(1); }, {},
         DM_RDB_NONE, 0, {}},
        {"partition list loops", relink(5, 4), {}, -DM_DAMAGE_PARTITIONS, 2, {4}},
        {"partition link past the disk", relink(5, 20000), {}, -DM_DAMAGE_PARTITIONS, 2, {20000}},
        {"third partition checksum", [](Table &t) { Set(t.At(5), 16, 11); t.Partition(11, kEnd, "DH2", 1, 1, kPfs, 16); },
         {11}, -DM_DAMAGE_PARTITIONS, 2, {11}},
        {"partition sums more longwords than the block", [](Table &t) { Set(t.At(4), 4, 200); }, {},
         -DM_DAMAGE_PARTITIONS, 0, {4}},
        {"filesystem code loops", relink(8, 7), {}, -DM_DAMAGE_FILESYS, 2, {}},
        {"bad-block list wrong id", [](Table &t) { Set(t.At(9), 0, Id("BADX")); }, {}, -DM_DAMAGE_BADBLOCKS, 2, {9}},
        {"boot code checksum", [](Table &t) { Set(t.At(2), 40, 1); }, {2}, -DM_DAMAGE_BOOTCODE, 2, {}},
    };
    DiskImage &image = Disk(true);
    DM_DEVICE *d = Open();
    ASSERT_NE(d, nullptr);
    DM_UNITMODEL &m = d->dv_Units[0].du_Model;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<UBYTE> blank(kB * 32, 0);
        image.Write(0, 32, blank.data());
        Table t = Table::Standard();
        c.damage(t);
        t.Lay(image, c.unsealed);
        std::vector<UBYTE> before = Whole(image);
        EXPECT_EQ(Reread(d), c.result);
        EXPECT_EQ(dm_unit_entry_count(&d->dv_Units[0], DM_LIST_PARTITIONS), c.partitions);
        EXPECT_EQ(std::vector<UWORD>(m.um_Damaged, m.um_Damaged + m.um_DamageCount), c.damaged);
        EXPECT_EQ(bool(m.um_State & DMUS_NORDB), c.result == DM_RDB_NONE || c.result == DM_RDB_BAD_HEADER);
        EXPECT_EQ(Whole(image), before);
    }
    // What the code state words say of a damaged chain: kind and block.
    Table loop = Table::Standard();
    Set(loop.At(2), 40, 1);
    Set(loop.At(8), 16, 7);
    loop.Lay(image, {2});
    EXPECT_EQ(Reread(d), -(DM_DAMAGE_FILESYS | DM_DAMAGE_BOOTCODE));
    ASSERT_EQ(m.um_FileSysCount, 1);
    EXPECT_EQ(m.um_FileSys[0].df_CodeState, 7u << 16 | 0x1);
    EXPECT_EQ(m.um_FileSys[0].df_Block.fhb_Reserved1[0], 0u);
    EXPECT_EQ(m.um_BootCodeState, 2u << 16 | 0x4);
    EXPECT_EQ(m.um_BootCode, nullptr);
    // A header without a code chain is no damage.
    Table none = Table::Standard();
    Set(none.At(6), 72, kEnd);
    none.Lay(image);
    EXPECT_EQ(Reread(d), DM_RDB_READ);
    EXPECT_EQ(m.um_FileSys[0].df_CodeState, ULONG(DMCS_NOCODE));
    EXPECT_EQ(m.um_FileSys[0].df_Block.fhb_Reserved1[1], 0u);
}

// The partitions on the disk that the model no longer has, by name.
TEST_F(RigidDisk, LostPartitionsAreNamed) {
    Disk(false);
    DM_DEVICE *d = Open();
    ASSERT_NE(d, nullptr);
    DM_UNIT &u = d->dv_Units[0];
    char names[64];
    memset(names, 'x', sizeof names);
    EXPECT_EQ(dm_lost_partitions(&u, names, sizeof names), 0);
    EXPECT_EQ(names[0], 0);
    ASSERT_EQ(dm_unit_remove_entry(&u, 0, DM_LIST_PARTITIONS), 1);
    EXPECT_EQ(dm_lost_partitions(&u, names, sizeof names), 1);
    EXPECT_EQ(std::string(names, 5), std::string("DH0\0\0", 5));
    // A name that does not fit is counted and not written.
    EXPECT_EQ(dm_lost_partitions(&u, names, 4), 1);
    EXPECT_EQ(names[0], 0);
}

// DH0 of the standard table as a mount-list entry of a file of its own.
const std::string kDh0Entry =
        "\n\tDevice\t\t= sii0680ata.device\n\tUnit\t\t= 0\n\tFlags\t\t= 0\n\tSurfaces\t= 4\n"
        "\tSectorsPerBlock\t= 1\n\tBlocksPerTrack\t= 32\n\tReserved\t= 2\n\tLowCyl\t\t= 2\n\tHighCyl\t\t= 65\n"
        "\tBuffers\t\t= 30\n\tBufMemType\t= 0\n\tMaxTransfer\t= 0x1fe00\n\tMask\t\t= 0x7ffffffe\n"
        "\tDosType\t\t= 0x50465303\n\tBootBlocks\t\t= 2\n\tPriority\t= 10\n\tStacksize\t= 16384\n"
        "\tGlobVec\t\t= -1\n\tFileSystem\t= L:pfs3aio\n#\n";

std::string ReadText(const char *dosPath) { return ReadHostFile(tavro::HostPath(dosPath)); }

TEST_F(RigidDisk, ExportsMatchTheirGoldenTexts) {
    Disk(false);
    DM_DEVICE *d = Open();
    ASSERT_NE(d, nullptr);
    DM_UNIT &u = d->dv_Units[0];
    // DH1 (table size 16) has no filesystem entry for its type and gets no BootBlocks line.
    const std::string dh1 =
        "DH1:\n\tDevice\t\t= sii0680ata.device\n\tUnit\t\t= 0\n\tFlags\t\t= 0\n\tSurfaces\t= 4\n"
        "\tSectorsPerBlock\t= 1\n\tBlocksPerTrack\t= 32\n\tReserved\t= 2\n\tLowCyl\t\t= 66\n\tHighCyl\t\t= 127\n"
        "\tBuffers\t\t= 30\n\tBufMemType\t= 0\n\tMaxTransfer\t= 0x1fe00\n\tMask\t\t= 0x7ffffffe\n"
        "\tDosType\t\t= 0x444f5303\n\tGlobVec\t\t= -1\n#\n";
    EXPECT_EQ(dm_export_mountlist(&u, 0, d, "RAM:Mountlist", 1), 0u);
    EXPECT_EQ(ReadText("RAM:Mountlist"), kDh0Entry);
    EXPECT_EQ(dm_export_mountlist(&u, 1, d, "RAM:Mountlist", 0), 0u);
    EXPECT_EQ(ReadText("RAM:Mountlist"), kDh0Entry + dh1);
    // Appending needs the file; a path that cannot be made gives the DOS error.
    EXPECT_EQ(dm_export_mountlist(&u, 1, d, "RAM:NoSuchList", 0), ULONG(ERROR_OBJECT_NOT_FOUND));
    EXPECT_NE(dm_export_rdbtext(&u, d, "NOSUCHVOLUME:rdb.txt"), 0u);

    // A filesystem file name of 70 characters cuts its line, line end and all.
    std::string longName(70, 'n');
    memcpy(reinterpret_cast<char *>(&u.du_Model.um_FileSys[0].df_Block) + 172, longName.c_str(), 71);
    EXPECT_EQ(dm_export_mountlist(&u, 0, d, "RAM:Long", 1), 0u);
    std::string cut = ReadText("RAM:Long");
    EXPECT_NE(cut.find("\tFileSystem\t= " + std::string(65, 'n') + "#\n"), std::string::npos) << cut;

    EXPECT_EQ(dm_export_rdbtext(&u, d, "RAM:rdb.txt"), 0u);
    EXPECT_EQ(ReadText("RAM:rdb.txt"),
              "/* RigidDiskBlock. */\n"
              "TAVRO" + std::string(4, ' ') + "RDB DISK" + std::string(9, ' ') + "1.0 :    disk = sii0680ata.device\n" +
              "\tUnit = 0\n\tBytesperBlock = 512\n\t/* Physical drive characteristics */\n"
              "\tCylinders = 128\n\tHeads = 4\n\tSectors = 32\n\tInterleave = 1\n"
              "\t/* Logical drive characteristics */\n\tMinCyl = 2 ; MaxCyl = 127\n\tCylinderBlocks = 128\n"
              "\tRDBlow = 1 ; RDBhi = 255\n\tHiLun = FALSE\n\tHiID = FALSE\n\tHiDrive = FALSE\n"
              "\tReselect = FALSE\n\tSynchronous = TRUE\n#\n");

    // Texts from the disk and the drive holding a line end, terminal controls and a
    // backslash are written escaped: each entry keeps its lines, and the escapes read back
    // to the bytes.
    const std::string name = "A\nB\x1b[2J\\", vendor = "V\r\x9b" "1m   ";
    u.du_Model.um_Partitions[1].dp_Block.pb_DriveName[0] = UBYTE(name.size());
    memcpy(u.du_Model.um_Partitions[1].dp_Block.pb_DriveName + 1, name.data(), name.size());
    memcpy(u.du_Vendor, vendor.data(), vendor.size());
    memcpy(reinterpret_cast<char *>(&u.du_Model.um_FileSys[0].df_Block) + 172, "L:fs\x07", 6);
    EXPECT_EQ(dm_export_mountlist(&u, 0, d, "RAM:Escaped", 1), 0u);
    EXPECT_EQ(dm_export_mountlist(&u, 1, d, "RAM:Escaped", 0), 0u);
    std::string dh0 = kDh0Entry;
    dh0.replace(dh0.find("L:pfs3aio"), 9, "L:fs\\x07");
    const std::string list = ReadText("RAM:Escaped");
    EXPECT_EQ(list, dh0 + "A\\x0AB\\x1B[2J\\x5C:" + dh1.substr(4)) << list;
    EXPECT_EQ(dm_export_rdbtext(&u, d, "RAM:rdb.txt"), 0u);
    const std::string rdb = ReadText("RAM:rdb.txt");
    EXPECT_EQ(rdb.substr(0, rdb.find('\t')), "/* RigidDiskBlock. */\nV\\x0D\\x9B1m    RDB DISK" +
                                                  std::string(9, ' ') + "1.0 :    disk = sii0680ata.device\n");
    auto unescaped = [](const std::string &text) {
        std::string bytes;
        for (size_t i = 0; i < text.size(); i++)
            if (text.compare(i, 2, "\\x") == 0 && i + 4 <= text.size()) {
                bytes += char(std::stoi(text.substr(i + 2, 2), nullptr, 16));
                i += 3;
            } else {
                bytes += text[i];
            }
        return bytes;
    };
    const size_t nameAt = dh0.size();
    EXPECT_EQ(unescaped(list.substr(nameAt, list.find(":\n", nameAt) - nameAt)), name);
    const size_t vendorAt = rdb.find('\n') + 1;
    EXPECT_EQ(unescaped(rdb.substr(vendorAt, rdb.find(" RDB DISK") - vendorAt)), vendor);
}

} // namespace

namespace {

std::vector<UBYTE> HostBytes(const char *dosPath) {
    std::string s = ReadHostFile(tavro::HostPath(dosPath));
    return std::vector<UBYTE>(s.begin(), s.end());
}
void PutHostBytes(const char *dosPath, const std::vector<UBYTE> &bytes) {
    BPTR f = IDOS->Open(dosPath, MODE_NEWFILE);
    ASSERT_NE(f, 0);
    IDOS->Write(f, bytes.data(), LONG(bytes.size()));
    IDOS->Close(f);
}
ULONG GetV(const std::vector<UBYTE> &b, size_t at) {
    return ULONG(b[at]) << 24 | ULONG(b[at + 1]) << 16 | ULONG(b[at + 2]) << 8 | b[at + 3];
}

// A block-list record of n entries, its checksum set (or not) as the layout says.
std::vector<UBYTE> Hrc2(ULONG n, bool sealed = true, ULONG size = 0, const char *firstName = "") {
    if (!size) size = 104 + 60 * (n - 1);
    Block r(size, 0);
    if (size >= 100) memcpy(&r[40 + 28], firstName, strlen(firstName));
    const ULONG head[] = {Id("HRC2"), n, kB, 0, 128, 128, 4, 32};
    for (size_t i = 0; i < std::size(head); i++) Set(r, i * 4, head[i]);
    for (ULONG i = 0; i < n && 40 + 60 * i + 60 <= size; i++) {
        Set(r, 40 + 60 * i, 2 + 10 * i);
        Set(r, 44 + 60 * i, 11 + 10 * i);
        Set(r, 48 + 60 * i, kB);
        Set(r, 52 + 60 * i, 3 + i);  // reserved blocks
        Set(r, 60 + 60 * i, kDos3);
        Set(r, 64 + 60 * i, 5);      // boot priority
    }
    ULONG sum = 0;
    for (size_t i = 0; i + 4 <= size; i += 4) sum += Get(r, i);
    if (sealed && size % 4 == 0) Set(r, size - 4, Get(r, size - 4) - sum);
    return r;
}

} // namespace

// A unit's layout saved as a layout file, its chunks in their order, put back exactly
// onto the disk after the model changed, and refused on a disk of another size; the
// probe tells layout files and block-list records apart.
TEST_F(RigidDisk, LayoutFilesSaveRestoreAndProbe) {
    Disk(false);
    DM_DEVICE *d = Open();
    ASSERT_NE(d, nullptr);
    DM_UNIT &u = d->dv_Units[0];
    DM_UNITMODEL &m = u.du_Model;
    ASSERT_FALSE(m.um_State & DMUS_ERRORS) << std::hex << m.um_RDBErrors;
    ASSERT_EQ(dm_layout_save(&u, "RAM:layout", 0, "two partitions"), DM_LAYOUT_DONE);
    EXPECT_EQ(dm_layout_save(&u, "RAM:layout", 0, nullptr), DM_LAYOUT_EXISTS);

    // The file as the format lays it out: header, then the chunks in the writer's order.
    std::vector<UBYTE> file = HostBytes("RAM:layout");
    ASSERT_GE(file.size(), 160u);
    EXPECT_EQ(GetV(file, 0), Id("PCPF"));
    EXPECT_EQ(GetV(file, 4), 0x00010000u);
    EXPECT_EQ(GetV(file, 8), 0x00010002u);  // one filesystem, two partitions
    EXPECT_EQ(GetV(file, 12) >> 16, 7u);    // drive init, bad blocks, boot code
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&file[16])), "two partitions");
    std::vector<std::pair<std::string, ULONG>> chunks;
    for (size_t at = 160; at + 8 <= file.size();) {
        ULONG id = GetV(file, at), length = GetV(file, at + 4);
        chunks.push_back({std::string(reinterpret_cast<const char *>(&file[at]), 4), length});
        at += 8 + length;
        if (id == Id("STOP")) {
            EXPECT_EQ(at, file.size());
            break;
        }
    }
    const std::vector<std::pair<std::string, ULONG>> order = {
        {"PSGE", 40}, {"PSDL", 20}, {"PRDB", 512}, {"PERR", 16}, {"PRDB", 24}, {"PPAR", 512},
        {"PDIL", 40}, {"PA1B", 100}, {"PFSY", 264}, {"PFSL", 600}, {"STOP", 0}};
    EXPECT_EQ(chunks, order);

    DM_PROBEINFO info;
    memset(&info, 0x55, sizeof info);
    EXPECT_EQ(dm_layout_probe(&u, "RAM:layout", &info, 0), DM_LAYOUT_DONE);
    EXPECT_STREQ(info.pi_Description, "two partitions");
    EXPECT_EQ(info.pi_Partitions, 2);
    EXPECT_EQ(info.pi_FileSystems, 1);
    EXPECT_EQ(info.pi_TooBig, 0);
    EXPECT_EQ(dm_layout_probe(&u, "RAM:layout", &info, 1), DM_LAYOUT_DONE);
    EXPECT_EQ(info.pi_TooBig, 0);

    // Restored exactly after the model lost a partition and its code.
    ASSERT_EQ(dm_unit_remove_entry(&u, 0, DM_LIST_PARTITIONS), 1);
    m.um_BootCode = nullptr;
    m.um_BootCodeSize = 0;
    ASSERT_EQ(dm_layout_restore(&u, "RAM:layout"), DM_LAYOUT_DONE);
    ExpectStandardModel(u, Table::Standard());
    EXPECT_EQ(m.um_State & DMUS_CHG_ALL, DMUS_CHG_ALL);

    // Damaged files: cut short (no STOP) and a chunk length past the end.
    struct Bad { const char *name; std::vector<UBYTE> bytes; int result; };
    std::vector<UBYTE> cut(file.begin(), file.end() - 8), longer = file, version = file;
    Set(longer, 164, 0x7FFFFFF0);
    Set(version, 4, 0x00020000);
    const Bad bad[] = {
        {"no STOP", cut, DM_LAYOUT_DAMAGED},
        {"chunk past the end", longer, DM_LAYOUT_DAMAGED},
        {"another version", version, DM_LAYOUT_VERSION},
        {"block list of one entry", Hrc2(1), DM_LAYOUT_BLOCKLIST},
        {"block list of two entries", Hrc2(2), DM_LAYOUT_BLOCKLIST},
        {"block list of 99 bytes", Hrc2(1, true, 99), DM_LAYOUT_UNKNOWN},
        {"block list whose sum is not 0", Hrc2(2, false), DM_LAYOUT_UNKNOWN},
        {"block list of another count", Hrc2(2, true, 104), DM_LAYOUT_UNKNOWN},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        PutHostBytes("RAM:bad", b.bytes);
        EXPECT_EQ(dm_layout_probe(&u, "RAM:bad", &info, 0), b.result);
        if (b.result != DM_LAYOUT_BLOCKLIST) {
            EXPECT_NE(dm_layout_restore(&u, "RAM:bad"), DM_LAYOUT_DONE);
        }
    }
    EXPECT_EQ(dm_layout_probe(&u, "RAM:none", &info, 0), DM_LAYOUT_NO_FILE);
    // The model is whole still after the refusals that came before it was emptied.
    PutHostBytes("RAM:bad", version);
    EXPECT_EQ(dm_layout_restore(&u, "RAM:bad"), DM_LAYOUT_VERSION);
    ExpectStandardModel(u, Table::Standard());

    // Another disk: a different capacity.
    u.du_Geometry.dg_Capacity += 1;
    EXPECT_EQ(dm_layout_probe(&u, "RAM:layout", &info, 0), DM_LAYOUT_OTHER_DISK);
    EXPECT_EQ(dm_layout_restore(&u, "RAM:layout"), DM_LAYOUT_OTHER_DISK);
    u.du_Geometry.dg_Capacity -= 1;
}

// dmtool over the engine and the real driver: the table read from the disk, a
// partition's mount-list entry, and a layout saved, then written back onto a disk whose
// rigid-disk area was wiped.
TEST_F(RigidDisk, DmtoolPrintsTheTableExportsItAndWritesItFromALayoutFile) {
    DiskImage &image = Disk(false);
    std::string out;
    ASSERT_EQ(Dmtool("sii0680ata.device", &out), 0) << out;
    const std::string table = "layout 2 partitions\n"
                              "partition DH0 cylinders 2-65 type 0x50465303\n"
                              "partition DH1 cylinders 66-127 type 0x444F5303\n"
                              "filesystem type 0x50465303 version 19.2 code 600 bytes\n"
                              "boot code 100 bytes\ndrive init 40 bytes\nbad blocks 3\n";
    EXPECT_NE(out.find(table), std::string::npos) << out;
    ASSERT_EQ(Dmtool("sii0680ata.device MOUNTLIST=0", &out), 0) << out;
    EXPECT_EQ(out, kDh0Entry);
    ASSERT_EQ(Dmtool("sii0680ata.device RDBTEXT", &out), 0) << out;
    EXPECT_EQ(out.rfind("/* RigidDiskBlock. */\n", 0), 0u) << out;
    EXPECT_NE(out.find("\tMinCyl = 2 ; MaxCyl = 127\n"), std::string::npos) << out;
    EXPECT_EQ(Dmtool("sii0680ata.device MOUNTLIST=2", &out), RETURN_ERROR) << "no third partition";
    ASSERT_EQ(Dmtool("sii0680ata.device SAVE=RAM:saved.layout", &out), 0) << out;
    EXPECT_EQ(out, "saved RAM:saved.layout\n");

    std::vector<UBYTE> blank(kB * 16, 0);
    image.Write(0, 16, blank.data());
    ASSERT_EQ(Dmtool("sii0680ata.device", &out), 0) << out;
    EXPECT_NE(out.find("layout none\n"), std::string::npos) << out;
    EXPECT_EQ(Dmtool("sii0680ata.device SAVE=RAM:none.layout", &out), RETURN_ERROR);
    EXPECT_EQ(out, "dmtool: the layout is not saved: the unit has no rigid disk block\n");
    ASSERT_EQ(Dmtool("sii0680ata.device WRITE=RAM:saved.layout", &out), 0) << out;
    EXPECT_EQ(out.rfind("written RAM:saved.layout\n", 0), 0u) << out;
    EXPECT_NE(out.find(table), std::string::npos) << out;
    // On the disk, in the writer's order from block 1.
    const char *ids[] = {"RDSK", "BOOT", "PART", "PART", "FSHD", "LSEG", "LSEG", "LSEG", "BADB"};
    for (ULONG i = 0; i < std::size(ids); i++) {
        Block b = ReadBlock(image, 1 + i);
        EXPECT_EQ(Get(b, 0), Id(ids[i])) << i;
        EXPECT_EQ(Sum(b), 0u) << i;
    }
    ASSERT_EQ(Dmtool("sii0680ata.device", &out), 0) << out;
    EXPECT_NE(out.find(table), std::string::npos) << out;

    // The rigid disk block with one byte changed, so that its checksum fails: damage, not
    // a disk without a table.
    Block rdsk = ReadBlock(image, 1);
    rdsk[100] ^= 0x01;
    image.Write(1, 1, rdsk.data());
    ASSERT_EQ(Dmtool("sii0680ata.device", &out), 0) << out;
    EXPECT_NE(out.find("layout damage\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("layout none"), std::string::npos) << out;

    // A name holding terminal controls (a title change, the 8-bit control sequence
    // introducer, a clear) and a backslash is shown escaped.
    Table named = Table::Standard();
    named.Partition(5, kEnd, "\x1b]0;x\a\x9b" "2J\\", 2, 65, kPfs, 19);
    named.Lay(image);
    ASSERT_EQ(Dmtool("sii0680ata.device", &out), 0) << out;
    EXPECT_NE(out.find("partition \\x1B]0;x\\x07\\x9B2J\\x5C cylinders 2-65 type 0x50465303\n"), std::string::npos)
        << out;
    // Such a name is an error of the layout, which the engine does not save: the reason is given.
    EXPECT_EQ(Dmtool("sii0680ata.device SAVE=RAM:named.layout", &out), RETURN_ERROR);
    EXPECT_EQ(out, "dmtool: the layout is not saved: it has errors\n"
                   "  partition 0 \"\\x1B]0;x\\x07\\x9B2J\\x5C\": its drive name is not 1 to 31 printable characters\n");

    // A backslash is printable: such a name is saved, and comes back from the layout file
    // byte for byte onto a wiped disk.
    Table slashed = Table::Standard();
    slashed.Partition(5, kEnd, "W\\0", 2, 65, kPfs, 19);
    slashed.Lay(image);
    ASSERT_EQ(Dmtool("sii0680ata.device SAVE=RAM:slashed.layout", &out), 0) << out;
    image.Write(0, 16, blank.data());
    ASSERT_EQ(Dmtool("sii0680ata.device WRITE=RAM:slashed.layout", &out), 0) << out;
    EXPECT_NE(out.find("partition W\\x5C0 cylinders 2-65 type 0x50465303\n"), std::string::npos) << out;
    bool found = false;
    for (ULONG n = 1; n < 16 && !found; n++) {
        const Block b = ReadBlock(image, n);
        found = Get(b, 0) == Id("PART") && b[36] == 3 && !memcmp(&b[37], "W\\0", 3);
    }
    EXPECT_TRUE(found) << "the name written back as it was saved";
}

// A block-list record makes a fresh layout of its entries; a bad record changes nothing.
TEST_F(RigidDisk, BlockListRecordsAreImported) {
    Disk(false);
    DM_DEVICE *d = Open();
    ASSERT_NE(d, nullptr);
    DM_UNIT &u = d->dv_Units[0];
    DM_UNITMODEL &m = u.du_Model;
    PutHostBytes("RAM:bad.hrc", Hrc2(2, false));
    EXPECT_EQ(dm_blocklist_import(&u, "RAM:bad.hrc", d), DM_IMPORT_INVALID);
    // Sound records that cannot describe this unit: another block size, more cylinders.
    std::vector<UBYTE> other = Hrc2(2);
    Set(other, 8, 1024);
    Set(other, other.size() - 4, Get(other, other.size() - 4) - 512);
    PutHostBytes("RAM:bad.hrc", other);
    EXPECT_EQ(dm_blocklist_import(&u, "RAM:bad.hrc", d), DM_IMPORT_INVALID);
    std::vector<UBYTE> larger = Hrc2(2);
    Set(larger, 16, 129);
    Set(larger, larger.size() - 4, Get(larger, larger.size() - 4) - 1);
    PutHostBytes("RAM:bad.hrc", larger);
    EXPECT_EQ(dm_blocklist_import(&u, "RAM:bad.hrc", d), DM_IMPORT_INVALID);
    ASSERT_EQ(m.um_PartitionCount, 2) << "the model as read";
    EXPECT_EQ(dm_blocklist_import(&u, "RAM:none.hrc", d), DM_IMPORT_NO_FILE);

    PutHostBytes("RAM:two.hrc", Hrc2(2, true, 0, "WORK"));
    ASSERT_EQ(dm_blocklist_import(&u, "RAM:two.hrc", d), DM_IMPORT_DONE);
    EXPECT_EQ(m.um_RDB.ri_Block.rdb_CylBlocks, 128u);
    EXPECT_EQ(m.um_RDB.ri_Block.rdb_HiCylinder, 127u);
    EXPECT_EQ(m.um_RDB.ri_Block.rdb_LoCylinder, 2u) << "lowered to the first entry's start";
    ASSERT_EQ(m.um_PartitionCount, 2);
    const char *names[] = {"WORK", "DH0"};
    for (ULONG i = 0; i < 2; i++) {
        const ULONG *env = m.um_Partitions[i].dp_Block.pb_Environment;
        EXPECT_EQ(DriveName(m.um_Partitions[i]), names[i]);
        EXPECT_EQ(env[DE_LOWCYL], 2 + 10 * i);
        EXPECT_EQ(env[DE_UPPERCYL], 11 + 10 * i);
        EXPECT_EQ(env[DE_DOSTYPE], kDos3);
        EXPECT_EQ(env[DE_RESERVEDBLKS], 3 + i);
        EXPECT_EQ(env[DE_BOOTPRI], 5u);
    }
    EXPECT_TRUE(m.um_State & DMUS_UNSAVED);
    // Written and read back as any layout.
    ASSERT_EQ(dm_rdb_write(&u, 0), ULONG(DM_WRITE_DONE));
    ASSERT_EQ(Reread(d), DM_RDB_READ);
    EXPECT_EQ(m.um_PartitionCount, 2);
}

// The rigid disk blocks into an image file and back: the file holds the area from block
// 0, empty below rdb_RDBBlocksLo; the reader takes it while the disk has none.
TEST_F(RigidDisk, ImageFilesHoldTheAreaAndReadBack) {
    DiskImage &image = Disk(true);
    DM_DEVICE *d = Open();
    ASSERT_NE(d, nullptr);
    DM_UNIT &u = d->dv_Units[0];
    BPTR file = IDOS->Open("RAM:rdb.img", MODE_NEWFILE);
    ASSERT_NE(file, 0);
    // Written even without unsaved changes.
    EXPECT_EQ(dm_rdb_write(&u, file), ULONG(DM_WRITE_DONE));
    IDOS->Close(file);
    std::vector<UBYTE> bytes = HostBytes("RAM:rdb.img");
    ASSERT_EQ(bytes.size(), 10 * kB);
    EXPECT_EQ(std::vector<UBYTE>(bytes.begin(), bytes.begin() + kB), std::vector<UBYTE>(kB, 0));
    const char *ids[] = {"RDSK", "BOOT", "PART", "PART", "FSHD", "LSEG", "LSEG", "LSEG", "BADB"};
    for (ULONG i = 0; i < std::size(ids); i++) {
        Block b(bytes.begin() + (i + 1) * kB, bytes.begin() + (i + 2) * kB);
        EXPECT_EQ(Get(b, 0), Id(ids[i])) << i;
        EXPECT_EQ(Sum(b), 0u) << i;
    }

    std::vector<UBYTE> blank(kB * 16, 0);
    image.Write(0, 16, blank.data());
    std::vector<UBYTE> before = Whole(image);
    dm_unit_reset(d, 0, FALSE, FALSE);
    ASSERT_EQ(dm_rdb_read_file(d, 0, FALSE, "RAM:rdb.img"), DM_RDB_READ);
    ExpectStandardModel(u, Table::Standard());
    EXPECT_EQ(Whole(image), before);
    EXPECT_EQ(dm_rdb_read_file(d, 0, FALSE, "RAM:no.img"), 0);
}

// A layout file fitted onto a unit: the same byte layout where the unit's area is as
// large, scaled in mode 0, and on a smaller area by position (2) or from the end (1).
TEST_F(RigidDisk, LayoutFilesAreFittedOntoAnotherArea) {
    Disk(false);
    DM_DEVICE *d = Open();
    ASSERT_NE(d, nullptr);
    DM_UNIT &u = d->dv_Units[0];
    DM_UNITMODEL &m = u.du_Model;
    ASSERT_EQ(dm_layout_save(&u, "RAM:fit.layout", 1, nullptr), DM_LAYOUT_DONE);
    using Ranges = std::vector<std::pair<ULONG, ULONG>>;
    auto ranges = [&] {
        Ranges r;
        for (ULONG i = 0; i < m.um_PartitionCount; i++)
            r.push_back({m.um_Partitions[i].dp_Block.pb_Environment[DE_LOWCYL], m.um_Partitions[i].dp_Block.pb_Environment[DE_UPPERCYL]});
        return r;
    };
    struct Case { const char *name; UBYTE mode; ULONG high; Ranges expect; };
    const Case cases[] = {
        {"same area, by position", 2, 127, {{2, 65}, {66, 127}}},
        {"same area, scaled", 0, 127, {{2, 65}, {66, 127}}},
        {"smaller area, by position", 2, 70, {{2, 65}, {66, 70}}},
        {"much smaller area, by position", 2, 50, {{2, 50}}},
        {"smaller area, from the end", 1, 70, {{2, 8}, {9, 70}}},
        {"smaller area, scaled", 0, 64, {{2, 32}, {33, 64}}},
    };
    UWORD grew = 9;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m.um_RDB.ri_Block.rdb_HiCylinder = c.high;
        ASSERT_EQ(dm_layout_fit(&u, "RAM:fit.layout", c.mode, d, &grew), DM_LAYOUT_DONE);
        EXPECT_EQ(grew, 0);
        EXPECT_EQ(ranges(), c.expect);
        ASSERT_GE(m.um_PartitionCount, 1);
        EXPECT_EQ(DriveName(m.um_Partitions[0]), "DH0");
        EXPECT_EQ(m.um_Partitions[0].dp_Block.pb_Environment[DE_DOSTYPE], kPfs);
        EXPECT_EQ(m.um_FileSysCount, 1);
        EXPECT_EQ(m.um_BootCodeSize, 100u);
        EXPECT_EQ(m.um_DriveInit, nullptr) << "drive-init code is not taken over";
        EXPECT_EQ(m.um_BadBlockCount, 0u) << "nor are the bad-block pairs";
    }
    PutHostBytes("RAM:bad", Hrc2(1));
    EXPECT_EQ(dm_layout_fit(&u, "RAM:bad", 0, d, &grew), DM_LAYOUT_UNKNOWN);
}
