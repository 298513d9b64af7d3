// Foldview.kel loaded by name and shown in a real window, reading drawers that the test
// makes in the system tree; what it lists is compared with the host's own ls of the
// same folder, and clicks and keys go through the input device.
#include "window_fixture.h"
#include <opened_library.h>
#include <tavro/host.h>
#include <tavro/input_driver.h>
#include <kel/foldview.h>
#include <kel/list.h>
#include <proto/dos.h>
#include <dos/dosextens.h>
#include <interfaces/locale.h>
#include <interfaces/icon.h>
#include <interfaces/dtclass.h>
#include <datatypes/pictureclass.h>
#include <desktop/desktop.h>
#include <desktop/icon.h>
#include <libraries/locale.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/list.h>
#include <kel/ids/window.h>

struct DOSIFace *IDOS = nullptr;

namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string &command) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    pclose(pipe);
    return out;
}
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) out.push_back(text.substr(start, end - start));
    return out;
}
// The host's listing of a folder (every entry but . and ..), names as raw bytes.
std::vector<std::string> HostLs(const std::string &folder) {
    return Lines(Shell("LC_ALL=C ls -A1 --quoting-style=literal '" + folder + "'"));
}
// Entries the list counts as drawers: folders, links to folders and dangling links.
std::set<std::string> HostDrawerLike(const std::string &folder) {
    auto v = Lines(Shell("find '" + folder + "' -mindepth 1 -maxdepth 1 \\( -type d -o -xtype d -o -xtype l \\) -printf '%f\\n'"));
    return {v.begin(), v.end()};
}
// The user's locale compares names folded to capitals, accented Latin-1 letters too
// (0xE0-0xFE but the division sign lie 0x20 above their capitals).
int Fold(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ? c - 32 : c; }
bool NameBefore(const std::string &a, const std::string &b) {
    for (size_t i = 0;; i++) {
        const int x = i < a.size() ? Fold(a[i]) : 0, y = i < b.size() ? Fold(b[i]) : 0;
        if (x != y || !x) return x < y;
    }
}
// Drawers first, then names without regard to case.
std::vector<std::string> Expected(const std::string &folder) {
    std::vector<std::string> names = HostLs(folder);
    const std::set<std::string> drawers = HostDrawerLike(folder);
    std::sort(names.begin(), names.end(), [&](const std::string &a, const std::string &b) {
        const bool da = drawers.count(a), db = drawers.count(b);
        return da != db ? da : NameBefore(a, b);
    });
    return names;
}
void Touch(const fs::path &p, size_t size = 0) {
    std::ofstream f(p, std::ios::binary);
    f << std::string(size, 'x');
}

class FoldviewTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        const std::string sys = getenv("TAVRO_SYS");
        tavro::testing::InstallModule(sys + "/Libs/kellocale.library", "Libs/kellocale.library");
        tavro::testing::InstallModule(sys + "/Libs/kel/Foldview.kel", "Libs/kel/Foldview.kel");
        tavro::testing::InstallModule(DATATYPES_LIBRARY_FILE, "Libs/datatypes.library");
        tavro::testing::InstallModule(PICTURE_DATATYPE_FILE, "Libs/datatypes/picture.datatype");
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        // datatypes.library stays in memory once loaded, with the classes it opened: loaded
        // here, it is no leak of a test.
        for (const char *name : {"datatypes.library", "datatypes/picture.datatype"}) kept_.push_back(IExec->OpenLibrary(name, 0));
    }
    static void TearDownTestSuite() {
        for (Library *l : kept_)
            if (l) IExec->CloseLibrary(l);
        kept_.clear();
        WindowTest::TearDownTestSuite();
    }
    static inline std::vector<Library *> kept_;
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
        // Foldview.kel keeps its thumbnails until it leaves memory.
        tavro::FlushModules();
        dos_.reset();
        IDOS = nullptr;
        WindowTest::TearDown();
        fs::remove_all(work_);
    }

    // A directory list 300 x 200 with its title row, in a window of its own.
    Object *Shown(const char *directory, std::vector<TagItem> tags = {}) {
        tags.insert(tags.begin(), {{KELA_List_Title, TRUE}, {KELA_Foldview_Directory, Addr(directory)}});
        Object *list = New("Foldview.kel", tags);
        EXPECT_NE(list, nullptr);
        if (!list) return nullptr;
        Object *view = New("Listview.kel", {{KELA_List_Self, Addr(list)}, {KELA_Area_FixedWidth, 300}, {KELA_Area_FixedHeight, 200}});
        win_ = Win(Group({view}), {{KELA_Window_LeftEdge, 20}, {KELA_Window_TopEdge, 20}});
        EXPECT_TRUE(Open(win_));
        return list;
    }
    // Serves the application until the read is over (status no longer 1 or 0 after a
    // start), at most a few seconds of the virtual clock.
    void ReadUntilSettled(Object *list, int rounds = 3000) {
        for (int i = 0; i < rounds; i++) {
            RunLoopUntilIdle(app_);
            if (Get(list, KELA_Foldview_Status) == FOLDVIEW_STATUS_VALID) return;
            IDOS->Delay(1);
        }
    }
    // One round of the application's loop; when it had nothing to do, one tick passes
    // (the reader runs meanwhile).
    void Step() {
        ULONG signals = 0;
        if (!Do(app_, {KELM_Application_NewInput, Addr(&signals)})) IDOS->Delay(1);
    }
    static std::vector<std::string> Names(Object *list) {
        std::vector<std::string> out;
        const LONG n = LONG(Get(list, KELA_List_Entries));
        for (LONG i = 0; i < n; i++) {
            FileInfoBlock *fib = nullptr;
            Do(list, {KELM_List_GetEntry, ULONG(i), Addr(&fib)});
            out.push_back(fib ? fib->fib_FileName : "<none>");
        }
        return out;
    }
    // The ten column texts the list shows for entry i (-1: the title row).
    std::vector<std::string> Columns(Object *list, LONG i) {
        FoldviewEntry *e = nullptr;
        if (i >= 0) {
            ULONG msg[] = {KELM_List_GetEntry, ULONG(i), 0};
            // The List's own answer is the entry record.
            KELP_Class *cl = kel_->KEL_GetClass("Foldview.kel");
            e = reinterpret_cast<FoldviewEntry *>(kel::DoSuper(cl, list, reinterpret_cast<Msg>(msg)));
            kel_->KEL_FreeClass(cl);
        }
        ULONG slots[9 + 10] = {};
        Do(list, {KELM_List_Display, Addr(e), Addr(slots + 9)});
        std::vector<std::string> out;
        for (int c = 0; c < 10; c++) out.push_back(slots[9 + c] ? reinterpret_cast<const char *>(slots[9 + c]) : "");
        return out;
    }
    static LONG Index(Object *list, const std::string &name) {
        const auto names = Names(list);
        auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : LONG(it - names.begin());
    }

    std::unique_ptr<tavro::testing::OpenedLibrary<DOSIFace>> dos_;
    fs::path work_;
    Object *win_ = nullptr;
};

// A nested drawer with names of every kind: blanks, Latin-1 letters, links to a drawer,
// a dangling link, an unreadable file, a file without extension.
TEST_F(FoldviewTest, ListsADrawerAsTheHostHoldsIt) {
    const fs::path tree = work_ / "Tree";
    fs::create_directories(tree / "Sub Drawer" / "Deeper");
    fs::create_directories(tree / "alpha");
    Touch(tree / "Read Me.txt", 100);
    Touch(tree / "caf\xe9 cr\xe8me.doc", 200);
    Touch(tree / "\xc4rger", 3);
    Touch(tree / "\xe4pfel", 4);
    Touch(tree / "_under", 2);
    Touch(tree / "zeta.info", 10);
    Touch(tree / "Zebra", 1);
    Touch(tree / "locked", 5);
    chmod((tree / "locked").c_str(), 0);
    Touch(tree / "Sub Drawer" / "inner", 7);
    fs::create_symlink("SYS:Work/Tree/Sub Drawer", tree / "Shortcut");
    fs::create_symlink("SYS:Work/Tree/gone", tree / "Dangling");

    Object *list = Shown("SYS:Work/Tree");
    ASSERT_NE(list, nullptr);
    ReadUntilSettled(list);
    ASSERT_EQ(Get(list, KELA_Foldview_Status), ULONG(FOLDVIEW_STATUS_VALID));
    const std::vector<std::string> expected = Expected(tree.string());
    ASSERT_EQ(expected.size(), 12u) << "the host's ls of the fixture";
    EXPECT_EQ(Names(list), expected);

    // Counters: files, drawers, and their bytes with 512 for each entry.
    ULONG files = 0, drawers = 0, bytes = 0;
    const std::set<std::string> drawerLike = HostDrawerLike(tree.string());
    for (const std::string &n : expected) {
        if (drawerLike.count(n)) drawers++, bytes += 512;
        else files++, bytes += ULONG(fs::file_size(tree / n)) + 512;
    }
    EXPECT_EQ(Get(list, KELA_Foldview_NumFiles), files);
    EXPECT_EQ(Get(list, KELA_Foldview_NumDrawers), drawers);
    EXPECT_EQ(Get(list, KELA_Foldview_NumBytes), bytes);

    // The link to a drawer is marked in the name column and typed as a drawer; the
    // dangling one stays a soft link and also sorts with the drawers.
    EXPECT_EQ(Columns(list, Index(list, "Shortcut"))[0], "\273Shortcut");
    EXPECT_EQ(Columns(list, Index(list, "Shortcut"))[6], "<Drawer>");
    EXPECT_EQ(Columns(list, Index(list, "Dangling"))[0], "\273Dangling");
    EXPECT_EQ(Columns(list, Index(list, "Read Me.txt"))[6], ".txt");
    EXPECT_EQ(Columns(list, Index(list, "Zebra"))[6], "");

    // The drawer below, through the same object.
    Set(list, {{KELA_Foldview_Directory, Addr("SYS:Work/Tree/Sub Drawer/")}});
    ReadUntilSettled(list);
    EXPECT_STREQ(Text(list, KELA_Foldview_Directory), "SYS:Work/Tree/Sub Drawer");
    EXPECT_EQ(Names(list), Expected((tree / "Sub Drawer").string()));

    // The active entry's full name.
    Set(list, {{KELA_List_Active, 1}});
    EXPECT_STREQ(Text(list, KELA_Foldview_Path), "SYS:Work/Tree/Sub Drawer/inner");
}

// 5,000 files are read by the list's own process: while the application task sleeps the
// reader scans the drawer, so what it read reaches the list even when the drawer is gone
// by the time the application takes the results. A new directory asked for while the
// old one's batches wait in the application's queue drops them; closing the window with
// batches queued loses nothing.
TEST_F(FoldviewTest, ReadsALargeDrawerInTheBackground) {
    const fs::path many = work_ / "Many", moved = work_ / "Moved", few = work_ / "Few";
    fs::create_directories(many);
    fs::create_directories(few);
    for (int i = 0; i < 5000; i++) Touch(many / ("file " + std::to_string(i * 7919 % 5000) + ".dat"));
    Touch(few / "only one");
    Object *list = Shown("SYS:Work/Many");
    ASSERT_NE(list, nullptr);
    ReadUntilSettled(list);
    ASSERT_EQ(Get(list, KELA_Foldview_Status), ULONG(FOLDVIEW_STATUS_VALID));
    const std::vector<std::string> expected = Expected(many.string());
    EXPECT_EQ(Names(list), expected);
    EXPECT_EQ(Get(list, KELA_Foldview_NumFiles), 5000u);

    // The window answers the pointer and keys with all of them listed.
    ASSERT_TRUE(tavro::driver::ActivateWindow(SystemWindow(win_)));
    auto *data = static_cast<KEL_ListData *>(INST_DATA(kel_->KEL_GetClass("List.kel"), list));
    const KEL_AreaData *area = KEL_AREADATA(data->ld_EntryArea);
    const LONG rowHeight = LONG(Get(list, KELA_List_EntryHeight));
    tavro::driver::ClickAt(SystemWindow(win_), WORD(area->mad_Left + 40), WORD(area->mad_Top + area->mad_AddTop + rowHeight / 2));
    RunLoopUntilIdle(app_);
    EXPECT_EQ(LONG(Get(list, KELA_List_Active)), 0);
    Set(win_, {{KELA_Window_ActiveObject, Addr(list)}});
    tavro::driver::TypeKey(RAWKEY_CRSRDOWN);
    RunLoopUntilIdle(app_);
    EXPECT_EQ(LONG(Get(list, KELA_List_Active)), 1);

    // Read again while the application task sleeps; the drawer goes before the results
    // are taken.
    Do(list, {KELM_Foldview_ReRead});
    IDOS->Delay(2);
    EXPECT_EQ(Get(list, KELA_List_Entries), 0u);
    fs::rename(many, moved);
    ReadUntilSettled(list);
    EXPECT_EQ(Names(list), expected);

    // The moved drawer read and waiting in the queue, then another directory.
    Set(list, {{KELA_Foldview_Directory, Addr("SYS:Work/Moved")}});
    IDOS->Delay(2);
    Set(list, {{KELA_Foldview_Directory, Addr("SYS:Work/Few")}});
    ReadUntilSettled(list);
    EXPECT_EQ(Names(list), std::vector<std::string>{"only one"});

    // Queued batches of a window that closes.
    Set(list, {{KELA_Foldview_Directory, Addr("SYS:Work/Moved")}});
    IDOS->Delay(2);
    Set(win_, {{KELA_Window_Open, FALSE}});
}

// A size text as the user's locale writes its numbers: its decimal point in the short
// size, its group separator in the exact count on the second line.
std::string Localised(const std::string &text) {
    tavro::testing::OpenedLibrary<LocaleIFace> locale("locale.library", 38);
    Locale *user = locale.iface ? locale.iface->OpenLocale(nullptr) : nullptr;
    EXPECT_NE(user, nullptr);
    if (!user) return text;
    const std::string point = reinterpret_cast<const char *>(user->loc_DecimalPoint);
    const std::string separator = reinterpret_cast<const char *>(user->loc_GroupSeparator);
    locale.iface->CloseLocale(user);
    const size_t secondLine = text.find(']');
    std::string out;
    bool pointDone = false;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '.') out += text[i];
        else if (secondLine != std::string::npos && i > secondLine) out += separator;
        else out += pointDone ? "." : point, pointDone = true;
    }
    return out;
}

// The size, flags and comment columns, by the rules of the size text and line breaks.
TEST_F(FoldviewTest, ColumnTexts) {
    const fs::path d = work_ / "Sizes";
    fs::create_directories(d);
    struct Case {
        const char *name;
        UQUAD size;
        const char *plain, *multi;
    } cases[] = {
        {"empty", 0, "<empty>", "<empty>"},
        {"b84", 84, "84 B", "84 B"}, // exact already: no second line repeating it
        {"b1023", 1023, "1023 B", "1023 B"},
        {"k1024", 1024, "1.0 kB", "1.0 kB\n\033P[80------]1.024"},
        {"k1536", 1536, "1.5 kB", "1.5 kB\n\033P[80------]1.536"},
        {"k6143", 6143, "5.9 kB", "5.9 kB\n\033P[80------]6.143"},
        {"k1048575", 1048575, "1023.9 kB", "1023.9 kB\n\033P[80------]1.048.575"},
        {"m1234567", 1234567, "1.1 MB", "1.1 MB\n\033P[80------]1.234.567"},
        {"m10485760", 10485760, "10.0 MB", "10.0 MB\n\033P[80------]10.485.760"},
        // Past the scan record's 32-bit size field: sparse files, so nothing is written.
        {"c4294967295", 4294967295ULL, "3.9 GB", "3.9 GB\n\033P[80------]4.294.967.295"},
        {"g4", 4ULL << 30, "4.0 GB", "4.0 GB\n\033P[80------]4.294.967.296"},
        {"g5", 5ULL << 30, "5.0 GB", "5.0 GB\n\033P[80------]5.368.709.120"},
    };
    for (const Case &c : cases) {
        Touch(d / c.name);
        fs::resize_file(d / c.name, c.size);
    }
    // A soft link shows its target's size, also past the examine block's 2 GiB.
    fs::create_symlink("SYS:Work/Sizes/g5", d / "link to g5");
    const std::string noBlanks(65, 'c');
    Touch(d / "commented");
    Touch(d / "long comment");
    Object *list = Shown("SYS:Work/Sizes");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(IDOS->SetComment("SYS:Work/Sizes/commented", "one two three"));
    ASSERT_TRUE(IDOS->SetComment("SYS:Work/Sizes/long comment", noBlanks.c_str()));
    ASSERT_TRUE(IDOS->SetProtection("SYS:Work/Sizes/empty", 0));
    Do(list, {KELM_Foldview_ReRead});
    ReadUntilSettled(list);
    ASSERT_EQ(Get(list, KELA_Foldview_Status), ULONG(FOLDVIEW_STATUS_VALID));
    for (const Case &c : cases) EXPECT_EQ(Columns(list, Index(list, c.name))[1], Localised(c.plain)) << c.name;
    EXPECT_EQ(Columns(list, Index(list, "link to g5"))[1], Localised("5.0 GB"));
    EXPECT_EQ(Columns(list, Index(list, "empty"))[4], "----rwed");
    EXPECT_EQ(Columns(list, Index(list, "commented"))[5], "one two three");

    Set(list, {{KELA_Foldview_ViewMode, 2}});
    for (const Case &c : cases) EXPECT_EQ(Columns(list, Index(list, c.name))[1], Localised(c.multi)) << c.name;
    EXPECT_EQ(Columns(list, Index(list, "empty"))[4], "----rwed\n\033P[80------]-rwx------");
    EXPECT_EQ(Columns(list, Index(list, "commented"))[5], "one two\nthree");
    EXPECT_EQ(Columns(list, Index(list, "long comment"))[5], noBlanks.substr(0, 33) + "\n" + noBlanks.substr(33));
    // A step past the largest mode wraps to the plain list.
    Set(list, {{KELA_Foldview_ViewMode, 3}});
    Set(list, {{KELA_Foldview_ViewMode, ULONG(-1)}});
    EXPECT_EQ(Get(list, KELA_Foldview_ViewMode), 0u);
}

// Clicks on the title row through the input device choose and reverse the sort.
TEST_F(FoldviewTest, TitleClicksSort) {
    const fs::path d = work_ / "Sort";
    fs::create_directories(d / "b drawer");
    const std::map<std::string, size_t> sizes = {{"a", 300}, {"B", 100}, {"c", 200}, {"d", 100}};
    for (const auto &[name, size] : sizes) Touch(d / name, size);
    Object *list = Shown("SYS:Work/Sort");
    ASSERT_NE(list, nullptr);
    ReadUntilSettled(list);
    ASSERT_EQ(Names(list), Expected(d.string()));
    // The size column's title button.
    auto *data = static_cast<KEL_ListData *>(INST_DATA(kel_->KEL_GetClass("List.kel"), list));
    Object *titles[10] = {};
    for (Object *child = nullptr;
         (child = reinterpret_cast<Object *>(Do(data->ld_TitleGroup, {KELM_Family_GetChild, ULONG(-2), Addr(child)})));)
        if (auto *c = reinterpret_cast<KEL_ListColumn *>(KEL_NOTIFYDATA(child)->nd_UserData); c && c->lc_Column < 10)
            titles[c->lc_Column] = child;
    ASSERT_NE(titles[1], nullptr);
    ASSERT_NE(titles[0], nullptr);
    ASSERT_TRUE(tavro::driver::ActivateWindow(SystemWindow(win_)));
    auto clickTitle = [&](int column = 1, UWORD qualifiers = 0) {
        const KEL_AreaData *t = KEL_AREADATA(titles[column]);
        if (qualifiers) tavro::driver::PressKey(RAWKEY_LSHIFT);
        tavro::driver::ClickAt(SystemWindow(win_), WORD(t->mad_Left + t->mad_Width / 2), WORD(t->mad_Top + t->mad_Height / 2));
        if (qualifiers) tavro::driver::ReleaseKey(RAWKEY_LSHIFT);
        RunLoopUntilIdle(app_);
        tavro::driver::Pause(2000000); // not a double click
    };
    // Sizes ascending, equal sizes by name, the drawer still first.
    clickTitle();
    EXPECT_EQ(Get(list, KELA_Foldview_SortType), 2u);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b drawer", "B", "d", "c", "a"}));
    clickTitle();
    EXPECT_EQ(Get(list, KELA_Foldview_SortHighLow), 1u);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b drawer", "a", "c", "B", "d"}));
    // The name column keeps the direction: names descending, the drawer first.
    clickTitle(0);
    EXPECT_EQ(Get(list, KELA_Foldview_SortType), 0u);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b drawer", "d", "c", "B", "a"}));
    // Shift on it steps the drawer grouping alone: last, mixed, first.
    const struct {
        ULONG dirs;
        std::vector<std::string> names;
    } steps[] = {{1, {"d", "c", "B", "a", "b drawer"}},
                 {2, {"d", "c", "b drawer", "B", "a"}},
                 {0, {"b drawer", "d", "c", "B", "a"}}};
    for (const auto &step : steps) {
        clickTitle(0, IEQUALIFIER_LSHIFT);
        EXPECT_EQ(Get(list, KELA_Foldview_SortDirs), step.dirs);
        EXPECT_EQ(Get(list, KELA_Foldview_SortType), 0u);
        EXPECT_EQ(Get(list, KELA_Foldview_SortHighLow), 1u);
        EXPECT_EQ(Names(list), step.names) << step.dirs;
    }
}

// Directories that cannot be read, or that went before the reader got to them, give an
// empty list with status 0 and no requester.
TEST_F(FoldviewTest, UnreadableDirectories) {
    Touch(work_ / "plain file");
    fs::create_directories(work_ / "Doomed");
    Touch(work_ / "Doomed" / "x");
    struct Case {
        const char *directory;
        std::function<void()> before;
    } cases[] = {
        {"SYS:Work/plain file", [] {}},
        {"SYS:Work/Missing", [] {}},
        {"NOSUCHVOLUME:", [] {}},
        {"SYS:Work/Doomed", [this] { fs::remove_all(work_ / "Doomed"); }},
    };
    for (const Case &c : cases) {
        Object *list = New("Foldview.kel", {{KELA_Foldview_Directory, Addr(c.directory)}});
        ASSERT_NE(list, nullptr);
        c.before();
        Object *view = New("Listview.kel", {{KELA_List_Self, Addr(list)}, {KELA_Area_FixedWidth, 200}, {KELA_Area_FixedHeight, 100}});
        Object *win = Win(Group({view}));
        ASSERT_TRUE(Open(win));
        for (int i = 0; i < 50; i++) RunLoopUntilIdle(app_), IDOS->Delay(1);
        EXPECT_EQ(Get(list, KELA_Foldview_Status), ULONG(FOLDVIEW_STATUS_INVALID)) << c.directory;
        EXPECT_EQ(Get(list, KELA_List_Entries), 0u) << c.directory;
        EXPECT_EQ(Get(list, KELA_Foldview_NumFiles), 0u) << c.directory;
        Set(win, {{KELA_Window_Open, FALSE}});
        Do(app_, {OM_REMMEMBER, Addr(win)});
        Dispose(win);
    }

}

// "[VOLUMES]" lists what dos's list holds, each name with its colon; late and
// non-binding assigns carry their paths and are not resolved.
TEST_F(FoldviewTest, VolumeList) {
    fs::create_directories(work_ / "Late");
    ASSERT_TRUE(IDOS->AssignLate("LATEONE", "SYS:Work/Late"));
    ASSERT_TRUE(IDOS->AssignPath("PATHONE", "SYS:Work"));
    std::map<std::string, std::string> expected; // name -> type text
    const ULONG flags = LDF_READ | LDF_DEVICES | LDF_VOLUMES | LDF_ASSIGNS;
    std::vector<std::pair<std::string, LONG>> listed;
    DosList *dl = IDOS->LockDosList(flags);
    while ((dl = IDOS->NextDosEntry(dl, flags & ~LDF_READ))) {
        if (dl->dol_Type == DLT_DEVICE && !dl->dol_Task) continue;
        listed.push_back({std::string(BSTR_TEXT(dl->dol_Name), BSTR_LENGTH(dl->dol_Name)) + ":", dl->dol_Type});
    }
    IDOS->UnLockDosList(flags);
    for (const auto &[name, type] : listed) {
        const bool bound = type == DLT_LATE || type == DLT_NONBINDING;
        if (!bound) {
            BPTR lock = IDOS->Lock(name.c_str(), SHARED_LOCK);
            if (!lock) continue;
            IDOS->UnLock(lock);
        }
        expected[name] = type == DLT_DEVICE ? "<Device>" : type == DLT_VOLUME ? "<Volume>" : "<Assign>";
    }
    ASSERT_TRUE(expected.count("SYS:") && expected.count("LATEONE:") && expected.count("PATHONE:"));

    Object *list = Shown(FOLDVIEW_VOLUMES);
    ASSERT_NE(list, nullptr);
    ReadUntilSettled(list);
    ASSERT_EQ(Get(list, KELA_Foldview_Status), ULONG(FOLDVIEW_STATUS_VALID));
    std::map<std::string, std::string> shown;
    const LONG n = LONG(Get(list, KELA_List_Entries));
    for (LONG i = 0; i < n; i++) {
        const auto cols = Columns(list, i);
        shown[Names(list)[size_t(i)]] = cols[6];
        if (Names(list)[size_t(i)] == "LATEONE:") {
            EXPECT_EQ(cols[5], "<SYS:Work/Late>");
        }
        if (Names(list)[size_t(i)] == "PATHONE:") {
            EXPECT_EQ(cols[5], "[SYS:Work]");
        }
    }
    EXPECT_EQ(shown, expected);
    // The volume list's own format: sorted by type, descending, small pictures.
    EXPECT_EQ(Get(list, KELA_Foldview_SortType), 5u);
    EXPECT_EQ(Get(list, KELA_Foldview_SortHighLow), 1u);
    EXPECT_EQ(Get(list, KELA_Foldview_ViewMode), 1u);
    // Capacities of the system volume.
    const LONG sys = Index(list, "SYS:");
    ASSERT_GE(sys, 0);
    EXPECT_NE(Columns(list, sys)[1], "");
    IDOS->AssignLock("LATEONE", 0);
    IDOS->AssignLock("PATHONE", 0);
}

} // namespace

namespace {

// Standard CRC-32 (reflected, polynomial 0xedb88320) of a text.
ULONG Crc32(const std::string &text) {
    ULONG crc = 0xffffffff;
    for (unsigned char c : text) {
        crc ^= c;
        for (int k = 0; k < 8; k++) crc = crc & 1 ? (crc >> 1) ^ 0xedb88320 : crc >> 1;
    }
    return ~crc;
}

std::string FullName(const char *name) {
    char buf[512] = "";
    BPTR lock = IDOS->Lock(name, SHARED_LOCK);
    if (lock) IDOS->NameFromLock(lock, buf, sizeof buf);
    IDOS->UnLock(lock);
    return buf;
}

std::string Hex(ULONG key) {
    char buf[16];
    snprintf(buf, sizeof buf, "%08lx", static_cast<unsigned long>(key));
    return buf;
}

// The column format of a directory is kept in the settings file under the key of its
// full name, found again for the drawers below it, and written back when a list that
// changed it goes; lines of another layout are not taken.
TEST_F(FoldviewTest, FormatsRememberedPerDirectory) {
    fs::create_directories(work_ / "Fmt" / "Sub");
    Touch(work_ / "Fmt" / "Sub" / "small", 1);
    Touch(work_ / "Fmt" / "Sub" / "large", 2);
    const std::string parent = FullName("SYS:Work/Fmt"), sub = FullName("SYS:Work/Fmt/Sub");
    ASSERT_FALSE(parent.empty());
    const std::string columns = "C=7,C=0 MIW=50 MAW=-2,C=1 P=\033r,C=9 P=\033r H,C=8 P=\033r  ,C=2 P=\033r H,C=3 P=\033r H,"
                                "C=4 P=\033r H,C=6 H,C=5 H";
    // A line of eleven columns is refused as a line of one is.
    fs::create_directories(work_ / "Wide");
    Touch(work_ / "Wide" / "a", 2);
    Touch(work_ / "Wide" / "b", 1);
    const std::string wide = FullName("SYS:Work/Wide");
    ASSERT_FALSE(wide.empty());
    if (BPTR made = IDOS->CreateDir("ENV:kel")) IDOS->UnLock(made);
    const std::string file = "0000002a MODE=2 C=0\n" + Hex(Crc32(parent)) + " MODE=0 SORT=2 HILO=1 " + columns + "\n" +
                             Hex(Crc32(wide)) + " MODE=0 SORT=2 HILO=0 " + columns + ",C=9 H\n";
    BPTR fh = IDOS->Open("ENV:kel/Foldview-Format.txt", MODE_NEWFILE);
    ASSERT_TRUE(fh);
    IDOS->Write(fh, file.data(), LONG(file.size()));
    IDOS->Close(fh);

    Object *eleven = Shown("SYS:Work/Wide");
    ASSERT_NE(eleven, nullptr);
    ReadUntilSettled(eleven);
    EXPECT_EQ(Get(eleven, KELA_Foldview_SortType), 0u) << "the refused line's sort";
    EXPECT_EQ(Names(eleven), (std::vector<std::string>{"a", "b"}));

    Object *list = Shown("SYS:Work/Fmt/Sub");
    ASSERT_NE(list, nullptr);
    ReadUntilSettled(list);
    EXPECT_EQ(Get(list, KELA_Foldview_SortType), 2u) << "the parent's format";
    EXPECT_EQ(Get(list, KELA_Foldview_SortHighLow), 1u);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"large", "small"}));

    Set(list, {{KELA_Foldview_SortType, 0}});
    EXPECT_EQ(Names(list), (std::vector<std::string>{"small", "large"}));
    Set(win_, {{KELA_Window_Open, FALSE}});
    Do(app_, {OM_REMMEMBER, Addr(win_)});
    Dispose(win_);
    win_ = nullptr;

    const std::vector<std::string> lines = Lines(tavro::testing::ReadDosFile("ENV:kel/Foldview-Format.txt"));
    // The parent's line as it was, the drawer's own as the list reads its columns back;
    // the one-column line is gone.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Hex(Crc32(parent)) + " MODE=0 SORT=2 HILO=1 " + columns);
    const std::string own = Hex(Crc32(sub)) + " MODE=0 SORT=0 HILO=1 C=7,C=0 ";
    EXPECT_EQ(lines[1].substr(0, own.size()), own);
    EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), ','), 9);
}

// A volume root is keyed by its name without the ":" ("RAM:" as "RAM"), a drawer of the
// same name on it by its full name ("RAM:RAM"); the drawer takes the root's format until it
// has one of its own.
TEST_F(FoldviewTest, AVolumeRootAndADrawerOfItsNameKeepFormatsApart) {
    const std::string root = FullName("RAM:");
    ASSERT_GT(root.size(), 1u);
    ASSERT_EQ(root.back(), ':');
    const std::string volume = root.substr(0, root.size() - 1), drawer = root + volume;
    struct Made {
        std::string drawer;
        Made(const std::string &d) : drawer(d) {
            if (BPTR made = IDOS->CreateDir(drawer.c_str())) IDOS->UnLock(made);
        }
        ~Made() {
            IDOS->DeleteFile(drawer.c_str());
            IDOS->DeleteFile("ENV:kel/Foldview-Format.txt");
        }
    } made(drawer);
    ASSERT_EQ(FullName(drawer.c_str()), drawer);
    const std::string columns = "C=7,C=0 MIW=50 MAW=-2,C=1 P=\033r,C=9 P=\033r H,C=8 P=\033r  ,C=2 P=\033r H,C=3 P=\033r H,"
                                "C=4 P=\033r H,C=6 H,C=5 H";
    if (BPTR env = IDOS->CreateDir("ENV:kel")) IDOS->UnLock(env);
    const std::string file = Hex(Crc32(volume)) + " MODE=0 SORT=2 HILO=1 " + columns + "\n";
    BPTR fh = IDOS->Open("ENV:kel/Foldview-Format.txt", MODE_NEWFILE);
    ASSERT_TRUE(fh);
    IDOS->Write(fh, file.data(), LONG(file.size()));
    IDOS->Close(fh);
    auto close = [&] {
        Set(win_, {{KELA_Window_Open, FALSE}});
        Do(app_, {OM_REMMEMBER, Addr(win_)});
        Dispose(win_);
        win_ = nullptr;
    };
    auto lines = [] { return Lines(tavro::testing::ReadDosFile("ENV:kel/Foldview-Format.txt")); };
    // A saved line's key and its format up to the first column, which the list reads back.
    auto head = [](const std::string &line) { return line.substr(0, std::string("01234567 MODE=0 SORT=0 HILO=1 C=7,C=0 ").size()); };

    Object *list = Shown(root.c_str());
    ASSERT_NE(list, nullptr);
    ReadUntilSettled(list);
    EXPECT_EQ(Get(list, KELA_Foldview_SortType), 2u) << "the root's own format";
    Set(list, {{KELA_Foldview_SortType, 3}});
    close();
    std::vector<std::string> kept = lines();
    ASSERT_EQ(kept.size(), 1u) << "the root's line replaced, under the same key";
    EXPECT_EQ(head(kept[0]), Hex(Crc32(volume)) + " MODE=0 SORT=3 HILO=1 C=7,C=0 ");

    list = Shown(drawer.c_str());
    ASSERT_NE(list, nullptr);
    ReadUntilSettled(list);
    EXPECT_EQ(Get(list, KELA_Foldview_SortType), 3u) << "the drawer takes the root's format";
    Set(list, {{KELA_Foldview_SortType, 4}});
    close();
    kept = lines();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(head(kept[0]), Hex(Crc32(volume)) + " MODE=0 SORT=3 HILO=1 C=7,C=0 ");
    EXPECT_EQ(head(kept[1]), Hex(Crc32(drawer)) + " MODE=0 SORT=4 HILO=1 C=7,C=0 ");
}

} // namespace

namespace {

struct Image {
    ULONG width = 0, height = 0;
    std::vector<ULONG> pixels;
};
// The picture the thumbnail column shows ("\033A[address]"), empty when it shows none.
Image Pictured(const std::string &column) {
    Image out;
    const size_t at = column.find("\033A[");
    if (at == std::string::npos) return out;
    const auto *image = reinterpret_cast<const ULONG *>(strtoul(column.c_str() + at + 3, nullptr, 16));
    out.width = image[0], out.height = image[1];
    out.pixels.assign(image + 4, image + 4 + out.width * out.height);
    return out;
}
// netpbm's plain reading of a picture, as 0xFFRRGGBB.
std::vector<ULONG> ReadPlainPnm(const std::string &file, ULONG *w, ULONG *h) {
    std::ifstream in(file);
    std::string magic;
    ULONG max = 0;
    in >> magic >> *w >> *h >> max;
    std::vector<ULONG> out;
    for (ULONG i = 0; i < *w * *h; i++) {
        ULONG r, g, b;
        in >> r >> g >> b;
        out.push_back(0xff000000UL | r << 16 | g << 8 | b);
    }
    return out;
}
// Bilinear scaling in 16.16 fixed point, as the thumbnails are made.
std::vector<ULONG> Bilinear(const std::vector<ULONG> &src, ULONG sw, ULONG sh, ULONG w, ULONG h) {
    std::vector<ULONG> out;
    const uint64_t stepX = (uint64_t(sw) * 65536 - 65536) / w, stepY = (uint64_t(sh) * 65536 - 65536) / h;
    for (ULONG y = 0; y < h; y++)
        for (ULONG x = 0; x < w; x++) {
            const uint64_t px = x * stepX, py = y * stepY;
            const ULONG ix = ULONG(px >> 16), iy = ULONG(py >> 16), fx = ULONG(px & 0xffff), fy = ULONG(py & 0xffff);
            const ULONG ix1 = std::min(ix + 1, sw - 1), iy1 = std::min(iy + 1, sh - 1);
            const uint64_t w0 = uint64_t(65535 - fx) * (65535 - fy) / 65536, w1 = uint64_t(fx) * (65535 - fy) / 65536,
                           w2 = uint64_t(65535 - fx) * fy / 65536, w3 = 65536 - w0 - w1 - w2;
            const ULONG p[4] = {src[iy * sw + ix], src[iy * sw + ix1], src[iy1 * sw + ix], src[iy1 * sw + ix1]};
            const uint64_t wt[4] = {w0, w1, w2, w3};
            ULONG v = 0;
            for (int shift = 24; shift >= 0; shift -= 8) {
                uint64_t sum = 0;
                for (int k = 0; k < 4; k++) sum += wt[k] * ((p[k] >> shift) & 0xff);
                v |= ULONG(sum / 65536) << shift;
            }
            out.push_back(v);
        }
    return out;
}

// Pictures made by netpbm get thumbnails in the reader process: sizes kept in proportion
// and never enlarged in the large image, the small one always 20 x 15, pixels scaled
// bilinearly; a picture out of range, an all-black one and a text file as the rules say.
// A second list on the same drawer shares the records, and a list read again finds them
// without asking its reader.
const std::string kLongName = "a picture whose name runs on well past sixty-four characters, as names may";

TEST_F(FoldviewTest, ThumbnailsOfPictures) {
    const fs::path d = work_ / "Pictures";
    fs::create_directories(d / "Sub");
    for (const char *name : {"wide.png", "tall.png", "small.png", "thin.png", "black.png", "six.png", "longest.png", "toolong.png"})
        fs::copy_file(fs::path(PICTURE_DIR) / name, d / name);
    Touch(d / "readme.TXT", 10);
    // Icons with a direct image of four colours: one of a file that no datatype reads, one
    // of a drawer.
    const std::vector<ULONG> iconPixels = {0xff102030, 0xff405060, 0x80708090, 0xffa0b0c0};
    {
        tavro::testing::OpenedLibrary<IconIFace> icon("icon.library", 44);
        ASSERT_NE(icon.iface, nullptr);
        Touch(d / "photo.jpg", 40);
        Touch(d / (kLongName + ".jpg"), 40);
        const std::string longPath = "SYS:Work/Pictures/" + kLongName + ".jpg";
        for (auto [path, type] : {std::pair{"SYS:Work/Pictures/photo.jpg", WBPROJECT}, {"SYS:Work/Pictures/Sub", WBDRAWER},
                                  {longPath.c_str(), WBPROJECT}}) {
            DiskObject *o = icon.iface->GetDefDiskObject(type);
            ASSERT_NE(o, nullptr);
            std::vector<UBYTE> bytes;
            for (ULONG p : iconPixels)
                for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(UBYTE(p >> shift));
            IconImageRecord record{2, 2, -1, 0, 17, nullptr, bytes.data()};
            icon.iface->IconControl(o, ICONCTRLA_SetImageKind, ICONIMAGE_DIRECT, ICONCTRLA_SetImageData1, Addr(&record), TAG_DONE);
            EXPECT_TRUE(icon.iface->PutDiskObject(path, o)) << path;
            icon.iface->FreeDiskObject(o);
        }
    }
    Object *list = Shown("SYS:Work/Pictures", {{KELA_Foldview_ViewMode, 2}});
    ASSERT_NE(list, nullptr);
    KELP_Class *cl = kel_->KEL_GetClass("Foldview.kel");
    auto entry = [&](const std::string &name) {
        ULONG msg[] = {KELM_List_GetEntry, ULONG(Index(list, name)), 0};
        return reinterpret_cast<FoldviewEntry *>(kel::DoSuper(cl, list, reinterpret_cast<Msg>(msg)));
    };
    auto settled = [&] {
        for (int i = 0; i < 3000; i++) {
            RunLoopUntilIdle(app_);
            bool busy = Get(list, KELA_Foldview_Status) != FOLDVIEW_STATUS_VALID;
            for (const std::string &n : Names(list)) busy |= entry(n)->fe_ThumbState != -1;
            if (!busy) return;
            IDOS->Delay(1);
        }
    };
    settled();
    ASSERT_EQ(Get(list, KELA_Foldview_Status), ULONG(FOLDVIEW_STATUS_VALID));
    const struct {
        const char *name;
        ULONG width, height, colour;
        const char *info;
    } cases[] = {
        {"wide.png", 48, 36, 0xffff0000, "640 x 480 x 24"},
        {"tall.png", 10, 36, 0xff00ff00, "30 x 100 x 24"},
        {"small.png", 20, 10, 0xff0000ff, "20 x 10 x 24"},
        {"black.png", 8, 6, 0xff000000, "8 x 6 x 24"}, // opaque: stays black
        // The longest side a thumbnail is made of; the short side keeps one row.
        {"longest.png", 48, 1, 0xffff00ff, "9999 x 2 x 1"},
    };
    for (const auto &c : cases) {
        const auto cols = Columns(list, Index(list, c.name));
        const Image large = Pictured(cols[7]);
        EXPECT_EQ(large.width, c.width) << c.name;
        EXPECT_EQ(large.height, c.height) << c.name;
        EXPECT_EQ(large.pixels, std::vector<ULONG>(c.width * c.height, c.colour)) << c.name;
        EXPECT_EQ(cols[0], std::string(c.name) + "\n\033P[80------]   " + c.info);
    }
    // The large mode hides the name column: the picture's column carries the name's title,
    // and under the name the picture's size.
    Set(list, {{KELA_Foldview_ViewMode, 3}});
    const std::string title = Columns(list, -1)[7];
    EXPECT_EQ(title.rfind("\033\033\033I[6:22]", 0), 0u) << title;
    EXPECT_NE(title.find("Name"), std::string::npos) << title;
    for (const auto &c : cases) {
        const std::string cell = Columns(list, Index(list, c.name))[7];
        const std::string under = std::string("\n") + c.name + "\n\033P[80------]" + c.info;
        EXPECT_EQ(cell.rfind("\033c\033A[", 0), 0u) << cell;
        EXPECT_EQ(cell.size() >= under.size() ? cell.substr(cell.size() - under.size()) : cell, under) << c.name;
    }
    EXPECT_EQ(Columns(list, Index(list, "photo.jpg"))[7].find("\033P"), std::string::npos) << "an icon's picture has no size";
    Set(list, {{KELA_Foldview_ViewMode, 2}});
    // Out of range, and a text file that is never asked for.
    for (const char *name : {"thin.png", "toolong.png"}) {
        EXPECT_EQ(Columns(list, Index(list, name))[7], "") << name;
        EXPECT_EQ(entry(name)->fe_Thumbnail, nullptr) << name;
    }
    EXPECT_EQ(Columns(list, Index(list, "readme.TXT"))[7], "");
    // The file datatypes cannot read shows its icon, also under a name longer than 64
    // characters; the drawer its own.
    for (const std::string &name : {std::string("photo.jpg"), std::string("Sub"), kLongName + ".jpg"}) {
        const Image fromIcon = Pictured(Columns(list, Index(list, name))[7]);
        EXPECT_EQ(fromIcon.width, 2u) << name;
        EXPECT_EQ(fromIcon.pixels, iconPixels) << name;
    }

    // Six colours: the large image is the picture itself, the small one 20 x 15 scaled.
    ULONG sw = 0, sh = 0;
    const std::vector<ULONG> six = ReadPlainPnm(std::string(PICTURE_DIR) + "/six.ref.pnm", &sw, &sh);
    ASSERT_EQ(six.size(), 6u);
    EXPECT_EQ(Pictured(Columns(list, Index(list, "six.png"))[7]).pixels, six);
    Set(list, {{KELA_Foldview_ViewMode, 1}});
    const Image small = Pictured(Columns(list, Index(list, "six.png"))[7]);
    EXPECT_EQ(small.width, 20u);
    EXPECT_EQ(small.height, 15u);
    EXPECT_EQ(small.pixels, Bilinear(six, sw, sh, 20, 15));

    // A second list on the drawer shares the records; read again, the first list attaches
    // them while it builds its entries.
    const FoldviewEntry *wide = entry("wide.png");
    Object *second = New("Foldview.kel", {{KELA_Foldview_Directory, Addr("SYS:Work/Pictures")}, {KELA_Foldview_ViewMode, 1}});
    ASSERT_NE(second, nullptr);
    Object *view = New("Listview.kel", {{KELA_List_Self, Addr(second)}, {KELA_Area_FixedWidth, 200}, {KELA_Area_FixedHeight, 100}});
    Object *win = Win(Group({view}), {{KELA_Window_LeftEdge, 330}, {KELA_Window_TopEdge, 20}});
    ASSERT_TRUE(Open(win));
    ReadUntilSettled(second);
    ULONG msg[] = {KELM_List_GetEntry, ULONG(Index(second, "wide.png")), 0};
    const auto *other = reinterpret_cast<FoldviewEntry *>(kel::DoSuper(cl, second, reinterpret_cast<Msg>(msg)));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->fe_ThumbState, -1);
    EXPECT_EQ(other->fe_Thumbnail, wide->fe_Thumbnail);
    Set(win, {{KELA_Window_Open, FALSE}});
    Do(app_, {OM_REMMEMBER, Addr(win)});
    Dispose(win);
    Do(list, {KELM_Foldview_ReRead});
    ReadUntilSettled(list);
    EXPECT_EQ(entry("wide.png")->fe_ThumbState, -1);
    EXPECT_EQ(Pictured(Columns(list, Index(list, "wide.png"))[7]).width, 20u);
    kel_->KEL_FreeClass(cl);
}

// A picture class that delivers no pixel array: the thumbnail is made from the picture's
// bitmap as laid out for the screen, a direct-colour picture and a palette one alike. The
// real picture class is made to refuse the read for the length of the test.
HOOKFUNC gPictureDispatch = nullptr;
ULONG RefusesPixelArrays(Hook *h, APTR o, APTR m) {
    if (static_cast<Msg>(m)->MethodID == PDTM_READPIXELARRAY) return 0;
    return gPictureDispatch(h, o, m);
}

TEST_F(FoldviewTest, ThumbnailsFromTheBitmapWhenThePixelReadIsRefused) {
    tavro::testing::OpenedLibrary<DTClassIFace> picture("datatypes/picture.datatype", 0);
    ASSERT_NE(picture.iface, nullptr);
    IClass *cl = picture.iface->ObtainClassPointer();
    ASSERT_NE(cl, nullptr);
    gPictureDispatch = cl->cl_Dispatcher.h_Entry;
    cl->cl_Dispatcher.h_Entry = RefusesPixelArrays;
    struct Restore {
        IClass *cl;
        ~Restore() { cl->cl_Dispatcher.h_Entry = gPictureDispatch; }
    } restore{cl};

    const fs::path d = work_ / "Refused";
    fs::create_directories(d);
    for (const char *name : {"six.png", "sixpalette.png"}) fs::copy_file(fs::path(PICTURE_DIR) / name, d / name);
    Object *list = Shown("SYS:Work/Refused", {{KELA_Foldview_ViewMode, 2}});
    ASSERT_NE(list, nullptr);
    KELP_Class *kcl = kel_->KEL_GetClass("Foldview.kel");
    auto state = [&](const std::string &name) {
        ULONG msg[] = {KELM_List_GetEntry, ULONG(Index(list, name)), 0};
        return reinterpret_cast<FoldviewEntry *>(kel::DoSuper(kcl, list, reinterpret_cast<Msg>(msg)))->fe_ThumbState;
    };
    for (int i = 0; i < 3000; i++) {
        RunLoopUntilIdle(app_);
        if (Get(list, KELA_Foldview_Status) == FOLDVIEW_STATUS_VALID && state("six.png") == -1 && state("sixpalette.png") == -1) break;
        IDOS->Delay(1);
    }
    kel_->KEL_FreeClass(kcl);

    // On the 8-bit screen every colour becomes the screen's nearest one.
    ULONG sw = 0, sh = 0;
    const std::vector<ULONG> six = ReadPlainPnm(std::string(PICTURE_DIR) + "/six.ref.pnm", &sw, &sh);
    ASSERT_EQ(six.size(), 6u);
    std::vector<ULONG> onScreen;
    for (ULONG c : six) {
        ULONG best = 0, bestDistance = ~0UL;
        for (ULONG pen = 0; pen < 256; pen++) {
            ULONG rgb[3] = {};
            IGraphics->GetRGB32(screen_->ViewPort.ColorMap, pen, 1, rgb);
            const LONG dr = LONG(rgb[0] >> 24) - LONG((c >> 16) & 0xff), dg = LONG(rgb[1] >> 24) - LONG((c >> 8) & 0xff),
                       db = LONG(rgb[2] >> 24) - LONG(c & 0xff);
            const ULONG distance = ULONG(dr * dr + dg * dg + db * db);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = 0xff000000UL | (rgb[0] >> 24) << 16 | (rgb[1] >> 24) << 8 | rgb[2] >> 24;
            }
        }
        onScreen.push_back(best);
    }
    for (const char *name : {"six.png", "sixpalette.png"}) {
        const Image large = Pictured(Columns(list, Index(list, name))[7]);
        EXPECT_EQ(large.width, 3u) << name;
        EXPECT_EQ(large.height, 2u) << name;
        EXPECT_EQ(large.pixels, onScreen) << name;
    }
}

// Entries without a picture of their own show the default one of their kind, made from
// the icons in ENV:sys when the library is first opened.
TEST_F(FoldviewTest, DefaultPicturesFromEnvSys) {
    const std::vector<ULONG> pixels = {0xff112233, 0xff445566, 0xff778899, 0xffaabbcc};
    {
        tavro::testing::OpenedLibrary<IconIFace> icon("icon.library", 44);
        ASSERT_NE(icon.iface, nullptr);
        if (BPTR made = IDOS->CreateDir("ENV:sys")) IDOS->UnLock(made);
        DiskObject *o = icon.iface->GetDefDiskObject(WBDRAWER);
        ASSERT_NE(o, nullptr);
        std::vector<UBYTE> bytes;
        for (ULONG p : pixels)
            for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(UBYTE(p >> shift));
        IconImageRecord record{2, 2, -1, 0, 17, nullptr, bytes.data()};
        icon.iface->IconControl(o, ICONCTRLA_SetImageKind, ICONIMAGE_DIRECT, ICONCTRLA_SetImageData1, Addr(&record), TAG_DONE);
        ASSERT_TRUE(icon.iface->PutDiskObject("ENV:sys/def_Drawer", o));
        icon.iface->FreeDiskObject(o);
    }
    fs::create_directories(work_ / "D" / "Plain");
    Touch(work_ / "D" / "file");
    Object *list = Shown("SYS:Work/D", {{KELA_Foldview_ViewMode, 1}});
    ASSERT_NE(list, nullptr);
    ReadUntilSettled(list);
    const Image shown = Pictured(Columns(list, Index(list, "Plain"))[7]);
    EXPECT_EQ(shown.width, 20u) << "the small image in mode 1";
    EXPECT_EQ(shown.pixels, Bilinear(pixels, 2, 2, 20, 15));
    EXPECT_EQ(Columns(list, Index(list, "file"))[7], "") << "a file has no default picture";
    IDOS->DeleteFile("ENV:sys/def_Drawer.info");
}

} // namespace
