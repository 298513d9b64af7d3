// The unit utilities from the shell: dmtool with the engine it starts, over the SCSI host
// adapter's disk.
#include "disk_rig.h"
#include "front_end.h"
#include <lsi53c8xx/lsi53c8xx_chip.h>
#include <tavro/host.h>
#include <dos/dostags.h>
#include <fstream>

using namespace tavro::hw;

namespace {

// The fixture owns the adapter through adapter_; disk_ and bus_ are plain pointers obtained from
// it, so they must not be used once adapter_ is reset.
class DmtoolTools : public DiskRig {
protected:
    static void SetUpTestSuite() {
        DiskRig::SetUpTestSuite();
        tavro::testing::InstallModule(LSI8XXSCSI_FILE, "Devs/lsi8xxscsi.device");
        tavro::testing::InstallModule(DISKMASON_FILE, "C/diskmason");
        tavro::testing::InstallModule(DMTOOL_FILE, "C/dmtool");
    }
    void SetUp() override {
        DiskRig::SetUp();
        // The engine has no defaults for the adapter: the preferences say it passes
        // commands on as they are.
        std::ofstream(tavro::HostPath("C:Diskwright.prefs")) << "SCSIDEVICE lsi8xxscsi.device 7FFFFFFF FFFFFFFE 7 0\n";
        adapter_ = std::make_unique<Lsi53c8xx>("lsi", Lsi53c8xx::Placement{0, 6, 0, 0});
        bus_ = adapter_->Attach(2, Lsi53c8xx::Disk(std::make_unique<DiskImage>(0x200, 512)));
        disk_ = &bus_->Target();
        device_ = "lsi8xxscsi.device";
        StartDriver();
    }
    void TearDown() override {
        // The engine's devices are closed and the base fixtures torn down while the adapter still
        // exists; only then is the adapter destroyed.
        DiskRig::TearDown();
        adapter_.reset();
    }
    static LONG Dmtool(const std::string &arguments, std::string *output) {
        BPTR out = IDOS->Open("RAM:dmtool.out", MODE_NEWFILE);
        // Without SYS_Asynch the call returns after the command has ended, with its return code,
        // and leaves the output handle to the caller. It is closed before the host side reads the
        // file.
        LONG rc = IDOS->SystemTags(("dmtool lsi8xxscsi.device " + arguments).c_str(), SYS_Output, out, TAG_DONE);
        IDOS->Close(out);
        *output = ReadHostFile(tavro::HostPath("RAM:dmtool.out"));
        return rc;
    }
    std::unique_ptr<Lsi53c8xx> adapter_;
    ScsiTarget *disk_ = nullptr;
    ScsiBusTarget *bus_ = nullptr;
};

TEST_F(DmtoolTools, ReportsWhatTheDriveTells) {
    std::string out;
    ASSERT_EQ(Dmtool("TEMPERATURE", &out), 0) << out;
    EXPECT_EQ(out, "temperature 35\nreference 60\n");
    // Fixed-format sense data: the low bits of byte 2 hold the key, here 05, and bytes 12 and 13
    // hold the additional code, here 24 00.
    ASSERT_EQ(Dmtool("SENSE=\"70 00 05 00 00 00 00 0a 00 00 00 00 24 00 00 00 00 00\"", &out), 0) << out;
    EXPECT_EQ(out, "key \"Illegal request\"\ntext \"Invalid field in CDB\"\n");
    EXPECT_EQ(Dmtool("SENSE=00", &out), RETURN_ERROR) << out;
    ASSERT_EQ(Dmtool("MODEPAGES", &out), 0) << out;
    EXPECT_NE(out.find("page 0x08 Caching size 20\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  field 2 \"Write cache enable\" current 1 changeable 0x1 default 1 saved 1\n"),
              std::string::npos) << out;
    // The write cache off: the drive has it off, and the page read again says so.
    ASSERT_EQ(Dmtool("SETFIELD=8,0,2,0", &out), 0) << out;
    EXPECT_FALSE(disk_->writeCache);
    EXPECT_NE(out.find("  field 2 \"Write cache enable\" current 0 changeable 0x1"), std::string::npos) << out;
    // Two pages at once, one field the drive does not let change.
    disk_->extraPages[0x01] = {0x81, 0x0A, 0x00, 0x05, 0, 0, 0, 0, 0x07, 0, 0, 0};
    // A mask of changeable bits: byte 3 may change fully, byte 8 not at all.
    disk_->changeablePages[0x01] = {0x01, 0x0A, 0x00, 0xFF, 0, 0, 0, 0, 0x00, 0, 0, 0};
    // Field 8 of page 0x01 lies in byte 3 and becomes 9. Field 13 lies in byte 8, which the mask
    // locks, so it stays 7 instead of becoming 3, and the command still returns 0.
    ASSERT_EQ(Dmtool("SETFIELD=\"8,0,2,1;1,0,8,9;1,0,13,3\"", &out), 0) << out;
    EXPECT_TRUE(disk_->writeCache);
    EXPECT_EQ(disk_->extraPages[0x01][3], 9);
    EXPECT_EQ(disk_->extraPages[0x01][8], 7);
    ASSERT_EQ(Dmtool("SETFIELD=1,0,8,4 SAVED", &out), 0) << out;
    EXPECT_EQ(disk_->extraPages[0x01][3], 4);
    // Page 0x01 above starts with 0x81, whose top bit marks a page as savable. The refusal here is
    // an error return, unlike the locked field before it.
    EXPECT_EQ(Dmtool("SETFIELD=8,0,2,0 SAVED", &out), RETURN_ERROR) << "the caching page cannot be saved: " << out;
    EXPECT_EQ(Dmtool("SETFIELD=8,0", &out), RETURN_ERROR) << out;
    disk_->vpdPages[0x80] = {0, 0x80, 0, 3, 'S', 'N', '7'};
    ASSERT_EQ(Dmtool("VPD", &out), 0) << out;
    EXPECT_NE(out.find("vpd 0x80 Unit serial number\n  Product serial number \"SN7\"\n"), std::string::npos) << out;
    // The size asked for is cut to 65536. Searching backwards from position 0 makes the next check
    // a test of how the output begins.
    ASSERT_EQ(Dmtool("BUFFERTEST=70000", &out), 0) << out;
    EXPECT_EQ(out.rfind("size 65536\nbuffer 65536\n", 0), 0u) << out;
    EXPECT_NE(out.find("mismatched words 0\n"), std::string::npos) << out;
}

TEST_F(DmtoolTools, DestroysDataOnlyWhenToldYes) {
    std::string out;
    // Block 7 carries the mark, so that any write to it by a refused command shows.
    std::vector<UBYTE> mark(512, 0x5A), block(512);
    disk_->Medium()->Write(7, 1, mark.data());
    for (const char *action : {"FORMAT", "WIPE", "NEWDISK=ALL"}) {
        EXPECT_EQ(Dmtool(action, &out), RETURN_ERROR) << action;
        disk_->Medium()->Read(7, 1, block.data());
        EXPECT_EQ(block, mark) << action;
    }
    ASSERT_EQ(Dmtool("FORMAT YES", &out), 0) << out;
    EXPECT_EQ(out, "formatted\n");
    // The refused FORMAT has run before this, so a single entry also shows that it sent the drive
    // no format.
    ASSERT_EQ(disk_->formats.size(), 1u);
    disk_->Medium()->Read(7, 1, block.data());
    // A format leaves text here, not zeros, so the zeros found after WIPE come from the wipe
    // itself.
    EXPECT_EQ(std::string(block.begin(), block.begin() + 8), "LowLevel");
    ASSERT_EQ(Dmtool("WIPE YES", &out), 0) << out;
    EXPECT_EQ(out, "wiped\n");
    disk_->Medium()->Read(7, 1, block.data());
    EXPECT_EQ(block, std::vector<UBYTE>(512, 0));
    // WIPE has already zeroed the block. Without the mark written again, the last check would pass
    // even if NEWDISK wrote nothing.
    disk_->Medium()->Write(7, 1, mark.data());
    ASSERT_EQ(Dmtool("NEWDISK=ALL YES", &out), 0) << out;
    EXPECT_EQ(out, "zeroed\n");
    disk_->Medium()->Read(7, 1, block.data());
    EXPECT_EQ(block, std::vector<UBYTE>(512, 0));
}

} // namespace
