// sii3114ata against the SiI3114 model: a FAT image made by Debian's tools goes through
// BlockCopy to the drive of each of the two legacy ports and back by DMA, while drives on
// the chip's ports 2 and 3 stay untouched; the two drives' codes in a port's transfer-mode
// register, the probe's second reset, and port_sem taken per command.
#include "machine_fixture.h"
#include <siisata/sii_sata_card.h>

struct DOSIFace *IDOS = nullptr;

namespace {

using namespace ata_test;

class Sii3114Test : public MachineDriverTest {
protected:
    static void SetUpTestSuite() { InstallDriver(SII3114ATA_FILE, "sii3114ata.device"); }
    void SetUp() override {
        MachineDriverTest::SetUp();
        device_ = "sii3114ata.device";
    }
    void TearDown() override {
        card_.reset();
        MachineDriverTest::TearDown();
    }
    SiiSataCard &Card() {
        card_ = std::make_unique<SiiSataCard>("sii3114", PciIdeCard::Placement{0, 6, 0, 0});
        EXPECT_NE(card_->Pci(), nullptr);
        return *card_;
    }
    std::unique_ptr<SiiSataCard> card_;
};

TEST_F(Sii3114Test, AFatImageGoesToTheDriveOfEachLegacyPortByDmaAndPorts2And3StayUnused) {
    Settings("sii3114ata_xfer=FxFx\n");
    const ULONG bytes = 4u << 20;
    ASSERT_NO_FATAL_FAILURE(Machine("card sii3114 6\ndisk 0 0 disks/a.img\ndisk 1 0 disks/b.img\n"
                                    "disk 2 0 disks/c.img\ndisk 3 0 disks/d.img\n",
                                    {"disks/a.img", "disks/b.img", "disks/c.img", "disks/d.img"}, bytes));
    // Unit numbers: chip * 4 + port * 2 + drive; a SATA port has drive 0 only.
    struct Drive {
        ULONG unit;
        const char *image;
    } drives[] = {{0, "disks/a.img"}, {2, "disks/b.img"}};
    for (const Drive &d : drives) {
        IOStdReq *io = Opened(d.unit);
        EXPECT_EQ(UnitOf(io)->xfer_mode, 0x45);
        ExpectFatRoundTrip(d.unit, d.image, 2048, "carried by sii3114ata\n");
        EXPECT_EQ(UnitOf(io)->port->cmd.command, 0xC8) << "READ DMA";
    }
    for (ULONG unit : {1u, 3u}) EXPECT_EQ(Open(Request(), unit), HFERR_SelTimeout) << unit;
    EXPECT_EQ(Open(Request(), 16), TDERR_BadUnitNum);
    for (const char *file : {"disks/c.img", "disks/d.img"}) {
        std::vector<UBYTE> held = FileBytes(root_ + "/" + file);
        EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](UBYTE b) { return b == 0; })) << file << " never written";
    }
}

// A description line for a port past the fourth, or for a second drive on a port, is refused.
TEST_F(Sii3114Test, AMachineDescriptionTakesOneDiskOnEachOfFourPorts) {
    ASSERT_EQ(Host("truncate -s 1048576 " + root_ + "/disks/a.img"), "");
    std::ofstream(root_ + "/Machine.cards") << "card sii3114 6\ndisk 3 0 disks/a.img\ndisk 4 0 disks/a.img\n"
                                               "disk 1 1 disks/a.img\n";
    MachineReport report = LoadMachineDescription(root_ + "/Machine.cards");
    const std::string file = root_ + "/Machine.cards:";
    EXPECT_EQ(report.errors, (std::vector<std::string>{file + "3: disk needs a channel from 0 to 3 and a position 0",
                                                       file + "4: disk needs a channel from 0 to 3 and a position 0"}));
}

// Register 0x80 holds drive 0's code in bits 1-0 and drive 1's (absent: 2) in bits 5-4;
// its other bits stay as the firmware left them.
TEST_F(Sii3114Test, APortsModeRegisterHoldsTheCodesOfBothDrivePositions) {
    SiiSataCard &card = Card();
    ASSERT_TRUE(card.Attach(0, 0, Disk()));
    AtaDisk *disk = static_cast<AtaDisk *>(card.Channel(0).Device(0));
    card.Pci()->SetConfigValue(SIISATA_CFG_MODE(0), 4, 0xFFFFFFFF);
    card.Pci()->SetConfigValue(SIISATA_CFG_MODE(1), 4, 0x12345678);
    Settings("sii3114ata_xfer=Fxxx\n");
    IOStdReq *io = Opened(0);
    EXPECT_EQ(card.Config(SIISATA_CFG_MODE(0)), 0xFFFFFFCCu | 0x23) << "UDMA 5: 3, no drive 1: 2";
    ASSERT_EQ(Custom(io, CMDIDE_SETXFERMODE, 0x0C), 0);
    EXPECT_EQ(card.Config(SIISATA_CFG_MODE(0)), 0xFFFFFFCCu | 0x21) << "PIO 4: 1";
    ASSERT_EQ(Custom(io, CMDIDE_SETXFERMODE, 0x0A), 0);
    EXPECT_EQ(card.Config(SIISATA_CFG_MODE(0)), 0xFFFFFFCCu | 0x20) << "PIO 2: 0";
    EXPECT_EQ(card.Config(SIISATA_CFG_MODE(1)), 0x12345678u) << "port 1 has no drive";

    // The current mode: no SET FEATURES, no register write.
    card.Pci()->SetConfigValue(SIISATA_CFG_MODE(0), 4, 0);
    size_t sent = disk->CommandLog().size();
    EXPECT_EQ(Custom(io, CMDIDE_SETXFERMODE, 0x0A), 0);
    EXPECT_EQ(disk->CommandLog().size(), sent);
    EXPECT_EQ(card.Config(SIISATA_CFG_MODE(0)), 0u);

    // A mode below PIO 0 that the drive takes: said, and code 2.
    tavro::DebugTake();
    if (Custom(io, CMDIDE_SETXFERMODE, 0x01) == 0) {
        EXPECT_TRUE(Has(tavro::DebugTake(), "[sii3114ata/get_transfer_mode] Don't know how to handle speed 1\n"));
        EXPECT_EQ(card.Config(SIISATA_CFG_MODE(0)), 0x22u);
    } else {
        ADD_FAILURE() << "the drive refused mode 1: " << tavro::DebugTake();
    }
}

// After the framework's reset the probe resets again with device 1 selected, then selects
// device 0.
TEST_F(Sii3114Test, TheProbeResetsASecondTimeWithDevice1Selected) {
    SiiSataCard &card = Card();
    ASSERT_TRUE(card.Attach(0, 0, Disk()));
    TakeLog();
    Opened(0);
    std::vector<LogEntry> log = TakeLog();
    // The port's device control (window 1, offset 2) and device register (window 0, 6) in order.
    std::vector<std::string> seen;
    for (const LogEntry &e : log) {
        if (e.kind != LogEntry::Kind::Write || e.model != "sii3114") continue;
        if (e.window == 1 && e.offset == 2) seen.push_back("dc " + std::to_string(e.value));
        if (e.window == 0 && e.offset == 6) seen.push_back("dev " + std::to_string(e.value));
    }
    std::vector<std::string> reset = {"dev 0", "dc 6", "dc 2", "dev 16", "dc 6", "dc 2", "dev 0"};
    EXPECT_NE(std::search(seen.begin(), seen.end(), reset.begin(), reset.end()), seen.end())
        << testing::PrintToString(seen);
}

// port_sem per command: a PIO command on port 0 keeps port 1's DMA command from starting
// until it ends; two DMA commands on the two ports run at the same time.
TEST_F(Sii3114Test, APioCommandHoldsBackTheOtherPortsDmaAndTwoDmaCommandsOverlap) {
    SiiSataCard &card = Card();
    ASSERT_TRUE(card.Attach(0, 0, Disk()));
    ASSERT_TRUE(card.Attach(1, 0, Disk()));
    Settings("sii3114ata_xfer=dxFx\n");
    IOStdReq *port0 = Opened(0), *port1 = Opened(2);
    ASSERT_EQ(UnitOf(port0)->xfer_mode, 0x0B);
    ASSERT_EQ(UnitOf(port1)->xfer_mode, 0x45);
    const ULONG bytes = 64 * 512;
    UBYTE *a = Aligned(bytes), *b = Aligned(bytes);

    Overlap pio = SideBySide("sii3114", port0, port1, a, b, bytes);
    ASSERT_GE(pio.port1Command, 0);
    EXPECT_GT(pio.port1Command, pio.port0Last) << "port 1's READ DMA after port 0's last PIO access";

    ASSERT_EQ(Custom(port0, CMDIDE_SETXFERMODE, 0x45), 0);
    Overlap dma = SideBySide("sii3114", port0, port1, a, b, bytes);
    ASSERT_GE(dma.port1Command, 0);
    EXPECT_LT(dma.port1Command, dma.port0Last) << "port 1's READ DMA while port 0's runs";
    for (ULONG n : {0u, 63u}) {
        EXPECT_EQ(ULONG(a[n * 512]) << 8 | a[n * 512 + 1], n);
        EXPECT_EQ(ULONG(b[n * 512]) << 8 | b[n * 512 + 1], n);
    }
    IExec->FreeVec(a);
    IExec->FreeVec(b);
}

} // namespace
