// sii3512ata and sii3112ata against their model: a FAT image made by Debian's tools goes
// through BlockCopy to the one drive of each port of a chip (units chip x 2 + port) and
// back by DMA; the PCI and BAR 5 set-up per chip and revision; the two-character
// settings; the drive's code in its port's mode register.
#include "machine_fixture.h"
#include <siisata/sii_sata_card.h>

struct DOSIFace *IDOS = nullptr;

namespace {

using namespace ata_test;

class Sii3512Test : public MachineDriverTest {
protected:
    static void SetUpTestSuite() {
        InstallDriver(SII3512ATA_FILE, "sii3512ata.device");
        tavro::testing::InstallModule(SII3112ATA_FILE, "Devs/sii3112ata.device");
    }
    void SetUp() override {
        MachineDriverTest::SetUp();
        device_ = "sii3512ata.device";
    }
    void TearDown() override {
        cards_.clear();
        MachineDriverTest::TearDown();
    }
    SiiSataCard &Card(const char *kind, UBYTE slot, UBYTE revision = 1) {
        cards_.push_back(std::make_unique<SiiSataCard>(kind, PciIdeCard::Placement{0, slot, 0, 0}, revision));
        EXPECT_NE(cards_.back()->Pci(), nullptr);
        return *cards_.back();
    }
    std::vector<std::unique_ptr<SiiSataCard>> cards_;
};

TEST_F(Sii3512Test, AFatImageGoesToTheDriveOfEachPortOfEachChipByDma) {
    Settings("sii3512ata_xfer=FF\nsii3512ata_xfer.3=xF\n");
    ASSERT_NO_FATAL_FAILURE(Machine("card sii3512 6\ndisk 0 0 disks/a.img\ndisk 1 0 disks/b.img\n"
                                    "card sii3512 7\ncard sii3512 8\ndisk 1 0 disks/c.img\n",
                                    {"disks/a.img", "disks/b.img", "disks/c.img"}, 4u << 20));
    struct Drive {
        ULONG unit;
        const char *image;
    } drives[] = {{0, "disks/a.img"}, {1, "disks/b.img"}, {5, "disks/c.img"}}; // unit 5: chip 2, port 1
    for (const Drive &d : drives) {
        IOStdReq *io = Opened(d.unit);
        EXPECT_EQ(UnitOf(io)->xfer_mode, 0x45);
        EXPECT_EQ(UnitOf(io)->dev_bits, 0);
        ExpectFatRoundTrip(d.unit, d.image, 2048, "carried by sii3512ata\n");
        EXPECT_EQ(UnitOf(io)->port->cmd.command, 0xC8) << "READ DMA";
    }
    for (ULONG unit : {2u, 4u}) EXPECT_EQ(Open(Request(), unit), HFERR_SelTimeout) << unit;
    EXPECT_EQ(Open(Request(), 8), TDERR_BadUnitNum);
}

TEST_F(Sii3512Test, Sii3112AtaCarriesAFatImageOnBothPorts) {
    device_ = "sii3112ata.device";
    Settings("sii3112ata_xfer=FF\n");
    ASSERT_NO_FATAL_FAILURE(
        Machine("card sii3112 6\ndisk 0 0 disks/a.img\ndisk 1 0 disks/b.img\n", {"disks/a.img", "disks/b.img"}, 4u << 20));
    for (ULONG unit : {0u, 1u}) {
        Opened(unit);
        ExpectFatRoundTrip(unit, unit ? "disks/b.img" : "disks/a.img", 2048, "carried by sii3112ata\n");
    }
}

struct SetUpCase {
    const char *kind;
    const char *device;
    UBYTE linkBytes; // 0x14C and 0x1CC after start, from 0xFF
};

// The cache line by revision (0: 0xFF, else 1); bits 5, 4, 1 and 0 of BAR 5's 0xB4 and
// 0xF4 cleared; bits 1-0 of 0x14C and 0x1CC cleared by sii3512ata only.
void ExpectSetUp(std::vector<std::unique_ptr<SiiSataCard>> &cards, const SetUpCase &c) {
    for (size_t i = 0; i < cards.size(); i++) {
        SiiSataCard &card = *cards[i];
        SCOPED_TRACE("chip " + std::to_string(i));
        EXPECT_EQ(card.Pci()->ConfigValue(PCI_COMMAND, 2), 7u);
        EXPECT_EQ(card.Pci()->ConfigValue(PCI_CACHE_LINE_SIZE, 1), i == 0 ? 0xFFu : 0x01u);
        EXPECT_EQ(card.Byte(SII3512_MMIO_14C), c.linkBytes);
        EXPECT_EQ(card.Byte(SII3512_MMIO_1CC), c.linkBytes);
        EXPECT_EQ(card.Byte(SIISATA_MMIO_B4), 0xCC);
        EXPECT_EQ(card.Byte(SIISATA_MMIO_F4), 0xCC);
        EXPECT_EQ(card.Byte(0x14D), 0xFF) << "nothing else";
    }
}


TEST_F(Sii3512Test, Sii3512AtaSetsUpPciAndBar5PerChip) {
    const SetUpCase c{"sii3512", "sii3512ata.device", 0xFC};
    Card(c.kind, 6, 0);
    Card(c.kind, 7, 1);
    for (auto &card : cards_)
        for (ULONG offset : {SII3512_MMIO_14C, SII3512_MMIO_1CC, SIISATA_MMIO_B4, SIISATA_MMIO_F4, 0x14D}) card->SetByte(offset, 0xFF);
    ASSERT_TRUE(cards_[1]->Attach(0, 0, Disk()));
    device_ = c.device;
    Opened(2);
    ExpectSetUp(cards_, c);
}

TEST_F(Sii3512Test, Sii3112AtaLeavesTheLinkBytesAlone) {
    const SetUpCase c{"sii3112", "sii3112ata.device", 0xFF};
    Card(c.kind, 6, 0);
    Card(c.kind, 7, 1);
    for (auto &card : cards_)
        for (ULONG offset : {SII3512_MMIO_14C, SII3512_MMIO_1CC, SIISATA_MMIO_B4, SIISATA_MMIO_F4, 0x14D}) card->SetByte(offset, 0xFF);
    ASSERT_TRUE(cards_[1]->Attach(0, 0, Disk()));
    device_ = c.device;
    Opened(2);
    ExpectSetUp(cards_, c);
}

// Two characters per chip: port 0 ATA, port 1 ATAPI, no probe; c and F force PIO 2 and
// UDMA 5, whose codes land in bits 1-0 of each port's register.
TEST_F(Sii3512Test, TwoCharacterSettingsForceEachPortOfAChip) {
    SiiSataCard &card = Card("sii3512", 6);
    ASSERT_TRUE(card.Attach(0, 0, Disk()));
    ASSERT_TRUE(card.Attach(1, 0, std::make_unique<AtapiDrive>(DriveDescription())));
    card.Pci()->SetConfigValue(SIISATA_CFG_MODE(0), 4, 0x3F);
    card.Pci()->SetConfigValue(SIISATA_CFG_MODE(1), 4, 0x34);
    Settings("sii3512ata_conf=12\nsii3512ata_xfer=cF\nsii3512ata_verbose=1\n");
    IOStdReq *disk = Opened(0);
    std::string log = tavro::DebugTake();
    EXPECT_TRUE(Has(log, "[sii3512ata/init_port] Config forced, won't scan port 0\n")) << log;
    EXPECT_FALSE(Has(log, "reg_config"));
    EXPECT_TRUE(Has(log, "[sii3512ata/init_port]  0 Master : 'ATAPI'\n")) << log;
    EXPECT_FALSE(Has(log, "Slave"));
    EXPECT_EQ(UnitOf(disk)->xfer_mode, 0x0A);
    IOStdReq *cd = Opened(1);
    EXPECT_EQ(UnitOf(cd)->type, TYPE_ATAPI);
    EXPECT_EQ(UnitOf(cd)->xfer_mode, 0x45);
    EXPECT_EQ(card.Config(SIISATA_CFG_MODE(0)), 0x3Cu) << "PIO 2: 0";
    EXPECT_EQ(card.Config(SIISATA_CFG_MODE(1)), 0x37u) << "UDMA 5: 3, bits 5-4 kept";
    // Port 1's unit has an odd number, but its drive is the port's drive 0.
    EXPECT_EQ(card.Channel(1).Bm().Status() & (BM_SR_DMA0 | BM_SR_DMA1), BM_SR_DMA0);
}

// Values of one and three characters are ignored: the chip is probed, the modes automatic.
TEST_F(Sii3512Test, SettingsOfAnotherLengthAreIgnored) {
    SiiSataCard &card = Card("sii3512", 6);
    ASSERT_TRUE(card.Attach(0, 0, Disk()));
    Settings("sii3512ata_conf=2\nsii3512ata_xfer=cFc\nsii3512ata_verbose=1\n");
    IOStdReq *io = Opened(0);
    std::string log = tavro::DebugTake();
    EXPECT_TRUE(Has(log, "[sii3512ata/init_port] Config not forced, scanning port 0...\n")) << log;
    EXPECT_TRUE(Has(log, "[sii3512ata/reg_config] device 0 is ATA\n"));
    EXPECT_EQ(UnitOf(io)->type, TYPE_ATA);
    EXPECT_NE(UnitOf(io)->xfer_mode, 0x0A);
}

} // namespace
