// The application's settings window: opened and closed through the application's
// methods, with the tests' settings editor (plugins/settings_double.cpp) in it, the
// toolkit's locale library for its texts, and the settings files read back by their byte
// layout (fixtures/prefs_file.py).
#include "window_fixture.h"
#include "settings_fixture.h"
#include "plugins/settings_double.h"
#include <cstdio>
#include <sstream>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/settings.h>
#include <kel/ids/window.h>

namespace {

// The user data value by which KELM_Notify_FindUData finds the window from the application. The
// tests hold no pointer of their own to it.
constexpr ULONG kSettingsWindowMark = 0xE531FA57;
// Cancel, Use and Save close the window, Test applies and leaves it open. Use writes only the env:
// file, Save writes the envarc: one as well.
enum Mode : ULONG { kCancel = 0, kTest = 1, kUse = 2, kSave = 3 };
// Bits of the opening flags, which may be combined: 3 opens the screen-only editor at its first
// page.
constexpr ULONG kFirstPage = 1, kScreenOnly = 2;
// Numeric items of default 0 that change nothing the windows here show.
constexpr ULONG kItemA = 9, kItemB = 13, kItemC = 15;

// The order matters: UseAndSave reads index 0 as the file both modes write and index 1 as the one
// only Save writes.
const char *const kFiles[] = {"env:kel/SETWIN.1.prefs", "envarc:kel/SETWIN.1.prefs"};

class SettingsWindowTest : public WindowTest {
protected:
    // This static hides the one of the base class, so the base must be called by name. The modules
    // are installed once for the whole suite, so a test that renames one has to put it back.
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        tavro::testing::InstallModule(PluginFile("Settings.kel"), "Libs/kel/Settings.kel");
        tavro::testing::InstallModule(KELLOCALE_FILE, "Libs/kellocale.library");
    }
    void SetUp() override {
        WindowTest::SetUp();
        // Removed before the application is created, so it can't start with items an earlier test
        // stored.
        for (const char *f : kFiles) std::remove(tavro::HostPath(f).c_str());
        // The title shows up in the window's title and the parameter in the editor's record, so
        // the tests compare against exactly these values.
        TagItem tags[] = {{KELA_Application_Base, Addr("SetWin")},
                          {KELA_Application_Title, Addr("Demo")},
                          {KELA_Application_SettingsParam, 0x5e77},
                          {TAG_DONE, 0}};
        demo_ = static_cast<Object *>(IIntuition->NewObjectA(appClass_->kcc_Class, nullptr, tags));
        ASSERT_NE(demo_, nullptr);
        apps_.push_back(demo_);
        master_ = kel_->KELP_GetMasterConfigObject();
    }
    void TearDown() override {
        // The base goes first: an application may still store window positions as it ends, and
        // files removed before that could come back.
        WindowTest::TearDown();
        for (const char *f : kFiles) std::remove(tavro::HostPath(f).c_str());
    }

    // Answers 1 when this call opened the window, and 0 when it was already open or the editor
    // can't be had.
    ULONG OpenSettings(ULONG flags = 0) { return Do(demo_, {KELM_Application_OpenConfigWindow, flags}); }
    // Answers 1 only when the window was closed: 0 for Test, for an unknown mode and when no
    // window is open.
    ULONG CloseSettings(ULONG mode) { return Do(demo_, {KELM_Application_CloseConfigWindow, mode}); }
    // Looks the window up afresh each time and gives null while none is open. A pointer kept from
    // before a closing must not be used again.
    Object *SettingsWindow() { return reinterpret_cast<Object *>(Do(demo_, {KELM_Notify_FindUData, kSettingsWindowMark})); }
    Object *Editor() { return reinterpret_cast<Object *>(Do(demo_, {KELM_Notify_FindUData, kSettingsDoubleMark})); }
    // Needs an open editor. The result is a copy taken now, so call it again to see what the
    // editor did later.
    SettingsDoubleRecord Record() { return *reinterpret_cast<SettingsDoubleRecord *>(Get(Editor(), kSettingsDoubleRecordAttr)); }
    // A failing ASSERT here only leaves this helper; the test is marked failed but runs on.
    void SetGadget(ULONG item, ULONG value) { ASSERT_EQ(Do(Editor(), {kSettingsDoubleSetGadget, item, value}), 1u); }
    int WindowCount() {
        int n = 0;
        auto *list = reinterpret_cast<MinList *>(Get(demo_, KELA_Application_WindowList));
        // The end of an exec list is a node without successor that carries no entry, so the test
        // on mln_Succ stops before it and an empty list gives 0.
        for (MinNode *node = list->mlh_Head; node->mln_Succ; node = node->mln_Succ) n++;
        return n;
    }
    // The items a configuration holds, as "item=value" (numbers only here).
    static std::string Held(Object *config) {
        std::ostringstream out;
        // Zero starts the iteration; the method keeps its place in this variable, so it has to
        // live across the calls.
        ULONG cursor = 0;
        while (auto *item = reinterpret_cast<KEL_DataspaceItem *>(Do(config, {KELM_Dataspace_Iterate, Addr(&cursor)})))
            out << item->di_ID << "=" << *reinterpret_cast<ULONG *>(KEL_DSITEM_DATA(item)) << " ";
        return out.str();
    }
    static std::vector<Object *> Children(Object *group) {
        std::vector<Object *> out;
        auto *list = reinterpret_cast<MinList *>(Get(group, KELA_Group_ChildList));
        // The list links the nodes at the start of each object's hidden header; BASEOBJECT turns
        // such a node into the object pointer that methods take.
        for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ) out.push_back(BASEOBJECT(n));
        return out;
    }
    Object *Config() { return KEL_NOTIFYDATA(demo_)->nd_GlobalInfo->gi_ConfigObject; }
    ULONG Effective(ULONG item) {
        // A value no test expects: if the method left v alone, a check for the default 0 would
        // fail rather than pass by chance.
        ULONG v = 0xdeadbeef;
        Do(Config(), {KELM_Configdata_Get, item, Addr(&v)});
        return v;
    }
    // The item lines of a settings file's configuration chunk, or "(none)" without the file.
    static std::string ConfigChunk(const char *file) {
        // Keeps a missing file apart from one without configuration items, which gives an empty
        // string.
        if (!HostFileExists(tavro::HostPath(file))) return "(none)";
        std::istringstream dump(RunHost("python3 '" + std::string(KEL_FIXTURE_DIR) + "/prefs_file.py' dump '" +
                                        tavro::HostPath(file) + "'"));
        std::string line, items;
        bool inside = false;
        while (std::getline(dump, line)) {
            // Chunk headers start at the margin and items are indented by two spaces. A header
            // KELC switches collecting on and any other header switches it off, so "  13 4
            // 00000007" below KELC becomes "13 4 00000007;".
            if (line.rfind("  ", 0) != 0) inside = line.rfind("KELC", 0) == 0;
            else if (inside) items += line.substr(2) + ";";
        }
        return items;
    }
    // The refreshes the application's loop made since the last call.
    size_t Refreshes() {
        // Refreshes are counted once the loop has run dry; before that a requested one might not
        // have been made yet.
        RunLoopUntilIdle(demo_);
        return AppCalls(KELM_Application_RefreshConfig).size();
    }

    Object *demo_ = nullptr;
    // The global settings. An item set here is effective for the application as long as its own
    // configuration doesn't hold that item.
    Object *master_ = nullptr;
};

TEST_F(SettingsWindowTest, OpensTheEditorOnTheEffectiveSettingsAndASecondOpenOnlyBringsItUp) {
    Do(master_, {KELM_Configdata_Set, kItemA, 1});
    Do(demo_, {KELM_Application_SetConfigItem, kItemB, 2});
    ASSERT_EQ(OpenSettings(), 1u);
    Object *win = SettingsWindow();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(Get(win, KELA_Window_Open), 1u);
    EXPECT_EQ(Get(win, KELA_Window_ID), 0x4B454C43u); // "KELC"
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(win, KELA_Window_Title)), "User Interface Settings for 'Demo'");
    EXPECT_EQ(Get(win, KELA_Window_BorderButton8), 0u);

    SettingsDoubleRecord r = Record();
    EXPECT_EQ(r.application, Addr(demo_));
    EXPECT_EQ(r.param, 0x5e77u);
    EXPECT_EQ(r.screenOnly, 0u);
    ASSERT_NE(r.config, 0u);
    EXPECT_NE(r.config, Addr(Config())) << "the editor gets a working copy";
    // Both sides read "13=2 ": the application's configuration holds its own items only, and the
    // global 9=1 reaches the editor through the first of the two uses below.
    EXPECT_EQ(Held(reinterpret_cast<Object *>(r.config)), Held(Config()));
    // The global settings without a page update, then the application's with one.
    ASSERT_EQ(r.uses, 2u);
    EXPECT_EQ(r.used[0].config, Addr(master_));
    EXPECT_EQ(r.used[0].update, 0u);
    EXPECT_EQ(r.used[1].config, Addr(Config()));
    EXPECT_EQ(r.used[1].update, 1u);

    // Another window in front; the second opening brings the settings window up.
    Object *other = Win(Area());
    ASSERT_TRUE(Open(other));
    // Without this the settings window could already be the active one, and the check after the
    // second opening would prove nothing.
    Set(other, {{KELA_Window_Activate, TRUE}});
    ASSERT_EQ(ActiveWindow(), SystemWindow(other));
    const int windows = WindowCount();
    EXPECT_EQ(OpenSettings(), 0u);
    EXPECT_EQ(WindowCount(), windows);
    EXPECT_EQ(SettingsWindow(), win);
    EXPECT_EQ(ActiveWindow(), SystemWindow(win));
    EXPECT_EQ(Record().uses, 2u) << "the editor was not started again";
    Set(other, {{KELA_Window_Open, FALSE}});
}

TEST_F(SettingsWindowTest, TheFlagsChooseTitleScreenOnlyAndWhetherTheLastPageComesBack) {
    // The page shown when the window closed is given at the next opening unless bit 0 asks
    // for the first page; each opening below leaves the editor at page 3.
    ASSERT_EQ(OpenSettings(), 1u);
    EXPECT_TRUE(Record().pageGiven);
    EXPECT_EQ(Record().pageAtCreation, 0u);
    // The page is remembered even though the window is then cancelled; Cancel takes back settings,
    // not the page.
    Set(Editor(), {{KELA_Settings_Page, 3}});
    ASSERT_EQ(CloseSettings(kCancel), 1u);
    struct Case {
        ULONG flags;
        bool pageGiven;
        ULONG screenOnly;
        const char *title;
    };
    for (const Case &c : {Case{0, true, 0, "User Interface Settings for 'Demo'"},
                          Case{kFirstPage, false, 0, "User Interface Settings for 'Demo'"},
                          Case{kScreenOnly, true, 1, "Adjust screen for 'Demo'"},
                          Case{kFirstPage | kScreenOnly, false, 1, "Adjust screen for 'Demo'"}}) {
        SCOPED_TRACE(c.flags);
        ASSERT_EQ(OpenSettings(c.flags), 1u);
        SettingsDoubleRecord r = Record();
        EXPECT_EQ(r.pageGiven, c.pageGiven);
        if (c.pageGiven) {
            EXPECT_EQ(r.pageAtCreation, 3u);
        }
        EXPECT_EQ(r.screenOnly, c.screenOnly);
        EXPECT_STREQ(reinterpret_cast<const char *>(Get(SettingsWindow(), KELA_Window_Title)), c.title);
        // Sets the page again because an opening at the first page didn't start at 3, and the next
        // case expects 3.
        Set(Editor(), {{KELA_Settings_Page, 3}});
        ASSERT_EQ(CloseSettings(kCancel), 1u);
    }
    EXPECT_EQ(SettingsWindow(), nullptr);
}

TEST_F(SettingsWindowTest, ALongApplicationTitleIsCutToTheTitleBuffer) {
    const std::string longTitle(300, 'x');
    TagItem tags[] = {{KELA_Application_Base, Addr("LongTitle")}, {KELA_Application_Title, Addr(longTitle.c_str())},
                      {TAG_DONE, 0}};
    auto *app = static_cast<Object *>(IIntuition->NewObjectA(appClass_->kcc_Class, nullptr, tags));
    ASSERT_NE(app, nullptr);
    apps_.push_back(app);
    ASSERT_EQ(Do(app, {KELM_Application_OpenConfigWindow, 0}), 1u);
    auto *win = reinterpret_cast<Object *>(Do(app, {KELM_Notify_FindUData, kSettingsWindowMark}));
    ASSERT_NE(win, nullptr);
    const std::string title = reinterpret_cast<const char *>(Get(win, KELA_Window_Title));
    // The text up to and including the opening quote has 29 characters, so 226 of the 300 x fit
    // into 255. The closing quote is cut off too.
    EXPECT_EQ(title, "User Interface Settings for '" + longTitle.substr(0, 255 - 29));
    EXPECT_EQ(Do(app, {KELM_Application_CloseConfigWindow, kCancel}), 1u);
}

TEST_F(SettingsWindowTest, TestAppliesAndCancelRestoresTheSettingsOfTheOpening) {
    Do(demo_, {KELM_Application_SetConfigItem, kItemA, 2});
    // Uses up the refresh that setting the item may have caused, so the count after Test belongs
    // to Test alone.
    Refreshes();
    ASSERT_EQ(OpenSettings(), 1u);
    SetGadget(kItemA, 5);
    SetGadget(kItemB, 6);
    EXPECT_EQ(CloseSettings(kTest), 0u) << "the window stays open";
    EXPECT_NE(SettingsWindow(), nullptr);
    EXPECT_EQ(Effective(kItemA), 5u);
    EXPECT_EQ(Effective(kItemB), 6u);
    EXPECT_EQ(Refreshes(), 1u);
    // A second Test with nothing changed applies nothing.
    EXPECT_EQ(CloseSettings(kTest), 0u);
    EXPECT_EQ(Refreshes(), 0u);

    EXPECT_EQ(CloseSettings(kCancel), 1u);
    EXPECT_EQ(SettingsWindow(), nullptr);
    // Item 13 is gone, not stored as 0: Cancel brings back the set of items held at the opening as
    // well as their values.
    EXPECT_EQ(Held(Config()), "9=2 ");
    EXPECT_EQ(Refreshes(), 1u) << "the windows refresh again";
    for (const char *f : kFiles) EXPECT_EQ(ConfigChunk(f), "(none)") << f;
    // Cancel right after opening changes nothing.
    ASSERT_EQ(OpenSettings(), 1u);
    EXPECT_EQ(CloseSettings(kCancel), 1u);
    EXPECT_EQ(Refreshes(), 0u);
}

TEST_F(SettingsWindowTest, UseAndSaveWriteOnlyWhatDiffersFromTheGlobalSettings) {
    Do(master_, {KELM_Configdata_Set, kItemA, 1});
    struct Case {
        Mode mode;
        const char *envarc;
    };
    for (const Case &c : {Case{kUse, "(none)"}, Case{kSave, "13 4 00000007;"}}) {
        SCOPED_TRACE(c.mode);
        for (const char *f : kFiles) std::remove(tavro::HostPath(f).c_str());
        // The case before ended with item 9 dropped. Setting 2 again gives each case an own value
        // that must vanish once the gadget equals the global 1.
        Do(demo_, {KELM_Application_SetConfigItem, kItemA, 2});
        ASSERT_EQ(OpenSettings(), 1u);
        SetGadget(kItemA, 1); // back to the global value
        SetGadget(kItemB, 7); // differs from global and default
        SetGadget(kItemC, 0); // the built-in default
        EXPECT_EQ(CloseSettings(c.mode), 1u);
        EXPECT_EQ(SettingsWindow(), nullptr);
        // Of the three gadgets only 13=7 is kept: 9=1 equals the global value and 15=0 the
        // default.
        EXPECT_EQ(Held(Config()), "13=7 ");
        EXPECT_EQ(Effective(kItemA), 1u);
        EXPECT_EQ(ConfigChunk(kFiles[0]), "13 4 00000007;");
        EXPECT_EQ(ConfigChunk(kFiles[1]), c.envarc);
        EXPECT_EQ(Refreshes(), 1u);
    }
}

TEST_F(SettingsWindowTest, ButtonsAndTheCloseGadgetPushTheirModes) {
    // The 2 counts the method and its one argument. A pushed method runs from the loop, so the
    // window exists only after the next line.
    ASSERT_EQ(Do(demo_, {KELM_Application_PushMethod, Addr(demo_), 2, KELM_Application_OpenConfigWindow, 0}), 1u)
        << "as the border button and the application library ask";
    RunLoopUntilIdle(demo_);
    Object *win = SettingsWindow();
    ASSERT_NE(win, nullptr);
    // The editor, a space, then the row of Save, Use, Test and Cancel with spaces between.
    std::vector<Object *> top = Children(reinterpret_cast<Object *>(Get(win, KELA_Window_RootObject)));
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0], Editor());
    std::vector<Object *> row = Children(top[2]);
    // Four buttons and three spaces, which puts Save, Use, Test and Cancel at 0, 2, 4 and 6.
    ASSERT_EQ(row.size(), 7u);
    auto press = [&](Object *button) {
        // Called for its effect: calls recorded earlier are dropped, so the modes returned come
        // from this press.
        AppCalls(0);
        Set(button, {{KELA_Area_Pressed, TRUE}});
        Set(button, {{KELA_Area_Pressed, FALSE}});
        RunLoopUntilIdle(demo_);
        std::vector<ULONG> modes;
        for (const AppCall &c : AppCalls(KELM_Application_CloseConfigWindow)) modes.push_back(c.args[0]);
        return modes;
    };
    // Test comes first since it keeps the window, leaving the row valid for the presses that
    // follow.
    EXPECT_EQ(press(row[4]), std::vector<ULONG>{kTest});
    ASSERT_EQ(SettingsWindow(), win);
    EXPECT_EQ(Record().getConfigs, 1u) << "Test asks the editor";
    const struct {
        int button;
        Mode mode;
    } closing[] = {{0, kSave}, {2, kUse}, {6, kCancel}};
    for (const auto &c : closing) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(press(row[c.button]), std::vector<ULONG>{c.mode});
        EXPECT_EQ(SettingsWindow(), nullptr);
        // Closing ended the old window and its buttons, so both are fetched anew. After the last
        // round a window is open for the close gadget below.
        ASSERT_EQ(OpenSettings(), 1u);
        win = SettingsWindow();
        row = Children(Children(reinterpret_cast<Object *>(Get(win, KELA_Window_RootObject)))[2]);
    }
    AppCalls(0);
    Set(win, {{KELA_Window_CloseRequest, TRUE}});
    RunLoopUntilIdle(demo_);
    std::vector<AppCall> closes = AppCalls(KELM_Application_CloseConfigWindow);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].args[0], ULONG(kCancel));
    EXPECT_EQ(SettingsWindow(), nullptr);
}

TEST_F(SettingsWindowTest, ClosingWithoutAWindowOrWithAnUnknownModeDoesNothing) {
    EXPECT_EQ(CloseSettings(kCancel), 0u);
    EXPECT_EQ(CloseSettings(kSave), 0u);
    EXPECT_EQ(ConfigChunk(kFiles[0]), "(none)");
    ASSERT_EQ(OpenSettings(), 1u);
    SetGadget(kItemB, 4);
    // The changed gadget shows that mode 7 is turned down before the editor is asked: nothing is
    // applied and getConfigs stays 0.
    EXPECT_EQ(CloseSettings(7), 0u);
    EXPECT_NE(SettingsWindow(), nullptr);
    EXPECT_EQ(Effective(kItemB), 0u);
    EXPECT_EQ(Record().getConfigs, 0u);
}

// The fixture counts the objects left behind and checks the editor's plug-in was let go.
TEST_F(SettingsWindowTest, DisposingTheApplicationClosesAnOpenSettingsWindowAsCancelled) {
    ASSERT_EQ(OpenSettings(), 1u);
    SetGadget(kItemB, 4);
    // Applies the item first, so there is something that disposal could wrongly write out.
    ASSERT_EQ(CloseSettings(kTest), 0u);
    Drop(demo_);
    demo_ = nullptr;
    // The window positions may be stored on the way out; the tested item is not.
    for (const char *f : kFiles) EXPECT_EQ(ConfigChunk(f).find("13 "), std::string::npos) << f;
}

TEST_F(SettingsWindowTest, WithoutTheLocaleLibraryTheEnglishTextsAreUsedAndWithoutTheEditorNothingOpens) {
    const std::string locale = tavro::testing::TreeRoot() + "/Libs/kellocale.library";
    const std::string editor = tavro::testing::TreeRoot() + "/Libs/kel/Settings.kel";
    std::rename(locale.c_str(), (locale + ".off").c_str());
    // Renaming alone isn't enough, as a library still in memory would be used again without a look
    // at the disk.
    tavro::FlushModules();
    ASSERT_EQ(OpenSettings(kScreenOnly), 1u);
    // The built-in texts have no quotes around the title, which tells them from those of the
    // locale library.
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(SettingsWindow(), KELA_Window_Title)), "Adjust screen for Demo");
    ASSERT_EQ(CloseSettings(kCancel), 1u);
    ASSERT_EQ(OpenSettings(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(SettingsWindow(), KELA_Window_Title)),
                 "User Interface Settings for Demo");
    ASSERT_EQ(CloseSettings(kCancel), 1u);
    std::rename((locale + ".off").c_str(), locale.c_str());

    std::rename(editor.c_str(), (editor + ".off").c_str());
    tavro::FlushModules();
    const int windows = WindowCount();
    EXPECT_EQ(OpenSettings(), 0u);
    EXPECT_EQ(WindowCount(), windows);
    EXPECT_EQ(SettingsWindow(), nullptr);
    EXPECT_EQ(CloseSettings(kCancel), 0u);
    // Besides allowing the last opening, this restores the module for the rest of the suite.
    std::rename((editor + ".off").c_str(), editor.c_str());
    EXPECT_EQ(OpenSettings(), 1u) << "a later opening finds the editor";
}

} // namespace
