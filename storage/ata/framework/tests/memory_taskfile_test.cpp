// The framework with a chip part whose task file is memory, registers 4 bytes apart, on
// the model of the processor's own SATA controller: start-up places the registers, the
// drive is configured from its IDENTIFY data and blocks move by PIO through the memory
// window, byte for byte as the image holds them. And a PCI chip's task files in its
// memory-mapped registers with its bus masters in I/O space: blocks move by DMA.
#include "driver_fixture.h"
#include <ata/ata_regs.h>
#include <ppc460sata/ppc460_sata.h>
#include <siisata/sii_sata_card.h>

namespace {

using namespace ata_test;

class MemoryTaskFile : public DriverTest {
protected:
    static void SetUpTestSuite() {
        DriverTest::SetUpTestSuite();
        tavro::testing::InstallModule(MEMTASKFILE_FILE, "Devs/memtaskfile.device");
    }
    void SetUp() override {
        DriverTest::SetUp();
        device_ = "memtaskfile.device";
        sata_ = std::make_unique<Ppc460Sata>("ppc460sata");
        ASSERT_TRUE(sata_->Mapped());
    }
    void TearDown() override {
        DriverTest::TearDown();
        sata_.reset();
    }
    std::unique_ptr<Ppc460Sata> sata_;
};

TEST_F(MemoryTaskFile, BlocksMoveThroughRegistersFourBytesApart) {
    auto disk = Disk(0x800);
    AtaDisk &drive = *disk;
    sata_->Attach(std::move(disk));
    // One ATA drive, polled: no probe and no interrupt server for this part.
    Settings("memtaskfile_conf=1\nmemtaskfile_irq=0\n");
    IOStdReq *io = Opened(0);
    ide_unit *unit = UnitOf(io);
    ASSERT_NE(unit, nullptr);
    ide_port *port = unit->port;
    const ULONG want[] = {0x00, 0x04, 0x08, 0x0C, 0x10, 0x14, 0x18, 0x1C, 0x20};
    const ULONG got[] = {port->reg_data,    port->reg_error,  port->reg_count,  port->reg_lba_low, port->reg_lba_mid,
                         port->reg_lba_high, port->reg_device, port->reg_status, port->reg_altstatus};
    EXPECT_TRUE(std::equal(std::begin(want), std::end(want), std::begin(got)));
    EXPECT_EQ(unit->capacity, 0x800u) << "IDENTIFY read through the data register";
    EXPECT_EQ(unit->block_size, 512u);
    EXPECT_EQ(std::string(unit->model).rfind("TAVRO VIRTUAL DISK", 0), 0u) << unit->model;

    // Sector n starts with n, big end first; the rest of it as the image holds it.
    std::vector<UBYTE> sector(512), stored(512);
    for (ULONG i = 2; i < 512; i++) sector[i] = UBYTE(i * 7 + 3);
    sector[0] = 0x12;
    sector[1] = 0x34;
    ASSERT_EQ(Do(io, CMD_WRITE, sector.data(), 512, 0x100 * 512), 0) << tavro::DebugTake();
    ASSERT_TRUE(drive.Image().Read(0x100, 1, stored.data()));
    EXPECT_TRUE(stored == sector) << "the written bytes reach the image unreversed";

    std::vector<UBYTE> back(3 * 512);
    ASSERT_EQ(Do(io, CMD_READ, back.data(), ULONG(back.size()), 0xFF * 512), 0) << tavro::DebugTake();
    EXPECT_EQ(back[0], 0x00);
    EXPECT_EQ(back[1], 0xFF);
    EXPECT_TRUE(std::equal(sector.begin(), sector.end(), back.begin() + 512));
    EXPECT_EQ(back[1024], 0x01);
    EXPECT_EQ(back[1025], 0x01);
}

class MemoryTaskFileBusMaster : public DriverTest {
protected:
    static void SetUpTestSuite() {
        DriverTest::SetUpTestSuite();
        tavro::testing::InstallModule(MMIOTASKFILE_FILE, "Devs/mmiotaskfile.device");
    }
};

TEST_F(MemoryTaskFileBusMaster, BlocksMoveByDmaWithTheBusMasterInIoSpace) {
    SiiSataCard card("sii3512", PciIdeCard::Placement{0, 6, 0, 0});
    for (int port = 0; port < 2; port++) ASSERT_TRUE(card.Attach(port, 0, Disk(0x800)));
    AtaDisk &drive = *static_cast<AtaDisk *>(card.Channel(1).Device(0));
    device_ = "mmiotaskfile.device";
    Settings("mmiotaskfile_xfer=FF\n");
    IOStdReq *first = Opened(0), *io = Opened(1);
    ASSERT_EQ(UnitOf(first)->xfer_mode, 0x45);
    ASSERT_EQ(UnitOf(io)->xfer_mode, 0x45);
    const ULONG bytes = 64 * 512;
    UBYTE *buf = Aligned(bytes);
    for (ULONG i = 0; i < bytes; i++) buf[i] = UBYTE(i * 13 + 5);
    TakeLog();
    ASSERT_EQ(Do(io, CMD_WRITE, buf, bytes, 0x100 * 512), 0) << tavro::DebugTake();
    std::vector<UBYTE> stored(bytes);
    ASSERT_TRUE(drive.Image().Read(0x100, 64, stored.data()));
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), buf));
    memset(buf, 0, bytes);
    ASSERT_EQ(Do(io, CMD_READ, buf, bytes, 0x100 * 512), 0);
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), buf));
    EXPECT_EQ(UnitOf(io)->port->cmd.command, 0xC8) << "READ DMA";
    // The commands went to BAR 5's task file, the bus master's start to BAR 4's ports.
    std::vector<LogEntry> log = TakeLog();
    std::vector<ULONG> commands =
        WrittenValues(log, "sii3512", 5, SIISATA_MMIO_TASKFILE(1) + ATA_REG_COMMAND);
    EXPECT_EQ(commands, (std::vector<ULONG>{0xCA, 0xC8}));
    std::vector<ULONG> starts = WrittenValues(log, "sii3512", 4, BM_CHANNEL_STRIDE + BM_COMMAND);
    EXPECT_NE(std::find(starts.begin(), starts.end(), ULONG(BM_CMD_START)), starts.end());
    EXPECT_NE(std::find(starts.begin(), starts.end(), ULONG(BM_CMD_START | BM_CMD_TO_MEMORY)), starts.end());
    IExec->FreeVec(buf);
}

} // namespace
