// Pathpicker.kel loaded by name, embedded in a real window and run modally through
// Panel.kel, on drawers that the test makes in the system tree; keys and clicks go
// through the input device.
#include "window_fixture.h"
#include <opened_library.h>
#include <task_harness.h>
#include <tavro/host.h>
#include <tavro/input_driver.h>
#include <desktop/desktop.h>
#include <dos/dosasl.h>
#include <dos/dostags.h>
#include <kel/foldview.h>
#include <kel/list.h>
#include <kel/panel.h>
#include <kel/renderinfo.h>
#include <proto/dos.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/window.h>

struct DOSIFace *IDOS = nullptr;

namespace {

namespace fs = std::filesystem;

constexpr ULONG kInitialFile = 0x80080008, kInitialDrawer = 0x80080009, kFilterFunc = 0x80080031;

void Touch(const fs::path &p, size_t size = 0) {
    std::ofstream f(p, std::ios::binary);
    f << std::string(size, 'x');
}

class PathpickerTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        const std::string sys = getenv("TAVRO_SYS");
        tavro::testing::InstallModule(sys + "/Libs/kellocale.library", "Libs/kellocale.library");
        for (const char *plugin : {"Foldview.kel", "Panel.kel", "Pathpicker.kel"})
            tavro::testing::InstallModule(sys + "/Libs/kel/" + plugin, std::string("Libs/kel/") + plugin);
    }
    void SetUp() override {
        WindowTest::SetUp();
        dos_ = std::make_unique<tavro::testing::OpenedLibrary<DOSIFace>>("dos.library", 36);
        IDOS = dos_->iface;
        work_ = fs::path(tavro::testing::TreeRoot()) / "Work";
        fs::remove_all(work_);
        fs::create_directories(work_);
    }
    void TearDown() override {
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
        for (Object *o : loose_) Dispose(o);
        loose_.clear();
        // Foldview.kel keeps its thumbnails until it leaves memory.
        tavro::FlushModules();
        dos_.reset();
        IDOS = nullptr;
        WindowTest::TearDown();
        fs::remove_all(work_);
    }

    // A panel in a window of its own on the test screen.
    Object *Shown(std::vector<TagItem> tags) {
        Object *panel = New("Pathpicker.kel", tags);
        EXPECT_NE(panel, nullptr);
        if (!panel) return nullptr;
        win_ = Win(panel, {{KELA_Window_LeftEdge, 10}, {KELA_Window_TopEdge, 10}, {KELA_Window_Width, 420},
                           {KELA_Window_Height, 360}});
        EXPECT_TRUE(Open(win_));
        return panel;
    }
    static Object *Child(Object *group, LONG n) { return reinterpret_cast<Object *>(Do(group, {KELM_Family_GetChild, ULONG(n), 0})); }
    // The panel's rows: tools, list, strings.
    static Object *ListOf(Object *panel) { return Child(Child(panel, 1), 0); }
    static Object *Columns(Object *panel) { return Child(Child(panel, 2), 0); }
    static Object *DrawerStringOf(Object *panel) { return Child(Columns(panel), 1); }
    static Object *FileStringOf(Object *panel) { return Child(Child(Columns(panel), 3), 0); }
    static Object *Tool(Object *panel, LONG n) { return Child(Child(panel, 0), n); }
    static std::string Drawer(Object *panel) { return Str(Get(panel, kInitialDrawer)); }
    static std::string File(Object *panel) { return Str(Get(panel, kInitialFile)); }
    static std::string Str(ULONG text) { return text ? reinterpret_cast<const char *>(text) : "<null>"; }

    // Serves the application until the list has read its directory.
    void Settle(Object *panel, int rounds = 3000) {
        Object *list = ListOf(panel);
        for (int i = 0; i < rounds; i++) {
            RunLoopUntilIdle(app_);
            if (Get(list, KELA_Foldview_Status) == FOLDVIEW_STATUS_VALID) {
                RunLoopUntilIdle(app_);
                return;
            }
            IDOS->Delay(1);
        }
    }
    static std::vector<std::string> Names(Object *list) {
        std::vector<std::string> out;
        for (LONG i = 0;; i++) {
            auto *fib = reinterpret_cast<FileInfoBlock *>(Do(list, {KELM_List_GetEntry, ULONG(i), 0}));
            if (!fib) return out;
            out.push_back(fib->fib_FileName);
        }
    }
    static LONG Index(Object *list, const std::string &name) {
        const auto names = Names(list);
        for (size_t i = 0; i < names.size(); i++)
            if (names[i] == name) return LONG(i);
        return -1;
    }
    // The texts of the navigator's buttons, with "|" for the spaces between them.
    static std::vector<std::string> Navigator(Object *panel) {
        std::vector<std::string> out;
        Object *nav = Tool(panel, 5);
        for (Object *c = Child(nav, 0); c; c = reinterpret_cast<Object *>(Do(nav, {KELM_Family_GetChild, ULONG(-2), Addr(c)}))) {
            ULONG text = 0; // spaces have no text
            IIntuition->GetAttr(KELA_Text_Contents, c, &text);
            out.push_back(text ? Str(text) : "|");
        }
        return out;
    }
    static std::string FullName(const std::string &name) {
        char buf[512] = "";
        BPTR lock = IDOS->Lock(name.c_str(), SHARED_LOCK);
        if (lock) IDOS->NameFromLock(lock, buf, sizeof buf);
        IDOS->UnLock(lock);
        return buf;
    }
    void ClickCentre(Object *obj, bool twice = false) {
        const KEL_AreaData *a = KEL_AREADATA(obj);
        Window *w = SystemWindow(win_);
        tavro::driver::ClickAt(w, WORD(a->mad_Left + a->mad_Width / 2), WORD(a->mad_Top + a->mad_Height / 2));
        if (twice) tavro::driver::ClickAt(w, WORD(a->mad_Left + a->mad_Width / 2), WORD(a->mad_Top + a->mad_Height / 2));
        RunLoopUntilIdle(app_);
        tavro::driver::Pause(2000000); // the next click is no double click
    }
    void ClickRow(Object *list, LONG row, bool twice = false) {
        auto *data = static_cast<KEL_ListData *>(INST_DATA(kel_->KEL_GetClass("List.kel"), list));
        const KEL_AreaData *area = KEL_AREADATA(data->ld_EntryArea);
        const LONG h = LONG(Get(list, KELA_List_EntryHeight));
        Window *w = SystemWindow(win_);
        const WORD x = WORD(area->mad_Left + 30), y = WORD(area->mad_Top + area->mad_AddTop + row * h + h / 2);
        tavro::driver::ClickAt(w, x, y);
        if (twice) tavro::driver::ClickAt(w, x, y);
        RunLoopUntilIdle(app_);
        tavro::driver::Pause(2000000);
    }
    // Return in the drawer string on its text.
    void EnterDrawer(Object *panel, const std::string &text) {
        Set(DrawerStringOf(panel), {{KELA_Notify_NoNotify, TRUE}, {KELA_String_Contents, Addr(text.c_str())}});
        Do(panel, {KELM_Pathpicker_ReturnDrawer});
        Settle(panel);
    }

    std::unique_ptr<tavro::testing::OpenedLibrary<DOSIFace>> dos_;
    fs::path work_;
    Object *win_ = nullptr;
};

// Path texts are tidied as the user's Return in the drawer string reads them.
TEST_F(PathpickerTest, DrawerTextsAreTidied) {
    Object *panel = Shown({{kInitialDrawer, Addr("SYS:Work")}});
    ASSERT_NE(panel, nullptr);
    Settle(panel);
    const struct {
        const char *typed, *read;
    } cases[] = {
        {"SYS:a/b//c", "SYS:a/c"}, {"SYS:a//b", "SYS:b"},     {"SYS:a///b", "SYS:/b"}, {"SYS:x/y/", "SYS:x/y"},
        {"//a", "//a"},            {"SYS:", "SYS:"},          {"SYS:Work/x//", "SYS:Work"},
    };
    for (const auto &c : cases) {
        Set(DrawerStringOf(panel), {{KELA_Notify_NoNotify, TRUE}, {KELA_String_Contents, Addr(c.typed)}});
        Do(panel, {KELM_Pathpicker_ReturnDrawer});
        EXPECT_EQ(Drawer(panel), c.read) << c.typed;
    }
}

// Return in the file string: a name with a path moves to its drawer and keeps the last
// part; an existing drawer is entered; parent and volumes step out and mark where the
// user came from; the navigator keeps the deeper drawers reachable.
TEST_F(PathpickerTest, NavigatesByReturnParentVolumesAndNavigator) {
    fs::create_directories(work_ / "a" / "b" / "c");
    fs::create_directories(work_ / "ab");
    Touch(work_ / "a" / "notes.txt");
    Object *panel = Shown({{kInitialDrawer, Addr("SYS:Work")}});
    ASSERT_NE(panel, nullptr);
    Object *list = ListOf(panel);
    Settle(panel);
    ASSERT_EQ(Names(list), (std::vector<std::string>{"a", "ab"}));

    // Drawer SYS:Work, file a/notes.txt: not a drawer, so split.
    Set(panel, {{kInitialFile, Addr("a/notes.txt")}});
    Do(panel, {KELM_Pathpicker_Return});
    Settle(panel);
    EXPECT_EQ(Drawer(panel), "SYS:Work/a");
    EXPECT_EQ(File(panel), "notes.txt");
    EXPECT_STREQ(Text(list, KELA_Foldview_Directory), "SYS:Work/a");
    EXPECT_EQ(LONG(Get(list, KELA_List_Active)), Index(list, "notes.txt")) << "the typed name activates its entry";

    // An existing drawer typed as the file is entered, the file string emptied.
    Set(panel, {{kInitialFile, Addr("b")}});
    Do(panel, {KELM_Pathpicker_Return});
    Settle(panel);
    EXPECT_EQ(Drawer(panel), "SYS:Work/a/b");
    EXPECT_EQ(File(panel), "");
    EnterDrawer(panel, "SYS:Work/a/b/c");
    const std::string root = FullName("SYS:");
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(Navigator(panel), (std::vector<std::string>{root, "Work/", "a/", "b/", "c/", "|"}));

    // Parent: the drawer that was left is marked; the navigator keeps c/ behind a space,
    // and pressing it goes back down.
    Do(panel, {KELM_Pathpicker_Parent});
    Settle(panel);
    EXPECT_EQ(Drawer(panel), "SYS:Work/a/b");
    EXPECT_EQ(LONG(Get(list, KELA_List_CursorPos)), Index(list, "c"));
    EXPECT_EQ(Get(list, KELA_List_CursorExact), 1u);
    EXPECT_EQ(Navigator(panel), (std::vector<std::string>{root, "Work/", "a/", "b/", "|", "c/", "|"}));
    Object *nav = Tool(panel, 5);
    Object *deeper = Child(nav, 5);
    ASSERT_NE(deeper, nullptr);
    ClickCentre(deeper);
    Settle(panel);
    EXPECT_EQ(FullName(Drawer(panel)), FullName("SYS:Work/a/b/c"));

    // A drawer whose name is the start of the one left is no parent of it.
    EnterDrawer(panel, "SYS:Work/ab");
    EnterDrawer(panel, "SYS:Work/a");
    EXPECT_EQ(Navigator(panel), (std::vector<std::string>{root, "Work/", "a/", "|"}));

    // Parent of a volume root: the volume list with the volume marked; parent there does
    // nothing. The volumes button twice returns to where the user was.
    EnterDrawer(panel, "SYS:");
    Do(panel, {KELM_Pathpicker_Parent});
    Settle(panel);
    EXPECT_EQ(Drawer(panel), FOLDVIEW_VOLUMES);
    const LONG marked = LONG(Get(list, KELA_List_CursorPos));
    ASSERT_GE(marked, 0);
    EXPECT_EQ(Names(list)[size_t(marked)], root) << "the volume's own name";
    EXPECT_EQ(Get(Tool(panel, 2), KELA_Area_Disabled), 1u) << "parent is off on the volume list";
    Do(panel, {KELM_Pathpicker_Parent});
    EXPECT_EQ(Drawer(panel), FOLDVIEW_VOLUMES);
    EnterDrawer(panel, "SYS:Work/a");
    Do(panel, {KELM_Pathpicker_Volumes});
    Settle(panel);
    EXPECT_EQ(Drawer(panel), FOLDVIEW_VOLUMES);
    Do(panel, {KELM_Pathpicker_Volumes});
    Settle(panel);
    EXPECT_EQ(Drawer(panel), "SYS:Work/a");
}

// Back and forward walk the history without adding to it; the history keeps the latest
// 50 directories.
TEST_F(PathpickerTest, History) {
    for (int i = 0; i <= 50; i++) fs::create_directories(work_ / ("d" + std::to_string(i)));
    Object *panel = Shown({{kInitialDrawer, Addr("SYS:Work/d0")}});
    ASSERT_NE(panel, nullptr);
    Settle(panel);
    for (int i = 1; i <= 50; i++) EnterDrawer(panel, "SYS:Work/d" + std::to_string(i));
    Object *back = Tool(panel, 0), *forward = Tool(panel, 1);
    EXPECT_EQ(Get(forward, KELA_Area_Disabled), 1u);
    EXPECT_EQ(Get(back, KELA_Area_Disabled), 0u);
    ClickCentre(back);
    Settle(panel);
    EXPECT_EQ(Drawer(panel), FullName("SYS:Work/d49"));
    ClickCentre(forward);
    Settle(panel);
    EXPECT_EQ(Drawer(panel), FullName("SYS:Work/d50"));
    int steps = 0;
    for (; steps < 60 && !Get(back, KELA_Area_Disabled); steps++) {
        Do(panel, {KELM_Pathpicker_History, ULONG(-1)});
        Settle(panel);
    }
    EXPECT_EQ(steps, 49) << "50 directories kept";
    EXPECT_EQ(Drawer(panel), FullName("SYS:Work/d1"));
}

// The history's context menu lists each directory once, newest first, and choosing one
// goes there.
TEST_F(PathpickerTest, HistoryMenu) {
    fs::create_directories(work_ / "a");
    fs::create_directories(work_ / "b");
    Object *panel = Shown({{kInitialDrawer, Addr("SYS:Work")}});
    ASSERT_NE(panel, nullptr);
    Settle(panel);
    EnterDrawer(panel, "SYS:Work/a");
    EnterDrawer(panel, "SYS:Work/a");
    EnterDrawer(panel, "SYS:Work/b");
    Object *strip = New("Menustrip.kel", {});
    ASSERT_NE(strip, nullptr);
    LONG x = 0, y = 0;
    Do(panel, {KELM_Area_ContextMenuAdd, Addr(strip), 0, 0, Addr(&x), Addr(&y)});
    Object *menu = Child(strip, 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(Text(menu, KELA_Menu_Title), "Directory History");
    std::vector<std::string> titles;
    std::vector<Object *> items;
    for (Object *i = Child(menu, 0); i; i = reinterpret_cast<Object *>(Do(menu, {KELM_Family_GetChild, ULONG(-2), Addr(i)}))) {
        titles.push_back(Text(i, KELA_Menuitem_Title));
        items.push_back(i);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{FullName("SYS:Work/b"), FullName("SYS:Work/a"), FullName("SYS:Work")}));
    ASSERT_EQ(items.size(), 3u);
    Do(panel, {KELM_Area_ContextMenuChoice, Addr(items[1])});
    Settle(panel);
    EXPECT_EQ(Drawer(panel), FullName("SYS:Work/a"));
    Dispose(strip);
}

// The history menu shows the ten newest directories: of eleven visited, the first is left out.
TEST_F(PathpickerTest, HistoryMenuShowsTheLastTen) {
    for (int i = 0; i <= 10; i++) fs::create_directories(work_ / ("d" + std::to_string(i)));
    Object *panel = Shown({{kInitialDrawer, Addr("SYS:Work/d0")}});
    ASSERT_NE(panel, nullptr);
    Settle(panel);
    for (int i = 1; i <= 10; i++) EnterDrawer(panel, "SYS:Work/d" + std::to_string(i));
    Object *strip = New("Menustrip.kel", {});
    ASSERT_NE(strip, nullptr);
    LONG x = 0, y = 0;
    Do(panel, {KELM_Area_ContextMenuAdd, Addr(strip), 0, 0, Addr(&x), Addr(&y)});
    Object *menu = Child(strip, 0);
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> titles, expect;
    for (Object *i = Child(menu, 0); i; i = reinterpret_cast<Object *>(Do(menu, {KELM_Family_GetChild, ULONG(-2), Addr(i)})))
        titles.push_back(Text(i, KELA_Menuitem_Title));
    for (int i = 10; i >= 1; i--) expect.push_back(FullName(("SYS:Work/d" + std::to_string(i)).c_str()));
    EXPECT_EQ(titles, expect);
    Dispose(strip);
}

// Typing a name moves the type-ahead mark through a name-sorted list; the first cursor
// key lands on the marked entry or, going up from a gap, on the one above; a complete
// name activates its entry; another sort order shows no mark.
TEST_F(PathpickerTest, TypeAheadAndCursorKeys) {
    fs::create_directories(work_ / "T" / "bdir");
    Touch(work_ / "T" / "a.txt");
    Touch(work_ / "T" / "c.txt");
    Object *panel = Shown({{kInitialDrawer, Addr("SYS:Work/T")}});
    ASSERT_NE(panel, nullptr);
    Object *list = ListOf(panel);
    Settle(panel);
    ASSERT_EQ(Names(list), (std::vector<std::string>{"bdir", "a.txt", "c.txt"}));
    ASSERT_TRUE(tavro::driver::ActivateWindow(SystemWindow(win_)));
    Object *file = FileStringOf(panel);
    const struct {
        UWORD key;
        const char *activated;
    } cases[] = {{RAWKEY_CRSRUP, "a.txt"}, {RAWKEY_CRSRDOWN, "c.txt"}};
    for (const auto &c : cases) {
        ClickCentre(file);
        Set(file, {{KELA_String_Contents, Addr("")}});
        RunLoopUntilIdle(app_);
        ASSERT_TRUE(tavro::driver::TypeText("b"));
        RunLoopUntilIdle(app_);
        EXPECT_EQ(File(panel), "b");
        EXPECT_EQ(LONG(Get(list, KELA_List_Active)), -1);
        EXPECT_EQ(LONG(Get(list, KELA_List_CursorPos)), Index(list, "c.txt")) << "a gap in front of c.txt, not the drawer";
        EXPECT_EQ(Get(list, KELA_List_CursorExact), 0u);
        tavro::driver::TypeKey(c.key);
        RunLoopUntilIdle(app_);
        EXPECT_EQ(LONG(Get(list, KELA_List_Active)), Index(list, c.activated));
        EXPECT_EQ(File(panel), c.activated) << "the list's choice fills the file string";
        EXPECT_EQ(LONG(Get(list, KELA_List_CursorPos)), -1);
    }
    // The whole name of the drawer.
    Set(file, {{KELA_String_Contents, Addr("BDIR")}});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(LONG(Get(list, KELA_List_Active)), Index(list, "bdir"));
    // Sorted by date: no mark.
    Set(list, {{KELA_Foldview_SortType, 1}});
    Set(file, {{KELA_String_Contents, Addr("b")}});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(LONG(Get(list, KELA_List_CursorPos)), -1);
}

// The right command key with a letter or backspace runs the list's and the panel's
// commands from the file string.
TEST_F(PathpickerTest, CommandKeys) {
    fs::create_directories(work_ / "K" / "Sub");
    Touch(work_ / "K" / "old name");
    Object *panel = Shown({{kInitialDrawer, Addr("SYS:Work/K")}, {KELA_Pathpicker_MultiSelect, TRUE}});
    ASSERT_NE(panel, nullptr);
    Object *list = ListOf(panel);
    Settle(panel);
    ASSERT_TRUE(tavro::driver::ActivateWindow(SystemWindow(win_)));
    ClickCentre(FileStringOf(panel));
    Set(list, {{KELA_List_Active, ULONG(Index(list, "old name"))}});
    RunLoopUntilIdle(app_);
    // Space with the command key toggles the active entry's selection and moves down.
    tavro::driver::TypeKey(RAWKEY_SPACE, IEQUALIFIER_RCOMMAND);
    RunLoopUntilIdle(app_);
    LONG position = -1;
    Do(list, {KELM_List_NextSelected, Addr(&position)});
    EXPECT_EQ(position, Index(list, "old name"));
    // Backspace with the command key: the parent, with K marked.
    ClickCentre(FileStringOf(panel));
    tavro::driver::TypeKey(RAWKEY_BACKSPACE, IEQUALIFIER_RCOMMAND);
    Settle(panel);
    EXPECT_EQ(Drawer(panel), "SYS:Work");
    EXPECT_EQ(LONG(Get(list, KELA_List_CursorPos)), Index(list, "K"));
}

// Rename and new drawer edit the entry in place through the list's editor: the typed name
// reaches the disk and the entry; a new drawer whose name is emptied is dropped unmade.
TEST_F(PathpickerTest, RenameAndNewDrawerInPlace) {
    const fs::path k = work_ / "E";
    fs::create_directories(k);
    Touch(k / "old name");
    Object *panel = Shown({{kInitialDrawer, Addr("SYS:Work/E")}});
    ASSERT_NE(panel, nullptr);
    Object *list = ListOf(panel);
    Settle(panel);
    ASSERT_TRUE(tavro::driver::ActivateWindow(SystemWindow(win_)));
    auto command = [&](UWORD key, const char *typed) {
        ClickCentre(FileStringOf(panel));
        tavro::driver::TypeKey(key, IEQUALIFIER_RCOMMAND);
        RunLoopUntilIdle(app_);
        tavro::driver::TypeKey(RAWKEY_X, IEQUALIFIER_RCOMMAND); // clears the editor
        ASSERT_TRUE(tavro::driver::TypeText(typed));
        RunLoopUntilIdle(app_);
    };
    Set(list, {{KELA_List_Active, ULONG(Index(list, "old name"))}});
    command(RAWKEY_R, "new name\n");
    EXPECT_TRUE(fs::exists(k / "new name"));
    EXPECT_FALSE(fs::exists(k / "old name"));
    EXPECT_EQ(Names(list), std::vector<std::string>{"new name"});
    EXPECT_EQ(File(panel), "new name");

    command(RAWKEY_N, "Made\n");
    EXPECT_TRUE(fs::is_directory(k / "Made"));
    EXPECT_EQ(Index(list, "Made"), LONG(Get(list, KELA_List_Active)));

    command(RAWKEY_N, "\n");
    EXPECT_EQ(Names(list).size(), 2u) << "the empty new drawer is dropped";
    EXPECT_EQ(std::distance(fs::directory_iterator(k), fs::directory_iterator()), 2);
}

// The list's context menu: the commands for the selection, each with its key, and the
// chosen one run on the list.
TEST_F(PathpickerTest, ListContextMenu) {
    fs::create_directories(work_ / "C");
    Touch(work_ / "C" / "only");
    Object *panel = Shown({{kInitialDrawer, Addr("SYS:Work/C")}});
    ASSERT_NE(panel, nullptr);
    Object *list = ListOf(panel);
    Settle(panel);
    Set(list, {{KELA_List_Active, 0}});
    Object *strip = New("Menustrip.kel", {});
    ASSERT_NE(strip, nullptr);
    LONG x = 0, y = 0;
    Do(list, {KELM_Area_ContextMenuAdd, Addr(strip), 0, 0, Addr(&x), Addr(&y)});
    Object *menu = Child(strip, 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(Text(menu, KELA_Menu_Title), "only");
    std::vector<std::string> shown;
    Object *parentItem = nullptr;
    for (Object *i = Child(menu, 0); i; i = reinterpret_cast<Object *>(Do(menu, {KELM_Family_GetChild, ULONG(-2), Addr(i)}))) {
        const ULONG title = Get(i, KELA_Menuitem_Title);
        // A one-letter title followed by its label, as the menu shows it.
        const std::string text = title == ~0UL ? "|" : std::string(reinterpret_cast<const char *>(title)) + " " +
                                                          reinterpret_cast<const char *>(title + 2);
        shown.push_back(text);
        if (text == "P Parent") parentItem = i;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"R Rename", "D Delete...", "N New Drawer", "|", "P Parent", "O Volumes"}));
    ASSERT_NE(parentItem, nullptr);
    Do(list, {KELM_Area_ContextMenuChoice, Addr(parentItem)});
    Settle(panel);
    EXPECT_EQ(Drawer(panel), "SYS:Work");
    Dispose(strip);
}

// A selection's menu is titled with the count and the names: ", " between them until the
// text reaches 30 characters, then one line break, then ", " again until 50; the names
// after that are left out but the last, which follows ", ..., ".
TEST_F(PathpickerTest, ListContextMenuTitlesALongSelection) {
    fs::create_directories(work_ / "S");
    const std::vector<std::string> names = {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd",
                                            "eeeeeeeeee", "ffffffffff", "gggggggggg"};
    for (const std::string &n : names) Touch(work_ / "S" / n);
    Object *panel = Shown({{kInitialDrawer, Addr("SYS:Work/S")}, {KELA_Pathpicker_MultiSelect, TRUE}});
    ASSERT_NE(panel, nullptr);
    Object *list = ListOf(panel);
    Settle(panel);
    ASSERT_EQ(Names(list), names);
    for (const std::string &n : names) Do(list, {KELM_List_Select, ULONG(Index(list, n)), 1, 0});
    Object *strip = New("Menustrip.kel", {});
    ASSERT_NE(strip, nullptr);
    LONG x = 0, y = 0;
    Do(list, {KELM_Area_ContextMenuAdd, Addr(strip), 0, 0, Addr(&x), Addr(&y)});
    Object *menu = Child(strip, 0);
    ASSERT_NE(menu, nullptr);
    // 10, 22 and 34 characters before the second, third and fourth name; 46 before the
    // fifth, 58 before the sixth.
    EXPECT_STREQ(Text(menu, KELA_Menu_Title),
                 "7 Files:\naaaaaaaaaa, bbbbbbbbbb, cccccccccc,\ndddddddddd, eeeeeeeeee, ..., gggggggggg");
    Dispose(strip);
}

// The argument list of a selection: one lock shared by every record, the names in list
// order; without a selection the typed file; nothing without either.
TEST_F(PathpickerTest, ArgumentList) {
    fs::create_directories(work_ / "M");
    for (const char *n : {"one", "three", "two", "zz"}) Touch(work_ / "M" / n);
    Object *panel = Shown({{kInitialDrawer, Addr("SYS:Work/M")}, {KELA_Pathpicker_MultiSelect, TRUE}});
    ASSERT_NE(panel, nullptr);
    Object *list = ListOf(panel);
    Settle(panel);
    auto args = [&](std::vector<std::string> *names, BPTR *lock) {
        ULONG count = 0;
        WBArg *a = nullptr;
        const ULONG made = Do(panel, {KELM_Pathpicker_CreateArgList, Addr(&count), Addr(&a)});
        if (!made) return 0ul;
        EXPECT_EQ(count, made);
        for (ULONG i = 0; i < count; i++) {
            names->push_back(reinterpret_cast<const char *>(a[i].wa_Name));
            EXPECT_EQ(a[i].wa_Lock, a[0].wa_Lock);
        }
        *lock = a[0].wa_Lock;
        IExec->FreeVec(a);
        return static_cast<unsigned long>(made);
    };
    for (const char *n : {"two", "one", "three"}) Do(list, {KELM_List_Select, ULONG(Index(list, n)), 1, 0});
    Set(panel, {{kInitialFile, Addr("x")}});
    std::vector<std::string> names;
    BPTR lock = 0;
    ASSERT_EQ(args(&names, &lock), 3ul);
    EXPECT_EQ(names, (std::vector<std::string>{"one", "three", "two"}));
    char where[512] = "";
    ASSERT_TRUE(IDOS->NameFromLock(lock, where, sizeof where));
    EXPECT_EQ(std::string(where), FullName("SYS:Work/M"));
    IDOS->UnLock(lock);

    Do(list, {KELM_List_Select, ULONG(-2), 0, 0});
    Set(list, {{KELA_List_Active, ULONG(-1)}});
    Set(panel, {{kInitialFile, Addr("x")}});
    names.clear();
    ASSERT_EQ(args(&names, &lock), 1ul);
    EXPECT_EQ(names, std::vector<std::string>{"x"});
    IDOS->UnLock(lock);
    Set(panel, {{kInitialFile, Addr("")}});
    Set(list, {{KELA_List_Active, ULONG(-1)}});
    EXPECT_EQ(args(&names, &lock), 0ul);
}

// Getting and setting the whole path: setting splits it without ending a run.
TEST_F(PathpickerTest, PathAttribute) {
    fs::create_directories(work_ / "a");
    Object *panel = Shown({{kInitialDrawer, Addr("SYS:Work/a")}, {kInitialFile, Addr("b")}});
    ASSERT_NE(panel, nullptr);
    Settle(panel);
    EXPECT_STREQ(Text(panel, KELA_Pathpicker_Path), "SYS:Work/a/b");
    EXPECT_EQ(File(panel), "b") << "the initial file is put back after the first read";
    Set(panel, {{kInitialFile, Addr("")}});
    EXPECT_STREQ(Text(panel, KELA_Pathpicker_Path), "SYS:Work/a");
    Set(panel, {{KELA_Pathpicker_Path, Addr("SYS:Work/a/new.txt")}});
    EXPECT_EQ(Drawer(panel), "SYS:Work/a");
    EXPECT_EQ(File(panel), "new.txt");
    EXPECT_EQ(Get(panel, 0x8008000a), 0u) << "no pattern string";
}

// A drawer icon dropped on the panel keeps the typed file name behind the drawer's full
// name; a file icon is split into its drawer and name.
TEST_F(PathpickerTest, DroppedIcons) {
    fs::create_directories(work_ / "Drop" / "Inner");
    Touch(work_ / "Drop" / "picked.txt");
    Object *panel = Shown({{kInitialDrawer, Addr("SYS:Work")}, {kInitialFile, Addr("x.txt")}});
    ASSERT_NE(panel, nullptr);
    Settle(panel);
    BPTR drop = IDOS->Lock("SYS:Work/Drop", SHARED_LOCK);
    ASSERT_TRUE(drop);
    const struct {
        const char *name, *drawer, *file;
    } cases[] = {{"Inner", "SYS:Work/Drop/Inner", "x.txt"}, {"picked.txt", "SYS:Work/Drop", "picked.txt"}};
    for (const auto &c : cases) {
        Set(panel, {{kInitialFile, Addr("x.txt")}});
        WBArg arg{drop, const_cast<STRPTR>(c.name)};
        AppMessage message{};
        message.am_NumArgs = 1;
        message.am_ArgList = &arg;
        Set(panel, {{KELA_Notify_AppMessage, Addr(&message)}});
        Settle(panel);
        EXPECT_EQ(FullName(Drawer(panel)), FullName(c.drawer)) << c.name;
        EXPECT_EQ(File(panel), c.file) << c.name;
    }
    IDOS->UnLock(drop);
}

// The volumes column: shown and hidden by its toggle, the choice kept in ENV: and ENVARC:.
TEST_F(PathpickerTest, VolumesColumn) {
    Object *panel = Shown({{kInitialDrawer, Addr("SYS:Work")}});
    ASSERT_NE(panel, nullptr);
    Settle(panel);
    ASSERT_TRUE(tavro::driver::ActivateWindow(SystemWindow(win_)));
    Object *toggle = Tool(panel, 6);
    ClickCentre(toggle);
    for (int i = 0; i < 200; i++) RunLoopUntilIdle(app_), IDOS->Delay(1);
    Object *row = Child(panel, 1);
    Object *volumes = Child(row, 2);
    ASSERT_NE(volumes, nullptr) << "the balance and the volume list follow the directory list";
    EXPECT_STREQ(Text(volumes, KELA_Foldview_Directory), FOLDVIEW_VOLUMES);
    EXPECT_GT(Get(volumes, KELA_List_Entries), 0u);
    EXPECT_EQ(tavro::testing::ReadDosFile("ENV:kel/pathpicker"), "VOLCOL=1");
    EXPECT_EQ(tavro::testing::ReadDosFile("ENVARC:kel/pathpicker"), "VOLCOL=1");
    ClickCentre(toggle);
    EXPECT_EQ(Get(volumes, KELA_Area_ShowMe), 0u);
    EXPECT_EQ(tavro::testing::ReadDosFile("ENV:kel/pathpicker"), "");
    IDOS->DeleteFile("ENV:kel/pathpicker");
    IDOS->DeleteFile("ENVARC:kel/pathpicker");
}

// Delete on a modal panel run by a process of its own (a program's): the user confirms,
// the write-protected files fail, and "Force" clears their protection and deletes them.
struct ModalRun {
    Object *panel;
    KEL_PanelRequest *request;
    volatile ULONG result;
    volatile bool done;
};
ModalRun *gRun = nullptr;
LONG RunPanel(STRPTR, LONG, ExecBase *) {
    gRun->result = kel::DoMethod(gRun->panel, KELM_Panel_Operate, ULONG(gRun->request));
    gRun->done = true;
    return 0;
}

TEST_F(PathpickerTest, DeleteWithForce) {
    const fs::path d = work_ / "Del";
    fs::create_directories(d);
    for (int i = 0; i < 12; i++) {
        const std::string name = "locked " + std::to_string(10 + i);
        Touch(d / name);
        ASSERT_TRUE(IDOS->SetProtection(("SYS:Work/Del/" + name).c_str(), FIBF_DELETE));
    }
    Object *panel = New("Pathpicker.kel", {{kInitialDrawer, Addr("SYS:Work/Del")}, {KELA_Pathpicker_MultiSelect, TRUE}});
    ASSERT_NE(panel, nullptr);
    loose_.push_back(panel);
    Object *list = ListOf(panel);
    KEL_PanelRequest r{};
    r.pr_Screen = screen_;
    r.pr_Width = 420, r.pr_Height = 360, r.pr_Left = 10, r.pr_Top = 10;
    ModalRun run{panel, &r, 99, false};
    gRun = &run;
    ASSERT_NE(IDOS->CreateNewProcTags(NP_Entry, RunPanel, NP_Name, "panel caller", NP_StackSize, 65536, TAG_DONE), nullptr);
    for (int i = 0; i < 500 && !r.pr_PanelObject; i++) tavro::driver::Pause(20000);
    KEL_RenderInfo *ri = KEL_AREADATA(panel)->mad_RenderInfo;
    ASSERT_TRUE(ri && ri->Window);
    Window *w = ri->Window;
    ASSERT_TRUE(tavro::driver::ActivateWindow(w));
    for (int i = 0; i < 500 && Get(list, KELA_Foldview_Status) != FOLDVIEW_STATUS_VALID; i++) tavro::driver::Pause(20000);
    ASSERT_EQ(Names(list).size(), 12u);
    // Every entry selected with the command key and space, the file string active.
    const KEL_AreaData *file = KEL_AREADATA(FileStringOf(panel));
    tavro::driver::ClickAt(w, WORD(file->mad_Left + file->mad_Width / 2), WORD(file->mad_Top + file->mad_Height / 2));
    tavro::driver::Pause(2000000);
    Set(list, {{KELA_List_Active, 0}});
    for (int i = 0; i < 12; i++) tavro::driver::TypeKey(RAWKEY_SPACE, IEQUALIFIER_RCOMMAND);
    tavro::driver::TypeKey(RAWKEY_D, IEQUALIFIER_RCOMMAND);
    // The confirmation and the report of the failures: the left button of each (Delete,
    // then Force).
    std::vector<std::string> titles;
    Window *previous = w;
    for (int answer = 0; answer < 2; answer++) {
        Window *req = nullptr;
        for (int i = 0; i < 500 && !req; i++) {
            req = ActiveWindow();
            if (req == w || req == previous) req = nullptr, tavro::driver::Pause(20000);
        }
        ASSERT_NE(req, nullptr) << "requester " << answer;
        titles.push_back(req->Title ? reinterpret_cast<const char *>(req->Title) : "");
        tavro::driver::ClickAt(req, WORD(req->BorderLeft + 16), WORD(req->Height - req->BorderBottom - 10));
        tavro::driver::Pause(500000);
        previous = req;
    }
    for (int i = 0; i < 500 && Get(list, KELA_List_Entries); i++) tavro::driver::Pause(20000);
    Set(panel, {{KELA_Panel_Done, FALSE}});
    for (int i = 0; i < 500 && !run.done; i++) tavro::driver::Pause(20000);
    ASSERT_TRUE(run.done);
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(titles, (std::vector<std::string>{"Warning", "Warning"}));
    EXPECT_FALSE(fs::exists(d / "locked 10"));
    EXPECT_FALSE(fs::exists(d / "locked 21"));
    EXPECT_EQ(Get(list, KELA_List_Entries), 0u);
}

// Run modally on a task of its own: the user double-clicks a drawer, clicks a file with
// blanks and Latin-1 letters in the nested drawer and accepts with a double click; the
// panel hands back the full name. The request's filter hook sees every entry with the
// requester's drawer field naming the directory being read.
TEST_F(PathpickerTest, ChoosesAFileInANestedDrawerModally) {
    const fs::path deep = work_ / "Projects" / "Deep Drawer";
    fs::create_directories(deep);
    Touch(work_ / "Projects" / "readme");
    Touch(deep / "caf\xe9 cr\xe8me.txt", 12);
    Touch(deep / "hidden.bak");
    Touch(deep / "zebra");
    struct Requester {
        ULONG word0, word1;
        const char *drawer;
    } requester{0, 0, "before"};
    static std::vector<std::pair<std::string, std::string>> seen;
    seen.clear();
    static Requester *req;
    req = &requester;
    Hook filter{};
    filter.h_Entry = reinterpret_cast<HOOKFUNC>(+[](Hook *, APTR, AnchorPath *ap) -> ULONG {
        seen.push_back({ap->ap_Info.fib_FileName, req->drawer ? req->drawer : ""});
        return !strstr(ap->ap_Info.fib_FileName, ".bak");
    });
    Object *panel = New("Pathpicker.kel", {{kInitialDrawer, Addr("SYS:Work")}, {kFilterFunc, Addr(&filter)}});
    ASSERT_NE(panel, nullptr);
    loose_.push_back(panel);
    KEL_PanelRequest r{};
    r.pr_Screen = screen_;
    r.pr_Width = 420, r.pr_Height = 360, r.pr_Left = 10, r.pr_Top = 10;
    r.pr_Requester = &requester;
    Object *list = ListOf(panel);
    auto settled = [&] {
        for (int i = 0; i < 500 && Get(list, KELA_Foldview_Status) != FOLDVIEW_STATUS_VALID; i++) tavro::driver::Pause(20000);
        tavro::driver::Settle();
    };
    auto clickRow = [&](Window *w, const std::string &name, bool twice) {
        const LONG row = Index(list, name);
        ASSERT_GE(row, 0) << name;
        auto *data = static_cast<KEL_ListData *>(INST_DATA(kel_->KEL_GetClass("List.kel"), list));
        const KEL_AreaData *area = KEL_AREADATA(data->ld_EntryArea);
        const LONG h = LONG(Get(list, KELA_List_EntryHeight));
        const WORD x = WORD(area->mad_Left + 30), y = WORD(area->mad_Top + area->mad_AddTop + row * h + h / 2);
        tavro::driver::ClickAt(w, x, y);
        if (twice) tavro::driver::ClickAt(w, x, y);
        tavro::driver::Pause(2000000);
    };
    ULONG result = 99;
    std::string chosen;
    {
        tavro::testing::TaskGroup group;
        tavro::testing::Worker caller(group, "panel caller", 0);
        for (int i = 0; i < 100 && !caller.Idle(); i++) tavro::driver::Pause(20000);
        caller.Run([&] { result = Do(panel, {KELM_Panel_Operate, Addr(&r)}); });
        for (int i = 0; i < 500 && !r.pr_PanelObject; i++) tavro::driver::Pause(20000);
        KEL_RenderInfo *ri = KEL_AREADATA(panel)->mad_RenderInfo;
        ASSERT_TRUE(ri && ri->Window);
        Window *w = ri->Window;
        ASSERT_TRUE(tavro::driver::ActivateWindow(w));
        settled();
        clickRow(w, "Projects", true);
        settled();
        EXPECT_EQ(Drawer(panel), "SYS:Work/Projects");
        clickRow(w, "Deep Drawer", true);
        settled();
        EXPECT_EQ(Drawer(panel), "SYS:Work/Projects/Deep Drawer");
        EXPECT_EQ(Names(list), (std::vector<std::string>{"caf\xe9 cr\xe8me.txt", "zebra"}));
        clickRow(w, "caf\xe9 cr\xe8me.txt", false);
        EXPECT_EQ(File(panel), "caf\xe9 cr\xe8me.txt");
        chosen = Str(Get(panel, KELA_Pathpicker_Path));
        clickRow(w, "caf\xe9 cr\xe8me.txt", true);
        for (int i = 0; i < 500 && !caller.Idle(); i++) tavro::driver::Pause(20000);
        if (!caller.Idle()) IExec->Signal(caller.task(), SIGBREAKF_CTRL_C);
    }
    EXPECT_EQ(result, 1u) << "accepted";
    EXPECT_EQ(chosen, "SYS:Work/Projects/Deep Drawer/caf\xe9 cr\xe8me.txt");
    EXPECT_STREQ(requester.drawer, "before") << "the drawer field is put back";
    bool sawDeep = false;
    for (const auto &[name, drawer] : seen) {
        if (name == "hidden.bak") {
            EXPECT_EQ(drawer, "SYS:Work/Projects/Deep Drawer");
            sawDeep = true;
        }
    }
    EXPECT_TRUE(sawDeep);
}

} // namespace
