// The framework with a chip part whose task file is memory, registers 4 bytes apart, on
// the model of the processor's own SATA controller: start-up places the registers, the
// drive is configured from its IDENTIFY data and blocks move by PIO through the memory
// window, byte for byte as the image holds them.
#include "driver_fixture.h"
#include <ppc460sata/ppc460_sata.h>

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

} // namespace
