// The class registry and plug-in loading: the hash, built-in classes by name, plug-ins
// found below "kel/" and in the program's folder by the rules of their kind, and the
// version rule.
#include "../../tests/kel_fixture.h"
#include "../class_hash.h"
#include "../../tests/plugins/testpane.h"
#include <tavro/host.h>
#include <filesystem>
#include <set>

using kel::testing::KelmasterTest;
using kel::testing::OpenLibrarySpy;
using kel::testing::kBuiltinClassNames;
using kel::testing::PluginFile;

namespace {


TEST(ClassHash, SlotsOfNames) {
    struct Case {
        const char *name;
        ULONG slot;
    } cases[] = {{".kel", 1},       {"A.kel", 192},     {"Window.kel", 3}, {"Foo.KEL", 0},   {"Window.kel.x", 0},
                 {"Foo", 0},        {"Semaphore.kel", 327}, {"Winborder.kel", 343}, {"Kccprefs.kel", 44},
                 {"window.kel", HashClassName("window.kel")}};
    for (const Case &c : cases) EXPECT_EQ(HashClassName(c.name), c.slot) << c.name;
    EXPECT_NE(HashClassName("window.kel"), 3u);
    // Every built-in class has a slot of its own, and slot 0 stays empty.
    std::set<ULONG> slots;
    for (const char *name : kBuiltinClassNames) slots.insert(HashClassName(name));
    EXPECT_EQ(slots.size(), 43u);
    EXPECT_FALSE(slots.count(0));
    // Plug-in names of the toolkit that share the slots of built-in classes.
    EXPECT_EQ(HashClassName("Borderview.kel"), HashClassName("Menustrip.kel"));
    EXPECT_EQ(HashClassName("Flowtext.kel"), HashClassName("Slider.kel"));
}

class Registry : public KelmasterTest {
protected:
    void SetUp() override {
        KelmasterTest::SetUp();
        k_ = Open();
        ASSERT_NE(k_, nullptr);
        tavro::TakeRequesterLog();
    }
    void TearDown() override {
        for (const std::string &path : installed_) std::filesystem::remove(tavro::testing::TreeRoot() + "/" + path);
        KelmasterTest::TearDown();
    }
    void Install(const char *built, const std::string &treePath) {
        tavro::testing::InstallModule(PluginFile(built), treePath);
        installed_.push_back(treePath);
    }
    static LONG OpenCount(const char *name) {
        Library *lib = Loaded(name);
        return lib ? lib->lib_OpenCnt : -1;
    }
    KelmasterIFace *k_ = nullptr;
    std::vector<std::string> installed_;
};

TEST_F(Registry, BuiltinClassesAreFoundByTheirExactName) {
    KELP_Class *window = k_->KEL_GetClass("Window.kel");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->cl_ID, nullptr);
    EXPECT_EQ(window->cl_Dispatcher.h_Data, nullptr);
    EXPECT_EQ(window->cl_Super, k_->KEL_GetClass("Notify.kel"));
    // The lower-case name is another class: a plug-in that is not installed.
    EXPECT_EQ(k_->KEL_GetClass("window.kel"), nullptr);
    EXPECT_EQ(k_->KEL_GetClass("Foo"), nullptr);
    EXPECT_TRUE(tavro::TakeRequesterLog().empty());
}

// Every row of the built-in table is a class of the running library, under the
// superclass the row names; the system has 43 of them.
TEST_F(Registry, EveryBuiltinClassOfTheTableIsMadeUnderItsSuperclass) {
    struct Row {
        const char *name, *super;
    };
#define KEL_TEST_ROW(Name, super, kept) {#Name ".kel", super},
    const Row rows[] = {KEL_BUILTIN_CLASSES(KEL_TEST_ROW)};
#undef KEL_TEST_ROW
    EXPECT_EQ(std::size(rows), 43u);
    for (const Row &row : rows) {
        KELP_Class *cl = k_->KEL_GetClass(row.name);
        ASSERT_NE(cl, nullptr) << row.name;
        if (std::string(row.super) == "rootclass") EXPECT_EQ(cl->cl_Super->cl_ID, std::string("rootclass")) << row.name;
        else EXPECT_EQ(cl->cl_Super, k_->KEL_GetClass(row.super)) << row.name;
    }
}

// Sharing a built-in class's slot does not make a plug-in's name that class.
TEST_F(Registry, APluginSharingABuiltinSlotIsLoadedItself) {
    EXPECT_EQ(k_->KEL_NewObjectA("Borderview.kel", nullptr), nullptr);
    Install("Borderview.kel", "Libs/kel/Borderview.kel");
    Object *obj = k_->KEL_NewObjectA("Borderview.kel", nullptr);
    ASSERT_NE(obj, nullptr);
    KELP_Class *cl = KEL_OBJCLASS(obj);
    EXPECT_NE(cl, k_->KEL_GetClass("Menustrip.kel"));
    EXPECT_STREQ(cl->cl_ID, "Borderview.kel");
    k_->KEL_DisposeObject(obj);
}

TEST_F(Registry, APluginIsLoadedOnceAndOpenedOncePerObject) {
    Object *objects[10];
    for (Object *&obj : objects) ASSERT_NE(obj = k_->KEL_NewObjectA("Testpane.kel", nullptr), nullptr);
    EXPECT_EQ(OpenCount("Testpane.kel"), 10);
    EXPECT_TRUE(tavro::TakeRequesterLog().empty()) << "another revision is no version error";
    Library *plugin = Loaded("Testpane.kel");
    KELP_Class *cl = KEL_OBJCLASS(objects[0]);
    KELP_Class *area = k_->KEL_GetClass("Area.kel");
    EXPECT_EQ(cl->cl_Super, area);
    EXPECT_EQ(cl->cl_Dispatcher.h_Data, plugin);
    EXPECT_EQ(cl->cl_InstOffset, 28 + 152);
    EXPECT_EQ(cl->cl_ObjectCount, 10u);
    // The class's own new step ran after its superclasses made the object.
    auto *data = static_cast<TestpaneData *>(INST_DATA(cl, objects[3]));
    EXPECT_EQ(data->marker, ULONG(TESTPANE_MARKER));
    EXPECT_EQ(data->base, plugin);
    for (Object *obj : objects) k_->KEL_DisposeObject(obj);
    // The last object took the last open with it, and the plug-in went.
    EXPECT_FALSE(Held("Testpane.kel"));
}

TEST_F(Registry, AClassFromGetClassHoldsItsLibraryUntilFreed) {
    KELP_Class *cl = k_->KEL_GetClass("Testpane.kel");
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(OpenCount("Testpane.kel"), 1);
    k_->KEL_FreeClass(cl);
    EXPECT_FALSE(Held("Testpane.kel"));
    k_->KEL_FreeClass(k_->KEL_GetClass("Window.kel")); // nothing to give back
    EXPECT_NE(k_->KEL_GetClass("Window.kel"), nullptr);
}

TEST_F(Registry, APluginOfAnotherVersionStopsAllLoading) {
    // An older one is refused by the version asked for, as if it were not there.
    Install("Olderpane.kel", "Libs/kel/Olderpane.kel");
    EXPECT_EQ(k_->KEL_NewObjectA("Olderpane.kel", nullptr), nullptr);
    EXPECT_TRUE(tavro::TakeRequesterLog().empty());

    Install("Newerpane.kel", "Libs/kel/Newerpane.kel");
    EXPECT_EQ(k_->KEL_NewObjectA("Newerpane.kel", nullptr), nullptr);
    std::vector<tavro::RequesterRecord> shown = tavro::TakeRequesterLog();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "KEL Library Version Error");
    EXPECT_EQ(shown[0].text, "You have installed version 20.2344 of \"kelmaster.library\"\n"
                             "and version 21.0 of \"Newerpane.kel\" on your system.\n"
                             "This configuration is invalid, the version numbers must be identical.");
    EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_FALSE(Held("Newerpane.kel"));

    // From now on no plug-in loads, not even a good one; built-in classes still work.
    OpenLibrarySpy spy;
    EXPECT_EQ(k_->KEL_NewObjectA("Testpane.kel", nullptr), nullptr);
    EXPECT_TRUE(spy.Take().empty()) << "nothing is even tried";
    EXPECT_FALSE(Held("Testpane.kel"));
    EXPECT_TRUE(tavro::TakeRequesterLog().empty());
    Object *obj = k_->KEL_NewObjectA("Notify.kel", nullptr);
    EXPECT_NE(obj, nullptr);
    k_->KEL_DisposeObject(obj);
}

TEST_F(Registry, PluginsAreFoundInTheProgramsFolderToo) {
    const std::string progdir = tavro::testing::TreeRoot() + "/Programs/Pane";
    Install("Borderview.kel", "Programs/Pane/kel/Borderview.kel");
    tavro::SetProgramDir(progdir);
    Object *obj = k_->KEL_NewObjectA("Borderview.kel", nullptr);
    ASSERT_NE(obj, nullptr);
    k_->KEL_DisposeObject(obj);
    tavro::SetProgramDir(tavro::testing::TreeRoot());
}

// A settings-panel name without its own library takes the panel class of the ".kcc"
// library of the same name.
TEST_F(Registry, ASettingsNameFallsBackToTheKccLibrary) {
    Install("Panelpane.kcc", "Libs/kel/Panelpane.kcc");
    KELP_Class *panel = k_->KEL_GetClass("Panelpane.kcp");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->cl_Super, k_->KEL_GetClass("Notify.kel"));
    KELP_Class *main = k_->KEL_GetClass("Panelpane.kcc");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->cl_Super, k_->KEL_GetClass("Area.kel"));
    EXPECT_EQ(OpenCount("Panelpane.kcc"), 2);
    k_->KEL_FreeClass(panel);
    k_->KEL_FreeClass(main);
    EXPECT_FALSE(Held("Panelpane.kcc"));
}

// A name no library answers: each kind of name tries its own loads, below "kel/" on the
// library path first, then in the program's folder. Each path is built in 256 bytes, so
// a longer one loses its end before its kind is told.
TEST_F(Registry, ALookupThatFindsNothingTriesTheLoadsOfItsKind) {
    using Tried = std::vector<OpenLibrarySpy::Request>;
    const std::string fits(240, 'A'), tooLong(250, 'B');
    struct Case {
        std::string name;
        Tried tried;
    } cases[] = {
        {"Nothing.kel", {{"kel/Nothing.kel", 20}, {"PROGDIR:kel/Nothing.kel", 20}}},
        {"window.kel", {{"kel/window.kel", 20}, {"PROGDIR:kel/window.kel", 20}}},
        {"Nothing.kcc", {{"Nothing.kcc", 0}, {"kel/Nothing.kcc", 0}, {"Nothing.kcc", 0}, {"PROGDIR:kel/Nothing.kcc", 0}}},
        {"Nothing.kcp",
         {{"Nothing.kcp", 0}, {"kel/Nothing.kcp", 0}, {"kel/Nothing.kcc", 0}, {"Nothing.kcp", 0},
          {"PROGDIR:kel/Nothing.kcp", 0}, {"PROGDIR:kel/Nothing.kcc", 0}}},
        {"Foo", {{"Foo", 0}, {"Foo", 0}}},
        // 248 characters below "kel/", 256 in the program's folder: the second path ends
        // in ".ke" and the name is opened bare.
        {fits + ".kel", {{"kel/" + fits + ".kel", 20}, {fits + ".kel", 0}}},
        // Cut in both passes.
        {tooLong + ".kel", {{tooLong + ".kel", 0}, {tooLong + ".kel", 0}}},
    };
    for (const Case &c : cases) {
        OpenLibrarySpy spy;
        EXPECT_EQ(k_->KEL_GetClass(c.name.c_str()), nullptr) << c.name;
        Tried tried = spy.Take();
        EXPECT_EQ(tried.size(), c.tried.size()) << c.name;
        for (size_t k = 0; k < tried.size() && k < c.tried.size(); k++) {
            EXPECT_EQ(tried[k].name, c.tried[k].name) << c.name << " load " << k;
            EXPECT_EQ(tried[k].version, c.tried[k].version) << tried[k].name;
        }
    }
    EXPECT_TRUE(tavro::TakeRequesterLog().empty());
}

// A bare ".kcc" name is opened first as itself, on the library search path.
TEST_F(Registry, AKccNameIsOpenedBareFirst) {
    Install("Panelpane.kcc", "Libs/Panelpane.kcc");
    KELP_Class *cl = k_->KEL_GetClass("Panelpane.kcc");
    ASSERT_NE(cl, nullptr);
    k_->KEL_FreeClass(cl);
}

// Names may come from settings: a volume or a path in one is never opened.
TEST_F(Registry, NamesWithAVolumeOrPathAreNotOpened) {
    Install("Panelpane.kcc", "Libs/Panelpane.kcc");
    std::filesystem::copy_file(PluginFile("Panelpane.kcc"), tavro::HostPath("RAM:") + "/Panelpane.kcc",
                               std::filesystem::copy_options::overwrite_existing);
    for (const char *name : {"RAM:Panelpane.kcc", "LIBS:Panelpane.kcc", "/Panelpane.kcc", "kel/../Panelpane.kcc"}) {
        EXPECT_EQ(k_->KEL_GetClass(name), nullptr) << name;
        EXPECT_EQ(k_->KEL_NewObjectA(name, nullptr), nullptr) << name;
    }
    EXPECT_EQ(Loaded("Panelpane.kcc"), nullptr);
    std::filesystem::remove(tavro::HostPath("RAM:") + "/Panelpane.kcc");
}

} // namespace
