#ifndef KEL_TESTS_FIXTURE_H
#define KEL_TESTS_FIXTURE_H
// Tests of kelmaster.library: the library and the test plug-ins are installed into the
// test's system tree and opened by name. Every test ends with the library expunged, so
// the next one starts from a fresh load and nothing of it counts as left behind.
#include <system_fixture.h>
#include <kel/kelmaster.h>
#include <intuition/intuitionbase.h>
#include <proto/intuition.h>
#include <string>
#include <vector>

namespace kel::testing {

// The built test plug-in: Testpane.kel lives in the system tree, the variants in the build.
inline std::string PluginFile(const char *name) {
    return std::string(std::string(name) == "Testpane.kel" ? KEL_PLUGIN_DIR : KEL_VARIANT_DIR) + "/" + name;
}

class KelmasterTest : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(KELMASTER_FILE, "Libs/kelmaster.library");
        tavro::testing::InstallModule(PluginFile("Testpane.kel"), "Libs/kel/Testpane.kel");
    }
    void SetUp() override {
        // The platform libraries the toolkit opens are made once, outside any test's count.
        tavro::DebugToStderr(getenv("KEL_DEBUG") != nullptr);
        static bool warmed = false;
        if (!warmed) {
            warmed = true;
            Library *lib = IExec->OpenLibrary(KELMASTERNAME, KELMASTER_VERSION);
            ASSERT_NE(lib, nullptr);
            IExec->CloseLibrary(lib);
            Expunge();
            tavro::TakeRequesterLog();
        }
        tavro::testing::SystemTest::SetUp();
    }
    void TearDown() override {
        while (!opened_.empty()) Close();
        Expunge();
        tavro::testing::SystemTest::TearDown();
    }

    // Opens the library by name; its interface stays with the fixture until Close.
    KelmasterIFace *Open() {
        Library *base = IExec->OpenLibrary(KELMASTERNAME, KELMASTER_VERSION);
        if (!base) return nullptr;
        auto *iface = reinterpret_cast<KelmasterIFace *>(IExec->GetInterface(base, "main", 1, nullptr));
        if (!iface) {
            IExec->CloseLibrary(base);
            return nullptr;
        }
        opened_.push_back(iface);
        return iface;
    }
    void Close() {
        KelmasterIFace *iface = opened_.back();
        opened_.pop_back();
        Library *base = iface->Data.LibBase;
        IExec->DropInterface(reinterpret_cast<Interface *>(iface));
        IExec->CloseLibrary(base);
    }
    // A library by the name of its node, while it is loaded.
    static Library *Loaded(const char *name) {
        IExec->Forbid();
        auto *lib = reinterpret_cast<Library *>(IExec->FindName(&SysBase->LibList, name));
        IExec->Permit();
        return lib;
    }
    // An expunge request, as the system makes one when it needs the memory.
    static void Expunge() {
        if (Library *lib = Loaded(KELMASTERNAME)) IExec->RemLibrary(lib);
    }

    std::vector<KelmasterIFace *> opened_;
};

} // namespace kel::testing

#endif
