// it8212ata against the IT8212 card model put in by machine description lines: a FAT
// image made by Debian's tools goes through BlockCopy to a disk of each channel and back,
// checked on the host; every sector moves by PIO, and DMA never reaches a unit.
#include "driver_fixture.h"
#include <ata/pci_ide_card.h>
#include <machine/machine_description.h>
#include <proto/dos.h>
#include <tavro/host.h>
#include <sys/stat.h>

struct DOSIFace *IDOS = nullptr;

namespace {

using namespace ata_test;

class It8212Test : public DriverTest {
protected:
    static void SetUpTestSuite() {
        DriverTest::SetUpTestSuite();
        tavro::testing::InstallModule(IT8212ATA_FILE, "Devs/it8212ata.device");
        tavro::testing::InstallModule(BLOCKCOPY_PROGRAM_FILE, "C/BlockCopy");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36));
    }
    void SetUp() override {
        DriverTest::SetUp();
        device_ = "it8212ata.device";
        dos_ = IExec->OpenLibrary("dos.library", 36);
        ASSERT_NE(dos_, nullptr);
        IDOS = reinterpret_cast<DOSIFace *>(IExec->GetInterface(dos_, "main", 1, nullptr));
        root_ = tavro::testing::TreeRoot();
        mkdir((root_ + "/disks").c_str(), 0755);
    }
    void TearDown() override {
        card_ = nullptr;
        DropMachine();
        IExec->DropInterface(reinterpret_cast<Interface *>(IDOS));
        IExec->CloseLibrary(dos_);
        DriverTest::TearDown();
    }
    void Machine(const std::string &lines, const std::vector<std::string> &blanks, ULONG bytes) {
        for (const std::string &name : blanks)
            ASSERT_EQ(Host("truncate -s " + std::to_string(bytes) + " " + root_ + "/" + name), "");
        std::ofstream(root_ + "/Machine.cards") << lines;
        MachineReport report = LoadMachineDescription(root_ + "/Machine.cards");
        ASSERT_TRUE(report.errors.empty()) << report.errors[0];
    }
    std::string FatImage(ULONG blocks) { return MakeFatImage(root_, "fat.img", blocks, "carried by it8212ata\n"); }
    long Run(const std::string &args) { return RunBlockCopy(root_, args, said_); }
    Library *dos_ = nullptr;
    PciIdeCard *card_ = nullptr;
    std::string root_, said_;
};

TEST_F(It8212Test, AFatImageGoesToADiskOfEachChannelAndBackByPio) {
    const ULONG unitBytes = 4u << 20;
    ASSERT_NO_FATAL_FAILURE(Machine("card it8212 5\ndisk 0 0 disks/a.img\ndisk 1 1 disks/b.img\n",
                                    {"disks/a.img", "disks/b.img"}, unitBytes));
    // Unit numbers: chip * 4 + channel * 2 + position.
    struct Drive {
        ULONG unit;
        const char *image;
    } drives[] = {{0, "disks/a.img"}, {3, "disks/b.img"}};
    IOStdReq *first = Opened(0);
    for (const Drive &d : drives) {
        SCOPED_TRACE(d.unit);
        IOStdReq *io = d.unit == 0 ? first : Opened(d.unit);
        ide_unit *unit = UnitOf(io);
        EXPECT_EQ(unit->xfer_mode, 0x0C) << "the best PIO mode, though the drive does UDMA 5";
        EXPECT_EQ(unit->best_udma, 0);
        EXPECT_EQ(unit->port->bounce, nullptr) << "no DMA bounce buffer";
        EXPECT_EQ(unit->port->prd, nullptr) << "no PRD table";
        std::string image = FatImage(2048);
        std::vector<UBYTE> want = FileBytes(image);
        std::string unitArg = "it8212ata.device " + std::to_string(d.unit);
        ASSERT_EQ(Run(unitArg + " FROM=SYS:fat.img"), RETURN_OK) << said_;
        std::vector<UBYTE> disk = FileBytes(root_ + "/" + d.image);
        ASSERT_EQ(disk.size(), unitBytes);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), disk.begin())) << "the disk's own file holds the image";
        ASSERT_EQ(Run(unitArg + " TO=SYS:back.img"), RETURN_OK) << said_;
        ASSERT_EQ(Host("truncate -s " + std::to_string(want.size()) + " " + root_ + "/back.img"), "");
        EXPECT_EQ(Host("fsck.fat -n " + root_ + "/back.img >/dev/null && mtype -i " + root_ + "/back.img ::/NOTE.TXT"),
                  "carried by it8212ata\n");
    }
}

// Multiple-sector PIO commands of at most 255 sectors, each with the drive's multiple;
// DMA modes trimmed away and DMA kinds of the direct command refused.
TEST_F(It8212Test, BlocksMoveInMultipleCommandsAndDmaNeverReachesTheUnit) {
    PciIdeCard card("it8212", *FindIdePersonality("it8212"), PciIdeCard::Placement{0, 5, 0, 0});
    std::unique_ptr<AtaDisk> owned = Disk(0x800);
    AtaDisk *disk = owned.get();
    ASSERT_TRUE(card.Attach(0, 0, std::move(owned)));
    IOStdReq *io = Opened(0);
    ide_unit *unit = UnitOf(io);
    ASSERT_EQ(unit->multi_count, 16u);
    UBYTE *buf = Aligned(300 * 512);
    size_t before = disk->CommandLog().size();
    EXPECT_EQ(Do(io, CMD_READ, buf, 300 * 512, 0), 0);
    std::vector<UBYTE> sent(disk->CommandLog().begin() + long(before), disk->CommandLog().end());
    EXPECT_EQ(sent, (std::vector<UBYTE>{0xC4, 0xC4})) << "READ MULTIPLE of 255, then of 45 sectors";
    for (ULONG n : {0u, 254u, 255u, 299u}) EXPECT_EQ(ULONG(buf[n * 512]) << 8 | buf[n * 512 + 1], n) << "sector " << n;
    tavro::DebugTake();

    EXPECT_EQ(Custom(io, CMDIDE_SETXFERMODE, 0x42), 0);
    EXPECT_TRUE(Has(tavro::DebugTake(), "[it8212ata/mode_select] xfer mode 66 asked not supported by unit 0, trimmed to 0\n"));
    EXPECT_EQ(unit->xfer_mode, 0) << "the drive's default PIO mode";
    EXPECT_EQ(Do(io, CMD_READ, buf, 512, 0), 0) << "PIO mode 0 still moves blocks";

    ide_direct_cmd rec = Command(0xC8, 1, 0, 1);
    for (ULONG kind : {ULONG(IDE_DIRECT_DMA28), ULONG(IDE_DIRECT_DMA48)}) {
        Direct(io, rec, kind, buf, 512);
        EXPECT_TRUE(Has(tavro::DebugTake(), "[it8212ata/cmd_custom] CMDIDE_DIRECTATA 200 has invalid cmd xfer mode " +
                                                std::to_string(kind) + "\n"));
    }
    ide_direct_cmd id = Command(0xEC, 1, 0, 1);
    EXPECT_EQ(Direct(io, id, IDE_DIRECT_PIOIN28, buf, 512), 0) << "PIO data-in as the framework does it";

    // A unit left in a DMA mode by any path: every block transfer fails at once.
    unit->xfer_mode = 0x45;
    EXPECT_EQ(Do(io, CMD_READ, buf, 512, 0), TDERR_NotSpecified);
    unit->xfer_mode = 0x0C;
    IExec->FreeVec(buf);
}

} // namespace
