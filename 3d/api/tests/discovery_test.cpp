// Driver discovery when Zelt3D.library starts: the graphics driver, the software driver
// Zelt3D/CPUDriver names, the 3D drivers of LIBS:Zelt3D/HWdrivers/ and the default
// driver. Each test sets its tree and variables, opens the library (which scans) and
// expunges it again.
#include "zelt3d_fixture.h"
#include <algorithm>

namespace zelt3d_test {
namespace {

class Discovery : public tavro::testing::SystemTest {
protected:
    // The platform's libraries keep what their first open makes.
    static void SetUpTestSuite() {
        for (const char *name : {"dos.library", "graphics.library", "utility.library", "intuition.library",
                                 "locale.library", "newlib.library"})
            IExec->CloseLibrary(IExec->OpenLibrary(name, 0));
    }
    void SetUp() override {
        SystemTest::SetUp();
        InstallLibrary();
        InstallDriver(ZELT3D_REF_S_FILE, "Libs/ref3d_s.library");
        RemoveDrivers();
        for (const char *v : {"Zelt3D/CPUDriver", "Zelt3D/HWDriver", "Zelt3D/ForceVersion", "ZRef/s/Kind"}) ClearVar(v);
        TakeLog();
    }
    void TearDown() override {
        z_.Close();
        SystemTest::TearDown();
    }
    // The tag of the driver that answered the last query without a context.
    std::string DefaultDriver() {
        TakeLog();
        z_->Z3D_Query(nullptr, 41, 0);
        std::vector<std::string> log = TakeLog();
        return log.size() == 1 ? log[0].substr(0, log[0].find(' ')) : "none";
    }
    Zelt3DHolder z_;
};

TEST_F(Discovery, SoftwareDriverAloneIsTheDefault) {
    SetVar("Zelt3D/CPUDriver", "ref3d_s.library");
    ASSERT_TRUE(z_.Open());
    Library *lib = z_.library();
    EXPECT_EQ(lib->lib_Version, 53);
    EXPECT_EQ(lib->lib_Revision, 13);
    EXPECT_STREQ(reinterpret_cast<const char *>(lib->lib_IdString), "Zelt3D.library 53.13 (12.6.2012)\r\n");

    std::vector<std::string> scan = TakeLog();
    // The software driver is asked for its formats and name only: no probe, no options.
    EXPECT_EQ(scan, (std::vector<std::string>{"s Z3DDrv_GetDestFormats", "s Z3DDrv_GetName"}));
    auto entries = Entries(z_.get());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->kind, 1u);
    EXPECT_EQ(entries[0]->software, 1);
    EXPECT_EQ(entries[0]->version, 0u);
    EXPECT_EQ(entries[0]->destFormats, 0x0821u);
    EXPECT_STREQ(entries[0]->name, "Reference s");
    EXPECT_EQ(z_->Z3D_GetDriverKinds(), 8u);
    EXPECT_EQ(DefaultDriver(), "s");
    EXPECT_EQ(z_->Z3D_GetDestFormats(), 0x0821u);
}

TEST_F(Discovery, TheLaterHardwareDriverIsTheDefaultUnlessTheVariableNamesOne) {
    struct Case {
        const char *hwDriver;
        const char *chosen;
    } cases[] = {
        {nullptr, "b"},
        {"ALPHA.Library", "a"},                         // letter case aside
        {"Zelt3D/HWdrivers/alpha.library", "b"},        // the file name only
        {"beta.library", "b"},
    };
    for (const Case &c : cases) {
        RemoveDrivers();
        InstallDriver(ZELT3D_REF_A_FILE, "Libs/Zelt3D/HWdrivers/alpha.library");
        InstallDriver(ZELT3D_REF_B_FILE, "Libs/Zelt3D/HWdrivers/beta.library");
        if (c.hwDriver) SetVar("Zelt3D/HWDriver", c.hwDriver);
        else ClearVar("Zelt3D/HWDriver");
        TakeLog();
        ASSERT_TRUE(z_.Open());
        std::vector<std::string> scan = TakeLog();
        // Each is probed with the graphics driver and reads its options once entered.
        for (const char *tag : {"a", "b"}) {
            const std::string t = tag;
            EXPECT_EQ(std::count_if(scan.begin(), scan.end(),
                                    [&](const std::string &l) { return l.rfind(t + " Z3DDrv_Probe 0x", 0) == 0; }),
                      1);
            EXPECT_NE(std::find(scan.begin(), scan.end(), t + " Z3DDrv_ReadOptions"), scan.end());
        }
        auto entries = Entries(z_.get());
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0]->kind, 2u);
        EXPECT_EQ(entries[0]->version, 5u);
        EXPECT_EQ(entries[0]->software, 0);
        EXPECT_STREQ(entries[0]->name, "Reference a");
        EXPECT_STREQ(entries[1]->name, "Reference b");
        EXPECT_EQ(z_->Z3D_GetDriverKinds(), 4u);
        EXPECT_EQ(DefaultDriver(), c.chosen) << (c.hwDriver ? c.hwDriver : "unset");
        z_.Close();
    }
}

TEST_F(Discovery, ADriverProbingAsSoftwareGoesWhenASoftwareDriverIsThere) {
    InstallDriver(ZELT3D_REF_A_FILE, "Libs/Zelt3D/HWdrivers/a.library");
    InstallDriver(ZELT3D_REF_S_FILE, "Libs/Zelt3D/HWdrivers/z_soft.library");
    SetVar("ZRef/s/Kind", "1");

    // With a software driver: the one probing 1 is closed and never listed.
    SetVar("Zelt3D/CPUDriver", "ref3d_s.library");
    ASSERT_TRUE(z_.Open());
    auto entries = Entries(z_.get());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->software, 1);
    EXPECT_EQ(entries[0]->version, 0u) << "the software driver's entry";
    EXPECT_STREQ(entries[1]->name, "Reference a");
    z_.Close();

    // Without one it is listed as a software renderer, and found after the hardware
    // driver it still does not become the default.
    ClearVar("Zelt3D/CPUDriver");
    ASSERT_TRUE(z_.Open());
    entries = Entries(z_.get());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_STREQ(entries[1]->name, "Reference s");
    EXPECT_EQ(entries[1]->kind, 1u);
    EXPECT_EQ(entries[1]->software, 1);
    EXPECT_EQ(entries[1]->version, 5u);
    EXPECT_EQ(z_->Z3D_GetDriverKinds(), 12u);
    EXPECT_EQ(DefaultDriver(), "a");
}

TEST_F(Discovery, ATwentyFirstDriverIsNotEntered) {
    for (int i = 1; i <= 21; i++) {
        char name[64];
        snprintf(name, sizeof(name), "Libs/Zelt3D/HWdrivers/d%02d.library", i);
        InstallDriver(ZELT3D_REF_A_FILE, name);
    }
    ASSERT_TRUE(z_.Open());
    Z3D_DriverEntry **list = z_->Z3D_GetDrivers();
    for (int i = 0; i < 20; i++) EXPECT_NE(list[i], nullptr) << i;
    EXPECT_EQ(list[20], nullptr);
    // The last one was probed, then closed: it holds no entry.
    EXPECT_EQ(std::count_if(list, list + 20, [](Z3D_DriverEntry *e) { return e && e->kind == 2; }), 20);
}

TEST_F(Discovery, WithoutAGraphicsDriverThereIsNoDefault) {
    // No driver at all: an empty table.
    ASSERT_TRUE(z_.Open());
    EXPECT_EQ(z_->Z3D_GetDriverKinds(), 1u);
    EXPECT_EQ(z_->Z3D_GetDrivers()[0], nullptr);
    z_.Close();

    std::filesystem::remove(tavro::testing::TreeRoot() + "/Libs/Zelt3D/GFXdrivers/boardgfx.library");
    InstallDriver(ZELT3D_REF_A_FILE, "Libs/Zelt3D/HWdrivers/a.library");
    SetVar("Zelt3D/CPUDriver", "ref3d_s.library");
    ASSERT_TRUE(z_.Open()) << "the library opens without drivers";
    // The software entry stays; no hardware driver was probed.
    auto entries = Entries(z_.get());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->software, 1);
    EXPECT_EQ(DefaultDriver(), "none");
    EXPECT_EQ(z_->Z3D_Query(nullptr, 41, 0), 5u);
    EXPECT_EQ(z_->Z3D_GetDestFormats(), 0u);
    LONG error = 0;
    EXPECT_EQ(z_->Z3D_CreateContextTags(&error, Z3DCTX_DriverType, Z3DDT_Software, TAG_DONE), nullptr);
    EXPECT_EQ(error, Z3DERR_NoDriver);
}

TEST_F(Discovery, DriverQueriesGoToTheEntryGiven) {
    InstallDriver(ZELT3D_REF_A_FILE, "Libs/Zelt3D/HWdrivers/a.library");
    InstallDriver(ZELT3D_REF_B_FILE, "Libs/Zelt3D/HWdrivers/b.library");
    ASSERT_TRUE(z_.Open());
    auto entries = Entries(z_.get());
    ASSERT_EQ(entries.size(), 2u);
    TakeLog();
    EXPECT_EQ(z_->Z3D_QueryDriver(entries[0], 111, 0x400), 2048u);
    z_->Z3D_GetDriverTextureFormatInfo(entries[0], Z3DTF_R5G6B5, 0x400);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a Z3DDrv_Query null 111 1024 0",
                                                   "a Z3DDrv_GetTextureFormatInfo null 3 1024"}));
    // Anything but an entry of the list is no driver.
    Z3D_DriverEntry fake = *entries[1];
    EXPECT_EQ(z_->Z3D_QueryDriver(&fake, 111, 0), 5u);
    EXPECT_EQ(z_->Z3D_QueryDriver(nullptr, 111, 0), 5u);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(Discovery, SixtyEightKCallersReachTheSlotsThroughTheJumpTable) {
    InstallDriver(ZELT3D_REF_A_FILE, "Libs/Zelt3D/HWdrivers/a.library");
    ASSERT_TRUE(z_.Open());
    Library *lib = z_.library();
    // Open, Close, Expunge, Reserved, then slots 0-87 without 1, 13, 68 and 80.
    EXPECT_EQ(lib->lib_NegSize, 88 * LIB_VECTSIZE);
    auto entryOf = [](int slot) {
        int skipped = 0;
        for (int s : {1, 13, 68, 80}) skipped += s < slot;
        return LIB_USERDEF - (slot - skipped) * LIB_VECTSIZE;
    };
    Regs68k regs{};
    EXPECT_EQ(IExec->Call68kFunction(lib, entryOf(5), &regs), 4u) << "Z3D_GetDriverKinds";
    regs = {};
    EXPECT_EQ(IExec->Call68kFunction(lib, entryOf(64), &regs), ULONG(z_->Z3D_GetDrivers())) << "Z3D_GetDrivers";
    regs = {};
    regs.d[0] = ULONG(Entries(z_.get())[0]);
    regs.d[1] = 111;
    regs.d[2] = 0x400;
    EXPECT_EQ(IExec->Call68kFunction(lib, entryOf(65), &regs), 2048u) << "Z3D_QueryDriver";
    regs = {};
    regs.d[0] = 0x12345678;
    EXPECT_EQ(IExec->Call68kFunction(lib, entryOf(71), &regs), 0u) << "Z3D_TestMode of no mode";
    for (int offset : {-18, -24}) {
        regs = {};
        EXPECT_EQ(IExec->Call68kFunction(lib, offset, &regs), 0u) << offset;
    }
}

} // namespace
} // namespace zelt3d_test
