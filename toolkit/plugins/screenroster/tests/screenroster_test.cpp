// Screenroster.kel and Screenshelf.kel loaded by name in real windows over the system's
// one description store: rows and their order, following the store's changes, the
// buttons' states and commands through the input path, dropped files, and the panel's
// value.
#include "played_input.h"
#include <kel/dataspace.h>
#include <kel/screens.h>
#include <tavro/intuition_host.h>
#include <desktop/desktop.h>
#include <graphics/displayinfo.h>
#include <proto/dos.h>
#include <tavro/library_interface.h>
#include <kel/ids/application.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/list.h>
#include <kel/ids/settings.h>
#include <kel/list.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct DOSIFace *IDOS = nullptr;

namespace kel::testing {
namespace {

enum Button { kNew, kCopy, kEdit, kDelete, kOpen, kClose, kJump };

std::string HostFile(const char *name) {
    std::ifstream in(tavro::HostPath(name));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScreenrosterTest : public InstalledPluginsTest {
protected:
    static void SetUpTestSuite() {
        InstalledPluginsTest::SetUpTestSuite();
        InstallPlugins({{KEL_SCREENROSTER_FILE, "Screenroster.kel"}, {KEL_SCREENSHELF_FILE, "Screenshelf.kel"},
                        {KEL_PIXMAP_FILE, "Pixmap.kel"}});
        tavro::testing::InstallModule(KELLOCALE_FILE, "Libs/kellocale.library");
        tavro::testing::InstallModule(BZ2_LIBRARY_FILE, "Libs/bz2.library");
    }
    void SetUp() override {
        InstalledPluginsTest::SetUp();
        dos_.open("dos.library", 36);
        IDOS = dos_.get();
        ASSERT_NE(IDOS, nullptr);
        RemoveFiles();
    }
    void TearDown() override {
        InstalledPluginsTest::TearDown();
        RemoveFiles();
        dos_.close();
        IDOS = nullptr;
    }
    // The store's files, gone so that each test starts from the desktop's description alone.
    static void RemoveFiles() {
        for (const char *file : {"ENV:kel/screens.txt", "ENV:sys/PublicScreens.prefs", "ENV:kel/PublicScreens.iff",
                                 "ENVARC:kel/screens.txt", "ENVARC:sys/PublicScreens.prefs", "RAM:saved.txt",
                                 "RAM:one.txt", "RAM:two.txt"})
            std::filesystem::remove(tavro::HostPath(file));
    }
    static Object *Store() { return New("Screenspace.kel", {}); }
    // Adds a description of that name; its ID.
    static ULONG Describe(const char *name) {
        KEL_PubScreenDesc desc{};
        snprintf(desc.psd_Name, sizeof desc.psd_Name, "%s", name);
        desc.psd_Width = 640, desc.psd_Height = 480, desc.psd_Depth = 8;
        return Do(Store(), {KELM_Screenspace_AddScreen, Addr(&desc)});
    }
    static std::string NameOf(ULONG id) {
        auto *d = reinterpret_cast<const KEL_PubScreenDesc *>(Do(Store(), {KELM_Dataspace_Find, id}));
        return d ? std::string(d->psd_Name, strnlen(d->psd_Name, sizeof d->psd_Name)) : "(gone)";
    }
    static Object *ListOf(Object *roster) { return Children(roster)[0]; }
    static Object *ButtonOf(Object *roster, Button b) {
        const auto column = Children(Children(roster)[1]);
        return column[b < kOpen ? b : b + 1]; // a space stands between Delete and Open
    }
    static std::vector<ULONG> Entries(Object *list) {
        std::vector<ULONG> out;
        for (LONG k = 0;; k++) {
            ULONG e = 0;
            Do(list, {KELM_List_GetEntry, ULONG(k), Addr(&e)});
            if (!e) return out;
            out.push_back(e);
        }
    }
    static std::vector<std::string> Row(Object *list, ULONG entry) {
        CONST_STRPTR texts[3] = {};
        Do(list, {KELM_List_Display, entry, Addr(texts)});
        return {texts[0], texts[1], texts[2]};
    }
    static std::string Disabled(Object *roster) {
        std::string out;
        for (int b = kNew; b <= kJump; b++) out += Get(ButtonOf(roster, Button(b)), KELA_Area_Disabled) ? '-' : '+';
        return out;
    }
    void Click(Object *win, Object *o) { ClickAt(win, MidX(o), MidY(o)); }
    // A click on row n of a list, found by the list's own hit test down its middle.
    void ClickRow(Object *win, Object *list, LONG n) {
        Do(list, {KELM_List_Jump, ULONG(n)});
        RunLoopUntilIdle(app_);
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
    static LONG Active(Object *list) { return LONG(Get(list, KELA_List_Active)); }
    static std::string ActiveName(Object *roster) {
        const char *n = Text(roster, KELA_Screenroster_ActiveName);
        return n ? n : "(null)";
    }
    Object *ShowRoster() {
        Object *roster = New("Screenroster.kel", {});
        EXPECT_NE(roster, nullptr);
        win_ = Show(Group({roster}), false, {{KELA_Window_Height, 220}, {KELA_Window_Width, 400}});
        return roster;
    }
    Object *win_ = nullptr;
    tavro::LibraryInterface<DOSIFace> dos_;
};

// The desktop first and underlined, then the names ignoring case, then the unnamed ones;
// a row shows its state icon, bold while not saved, the mode's name and hidden ID.
TEST_F(ScreenrosterTest, RowsShowTheStoreInItsOrder) {
    const ULONG unnamed1 = Do(Store(), {KELM_Screenspace_AddScreen, 0});
    const ULONG beta = Describe("beta"), alpha = Describe("Alpha");
    const ULONG unnamed2 = Do(Store(), {KELM_Screenspace_AddScreen, 0});
    const ULONG marked = Describe("Ev\x1bIl");
    Object *roster = ShowRoster();
    Object *list = ListOf(roster);
    // Saved once the desktop's row has taken the running desktop's mode: no longer changed.
    Do(Store(), {KELM_Screenspace_Export, ULONG("RAM:saved.txt")});
    const ULONG fresh = Describe("Zeta");
    Do(roster, {KELM_Screenroster_Update, ULONG(-1)});
    const auto entries = Entries(list);
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries[0], ULONG(KEL_PUBSCREEN_DESKTOPID));
    EXPECT_EQ(entries[1], alpha);
    EXPECT_EQ(entries[2], beta);
    EXPECT_EQ(entries[3], marked);
    EXPECT_EQ(entries[4], fresh);
    EXPECT_TRUE((entries[5] == unnamed1 && entries[6] == unnamed2) || (entries[5] == unnamed2 && entries[6] == unnamed1));
    EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"\033b\033iName", "\033b\033iDisplay mode", "\033b\033iDisplay mode ID"}));
    // "\eO[" and the image's eight hexadecimal digits, "] ".
    auto icon = [](const std::string &column) { return column.substr(0, 13); };
    const std::string closedIcon = icon(Row(list, alpha)[0]);
    EXPECT_EQ(closedIcon.substr(0, 3), "\033O[") << "an inline image";
    EXPECT_EQ(closedIcon.substr(11), "] ");
    EXPECT_NE(closedIcon, "\033O[00000000] ") << "the list made the icon's image";
    EXPECT_EQ(Row(list, alpha)[0], closedIcon + "Alpha");
    EXPECT_EQ(Row(list, fresh)[0], closedIcon + "\033bZeta") << "added after the save";
    EXPECT_EQ(Row(list, marked)[0], closedIcon + "Ev?Il") << "an escape in a name is no markup";
    const auto desktop = Row(list, KEL_PUBSCREEN_DESKTOPID);
    EXPECT_EQ(desktop[0].substr(13), "\033uQuarn");
    auto *d = reinterpret_cast<const KEL_PubScreenDesc *>(Do(Store(), {KELM_Dataspace_Find, alpha}));
    char id[16];
    snprintf(id, sizeof id, "$%08lx", static_cast<unsigned long>(d->psd_ModeID));
    EXPECT_EQ(Row(list, alpha)[2], id);
    NameInfo ni{};
    ASSERT_GT(IGraphics->GetDisplayInfoData(nullptr, &ni, sizeof ni, DTAG_NAME, d->psd_ModeID), 0u);
    EXPECT_EQ(Row(list, alpha)[1], reinterpret_cast<const char *>(ni.Name)) << "the display database's name";
    KEL_PubScreenDesc odd{};
    strcpy(odd.psd_Name, "Odd");
    odd.psd_ModeID = 0x0bad0000;
    const ULONG oddID = Do(Store(), {KELM_Screenspace_AddScreen, Addr(&odd)});
    EXPECT_EQ(Row(list, oddID)[1], "(unknown)");
    EXPECT_EQ(Row(list, oddID)[2], "$0bad0000");
    EXPECT_EQ(Row(list, 987654)[0], "<gone>");
    EXPECT_EQ(Row(list, 987654)[1], "");
}

// Each change of the store reaches the shown list from its queue: an addition at the
// bottom, a removal of the active entry clears the selection first; a rebuild sorts and
// keeps the active description.
TEST_F(ScreenrosterTest, TheListFollowsTheStore) {
    const ULONG beta = Describe("Beta");
    Object *roster = ShowRoster();
    Object *list = ListOf(roster);
    const ULONG alpha = Describe("Alpha");
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Entries(list), (std::vector<ULONG>{KEL_PUBSCREEN_DESKTOPID, beta, alpha})) << "appended, not sorted";
    ClickRow(win_, list, 2);
    EXPECT_EQ(ActiveName(roster), "Alpha");
    Do(roster, {KELM_Screenroster_Update, ULONG(-1)});
    EXPECT_EQ(Entries(list), (std::vector<ULONG>{KEL_PUBSCREEN_DESKTOPID, alpha, beta}));
    EXPECT_EQ(Active(list), 1) << "the same description stays active";
    auto *names = Watch(roster, KELA_Screenroster_ActiveName);
    EXPECT_NE(Do(Store(), {KELM_Dataspace_Remove, alpha}), 0u);
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Entries(list), (std::vector<ULONG>{KEL_PUBSCREEN_DESKTOPID, beta}));
    EXPECT_EQ(Active(list), -1);
    EXPECT_EQ(ActiveName(roster), "(null)");
    ASSERT_EQ(names->size(), 1u);
    EXPECT_EQ(names->back(), 0u);
    EXPECT_EQ(Disabled(roster), "+------");
}

// New is always there; the desktop allows Copy and Jump; any other description all.
TEST_F(ScreenrosterTest, ButtonStatesFollowTheActiveDescription) {
    Describe("Work");
    Object *roster = ShowRoster();
    Object *list = ListOf(roster);
    EXPECT_EQ(Disabled(roster), "+------");
    ClickRow(win_, list, 0);
    EXPECT_EQ(Disabled(roster), "++----+");
    EXPECT_EQ(ActiveName(roster), "(null)") << "the desktop has no name to offer";
    ClickRow(win_, list, 1);
    EXPECT_EQ(Disabled(roster), "+++++++");
    EXPECT_EQ(ActiveName(roster), "Work");
}

// New adds "(unnamed)" at the bottom and selects it; Copy of a 31-character name gives
// ">" and its first 30; neither saves, so both rows show bold.
TEST_F(ScreenrosterTest, NewAndCopyAddWithoutSaving) {
    const std::string longName(31, 'n');
    const ULONG original = Describe(longName.c_str());
    Object *roster = ShowRoster();
    Object *list = ListOf(roster);
    Click(win_, ButtonOf(roster, kNew));
    auto entries = Entries(list);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(NameOf(entries.back()), "(unnamed)");
    EXPECT_EQ(Active(list), 2);
    ClickRow(win_, list, 1);
    ASSERT_EQ(Entries(list)[1], original);
    const unsigned long beeps = tavro::DisplayBeepCount();
    Click(win_, ButtonOf(roster, kCopy));
    EXPECT_EQ(tavro::DisplayBeepCount(), beeps);
    entries = Entries(list);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(NameOf(entries.back()), ">" + longName.substr(0, 30));
    EXPECT_EQ(Active(list), 3) << "the copy is selected";
    EXPECT_NE(Row(list, entries.back())[0].find("\033b>"), std::string::npos);
    EXPECT_EQ(HostFile("envarc:kel/screens.txt"), "") << "nothing saved";
}

// Delete asks first: "No" deletes nothing; "Yes" deletes and saves the store at once.
TEST_F(ScreenrosterTest, DeleteAsksAndSaves) {
    const ULONG work = Describe("Work");
    Describe("Play");
    Object *roster = ShowRoster();
    Object *list = ListOf(roster);
    ClickRow(win_, list, 2);
    ASSERT_EQ(ActiveName(roster), "Work");
    Object *del = ButtonOf(roster, kDelete);
    for (UWORD answer : {UWORD(RAWKEY_N), UWORD(RAWKEY_Y)}) {
        Play([&] {
            tavro::driver::PointAt(SystemWindow(win_), WORD(MidX(del)), WORD(MidY(del)));
            tavro::driver::Click();
            tavro::driver::Pause(100000);
            tavro::driver::TypeKey(answer);
        });
        RunLoopUntilIdle(app_);
        if (answer == RAWKEY_N) {
            EXPECT_EQ(NameOf(work), "Work") << "No keeps it";
        }
    }
    EXPECT_EQ(NameOf(work), "(gone)");
    EXPECT_EQ(Entries(list).size(), 2u);
    const std::string saved = HostFile("envarc:kel/screens.txt");
    EXPECT_NE(saved.find("N=\"Play\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("N=\"Work\""), std::string::npos) << saved;
}

// Open, Close and Jump act on the active description's screen; without one, or without
// the editor class, the buttons beep.
TEST_F(ScreenrosterTest, OpenCloseJumpAndEditWithoutAnEditor) {
    Describe("Spare");
    Object *roster = ShowRoster();
    Object *list = ListOf(roster);
    unsigned long beeps = tavro::DisplayBeepCount();
    EXPECT_EQ(Do(roster, {KELM_Screenroster_OpenCloseJump, 0}), 0u);
    EXPECT_EQ(tavro::DisplayBeepCount(), ++beeps) << "nothing active";
    ClickRow(win_, list, 1);
    const ULONG spare = Entries(list)[1];
    const std::string closedIcon = Row(list, spare)[0].substr(0, 14);
    Click(win_, ButtonOf(roster, kOpen));
    Screen *s = IIntuition->LockPubScreen("Spare");
    ASSERT_NE(s, nullptr) << "the described screen opened";
    IIntuition->UnlockPubScreen(nullptr, s);
    EXPECT_NE(Row(list, spare)[0].substr(0, 14), closedIcon) << "the open screen's icon";
    Click(win_, ButtonOf(roster, kJump));
    char *item = nullptr;
    Do(KEL_NOTIFYDATA(app_)->nd_GlobalInfo->gi_ConfigObject, {KELM_Configdata_Get, 36, Addr(&item)});
    EXPECT_STREQ(item, "Spare") << "the program moves to that screen";
    Click(win_, ButtonOf(roster, kClose));
    EXPECT_EQ(IIntuition->LockPubScreen("Spare"), nullptr) << "closed again";
    beeps = tavro::DisplayBeepCount();
    Click(win_, ButtonOf(roster, kEdit));
    EXPECT_EQ(tavro::DisplayBeepCount(), beeps + 1) << "no editor class installed: no window";
}

// Dropped files are imported each in turn.
TEST_F(ScreenrosterTest, DroppedFilesAreImported) {
    Object *roster = ShowRoster();
    std::ofstream(tavro::HostPath("RAM:one.txt")) << "N=\"Dropped1\" T=\"One\" W=640 H=480 D=8\n";
    std::ofstream(tavro::HostPath("RAM:two.txt")) << "N=\"Dropped2\" T=\"Two\" W=640 H=480 D=8\n";
    BPTR ram = IDOS->Lock("RAM:", SHARED_LOCK);
    ASSERT_NE(ram, 0);
    char one[] = "one.txt", lockless[] = "lockless.txt", two[] = "two.txt";
    WBArg args[3] = {{ram, one}, {0, lockless}, {ram, two}};
    AppMessage am{};
    am.am_NumArgs = 3;
    am.am_ArgList = args;
    Set(roster, {{KELA_Notify_AppMessage, Addr(&am)}});
    IDOS->UnLock(ram);
    RunLoopUntilIdle(app_);
    std::vector<std::string> names;
    for (ULONG e : Entries(ListOf(roster))) names.push_back(NameOf(e));
    EXPECT_EQ(names, (std::vector<std::string>{"Quarn", "Dropped1", "Dropped2"}));
}

// The panel's value: a listed name selects its description and reads back in its own
// spelling; anything else, the desktop and «Frontmost» read back empty.
TEST_F(ScreenrosterTest, ThePanelsValueIsAListedName) {
    Describe("Work");
    Object *shelf = New("Screenshelf.kel", {{KELA_Setuppages_PerApplication, 1}});
    ASSERT_NE(shelf, nullptr);
    win_ = Show(Group({shelf}), false, {{KELA_Window_Height, 240}, {KELA_Window_Width, 400}});
    Object *roster = Children(shelf)[0];
    const struct {
        const char *set, *reads;
    } cases[] = {{"WORK", "Work"}, {"\xab" "Frontmost" "\xbb", ""}, {"Elsewhere", ""}, {"", ""}, {nullptr, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set ? c.set : "(null)");
        Set(shelf, {{KELA_String_Contents, Addr(c.set)}});
        EXPECT_STREQ(Text(shelf, KELA_String_Contents), c.reads);
        EXPECT_EQ(Active(ListOf(roster)), *c.reads ? 1 : -1);
    }
    // A set with the contents applies only them.
    Set(shelf, {{KELA_String_Contents, Addr("Work")}, {KELA_Area_Disabled, TRUE}});
    EXPECT_EQ(Get(shelf, KELA_Area_Disabled), 0u);
    // One program's settings: the value follows the user's choice.
    ClickRow(win_, ListOf(roster), 0);
    EXPECT_STREQ(Text(shelf, KELA_String_Contents), "") << "the desktop";
    ClickRow(win_, ListOf(roster), 1);
    EXPECT_STREQ(Text(shelf, KELA_String_Contents), "Work");
    EXPECT_EQ(Get(shelf, KELA_Notify_Version), 20u);
}

TEST_F(ScreenrosterTest, TheGlobalPanelIgnoresClicksUntilANameIsSet) {
    Describe("Work");
    Object *shelf = New("Screenshelf.kel", {});
    ASSERT_NE(shelf, nullptr);
    win_ = Show(Group({shelf}), false, {{KELA_Window_Height, 240}, {KELA_Window_Width, 400}});
    Object *list = ListOf(Children(shelf)[0]);
    ClickRow(win_, list, 1);
    EXPECT_STREQ(Text(shelf, KELA_String_Contents), "");
    Set(shelf, {{KELA_String_Contents, Addr("Work")}});
    ClickRow(win_, list, 0);
    EXPECT_STREQ(Text(shelf, KELA_String_Contents), "") << "listed mode: the desktop reads empty";
}

} // namespace
} // namespace kel::testing
