#ifndef VIDCORE_TESTS_DISK_FIXTURE_H
#define VIDCORE_TESTS_DISK_FIXTURE_H
// vidcore.library started from disk once per test binary: opened by name from the test
// tree with the window system running. Before it starts, a "program" has replaced one
// slot of each platform library, and every slot is noted, so tests can see what vidcore
// changed and what it chained to.
#include "vidcore_support.h"
#include <tavro/host.h>
#include <task_harness.h>
#include <graphics/displayinfo.h>
#include <cstring>

namespace vidcore_test {

struct PrePatch {
    int calls = 0;
    ULONG bootModeId = 0xFFFFFFFF;   // a mode named as the boot mode before vidcore starts
    UWORD bootModeNotAvailable = 0;
    Snapshot before, after;
    std::string startLog;
};
inline PrePatch gPrePatch;

inline LONG ProgramBltBitMap(GfxIFace *, const BitMap *, WORD sx, WORD, BitMap *, WORD, WORD, WORD, WORD, UBYTE,
                             UBYTE, PLANEPTR) {
    gPrePatch.calls++;
    return 4000 + sx;
}
inline LONG ProgramBringLayerFront(LayersIFace *, LONG, Layer *) {
    gPrePatch.calls++;
    return 4100;
}
inline LONG ProgramShowAlert(IntuitionIFace *, ULONG code, CONST_STRPTR, ULONG) {
    gPrePatch.calls++;
    return LONG(code);
}

// The database has no mode of the boot mode's ID here; its name finds one as well.
inline void NameBootMode(GfxIFace *gfx) {
    const ULONG id = gfx->NextDisplayId(0xFFFFFFFF);
    NameInfo name = {};
    DisplayInfo info = {};
    if (id == 0xFFFFFFFF || !gfx->GetDisplayData(nullptr, &name, sizeof name, DTAG_NAME, id) ||
        !gfx->GetDisplayData(nullptr, &info, sizeof info, DTAG_DISP, id))
        return;
    strcpy(reinterpret_cast<char *>(name.Name), "BootVGA:Productivity");
    gfx->SetDisplayData(nullptr, &name, sizeof name, DTAG_NAME, id);
    gPrePatch.bootModeId = id;
    gPrePatch.bootModeNotAvailable = info.NotAvailable;
}

class VidcoreFromDisk : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        if (lib_) return;
        tavro::testing::InstallModule(VIDCORE_FILE, "Libs/vidcore.library");
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        PlatformLibrary gfx = OpenPlatform("graphics.library"), layers = OpenPlatform("layers.library"),
                        intuition = OpenPlatform("intuition.library");
        IExec->SetMethod(gfx.main, 76, reinterpret_cast<APTR>(ProgramBltBitMap));
        IExec->SetMethod(layers.main, 88, reinterpret_cast<APTR>(ProgramBringLayerFront));
        IExec->SetMethod(intuition.main, 116, reinterpret_cast<APTR>(ProgramShowAlert));
        NameBootMode(reinterpret_cast<GfxIFace *>(gfx.main));
        gPrePatch.before = TakeSnapshot();
        tavro::DebugCapture(true);
        tavro::DebugTake();
        lib_ = IExec->OpenLibrary(VIDCORE_NAME, VIDCORE_VERSION);
        // The environment process sets up its notifications before the tests count memory.
        for (int k = 0; k < 10; k++) tavro::testing::RunReadyTasks();
        gPrePatch.startLog = tavro::DebugTake();
        gPrePatch.after = TakeSnapshot();
        if (lib_) vc_ = reinterpret_cast<VidcoreIFace *>(IExec->GetInterface(lib_, "main", 1, nullptr));
    }
    void SetUp() override {
        SystemTest::SetUp();
        ASSERT_NE(vc_, nullptr) << gPrePatch.startLog;
    }
    static inline Library *lib_ = nullptr;
    static inline VidcoreIFace *vc_ = nullptr;
    static VidcoreBase *base() { return reinterpret_cast<VidcoreBase *>(lib_); }
};

} // namespace vidcore_test

#endif
