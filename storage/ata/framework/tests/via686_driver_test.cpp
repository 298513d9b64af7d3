// via686ata and peg2ata against the VIA 686B model: a FAT image made by Debian's tools
// goes through BlockCopy to a drive of each channel and back by bus-master DMA, with the
// unit's interrupts on and off; the chip and board set-up, the timing registers of each
// mode and the per-unit settings, checked in the model's configuration space.
#include "machine_fixture.h"
#include <via686/via686_card.h>

struct DOSIFace *IDOS = nullptr;

namespace {

using namespace ata_test;

class ViaTest : public MachineDriverTest {
protected:
    static void SetUpTestSuite() {
        InstallDriver(VIA686ATA_FILE, "via686ata.device");
        tavro::testing::InstallModule(PEG2ATA_FILE, "Devs/peg2ata.device");
    }
    void TearDown() override {
        card_.reset();
        MachineDriverTest::TearDown();
    }
    // The IDE function as function 1 of slot 7, with a disk at each given position.
    Via686Card &Card(bool legacy, std::initializer_list<std::pair<int, int>> disks) {
        card_ = std::make_unique<Via686Card>("via686", PciIdeCard::Placement{0, 7, 1, 0},
                                             Via686Card::Options{legacy, true, 6});
        EXPECT_NE(card_->Pci(), nullptr);
        for (auto [channel, position] : disks) EXPECT_TRUE(card_->Attach(channel, position, Disk()));
        return *card_;
    }
    AtaDisk *DiskAt(int channel, int position) { return static_cast<AtaDisk *>(card_->Channel(channel).Device(position)); }
    // A master and a slave on different channels, both in UDMA 5, the slave polled.
    void RoundTrip(const char *device, const char *card) {
        device_ = device;
        std::string word = std::string(device).substr(0, std::string(device).find('.'));
        Settings(word + "_xfer=FxxF\n" + word + "_irq=1110\n");
        ASSERT_NO_FATAL_FAILURE(Machine(std::string("card ") + card + " 7\ndisk 0 0 disks/a.img\ndisk 1 1 disks/b.img\n",
                                        {"disks/a.img", "disks/b.img"}, 4u << 20));
        struct Drive {
            ULONG unit;
            const char *image;
            bool interrupts;
        } drives[] = {{0, "disks/a.img", true}, {3, "disks/b.img", false}};
        for (const Drive &d : drives) {
            IOStdReq *io = Opened(d.unit);
            ide_unit *unit = UnitOf(io);
            EXPECT_EQ(unit->xfer_mode, 0x45);
            EXPECT_EQ((unit->flags & UNITF_IRQ) != 0, d.interrupts);
            ExpectFatRoundTrip(d.unit, d.image, 2048, std::string("carried by ") + word + "\n");
            // The transfer ends when the bus master's status says so, not at the deadline.
            UBYTE *buf = Aligned(64 * 1024);
            ULONG f = 0;
            UQUAD from = EClock(&f);
            EXPECT_EQ(Do(io, CMD_READ, buf, 64 * 1024, 0), 0);
            EXPECT_LT(Seconds(from), 1.0);
            EXPECT_EQ(unit->port->cmd.command, 0xC8) << "READ DMA";
            IExec->FreeVec(buf);
        }
    }
    // Lets virtual time run while this task waits.
    void Sleep(ULONG micros) {
        auto *req = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port_, sizeof(TimeRequest)));
        ASSERT_NE(req, nullptr);
        ASSERT_EQ(IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, &req->Request, 0), 0);
        req->Request.io_Command = TR_ADDREQUEST;
        req->Time.Seconds = micros / 1000000;
        req->Time.Microseconds = micros % 1000000;
        IExec->DoIO(&req->Request);
        IExec->CloseDevice(&req->Request);
        IExec->DeleteIORequest(&req->Request);
    }
    std::unique_ptr<Via686Card> card_;
};

TEST_F(ViaTest, Via686AtaCarriesAFatImageByDmaOnBothChannelsWithAndWithoutInterrupts) {
    RoundTrip("via686ata.device", "via686");
}

TEST_F(ViaTest, Peg2AtaCarriesAFatImageByDmaOnBothChannelsThroughTheBars) { RoundTrip("peg2ata.device", "peg2"); }

// The IDE function's and the ISA bridge's set-up; on via686ata with the CPU of model 3,
// the board's own latency, buffers and compatibility mode, said on the debug output.
void ExpectSetUp(Via686Card &card, const std::string &log, bool boardStep) {
    const std::pair<ULONG, ULONG> expected[] = {
        {0x0D, boardStep ? 0x10 : 0x80}, {0x40, 0x0B}, {0x41, boardStep ? 0x42 : 0xF2}, {0x42, boardStep ? 0x09 : 0xC9},
        {0x43, 0x05}, {0x44, 0x18}, {0x45, 0x10}, {0x46, 0xC0}, {0x4E, 0xFF}, {0x4F, 0xFF}, {0x54, 0x04},
        {0x48, 0xA8}, {0x49, 0xA8}, {0x4A, 0xA8}, {0x4B, 0xA8}, {0x4C, 0xFF}};
    for (auto [offset, value] : expected) EXPECT_EQ(card.Config(offset), value) << "register " << offset;
    EXPECT_EQ(card.IsaConfig(VIA_ISA_CFG_46), 0x62u);
    EXPECT_EQ(card.IsaConfig(VIA_ISA_CFG_47), 0x66u);
    EXPECT_EQ(card.IsaConfig(VIA_ISA_CFG_4A), 0x84u);
    EXPECT_EQ(log.find("using its own VIA settings") != std::string::npos, boardStep) << log;
}

// Without drives the driver starts nothing: the set-up is all it wrote.
TEST_F(ViaTest, Via686AtaOnTheCpuOfModel3TakesTheBoardStep) {
    tavro::SetCPU(CPUTYPE_PPC603E, VECTORTYPE_NONE);
    Via686Card &card = Card(true, {});
    device_ = "via686ata.device";
    tavro::DebugTake();
    EXPECT_NE(Open(Request(), 0), 0);
    ExpectSetUp(card, tavro::DebugTake(), true);
}

TEST_F(ViaTest, Via686AtaOnAnotherCpuKeepsTheChipSetUp) {
    tavro::SetCPU(CPUTYPE_PPC7447, VECTORTYPE_NONE);
    Via686Card &card = Card(true, {});
    device_ = "via686ata.device";
    tavro::DebugTake();
    EXPECT_NE(Open(Request(), 0), 0);
    ExpectSetUp(card, tavro::DebugTake(), false);
}

TEST_F(ViaTest, Peg2AtaNeverTakesTheBoardStep) {
    tavro::SetCPU(CPUTYPE_PPC603E, VECTORTYPE_NONE);
    Via686Card &card = Card(false, {});
    device_ = "peg2ata.device";
    tavro::DebugTake();
    EXPECT_NE(Open(Request(), 0), 0);
    ExpectSetUp(card, tavro::DebugTake(), false);
}

// Each mode's clock counts in the drive's fields of the address-setup, command, data and
// UDMA registers: computed from the timing table at 30 ns and 10 ns clocks by hand.
TEST_F(ViaTest, EachModeSetsTheDrivesTimingFields) {
    Via686Card &card = Card(true, {{0, 0}, {0, 1}});
    device_ = "via686ata.device";
    IOStdReq *master = Opened(0), *slave = Opened(1);
    struct Case {
        UBYTE mode;
        ULONG setup, command, data, udma;
    } cases[] = {
        {0x08, 2, 0xA8, 0x99, 0x07}, // PIO 0: 70/290/240/600 and 165/150/600 ns
        {0x0C, 0, 0x20, 0x20, 0x07}, // PIO 4
        {0x42, 0, 0x20, 0x20, 0xE4}, // UDMA 2: 60 ns, the PIO 4 counts kept
        {0x45, 0, 0x20, 0x20, 0xE0}, // UDMA 5
        {0x0A, 0, 0x91, 0x33, 0x07}, // PIO 2: 30/290/40/330, 100/90/240
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        ASSERT_EQ(Custom(slave, CMDIDE_SETXFERMODE, c.mode), 0) << tavro::DebugTake();
        EXPECT_EQ(UnitOf(slave)->xfer_mode, c.mode);
        EXPECT_EQ((card.Config(VIA_CFG_ADDR_SETUP) >> 4) & 3, c.setup) << "drive 1's bits 5-4";
        EXPECT_EQ(card.Config(VIA_CFG_CMD_TIMING(0)), c.command);
        EXPECT_EQ(card.Config(VIA_CFG_DATA_TIMING(1)), c.data);
        EXPECT_EQ(card.Config(VIA_CFG_UDMA_TIMING(1)), c.udma);
    }
    // The channel's command timing is the drive's set last; the others keep their fields.
    ASSERT_EQ(Custom(slave, CMDIDE_SETXFERMODE, 0x08), 0);
    ASSERT_EQ(Custom(master, CMDIDE_SETXFERMODE, 0x0C), 0);
    EXPECT_EQ(card.Config(VIA_CFG_CMD_TIMING(0)), 0x20u);
    EXPECT_EQ(card.Config(VIA_CFG_DATA_TIMING(1)), 0x99u);
    EXPECT_EQ((card.Config(VIA_CFG_ADDR_SETUP) >> 4) & 3, 2u);
    EXPECT_EQ(card.Config(VIA_CFG_ADDR_SETUP) & 0x0F, 0x0Fu) << "the other channel's drives as set up";

    // The current mode: nothing is sent and nothing written.
    AtaDisk *disk = DiskAt(0, 0);
    size_t sent = disk->CommandLog().size();
    card.Pci()->SetConfigValue(VIA_CFG_DATA_TIMING(0), 1, 0x55);
    tavro::DebugTake();
    EXPECT_EQ(Custom(master, CMDIDE_SETXFERMODE, 0x0C), 0);
    EXPECT_TRUE(Has(tavro::DebugTake(), "[via686ata/ide_set_xfermode] xfer mode 12 is current, nothing changed\n"));
    EXPECT_EQ(disk->CommandLog().size(), sent);
    EXPECT_EQ(card.Config(VIA_CFG_DATA_TIMING(0)), 0x55u);
}

// A drive slower than the table: its PIO cycle times (IDENTIFY words 67 up to PIO 2, 68
// above) stretch active and recovery to the cycle, half the shortfall each; a UDMA mode
// keeps PIO 4's stretched counts.
TEST_F(ViaTest, ASlowDrivesCycleTimesStretchTheCounts) {
    Via686Card &card = Card(true, {});
    DriveDescription d;
    d.sectors = 0x4000;
    d.minPioCycle = 600;
    d.minPioCycleIordy = 600;
    ASSERT_TRUE(card.Attach(0, 0, std::make_unique<AtaDisk>(d)));
    device_ = "via686ata.device";
    IOStdReq *io = Opened(0);
    struct Case {
        UBYTE mode;
        ULONG command, data;
    } cases[] = {
        {0x0A, 0xD5, 0x99}, // PIO 2: 10+2 and 4+3 clocks to 20 (600 ns): 14+6, 10+10
        {0x0C, 0xA8, 0xA8}, // PIO 4: 3+1 to 20: 11+9
        {0x42, 0xA8, 0xA8}, // UDMA 2
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        ASSERT_EQ(Custom(io, CMDIDE_SETXFERMODE, c.mode), 0);
        EXPECT_EQ(card.Config(VIA_CFG_CMD_TIMING(0)), c.command);
        EXPECT_EQ(card.Config(VIA_CFG_DATA_TIMING(0)), c.data);
    }
}

// The best UDMA mode a unit records is UDMA 5, even on a drive that does UDMA 6.
TEST_F(ViaTest, UdmaSixIsTrimmedToFive) {
    Via686Card &card = Card(true, {});
    ASSERT_TRUE(card.Attach(1, 0, Disk(0x4000, 0x7F)));
    device_ = "via686ata.device";
    IOStdReq *io = Opened(2);
    EXPECT_EQ(UnitOf(io)->best_udma, 0x45);
    tavro::DebugTake();
    EXPECT_EQ(Custom(io, CMDIDE_SETXFERMODE, 0x46), 0);
    EXPECT_TRUE(Has(tavro::DebugTake(), "[via686ata/mode_select] xfer mode 70 asked not supported by unit 2, trimmed to 69\n"));
    EXPECT_EQ(UnitOf(io)->xfer_mode, 0x45);
    EXPECT_EQ(card.Config(VIA_CFG_UDMA_TIMING(2)), 0xE0u);
}

// The settings: one value each for the whole driver, four characters for units 0-3.
TEST_F(ViaTest, SettingsForceTypesModesAndInterruptsPerUnit) {
    Card(true, {{0, 0}, {1, 0}});
    ASSERT_TRUE(card_->Attach(0, 1, std::make_unique<AtapiDrive>(DriveDescription())));
    device_ = "via686ata.device";
    Settings("via686ata_conf=1200\nvia686ata_xfer=eAx?\nvia686ata_irq=1011\nvia686ata_verbose=1\n");
    IOStdReq *disk = Opened(0);
    std::string log = tavro::DebugTake();
    EXPECT_TRUE(Has(log, "[via686ata/init_port] Config forced, won't scan port 0\n")) << log;
    EXPECT_EQ(UnitOf(disk)->xfer_mode, 0x0C) << "e: PIO 4";
    EXPECT_NE(UnitOf(disk)->flags & UNITF_IRQ, 0u);
    IOStdReq *cd = Opened(1);
    EXPECT_EQ(UnitOf(cd)->type, TYPE_ATAPI);
    EXPECT_EQ(UnitOf(cd)->flags & UNITF_IRQ, 0u) << "the second character 0: polled";
    EXPECT_EQ(Open(Request(), 2), HFERR_SelTimeout) << "forced to no device: port 1 has no task";
    EXPECT_EQ(Open(Request(), 4), TDERR_BadUnitNum);
}

// A value of another length than four is ignored: the ports are probed.
TEST_F(ViaTest, ASettingOfTwoCharactersIsIgnored) {
    Card(false, {{0, 0}, {1, 0}});
    device_ = "peg2ata.device";
    Settings("peg2ata_conf=00\n");
    Opened(0);
    Opened(2);
}

// A bus error in a transfer fails the command with code 78, read from the bus master's
// status by the port task; the drive takes commands after it.
TEST_F(ViaTest, ABusMasterErrorEndsTheTransferWithCode78) {
    Via686Card &card = Card(true, {{0, 0}});
    device_ = "via686ata.device";
    Settings("via686ata_xfer=Exxx\nvia686ata_irq=0000\n");
    IOStdReq *io = Opened(0);
    ASSERT_EQ(UnitOf(io)->xfer_mode, 0x44);
    UBYTE *buf = Aligned(4096);
    card.faults.errorStatus = true;
    ide_direct_cmd rec = Command(0xC8, 8, 0, 8);
    EXPECT_NE(Direct(io, rec, IDE_DIRECT_DMA28, buf, 4096), 0);
    EXPECT_EQ(rec.error_code, 78);
    card.faults.errorStatus = false;
    EXPECT_EQ(Do(io, CMD_READ, buf, 4096, 0), 0);
    IExec->FreeVec(buf);
}

// No port_sem: a PIO read on each channel at once, the second channel's command sent
// while the first channel's runs.
TEST_F(ViaTest, TheTwoChannelsRunTheirCommandsSideBySide) {
    Card(false, {{0, 0}, {1, 0}}); // peg2: the channels in BARs 0-3 of the function
    device_ = "peg2ata.device";
    Settings("peg2ata_xfer=dxdx\n");
    IOStdReq *port0 = Opened(0), *port1 = Opened(2);
    ASSERT_EQ(UnitOf(port0)->xfer_mode, 0x0B);
    ASSERT_EQ(UnitOf(port1)->xfer_mode, 0x0B);
    const ULONG bytes = 64 * 512;
    UBYTE *a = Aligned(bytes), *b = Aligned(bytes);
    Overlap o = SideBySide("via686", port0, port1, a, b, bytes);
    ASSERT_GE(o.port1Command, 0);
    EXPECT_LT(o.port1Command, o.port0Last);
    EXPECT_EQ(ULONG(a[63 * 512]) << 8 | a[63 * 512 + 1], 63u);
    EXPECT_EQ(ULONG(b[63 * 512]) << 8 | b[63 * 512 + 1], 63u);
    IExec->FreeVec(a);
    IExec->FreeVec(b);
}

// The drive interrupts for a command the driver did not send: the channel's server only
// counts it as spurious, and claims it.
TEST_F(ViaTest, AnInterruptNobodyExpectsIsCountedAsSpurious) {
    Card(true, {{0, 0}});
    device_ = "via686ata.device";
    IOStdReq *io = Opened(0);
    ide_port *port = UnitOf(io)->port;
    ULONG spurious = port->irq_spurious;
    unsigned long unclaimed = tavro::UnclaimedInterrupts(VIA_IRQ(0));
    pci_->OutByte(VIA_LEGACY_ALT(0), 0);
    pci_->OutByte(VIA_LEGACY_CMD(0) + ATA_REG_DEVICE, 0);
    pci_->OutByte(VIA_LEGACY_CMD(0) + ATA_REG_COMMAND, 0xE1); // IDLE IMMEDIATE
    Sleep(10000); // the drive's command takes virtual time
    EXPECT_EQ(port->irq_spurious, spurious + 1);
    EXPECT_EQ(tavro::UnclaimedInterrupts(VIA_IRQ(0)), unclaimed);
    pci_->InByte(VIA_LEGACY_CMD(0) + ATA_REG_STATUS);
    UBYTE *buf = Aligned(512);
    EXPECT_EQ(Do(io, CMD_READ, buf, 512, 0), 0);
    IExec->FreeVec(buf);
}

} // namespace
