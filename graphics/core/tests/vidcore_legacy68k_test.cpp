// The old interfaces' libraries wired from a legacy-interfaces library that is a 68k
// library: their 68k entries take its entry points by the wiring tables, and their
// native "main" slots keep the placeholders.
#include "disk_fixture.h"
#include <exec/emulation.h>

using namespace vidcore_test;

namespace {

using Legacy68k = VidcoreFromDisk;

TEST_F(Legacy68k, TheFirstTwoLibrariesTakeTheEntryPointsByTheirTables) {
    allowLeaks_ = true;
    tavro::testing::InstallModule(VIDCORE_EMULATION_68K_FILE, "Libs/Ombra/emulation.library");
    const struct {
        const char *name;
        std::vector<std::pair<LONG, ULONG>> entries; // 68k offset, entry index; a sample of each table
        LONG unwired;                                 // a 68k offset without a row, 0: none
        ULONG nativeOffset;                           // a wired slot that keeps its placeholder
    } kLibraries[] = {
        {"hexagraph.library", {{-42, 22}, {-90, 29}, {-174, 43}, {-180, 52}, {-216, 55}, {-222, 56}}, -30, 84},
        {"hgxvideo.library", {{-30, 44}, {-36, 45}, {-48, 47}, {-72, 51}}, 0, 76},
    };
    for (const auto &l : kLibraries) {
        SCOPED_TRACE(l.name);
        Library *lib = IExec->OpenLibrary(l.name, 0);
        ASSERT_NE(lib, nullptr);
        Regs68k regs{};
        for (const auto &[offset, index] : l.entries)
            EXPECT_EQ(IExec->Call68kFunction(lib, offset, &regs), 2000 + index) << offset;
        if (l.unwired) {
            EXPECT_EQ(IExec->Call68kFunction(lib, l.unwired, &regs), 0u) << "an offset without a row keeps its placeholder";
        }
        Interface *main = IExec->GetInterface(lib, "main", 1, nullptr);
        ASSERT_NE(main, nullptr);
        ULONG out = 7;
        EXPECT_EQ(reinterpret_cast<ULONG (*)(Interface *, ULONG *)>(SlotAt(main, l.nativeOffset))(main, &out), 0u);
        IExec->DropInterface(main);
        IExec->CloseLibrary(lib);
    }
}

} // namespace
