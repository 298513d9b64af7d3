// OmbraAPI.library's first open takes a graphics core of 53.6 or newer only; a refused
// open leaves the core closed, and the next open tries again.
#include <system_fixture.h>
#include <interfaces/ombraapi.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <proto/exec.h>

namespace {

class CoreVersion : public tavro::testing::SystemTest {};

Library *LoadedCore() { return reinterpret_cast<Library *>(IExec->FindName(&SysBase->LibList, "vidcore.library")); }

TEST_F(CoreVersion, OnlyACoreOf53Point6OrNewerIsAccepted) {
    allowLeaks_ = true; // the library stays loaded once it is
    tavro::testing::InstallModule(OMBRAAPI_LIBRARY_FILE, "Libs/OmbraAPI.library");
    const struct {
        const char *file;
        bool accepted;
    } cores[] = {{OMBRAAPI_CORE_53_5_FILE, false}, {OMBRAAPI_CORE_52_9_FILE, false}, {OMBRAAPI_CORE_53_6_FILE, true}, {OMBRAAPI_CORE_54_0_FILE, true}};
    for (const auto &c : cores) {
        SCOPED_TRACE(c.file);
        tavro::FlushModules();
        ASSERT_EQ(LoadedCore(), nullptr) << "the earlier core went";
        tavro::testing::InstallModule(c.file, "Libs/vidcore.library");
        tavro::LibraryInterface<OmbraAPIIFace> api("OmbraAPI.library", 0);
        EXPECT_EQ(bool(api), c.accepted);
        Library *core = LoadedCore();
        if (c.accepted) {
            ASSERT_NE(core, nullptr);
            EXPECT_EQ(core->lib_OpenCnt, 1) << "held by the library";
            break; // held from here on
        }
        EXPECT_TRUE(!core || core->lib_OpenCnt == 0) << "closed again after the refusal";
        Library *ombra = reinterpret_cast<Library *>(IExec->FindName(&SysBase->LibList, "OmbraAPI.library"));
        if (ombra) {
            EXPECT_EQ(ombra->lib_OpenCnt, 0) << "the refused open took nothing";
        }
    }
}

} // namespace
