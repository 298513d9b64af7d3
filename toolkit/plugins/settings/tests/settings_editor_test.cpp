// The settings editor in the application's settings window: Settings.kel and
// Setuppages.kel loaded by name, the page driven through the input path, the settings
// files read back by their byte layout (the core's fixtures/prefs_file.py) and by a new
// application.
#include "played_input.h"
#include "page_entry.h"
#include <devices/rawkeycodes.h>
#include <tavro/library_interface.h>
#include <proto/dos.h>
#include <tavro/intuition_host.h>
#include <kel/dataspace.h>
#include <kel/list.h>
#include <kel/ids/application.h>
#include <kel/ids/filelists.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/image.h>
#include <kel/ids/services.h>
#include <kel/ids/list.h>
#include <kel/ids/looks.h>
#include <kel/ids/settings.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>
#include <kel/screens.h>
#include <graphics/displayinfo.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <cstddef>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace kel::testing {
namespace {

constexpr ULONG kSettingsWindowMark = 0xE531FA57;
enum Mode : ULONG { kCancel = 0, kTest = 1, kUse = 2, kSave = 3 };
constexpr ULONG kScreenOnly = 2;
// The fixture's application, whose loop the input helpers run.
const char *const kFiles[] = {"env:kel/WINTEST.1.prefs", "envarc:kel/WINTEST.1.prefs"};

std::string RunHost(const std::string &command) {
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return "(did not start)";
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    EXPECT_EQ(pclose(pipe), 0) << command << ": " << out;
    return out;
}

void WriteFile(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

// The item lines of a settings file's configuration chunk: "item length hex;" each.
std::string ConfigChunk(const char *file) {
    const std::string host = tavro::HostPath(file);
    if (!std::ifstream(host).good()) return "(none)";
    std::istringstream dump(RunHost("python3 '" + std::string(KEL_FIXTURE_DIR) + "/prefs_file.py' dump '" + host + "'"));
    std::string line, items;
    bool inside = false;
    while (std::getline(dump, line)) {
        if (line.rfind("  ", 0) != 0) inside = line.rfind("KELC", 0) == 0;
        else if (inside) items += line.substr(2) + ";";
    }
    return items;
}

// The desktop's screen mode as the screen-mode editor stores it (FORM PREF: a header
// chunk, then SCRM with the mode ID, width, height, depth and control word).
void StoreDesktopMode(ULONG id, UWORD width, UWORD height, UWORD depth) {
    std::string chunks;
    const auto put32 = [&](ULONG v) {
        for (int shift = 24; shift >= 0; shift -= 8) chunks += char(UBYTE(v >> shift));
    };
    const auto put16 = [&](UWORD v) { chunks += char(UBYTE(v >> 8)), chunks += char(UBYTE(v)); };
    chunks += "PRHD";
    put32(6);
    chunks.append(6, '\0');
    chunks += "SCRM";
    put32(28);
    for (int k = 0; k < 4; k++) put32(0);
    put32(id);
    put16(width), put16(height), put16(depth), put16(0);
    std::string file = "FORM";
    for (int shift = 24; shift >= 0; shift -= 8) file += char(UBYTE((4 + chunks.size()) >> shift));
    file += "PREF" + chunks;
    const std::filesystem::path path = tavro::HostPath("ENV:") + "/Sys/screenmode.prefs";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << file;
}

class SettingsEditorTest : public InstalledPluginsTest {
protected:
    static void SetUpTestSuite() {
        InstalledPluginsTest::SetUpTestSuite();
        InstallPlugins({{KEL_SETTINGS_FILE, "Settings.kel"}, {KEL_SETUPPAGES_FILE, "Setuppages.kel"},
                        {KEL_SETUPPAGES2_FILE, "Setuppages2.kel"},
                        {KEL_POPBORDER_FILE, "Popborder.kel"}, {KEL_POPPICTURE_FILE, "Poppicture.kel"},
                        {KEL_BORDERVIEW_FILE, "Borderview.kel"}, {KEL_PICTUREVIEW_FILE, "Pictureview.kel"},
                        {KEL_POPINK_FILE, "Popink.kel"}, {KEL_INKVIEW_FILE, "Inkview.kel"},
                        {KEL_POPBACKDROP_FILE, "Popbackdrop.kel"}, {KEL_DIALVALUE_FILE, "Dialvalue.kel"},
                        {ASKPOP_FILE, "Askpop.kel"}, {KEL_CHOICEGROUP_FILE, "Choicegroup.kel"},
                        {KEL_BORDEREDIT_FILE, "Borderedit.kel"}, {KEL_GAUGE_FILE, "Gauge.kel"},
                        {DRIVEROSTER_FILE, "Driveroster.kel"}, {KEL_SCREENROSTER_FILE, "Screenroster.kel"},
                        {KEL_SCREENSHELF_FILE, "Screenshelf.kel"}, {KEL_PIXMAP_FILE, "Pixmap.kel"}});
        tavro::testing::InstallModule(KELLOCALE_FILE, "Libs/kellocale.library");
        tavro::testing::InstallModule(BZ2_LIBRARY_FILE, "Libs/bz2.library");
        tavro::testing::InstallModule(ASL_LIBRARY_FILE, "Libs/asl.library");
    }
    void SetUp() override {
        InstalledPluginsTest::SetUp();
        for (const char *f : kFiles) std::remove(tavro::HostPath(f).c_str());
        demo_ = app_;
    }
    void TearDown() override {
        InstalledPluginsTest::TearDown();
        for (const char *f : kFiles) std::remove(tavro::HostPath(f).c_str());
    }
    Object *NewApp() {
        TagItem tags[] = {{KELA_Application_Base, Addr("WinTest")}, {TAG_DONE, 0}};
        Object *app = static_cast<Object *>(IIntuition->NewObjectA(appClass_->kcc_Class, nullptr, tags));
        if (app) apps_.push_back(app);
        return app;
    }

    // Opens the application's settings window and makes it the active one.
    ULONG OpenSettings(Object *app, ULONG flags = 0) {
        const ULONG opened = Do(app, {KELM_Application_OpenConfigWindow, flags});
        if (opened) {
            EXPECT_TRUE(tavro::driver::ActivateWindow(SystemWindow(SettingsWindow(app))));
            RunLoopUntilIdle(app);
        }
        return opened;
    }
    void Close(Object *app, ULONG mode) {
        Do(app, {KELM_Application_CloseConfigWindow, mode});
        RunLoopUntilIdle(app);
    }
    Object *SettingsWindow(Object *app) {
        return reinterpret_cast<Object *>(Do(app, {KELM_Notify_FindUData, kSettingsWindowMark}));
    }
    Object *Root(Object *app) { return reinterpret_cast<Object *>(Get(SettingsWindow(app), KELA_Window_RootObject)); }
    Object *Editor(Object *app) { return Children(Root(app))[0]; }
    // Save, Use, Test and Cancel below the editor.
    Object *Button(Object *app, Mode mode) {
        const auto row = Children(Children(Root(app))[2]);
        const int at[] = {6, 4, 2, 0};
        return row[at[mode]];
    }
    // The page the editor shows: the group's child beside the column of lists.
    Object *Page(Object *app) {
        const auto c = Children(Editor(app));
        return c.size() == 2 ? c[1] : nullptr;
    }
    Object *Column(Object *app) { return Children(Editor(app))[0]; }
    Object *BuiltinList(Object *app) { return Children(Children(Column(app))[1])[0]; }
    // The System page's controls by item.
    struct SystemPage {
        Object *iconOnDesk, *toolsMenu, *dockIcon, *startIconified, *hotkey, *scripting;
    };
    static SystemPage SystemOf(Object *page) {
        const auto iconification = Children(Children(page)[0]);
        const auto show = Children(iconification[2]);
        return {show[0], show[2], show[4], Children(iconification[5])[0], Children(iconification[7])[1],
                Children(Children(page)[1])[0]};
    }
    void Click(Object *win, Object *o) { ClickAt(win, MidX(o), MidY(o)); }
    // The name of the list's active entry, as the list shows it.
    static std::string ActiveName(Object *list) {
        char *name = nullptr;
        Do(list, {KELM_List_GetEntry, ULONG(-1), Addr(&name)});
        return name ? name + offsetof(settings::PageEntry, name) : "";
    }
    // A click on entry n of a list, scrolled into view and found by the list's own hit
    // test down its middle.
    void ClickEntry(Object *win, Object *list, LONG n) {
        Do(list, {KELM_List_Jump, ULONG(n)});
        RunLoopUntilIdle(demo_);
        const KEL_AreaData *a = KEL_AREADATA(list);
        for (LONG y = a->mad_Top; y < a->mad_Top + a->mad_Height; y++) {
            KEL_ListTestPos r{};
            Do(list, {KELM_List_TestPos, ULONG(MidX(list)), ULONG(y), Addr(&r)});
            if (r.tp_Entry == n && r.tp_YOffset >= 0) {
                ClickAt(win, MidX(list), y);
                return;
            }
        }
        ADD_FAILURE() << "no row " << n;
    }
    // The first and last screen rows of entry n of a list, scrolled into view and found by
    // the list's own hit test down its middle; top -1 when it is not shown.
    std::pair<LONG, LONG> EntryRows(Object *list, LONG n) {
        Do(list, {KELM_List_Jump, ULONG(n)});
        RunLoopUntilIdle(demo_);
        const Box in = Inner(list);
        LONG top = -1, bottom = -1;
        for (LONG y = in.top; y < in.top + in.height; y++) {
            KEL_ListTestPos r{};
            Do(list, {KELM_List_TestPos, ULONG(MidX(list)), ULONG(y), Addr(&r)});
            if (r.tp_Entry == n) bottom = y, top = top < 0 ? y : top;
        }
        return {top, bottom};
    }
    static bool IsFallback(Object *page) {
        const auto c = Children(page);
        if (c.size() != 3) return false;
        const char *t = Text(c[1], KELA_Text_Contents);
        return t && std::string(t) == "Failed to create edit class.";
    }
    static std::string TextAt(ULONG text) { return text ? reinterpret_cast<const char *>(text) : "(none)"; }
    static ULONG Effective(Object *app, ULONG item) {
        ULONG v = 0xdeadbeef;
        Do(KEL_NOTIFYDATA(app)->nd_GlobalInfo->gi_ConfigObject, {KELM_Configdata_Get, item, Addr(&v)});
        return v;
    }

    // A change on one page through the input path, taken with Use: the env copy holds the
    // change and only it (the hex is the item's stored bytes).
    struct PageChange {
        const char *page;
        LONG row;           // in the built-in list
        ULONG item;         // whose control the user changes; 0: a sample slider or gauge
        const char *typed;  // text typed into a string, or none for a click
        const char *stored;
    };
    void ChangeAndUse(const PageChange &c) {
        SCOPED_TRACE(c.page);
        for (const char *f : kFiles) std::remove(tavro::HostPath(f).c_str());
        Do(KEL_NOTIFYDATA(demo_)->nd_GlobalInfo->gi_ConfigObject, {KELM_Dataspace_Clear});
        ASSERT_EQ(OpenSettings(demo_, 1), 1u);
        Object *win = SettingsWindow(demo_);
        ClickEntry(win, BuiltinList(demo_), c.row);
        Object *control = c.item ? reinterpret_cast<Object *>(Do(Page(demo_), {KELM_Notify_FindUData, c.item}))
                                 : Children(Children(Children(Children(Page(demo_))[0])[3])[1])[1];
        ASSERT_NE(control, nullptr);
        // A click on a disabled control changes nothing.
        Click(win, control);
        if (c.typed) {
            // The old text goes first: to its end, then back over it.
            for (int k = 0; k < 24; k++) tavro::driver::TypeKey(0x4E);
            for (int k = 0; k < 24; k++) tavro::driver::TypeKey(0x41);
            ASSERT_TRUE(tavro::driver::TypeText(c.typed));
            RunLoopUntilIdle(demo_);
        }
        Click(win, Button(demo_, kUse));
        EXPECT_EQ(ConfigChunk(kFiles[0]), c.stored);
    }

    Object *demo_ = nullptr;
};

// A desktop of another size, stored in the screen-mode settings. The window system keeps
// its desktop once open: it opens again in the stored mode at the suite's start, and in
// the default mode at its end, so the suites after it find the default desktop.
template <UWORD Width, UWORD Height>
class StoredDesktopTest : public SettingsEditorTest {
protected:
    static void SetUpTestSuite() {
        StoreDesktopMode(DEFAULT_MONITOR_ID | HIRESLACE_KEY, Width, Height, 8);
        SettingsEditorTest::SetUpTestSuite();
        ReopenDesktop();
    }
    static void TearDownTestSuite() {
        std::remove((tavro::HostPath("ENV:") + "/Sys/screenmode.prefs").c_str());
        ReopenDesktop();
        SettingsEditorTest::TearDownTestSuite();
    }
    static void ReopenDesktop() {
        ASSERT_TRUE(IIntuition->CloseDesktopScreen());
        ASSERT_NE(IIntuition->OpenDesktopScreen(), 0u);
    }
};

// An 800 x 600 desktop.
class WideDesktopTest : public StoredDesktopTest<800, 600> {};

// A desktop of 600 x 480, narrower than the Listviews page with the page list beside it.
class NarrowDesktopTest : public StoredDesktopTest<600, 480> {};

// A page too wide for the screen beside the page list is refused with a beep, chosen with
// the mouse or with the keys: the window stays open and the page shown before stays, pixel
// for pixel, and so does its row.
TEST_F(NarrowDesktopTest, APageTooWideForTheDesktopIsRefusedWithABeep) {
    ASSERT_EQ(OpenSettings(demo_), 1u);
    Object *win = SettingsWindow(demo_);
    ASSERT_EQ(ScreenOfWin(win)->Width, 600);
    Object *list = BuiltinList(demo_);
    const auto pixels = [&] {
        const Window *w = SystemWindow(win);
        std::vector<ULONG> out;
        for (LONG y = 0; y < w->Height; y++)
            for (LONG x = 0; x < w->Width; x++) out.push_back(At(win, x, y));
        return out;
    };
    Object *system = Page(demo_);
    ASSERT_EQ(Get(Editor(demo_), KELA_Settings_PageIdentity), 2u) << "the System page";
    const auto before = pixels();
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "by key" : "by mouse");
        const unsigned long beeps = tavro::DisplayBeepCount();
        if (byKey) {
            tavro::driver::TypeKey(RAWKEY_CRSRDOWN); // the Screen page, as wide
            RunLoopUntilIdle(demo_);
        } else {
            ClickEntry(win, list, 6); // Listviews
        }
        ASSERT_EQ(Get(win, KELA_Window_Open), 1u) << "the window stays open";
        EXPECT_EQ(tavro::DisplayBeepCount(), beeps + 1) << "refused with a beep";
        EXPECT_EQ(Page(demo_), system);
        EXPECT_EQ(Get(Editor(demo_), KELA_Settings_PageIdentity), 2u);
        EXPECT_EQ(Get(list, KELA_List_Active), 0u) << "the row of the page shown";
        EXPECT_TRUE(pixels() == before) << "the window shows what it showed";
    }
    Close(demo_, kCancel);
}

TEST_F(WideDesktopTest, TheListviewsPageSavesItsChangeWithUse) {
    ASSERT_EQ(OpenSettings(demo_), 1u);
    ASSERT_EQ(ScreenOfWin(SettingsWindow(demo_))->Width, 800);
    Close(demo_, kCancel);
    ChangeAndUse({"Listviews", 6, 27, nullptr, "27 4 00000000;"});
}

TEST_F(SettingsEditorTest, OpensOnTheSystemPageWithTheEffectiveValues) {
    Do(demo_, {KELM_Application_SetConfigItem, 126, 0});
    ASSERT_EQ(OpenSettings(demo_), 1u);
    Object *win = SettingsWindow(demo_);
    ASSERT_NE(win, nullptr);
    Object *page = Page(demo_);
    ASSERT_NE(page, nullptr) << "the first page is shown before the window opens";
    EXPECT_EQ(ActiveName(BuiltinList(demo_)), "System");
    EXPECT_EQ(Get(BuiltinList(demo_), KELA_List_Entries), 15u);
    const SystemPage p = SystemOf(page);
    // Built-in defaults where the settings hold nothing, the application's value for 126.
    EXPECT_EQ(Get(p.iconOnDesk, KELA_Area_Selected), 1u);
    EXPECT_EQ(Get(p.toolsMenu, KELA_Area_Selected), 0u);
    EXPECT_EQ(Get(p.scripting, KELA_Area_Selected), 0u);
    EXPECT_STREQ(Text(p.hotkey, KELA_String_Contents), "");
    // One application's settings: the start-up and hotkey controls are its own to set.
    EXPECT_EQ(Get(p.startIconified, KELA_Area_Disabled), 0u);
    EXPECT_EQ(Get(p.hotkey, KELA_Area_Disabled), 0u);
    EXPECT_EQ(Get(Editor(demo_), KELA_Settings_PageIdentity), 2u);
    Close(demo_, kCancel);
}

TEST_F(SettingsEditorTest, AChangeMadeWithTheMouseIsUsedSavedAndReadByANewApplication) {
    ASSERT_EQ(OpenSettings(demo_), 1u);
    Object *win = SettingsWindow(demo_);
    SystemPage p = SystemOf(Page(demo_));
    Click(win, p.iconOnDesk);
    Click(win, p.toolsMenu);
    EXPECT_EQ(Get(p.iconOnDesk, KELA_Area_Selected), 0u);
    Click(win, Button(demo_, kSave));
    EXPECT_EQ(SettingsWindow(demo_), nullptr);
    EXPECT_EQ(Effective(demo_, 20), 0u);
    EXPECT_EQ(Effective(demo_, 125), 1u);
    // Only what differs from the defaults is stored, in item order, in both copies.
    for (const char *f : kFiles) EXPECT_EQ(ConfigChunk(f), "20 4 00000000;125 4 00000001;") << f;

    // The application ends; the next one of that name starts from the saved settings.
    std::erase(apps_, demo_);
    Dispose(demo_);
    Object *later = NewApp();
    ASSERT_NE(later, nullptr);
    app_ = demo_ = later;
    EXPECT_EQ(Effective(later, 20), 0u);
    ASSERT_EQ(OpenSettings(later), 1u);
    p = SystemOf(Page(later));
    EXPECT_EQ(Get(p.iconOnDesk, KELA_Area_Selected), 0u);
    EXPECT_EQ(Get(p.toolsMenu, KELA_Area_Selected), 1u);
    Close(later, kCancel);
}

TEST_F(SettingsEditorTest, UseWritesOnlyTheEnvCopyAndCancelKeepsNothing) {
    ASSERT_EQ(OpenSettings(demo_), 1u);
    Object *win = SettingsWindow(demo_);
    Click(win, SystemOf(Page(demo_)).dockIcon);
    Click(win, Button(demo_, kCancel));
    EXPECT_EQ(Effective(demo_, 221), 0u);
    for (const char *f : kFiles) EXPECT_EQ(ConfigChunk(f), "(none)") << f;

    ASSERT_EQ(OpenSettings(demo_), 1u);
    win = SettingsWindow(demo_);
    Object *hotkey = SystemOf(Page(demo_)).hotkey;
    Click(win, hotkey);
    ASSERT_TRUE(tavro::driver::TypeText("ctrl x"));
    RunLoopUntilIdle(demo_);
    Click(win, Button(demo_, kUse));
    EXPECT_EQ(ConfigChunk(kFiles[0]), "41 7 6374726c207800;");
    EXPECT_EQ(ConfigChunk(kFiles[1]), "(none)");
}

TEST_F(SettingsEditorTest, SwitchingPagesKeepsEditsAndAPageThatCannotBeMadeBeepsOnce) {
    ASSERT_EQ(OpenSettings(demo_), 1u);
    Object *win = SettingsWindow(demo_);
    Object *list = BuiltinList(demo_);
    Object *system = Page(demo_);
    Click(win, SystemOf(system).iconOnDesk);
    // "Screen" without its panel class.
    const std::string panel = tavro::testing::TreeRoot() + "/Libs/kel/Screenshelf.kel";
    ASSERT_TRUE(std::filesystem::remove(panel));
    const unsigned long beeps = tavro::DisplayBeepCount();
    ClickEntry(win, list, 1);
    EXPECT_EQ(ActiveName(list), "Screen");
    Object *fallback = Page(demo_);
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(IsFallback(fallback));
    EXPECT_EQ(tavro::DisplayBeepCount(), beeps + 1);
    EXPECT_EQ(Get(Editor(demo_), KELA_Settings_PageIdentity), 3u);
    ClickEntry(win, list, 0);
    EXPECT_EQ(Page(demo_), system) << "the page is kept, not made again";
    EXPECT_EQ(Get(SystemOf(system).iconOnDesk, KELA_Area_Selected), 0u) << "the edit survived the switch";
    ClickEntry(win, list, 1);
    EXPECT_EQ(Page(demo_), fallback);
    EXPECT_EQ(tavro::DisplayBeepCount(), beeps + 1) << "no new attempt, no new beep";
    // The System page is not shown, yet its edit is what Use takes.
    Click(win, Button(demo_, kUse));
    EXPECT_EQ(Effective(demo_, 20), 0u);
    EXPECT_EQ(ConfigChunk(kFiles[0]), "20 4 00000000;");
    InstallPlugins({{KEL_SCREENSHELF_FILE, "Screenshelf.kel"}});
}

// The Screen page's panel: a description chosen in its list is the program's screen,
// saved as item 36, shown again at the next opening and read by a new application.
TEST_F(SettingsEditorTest, TheScreenChosenOnTheScreenPageIsSavedAndReadBack) {
    Object *store = New("Screenspace.kel", {});
    KEL_PubScreenDesc desc{};
    strcpy(desc.psd_Name, "Studio");
    desc.psd_Width = 640, desc.psd_Height = 480, desc.psd_Depth = 8;
    ASSERT_NE(Do(store, {KELM_Screenspace_AddScreen, Addr(&desc)}), 0u);
    ASSERT_EQ(OpenSettings(demo_), 1u);
    Object *win = SettingsWindow(demo_);
    ClickEntry(win, BuiltinList(demo_), 1);
    EXPECT_EQ(ActiveName(BuiltinList(demo_)), "Screen");
    Object *page = Page(demo_);
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(IsFallback(page));
    Object *shelf = Children(page)[0];
    EXPECT_EQ(Children(page).size(), 1u);
    EXPECT_EQ(Do(page, {KELM_Notify_FindUData, 36}), 0u) << "the panel takes no item, help or key from the page";
    Object *screens = Children(Children(shelf)[0])[0];
    EXPECT_EQ(Get(screens, KELA_List_Entries), 2u) << "the desktop and Studio";
    ClickEntry(win, screens, 1);
    Click(win, Button(demo_, kSave));
    EXPECT_EQ(TextAt(Effective(demo_, 36)), "Studio");
    for (const char *f : kFiles) EXPECT_EQ(ConfigChunk(f), "36 7 53747564696f00;") << f;
    // The next application of that name starts on it and shows it chosen.
    std::erase(apps_, demo_);
    Dispose(demo_);
    Object *later = NewApp();
    ASSERT_NE(later, nullptr);
    app_ = demo_ = later;
    EXPECT_EQ(TextAt(Effective(later, 36)), "Studio");
    ASSERT_EQ(Do(later, {KELM_Application_OpenConfigWindow, 0}), 1u);
    RunLoopUntilIdle(later);
    // Its windows open on the described screen, which the screen service opened for it.
    Screen *studio = IIntuition->LockPubScreen("Studio");
    ASSERT_NE(studio, nullptr);
    EXPECT_EQ(ScreenOfWin(SettingsWindow(later)), studio);
    IIntuition->UnlockPubScreen(nullptr, studio);
    ASSERT_TRUE(tavro::driver::ActivateWindow(SystemWindow(SettingsWindow(later))));
    RunLoopUntilIdle(later);
    ClickEntry(SettingsWindow(later), BuiltinList(later), 1);
    ASSERT_EQ(Children(Page(later)).size(), 1u);
    Object *again = Children(Page(later))[0];
    EXPECT_STREQ(Text(again, KELA_String_Contents), "Studio");
    EXPECT_EQ(LONG(Get(Children(Children(again)[0])[0], KELA_List_Active)), 1);
    Close(later, kCancel);
}

TEST_F(SettingsEditorTest, TheShownPageIsRememberedBetweenOpenings) {
    ASSERT_EQ(OpenSettings(demo_), 1u);
    ClickEntry(SettingsWindow(demo_), BuiltinList(demo_), 7); // "Strings", page 9
    EXPECT_EQ(Get(Editor(demo_), KELA_Settings_PageIdentity), 11u);
    Close(demo_, kCancel);
    ASSERT_EQ(OpenSettings(demo_), 1u);
    EXPECT_EQ(ActiveName(BuiltinList(demo_)), "Strings");
    EXPECT_EQ(Get(Editor(demo_), KELA_Settings_PageIdentity), 11u);
    Close(demo_, kCancel);
    // The first-page request starts at System again.
    ASSERT_EQ(OpenSettings(demo_, 1), 1u);
    EXPECT_EQ(ActiveName(BuiltinList(demo_)), "System");
    Close(demo_, kCancel);
}

// A page shown in place of another looks as it does in a window opened on it: nothing of
// the page before stays between its controls (the gaps of its groups are filled).
TEST_F(SettingsEditorTest, APageShownAfterAnotherKeepsNothingOfIt) {
    struct Case {
        const char *page;
        LONG row, before;
    };
    const Case cases[] = {{"Help after Images", 14, 13}, {"Buttons after Groups", 4, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        const auto pagePixels = [&] {
            Object *win = SettingsWindow(demo_);
            const Box in = Inner(Page(demo_));
            std::vector<ULONG> out;
            for (LONG y = 0; y < in.height; y++)
                for (LONG x = 0; x < in.width; x++) out.push_back(At(win, in.left + x, in.top + y));
            return out;
        };
        ASSERT_EQ(OpenSettings(demo_), 1u);
        ClickEntry(SettingsWindow(demo_), BuiltinList(demo_), c.row);
        Close(demo_, kCancel);
        ASSERT_EQ(OpenSettings(demo_), 1u); // opens on the page remembered
        const std::vector<ULONG> fresh = pagePixels();
        ClickEntry(SettingsWindow(demo_), BuiltinList(demo_), c.before);
        ClickEntry(SettingsWindow(demo_), BuiltinList(demo_), c.row);
        const std::vector<ULONG> after = pagePixels();
        ASSERT_EQ(after.size(), fresh.size());
        size_t differ = 0;
        for (size_t k = 0; k < after.size(); k++) differ += after[k] != fresh[k];
        EXPECT_EQ(differ, 0u) << "pixels of the page before left on the page";
        Close(demo_, kCancel);
    }
}

TEST_F(SettingsEditorTest, ScreenOnlyWindowListsTheScreenPageAlone) {
    ASSERT_EQ(OpenSettings(demo_, kScreenOnly), 1u);
    EXPECT_EQ(Get(BuiltinList(demo_), KELA_List_Entries), 1u);
    EXPECT_EQ(ActiveName(BuiltinList(demo_)), "Screen");
    EXPECT_EQ(Get(Column(demo_), KELA_Area_ShowMe), 0u);
    EXPECT_EQ(Get(Editor(demo_), KELA_Settings_PageIdentity), 3u);
    Close(demo_, kCancel);
}

TEST_F(SettingsEditorTest, ExportAndImportCarryTheShownPage) {
    Object *editor = New("Settings.kel", {{KELA_Notify_ObjectID, 0x51}});
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Get(editor, KELA_Settings_PageIdentity), 2u);
    Object *space = New("Dataspace.kel", {});
    Do(editor, {KELM_Area_Export, Addr(space)});
    const auto *held = reinterpret_cast<const ULONG *>(Do(space, {KELM_Dataspace_Find, 0x51}));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held[0], 2u);
    const ULONG images = 13; // page 11
    Do(space, {KELM_Dataspace_Add, Addr(&images), 4, 0x51});
    Do(editor, {KELM_Area_Import, Addr(space)});
    EXPECT_EQ(Get(editor, KELA_Settings_PageIdentity), 13u);
    // Without an object ID neither stores nor reads anything.
    Object *plain = New("Settings.kel", {});
    Object *empty = New("Dataspace.kel", {});
    Do(plain, {KELM_Area_Export, Addr(empty)});
    ULONG cursor = 0;
    EXPECT_EQ(Do(empty, {KELM_Dataspace_Iterate, Addr(&cursor)}), 0u);
    Do(plain, {KELM_Area_Import, Addr(space)});
    EXPECT_EQ(Get(plain, KELA_Settings_PageIdentity), 2u);
    for (Object *o : {plain, empty, space, editor}) Dispose(o);
}

// Each built-in row shows its page's icon left of its name, read back from the screen at
// either depth; the icons go with the window and come back when it opens again.
TEST_F(SettingsEditorTest, EachBuiltinRowShowsItsPagesIcon) {
    // The page number of each row, in list order.
    const int pages[15] = {0, 1, 2, 3, 4, 7, 8, 9, 6, 12, 5, 13, 10, 11, 14};
    std::vector<std::vector<ULONG>> icons;
    for (int n = 0; n < 15; n++) {
        icons.push_back(ScriptPixels(std::string(KEL_SETTINGS_DIR) + "/pagelist_icons.py", n));
        ASSERT_EQ(icons.back().size(), 24u * 20u);
    }
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "24 bits" : "8 bits");
        Object *editor = New("Settings.kel", {});
        ASSERT_NE(editor, nullptr);
        Object *win = Show(Group({editor}), deep);
        Object *list = Children(Children(Children(editor)[0])[1])[0];
        for (int opening = 0; opening < 2; opening++)
            for (LONG row = 0; row < 15; row++) {
                SCOPED_TRACE(row);
                const auto [top, bottom] = EntryRows(list, row);
                const Box in = Inner(list);
                ASSERT_GE(top, 0) << "the row is shown";
                EXPECT_GE(bottom - top + 1, 22) << "rows are at least 22 pixels high";
                const auto at = FindPicture(win, icons[size_t(pages[row])], 24, {in.left, top, in.width, bottom - top + 1});
                ASSERT_TRUE(at.has_value()) << "page " << pages[row] << "'s icon in its row";
                EXPECT_LE(at->first - in.left, 16) << "at the left, before the name";
                if (opening == 0 && row == 14) {
                    Set(win, {{KELA_Window_Open, FALSE}});
                    Set(win, {{KELA_Window_Open, TRUE}});
                    RunLoopUntilIdle(demo_);
                }
            }
        DisposeWindow(win);
    }
}

// While no control of the window is active, its keys go to the shown page list: the cursor
// keys choose the page. The external list takes them over when it is shown.
TEST_F(SettingsEditorTest, TheShownPageListTakesTheWindowsKeys) {
    ASSERT_EQ(OpenSettings(demo_, 1), 1u);
    Object *win = SettingsWindow(demo_);
    Object *list = BuiltinList(demo_);
    EXPECT_EQ(Get(win, KELA_Window_DefaultObject), Addr(list));
    ASSERT_EQ(Get(win, KELA_Window_ActiveObject), 0u);
    tavro::driver::TypeKey(RAWKEY_CRSRDOWN);
    RunLoopUntilIdle(demo_);
    EXPECT_EQ(ActiveName(list), "Screen");
    EXPECT_EQ(Get(Editor(demo_), KELA_Settings_PageIdentity), 3u) << "the page follows";
    tavro::driver::TypeKey(RAWKEY_CRSRDOWN);
    tavro::driver::TypeKey(RAWKEY_CRSRDOWN);
    tavro::driver::TypeKey(RAWKEY_CRSRUP);
    RunLoopUntilIdle(demo_);
    EXPECT_EQ(ActiveName(list), "Windows");
    EXPECT_EQ(Get(Editor(demo_), KELA_Settings_PageIdentity), 4u);
    // The cycle shows the external list: the built-in one, hidden, no longer takes them.
    Click(win, Children(Column(demo_))[0]);
    RunLoopUntilIdle(demo_);
    Object *external = Children(Children(Column(demo_))[1])[1];
    EXPECT_EQ(Get(win, KELA_Window_DefaultObject), Addr(external));
    Close(demo_, kCancel);
}

// Every page chosen with the mouse on the 640 x 480 default desktop fits beside the page
// list: the window stays open and the page is drawn in its place.
TEST_F(SettingsEditorTest, ChoosingEveryPageOnTheDefaultDesktopKeepsTheWindowOpen) {
    const int pages[15] = {0, 1, 2, 3, 4, 7, 8, 9, 6, 12, 5, 13, 10, 11, 14};
    ASSERT_EQ(OpenSettings(demo_), 1u);
    Object *win = SettingsWindow(demo_);
    const Screen *screen = ScreenOfWin(win);
    ASSERT_EQ(screen->Width, 640);
    ASSERT_EQ(screen->Height, 480);
    Object *list = BuiltinList(demo_);
    for (LONG row = 1; row < 15; row++) {
        SCOPED_TRACE(row);
        Object *before = Page(demo_);
        const Box oldBox = Inner(before);
        const std::vector<ULONG> oldPage = [&] {
            std::vector<ULONG> out;
            for (LONG y = 0; y < oldBox.height; y++)
                for (LONG x = 0; x < oldBox.width; x++) out.push_back(At(win, oldBox.left + x, oldBox.top + y));
            return out;
        }();
        const unsigned long beeps = tavro::DisplayBeepCount();
        ClickEntry(win, list, row);
        ASSERT_EQ(SettingsWindow(demo_), win);
        ASSERT_EQ(Get(win, KELA_Window_Open), 1u) << "the window stays open";
        Window *w = SystemWindow(win);
        ASSERT_NE(w, nullptr);
        EXPECT_LE(w->LeftEdge + w->Width, 640);
        Object *page = Page(demo_);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(tavro::DisplayBeepCount(), beeps);
        EXPECT_NE(page, before);
        EXPECT_FALSE(IsFallback(page));
        EXPECT_EQ(Get(Editor(demo_), KELA_Settings_PageIdentity), ULONG(pages[row] + 2));
        // The page lies inside the window and is drawn there: its box shows more than one
        // colour and not what the page before showed in the same place.
        const Box in = Inner(page);
        EXPECT_GE(in.left, 0);
        EXPECT_LE(in.left + in.width, LONG(w->Width - w->BorderRight));
        EXPECT_LE(in.top + in.height, LONG(w->Height - w->BorderBottom));
        std::vector<ULONG> shown;
        for (LONG y = 0; y < in.height; y++)
            for (LONG x = 0; x < in.width; x++) shown.push_back(At(win, in.left + x, in.top + y));
        ASSERT_FALSE(shown.empty());
        EXPECT_NE(std::count(shown.begin(), shown.end(), shown[0]), LONG(shown.size())) << "something is drawn";
        EXPECT_TRUE(in.width != oldBox.width || in.height != oldBox.height || shown != oldPage)
            << "the new page, not the old one";
    }
    // The keys reach the Listviews page as well.
    ClickEntry(win, list, 5);
    const unsigned long beeps = tavro::DisplayBeepCount();
    tavro::driver::TypeKey(RAWKEY_CRSRDOWN);
    RunLoopUntilIdle(demo_);
    EXPECT_EQ(Get(win, KELA_Window_Open), 1u);
    EXPECT_EQ(tavro::DisplayBeepCount(), beeps);
    EXPECT_EQ(ActiveName(list), "Listviews");
    EXPECT_EQ(Get(Editor(demo_), KELA_Settings_PageIdentity), 8u + 2);
    Close(demo_, kCancel);
}

// Each page the editor can show, changed through the input path and taken with Use: the
// env copy holds the change and only it. The hex is the item's stored bytes.
TEST_F(SettingsEditorTest, EachPageSavesItsChangeWithUse) {
    const PageChange cases[] = {
        {"Keyboard", 12, 97, "ctrl q\n", "97 7 6374726c207100;"},
        {"Drag&Drop", 11, 137, nullptr, "137 4 00000001;"},
        {"Drag&Drop, the dependent qualifier", 11, 139, nullptr, ""},
        {"Windows", 2, 117, nullptr, "117 4 00000001;"},
        {"Help", 14, 160, nullptr, "160 4 00000001;"},
        {"Groups", 3, 167, nullptr, "167 4 00000000;"},
        {"Buttons", 4, 166, nullptr, "166 4 00000002;"},
        {"Scrollbars", 5, 131, nullptr, "131 4 00000002;"},
        {"Listviews", 6, 27, nullptr, "27 4 00000000;"},
        {"Menus", 10, 217, nullptr, "217 4 00000001;"},
        {"Gauges: a sample gauge is no setting", 9, 0, nullptr, ""},
        {"Sliders: a sample slider is no setting", 8, 0, nullptr, ""},
    };
    for (const auto &c : cases) ChangeAndUse(c);
}

// A frame chosen in the frame editor that the Groups page's picker opens, saved, and drawn
// by a new application around its framed groups as that frame text draws anywhere else.
TEST_F(SettingsEditorTest, AFrameChosenInItsEditorFramesTheGroupsOfANewApplication) {
    ASSERT_EQ(OpenSettings(demo_), 1u);
    Object *win = SettingsWindow(demo_);
    ClickEntry(win, BuiltinList(demo_), 3);
    Object *picker = reinterpret_cast<Object *>(Do(Page(demo_), {KELM_Notify_FindUData, 51}));
    ASSERT_NE(picker, nullptr);
    EXPECT_STREQ(Text(picker, KELA_Borderview_Spec), "314444");
    Click(win, picker);
    // The editor window: the frame editor above its Use and Cancel row.
    Object *pop = nullptr;
    auto *list = reinterpret_cast<MinList *>(Get(demo_, KELA_Application_WindowList));
    for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ)
        if (BASEOBJECT(n) != win) pop = BASEOBJECT(n);
    ASSERT_NE(pop, nullptr) << "the picker opened its editor";
    const auto root = Children(reinterpret_cast<Object *>(Get(pop, KELA_Window_RootObject)));
    Object *editor = Children(root[0])[0];
    Object *design3 = Children(Children(editor)[0])[std::string("012B3469A875CDEF").find('3')];
    Click(pop, design3);
    Click(pop, Children(root[1])[0]); // Use
    EXPECT_STREQ(Text(picker, KELA_Borderview_Spec), "304444");
    Click(win, Button(demo_, kSave));
    EXPECT_EQ(ConfigChunk(kFiles[1]), "51 7 33303434343400;");

    std::erase(apps_, demo_);
    Dispose(demo_);
    app_ = demo_ = NewApp();
    ASSERT_NE(demo_, nullptr);
    // Two groups of one size: one framed as groups are, one given the frame text itself.
    Object *framed = New("Text.kel", {{KELA_Area_Frame, 9}, {KELA_Area_FixWidth, 60}, {KELA_Area_FixHeight, 30}});
    Object *reference =
        New("Text.kel", {{KELA_Area_Frame, Addr("304444")}, {KELA_Area_FixWidth, 60}, {KELA_Area_FixHeight, 30}});
    Object *before =
        New("Text.kel", {{KELA_Area_Frame, Addr("314444")}, {KELA_Area_FixWidth, 60}, {KELA_Area_FixHeight, 30}});
    Object *shown = Show(Group({framed, reference, before}));
    const KEL_AreaData *a = KEL_AREADATA(framed), *b = KEL_AREADATA(reference);
    ASSERT_EQ(a->mad_Width, b->mad_Width);
    ASSERT_EQ(a->mad_Height, b->mad_Height);
    const KEL_AreaData *c = KEL_AREADATA(before);
    LONG differing = 0, frameInk = 0, fromDefault = 0;
    const ULONG inside = At(shown, a->mad_Left + a->mad_Width / 2, a->mad_Top + a->mad_Height / 2);
    for (LONG y = 0; y < a->mad_Height; y++)
        for (LONG x = 0; x < a->mad_Width; x++) {
            const ULONG p = At(shown, a->mad_Left + x, a->mad_Top + y);
            differing += p != At(shown, b->mad_Left + x, b->mad_Top + y);
            fromDefault += p != At(shown, c->mad_Left + x, c->mad_Top + y);
            frameInk += p != inside;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(frameInk, 0) << "a frame is drawn at all";
    EXPECT_GT(fromDefault, 0) << "and it is not the frame groups had before";
    DisposeWindow(shown);
}

// The context menus: reset within the scope of the menu, restore, and a preset saved by
// Use from one opening and loaded over the values of the next.
class SettingsMenusTest : public SettingsEditorTest {
protected:
    static Object *Strip(Object *o) { return reinterpret_cast<Object *>(Get(o, KELA_Area_ContextMenu)); }
    static Object *Entry(Object *strip, ULONG data) {
        return reinterpret_cast<Object *>(Do(strip, {KELM_Notify_FindUData, data}));
    }
    Object *Cycle() { return Children(Column(demo_))[0]; }
    // The entries of a menu or of an item with sub-items.
    static std::vector<Object *> Entries(Object *family) {
        std::vector<Object *> out;
        auto *list = reinterpret_cast<MinList *>(Get(family, KELA_Family_List));
        if (!list) return out;
        for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ) out.push_back(BASEOBJECT(n));
        return out;
    }
    // "kel:" is the toolkit's tree below the system, as a booted system assigns it; made
    // once, outside the tests' memory counts.
    static void SetUpTestSuite() {
        SettingsEditorTest::SetUpTestSuite();
        std::filesystem::create_directories(PresetDir());
        tavro::LibraryInterface<DOSIFace> dos;
        dos.open("dos.library", 36);
        ASSERT_NE(dos.get(), nullptr);
        BPTR lock = dos.get()->Lock("KEL:", SHARED_LOCK);
        if (lock) dos.get()->UnLock(lock);
        else dos.get()->AssignLock("KEL", dos.get()->Lock("SYS:kel", SHARED_LOCK));
        dos.close();
    }
    static std::string PresetDir() {
        return (std::filesystem::path(tavro::testing::TreeRoot()) / "kel/presets").string();
    }
};

TEST_F(SettingsMenusTest, ResetActsOnItsScopeAndRestoreBringsBackTheOpeningValues) {
    Do(demo_, {KELM_Application_SetConfigItem, 125, 1});
    ASSERT_EQ(OpenSettings(demo_), 1u);
    Object *win = SettingsWindow(demo_);
    SystemPage p = SystemOf(Page(demo_));
    Click(win, p.iconOnDesk);  // 20: on -> off
    Click(win, p.dockIcon);    // 221: off -> on
    Object *itemStrip = Strip(p.iconOnDesk);
    ASSERT_NE(itemStrip, nullptr) << "each control has the item menu";
    ASSERT_NE(Strip(BuiltinList(demo_)), nullptr);
    ASSERT_NE(Strip(Cycle()), nullptr);
    // The item menu's reset: this application's settings go back to the global ones for 20 only.
    Do(Editor(demo_), {KELM_Settings_MenuAction, 20, 0, Addr(Entry(itemStrip, 1))});
    EXPECT_EQ(Get(p.iconOnDesk, KELA_Area_Selected), 1u);
    EXPECT_EQ(Get(p.dockIcon, KELA_Area_Selected), 1u);
    EXPECT_EQ(Get(p.toolsMenu, KELA_Area_Selected), 1u);
    // The page menu's restore: every System item as it was at opening.
    Do(Editor(demo_), {KELM_Settings_MenuAction, ULONG(-1), 0, Addr(Entry(Strip(BuiltinList(demo_)), 3))});
    EXPECT_EQ(Get(p.dockIcon, KELA_Area_Selected), 0u);
    EXPECT_EQ(Get(p.toolsMenu, KELA_Area_Selected), 1u) << "the application's own value, as at opening";
    // The all-pages reset: all to the global settings.
    Do(Editor(demo_), {KELM_Settings_MenuAction, 0, 0, Addr(Entry(Strip(Cycle()), 1))});
    EXPECT_EQ(Get(p.toolsMenu, KELA_Area_Selected), 0u);
    // The page menu is titled after the shown page.
    EXPECT_STREQ(reinterpret_cast<const char *>(
                     Do(Editor(demo_), {KELM_Setuppages_GetControlTitle, Addr(BuiltinList(demo_)),
                                        Addr(Strip(BuiltinList(demo_)))})),
                 "All 'System' options");
    Close(demo_, kCancel);
}

TEST_F(SettingsMenusTest, APresetSavedFromOneOpeningLoadsOverTheNextWithinItsScope) {
    const std::string dir = PresetDir();
    ASSERT_EQ(OpenSettings(demo_), 1u);
    Object *win = SettingsWindow(demo_);
    SystemPage p = SystemOf(Page(demo_));
    Click(win, p.toolsMenu);  // 125 on
    Click(win, p.scripting);  // 126 off
    Click(win, Button(demo_, kUse));
    // The file Use wrote becomes a preset, beside a file that is none.
    std::filesystem::copy_file(tavro::HostPath(kFiles[0]), dir + "/Quiet.prefs",
                               std::filesystem::copy_options::overwrite_existing);
    WriteFile(dir + "/Quiet.info", "not a preset");
    Do(KEL_NOTIFYDATA(demo_)->nd_GlobalInfo->gi_ConfigObject, {KELM_Dataspace_Clear});
    ASSERT_EQ(OpenSettings(demo_), 1u);
    p = SystemOf(Page(demo_));
    EXPECT_EQ(Get(p.toolsMenu, KELA_Area_Selected), 0u);
    Object *strip = Strip(p.toolsMenu);
    Object *presets = Entry(strip, 5);
    ASSERT_NE(presets, nullptr);
    // The preset's entry carries its name; only ".prefs" files are listed.
    const auto items = Entries(presets);
    ASSERT_EQ(items.size(), 3u) << "reset, restore and the presets";
    const auto entries = Entries(items.back());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(entries[0], KELA_Notify_UserData)), "Quiet");
    // From the item menu of 125: only that item is loaded.
    Do(Editor(demo_), {KELM_Settings_MenuAction, 125, 0, Addr(entries[0])});
    EXPECT_EQ(Get(p.toolsMenu, KELA_Area_Selected), 1u);
    EXPECT_EQ(Get(p.scripting, KELA_Area_Selected), 1u) << "126 is outside the scope";
    Click(SettingsWindow(demo_), Button(demo_, kUse));
    EXPECT_EQ(ConfigChunk(kFiles[0]), "125 4 00000001;");
    std::filesystem::remove(dir + "/Quiet.prefs");
    std::filesystem::remove(dir + "/Quiet.info");
}

// The presets menu holds at most 30 settings files; with 31 in the drawer, 30 of them.
TEST_F(SettingsMenusTest, ThePresetsMenuStopsAtThirtyFiles) {
    std::set<std::string> written;
    for (int i = 1; i <= 31; i++) {
        char name[16];
        snprintf(name, sizeof name, "Preset%02d", i);
        written.insert(name);
    }
    // The files go however the test ends.
    struct Presets {
        const std::set<std::string> &names;
        Presets(const std::set<std::string> &n) : names(n) {
            for (const std::string &name : names) WriteFile(PresetDir() + "/" + name + ".prefs", "");
        }
        ~Presets() {
            for (const std::string &name : names) std::filesystem::remove(PresetDir() + "/" + name + ".prefs");
        }
    } presetFiles(written);
    ASSERT_EQ(OpenSettings(demo_), 1u);
    Object *presets = Entry(Strip(SystemOf(Page(demo_)).toolsMenu), 5);
    ASSERT_NE(presets, nullptr);
    const auto items = Entries(presets);
    ASSERT_EQ(items.size(), 3u) << "reset, restore and the presets";
    std::set<std::string> listed;
    for (Object *e : Entries(items.back())) {
        const std::string name = reinterpret_cast<const char *>(Get(e, KELA_Notify_UserData));
        EXPECT_EQ(written.count(name), 1u) << name;
        listed.insert(name);
    }
    EXPECT_EQ(listed.size(), 30u);
    Close(demo_, kCancel);
}

// The page framework on the System page, made by name as the editor makes it.
class SetuppagesTest : public SettingsEditorTest {
protected:
    Object *NewPage(ULONG page, ULONG perApplication) {
        return New("Setuppages.kel", {{KELA_Setuppages_Page, page}, {KELA_Setuppages_PerApplication, perApplication}});
    }
    static ULONG Key(Object *o) { return KEL_AREADATA(o)->mad_ControlChar; }
    // The control of an item, found by the user data Init gave it.
    static Object *Control(Object *page, ULONG item) {
        return reinterpret_cast<Object *>(Do(page, {KELM_Notify_FindUData, item}));
    }
    // The shortcut of each item's control, in the order given.
    static std::string Keys(Object *page, std::initializer_list<ULONG> items) {
        std::string out;
        for (ULONG item : items) {
            Object *c = Control(page, item);
            out += c ? (Key(c) ? char(Key(c)) : '-') : '?';
        }
        return out;
    }
};

TEST_F(SetuppagesTest, BuildsOnlyItsOwnPages) {
    for (ULONG page : {3u, 4u, 9u, 11u, 12u, 15u, 0x80000000u}) EXPECT_EQ(NewPage(page, 0), nullptr) << page;
    Object *page = NewPage(0, 0);
    ASSERT_NE(page, nullptr);
    Dispose(page);
}

TEST_F(SetuppagesTest, InitGivesItemsHelpAndShortcutsInRecordOrder) {
    Object *page = NewPage(0, 0);
    ASSERT_NE(page, nullptr);
    Object *win = Show(Group({page}));
    EXPECT_EQ(Do(page, {KELM_Setuppages_Init, 0, 0, 0}), 0u);
    const SystemPage p = SystemOf(page);
    // Record order 20, 21, 41, 125, 126, 221; each label's first free key (A, O, Q never).
    const struct {
        Object *control;
        ULONG item;
        char key;
        const char *help;
    } cases[] = {
        {p.iconOnDesk, 20, 'i', "Show an icon on Quarn in iconified state."},
        {p.startIconified, 21, 'm', "Start the application in iconified state."},
        {p.hotkey, 41, 'h', "Hotkey to iconify and uniconify a program."},
        {p.toolsMenu, 125, 'e', "Add a Tools menu item in iconified state."},
        {p.scripting, 126, 'n', nullptr},
        {p.dockIcon, 221, 'c', "Show an icon in TavDock in iconified state."},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KEL_NOTIFYDATA(c.control)->nd_UserData, c.item) << c.item;
        EXPECT_EQ(Key(c.control), ULONG(c.key)) << c.item;
        if (c.help) {
            EXPECT_STREQ(Text(c.control, KELA_Area_ShortHelp), c.help) << c.item;
        }
    }
    // The key works through the keyboard: "c" toggles the TavDock check mark.
    Type(0x33); // c
    EXPECT_EQ(Get(p.dockIcon, KELA_Area_Selected), 1u);
    // The title for the window's menu is the label up to its colon; no label, none.
    EXPECT_STREQ(reinterpret_cast<const char *>(Do(page, {KELM_Setuppages_GetControlTitle, Addr(p.hotkey)})), "Hotkey");
    EXPECT_STREQ(reinterpret_cast<const char *>(Do(page, {KELM_Setuppages_GetControlTitle, Addr(p.iconOnDesk)})),
                 "icon on Quarn");
    EXPECT_EQ(Do(page, {KELM_Setuppages_GetControlTitle, Addr(page)}), 0u);
    DisposeWindow(win);
}

TEST_F(SetuppagesTest, GlobalSettingsDisableTheStartupAndHotkeyControls) {
    for (ULONG perApplication : {0u, 1u}) {
        Object *page = NewPage(0, perApplication);
        ASSERT_NE(page, nullptr);
        Do(page, {KELM_Setuppages_Init, 0, 0, 0});
        const SystemPage p = SystemOf(page);
        Set(p.iconOnDesk, {{KELA_Area_Disabled, TRUE}});
        Do(page, {KELM_Setuppages_UpdateDisabled, 0});
        EXPECT_EQ(Get(p.startIconified, KELA_Area_Disabled), perApplication ? 0u : 1u);
        EXPECT_EQ(Get(p.hotkey, KELA_Area_Disabled), perApplication ? 0u : 1u);
        for (Object *o : {p.iconOnDesk, p.toolsMenu, p.dockIcon, p.scripting})
            EXPECT_EQ(Get(o, KELA_Area_Disabled), 0u) << perApplication;
        Dispose(page);
    }
}

TEST_F(SetuppagesTest, CopiesShowDefaultsOverAFallbackAndWriteEveryControl) {
    Object *page = NewPage(0, 1);
    ASSERT_NE(page, nullptr);
    Do(page, {KELM_Setuppages_Init, 0, 0, 0});
    Object *fallback = New("Configdata.kel", {});
    Object *config = New("Configdata.kel", {{KELA_Configdata_Fallback, Addr(fallback)}});
    Do(fallback, {KELM_Configdata_Set, 20, 0});
    Do(fallback, {KELM_Configdata_Set, 41, Addr("alt z")});
    Do(config, {KELM_Configdata_Set, 125, 1});
    Do(page, {KELM_Kccprefs_ConfigToGadgets, Addr(config)});
    const SystemPage p = SystemOf(page);
    EXPECT_EQ(Get(p.iconOnDesk, KELA_Area_Selected), 1u) << "the built-in default, not the fallback's 0";
    EXPECT_STREQ(Text(p.hotkey, KELA_String_Contents), "");
    EXPECT_EQ(Get(p.toolsMenu, KELA_Area_Selected), 1u);
    EXPECT_EQ(Get(config, KELA_Configdata_Fallback), Addr(fallback)) << "the fallback is back";

    Set(p.hotkey, {{KELA_String_Contents, Addr("ctrl k")}});
    Set(p.scripting, {{KELA_Area_Selected, FALSE}});
    Object *out = New("Configdata.kel", {});
    Do(page, {KELM_Kccprefs_GadgetsToConfig, Addr(out)});
    const struct {
        ULONG item, value;
    } numbers[] = {{20, 1}, {21, 0}, {125, 1}, {126, 0}, {221, 0}};
    for (const auto &n : numbers) {
        ULONG v = 0xdeadbeef;
        EXPECT_NE(Do(out, {KELM_Configdata_Get, n.item, Addr(&v)}), 0u) << n.item;
        EXPECT_EQ(v, n.value) << n.item;
    }
    ULONG text = 0;
    Do(out, {KELM_Configdata_Get, 41, Addr(&text)});
    EXPECT_STREQ(reinterpret_cast<const char *>(text), "ctrl k");
    for (Object *o : {out, config, fallback, page}) Dispose(o);
}

TEST_F(SetuppagesTest, DragAndDropControlsFollowTheirSwitches) {
    Object *page = NewPage(13, 1);
    ASSERT_NE(page, nullptr);
    Object *win = Show(Group({page}));
    Do(page, {KELM_Setuppages_Init, 13, 0, 0});
    Object *config = New("Configdata.kel", {});
    Do(page, {KELM_Kccprefs_ConfigToGadgets, Addr(config)});
    Do(page, {KELM_Setuppages_UpdateDisabled, 0});
    // Frame, Look, Left, Middle, Autostart, Look: the second "Look" finds L, O taken or never free.
    EXPECT_EQ(Keys(page, {24, 123, 137, 138, 139, 140, 141, 142, 148}), "flem--u-k");
    const struct {
        ULONG item, disabled;
    } start[] = {{139, 1}, {140, 1}, {142, 0}, {137, 0}, {24, 0}};
    for (const auto &c : start) EXPECT_EQ(Get(Control(page, c.item), KELA_Area_Disabled), c.disabled) << c.item;
    EXPECT_EQ(Get(Control(page, 142), KELA_Numeric_Value), 15u);
    EXPECT_EQ(Get(Control(page, 148), KELA_Cycle_Active), 2u);
    // The switches, clicked, carry their dependents along at once.
    Click(win, Control(page, 137));
    EXPECT_EQ(Get(Control(page, 139), KELA_Area_Disabled), 0u);
    EXPECT_EQ(Get(Control(page, 140), KELA_Area_Disabled), 1u);
    Click(win, Control(page, 141));
    EXPECT_EQ(Get(Control(page, 142), KELA_Area_Disabled), 1u);
    Dispose(config);
    DisposeWindow(win);
}

TEST_F(SetuppagesTest, KeyboardPageRecordsEveryKeyAndTheSecondPressKey) {
    Object *page = NewPage(10, 1);
    ASSERT_NE(page, nullptr);
    Object *win = Show(Group({page}));
    Do(page, {KELM_Setuppages_Init, 10, 0, 0});
    Object *config = New("Configdata.kel", {});
    Do(page, {KELM_Kccprefs_ConfigToGadgets, Addr(config)});
    Dispose(config);
    // Defaults from the core's item table as the user sees them.
    EXPECT_STREQ(Text(Control(page, 95), KELA_String_Contents), "-upstroke return");
    EXPECT_STREQ(Text(Control(page, 156), KELA_String_Contents), "numpad -upstroke enter");
    EXPECT_STREQ(Text(Control(page, 116), KELA_String_Contents), "control p");
    EXPECT_STREQ(Text(Control(page, 143), KELA_Inkview_Spec), "m7");
    // Page up, Top, Gadget off, Close window, Previous window, Popup, the second Press key.
    EXPECT_EQ(Keys(page, {99, 101, 111, 112, 114, 116, 156}), "g-f----");
    EXPECT_EQ(Do(page, {KELM_Setuppages_GetControlTitle, Addr(Control(page, 156))}), 0u);
    EXPECT_STREQ(reinterpret_cast<const char *>(Do(page, {KELM_Setuppages_GetControlTitle, Addr(Control(page, 112))})),
                 "Close window");
    for (ULONG item = 95; item <= 116; item++) EXPECT_NE(Control(page, item), nullptr) << item;
    DisposeWindow(win);
}

TEST_F(SetuppagesTest, HelpPageFollowsItsLookAndShowsTimesAndPercentages) {
    Object *page = NewPage(14, 1);
    ASSERT_NE(page, nullptr);
    Object *win = Show(Group({page}));
    Do(page, {KELM_Setuppages_Init, 14, 0, 0});
    Object *config = New("Configdata.kel", {});
    Do(page, {KELM_Kccprefs_ConfigToGadgets, Addr(config)});
    Dispose(config);
    Do(page, {KELM_Setuppages_UpdateDisabled, 0});
    EXPECT_EQ(Keys(page, {151, 158, 159, 160, 161, 162, 163, 164, 165}), "uiwh-ckfl");
    for (ULONG item : {161u, 164u, 165u}) EXPECT_EQ(Get(Control(page, item), KELA_Area_Disabled), 1u) << item;
    EXPECT_EQ(Get(Control(page, 162), KELA_Cycle_Active), 1u);
    EXPECT_EQ(Get(Control(page, 161), KELA_Numeric_Value), 50u);
    // "rectangles", the second mark of the look, clicked: frame and colour come alive.
    Object *rectangles = Children(Control(page, 158))[2];
    Click(win, rectangles);
    EXPECT_EQ(Get(Control(page, 158), KELA_Cycle_Active), 1u);
    for (ULONG item : {164u, 165u}) EXPECT_EQ(Get(Control(page, item), KELA_Area_Disabled), 0u) << item;
    EXPECT_EQ(Get(Control(page, 161), KELA_Area_Disabled), 1u);
    auto shown = [](Object *o, LONG v) {
        return std::string(reinterpret_cast<const char *>(Do(o, {KELM_Numeric_Stringify, ULONG(v)})));
    };
    EXPECT_EQ(shown(Control(page, 151), 20), "20%");
    const struct {
        LONG value;
        const char *text;
    } times[] = {{0, "0.0 s"}, {1, "0.1 s"}, {9, "0.9 s"}, {10, "1.0 s"}, {50, "5.0 s"}, {123, "12.3 s"},
                 {-15, "-1.5 s"}, {-5, "-0.5 s"}, {LONG(0x80000000), "-214748364.8 s"}};
    for (const auto &t : times) EXPECT_EQ(shown(Control(page, 161), t.value), t.text) << t.value;
    // The time slider the other pages ask for counts the same way.
    const ULONG made = Do(page, {KELM_Setuppages_MakeTimeSlider, KELA_Numeric_Min, 1, KELA_Numeric_Max, 600,
                                 KELA_Numeric_Value, 600, TAG_DONE});
    ASSERT_NE(made, 0u);
    Object *slider = reinterpret_cast<Object *>(made);
    EXPECT_EQ(Get(slider, KELA_Numeric_Value), 600u);
    EXPECT_EQ(shown(slider, 600), "60.0 s");
    Dispose(slider);
    DisposeWindow(win);
}

TEST_F(SetuppagesTest, WindowsPageOrdersTheBorderButtonsAndSizesThemByTheirImage) {
    Object *page = NewPage(2, 1);
    ASSERT_NE(page, nullptr);
    Object *plain = New("Area.kel", {{KELA_Area_InputMode, 3}, {KELA_Area_Background, 2}});
    Object *win = Show(Group({page, plain}));
    Do(page, {KELM_Setuppages_Init, 2, 0, 0});
    Object *config = New("Configdata.kel", {});
    Do(page, {KELM_Kccprefs_ConfigToGadgets, Addr(config)});
    Dispose(config);
    // Left to right: pop-up menu, settings, snapshot, iconify, jump.
    LONG left = -1;
    for (ULONG item : {120u, 119u, 118u, 19u, 117u}) {
        Object *toggle = Control(page, item);
        ASSERT_NE(toggle, nullptr) << item;
        EXPECT_GT(KEL_AREADATA(toggle)->mad_Left, left) << item;
        left = KEL_AREADATA(toggle)->mad_Left;
        const KEL_MinMax &mine = KEL_AREADATA(toggle)->mad_MinMax, &base = KEL_AREADATA(plain)->mad_MinMax;
        EXPECT_EQ(mine.MinWidth - base.MinWidth, 23) << item;
        EXPECT_EQ(mine.MinHeight - base.MinHeight, 16) << item;
    }
    // The defaults of the core's table: iconify and pop-up menu on, the others off.
    const struct {
        ULONG item, selected;
    } defaults[] = {{19, 1}, {117, 0}, {118, 0}, {119, 0}, {120, 1}, {122, 1}};
    for (const auto &d : defaults)
        EXPECT_EQ(Get(Control(page, d.item), d.item == 122 ? KELA_Cycle_Active : KELA_Area_Selected), d.selected)
            << d.item;
    EXPECT_STREQ(Text(Control(page, 30), KELA_String_Contents), "DejaVu Sans/14");
    EXPECT_STREQ(Text(Control(page, 223), KELA_Borderview_Spec), "003333");
    EXPECT_STREQ(Text(Control(page, 55), KELA_Pictureview_Spec), "5:KEL:Images/default_TV4/smallerw.png");
    // A click toggles a border button: its image shows the other state.
    Object *jump = Control(page, 117);
    const Box box = Inner(jump);
    std::vector<ULONG> before;
    for (LONG y = box.top; y < box.top + box.height; y++)
        for (LONG x = box.left; x < box.left + box.width; x++) before.push_back(At(win, x, y));
    Click(win, jump);
    EXPECT_EQ(Get(jump, KELA_Area_Selected), 1u);
    std::vector<ULONG> after;
    for (LONG y = box.top; y < box.top + box.height; y++)
        for (LONG x = box.left; x < box.left + box.width; x++) after.push_back(At(win, x, y));
    EXPECT_NE(before, after);
    DisposeWindow(win);
}

TEST_F(SetuppagesTest, TheSubclassBuildsTheOtherPagesAndAnswersItsOwnVersion) {
    for (ULONG page : {0u, 2u, 10u, 13u, 15u})
        EXPECT_EQ(New("Setuppages2.kel", {{KELA_Setuppages_Page, page}}), nullptr) << page;
    Object *groups = New("Setuppages2.kel", {{KELA_Setuppages_Page, 3}});
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(Get(groups, KELA_Notify_Version), 20u);
    EXPECT_EQ(Get(groups, KELA_Notify_Revision), 601u);
    Do(groups, {KELM_Setuppages_Init, 3, 0, 0});
    // Eleven records, "Horizontal:" first, so it takes H before "Y-Position:" takes Y.
    EXPECT_EQ(Keys(groups, {7, 8, 15, 16, 34, 51, 53, 84, 90, 149, 167}), "hvycfnirmpx");
    EXPECT_EQ(Control(groups, 9), nullptr);
    EXPECT_EQ(Text(Control(groups, 15), KELA_Area_ShortHelp), Text(Control(groups, 167), KELA_Area_ShortHelp));
    Dispose(groups);
}

TEST_F(SetuppagesTest, ListviewsSmoothSwitchCarriesTheSpeedSlider) {
    Object *page = New("Setuppages2.kel", {{KELA_Setuppages_Page, 8}});
    ASSERT_NE(page, nullptr);
    Object *win = Show(Group({page}));
    Do(page, {KELM_Setuppages_Init, 8, 0, 0});
    Object *config = New("Configdata.kel", {});
    Do(page, {KELM_Kccprefs_ConfigToGadgets, Addr(config)});
    Dispose(config);
    Do(page, {KELM_Setuppages_UpdateDisabled, 0});
    EXPECT_EQ(Keys(page, {10, 11, 12, 13, 27, 31, 63, 64, 65, 229}), "rlse-nctih");
    EXPECT_EQ(Get(Control(page, 12), KELA_Area_Disabled), 0u);
    EXPECT_STREQ(Text(Control(page, 228), KELA_Pictureview_Spec), "");
    Click(win, Control(page, 27));
    EXPECT_EQ(Get(Control(page, 27), KELA_Area_Selected), 0u);
    EXPECT_EQ(Get(Control(page, 12), KELA_Area_Disabled), 1u);
    DisposeWindow(win);
}

TEST_F(SetuppagesTest, StringsAndButtonsPagesGiveKeysOnlyToLabelledControls) {
    Object *strings = New("Setuppages2.kel", {{KELA_Setuppages_Page, 9}});
    ASSERT_NE(strings, nullptr);
    Do(strings, {KELM_Setuppages_Init, 9, 0, 0});
    EXPECT_EQ(Keys(strings, {45, 46, 59, 132, 133, 134, 135}), "frbctke");
    Object *buttons = New("Setuppages2.kel", {{KELA_Setuppages_Page, 4}});
    ASSERT_NE(buttons, nullptr);
    Object *win = Show(Group({buttons}));
    Do(buttons, {KELM_Setuppages_Init, 4, 0, 0});
    EXPECT_EQ(Keys(buttons, {44, 70, 71, 72, 73, 74, 75, 157}), "--------");
    EXPECT_EQ(Inner(Control(buttons, 44)).width, 30);
    for (ULONG item : {70u, 71u, 72u, 157u}) {
        const Box b = Inner(Control(buttons, item));
        EXPECT_LE(b.width, 30) << item;
        EXPECT_LE(b.height, 30) << item;
    }
    DisposeWindow(win);
    Dispose(strings);
}

TEST_F(SetuppagesTest, ScrollbarTypeCarriesTheKnobAndBarAndTheArrangementIsChosenByItsMarks) {
    Object *page = New("Setuppages2.kel", {{KELA_Setuppages_Page, 7}});
    ASSERT_NE(page, nullptr);
    Object *win = Show(Group({page}));
    Do(page, {KELM_Setuppages_Init, 7, 0, 0});
    Object *config = New("Configdata.kel", {});
    Do(page, {KELM_Kccprefs_ConfigToGadgets, Addr(config)});
    Do(page, {KELM_Setuppages_UpdateDisabled, 0});
    auto disabled = [&] {
        return std::to_string(Get(Control(page, 76), KELA_Area_Disabled)) +
               std::to_string(Get(Control(page, 60), KELA_Area_Disabled));
    };
    EXPECT_EQ(Get(Control(page, 131), KELA_Cycle_Active), 1u);
    EXPECT_EQ(disabled(), "11") << "newlook";
    Click(win, Control(page, 131));
    EXPECT_EQ(Get(Control(page, 131), KELA_Cycle_Active), 2u);
    EXPECT_EQ(disabled(), "00") << "custom";
    Click(win, Control(page, 131));
    EXPECT_EQ(disabled(), "11") << "standard";
    // The third mark of the arrangement: item 9 takes 2.
    Click(win, Children(Control(page, 9))[2]);
    Do(page, {KELM_Kccprefs_GadgetsToConfig, Addr(config)});
    ULONG v = 0;
    EXPECT_NE(Do(config, {KELM_Configdata_Get, 9, Addr(&v)}), 0u);
    EXPECT_EQ(v, 2u);
    EXPECT_EQ(Keys(page, {9, 49, 60, 66, 67, 68, 69, 76, 127, 131}), "-fbudlrkwg");
    Dispose(config);
    DisposeWindow(win);
}

TEST_F(SetuppagesTest, MenusPageEmbeddedControlsFollowTheirPosition) {
    Object *page = New("Setuppages2.kel", {{KELA_Setuppages_Page, 5}});
    ASSERT_NE(page, nullptr);
    Object *win = Show(Group({page}));
    Do(page, {KELM_Setuppages_Init, 5, 0, 0});
    Object *config = New("Configdata.kel", {});
    Do(page, {KELM_Kccprefs_ConfigToGadgets, Addr(config)});
    Dispose(config);
    Do(page, {KELM_Setuppages_UpdateDisabled, 0});
    EXPECT_EQ(Keys(page, {52, 61, 200, 201, 202, 203, 204, 205, 208, 209, 211, 212, 213, 214, 215, 216, 217, 218, 219,
                          220}),
              "--f----tdsberinypuc-");
    const ULONG embedded[] = {211, 212, 213, 214, 215};
    for (ULONG item : embedded) EXPECT_EQ(Get(Control(page, item), KELA_Area_Disabled), 1u) << item;
    EXPECT_EQ(Get(Control(page, 216), KELA_Cycle_Active), 4u);
    // "top border": all five at once.
    Click(win, Control(page, 217));
    EXPECT_EQ(Get(Control(page, 217), KELA_Cycle_Active), 1u);
    for (ULONG item : embedded) EXPECT_EQ(Get(Control(page, item), KELA_Area_Disabled), 0u) << item;
    // The delay is a time slider: tenths shown as seconds, 0.0 s to 1.0 s.
    Object *delay = Control(page, 208);
    EXPECT_EQ(Get(delay, KELA_Numeric_Max), 10u);
    EXPECT_STREQ(reinterpret_cast<const char *>(Do(delay, {KELM_Numeric_Stringify, 10})), "1.0 s");
    DisposeWindow(win);
}

TEST_F(SetuppagesTest, GaugeSamplesRunUpAndDownOnTheWindowsTicks) {
    Object *page = New("Setuppages2.kel", {{KELA_Setuppages_Page, 12}});
    ASSERT_NE(page, nullptr);
    Object *win = Show(Group({page}));
    Do(page, {KELM_Setuppages_Init, 12, 0, 0});
    EXPECT_EQ(Keys(page, {50, 152, 153, 154, 155}), "frbcn");
    // The samples: [[1 2] 3] 4 5 in the example group.
    const auto row = Children(Children(Children(Children(page)[0])[3])[1]);
    Object *climber = Children(Children(row[0])[0])[0], *fuel = Children(row[0])[1], *falling = row[2];
    EXPECT_EQ(Get(fuel, KELA_Gauge_Max), 130u);
    std::vector<ULONG> up, down;
    for (int tick = 0; tick < 3; tick++) {
        tavro::driver::Pause(100000);
        RunLoopUntilIdle(app_);
        up.push_back(Get(climber, KELA_Gauge_Current));
        down.push_back(Get(falling, KELA_Gauge_Current));
    }
    EXPECT_EQ(up, (std::vector<ULONG>{3, 6, 9}));
    EXPECT_EQ(down, (std::vector<ULONG>{100, 97, 94})) << "held at its maximum, then turned";
    DisposeWindow(win);
}

TEST_F(SetuppagesTest, ImagesPageRecordsFourteenUnlabelledPickers) {
    Object *page = New("Setuppages2.kel", {{KELA_Setuppages_Page, 11}});
    ASSERT_NE(page, nullptr);
    Do(page, {KELM_Setuppages_Init, 11, 0, 0});
    Object *config = New("Configdata.kel", {});
    Do(page, {KELM_Kccprefs_ConfigToGadgets, Addr(config)});
    Dispose(config);
    EXPECT_EQ(Keys(page, {77, 78, 79, 80, 81, 82, 83, 85, 86, 87, 88, 89, 93, 94}), "--------------");
    EXPECT_STREQ(Text(Control(page, 80), KELA_Pictureview_Spec), "3:default_TV4/Chip.mbr");
    EXPECT_STREQ(Text(Control(page, 94), KELA_Pictureview_Spec), "3:default_TV4/TapeDown.mbr");
    Dispose(page);
}

} // namespace
} // namespace kel::testing

namespace kel::testing {
namespace {

// The external list: the installed classes with a preferences class, found in the two
// class directories, and in one application's settings only those it uses.
class ClassScanTest : public SettingsEditorTest {
protected:
    static void SetUpTestSuite() {
        SettingsEditorTest::SetUpTestSuite();
        const std::string root = tavro::testing::TreeRoot();
        std::filesystem::create_directories(root + "/kel/libs/kel");
        std::filesystem::create_directories(root + "/classes/kel");
        tavro::LibraryInterface<DOSIFace> dos;
        dos.open("dos.library", 36);
        ASSERT_NE(dos.get(), nullptr);
        BPTR lock = dos.get()->Lock("KEL:", SHARED_LOCK);
        if (lock) dos.get()->UnLock(lock);
        else dos.get()->AssignLock("KEL", dos.get()->Lock("SYS:kel", SHARED_LOCK));
        dos.close();
        // Each class where the scan looks, and where the core finds it by name for its page.
        const std::pair<const char *, const char *> panes[] = {
            {KEL_SCAN_APANE_FILE, "Apane.kcc"}, {KEL_SCAN_BPANE_FILE, "Bpane.kcc"}, {KEL_SCAN_CPANE_FILE, "Cpane.kcc"},
            {KEL_SCAN_GLOBALPANE_FILE, "Globalpane.kcc"}, {KEL_SCAN_NOPREFS_FILE, "Noprefs.kcc"}};
        for (auto [file, name] : panes) {
            tavro::testing::InstallModule(file, std::string("kel/libs/kel/") + name);
            tavro::testing::InstallModule(file, std::string("Libs/kel/") + name);
        }
        // A preferences file beside its class, in the other directory: one entry.
        tavro::testing::InstallModule(KEL_SCAN_CPANE_FILE, "classes/kel/Cpane.kcp");
    }
    void TearDown() override {
        SettingsEditorTest::TearDown();
        std::remove(tavro::HostPath("env:kel/WinTest.classes").c_str());
    }
    static std::vector<std::string> Names(Object *list) {
        std::vector<std::string> out;
        for (LONG k = 0;; k++) {
            char *e = nullptr;
            Do(list, {KELM_List_GetEntry, ULONG(k), Addr(&e)});
            if (!e) return out;
            out.push_back(e + offsetof(settings::PageEntry, name));
        }
    }
    Object *ExternalList(Object *app) { return Children(Children(Column(app))[1])[1]; }
    // A window row of the middle of list row n, -1 when it is not shown.
    static LONG RowY(Object *list, LONG n) {
        const KEL_AreaData *a = KEL_AREADATA(list);
        for (LONG y = a->mad_Top; y < a->mad_Top + a->mad_Height; y++) {
            KEL_ListTestPos r{};
            Do(list, {KELM_List_TestPos, ULONG(MidX(list)), ULONG(y), Addr(&r)});
            if (r.tp_Entry == n && r.tp_YOffset >= 0) return y;
        }
        return -1;
    }
    // The bubble text the list gives for the middle of row n, as the window asks for it.
    std::string BubbleOver(Object *list, LONG n) {
        const LONG y = RowY(list, n);
        if (y < 0) return "(no row)";
        const char *t = reinterpret_cast<const char *>(Do(list, {KELM_Area_CreateShortHelp, ULONG(MidX(list)), ULONG(y)}));
        EXPECT_EQ(Do(list, {KELM_Area_CheckShortHelp, 0, ULONG(MidX(list)), ULONG(y)}), 1u);
        return t ? t : "(none)";
    }
    // The external list, chosen with the mouse on the cycle above the lists.
    void ShowExternal(Object *app) {
        Object *cycle = Children(Column(app))[0];
        Click(SettingsWindow(app), cycle);
        RunLoopUntilIdle(app);
    }
};

TEST_F(ClassScanTest, TheGlobalEditorListsEveryClassWithAPreferencesPage) {
    Object *editor = New("Settings.kel", {});
    ASSERT_NE(editor, nullptr);
    Object *external = Children(Children(Children(editor)[0])[1])[1];
    EXPECT_TRUE(Names(external).empty()) << "nothing is scanned before it is needed";
    EXPECT_EQ(Do(editor, {KELM_Kccprefs_CheckClass, Addr("Anything.kcc")}), 1u) << "no limit";
    Set(Children(Children(editor)[0])[1], {{KELA_Group_ActivePage, 1}});
    EXPECT_EQ(Names(external), (std::vector<std::string>{"Apane", "Bpane", "Cpane", "Globalpane"}));
    Dispose(editor);
}

// A class's row shows the custom-class icon, or the image its class gives, asked again
// each time the window opens.
TEST_F(ClassScanTest, ClassRowsShowTheClassIconOrTheClassesOwnImage) {
    const std::vector<ULONG> classIcon = ScriptPixels(std::string(KEL_SETTINGS_DIR) + "/pagelist_icons.py", 15);
    ASSERT_EQ(classIcon.size(), 24u * 20u);
    const std::vector<ULONG> red(24 * 20, 0xFFFF0000);
    Object *editor = New("Settings.kel", {});
    ASSERT_NE(editor, nullptr);
    Object *win = Show(Group({editor}), true);
    Set(Children(Children(editor)[0])[1], {{KELA_Group_ActivePage, 1}});
    RunLoopUntilIdle(demo_);
    Object *external = Children(Children(Children(editor)[0])[1])[1];
    ASSERT_EQ(Names(external), (std::vector<std::string>{"Apane", "Bpane", "Cpane", "Globalpane"}));
    for (int opening = 0; opening < 2; opening++) {
        SCOPED_TRACE(opening);
        for (LONG row = 0; row < 4; row++) {
            SCOPED_TRACE(row);
            Do(external, {KELM_List_Jump, ULONG(row)});
            RunLoopUntilIdle(demo_);
            const LONG y = RowY(external, row);
            ASSERT_GE(y, 0);
            const Box in = Inner(external);
            const Box band{in.left, std::max(in.top, y - 14), in.width, 28};
            EXPECT_EQ(FindPicture(win, classIcon, 24, band).has_value(), row != 2);
            EXPECT_EQ(FindPicture(win, red, 24, band).has_value(), row == 2) << "Cpane gives its own";
        }
        Set(win, {{KELA_Window_Open, FALSE}});
        Set(win, {{KELA_Window_Open, TRUE}});
        RunLoopUntilIdle(demo_);
    }
    DisposeWindow(win);
}

// The application's used classes and the classes they use in turn; a class whose settings
// are global only is left out of one application's settings.
TEST_F(ClassScanTest, OneApplicationsSettingsListTheClassesItUses) {
    std::ofstream(tavro::HostPath("env:kel/WinTest.classes")) << "Apane.kcc\nGlobalpane.kcc\n";
    ASSERT_EQ(OpenSettings(demo_), 1u);
    EXPECT_EQ(BubbleOver(BuiltinList(demo_), 2), "Windows") << "a built-in page's name";
    EXPECT_EQ(Do(Editor(demo_), {KELM_Kccprefs_CheckClass, Addr("Bpane.kcp")}), 0u) << "not before the scan";
    ShowExternal(demo_);
    Object *external = ExternalList(demo_);
    EXPECT_EQ(Names(external), (std::vector<std::string>{"Apane", "Bpane"}));
    EXPECT_EQ(Do(Editor(demo_), {KELM_Kccprefs_CheckClass, Addr("Bpane.kcp")}), 1u) << "named by Apane";
    // The bubble over a class: its library's name, version, date and copyright.
    const std::string help = BubbleOver(external, 0);
    EXPECT_EQ(help, "\033bApane.kcc 20.1 (1.1.2026)\033n\nCopyright (c) 2026 Tavro Tests");
    EXPECT_EQ(Do(Editor(demo_), {KELM_Kccprefs_CheckClass, Addr("Cpane.kcc")}), 0u);
    EXPECT_EQ(Do(Editor(demo_), {KELM_Kccprefs_CheckClass, Addr("Apanel.kcc")}), 0u) << "a longer name is another";
    // The page menu over a row, none below the rows.
    {
        const KEL_AreaData *a = KEL_AREADATA(external);
        const LONG bottom = a->mad_Top + a->mad_Height - 4;
        EXPECT_EQ(Do(external, {KELM_Area_ContextMenuBuild, ULONG(MidX(external)), ULONG(bottom)}), 0u);
        ASSERT_NE(Get(external, KELA_Area_ContextMenu), 0u);
        EXPECT_EQ(Do(external, {KELM_Area_ContextMenuBuild, ULONG(MidX(external)), ULONG(RowY(external, 0))}),
                  Get(external, KELA_Area_ContextMenu)) << "over an installed class's row";
    }
    // A class's page is its preferences class, made by name.
    ClickEntry(SettingsWindow(demo_), external, 1);
    Object *page = Page(demo_);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(IsFallback(page));
    // h = L; h = 13h + (c & ~0x20) * M[(L + 1 + k) mod 10] over "Bpane"
    const ULONG m[10] = {3, 5, 7, 11, 13, 17, 19, 23, 27, 31};
    ULONG h = 5;
    const char name[] = "Bpane";
    for (ULONG k = 0; k < 5; k++) h = 13 * h + ULONG(UBYTE(name[k]) & ~0x20u) * m[(5 + 1 + k) % 10];
    EXPECT_EQ(Get(Editor(demo_), KELA_Settings_PageIdentity), h);
    Close(demo_, kCancel);
}

// The outside classes the editor knows by name, installed where the scan looks: the two of
// the fixed entries (one also as a preferences file of lower-case name in the other
// directory, one only there) and one with a long name. They go again with the suite, so
// the other suites see the fifteen built-in pages alone.
class FixedClassesTest : public ClassScanTest {
protected:
    static constexpr std::pair<const char *, const char *> kInstalled[] = {
        {KEL_SCAN_TALLYGRID_FILE, "kel/libs/kel/Tallygrid.kcc"},
        {KEL_SCAN_TALLYGRID_FILE, "classes/kel/tallygrid.kcp"},
        {KEL_SCAN_SCRIBELINE_FILE, "classes/kel/Scribeline.kcc"},
        {KEL_SCAN_TIMELINE_FILE, "kel/libs/kel/Panoramictimeline.kcc"},
        {KEL_SCAN_TALLYGRID_FILE, "Libs/kel/Tallygrid.kcc"},
        {KEL_SCAN_SCRIBELINE_FILE, "Libs/kel/Scribeline.kcc"}};
    static void SetUpTestSuite() {
        ClassScanTest::SetUpTestSuite();
        for (auto [file, path] : kInstalled) tavro::testing::InstallModule(file, path);
    }
    static void TearDownTestSuite() {
        tavro::FlushModules();
        for (auto [file, path] : kInstalled) std::filesystem::remove(tavro::testing::TreeRoot() + "/" + path);
        ClassScanTest::TearDownTestSuite();
    }
    static std::vector<std::string> Expected(std::initializer_list<const char *> more) {
        std::vector<std::string> out = {"System", "Screen", "Windows", "Groups", "Buttons",
                                        "Scrollbars", "Listviews", "Strings", "Sliders", "Gauges",
                                        "Menus", "Drag&Drop", "Keyboard", "Images", "Help"};
        out.insert(out.end(), more.begin(), more.end());
        return out;
    }
    // Whether row n of a shown list has that text right of its icon (the custom-class icon)
    // in that pen, and nothing else in that pen.
    bool NameShows(Object *win, Object *list, LONG n, const std::string &text, ULONG pen) {
        const auto [top, bottom] = EntryRows(list, n);
        if (top < 0) return false;
        const Box in = Inner(list);
        static const std::vector<ULONG> icon = ScriptPixels(std::string(KEL_SETTINGS_DIR) + "/pagelist_icons.py", 15);
        const auto at = FindPicture(win, icon, 24, {in.left, top, in.width, bottom - top + 1});
        if (!at) return false;
        const LONG left = at->first + 24;
        // Short of the list's right edge, which is drawn in the text pen.
        const Box name{left, top, in.left + in.width - 4 - left, bottom - top + 1};
        return FindText(win, KEL_AREADATA(list)->mad_Font, text, name, PenShows(win, pen)).has_value();
    }
};

// The fixed entries follow the fifteen pages in their order, named in the shine pen, each
// with its own bubble text; the scan lists neither again, and the long-named class shows
// its short label in the text pen.
TEST_F(FixedClassesTest, TheFixedEntriesFollowTheBuiltinPagesAndTheScanListsThemOnce) {
    Object *editor = New("Settings.kel", {});
    ASSERT_NE(editor, nullptr);
    Object *win = Show(Group({editor}), false);
    Object *lists = Children(Children(editor)[0])[1];
    Object *builtin = Children(lists)[0], *external = Children(lists)[1];
    EXPECT_EQ(Names(builtin), Expected({"Tallygrid", "Scribeline"}));
    const KEL_RenderInfo *ri = KEL_AREADATA(builtin)->mad_RenderInfo;
    const ULONG shine = ri->Pens[KELPEN_SHINE], text = ri->SettingPen222 & 0xFFFF;
    ASSERT_NE(PenShows(win, shine), PenShows(win, text));
    const struct {
        LONG row;
        const char *name, *help;
    } fixed[] = {
        {15, "Tallygrid", "\033bTallygrid\033n\nHow the multi-column table lists of applications look and behave."},
        {16, "Scribeline", "\033bScribeline\033n\nHow the text entry fields of applications look and behave."},
    };
    for (const auto &f : fixed) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(NameShows(win, builtin, f.row, f.name, shine));
        EXPECT_FALSE(NameShows(win, builtin, f.row, f.name, text));
        EXPECT_EQ(BubbleOver(builtin, f.row), f.help);
    }
    Set(lists, {{KELA_Group_ActivePage, 1}});
    RunLoopUntilIdle(demo_);
    EXPECT_EQ(Names(external),
              (std::vector<std::string>{"Apane", "Bpane", "Cpane", "Globalpane", "Panoramictimeline"}));
    EXPECT_TRUE(NameShows(win, external, 4, "Timeline", text));
    EXPECT_FALSE(NameShows(win, external, 4, "Panoramictimeline", text));
    EXPECT_EQ(BubbleOver(external, 4), "\033bPanoramictimeline.kcc 20.1 (1.1.2026)\033n\nCopyright (c) 2026 Tavro Tests");
    DisposeWindow(win);
}

// Chosen in one application's settings (whose used classes leave them in), a fixed entry
// shows its class's page, made without the editor's frame, under identity 127 or 126,
// which the next opening comes back to; no context menu opens over its row.
TEST_F(FixedClassesTest, AFixedEntryShowsItsPageUnderItsIdentityWithoutAContextMenu) {
    std::ofstream(tavro::HostPath("env:kel/WinTest.classes")) << "Apane.kcc\n";
    ASSERT_EQ(OpenSettings(demo_), 1u);
    Object *win = SettingsWindow(demo_);
    Object *list = BuiltinList(demo_);
    ASSERT_EQ(Names(list), Expected({"Tallygrid", "Scribeline"}));
    ASSERT_NE(Get(list, KELA_Area_ContextMenu), 0u);
    for (auto [row, identity] : {std::pair{15, 127u}, std::pair{16, 126u}}) {
        SCOPED_TRACE(row);
        ClickEntry(win, list, row);
        EXPECT_EQ(Get(Editor(demo_), KELA_Settings_PageIdentity), identity);
        Object *page = Page(demo_);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(IsFallback(page));
        EXPECT_EQ(Get(page, KELA_Area_Frame), 0u) << "made without attributes";
        EXPECT_EQ(Do(list, {KELM_Area_ContextMenuBuild, ULONG(MidX(list)), ULONG(RowY(list, row))}), 0u);
    }
    ClickEntry(win, list, 14);
    EXPECT_EQ(Do(list, {KELM_Area_ContextMenuBuild, ULONG(MidX(list)), ULONG(RowY(list, 14))}),
              Get(list, KELA_Area_ContextMenu)) << "over a built-in page";
    ClickEntry(win, list, 16);
    Close(demo_, kCancel);
    ASSERT_EQ(OpenSettings(demo_), 1u);
    EXPECT_EQ(ActiveName(BuiltinList(demo_)), "Scribeline");
    EXPECT_EQ(Get(Editor(demo_), KELA_Settings_PageIdentity), 126u);
    Close(demo_, kCancel);
}

} // namespace
} // namespace kel::testing
