// Infopage.kel and Kelinfo.kel loaded by name: the page's version facts and sections in
// its two layouts, the obsolete files it finds and deletes through its button, the class
// list it reveals, and the about window an application's about request opens and keeps.
#include "played_input.h"
#include <tavro/intuition_host.h>
#include <tavro/library_interface.h>
#include <proto/dos.h>
#include <kel/object.h>
#include <kel/ids/application.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/settings.h>
#include <kel/ids/window.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace kel::testing {
namespace {

const char *const kObsolete[] = {"KEL:Libs/kelgfx.library", "KEL:Libs/kel/kelrexx.library", "KEL:Libs/kel/kel/Virtgroup.kel"};

class InfopageTest : public InstalledPluginsTest {
protected:
    static void SetUpTestSuite() {
        InstalledPluginsTest::SetUpTestSuite();
        InstallPlugins({{KEL_INFOPAGE_FILE, "Infopage.kel"}, {KEL_KELINFO_FILE, "Kelinfo.kel"}, {KEL_PIXMAP_FILE, "Pixmap.kel"}});
        tavro::testing::InstallModule(KELLOCALE_FILE, "Libs/kellocale.library");
        tavro::testing::InstallModule(BZ2_LIBRARY_FILE, "Libs/bz2.library");
        // "KEL:" is the toolkit's tree below the system, as a booted system assigns it.
        std::filesystem::create_directories(std::filesystem::path(tavro::testing::TreeRoot()) / "kel");
        tavro::LibraryInterface<DOSIFace> dos;
        dos.open("dos.library", 36);
        ASSERT_NE(dos.get(), nullptr);
        BPTR lock = dos.get()->Lock("KEL:", SHARED_LOCK);
        if (lock) dos.get()->UnLock(lock);
        else dos.get()->AssignLock("KEL", dos.get()->Lock("SYS:kel", SHARED_LOCK));
        dos.close();
    }
    void TearDown() override {
        InstalledPluginsTest::TearDown();
        for (const char *f : kObsolete) std::filesystem::remove_all(tavro::HostPath(f));
    }
    static void Place(const char *file) {
        const std::string host = tavro::HostPath(file);
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        std::ofstream(host) << "old";
    }
    static Object *Lower(Object *page) { return Children(page)[1]; }
    // The facts grid's values: version, release, date, compiler, target.
    static std::vector<std::string> Facts(Object *page) {
        const auto grid = Children(Children(Children(Children(page)[0])[1])[0]);
        std::vector<std::string> out;
        for (size_t k = 1; k < grid.size(); k += 2) out.push_back(Text(grid[k], KELA_Text_Contents));
        return out;
    }
    // The about windows among the application's windows, by the window's ID.
    std::vector<Object *> AboutWindows() {
        std::vector<Object *> out;
        auto *list = reinterpret_cast<MinList *>(Get(app_, KELA_Application_WindowList));
        for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ)
            if (Get(BASEOBJECT(n), KELA_Window_ID) == 0x4b454c41) out.push_back(BASEOBJECT(n)); // "KELA"
        return out;
    }
    static std::string PreParse(Object *o) {
        const char *t = Text(o, KELA_Text_PreParse);
        return t ? t : "";
    }
};

// The core library's identification string gives the version and date; the page layout
// has nothing below the top part when no obsolete file exists.
TEST_F(InfopageTest, VersionFactsAndThePageLayoutWithoutObsoleteFiles) {
    Object *page = New("Infopage.kel", {});
    ASSERT_NE(page, nullptr);
    Library *kel = IExec->OpenLibrary("kelmaster.library", 0);
    ASSERT_NE(kel, nullptr);
    const std::string id = reinterpret_cast<const char *>(kel->lib_IdString);
    IExec->CloseLibrary(kel);
    std::smatch parts;
    ASSERT_TRUE(std::regex_search(id, parts, std::regex(R"(([0-9]+\.[0-9]+) \(([0-9.]+)\))"))) << id;
    EXPECT_EQ(Facts(page), (std::vector<std::string>{parts[1], "3.9", parts[2], "GCC 4.2.4", "TV4/PPC"}));
    EXPECT_TRUE(Children(Lower(page)).empty());
    EXPECT_EQ(Get(page, KELA_Notify_Version), 20u);
    Dispose(page);
}

// Three obsolete files found under the two directories (one of them a drawer that cannot
// go); the button says how many; pressing it deletes the two it can, marks every line and
// gives way to the count of deleted files.
TEST_F(InfopageTest, ObsoleteFilesAreListedAndDeletedThroughTheButton) {
    for (const char *f : kObsolete) Place(f);
    // A drawer with something in it cannot be deleted.
    std::filesystem::remove(tavro::HostPath(kObsolete[2]));
    std::filesystem::create_directories(tavro::HostPath(kObsolete[2]));
    std::ofstream(tavro::HostPath(kObsolete[2]) + "/inside") << "x";
    Object *page = New("Infopage.kel", {});
    ASSERT_NE(page, nullptr);
    const auto lower = Children(Lower(page));
    ASSERT_EQ(lower.size(), 2u) << "a bar and the obsolete row";
    const auto row = Children(lower[1]);
    ASSERT_EQ(row.size(), 3u);
    Object *button = row[2];
    const auto lines = Children(row[0]);
    ASSERT_EQ(lines.size(), 5u) << "the heading, a space and three files";
    const std::regex path(R"(   \* .*(kelgfx\.library|kelrexx\.library|Virtgroup\.kel))");
    for (size_t k = 2; k < lines.size(); k++) {
        EXPECT_TRUE(std::regex_match(std::string(Text(lines[k], KELA_Text_Contents)), path)) << Text(lines[k], KELA_Text_Contents);
        EXPECT_EQ(Get(lines[k], KELA_Notify_UserData), 0x4321u);
    }
    Object *win = Show(Group({page}), false, {{KELA_Window_Height, 460}});
    const unsigned long beeps = tavro::DisplayBeepCount();
    ClickAt(win, MidX(button), MidY(button));
    EXPECT_EQ(tavro::DisplayBeepCount(), beeps + 1) << "one flash for the file that stayed";
    EXPECT_FALSE(std::filesystem::exists(tavro::HostPath(kObsolete[0])));
    EXPECT_FALSE(std::filesystem::exists(tavro::HostPath(kObsolete[1])));
    EXPECT_TRUE(std::filesystem::exists(tavro::HostPath(kObsolete[2])));
    EXPECT_EQ(PreParse(lines[2]), "\033P[40------]");
    EXPECT_EQ(PreParse(lines[3]), "\033P[40------]");
    EXPECT_EQ(PreParse(lines[4]), "\033P[ffff00]");
    EXPECT_EQ(PreParse(lines[0]), "\033b") << "the heading stays while a file is left";
    const auto after = Children(lower[1]);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_STREQ(Text(after[2], KELA_Text_Contents), "2 files\ndeleted.");
}

TEST_F(InfopageTest, TheButtonCountsAndStaysWhenNothingCouldBeDeleted) {
    std::filesystem::create_directories(tavro::HostPath(kObsolete[2]));
    std::ofstream(tavro::HostPath(kObsolete[2]) + "/inside") << "x";
    Object *page = New("Infopage.kel", {});
    ASSERT_NE(page, nullptr);
    Object *button = Children(Children(Lower(page))[1])[2];
    EXPECT_STREQ(Text(button, KELA_Text_Contents), "Delete\n1 files");
    Object *win = Show(Group({page}), false, {{KELA_Window_Height, 460}});
    for (int press = 0; press < 2; press++) {
        const unsigned long beeps = tavro::DisplayBeepCount();
        ClickAt(win, MidX(button), MidY(button));
        EXPECT_EQ(tavro::DisplayBeepCount(), beeps + 1);
        EXPECT_EQ(Children(Children(Lower(page))[1])[2], button) << "the button stays";
    }
}

// The window layout (asked for by a title of none) shows the loaded classes behind Show:
// other makers' first, then the toolkit's own, each by name ignoring case.
TEST_F(InfopageTest, TheWindowLayoutListsTheLoadedClasses) {
    Object *page = New("Infopage.kel", {{KELA_Window_Title, 0}});
    ASSERT_NE(page, nullptr);
    const auto lower = Children(Lower(page));
    ASSERT_EQ(lower.size(), 3u) << "a bar, the class section and the space below";
    const auto section = Children(lower[1]);
    const auto buttonRow = Children(section[0]);
    Object *view = section[1];
    Object *list = reinterpret_cast<Object *>(Get(view, KELA_Listview_List));
    const ULONG entries = Get(list, KELA_List_Entries);
    EXPECT_GE(entries, 1u) << "Infopage.kel itself is loaded";
    EXPECT_EQ(std::string(Text(buttonRow[0], KELA_Text_Contents)), std::to_string(entries) + " external classes loaded.");
    std::vector<std::string> names;
    bool ownSeen = false;
    for (ULONG k = 0; k < entries; k++) {
        KEL_CclistEntry *e = nullptr;
        Do(list, {KELM_List_GetEntry, k, Addr(&e)});
        ASSERT_NE(e, nullptr);
        const bool own = std::string(e->ce_Author).find("KEL Developers") != std::string::npos;
        EXPECT_FALSE(ownSeen && !own) << e->ce_Name << " after the toolkit's own";
        ownSeen = ownSeen || own;
        names.push_back(e->ce_Name);
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "Infopage.kel"), names.end());
    Object *win = Show(Group({page}), false, {{KELA_Window_Height, 460}});
    EXPECT_EQ(Get(view, KELA_Area_ShowMe), 0u);
    ClickAt(win, MidX(buttonRow[2]), MidY(buttonRow[2]));
    EXPECT_EQ(Get(view, KELA_Area_ShowMe), 1u);
}

// The about request makes one window and keeps it: closing only hides it, and the next
// request shows the same window with the same page.
TEST_F(InfopageTest, TheAboutWindowIsMadeOnceAndHiddenByItsCloseGadget) {
    const unsigned long beeps = tavro::DisplayBeepCount();
    Do(app_, {KELM_Application_AboutKEL, 0});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(tavro::DisplayBeepCount(), beeps);
    ASSERT_EQ(AboutWindows().size(), 1u) << "the window joined the application";
    Object *about = AboutWindows()[0];
    EXPECT_EQ(Get(about, KELA_Window_Open), 1u);
    EXPECT_STREQ(Text(about, KELA_Window_Title), "About KEL");
    Object *root = reinterpret_cast<Object *>(Get(about, KELA_Window_RootObject));
    // The close gadget, clicked.
    Window *w = SystemWindow(about);
    Gadget *close = w->FirstGadget;
    while (close && (close->GadgetType & GTYP_SYSTYPEMASK) != GTYP_CLOSE) close = close->NextGadget;
    ASSERT_NE(close, nullptr);
    ClickAt(about, close->LeftEdge + close->Width / 2, close->TopEdge + close->Height / 2);
    EXPECT_EQ(Get(about, KELA_Window_Open), 0u);
    Do(app_, {KELM_Application_AboutKEL, 0});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Get(about, KELA_Window_Open), 1u);
    EXPECT_EQ(Get(about, KELA_Window_RootObject), ULONG(root)) << "the same page";
    EXPECT_EQ(AboutWindows(), std::vector<Object *>{about});
    Set(about, {{KELA_Window_Open, FALSE}});
}

} // namespace
} // namespace kel::testing
