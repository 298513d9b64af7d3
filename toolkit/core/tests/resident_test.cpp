// kelmaster.library as a resident module of the system: it stays loaded when a first
// open fails, so the next first open finds what the failed one set up.
#include "kel_fixture.h"

using kel::testing::KelmasterTest;

namespace {

class ResidentFrame : public KelmasterTest {
protected:
    static void SetUpTestSuite() {
        KelmasterTest::SetUpTestSuite();
        tavro::testing::InstallModule(KELMASTER_FILE, "Residents/kelmaster.library");
        ASSERT_GE(tavro::RunResidents(), 0);
        ASSERT_NE(IExec->FindResident(KELMASTERNAME), nullptr);
    }
};

// The class record the registry made for Window.kel, 0 while the class system is not set up.
KELP_Class *WindowClassOf(Library *lib) {
    auto *k = reinterpret_cast<KelmasterIFace *>(IExec->GetInterface(lib, "main", 1, nullptr));
    if (!k) return nullptr;
    KELP_Class *window = k->KEL_GetClass("Window.kel");
    IExec->DropInterface(reinterpret_cast<Interface *>(k));
    return window;
}

// Memory runs out at each point of the first open in turn; a class system set up before
// the failure is the one the next open uses (the singletons come from the library's own
// pool, which the load filled, so no failure falls between them).
TEST_F(ResidentFrame, AFailedFirstOpenKeepsTheStepsThatSucceeded) {
    int keptClasses = 0;
    bool opened = false;
    for (long successes = 0; successes < 400; successes++) {
        SCOPED_TRACE(successes);
        bool failedInside = false;
        if (OpenRunningOutAfter(successes, &failedInside)) {
            Close();
            Expunge();
            if ((opened = !failedInside)) break; // nothing failed any more
            continue;
        }
        Library *lib = Loaded(KELMASTERNAME);
        if (!lib) continue; // the load itself failed
        EXPECT_EQ(lib->lib_OpenCnt, 0);
        KELP_Class *before = WindowClassOf(lib);
        ASSERT_NE(Open(), nullptr);
        KELP_Class *after = WindowClassOf(lib);
        EXPECT_NE(after, nullptr);
        if (before) {
            keptClasses++;
            EXPECT_EQ(after, before) << "the class system was set up again";
        }
        Close();
        Expunge();
        ASSERT_EQ(Loaded(KELMASTERNAME), nullptr);
    }
    EXPECT_TRUE(opened);
    EXPECT_GT(keptClasses, 0);
}

} // namespace
