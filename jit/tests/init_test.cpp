// The first open of mirabel.library, with every allocation of its initialisation failing
// in turn: a failed one leaves nothing behind, no hook in dos or the kernel included.
#include <system_fixture.h>
#include <interfaces/mirabel.h>
#include <dos/dosextens.h>
#include <tavro/host.h>

namespace {

class Init : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() { tavro::testing::InstallModule(MIRABEL_FILE, "Libs/mirabel.library"); }
};

TEST_F(Init, AFailedInitialisationCleansUpAfterItself) {
    auto *dos = reinterpret_cast<DosLibrary *>(IExec->OpenLibrary("dos.library", 50));
    ASSERT_NE(dos, nullptr);
    Library *lib = nullptr;
    int failures = 0;
    for (long fail = 0; !lib && fail < 200; fail++) {
        long before = tavro::LiveAllocations();
        tavro::FailAllocationAfter(fail);
        lib = IExec->OpenLibrary(MIRABELNAME, MIRABEL_VERSION);
        tavro::FailAllocationAfter(-1);
        if (lib) break;
        failures++;
        EXPECT_EQ(tavro::LiveAllocations(), before) << "after failing allocation " << fail;
        EXPECT_EQ(dos->dl_SegmentHook, nullptr) << fail;
        EXPECT_EQ(SysBase->ex_JITHook, nullptr) << fail;
    }
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(failures, 6) << "page directory, semaphore, segment list, link pool and the two hooks";
    EXPECT_NE(dos->dl_SegmentHook, nullptr);
    EXPECT_NE(SysBase->ex_JITHook, nullptr);
    IExec->CloseLibrary(lib);
    IExec->CloseLibrary(&dos->dl_lib);
    allowLeaks_ = true; // the library stays loaded with its registry
}

} // namespace
