// A booted machine whose description holds a Radeon board: vidcore and pcicard.card start
// with the resident modules, the start-up sequence completes the board with its monitor's
// modes, and a 3D program run from the shell gets the board's hardware driver for a
// board mode, with no variable set. Each test in a system of its own (boards stay).
#include "../../../api/tests/zelt3d_fixture.h"
#include <hw_fixture.h>
#include <machine/machine_description.h>
#include <radeon/radeon_card.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <interfaces/dos.h>
#include <fstream>
#include <string>

namespace {

class RadeonMachine3DTest : public tavro::testing::HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        allowLeaks_ = true; // boards, their drivers and the 3D libraries stay for the system's life
        tavro::testing::InstallModule(VIDCORE_FILE, "Libs/vidcore.library");
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        tavro::testing::InstallModule(PCICARD_CARD_FILE, "Libs/Ombra/pcicard.card");
        tavro::testing::InstallModule(RADEON2D_CHIP_FILE, "Libs/Ombra/radeon2d.chip");
        tavro::testing::InstallModule(OMBLOADDEFAULTMONITOR_PROGRAM_FILE, "C/OMBLoadDefaultMonitor");
        zelt3d_test::InstallLibrary();
        zelt3d_test::RemoveDrivers();
        // Both Radeon drivers, as the system tree holds them: each loads only on its family.
        zelt3d_test::InstallDriver(Z3D_RADEON_FILE, "Libs/Zelt3D/HWdrivers/Z3D_Radeon.library");
        zelt3d_test::InstallDriver(Z3D_R200_FILE, "Libs/Zelt3D/HWdrivers/Z3D_R200.library");
        tavro::testing::InstallModule(ZELT3D_DRAW_PROGRAM_FILE, "C/z3ddraw");
    }
    void TearDown() override {
        tavro::hw::DropMachine();
        HardwareTest::TearDown();
    }
    // The machine of the description, brought up as the boot program does.
    void Boot(const std::string &description) {
        const std::string path = tavro::testing::TreeRoot() + "/Machine.cards";
        std::ofstream(path) << description;
        tavro::hw::AddCardKind(tavro::hw::RadeonCardKind());
        const tavro::hw::MachineReport machine = tavro::hw::LoadMachineDescription(path);
        ASSERT_TRUE(machine.errors.empty()) << machine.errors[0];
        ASSERT_EQ(tavro::RunResidents(machine.bootModules), int(machine.bootModules.size()));
        for (const std::string &line : machine.bootCommands) ASSERT_EQ(tavro::RunShellLine(line + "\n"), 0) << line;
    }
    // z3ddraw from the shell: a hardware context on a screen in the best 640 x 480 x 16
    // mode, cleared and drawn into under the hardware lock. Then the driver Zelt3D.library
    // names for that mode.
    void ExpectTheBoardsDriver(const char *name) {
        ASSERT_EQ(tavro::RunShellLine("z3ddraw >RAM:out\n"), 0) << tavro::testing::ReadDosFile("RAM:out");
        const std::string out = tavro::testing::ReadDosFile("RAM:out");
        EXPECT_NE(out.find("context 0 0x"), std::string::npos) << out;
        EXPECT_NE(out.find("lock 0\nclear 0\ntriangle 0\n"), std::string::npos) << out;
        tavro::LibraryInterface<Zelt3DIFace> z3d(ZELT3D_NAME, ZELT3D_VERSION);
        ASSERT_TRUE(z3d);
        const ULONG mode = z3d->Z3D_BestModeIDTags(Z3DMODE_Width, 640, Z3DMODE_Height, 480, Z3DMODE_Depth, 16, TAG_DONE);
        EXPECT_EQ(out.rfind("mode 0x", 0), 0u) << out;
        EXPECT_EQ(strtoul(out.c_str() + 5, nullptr, 16), mode) << "the program's mode";
        EXPECT_NE(mode >> 20, 0u) << "a board mode";
        const Z3D_DriverEntry *driver = z3d->Z3D_TestMode(mode);
        ASSERT_NE(driver, nullptr);
        EXPECT_STREQ(driver->name, name);
        EXPECT_EQ(driver->software, 0);
    }
};

TEST_F(RadeonMachine3DTest, AnR100BoardModeGetsTheR100Driver) {
    Boot("card radeon 5 r100\nmonitor vga 1024x768\n");
    ExpectTheBoardsDriver("ATI Radeon 7x00");
}

TEST_F(RadeonMachine3DTest, AnR200BoardModeGetsTheR200Driver) {
    Boot("card radeon 5 r200\nmonitor vga 1024x768\n");
    ExpectTheBoardsDriver("ATI R[v]2x0");
}

} // namespace
