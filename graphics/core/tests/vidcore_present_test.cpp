// vidcore.library does not start while the first of the old interfaces' libraries is
// already in the system (another graphics core made it), and leaves nothing behind.
#include "vidcore_support.h"
#include <tavro/host.h>

using namespace vidcore_test;

namespace {

class AlreadyPresent : public tavro::testing::SystemTest {};

TEST_F(AlreadyPresent, StartUpFailsAndLeavesTheSystemAsItWas) {
    allowLeaks_ = true; // the module stays loaded after the failed start
    tavro::testing::InstallModule(VIDCORE_FILE, "Libs/vidcore.library");
    tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
    const TagItem tags[] = {{CLT_DataSize, sizeof(Library)}, {TAG_DONE, 0}};
    Library *other = IExec->CreateLibrary(tags, 0);
    ASSERT_NE(other, nullptr);
    other->lib_Node.ln_Name = const_cast<char *>("hexagraph.library");
    IExec->AddLibrary(other);

    const Snapshot before = TakeSnapshot();
    EXPECT_EQ(IExec->OpenLibrary(VIDCORE_NAME, VIDCORE_VERSION), nullptr);
    EXPECT_TRUE(Changed(before, TakeSnapshot()).empty()) << "no slot replaced";
    EXPECT_EQ(FindVidcore(), nullptr);
    EXPECT_EQ(IExec->FindSemaphore("ScreenSemaphore"), nullptr);
    for (const char *name : {"hgxvideo.library", "boardintuisup.library"}) {
        IExec->Forbid();
        EXPECT_EQ(IExec->FindName(&SysBase->LibList, name), nullptr) << name;
        IExec->Permit();
    }

    // Without the other library it starts, with the names read right after the failed try.
    IExec->Forbid();
    IExec->Remove(&other->lib_Node);
    IExec->Permit();
    IExec->DeleteLibrary(other);
    Library *lib = IExec->OpenLibrary(VIDCORE_NAME, VIDCORE_VERSION);
    ASSERT_NE(lib, nullptr);
    IExec->Forbid();
    EXPECT_NE(IExec->FindName(&SysBase->LibList, "hexagraph.library"), nullptr);
    EXPECT_NE(IExec->FindName(&SysBase->LibList, "boardintuisup.library"), nullptr);
    IExec->Permit();
    IExec->CloseLibrary(lib);
}

} // namespace
