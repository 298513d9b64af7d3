#ifndef KEL_TESTS_FIXTURE_H
#define KEL_TESTS_FIXTURE_H
// Tests of kelmaster.library: the library and the test plug-ins are installed into the
// test's system tree and opened by name. Every test ends with the library expunged, so
// the next one starts from a fresh load and nothing of it counts as left behind.
//
// Toolkit objects live in the library's shared pool, which goes whole with the library,
// so the platform's allocation count does not see an object left behind. The classes'
// object counts do: at the end of every test each built-in class holds as many objects
// as right after the test's first open (the library's own singletons), every class the
// test registered with CountObjectsOf holds none, and no class plug-in is still loaded
// (an object or class of one holds it open).
#include <system_fixture.h>
#include <open_library_spy.h>
#include <kel/kelmaster.h>
#include "../objects/builtin_classes.h"
#include <intuition/intuitionbase.h>
#include <proto/intuition.h>
#include <cstddef>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace kel::testing {

// The built-in classes, in the registry's order.
#define KEL_TEST_BUILTIN_NAME(Name, super, kept) #Name ".kel",
inline constexpr const char *kBuiltinClassNames[] = {KEL_BUILTIN_CLASSES(KEL_TEST_BUILTIN_NAME)};
#undef KEL_TEST_BUILTIN_NAME

// The class plug-ins the tests load: their own (tests/plugins/) and the real ones they use.
inline constexpr const char *kTestPluginNames[] = {"Testpane.kel", "Newerpane.kel", "Olderpane.kel", "Borderview.kel", "Flymenu.kel",
                                                   "Panelpane.kcc", "Settings.kel", "Pixmap.kel",
                                                   "Menushow.kel"};

// The built test plug-in: Testpane.kel lives in the system tree, the variants in the build.
inline std::string PluginFile(const char *name) {
    return std::string(std::string(name) == "Testpane.kel" ? KEL_PLUGIN_DIR : KEL_VARIANT_DIR) + "/" + name;
}

using tavro::testing::OpenLibrarySpy;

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
        ExpectNoObjectsLeft();
        while (!opened_.empty()) Close();
        Expunge();
        tavro::testing::SystemTest::TearDown();
    }

    // A class whose objects must all be gone when the test ends (checked before a
    // subclass fixture's TearDown deletes it, when that calls ExpectNoObjectsLeft first).
    void CountObjectsOf(KELP_Class *cl) { counted_.push_back(cl); }
    // The end-of-test check; runs once, the fixture's TearDown calls it too.
    void ExpectNoObjectsLeft() {
        if (std::exchange(checked_, true)) return;
        EndScreenService();
        for (KELP_Class *cl : counted_) EXPECT_EQ(cl->cl_ObjectCount, 0u) << "objects of a test class left behind";
        if (Library *lib = Loaded(KELMASTERNAME); lib && objectsAtFirstOpen_) {
            std::vector<ULONG> now = BuiltinObjects(lib);
            for (size_t k = 0; k < now.size(); k++)
                EXPECT_EQ(now[k], (*objectsAtFirstOpen_)[k]) << kBuiltinClassNames[k] << " objects left behind";
        }
        for (const char *name : kTestPluginNames) EXPECT_FALSE(Held(name)) << name << " is still held";
    }
    // The system's screen service lives until the library's expunge; a test that made it
    // ends it as the expunge does, so that what it held counts as gone.
    void EndScreenService() {
        if (opened_.empty()) return;
        IExec->Forbid();
        SignalSemaphore *service = IExec->FindSemaphore("Screenspace.kel");
        IExec->Permit();
        if (service) opened_.back()->KEL_DisposeObject(reinterpret_cast<Object *>(service));
    }
    // The live objects of every built-in class, counted while the library is loaded.
    static std::vector<ULONG> BuiltinObjects(Library *lib) {
        auto *k = reinterpret_cast<KelmasterIFace *>(IExec->GetInterface(lib, "main", 1, nullptr));
        std::vector<ULONG> counts;
        for (const char *name : kBuiltinClassNames) {
            KELP_Class *cl = k ? k->KEL_GetClass(name) : nullptr;
            counts.push_back(cl ? cl->cl_ObjectCount : 0);
        }
        if (k) IExec->DropInterface(reinterpret_cast<Interface *>(k));
        return counts;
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
        if (!objectsAtFirstOpen_) objectsAtFirstOpen_ = BuiltinObjects(base);
        return iface;
    }
    // Open with memory running out after that many allocations; *failedInside tells
    // whether an allocation failed on the way.
    KelmasterIFace *OpenRunningOutAfter(long successes, bool *failedInside) {
        tavro::FailAllocationAfter(successes);
        KelmasterIFace *k = Open();
        *failedInside = !tavro::AllocationFailurePending();
        tavro::FailAllocationAfter(-1);
        return k;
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
    // A plug-in nobody holds any more may stay loaded (with its own open of the core).
    static bool Held(const char *name) {
        Library *lib = Loaded(name);
        return lib && lib->lib_OpenCnt > 0;
    }
    // Unused plug-ins go first, as when memory runs short; then the core, which waits for
    // its last close when it is still open.
    static void Expunge() {
        tavro::FlushModules();
        if (Library *lib = Loaded(KELMASTERNAME)) IExec->RemLibrary(lib);
    }

    std::vector<KelmasterIFace *> opened_;

private:
    std::optional<std::vector<ULONG>> objectsAtFirstOpen_;
    std::vector<KELP_Class *> counted_;
    bool checked_ = false;
};

} // namespace kel::testing

#endif
