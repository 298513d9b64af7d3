// ppc460sata against the model of the processor's own SATA controller: it starts only on a
// PPC460EX whose "serdes" variable is exactly "sata2"; a FAT image made by Debian's tools
// is written to its one drive and read back by PIO through the memory-mapped task file,
// then checked on the host; the transfer modes follow the framework's rules for a chip
// without DMA.
#include "driver_fixture.h"
#include <ppc460sata/ppc460_sata.h>
#include <tavro/host.h>

namespace {

using namespace ata_test;

class Ppc460SataTest : public DriverTest {
protected:
    static void SetUpTestSuite() {
        DriverTest::SetUpTestSuite();
        tavro::testing::InstallModule(PPC460SATA_FILE, "Devs/ppc460sata.device");
    }
    void SetUp() override {
        DriverTest::SetUp();
        device_ = "ppc460sata.device";
        sata_ = std::make_unique<Ppc460Sata>("ppc460sata");
        ASSERT_TRUE(sata_->Mapped());
        tavro::SetCPU(CPUTYPE_PPC460EX, VECTORTYPE_NONE);
        root_ = tavro::testing::TreeRoot();
    }
    void TearDown() override {
        DriverTest::TearDown();
        sata_.reset();
    }
    std::unique_ptr<Ppc460Sata> sata_;
    std::string root_;
};

TEST_F(Ppc460SataTest, AFatImageGoesToTheDriveAndBackByPio) {
    auto owned = Disk(4096);
    AtaDisk &disk = *owned;
    sata_->Attach(std::move(owned));
    Settings("serdes=sata2\n");
    IOStdReq *io = Opened(0);
    ide_unit *unit = UnitOf(io);
    EXPECT_EQ(unit->xfer_mode, 0x0C) << "the best PIO mode";
    EXPECT_EQ(unit->port->bounce, nullptr);
    EXPECT_EQ(unit->port->prd, nullptr);
    std::string image = MakeFatImage(root_, "fat.img", 4096, "carried by ppc460sata\n");
    std::vector<UBYTE> want = FileBytes(image);
    ASSERT_EQ(want.size(), 4096u * 512);
    ASSERT_EQ(Do(io, CMD_WRITE, want.data(), ULONG(want.size()), 0), 0) << tavro::DebugTake();
    std::vector<UBYTE> held(want.size());
    ASSERT_TRUE(disk.Image().Read(0, 4096, held.data()));
    EXPECT_TRUE(held == want) << "the drive holds the image";
    std::vector<UBYTE> back(want.size());
    ASSERT_EQ(Do(io, CMD_READ, back.data(), ULONG(back.size()), 0), 0);
    std::ofstream(root_ + "/back.img", std::ios::binary).write(reinterpret_cast<char *>(back.data()), long(back.size()));
    EXPECT_EQ(Host("fsck.fat -n " + root_ + "/back.img >/dev/null && mtype -i " + root_ + "/back.img ::/NOTE.TXT"),
              "carried by ppc460sata\n");

    // The framework's rules for a chip without DMA: a UDMA request trims to PIO mode 0 (the
    // drive's default), a PIO mode above the unit's best trims to the best, one below it
    // is taken; the chip has no bus-master registers, so no I/O port is touched for the
    // drive's DMA-capable bit.
    tavro::DebugTake();
    tavro::hw::TakeLog();
    EXPECT_EQ(Custom(io, CMDIDE_SETXFERMODE, 0x42), 0);
    EXPECT_TRUE(Has(tavro::DebugTake(), "[ppc460sata/mode_select] xfer mode 66 asked not supported by unit 0, trimmed to 0\n"));
    EXPECT_EQ(unit->xfer_mode, 0);
    EXPECT_EQ(Do(io, CMD_READ, back.data(), 512, 0), 0) << "PIO mode 0 still moves blocks";
    const UBYTE modes[][2] = {{0x0B, 0x0B}, {0x0D, 0x0C}, {0x46, 0}};
    for (const auto &m : modes) {
        EXPECT_EQ(Custom(io, CMDIDE_SETXFERMODE, m[0]), 0) << int(m[0]);
        EXPECT_EQ(unit->xfer_mode, m[1]) << int(m[0]);
    }
    for (const tavro::hw::LogEntry &e : tavro::hw::TakeLog())
        EXPECT_EQ(e.text.find("I/O port"), std::string::npos) << e.text;
    IOStdReq *other = Request();
    EXPECT_EQ(Open(other, 1), TDERR_BadUnitNum);
}

// Nothing starts on another processor, nor when "serdes" is anything but "sata2".
TEST_F(Ppc460SataTest, OnlyAPpc460exInSataModeStartsTheDriver) {
    sata_->Attach(Disk(0x800));
    tavro::SetCPU(CPUTYPE_PPC7447, VECTORTYPE_ALTIVEC);
    Settings("serdes=sata2\n");
    IOStdReq *io = Request();
    tavro::DebugTake();
    EXPECT_NE(Open(io, 0), 0);
    EXPECT_TRUE(Has(tavro::DebugTake(), "[ppc460sata/dev_init] Can't run without PPC460EX\n"));
}

TEST_F(Ppc460SataTest, ASerdesVariableWithATrailingBlankIsNotSataMode) {
    sata_->Attach(Disk(0x800));
    Settings("serdes=sata2 \n");
    IOStdReq *io = Request();
    tavro::DebugTake();
    EXPECT_NE(Open(io, 0), 0);
    EXPECT_TRUE(Has(tavro::DebugTake(), "[ppc460sata/dev_init] not in SATA mode\n"));
}

} // namespace
