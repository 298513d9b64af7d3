// it8212ata against the IT8212 card model put in by machine description lines: a FAT
// image made by Debian's tools goes through BlockCopy to a disk of each channel and back,
// checked on the host; every sector moves by PIO, and DMA never reaches a unit.
#include "machine_fixture.h"
#include <ata/pci_ide_card.h>

struct DOSIFace *IDOS = nullptr;

namespace {

using namespace ata_test;

class It8212Test : public MachineDriverTest {
protected:
    static void SetUpTestSuite() { InstallDriver(IT8212ATA_FILE, "it8212ata.device"); }
    void SetUp() override {
        MachineDriverTest::SetUp();
        device_ = "it8212ata.device";
    }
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
    Opened(0);
    for (const Drive &d : drives) {
        ide_unit *unit = UnitOf(Opened(d.unit));
        EXPECT_EQ(unit->xfer_mode, 0x0C) << "the best PIO mode, though the drive does UDMA 5";
        EXPECT_EQ(unit->best_udma, 0);
        EXPECT_EQ(unit->port->bounce, nullptr) << "no DMA bounce buffer";
        EXPECT_EQ(unit->port->prd, nullptr) << "no PRD table";
        ExpectFatRoundTrip(d.unit, d.image, 2048, "carried by it8212ata\n");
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
    // Each block's interrupt is taken back by the server: the line never stays high.
    EXPECT_FALSE(Has(tavro::DebugTake(), "stuck high")) << "an interrupt the server left asserted";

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
