// ppc460sata against the model of the processor's own SATA controller: it starts only on a
// PPC460EX whose "serdes" variable is exactly "sata2"; a FAT image made by Debian's tools
// is written to its one drive and read back by PIO through the memory-mapped task file,
// then checked on the host; UDMA modes are refused.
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

    tavro::DebugTake();
    EXPECT_EQ(Custom(io, CMDIDE_SETXFERMODE, 0x42), -1);
    EXPECT_TRUE(Has(tavro::DebugTake(), "[ppc460sata/ide_set_xfermode] UDMA mode 66 not supported by unit, aborting\n"));
    EXPECT_EQ(unit->xfer_mode, 0x0C);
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
