// BlockCopy run from the shell against the disk devices and their models, with the cards
// put in by the machine description lines docs/ata.md shows: a FAT image made by Debian's
// tools written to a SiI0680 disk, a SCSI disk and a floppy and read back byte for byte;
// the sizes it refuses and how far it says it got when the disk fails.
#include "driver_fixture.h"
#include <fluxcard/machine_card.h>
#include <proto/dos.h>
#include <tavro/host.h>
#include <sys/stat.h>
#include <unistd.h>

struct DOSIFace *IDOS = nullptr;

namespace {

using namespace ata_test;

class BlockCopyTest : public DriverTest {
protected:
    static void SetUpTestSuite() {
        DriverTest::SetUpTestSuite();
        tavro::testing::InstallModule(LSI8XXSCSI_FILE, "Devs/lsi8xxscsi.device");
        tavro::testing::InstallModule(FLUXCARD_DEVICE_FILE, "Devs/fluxcard.device");
        tavro::testing::InstallModule(BLOCKCOPY_PROGRAM_FILE, "C/BlockCopy");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36)); // dos keeps what its first open makes
    }
    void SetUp() override {
        DriverTest::SetUp();
        dos_ = IExec->OpenLibrary("dos.library", 36);
        ASSERT_NE(dos_, nullptr);
        IDOS = reinterpret_cast<DOSIFace *>(IExec->GetInterface(dos_, "main", 1, nullptr));
        root_ = tavro::testing::TreeRoot();
        mkdir((root_ + "/disks").c_str(), 0755);
    }
    void TearDown() override {
        DropMachine();
        IExec->DropInterface(reinterpret_cast<Interface *>(IDOS));
        IExec->CloseLibrary(dos_);
        DriverTest::TearDown();
    }
    // The machine of these description lines, with the blank images they name.
    void Machine(const std::string &lines, const std::vector<std::pair<std::string, ULONG>> &blanks) {
        for (const auto &[name, bytes] : blanks) ASSERT_EQ(Host("truncate -s " + std::to_string(bytes) + " " + root_ + "/" + name), "");
        std::ofstream(root_ + "/Machine.cards") << lines;
        MachineReport report = LoadMachineDescription(root_ + "/Machine.cards");
        ASSERT_TRUE(report.errors.empty()) << report.errors[0];
    }
    // The driver started by an open of the test's, so that what its start-up keeps for ever
    // is not counted as left behind by the command.
    void Start(const char *device, ULONG unit, ULONG flags = 0) {
        device_ = device;
        Opened(unit, flags);
    }
    // A FAT image of `blocks` sectors holding a note, made by mkfs.fat and mcopy.
    std::string FatImage(const std::string &name, ULONG blocks, const std::string &extra = "") {
        return MakeFatImage(root_, name, blocks, "carried by BlockCopy\n", extra);
    }
    // The command's return code; what it printed goes to said_.
    long Run(const std::string &args) { return RunBlockCopy(root_, args, said_); }
    // The image written to the unit from SYS:, then the whole unit read back into SYS:back.img:
    // the unit's first bytes are the image's, the rest as the blank disk had it.
    void RoundTrip(const std::string &device, const std::string &image, ULONG unitBytes, ULONG blockSize) {
        std::vector<UBYTE> want = FileBytes(image);
        std::string name = image.substr(image.find_last_of('/') + 1);
        ULONG blocks = ULONG(want.size()) / blockSize, unitBlocks = unitBytes / blockSize;
        ASSERT_EQ(Run(device + " FROM=SYS:" + name), RETURN_OK) << said_;
        EXPECT_TRUE(Has(said_, "Writing " + std::to_string(blocks) + " blocks of " + std::to_string(blockSize) +
                                   " bytes from SYS:" + name + "\n"))
            << said_;
        EXPECT_TRUE(Has(said_, "  " + std::to_string(blocks) + " of " + std::to_string(blocks) + " blocks\n")) << said_;
        ASSERT_EQ(Run(device + " TO=SYS:back.img"), RETURN_OK) << said_;
        EXPECT_TRUE(Has(said_, "Reading " + std::to_string(unitBlocks) + " blocks")) << said_;
        std::vector<UBYTE> back = FileBytes(root_ + "/back.img");
        ASSERT_EQ(back.size(), unitBytes);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), back.begin())) << "the image reads back";
        EXPECT_TRUE(std::all_of(back.begin() + want.size(), back.end(), [](UBYTE b) { return b == 0; }));
        ASSERT_EQ(Host("truncate -s " + std::to_string(want.size()) + " " + root_ + "/back.img"), "");
        EXPECT_EQ(Host("fsck.fat -n " + root_ + "/back.img >/dev/null && mtype -i " + root_ + "/back.img ::/NOTE.TXT"),
                  "carried by BlockCopy\n");
    }
    Library *dos_ = nullptr;
    std::string root_, said_;
    friend void ExpectWholeZonedCopy(BlockCopyTest &, int, ULONG, const std::vector<int> &, bool);
};

TEST_F(BlockCopyTest, AnImageGoesToASii0680DiskAndBackAndEverySizeIsChecked) {
    const ULONG unitBytes = 8u << 20;
    ASSERT_NO_FATAL_FAILURE(Machine("card sii0680 4\ndisk 0 0 disks/work.img\n", {{"disks/work.img", unitBytes}}));
    Start("sii0680ata.device", 0);
    std::string image = FatImage("fat.img", 4096);
    ASSERT_NO_FATAL_FAILURE(RoundTrip("sii0680ata.device 0", image, unitBytes, 512));
    std::vector<UBYTE> disk = FileBytes(root_ + "/disks/work.img");

    ASSERT_EQ(Host("truncate -s " + std::to_string(unitBytes + 512) + " " + root_ + "/big.img && truncate -s 1000 " +
                   root_ + "/odd.img && touch " + root_ + "/empty.img"),
              "");
    struct Case {
        const char *args, *said;
    } cases[] = {
        {"sii0680ata.device 0 FROM=SYS:big.img",
         "BlockCopy: SYS:big.img: 8389120 bytes, larger than the unit's 8388608 (16384 blocks of 512 bytes); nothing written\n"},
        {"sii0680ata.device 0 FROM=SYS:odd.img",
         "BlockCopy: SYS:odd.img: 1000 bytes, not a whole number of 512-byte blocks; nothing written\n"},
        {"sii0680ata.device 0 FROM=SYS:empty.img", "BlockCopy: SYS:empty.img: it is empty; nothing written\n"},
        {"sii0680ata.device 0 FROM=SYS:missing.img", "BlockCopy: SYS:missing.img: object not found\n"},
        {"sii0680ata.device 1 TO=SYS:never.img", "BlockCopy: sii0680ata.device unit 1 does not open (error 44)\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Run(c.args), RETURN_ERROR);
        EXPECT_EQ(said_, c.said);
    }
    EXPECT_TRUE(FileBytes(root_ + "/disks/work.img") == disk) << "nothing reached the disk";

    // The disk's file loses its second half while the disk runs: the copy says which blocks
    // did not read, the file holding the first half and zeros for the rest.
    ASSERT_EQ(truncate((root_ + "/disks/work.img").c_str(), unitBytes / 2), 0);
    EXPECT_EQ(Run("sii0680ata.device 0 TO=SYS:half.img"), RETURN_ERROR);
    EXPECT_TRUE(Has(said_, "BlockCopy: blocks 8192 to 16383 not read (error 20); left as zeros\n"
                           "BlockCopy: SYS:half.img: 8192 of the 16384 blocks not read, left as zeros\n"))
        << said_;
    std::vector<UBYTE> half = FileBytes(root_ + "/half.img");
    ASSERT_EQ(half.size(), unitBytes);
    EXPECT_TRUE(std::equal(half.begin(), half.begin() + unitBytes / 2, disk.begin()));
    EXPECT_TRUE(std::all_of(half.begin() + unitBytes / 2, half.end(), [](UBYTE b) { return b == 0; }));
}

// Blocks that do not read lose only themselves: the piece they are in is read again block
// by block, and each run of lost blocks is named.
TEST_F(BlockCopyTest, BadBlocksAreNamedAndLeftAsZerosTheRestIsCopied) {
    std::unique_ptr<AtaDisk> made = Disk(0x4000);
    AtaDisk &disk = *made;
    std::vector<UBYTE> want(size_t(0x4000) * 512);
    for (ULONG b = 0; b < 0x4000; b++) {
        std::vector<UBYTE> s(512, UBYTE(b * 13 + 5));
        s[0] = UBYTE(b >> 8), s[1] = UBYTE(b);
        ASSERT_TRUE(disk.Image().Write(b, 1, s.data()));
        std::copy(s.begin(), s.end(), want.begin() + long(b) * 512);
    }
    // The 49th block of the second piece of 128, and two side by side at the end.
    disk.unreadable = {128 + 48, 0x3FFE, 0x3FFF};
    for (UQUAD b : disk.unreadable) std::fill_n(want.begin() + long(b) * 512, 512, 0);
    Card(4).Attach(0, 0, std::move(made));
    Start("sii0680ata.device", 0);
    EXPECT_EQ(Run("sii0680ata.device 0 TO=SYS:bad.img"), RETURN_ERROR);
    EXPECT_TRUE(Has(said_, "BlockCopy: block 176 not read (error 20); left as zeros\n")) << said_;
    EXPECT_TRUE(Has(said_, "BlockCopy: blocks 16382 to 16383 not read (error 20); left as zeros\n"
                           "BlockCopy: SYS:bad.img: 3 of the 16384 blocks not read, left as zeros\n"))
        << said_;
    EXPECT_TRUE(FileBytes(root_ + "/bad.img") == want) << "every other block in its place";
}

TEST_F(BlockCopyTest, AnImageGoesToAScsiDiskAndBack) {
    const ULONG unitBytes = 4u << 20;
    ASSERT_NO_FATAL_FAILURE(Machine("card lsi53c8xx 6\ndisk 2 disks/scsi.img\n", {{"disks/scsi.img", unitBytes}}));
    Start("lsi8xxscsi.device", 2);
    ASSERT_NO_FATAL_FAILURE(RoundTrip("lsi8xxscsi.device 2", FatImage("fat.img", 4096), unitBytes, 512));
    std::vector<UBYTE> image = FileBytes(root_ + "/fat.img"), disk = FileBytes(root_ + "/disks/scsi.img");
    ASSERT_EQ(disk.size(), unitBytes);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), disk.begin())) << "the disk's own file holds what was written";
}

// A 720K disk of the floppy card (format row 2, msdosdd): the disk lives in memory, so the
// image read back is the only way to see what the drive holds.
TEST_F(BlockCopyTest, AnImageGoesToAFloppyAndBack) {
    fluxcard::AddMachineCardKind();
    ASSERT_NO_FATAL_FAILURE(
        Machine("card fluxcard 9\nfloppy 1 msdosdd image disks/blank.img\n", {{"disks/blank.img", 737280}}));
    std::string image = root_ + "/dd.img", note = root_ + "/note.txt";
    std::ofstream(note) << "carried by BlockCopy\n";
    ASSERT_EQ(Host("mformat -C -i " + image + " -f 720 :: && mcopy -i " + image + " " + note + " ::/NOTE.TXT"), "");
    ASSERT_NO_FATAL_FAILURE(RoundTrip("fluxcard.device 1 FLAGS=2", image, 737280, 512));
}

// A write-protected floppy: the command says so and how far it got.
TEST_F(BlockCopyTest, AWriteProtectedFloppyIsNamedAsSuch) {
    fluxcard::AddMachineCardKind();
    ASSERT_NO_FATAL_FAILURE(Machine("card fluxcard 9\nfloppy 1 msdosdd image disks/blank.img protected\n",
                                    {{"disks/blank.img", 737280}}));
    ASSERT_EQ(Host("truncate -s 737280 " + root_ + "/dd.img"), "");
    EXPECT_EQ(Run("fluxcard.device 1 FLAGS=2 FROM=SYS:dd.img"), RETURN_ERROR);
    EXPECT_TRUE(Has(said_, "BlockCopy: blocks 0 to 127 not written (error 28: the disk is write-protected); the "
                           "first 0 of 1440 blocks were written\n"))
        << said_;
}

// A zoned floppy holds fewer sectors on its inner tracks than in its largest zone: a
// whole-unit copy reads what the disk holds, every block in its place, and an image of
// that size goes back onto it (the 800K disk is only read: its codec is slow here). The
// images are built from each format's layout; each disk has a test of its own, as the
// card's driver keeps the first machine's card for good.
void ExpectWholeZonedCopy(BlockCopyTest &t, int row, ULONG blockSize, const std::vector<int> &sectorsPerTrack,
                          bool writeBack) {
    fluxcard::AddMachineCardKind();
    ULONG blocks = 0;
    for (int n : sectorsPerTrack) blocks += ULONG(n);
    // Every byte tells its block and place; the image written back differs in each.
    auto image = [&](UBYTE salt) {
        std::vector<UBYTE> bytes(size_t(blocks) * blockSize);
        for (size_t i = 0; i < bytes.size(); i++) bytes[i] = UBYTE((i / blockSize) * 7 + (i % blockSize) * 3 + salt);
        return bytes;
    };
    const std::vector<UBYTE> first = image(0), second = image(0x55);
    const std::string &root = t.root_;
    std::ofstream(root + "/disks/zoned.img", std::ios::binary)
        .write(reinterpret_cast<const char *>(first.data()), std::streamsize(first.size()));
    std::ofstream(root + "/second.img", std::ios::binary)
        .write(reinterpret_cast<const char *>(second.data()), std::streamsize(second.size()));
    ASSERT_NO_FATAL_FAILURE(t.Machine("card fluxcard 9\nfloppy 1 " + std::to_string(row) + " image disks/zoned.img\n", {}));
    const std::string unit = "fluxcard.device 1 FLAGS=" + std::to_string(row), all = std::to_string(blocks);
    ASSERT_EQ(t.Run(unit + " TO=SYS:back.img"), RETURN_OK) << t.said_;
    EXPECT_TRUE(t.Has(t.said_, "Reading " + all + " blocks of " + std::to_string(blockSize) + " bytes")) << t.said_;
    EXPECT_TRUE(FileBytes(root + "/back.img") == first) << "the disk reads back as its image";
    if (!writeBack) return;
    ASSERT_EQ(t.Run(unit + " FROM=SYS:second.img"), RETURN_OK) << t.said_;
    EXPECT_TRUE(t.Has(t.said_, "  " + all + " of " + all + " blocks\n")) << t.said_;
    ASSERT_EQ(t.Run(unit + " TO=SYS:back.img"), RETURN_OK) << t.said_;
    EXPECT_TRUE(FileBytes(root + "/back.img") == second) << "the image written reads back";
}

// D64: 35 tracks, 1-17 of 21 sectors, 18-24 of 19, 25-30 of 18, 31-35 of 17, 256 bytes each.
TEST_F(BlockCopyTest, AWholeD64DiskIsCopiedBothWays) {
    std::vector<int> tracks;
    for (int t = 1; t <= 35; t++) tracks.push_back(t <= 17 ? 21 : t <= 24 ? 19 : t <= 30 ? 18 : 17);
    ExpectWholeZonedCopy(*this, 16, 256, tracks, true);
}

// 800K GCR: 80 cylinders in five zones of 16, of 12, 11, 10, 9 and 8 sectors, two sides.
TEST_F(BlockCopyTest, AWhole800KGcrDiskIsRead) {
    std::vector<int> tracks;
    for (int c = 0; c < 80; c++) tracks.insert(tracks.end(), 2, 12 - c / 16);
    ExpectWholeZonedCopy(*this, 9, 512, tracks, false);
}

} // namespace
