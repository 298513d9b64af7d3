// vidcore.library refusing to start at boot: the graphics, layers and window-system
// libraries are left as they were, so nothing calls into a library that is not there.
#include "vidcore_support.h"
#include <tavro/host.h>
#include <graphics/gfxbase.h>

using namespace vidcore_test;

namespace {

// The first library of another graphics core's old interfaces.
Library *AddOtherCoresLibrary() {
    const TagItem tags[] = {{CLT_DataSize, sizeof(Library)}, {TAG_DONE, 0}};
    Library *other = IExec->CreateLibrary(tags, 0);
    if (!other) return nullptr;
    other->lib_Node.ln_Name = const_cast<char *>("hexagraph.library");
    IExec->AddLibrary(other);
    return other;
}
void RemoveLibrary(Library *lib) {
    if (!lib) return;
    IExec->Forbid();
    IExec->Remove(&lib->lib_Node);
    IExec->Permit();
    IExec->DeleteLibrary(lib);
}

class Refused : public tavro::testing::SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        allowLeaks_ = true; // the module stays loaded after a failed start
        gfx_ = OpenPlatform("graphics.library");
        ASSERT_NE(gfx_.main, nullptr);
        gfxBase_ = reinterpret_cast<GfxBase *>(gfx_.base);
        before_ = TakeSnapshot();
        flags_ = gfxBase_->GfxFlags;
        serverType_ = gfxBase_->vbsrv.is_Node.ln_Type;
        serverCode_ = gfxBase_->vbsrv.is_Code;
        tavro::DebugCapture(true);
        tavro::DebugTake();
    }
    void TearDown() override {
        IExec->DropInterface(gfx_.main);
        IExec->CloseLibrary(gfx_.base);
        SystemTest::TearDown();
    }
    void ExpectLeftAsItWas() {
        EXPECT_TRUE(Changed(before_, TakeSnapshot()).empty()) << "a replaced slot was left behind";
        EXPECT_EQ(gfxBase_->GfxFlags, flags_);
        EXPECT_EQ(gfxBase_->vbsrv.is_Node.ln_Type, serverType_);
        EXPECT_EQ(gfxBase_->vbsrv.is_Code, serverCode_) << "the graphics library's server would run vidcore's code";
        EXPECT_EQ(FindVidcore(), nullptr);
        EXPECT_EQ(IExec->FindSemaphore("ScreenSemaphore"), nullptr);
    }
    PlatformLibrary gfx_;
    GfxBase *gfxBase_ = nullptr;
    Snapshot before_;
    UWORD flags_ = 0;
    UBYTE serverType_ = 0;
    APTR serverCode_ = nullptr;
};

// Another graphics core's library in the system stops the start at boot; the window-system
// patches, which run as a resident of their own afterwards, find no library and do nothing.
TEST_F(Refused, AtBootTheWindowSystemPatchesStayOutWhenTheLibraryDidNotStart) {
    Library *other = AddOtherCoresLibrary();
    tavro::testing::InstallModule(VIDCORE_FILE, "Residents/vidcore.library");
    const unsigned long memoryErrors = tavro::MemoryErrors();
    tavro::RunResidents();
    const std::string log = tavro::DebugTake();
    ExpectLeftAsItWas();
    EXPECT_EQ(log.find("OMB PANIC"), std::string::npos) << log;
    EXPECT_EQ(tavro::MemoryErrors(), memoryErrors);
    RemoveLibrary(other);
}

} // namespace
