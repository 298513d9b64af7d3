// The application's services with real windows on a real screen: iconifying to the
// platform's desktop and back, the window to activate, the help viewer, the about window,
// object states and window positions in their files, and the menu states of all windows.
#include "window_fixture.h"
#include "classes/application/application.h"
#include <desktop/desktop.h>
#include <interfaces/icon.h>
#include <tavro/desktop_driver.h>
#include <tavro/host.h>
#include <opened_library.h>
#include <task_harness.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

namespace {

constexpr ULONG kStateA = 0x5354410a, kStateB = 0x5354420b, kNoObject = 0x5354580c;

std::vector<std::string> Log(const char *kind) {
    std::vector<std::string> out;
    for (const tavro::RequesterRecord &r : tavro::TakeRequesterLog())
        if (r.kind == kind) out.push_back(r.title + ": " + r.text);
    return out;
}

// Files of the system, read and written from the host side.
std::vector<UBYTE> FileBytes(const char *path) {
    std::ifstream in(tavro::HostPath(path), std::ios::binary);
    return std::vector<UBYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const char *path, const std::vector<UBYTE> &bytes) {
    std::ofstream out(tavro::HostPath(path), std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

void PutWord(std::vector<UBYTE> &out, ULONG v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(UBYTE(v >> shift));
}

// The menu states windows of this class know: menu ID to {enabled, checked}; what they
// were told.
struct MenuWindowState {
    std::map<Object *, std::map<ULONG, std::pair<ULONG, ULONG>>> known;
    std::map<Object *, ULONG> setAnswer;
    std::vector<std::tuple<Object *, ULONG, ULONG, ULONG>> told;
};
MenuWindowState &MenuWindows() {
    static MenuWindowState state;
    return state;
}

ULONG MenuWindowDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    MenuWindowState &s = MenuWindows();
    switch (msg->MethodID) {
    case KELM_Window_SetMenuState:
    case KELM_Window_SetMenuCheckMark:
        s.told.emplace_back(obj, w[0], w[1], w[2]);
        return s.setAnswer[obj];
    case KELM_Window_GetMenuState:
    case KELM_Window_GetMenuCheckMark: {
        auto &items = s.known[obj];
        auto it = items.find(w[1]);
        if (it == items.end()) return 2;
        return msg->MethodID == KELM_Window_GetMenuState ? it->second.first : it->second.second;
    }
    }
    return PassOn(cl, obj, msg);
}

} // namespace

class ApplicationServicesTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        tavro::testing::InstallModule(QUARN_LIBRARY_FILE, "Libs/quarn.library");
        tavro::testing::InstallModule(APPLICATION_LIBRARY_FILE, "Libs/application.library");
        tavro::testing::InstallModule(TAVROGUIDE_LIBRARY_FILE, "Libs/tavroguide.library");
    }
    void SetUp() override {
        WindowTest::SetUp();
        tavro::TakeRequesterLog();
        MenuWindows() = MenuWindowState();
    }
    // The windows of the test's window class go with their applications, before the class.
    void TearDown() override {
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
        if (menuWindowClass_) kel_->KEL_DeleteCustomClass(menuWindowClass_);
        MenuWindows() = MenuWindowState();
        WindowTest::TearDown();
    }

    // Another application of the test class, disposed by the fixture.
    Object *OtherApp(std::vector<TagItem> tags) {
        tags.push_back({TAG_DONE, 0});
        auto *app = static_cast<Object *>(IIntuition->NewObjectA(appClass_->kcc_Class, nullptr, tags.data()));
        EXPECT_NE(app, nullptr);
        if (app) apps_.push_back(app);
        return app;
    }
    // An open window of a test area in that application.
    Object *OpenWindowIn(Object *app, std::vector<TagItem> tags = {}) {
        tags.push_back({KELA_Window_RootObject, Addr(Area())});
        tags.push_back({KELA_Window_Screen, Addr(screen_)});
        Object *win = New("Window.kel", tags);
        EXPECT_NE(win, nullptr);
        Do(app, {OM_ADDMEMBER, Addr(win)});
        EXPECT_TRUE(Open(win));
        return win;
    }
    // Each window reports its closing and opening as a return ID of its number (opening: +100).
    void ReportOpening(const std::vector<Object *> &windows) {
        for (ULONG k = 0; k < windows.size(); k++) {
            Notify(windows[k], KELA_Window_Open, FALSE, Addr(app_), {KELM_Application_ReturnID, k + 1});
            Notify(windows[k], KELA_Window_Open, TRUE, Addr(app_), {KELM_Application_ReturnID, k + 101});
        }
    }
    static std::vector<ULONG> Reported() {
        std::vector<ULONG> ids;
        for (const AppCall &c : AppCalls(KELM_Application_ReturnID)) ids.push_back(c.args[0]);
        return ids;
    }
    static ApplicationData *Instance(Object *app) {
        return reinterpret_cast<ApplicationData *>(Get(app, KELA_Application_Instance));
    }
    // A person's action on the desktop, aimed at a registration of the application.
    static LONG OnDesktop(DesktopAction action, APTR target, std::vector<const char *> paths = {}) {
        DesktopDriverMsg m{};
        m.dd_Action = action;
        m.dd_Target = target;
        m.dd_Count = ULONG(paths.size());
        m.dd_Paths = paths.data();
        return tavro::DriveDesktop(m);
    }
    // Lets the help viewer's process act on what it was sent, then serves the application.
    void LetTheViewerRun() {
        for (int k = 0; k < 5; k++) {
            tavro::testing::RunReadyTasks();
            RunLoopUntilIdle(app_);
        }
    }
    Object *MenuWindow() {
        if (!menuWindowClass_)
            menuWindowClass_ = kel_->KEL_CreateCustomClass(nullptr, "Window.kel", nullptr, 0,
                                                           reinterpret_cast<APTR>(MenuWindowDispatcher));
        TagItem tags[] = {{KELA_Window_RootObject, Addr(Area())}, {TAG_DONE, 0}};
        auto *win = static_cast<Object *>(IIntuition->NewObjectA(menuWindowClass_->kcc_Class, nullptr, tags));
        EXPECT_NE(win, nullptr);
        Do(app_, {OM_ADDMEMBER, Addr(win)});
        return win;
    }

    KEL_CustomClass *menuWindowClass_ = nullptr;
};

// Four open windows, the second active: the three others close first in list order, the
// active one last; coming back opens all four in list order and activates the window of
// the highest rank.
TEST_F(ApplicationServicesTest, IconifyClosesTheActiveWindowLastAndComesBackWithTheHighestRank) {
    std::vector<Object *> w;
    for (int k = 0; k < 4; k++) w.push_back(OpenWindowIn(app_));
    Set(w[1], {{KELA_Window_Activate, TRUE}});
    ASSERT_EQ(Get(w[1], KELA_Window_Activate), 1u);
    ReportOpening(w);
    AppCalls(0);
    Set(app_, {{KELA_Application_Iconified, TRUE}});
    EXPECT_EQ(Reported(), (std::vector<ULONG>{1, 3, 4, 2}));
    EXPECT_EQ(Get(app_, KELA_Application_Iconified), 1u);
    for (Object *win : w) EXPECT_EQ(SystemWindow(win), nullptr);
    EXPECT_EQ(Log("desktop"), (std::vector<std::string>{"AppIcon 0 \"Unnamed\": shown at free,free"}));
    EXPECT_EQ(Do(app_, {KELM_Application_Activate}), 0u) << "nothing is activated while iconified";

    Set(w[2], {{KELA_Window_ActivationRank, 5}});
    Set(app_, {{KELA_Application_Iconified, FALSE}});
    EXPECT_EQ(Reported(), (std::vector<ULONG>{101, 102, 103, 104}));
    EXPECT_EQ(Get(app_, KELA_Application_Iconified), 0u);
    for (int k = 0; k < 4; k++) EXPECT_EQ(Get(w[k], KELA_Window_Activate), k == 2 ? 1u : 0u) << k;
    Set(app_, {{KELA_Application_Iconified, FALSE}});
    EXPECT_TRUE(Reported().empty()) << "nothing was marked to reopen";
}

// A member that stays on screen whatever it is told cannot hold iconifying up.
TEST_F(ApplicationServicesTest, AWindowThatDoesNotCloseDoesNotHoldIconifyingUp) {
    Object *stubborn = NewRecorder();
    Recorder().answers[{stubborn, KELA_Window_Window}] = 0x1000;
    Do(app_, {OM_ADDMEMBER, Addr(stubborn)});
    Object *win = OpenWindowIn(app_);
    Set(app_, {{KELA_Application_Iconified, TRUE}});
    EXPECT_EQ(Get(app_, KELA_Application_Iconified), 1u);
    EXPECT_EQ(SystemWindow(win), nullptr);
    int closes = 0;
    for (auto &[o, t] : Recorder().sets) closes += o == stubborn && t.ti_Tag == KELA_Window_Open && t.ti_Data == FALSE;
    EXPECT_EQ(closes, 2) << "told once in each scan";
}

// Among windows of equal rank the first is chosen, unless a later one is the active one;
// closed windows do not count.
TEST_F(ApplicationServicesTest, ActivateKeepsTheActiveWindowAmongEqualRanks) {
    EXPECT_EQ(Do(app_, {KELM_Application_Activate}), 0u) << "no window";
    Object *a = OpenWindowIn(app_), *b = OpenWindowIn(app_), *c = OpenWindowIn(app_);
    Set(b, {{KELA_Window_Activate, TRUE}});
    EXPECT_EQ(Do(app_, {KELM_Application_Activate}), 1u);
    EXPECT_EQ(Get(b, KELA_Window_Activate), 1u);
    Set(c, {{KELA_Window_Open, FALSE}});
    Set(c, {{KELA_Window_ActivationRank, 9}});
    Set(a, {{KELA_Window_ActivationRank, 1}});
    EXPECT_EQ(Do(app_, {KELM_Application_Activate}), 1u);
    EXPECT_EQ(Get(a, KELA_Window_Activate), 1u) << "the closed window of rank 9 is not chosen";
}

// With hideOnly the windows close but nothing shows the application and it does not
// count as iconified; setting FALSE brings the windows back.
TEST_F(ApplicationServicesTest, HideOnlyClosesTheWindowsWithoutAnIcon) {
    Object *app = OtherApp({{KELA_Application_Base, Addr("Hider")}, {KELA_Application_HideOnly, TRUE}});
    Object *a = OpenWindowIn(app), *b = OpenWindowIn(app);
    Set(app, {{KELA_Application_Iconified, TRUE}});
    EXPECT_EQ(SystemWindow(a), nullptr);
    EXPECT_EQ(SystemWindow(b), nullptr);
    EXPECT_EQ(Get(app, KELA_Application_Iconified), 0u);
    EXPECT_TRUE(Log("desktop").empty());
    Set(app, {{KELA_Application_Iconified, FALSE}});
    EXPECT_NE(SystemWindow(a), nullptr);
    EXPECT_NE(SystemWindow(b), nullptr);
}

// A program's icon is shown as it is; the icon text follows KELA_Application_IconTitle,
// also while the icon is shown; the menu item of setting 125 carries the same text.
TEST_F(ApplicationServicesTest, TheProgramsIconIsShownUnchangedAndRetitled) {
    tavro::testing::OpenedLibrary<IconIFace> icons("icon.library", 39, "main", 1);
    ASSERT_TRUE(icons);
    DiskObject *own = icons.iface->GetDefDiskObject(WBTOOL);
    ASSERT_NE(own, nullptr);
    Object *app = OtherApp({{KELA_Application_Base, Addr("Iconic")}, {KELA_Application_Title, Addr("Iconic")},
                            {KELA_Application_DiskObject, Addr(own)}});
    Do(app, {KELM_Application_SetConfigItem, 125, 1});
    RunLoopUntilIdle(app); // the settings refresh
    Set(app, {{KELA_Application_Iconified, TRUE}});
    ApplicationData *d = Instance(app);
    EXPECT_EQ(d->iconInUse, own);
    EXPECT_EQ(d->defaultIcon, nullptr) << "no default icon is loaded when the program gave one";
    EXPECT_EQ(own->do_Type, WBTOOL);
    ASSERT_NE(d->appMenuItem, nullptr);
    Set(app, {{KELA_Application_IconTitle, Addr("Sleeping")}});
    EXPECT_EQ(Log("desktop"), (std::vector<std::string>{"AppIcon 0 \"Iconic\": shown at free,free",
                                                        "AppIcon 0 \"Sleeping\": shown at free,free"}));
    // The menu item brings it back.
    EXPECT_EQ(OnDesktop(DDA_PickMenuItem, d->appMenuItem), DDR_OK);
    RunLoopUntilIdle(app);
    EXPECT_EQ(Get(app, KELA_Application_Iconified), 0u);
    EXPECT_EQ(d->appIcon, nullptr);
    EXPECT_EQ(d->appMenuItem, nullptr);
    icons.iface->FreeDiskObject(own);
}

// Without a program icon a default icon of type 0 is shown; a double click on it brings
// the application back, objects dropped on it go to the drop object.
TEST_F(ApplicationServicesTest, TheDesktopIconReportsClicksAndDrops) {
    Object *drop = Loose();
    Set(app_, {{KELA_Application_DropObject, Addr(drop)}});
    Object *win = OpenWindowIn(app_);
    Set(app_, {{KELA_Application_Iconified, TRUE}});
    ApplicationData *d = Instance(app_);
    ASSERT_NE(d->defaultIcon, nullptr);
    EXPECT_EQ(d->iconInUse, d->defaultIcon);
    EXPECT_EQ(d->defaultIcon->do_Type, 0);
    Recorder().sets.clear();
    EXPECT_EQ(OnDesktop(DDA_DropOnIcon, d->appIcon, {"RAM:"}), DDR_OK);
    RunLoopUntilIdle(app_);
    int dropped = 0;
    for (auto &[o, t] : Recorder().sets) dropped += o == drop && t.ti_Tag == KELA_Notify_AppMessage;
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(Get(app_, KELA_Application_Iconified), 1u) << "a drop does not bring it back";
    EXPECT_EQ(OnDesktop(DDA_DoubleClickIcon, d->appIcon), DDR_OK);
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Get(app_, KELA_Application_Iconified), 0u);
    EXPECT_NE(SystemWindow(win), nullptr);
    EXPECT_EQ(d->defaultIcon, nullptr) << "the default icon goes with the iconified state";
}

// The default icon is the first that loads: "env:sys/def_kel" before the platform's own.
TEST_F(ApplicationServicesTest, TheDefaultIconComesFromEnvFirst) {
    tavro::testing::OpenedLibrary<IconIFace> icons("icon.library", 39, "main", 1);
    ASSERT_TRUE(icons);
    std::filesystem::create_directories(tavro::HostPath("ENV:") + "/Sys");
    DiskObject *stored = icons.iface->GetDefDiskObject(WBPROJECT);
    ASSERT_NE(stored, nullptr);
    STRPTR *ownTypes = stored->do_ToolTypes;
    char mark[] = "FROM=env";
    STRPTR types[] = {mark, nullptr};
    stored->do_ToolTypes = types;
    ASSERT_TRUE(icons.iface->PutDiskObject("env:sys/def_kel", stored));
    stored->do_ToolTypes = ownTypes;
    icons.iface->FreeDiskObject(stored);
    Set(app_, {{KELA_Application_Iconified, TRUE}});
    DiskObject *shown = Instance(app_)->defaultIcon;
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(icons.iface->FindToolType(shown->do_ToolTypes, "FROM"), "env");
    EXPECT_EQ(shown->do_Type, 0);
}

// RefreshScreen closes and reopens the windows for any screen or the application's own
// public screen, and activates none; while iconified it does nothing.
TEST_F(ApplicationServicesTest, RefreshScreenReopensTheWindows) {
    std::vector<Object *> w = {OpenWindowIn(app_), OpenWindowIn(app_)};
    ReportOpening(w);
    AppCalls(0);
    EXPECT_EQ(Do(app_, {KELM_Application_RefreshScreen, 0}), 0u);
    EXPECT_EQ(Reported(), (std::vector<ULONG>{1, 2, 101, 102})) << "the active window (the last opened) last";
    Do(app_, {KELM_Application_RefreshScreen, Addr(screen_)});
    EXPECT_TRUE(Reported().empty()) << "not the application's own public screen";
    Set(app_, {{KELA_Application_Iconified, TRUE}});
    AppCalls(0);
    Do(app_, {KELM_Application_RefreshScreen, 0});
    EXPECT_TRUE(Reported().empty());
}

TEST_F(ApplicationServicesTest, IdentifyLayerFindsTheWindowOfTheLayer) {
    Object *a = OpenWindowIn(app_), *b = OpenWindowIn(app_);
    EXPECT_EQ(Do(app_, {KELM_Application_IdentifyLayer, Addr(SystemWindow(b)->WLayer)}), Addr(b));
    EXPECT_EQ(Do(app_, {KELM_Application_IdentifyLayer, Addr(SystemWindow(a)->WLayer)}), Addr(a));
    EXPECT_EQ(Do(app_, {KELM_Application_IdentifyLayer, 0}), 0u);
    Window *foreign = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, Addr(screen_), WA_Width, 50, WA_Height, 30,
                                                 TAG_DONE);
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(Do(app_, {KELM_Application_IdentifyLayer, Addr(foreign->WLayer)}), 0u);
    IIntuition->CloseWindow(foreign);
}

// The help viewer stays open for its file, whatever the letter case; another file
// replaces it; no node sends LINK with an empty node; ClosePublic closes it.
TEST_F(ApplicationServicesTest, ShowHelpReusesTheViewerForTheSameFile) {
    WriteFile("RAM:Manual.guide", {'@', 'd', 'a', 't', 'a', 'b', 'a', 's', 'e', '\n'});
    WriteFile("RAM:Other.guide", {'@', 'd', 'a', 't', 'a', 'b', 'a', 's', 'e', '\n'});
    Object *win = OpenWindowIn(app_);
    EXPECT_EQ(Do(app_, {KELM_Application_ShowHelp, Addr(win), Addr("RAM:Manual.guide"), Addr("Intro")}), 0u);
    LetTheViewerRun();
    EXPECT_EQ(Do(app_, {KELM_Application_ShowHelp, 0, Addr("ram:MANUAL.guide"), Addr("Usage")}), 0u);
    LetTheViewerRun();
    Set(app_, {{KELA_Application_HelpFile, Addr("RAM:Other.guide")}});
    EXPECT_EQ(Do(app_, {KELM_Application_ShowHelp, ULONG(-1), 0, 0}), 0u);
    LetTheViewerRun();
    EXPECT_EQ(Log("helpviewer"), (std::vector<std::string>{
                                     "RAM:Manual.guide: open at \"main\"",
                                     "RAM:Manual.guide: LINK \"Intro\"",
                                     "RAM:Manual.guide: LINK \"Usage\"",
                                     "RAM:Manual.guide: closed",
                                     "RAM:Other.guide: open at \"main\"",
                                     "RAM:Other.guide: LINK \"\"",
                                 }));
    EXPECT_EQ(Get(win, KELA_Window_Sleep), 0u) << "the application wakes after opening the viewer";
    EXPECT_EQ(Do(app_, {KELM_Application_ClosePublic}), 0u);
    LetTheViewerRun();
    EXPECT_EQ(Log("helpviewer"), (std::vector<std::string>{"RAM:Other.guide: closed"}));
}

// A document the viewer cannot show leaves no viewer: the next call opens one again.
TEST_F(ApplicationServicesTest, AViewerThatDoesNotStartIsNotKept) {
    EXPECT_EQ(Do(app_, {KELM_Application_ShowHelp, 0, Addr("RAM:Missing.guide"), Addr("Intro")}), 0u);
    LetTheViewerRun();
    std::vector<std::string> shown = Log("helpviewer");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().rfind("RAM:Missing.guide: cannot open", 0), 0u) << shown.front();
    for (const std::string &line : shown) EXPECT_EQ(line.find("LINK"), std::string::npos) << line;
    EXPECT_EQ(Instance(app_)->helpHandle, nullptr);
    EXPECT_EQ(Do(app_, {KELM_Application_ShowHelp, 0, 0, 0}), 0u) << "no file at all";
}

// Without the about class the display beeps, each time; the placeholder image is a text
// object showing "?".
TEST_F(ApplicationServicesTest, AboutWithoutItsClassBeepsAndTheImageObjectIsAText) {
    unsigned long beeps = tavro::DisplayBeepCount();
    Object *win = OpenWindowIn(app_);
    EXPECT_EQ(Do(app_, {KELM_Application_AboutKEL, Addr(win)}), 0u);
    EXPECT_EQ(Do(app_, {KELM_Application_AboutKEL, 0}), 0u);
    EXPECT_EQ(tavro::DisplayBeepCount(), beeps + 2);
    auto *image = reinterpret_cast<Object *>(Do(app_, {KELM_Application_ImageObject, Addr("any description")}));
    ASSERT_NE(image, nullptr);
    KELP_Class *text = kel_->KEL_GetClass("Text.kel");
    EXPECT_EQ(OCLASS(image), text);
    kel_->KEL_FreeClass(text);
    Dispose(image);
}

// A public screen no description names stays unopened.
TEST_F(ApplicationServicesTest, OpenPublicOfAnUndescribedScreenOpensNothing) {
    EXPECT_EQ(Do(app_, {KELM_Application_OpenPublic}), 0u) << "setting 36 names no screen";
    SetConfig(36, Addr("Named"));
    EXPECT_EQ(Do(app_, {KELM_Application_OpenPublic}), 0u);
    EXPECT_EQ(Instance(app_)->pubScreen, nullptr);
    EXPECT_EQ(Do(app_, {KELM_Application_ClosePublic}), 0u);
}

// Save writes the objects' states as a settings file; Load brings them back from it, and
// from a bare item stream: an odd item's pad byte is skipped, a last odd item without its
// pad byte is not taken.
TEST_F(ApplicationServicesTest, ObjectStatesSaveAndLoad) {
    Object *a = Area({{KELA_Notify_ObjectID, kStateA}}), *b = Area({{KELA_Notify_ObjectID, kStateB}});
    Object *win = Win(Group({a, b}));
    Set(a, {{KELA_Area_Selected, TRUE}});
    EXPECT_TRUE(Do(app_, {KELM_Application_Save, Addr("RAM:objects.cfg")}));
    std::vector<UBYTE> saved = FileBytes("RAM:objects.cfg");
    ASSERT_GE(saved.size(), 12u);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 4), "FORM");
    EXPECT_EQ(std::string(saved.begin() + 8, saved.begin() + 12), "PREF");
    Object *back = New("Dataspace.kel");
    ASSERT_TRUE(kel_->KELP_ReadPrefs("RAM:objects.cfg", nullptr, nullptr, back));
    auto *value = reinterpret_cast<const ULONG *>(Do(back, {KELM_Dataspace_Find, kStateA}));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 1u);
    Dispose(back);
    Set(a, {{KELA_Area_Selected, FALSE}});
    EXPECT_EQ(Do(app_, {KELM_Application_Load, Addr("RAM:objects.cfg")}), 0u);
    EXPECT_EQ(Get(a, KELA_Area_Selected), 1u);

    std::vector<UBYTE> stream;
    PutWord(stream, kNoObject), PutWord(stream, 3), stream.insert(stream.end(), {1, 2, 3, 0});
    PutWord(stream, kStateA), PutWord(stream, 4), PutWord(stream, 0);
    PutWord(stream, kStateB), PutWord(stream, 5), PutWord(stream, 1), stream.push_back(0);
    WriteFile("RAM:stream.cfg", stream);
    Set(a, {{KELA_Area_Selected, TRUE}});
    EXPECT_EQ(Do(app_, {KELM_Application_Load, Addr("RAM:stream.cfg")}), 0u);
    EXPECT_EQ(Get(a, KELA_Area_Selected), 0u) << "the item behind the padded one";
    EXPECT_EQ(Get(b, KELA_Area_Selected), 0u) << "the last item lacks its pad byte";
    EXPECT_EQ(Do(app_, {KELM_Application_Load, Addr("RAM:nothing.cfg")}), 0u);
    EXPECT_EQ(Get(a, KELA_Area_Selected), 0u);
    (void)win;
}

// Window positions in the settings file: all of them or none for window ID 0, one record
// stored or removed for another ID (the file's settings kept), nothing for an ID the
// application holds no position for.
TEST_F(ApplicationServicesTest, SnapshotWindowStoresAndRemovesPositions) {
    constexpr ULONG kFirst = 0x57494e31, kSecond = 0x57494e32, kUnknown = 0x57494e33;
    Object *first = Win(Area(), {{KELA_Window_ID, kFirst}}), *second = Win(Area(), {{KELA_Window_ID, kSecond}});
    ASSERT_TRUE(Open(first));
    ASSERT_TRUE(Open(second));
    Set(first, {{KELA_Window_Open, FALSE}});
    Set(second, {{KELA_Window_Open, FALSE}});
    Object *config = New("Configdata.kel");
    Do(config, {KELM_Configdata_Set, 36, Addr("Kept")});
    ASSERT_TRUE(kel_->KELP_WritePrefs("RAM:snap.prefs", config, nullptr, nullptr));
    Dispose(config);
    auto stored = [&] {
        Object *c = New("Configdata.kel"), *positions = New("Dataspace.kel");
        EXPECT_TRUE(kel_->KELP_ReadPrefs("RAM:snap.prefs", c, positions, nullptr));
        ULONG screen = 0;
        Do(c, {KELM_Configdata_Get, 36, Addr(&screen)});
        EXPECT_STREQ(reinterpret_cast<const char *>(screen), "Kept");
        std::vector<ULONG> ids;
        for (ULONG id : {kFirst, kSecond})
            if (Do(positions, {KELM_Dataspace_Find, id})) ids.push_back(id);
        Dispose(c);
        Dispose(positions);
        return ids;
    };
    auto snapshot = [&](ULONG id, ULONG store) {
        EXPECT_EQ(Do(app_, {KELM_Application_SnapshotWindow, Addr("RAM:snap.prefs"), id, store}), 0u);
    };
    snapshot(0, 1);
    EXPECT_EQ(stored(), (std::vector<ULONG>{kFirst, kSecond}));
    snapshot(0, 0);
    EXPECT_TRUE(stored().empty()) << "all stored positions go";
    snapshot(kSecond, 1);
    EXPECT_EQ(stored(), (std::vector<ULONG>{kSecond}));
    std::vector<UBYTE> before = FileBytes("RAM:snap.prefs");
    snapshot(kUnknown, 1);
    EXPECT_EQ(FileBytes("RAM:snap.prefs"), before) << "no position is held for that ID";
    snapshot(kFirst, 1);
    snapshot(kSecond, 0);
    EXPECT_EQ(stored(), (std::vector<ULONG>{kFirst}));
}

// Setters go to every window with the window's own method and OR the answers; getters
// take the first answer other than 2; both IDs of each method act alike.
TEST_F(ApplicationServicesTest, MenuStatesOfAllWindows) {
    EXPECT_EQ(Do(app_, {KELM_Application_GetMenuCheck, 7}), 2u) << "no window";
    Object *a = MenuWindow(), *b = MenuWindow();
    MenuWindowState &s = MenuWindows();
    s.known[a][7] = {1, 0};
    s.known[b][7] = {0, 1};
    s.known[b][8] = {1, 1};
    s.setAnswer[b] = 1;
    struct Case {
        ULONG method, id, expected;
    } cases[] = {
        {KELM_Application_GetMenuCheck, 7, 0},  {KELM_Window_GetMenuCheckMark2, 8, 1}, {KELM_Application_GetMenuCheck, 9, 2},
        {KELM_Application_GetMenuState, 7, 1}, {KELM_Window_GetMenuState2, 8, 1},     {KELM_Application_GetMenuState, 9, 2},
    };
    for (const Case &c : cases) EXPECT_EQ(Do(app_, {c.method, c.id}), c.expected) << std::hex << c.method << " " << c.id;
    EXPECT_EQ(Do(app_, {KELM_Application_SetMenuState, 7, 0}), 1u);
    EXPECT_EQ(Do(app_, {KELM_Window_SetMenuCheckMark2, 8, 1}), 1u);
    s.setAnswer[b] = 0;
    EXPECT_EQ(Do(app_, {KELM_Window_SetMenuState2, 9, 1}), 0u);
    using Told = std::tuple<Object *, ULONG, ULONG, ULONG>;
    EXPECT_EQ(s.told, (std::vector<Told>{
                          {a, KELM_Window_SetMenuState, 7, 0},
                          {b, KELM_Window_SetMenuState, 7, 0},
                          {a, KELM_Window_SetMenuCheckMark, 8, 1},
                          {b, KELM_Window_SetMenuCheckMark, 8, 1},
                          {a, KELM_Window_SetMenuState, 9, 1},
                          {b, KELM_Window_SetMenuState, 9, 1},
                      }));
}
