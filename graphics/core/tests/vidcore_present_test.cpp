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

    // An old legacy-interfaces library (41.434) lacks the functions at offsets 328 and
    // 332: those two slots keep their placeholders.
    tavro::testing::InstallModule(VIDCORE_EMULATION_OLD_FILE, "Libs/Ombra/emulation.library");
    Library *one = IExec->OpenLibrary("hexagraph.library", 0);
    ASSERT_NE(one, nullptr);
    Interface *main = IExec->GetInterface(one, "main", 1, nullptr);
    ASSERT_NE(main, nullptr);
    auto call = [&](ULONG offset) { return reinterpret_cast<ULONG (*)(Interface *)>(SlotAt(main, offset))(main); };
    EXPECT_EQ(call(84), 1024u) << "from offset 156";
    EXPECT_EQ(call(216), 1066u) << "from offset 324";
    EXPECT_EQ(call(228), 0u);
    EXPECT_EQ(call(232), 0u);
    IExec->DropInterface(main);
    IExec->CloseLibrary(one);
    IExec->CloseLibrary(lib);
}

} // namespace
