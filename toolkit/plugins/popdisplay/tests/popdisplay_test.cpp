// Popdisplay.kel loaded by name beside a string in a real window: opened with its button,
// listing the public screens open on the platform and the toolkit's described ones, the
// string's name selected, and a name chosen with a double click written back.
#include "played_input.h"
#include <kel/dataspace.h>
#include <kel/screens.h>
#include <kel/ids/application.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/list.h>
#include <kel/ids/looks.h>
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <strings.h>

namespace kel::testing {
namespace {

// Must match the plugin's two entry texts byte for byte, as the tests compare against them
// directly.
const std::string kDefault = "\xab" "Default" "\xbb", kFrontmost = "\xab" "Frontmost" "\xbb";

class PopdisplayTest : public InstalledPluginsTest {
protected:
    static void SetUpTestSuite() {
        InstalledPluginsTest::SetUpTestSuite();
        InstallPlugins({{KEL_POPDISPLAY_FILE, "Popdisplay.kel"}});
    }
    void SetUp() override {
        InstalledPluginsTest::SetUp();
        // The third name contains the escape character, so there is always an open public screen
        // that the chooser has to leave out.
        for (const char *name : {"Alpha", "Beta", "Ev\x1bIl"}) {
            Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 4, SA_Type, PUBLICSCREEN, SA_PubName,
                                                   Addr(name), TAG_END);
            ASSERT_NE(s, nullptr);
            // A screen opened with a public name starts out private; clearing its status makes it
            // public, so that other programs can use it.
            IIntuition->PubScreenStatus(s, 0);
            // Stored only after the checks above, so TearDown closes just the screens that did
            // open.
            public_.push_back(s);
        }
    }
    void TearDown() override {
        for (Screen *s : public_) IIntuition->CloseScreen(s);
        public_.clear();
        InstalledPluginsTest::TearDown();
    }
    // The open public screens as the platform lists them.
    static std::vector<std::string> OpenNames() {
        // The names are copied into strings while the list is locked, since its nodes may go away
        // after the unlock.
        std::vector<std::string> out;
        ::List *l = IIntuition->LockPubScreenList();
        for (::Node *n = l->lh_Head; n->ln_Succ; n = n->ln_Succ) out.push_back(n->ln_Name);
        IIntuition->UnlockPubScreenList();
        return out;
    }
    // The names the toolkit's store describes.
    static std::vector<std::string> Described() {
        std::vector<std::string> out;
        Object *store = New("Screenspace.kel", {});
        ULONG cursor = 0;
        while (auto *item = reinterpret_cast<KEL_DataspaceItem *>(Do(store, {KELM_Dataspace_Iterate, Addr(&cursor)})))
            out.push_back(reinterpret_cast<const KEL_PubScreenDesc *>(KEL_DSITEM_DATA(item))->psd_Name);
        return out;
    }
    static void Describe(const char *name) {
        Object *store = New("Screenspace.kel", {});
        // Zeroed first, so that every field besides the name has a defined value.
        KEL_PubScreenDesc desc{};
        strcpy(desc.psd_Name, name);
        ASSERT_NE(Do(store, {KELM_Screenspace_AddScreen, Addr(&desc)}), 0u);
    }
    struct Chooser {
        Object *string, *pop, *win, *list;
    };
    // Takes the options by value because it appends the string and the button to them. The plugin
    // has no attribute for its list, so the list is reached through the pop-up object, which is
    // the listview.
    Chooser Make(std::vector<TagItem> options, const char *text) {
        Chooser c{};
        c.string = New("String.kel", {{KELA_String_Contents, Addr(text)}, {KELA_Area_Frame, 4}, {KELA_Area_FixWidth, 120}});
        Object *button = New("Text.kel", {{KELA_Text_Contents, Addr("v")}, {KELA_Area_InputMode, 1}, {KELA_Area_Frame, 1}});
        options.push_back({KELA_Popstring_String, Addr(c.string)});
        options.push_back({KELA_Popstring_Button, Addr(button)});
        c.pop = New("Popdisplay.kel", options);
        EXPECT_NE(c.pop, nullptr);
        c.win = Show(Group({c.pop}), false, {{KELA_Window_Height, 40}});
        c.list = reinterpret_cast<Object *>(Get(reinterpret_cast<Object *>(Get(c.pop, KELA_Popobject_Object)), KELA_Listview_List));
        return c;
    }
    // Clicks the middle of the button, so the pop-up opens through real input and the list is
    // filled by the plugin's own hook.
    void Open(const Chooser &c) {
        Object *button = reinterpret_cast<Object *>(Get(c.pop, KELA_Popstring_Button));
        ClickAt(c.win, MidX(button), MidY(button));
    }
    static std::vector<std::string> Entries(Object *list) {
        std::vector<std::string> out;
        for (LONG i = 0;; i++) {
            const char *e = nullptr;
            Do(list, {KELM_List_GetEntry, ULONG(i), Addr(&e)});
            if (!e) return out;
            out.push_back(e);
        }
    }
    // The pop-up's window: the application's other one.
    Object *PopWindow(const Chooser &c) {
        // Gives null when the test's window is the only one left, which the tests use to tell that
        // the pop-up has closed.
        auto *list = reinterpret_cast<MinList *>(Get(app_, KELA_Application_WindowList));
        for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ)
            if (BASEOBJECT(n) != c.win) return BASEOBJECT(n);
        return nullptr;
    }
    // Needs an open pop-up scrolled to its top, as the row's place is counted from the first row.
    void DoubleClickRow(const Chooser &c, LONG i) {
        Object *popWin = PopWindow(c);
        ASSERT_NE(popWin, nullptr) << "the pop-up is open";
        const KEL_AreaData *a = KEL_AREADATA(c.list);
        const LONG h = LONG(Get(c.list, KELA_List_EntryHeight));
        // Aims at the middle of the row's height. With mad_Top 20, mad_AddTop 2 and rows 10 high,
        // row 1 is clicked at 20 + 2 + 10 + 5 = 37.
        tavro::driver::PointAt(SystemWindow(popWin), WORD(a->mad_Left + a->mad_Width / 3), WORD(a->mad_Top + a->mad_AddTop + i * h + h / 2));
        // Both clicks are queued before the loop runs, so they arrive close enough together to
        // count as a double click.
        tavro::driver::Click();
        tavro::driver::Click();
        RunLoopUntilIdle(app_);
    }
    std::vector<Screen *> public_;
};

// The defaults: the open public screens only, sorted, the first selected for an empty
// string; a name with the escape character is not offered.
TEST_F(PopdisplayTest, OpenScreensByDefault) {
    Chooser c = Make({}, "");
    Open(c);
    // Built from what the platform reports, as other public screens may be open besides the test's
    // own.
    std::vector<std::string> expect;
    for (const std::string &n : OpenNames())
        if (n.find('\x1b') == std::string::npos) expect.push_back(n);
    std::sort(expect.begin(), expect.end(), [](auto &a, auto &b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    EXPECT_EQ(Entries(c.list), expect);
    // Without this check, the comparison above would also pass if none of the test's screens had
    // become public.
    EXPECT_NE(std::find(expect.begin(), expect.end(), "Alpha"), expect.end()) << "the test's screens are public";
    EXPECT_EQ(LONG(Get(c.list, KELA_List_Active)), 0);
    const auto names = Entries(c.list);
    const LONG beta = LONG(std::find(names.begin(), names.end(), "Beta") - names.begin());
    DoubleClickRow(c, beta);
    EXPECT_STREQ(Text(c.string, KELA_String_Contents), "Beta");
    EXPECT_EQ(PopWindow(c), nullptr) << "closed";
    DisposeWindow(c.win);
}

// Both entries and the described screens: «Default» then «Frontmost" first, a screen both
// open and described once; «Default» empties the string, which then selects it again; a
// name found nowhere selects nothing.
TEST_F(PopdisplayTest, EntriesDescriptionsAndTheDefault) {
    // Differs only in case from the open screen Beta, so it must not add a second row; Gamma is
    // described but not open, so it must add one.
    Describe("beta");
    Describe("Gamma");
    // KELA_Popdisplay_OpenScreens isn't given, so its default keeps the open screens in the list
    // too.
    Chooser c = Make({{KELA_Popdisplay_Described, TRUE}, {KELA_Popdisplay_Default, TRUE}, {KELA_Popdisplay_Frontmost, TRUE}},
                     "gamma");
    Open(c);
    const auto names = Entries(c.list);
    // Two fixed entries plus Alpha, Beta and Gamma make at least five.
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(names[0], kDefault);
    EXPECT_EQ(names[1], kFrontmost);
    // Works out the expected number of rows separately: lower-casing the names lets the set merge
    // those that differ only in case, as the chooser does.
    std::set<std::string> distinct;
    for (auto list : {OpenNames(), Described()})
        for (std::string n : list)
            if (!n.empty() && n.find('\x1b') == std::string::npos) {
                std::transform(n.begin(), n.end(), n.begin(), ::tolower);
                distinct.insert(n);
            }
    // The 2 stands for «Default» and «Frontmost», which are in neither source.
    EXPECT_EQ(names.size(), distinct.size() + 2);
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](auto &n) { return !strcasecmp(n.c_str(), "beta"); }), 1);
    // Starts after the two fixed rows, which stand first whatever their sort order.
    EXPECT_TRUE(std::is_sorted(names.begin() + 2, names.end(), [](auto &a, auto &b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }));
    const LONG gamma = LONG(std::find(names.begin(), names.end(), "Gamma") - names.begin());
    EXPECT_EQ(LONG(Get(c.list, KELA_List_Active)), gamma) << "the string's name, ignoring case";
    DoubleClickRow(c, 0);
    EXPECT_STREQ(Text(c.string, KELA_String_Contents), "");
    // The string is empty now, so this opening checks the way back: an empty text selects row 0,
    // which is «Default» here. The pop-up then stays open for the next double click.
    Open(c);
    EXPECT_EQ(LONG(Get(c.list, KELA_List_Active)), 0);
    DoubleClickRow(c, 1);
    EXPECT_EQ(std::string(Text(c.string, KELA_String_Contents)), kFrontmost) << "written as it stands";
    // Set from outside to a name in no source, so the lookup runs off the end of the list and
    // gives -1.
    Set(c.string, {{KELA_String_Contents, Addr("Nowhere")}});
    Open(c);
    EXPECT_EQ(LONG(Get(c.list, KELA_List_Active)), -1);
    DisposeWindow(c.win);
}

} // namespace
} // namespace kel::testing
