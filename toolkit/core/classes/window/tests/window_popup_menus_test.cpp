// The menus a toolkit window shows by itself, on the real plug-ins Flymenu.kel and
// Menushow.kel: the right-button and pop-up-key menus (object context menus, the
// window's strip as a pop-up or a bar, or the platform's own menus), the border pop-up
// menu, the menu bar embedded in the window, the border buttons and the move to the next
// public screen. A user task plays the pointer and the keys through the real input path
// while the test's task runs what shows the menu; the menus are found on the screen and
// the choices arrive where the user's choice goes.
#include "popup_fixture.h"
#include <kel/kellocale.h>
#include <kel/screens.h>
#include <libraries/gadtools.h>
#include <map>
#include <string.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/settings.h>
#include <kel/ids/window.h>

using namespace kel::testing;

namespace {

constexpr ULONG kTestID = 0x54455354;
constexpr ULONG kMenuBarMark = 0xdf1b767a;

// Context areas: test areas whose context menu answers what the test sets, that fill a
// strip they are given and record the choices they get.
struct ContextState {
    bool useOwn = true;              // ContextMenuBuild answers the Area's own way
    ULONG build = 0;                 // else this
    std::vector<Object *> addMenus;  // menus ContextMenuAdd puts into the strip
    LONG moveX = 0, moveY = 0;       // how far ContextMenuAdd moves the menu
    struct Choice {
        Object *obj;
        ULONG item;
        bool kept;                   // the keep-the-choice flag was set during the call
    };
    std::vector<Choice> choices;
    const char *label = nullptr;     // what ContextLabel answers (the settings pages' method)
    std::vector<Object *> labelAsked;
};
ContextState gContext;

ULONG ContextAreaDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case KELM_Area_ContextMenuBuild:
        if (!gContext.useOwn) return gContext.build;
        break;
    case KELM_Area_ContextMenuAdd:
        for (Object *m : gContext.addMenus) IIntuition->IDoMethod(reinterpret_cast<Object *>(w[1]), OM_ADDMEMBER, m);
        *reinterpret_cast<LONG *>(w[4]) += gContext.moveX;
        *reinterpret_cast<LONG *>(w[5]) += gContext.moveY;
        return 0;
    case KELM_Area_ContextMenuChoice:
        gContext.choices.push_back({obj, w[1], (KEL_AREADATA(obj)->mad_Flags2 & KELADF2_KEEPCONTEXTCHOICE) != 0});
        return 0;
    }
    return PassOn(cl, obj, msg);
}

// A group that names the context menus of its members, as the settings pages do.
ULONG LabelGroupDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    if (msg->MethodID == KELM_Settings_ContextLabel) {
        gContext.labelAsked.push_back(obj);
        return reinterpret_cast<ULONG>(gContext.label);
    }
    return PassOn(cl, obj, msg);
}

// What the user saw of a menu: how many levels were open after the first look, and the
// first menu window's place and size.
struct Seen {
    bool shown = false;
    LONG left = -1, top = -1, width = -1, height = -1;
};

class WindowPopupMenusTest : public PopupMenuTest {
protected:
    static void SetUpTestSuite() {
        PopupMenuTest::SetUpTestSuite();
        tavro::testing::InstallModule(KEL_MENUSHOW_FILE, "Libs/kel/Menushow.kel");
        tavro::testing::InstallModule(std::string(getenv("TAVRO_SYS")) + "/Libs/kellocale.library",
                                      "Libs/kellocale.library");
    }
    void SetUp() override {
        PopupMenuTest::SetUp();
        gContext = ContextState();
        contextClass_ = kel_->KEL_CreateCustomClass(nullptr, nullptr, areaClass_, 0,
                                                    reinterpret_cast<APTR>(ContextAreaDispatcher));
        ASSERT_NE(contextClass_, nullptr);
        labelGroupClass_ = kel_->KEL_CreateCustomClass(nullptr, "Group.kel", nullptr, 0,
                                                       reinterpret_cast<APTR>(LabelGroupDispatcher));
        ASSERT_NE(labelGroupClass_, nullptr);
    }
    void TearDown() override {
        tavro::driver::ResetInput();
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
        for (Object *o : strips_) Dispose(o);
        strips_.clear();
        if (contextClass_) kel_->KEL_DeleteCustomClass(contextClass_);
        if (labelGroupClass_) kel_->KEL_DeleteCustomClass(labelGroupClass_);
        for (Screen *s : publicScreens_) IIntuition->CloseScreen(s);
        PopupMenuTest::TearDown();
    }

    // Big enough to stand under the pointer's usual places.
    Object *ContextArea(std::vector<TagItem> tags = {}) {
        tags.push_back({kAreaMinWidth, 240});
        tags.push_back({kAreaMinHeight, 160});
        tags.push_back({TAG_DONE, 0});
        return static_cast<Object *>(IIntuition->NewObjectA(contextClass_->kcc_Class, nullptr, tags.data()));
    }
    static Object *Item(const char *title, ULONG udata, std::vector<TagItem> more = {}) {
        std::vector<TagItem> tags = {{KELA_Menuitem_Title, Addr(title)}, {KELA_Notify_UserData, udata}};
        tags.insert(tags.end(), more.begin(), more.end());
        return New("Menuitem.kel", tags);
    }
    static Object *Menu(const char *title, std::vector<Object *> items) {
        std::vector<TagItem> tags = {{KELA_Menu_Title, Addr(title)}};
        for (Object *i : items) tags.push_back({KELA_Family_Child, Addr(i)});
        return New("Menu.kel", tags);
    }
    // A strip disposed by the fixture unless a window takes it.
    Object *Strip(std::vector<Object *> menus, bool keep = true) {
        std::vector<TagItem> tags;
        for (Object *m : menus) tags.push_back({KELA_Family_Child, Addr(m)});
        Object *s = New("Menustrip.kel", tags);
        if (keep) strips_.push_back(s);
        return s;
    }
    // The window's strip: two menus, the second item checkable.
    Object *WindowStrip() {
        return Strip({Menu("Project", {Item("Open", 11), Item("Quit", 12)}),
                      Menu("Edit", {Item("Cut", 21), Item("Marked", 22, {{KELA_Menuitem_Checkit, TRUE}})})},
                     false);
    }

    // An open, active window with the strip and the contents; its look measured.
    Object *OpenWin(Object *contents, Object *strip, std::vector<TagItem> tags = {}) {
        if (strip) tags.push_back({KELA_Window_MenustripObject, Addr(strip)});
        Object *win = Win(contents, tags);
        EXPECT_TRUE(Open(win));
        RunLoopUntilIdle(app_);
        Refresh(win);
        if (!ri_) Measure(win);
        return win;
    }
    // The menu windows: those on the screen but the test's own.
    std::vector<Window *> Menus() const {
        std::vector<Window *> found;
        for (Window *w = screen_->FirstWindow; w; w = w->NextWindow)
            if (w != w_ && w != other_) found.push_back(w);
        return found;
    }
    // A changed setting may open the window anew.
    void Refresh(Object *win) {
        RunLoopUntilIdle(app_);
        w_ = SystemWindow(win);
        if (w_) tavro::driver::ActivateWindow(w_);
        RunLoopUntilIdle(app_);
    }
    // The user: `first` (what opens the menu), a look at the menu, the keys, then Escape
    // for whatever is still open and `last`; meanwhile this task runs `trigger`.
    Seen Popup(std::function<ULONG()> trigger, std::function<void()> first, std::vector<UWORD> keys,
               std::function<void()> last = {}) {
        Seen seen;
        Play(
            [&] {
                if (first) first();
                std::vector<Window *> open = Menus();
                if (!open.empty()) {
                    seen = {true, open[0]->LeftEdge, open[0]->TopEdge, open[0]->Width, open[0]->Height};
                    for (UWORD k : keys) Key(k);
                }
                for (int k = 0; k < 4 && !Menus().empty(); k++) Key(kEscape);
                if (last) last();
            },
            std::move(trigger));
        return seen;
    }
    // The right button pressed over the window at a point, through the input path, while
    // the application's loop runs; the keys chosen with it held.
    Seen RightButton(std::vector<UWORD> keys, WORD x = 30, WORD y = 40) {
        return Popup([&] { return ServeUntilPlayed(); },
                     [&] {
                         tavro::driver::PointAt(w_, x, y);
                         tavro::driver::PressButton(IECODE_RBUTTON);
                     },
                     std::move(keys), [] { tavro::driver::ReleaseButton(IECODE_RBUTTON); });
    }
    // The window's input method given a message (for states the input path cannot make).
    Seen Handle(Object *win, IntuiMessage m, std::vector<UWORD> keys) {
        return Popup([&, win] { return Do(win, {KELM_Window_HandleRMB, Addr(&m)}); }, {}, std::move(keys));
    }
    Seen BorderMenu(Object *win, std::vector<UWORD> keys) {
        return Popup([&, win] { return Do(win, {KELM_Window_HandleWinborderMenu}); }, {}, std::move(keys));
    }
    // The window's menu picks since the last call.
    static std::vector<ULONG> Picks() {
        std::vector<ULONG> out;
        for (const AppCall &c : AppCalls(KELM_Application_ReturnID)) out.push_back(c.args[0]);
        return out;
    }
    std::vector<ULONG> ContextChoices() {
        std::vector<ULONG> out;
        for (const ContextState::Choice &c : gContext.choices) out.push_back(c.item);
        gContext.choices.clear();
        return out;
    }
    // Pens of one item line of a menu window (lines from the top), read from the screen.
    std::vector<LONG> LinePens(const Seen &s, LONG k) {
        std::vector<LONG> pens;
        const LONG top = s.top + frameTop_ + k * lineHeight_;
        for (LONG y = top; y < top + lineHeight_; y++)
            for (LONG x = s.left + frameTop_; x < s.left + s.width - frameTop_; x++) pens.push_back(ScreenPen(x, y));
        return pens;
    }
    // The bar in the window: the object with the bar's user data, and its titles.
    static Object *BarOf(Object *win) { return reinterpret_cast<Object *>(Do(win, {KELM_Notify_FindUData, kMenuBarMark})); }
    static std::vector<std::string> TitlesOf(Object *bar) {
        std::vector<std::string> out;
        ULONG list = 0;
        if (bar && Do(bar, {OM_GET, KELA_Group_ChildList, Addr(&list)}) && list) {
            APTR cursor = reinterpret_cast<List *>(list)->lh_Head;
            while (Object *child = static_cast<Object *>(IIntuition->NextObject(&cursor)))
                if (KEL_NOTIFYDATA(child)->nd_UserData) out.push_back(reinterpret_cast<const char *>(Get(child, KELA_Text_Contents)));
        }
        return out;
    }
    static Object *RootOf(Object *contents) { return KEL_NOTIFYDATA(contents)->nd_Parent; }
    static std::vector<Object *> Children(Object *group) {
        std::vector<Object *> out;
        for (Object *c = nullptr; (c = reinterpret_cast<Object *>(Do(group, {KELM_Family_GetChild, ULONG(-2), Addr(c)})));)
            out.push_back(c);
        return out;
    }
    // Takes the queued pushes of that method off the application's queue; whether there
    // was one.
    bool Unpush(ULONG method) { return Do(app_, {KELM_Application_UnpushMethod, 0, 0, method}) != 0; }

    static LONG MidX(Object *o) { return AreaOf(o)->mad_Left + AreaOf(o)->mad_Width / 2; }
    static LONG MidY(Object *o) { return AreaOf(o)->mad_Top + AreaOf(o)->mad_Height / 2; }

    // The border menu's windows as the user saw them: first its top level, then the
    // deepest level after each sequence of keys.
    std::vector<Look> BorderMenuLooks(Object *win, std::vector<std::vector<UWORD>> stages) {
        std::vector<Look> looks;
        Play(
            [&] {
                if (Menus().empty()) return;
                looks.push_back(LookAt(Menus()[0]));
                for (const std::vector<UWORD> &keys : stages) {
                    for (UWORD k : keys) Key(k);
                    if (Menus().empty()) break;
                    looks.push_back(LookAt(Menus()[0]));
                }
                for (int k = 0; k < 4 && !Menus().empty(); k++) Key(kEscape);
            },
            [&] { return Do(win, {KELM_Window_HandleWinborderMenu}); });
        return looks;
    }

    Window *other_ = nullptr; // another window of the test's
    KEL_CustomClass *contextClass_ = nullptr, *labelGroupClass_ = nullptr;
    std::vector<Object *> strips_;
    std::vector<Screen *> publicScreens_;
};

// The window strip's keys: its menus are sub-menus, Return opens one at its first entry.
const std::vector<UWORD> kFirstOfProject = {kDown, kReturn, kReturn};
// A menu of one level: the first entry.
const std::vector<UWORD> kFirstEntry = {kDown, kReturn};
// A bar: its first title's menu, then that menu's first entry.
const std::vector<UWORD> kFirstOfBar = {kRight, kReturn, kReturn};
// The shadow the window's menus are given, which widens and heightens their windows.
constexpr LONG kShadow = 3;

// ---- context menus ----

TEST_F(WindowPopupMenusTest, TheContextMenuAnswerChoosesWhatIsShown) {
    SetConfig(216, 3);
    Object *zoom = Item("Zoom", 31);
    Object *own = Strip({Menu("Tools", {zoom, Item("Pan", 32)})});
    Object *area = ContextArea({{KELA_Area_ContextMenu, Addr(own)}});
    OpenWin(area, WindowStrip());
    Object *extra = nullptr;
    struct Case {
        const char *name;
        bool useOwn;
        ULONG build;
        bool fills;
        enum { kNone, kOwn, kWindow, kAdded } shows;
    };
    const Case cases[] = {
        {"its own strip, one menu flattened under its title", true, 0, false, Case::kOwn},
        {"-1: the window's menus", false, ULONG(-1), false, Case::kWindow},
        {"0: nothing", false, 0, false, Case::kNone},
        {"1 with nothing added: the window's menus", false, 1, false, Case::kWindow},
        {"1 with a menu added: that menu", false, 1, true, Case::kAdded},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gContext.useOwn = c.useOwn, gContext.build = c.build;
        gContext.addMenus.clear();
        if (c.fills) gContext.addMenus.push_back(Menu("Added", {extra = Item("Extra", 41)}));
        const Seen seen = RightButton(c.shows == Case::kWindow ? kFirstOfProject : kFirstEntry);
        EXPECT_EQ(seen.shown, c.shows != Case::kNone);
        const std::vector<ULONG> picks = Picks(), chosen = ContextChoices();
        switch (c.shows) {
        case Case::kNone: EXPECT_TRUE(picks.empty() && chosen.empty()); break;
        case Case::kOwn: EXPECT_EQ(chosen, std::vector<ULONG>{Addr(zoom)}) << "the title line is no entry"; break;
        case Case::kWindow: EXPECT_EQ(picks, std::vector<ULONG>{11}); break;
        case Case::kAdded: EXPECT_EQ(chosen, std::vector<ULONG>{Addr(extra)}); break;
        }
    }
}

TEST_F(WindowPopupMenusTest, ADisabledContextObjectShowsTheWindowsMenus) {
    SetConfig(216, 3);
    Object *own = Strip({Menu("Tools", {Item("Zoom", 31)})});
    Object *inner = Area();
    Object *group = Group({inner}, true, {{KELA_Area_ContextMenu, Addr(own)}, {KELA_Area_Disabled, TRUE}});
    OpenWin(group, WindowStrip());
    RightButton(kFirstOfProject, WORD(MidX(inner)), WORD(MidY(inner)));
    EXPECT_EQ(Picks(), std::vector<ULONG>{11});
    EXPECT_TRUE(gContext.choices.empty());
}

TEST_F(WindowPopupMenusTest, ContextChoicesReachTheObjectAndStayWithItOnlyFromItsOwnStrip) {
    Object *zoom = Item("Zoom", 31, {{KELA_Menuitem_Checkit, TRUE}, {KELA_Menuitem_Toggle, TRUE}});
    Object *own = Strip({Menu("Tools", {zoom, Item("Pan", 32)})});
    Object *area = ContextArea({{KELA_Area_ContextMenu, Addr(own)}});
    OpenWin(area, nullptr);
    const std::vector<LONG> before = Screenful();
    Seen seen = RightButton(kFirstEntry, 100, 90);
    ASSERT_EQ(gContext.choices.size(), 1u);
    EXPECT_EQ(gContext.choices[0].obj, area);
    EXPECT_EQ(gContext.choices[0].item, Addr(zoom));
    EXPECT_TRUE(gContext.choices[0].kept) << "a choice from the object's own menu stays with it";
    EXPECT_EQ(KEL_AREADATA(area)->mad_Flags2 & KELADF2_KEEPCONTEXTCHOICE, 0u) << "and the flag is cleared again";
    EXPECT_EQ(Get(zoom, KELA_Menuitem_Checked), TRUE) << "the strip took the choice";
    EXPECT_TRUE(Picks().empty()) << "a context choice is no menu pick of the window";
    EXPECT_TRUE(Menus().empty());
    EXPECT_EQ(Screenful(), before) << "the screen is as before";
    // Item 220 at 0 leaves the point as given: the menu is centred on the pointer.
    const LONG px = w_->LeftEdge + 100, py = w_->TopEdge + 90;
    EXPECT_EQ(seen.left, px - (seen.width - kShadow) / 2);
    EXPECT_EQ(seen.top, py - (seen.height - kShadow) / 2);

    // A strip the object filled: the choice climbs, the position it moved is used.
    gContext = ContextState();
    gContext.useOwn = false, gContext.build = 1, gContext.moveY = 5;
    Object *extra = Item("Extra", 41);
    gContext.addMenus.push_back(Menu("Added", {extra}));
    seen = RightButton(kFirstEntry, 100, 90);
    ASSERT_EQ(gContext.choices.size(), 1u);
    EXPECT_EQ(gContext.choices[0].item, Addr(extra));
    EXPECT_FALSE(gContext.choices[0].kept);
    EXPECT_EQ(seen.left, px - (seen.width - kShadow) / 2) << "x was not moved: centred still";
    EXPECT_EQ(seen.top, py + 5) << "y was: the menu's top there";
    // Item 220: 1 places the top-left at the point always, other values never.
    for (auto [value, atPoint] : {std::pair<ULONG, bool>{1, true}, {2, false}}) {
        SCOPED_TRACE(value);
        SetConfig(220, value);
        Refresh(KEL_AREADATA(area)->mad_RenderInfo->WindowObject);
        gContext.addMenus = {Menu("Added", {Item("Extra", 41)})}; // the strip it went into is gone
        seen = RightButton({}, 100, 90);
        const LONG x = w_->LeftEdge + 100, y = w_->TopEdge + 95;
        EXPECT_EQ(seen.left, atPoint ? x : x - (seen.width - kShadow) / 2);
        EXPECT_EQ(seen.top, atPoint ? y : y - (seen.height - kShadow) / 2);
    }
}

TEST_F(WindowPopupMenusTest, InTheSettingsWindowAnAncestorMayNameTheContextMenu) {
    SetConfig(216, 3);
    SetConfig(220, 1);
    Object *own = Strip({Menu("Tools", {Item("Zoom", 31)})});
    Object *area = ContextArea({{KELA_Area_ContextMenu, Addr(own)}});
    Object *pages = static_cast<Object *>(
        IIntuition->NewObject(labelGroupClass_->kcc_Class, nullptr, KELA_Group_Child, area, TAG_DONE));
    Object *win = OpenWin(Group({pages}), nullptr, {{KELA_Notify_UserData, 0xe531fa57}});
    // The title line is read back while the menu is open.
    auto titleAndItem = [&] {
        std::vector<LONG> title;
        Seen seen;
        Play(
            [&] {
                tavro::driver::PointAt(w_, 30, 40);
                tavro::driver::PressButton(IECODE_RBUTTON);
                std::vector<Window *> open = Menus();
                if (!open.empty()) {
                    seen = {true, open[0]->LeftEdge, open[0]->TopEdge, open[0]->Width, open[0]->Height};
                    title = LinePens(seen, 0);
                }
                for (int k = 0; k < 4 && !Menus().empty(); k++) Key(kEscape);
                tavro::driver::ReleaseButton(IECODE_RBUTTON);
            },
            [&] { return ServeUntilPlayed(); });
        return std::pair{title, seen.width};
    };
    gContext.label = "Zoom settings";
    const auto named = titleAndItem();
    EXPECT_EQ(gContext.labelAsked, std::vector<Object *>{pages}) << "the first answer ends the asking";
    // Outside the settings window nobody is asked, and the strip's own title is shown.
    gContext.labelAsked.clear();
    Set(win, {{KELA_Notify_UserData, 0}});
    const auto plain = titleAndItem();
    EXPECT_TRUE(gContext.labelAsked.empty());
    ASSERT_FALSE(named.first.empty());
    EXPECT_NE(named.first, plain.first) << "the title line shows the name";
    EXPECT_GT(named.second, plain.second) << "a longer title than the strip's own";
}

// ---- the window's strip ----

TEST_F(WindowPopupMenusTest, TheWindowStripFollowsItsCheckMarks) {
    SetConfig(216, 3);
    SetConfig(220, 1);
    Object *win = OpenWin(Area(), WindowStrip());
    // The "Marked" line of the Edit menu, read back while the sub-menu is open.
    auto markedLine = [&] {
        std::vector<LONG> pens;
        Play(
            [&] {
                tavro::driver::PointAt(w_, 30, 40);
                tavro::driver::PressButton(IECODE_RBUTTON);
                for (UWORD k : {kDown, kDown, kReturn}) Key(k);
                std::vector<Window *> open = Menus();
                if (open.size() == 2) pens = LinePens({true, open[0]->LeftEdge, open[0]->TopEdge, open[0]->Width,
                                                       open[0]->Height}, 1);
                for (int k = 0; k < 4 && !Menus().empty(); k++) Key(kEscape);
                tavro::driver::ReleaseButton(IECODE_RBUTTON);
            },
            [&] { return ServeUntilPlayed(); });
        return pens;
    };
    const std::vector<LONG> unchecked = markedLine();
    ASSERT_FALSE(unchecked.empty());
    // Choosing it is the window's menu pick, and sets its check mark.
    RightButton({kDown, kDown, kReturn, kDown, kReturn});
    EXPECT_EQ(Picks(), std::vector<ULONG>{22});
    const std::vector<LONG> checked = markedLine();
    EXPECT_NE(checked, unchecked) << "the check mark is shown";
    // A check mark cleared through the window is shown cleared.
    Do(win, {KELM_Window_SetMenuCheckMark, 22, FALSE});
    EXPECT_NE(markedLine(), checked);
}

TEST_F(WindowPopupMenusTest, EveryPickOfOneRunIsHandledInOrder) {
    SetConfig(216, 3);
    SetConfig(220, 1);
    OpenWin(Area(), Strip({Menu("Project", {Item("Open", 11), Item("Save", 13), Item("Quit", 12)})}, false));
    // Left clicks with the right button held choose and keep the menu; the release over
    // an entry chooses the last.
    Play(
        [&] {
            tavro::driver::PointAt(w_, 30, 40);
            tavro::driver::PressButton(IECODE_RBUTTON);
            for (UWORD k : {kDown, kReturn}) Key(k);
            std::vector<Window *> open = Menus();
            if (open.size() == 2)
                for (LONG line : {2, 0, 1}) {
                    const auto [x, y] = Line(open[0], line);
                    tavro::driver::MovePointer(x, y);
                    if (line != 1) tavro::driver::Click();
                }
            tavro::driver::ReleaseButton(IECODE_RBUTTON);
            for (int k = 0; k < 4 && !Menus().empty(); k++) Key(kEscape);
        },
        [&] { return ServeUntilPlayed(); });
    EXPECT_EQ(Picks(), (std::vector<ULONG>{12, 11, 13}));
}

TEST_F(WindowPopupMenusTest, TheMenuStyleSetsWhereTheStripIsShown) {
    SetConfig(220, 1);
    Object *win = OpenWin(Area(), WindowStrip());
    struct Case {
        LONG style;
        bool bar;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.style);
        SetConfig(216, ULONG(c.style));
        Refresh(win);
        const LONG px = w_->LeftEdge + 30, py = w_->TopEdge + 40;
        // A bar chooses by Down (opening the title's menu) and Return.
        const Seen seen = RightButton(c.bar ? kFirstOfBar : kFirstOfProject);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(Picks(), std::vector<ULONG>{11});
        switch (c.style) {
        case 0: // a bar along the screen's top
            EXPECT_EQ(seen.left, 0);
            EXPECT_EQ(seen.top, 0);
            EXPECT_GE(seen.width, screen_->Width);
            break;
        case 1: // a bar along the window's top inside its borders
            EXPECT_EQ(seen.left, w_->LeftEdge + w_->BorderLeft);
            EXPECT_EQ(seen.top, w_->TopEdge + w_->BorderTop);
            EXPECT_GE(seen.width, w_->Width - w_->BorderLeft - w_->BorderRight);
            break;
        case 2: // a bar above the pointer, centred on it
            EXPECT_EQ(seen.left, px - (seen.width - kShadow) / 2);
            EXPECT_EQ(seen.top + seen.height - kShadow, py - 1);
            break;
        case 3: // a pop-up centred on the pointer
            EXPECT_EQ(seen.left, px - (seen.width - kShadow) / 2);
            EXPECT_EQ(seen.top, py - (seen.height - kShadow) / 2);
            break;
        }
    }
    SetConfig(216, ULONG(-1));
    Refresh(win);
    EXPECT_FALSE(RightButton({}).shown) << "style -1 shows no menu";
}

TEST_F(WindowPopupMenusTest, ThePopupKeyAndTheRightHandKeysStartAtTheFirstEntry) {
    SetConfig(216, 3);
    SetConfig(220, 1);
    Object *win = OpenWin(Area(), WindowStrip());
    // The key with no active object: the window's strip, its first entry active, so
    // Return opens Project at once.
    Handle(win, Message(win, IDCMP_RAWKEY, 0x67, 0, 30, 40), {kReturn, kReturn});
    EXPECT_EQ(Picks(), std::vector<ULONG>{11});
    // Right Alt and right command held while the button is pressed: the same.
    tavro::driver::PressKey(RAWKEY_RALT);
    tavro::driver::PressKey(RAWKEY_RCOMMAND);
    RightButton({kReturn, kReturn});
    EXPECT_EQ(Picks(), std::vector<ULONG>{11});
    tavro::driver::ReleaseKey(RAWKEY_RCOMMAND);
    // Right Alt alone is not enough: nothing is active, Return chooses nothing.
    RightButton({kReturn});
    EXPECT_TRUE(Picks().empty());
    tavro::driver::ReleaseKey(RAWKEY_RALT);
}

TEST_F(WindowPopupMenusTest, ThePopupKeyOpensTheActiveObjectsContextMenuAtItsBottomLeft) {
    SetConfig(216, 3);
    Object *zoom = Item("Zoom", 31);
    Object *own = Strip({Menu("Tools", {zoom})});
    Object *area = ContextArea({{KELA_Area_ContextMenu, Addr(own)}});
    Object *win = OpenWin(area, WindowStrip());
    Set(win, {{KELA_Window_ActiveObject, Addr(area)}});
    ASSERT_EQ(Get(win, KELA_Window_ActiveObject), Addr(area));
    const Seen seen = Handle(win, Message(win, IDCMP_RAWKEY, 0x67), {kDown, kReturn});
    EXPECT_EQ(ContextChoices(), std::vector<ULONG>{Addr(zoom)});
    const KEL_AreaData *a = AreaOf(area);
    EXPECT_EQ(seen.left, w_->LeftEdge + a->mad_Left) << "a key call places by the top-left";
    EXPECT_EQ(seen.top, w_->TopEdge + a->mad_Top + a->mad_Height - 1);
}

TEST_F(WindowPopupMenusTest, NothingIsShownWithoutASystemWindowOrAStrip) {
    Object *win = Win(Area());
    SetConfig(216, 3);
    IntuiMessage m{};
    m.Class = IDCMP_MOUSEBUTTONS, m.Code = MENUDOWN;
    EXPECT_EQ(Do(win, {KELM_Window_HandleRMB, Addr(&m)}), 0u);
    ASSERT_TRUE(Open(win));
    Refresh(win);
    EXPECT_FALSE(RightButton({}).shown);
}

// ---- the platform's own menus ----

TEST_F(WindowPopupMenusTest, ThePlatformStyleFallsBackToTheScreenBarInMenuState) {
    Object *win = OpenWin(Area(), WindowStrip());
    w_->Flags |= WFLG_MENUSTATE;
    const Seen seen = Handle(win, Message(win, IDCMP_MOUSEBUTTONS, MENUDOWN, 0, 30, 40), kFirstOfBar);
    w_->Flags &= ~WFLG_MENUSTATE;
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.top, 0) << "a bar along the screen";
    EXPECT_GE(seen.width, screen_->Width);
    EXPECT_EQ(Picks(), std::vector<ULONG>{11});
    EXPECT_EQ(w_->MenuStrip, nullptr) << "no platform menus were set";
}

TEST_F(WindowPopupMenusTest, ThePlatformStyleOpensTheWindowSystemsMenusFromTheStrip) {
    Object *strip = Strip({Menu("Project", {Item("Open", 11), Item("-", 0, {{KELA_Menuitem_Title, ~0UL}}),
                                            Item("Quit", 12, {{KELA_Menuitem_Shortcut, Addr("Q")}})}),
                           Menu("Edit", {Item("Marked", 22, {{KELA_Menuitem_Checkit, TRUE}, {KELA_Menuitem_Checked, TRUE}}),
                                         Item("Off", 23, {{KELA_Menuitem_Enabled, FALSE}})})},
                          false);
    Object *win = OpenWin(Area(), strip);
    Window *w = w_;
    ASSERT_EQ(ConfigOf(win, 216), 4u) << "the default style";
    tavro::driver::PointAt(w, 60, 60);
    tavro::driver::PressButton(IECODE_RBUTTON);
    RunLoopUntilIdle(app_);
    tavro::driver::Settle();
    EXPECT_TRUE(Menus().empty()) << "no pop-up";
    EXPECT_TRUE(w->Flags & WFLG_MENUSTATE) << "the injected press opened the window system's menus";
    EXPECT_FALSE(w->Flags & WFLG_RMBTRAP);
    // The menus as described: titles, items, a bar, flags and the items' objects.
    struct Menu *project = w->MenuStrip;
    ASSERT_NE(project, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(project->MenuName), "Project");
    MenuItem *open = project->FirstItem;
    ASSERT_NE(open, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(reinterpret_cast<IntuiText *>(open->ItemFill)->IText), "Open");
    EXPECT_EQ(GTMENUITEM_USERDATA(open), reinterpret_cast<APTR>(Do(strip, {KELM_Notify_FindUData, 11})));
    MenuItem *quit = open->NextItem->NextItem;
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->Command, 'Q');
    EXPECT_TRUE(quit->Flags & COMMSEQ);
    struct Menu *edit = project->NextMenu;
    ASSERT_NE(edit, nullptr);
    MenuItem *marked = edit->FirstItem;
    EXPECT_EQ(marked->Flags & (CHECKIT | CHECKED), UWORD(CHECKIT | CHECKED));
    EXPECT_FALSE(marked->NextItem->Flags & ITEMENABLED) << "a disabled item";
    tavro::driver::ReleaseButton(IECODE_RBUTTON);
    RunLoopUntilIdle(app_);
    EXPECT_FALSE(w->Flags & WFLG_MENUSTATE);
    // Built once: the next press uses the same menus.
    struct Menu *built = w->MenuStrip;
    tavro::driver::PressButton(IECODE_RBUTTON);
    RunLoopUntilIdle(app_);
    tavro::driver::Settle();
    EXPECT_EQ(w->MenuStrip, built);
    tavro::driver::ReleaseButton(IECODE_RBUTTON);
    RunLoopUntilIdle(app_);
}

TEST_F(WindowPopupMenusTest, PressesThatNeverOpenThePlatformMenusEndInTheScreenBar) {
    Object *win = OpenWin(Area(), WindowStrip());
    ASSERT_EQ(ConfigOf(win, 216), 4u) << "the platform style";
    // Another window is active, so the presses put into the input stream open no menus of
    // this one.
    other_ = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, screen_, WA_Left, 300, WA_Top, 300, WA_Width, 100,
                                        WA_Height, 60, WA_Activate, TRUE, TAG_DONE);
    ASSERT_NE(other_, nullptr);
    tavro::driver::Settle();
    const IntuiMessage press = Message(win, IDCMP_MOUSEBUTTONS, MENUDOWN, 0, 30, 40);
    for (int k = 0; k < 11; k++) EXPECT_FALSE(Handle(win, press, {}).shown) << "press " << k << " went into the input stream";
    EXPECT_NE(w_->MenuStrip, nullptr) << "the platform's menus were set for them";
    // The twelfth shows the bar along the screen. Its window is not the active one, so
    // keys never reach it; a click anywhere closes it, choosing nothing.
    Seen bar;
    Play(
        [&] {
            std::vector<Window *> open = Menus();
            if (open.empty()) return;
            bar = {true, open[0]->LeftEdge, open[0]->TopEdge, open[0]->Width, open[0]->Height};
            tavro::driver::ClickAt(other_, 50, 30);
        },
        [&] { return Do(win, {KELM_Window_HandleRMB, Addr(&press)}); });
    ASSERT_TRUE(bar.shown);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.top, 0);
    EXPECT_GE(bar.width, screen_->Width);
    EXPECT_TRUE(Menus().empty());
    EXPECT_TRUE(Picks().empty());
    // With the window active the bar takes the keys.
    tavro::driver::ActivateWindow(w_);
    RunLoopUntilIdle(app_);
    EXPECT_TRUE(Handle(win, press, kFirstOfBar).shown) << "still the bar";
    EXPECT_EQ(Picks(), std::vector<ULONG>{11});
    // A menu pick starts the count again.
    tavro::driver::ActivateWindow(other_);
    Send(win, IDCMP_MENUPICK, MENUNULL);
    EXPECT_FALSE(Handle(win, press, {}).shown);
    IIntuition->CloseWindow(other_);
    other_ = nullptr;
    tavro::driver::Settle();
}

// ---- the embedded menu bar ----

TEST_F(WindowPopupMenusTest, TheEmbeddedBarFollowsTheMenuPosition) {
    Object *contents = Area();
    Object *win = OpenWin(contents, WindowStrip());
    Object *root = RootOf(contents);
    SetConfig(212, 1);
    Refresh(win);
    struct Case {
        ULONG position;
        bool horizontalBar;
        int barAt; // index among the root's three children; the separator is the middle one
    };
    for (const Case &c : {Case{1, true, 0}, Case{2, true, 2}, Case{3, false, 0}, Case{4, false, 2}}) {
        SCOPED_TRACE(c.position);
        Set(win, {{KELA_Window_Menustrip, c.position}});
        Refresh(win);
        const std::vector<Object *> children = Children(root);
        ASSERT_EQ(children.size(), 3u);
        Object *bar = children[c.barAt];
        EXPECT_EQ(bar, BarOf(win));
        EXPECT_EQ(children[2 - c.barAt], contents);
        EXPECT_EQ(TitlesOf(bar), (std::vector<std::string>{"Project", "Edit"})) << "bound to the window's strip";
        EXPECT_EQ(Get(bar, KELA_Group_Horiz), ULONG(c.horizontalBar));
        EXPECT_TRUE(AreaOf(bar)->mad_Flags & KELADF_CYCLECHAIN) << "in the window's cycle chain";
        EXPECT_EQ(Get(root, KELA_Group_Horiz), ULONG(!c.horizontalBar)) << "the root runs across the bar";
        EXPECT_EQ(Get(win, KELA_Window_Menustrip), c.position);
        // Laid out on its border of the window.
        const KEL_AreaData *b = AreaOf(bar), *a = AreaOf(contents);
        switch (c.position) {
        case 1: EXPECT_LT(b->mad_Top + b->mad_Height, a->mad_Top); break;
        case 2: EXPECT_GT(b->mad_Top, a->mad_Top + a->mad_Height); break;
        case 3: EXPECT_LT(b->mad_Left + b->mad_Width, a->mad_Left); break;
        case 4: EXPECT_GT(b->mad_Left, a->mad_Left + a->mad_Width); break;
        }
    }
    // The bar's title opens its menu below it; the first entry is the window's pick.
    Set(win, {{KELA_Window_Menustrip, 1}});
    Refresh(win);
    Object *project = nullptr;
    for (Object *child : Children(BarOf(win)))
        if (KEL_NOTIFYDATA(child)->nd_UserData) project = project ? project : child;
    ASSERT_NE(project, nullptr);
    const Seen seen = Popup([&] { return ServeUntilPlayed(); },
                            [&] { tavro::driver::ClickAt(w_, WORD(MidX(project)), WORD(MidY(project))); }, kFirstEntry);
    ASSERT_TRUE(seen.shown);
    EXPECT_GE(seen.top, w_->TopEdge + AreaOf(project)->mad_Top + AreaOf(project)->mad_Height - 1);
    EXPECT_EQ(Picks(), std::vector<ULONG>{11});
    SetConfig(212, 0);
    Refresh(win);
    Set(win, {{KELA_Window_Menustrip, 1}});
    EXPECT_EQ(Children(root).size(), 2u) << "no separator with item 212 at 0";
    Set(win, {{KELA_Window_Menustrip, 0}});
    EXPECT_EQ(Children(root), std::vector<Object *>{contents});
}

TEST_F(WindowPopupMenusTest, AnOpeningWindowTakesTheBarsPlaceFromTheSettings) {
    Object *contents = Area();
    Object *win = Win(contents, {{KELA_Window_MenustripObject, Addr(WindowStrip())}});
    SetConfig(217, 3);
    ASSERT_TRUE(Open(win));
    const std::vector<Object *> children = Children(RootOf(contents));
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], BarOf(win));
    EXPECT_EQ(Get(children[0], KELA_Group_Horiz), FALSE) << "a bar down the left side";
    EXPECT_EQ(Get(win, KELA_Window_Menustrip), 3u);
    EXPECT_EQ(children[1], contents);
    // Closed and opened again at the same place: one bar, not two.
    Set(win, {{KELA_Window_Open, FALSE}});
    ASSERT_TRUE(Open(win));
    EXPECT_EQ(Children(RootOf(contents)).size(), 2u);
}

TEST_F(WindowPopupMenusTest, NoEmbeddedBarWhereItIsNotAllowed) {
    Object *plain = Area(), *free = Area(), *stripless = Area();
    Object *borderless = OpenWin(plain, WindowStrip(), {{KELA_Window_Borderless, TRUE}});
    Set(borderless, {{KELA_Window_Menustrip, 1}});
    EXPECT_EQ(Children(RootOf(plain)).size(), 1u) << "a borderless window that is no backdrop";
    Object *refused = OpenWin(free, WindowStrip(), {{KELA_Window_AllowMenuBar, FALSE}});
    Set(refused, {{KELA_Window_Menustrip, 1}});
    EXPECT_EQ(Children(RootOf(free)).size(), 1u);
    Object *none = OpenWin(stripless, nullptr);
    Set(none, {{KELA_Window_Menustrip, 1}});
    EXPECT_EQ(Children(RootOf(stripless)).size(), 1u) << "no strip, no bar";
}

// ---- the border pop-up menu ----

TEST_F(WindowPopupMenusTest, TheBorderMenuKeepsItsOwnCopiesOfTheToolkitsTexts) {
    // The menu closes the library before it is shown: texts of the library would go with
    // it, and the entry's line would show something else.
    Object *win = OpenWin(Area(), nullptr);
    auto firstLine = [&] {
        std::vector<LONG> pens;
        Play(
            [&] {
                std::vector<Window *> open = Menus();
                if (!open.empty())
                    pens = LinePens({true, open[0]->LeftEdge, open[0]->TopEdge, open[0]->Width, open[0]->Height}, 0);
                for (int k = 0; k < 4 && !Menus().empty(); k++) Key(kEscape);
            },
            [&] { return Do(win, {KELM_Window_HandleWinborderMenu}); });
        return pens;
    };
    Library *base = IExec->OpenLibrary(KELLOCALENAME, KELLOCALE_VERSION);
    ASSERT_NE(base, nullptr);
    const std::vector<LONG> held = firstLine(); // the library stays open meanwhile
    IExec->CloseLibrary(base);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(firstLine(), held) << "the same text with the library closed";
}

TEST_F(WindowPopupMenusTest, TheBorderMenuOffersWhatTheWindowHas) {
    SetConfig(117, 1);
    SetConfig(119, 1);
    Object *win = OpenWin(Area(), WindowStrip(), {{KELA_Window_ID, kTestID}});
    Set(win, {{KELA_Window_Menustrip, 2}});
    Refresh(win);
    std::vector<const char *> screens;
    if (List *list = IIntuition->LockPubScreenList()) {
        for (struct Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ)
            if (n->ln_Name && n->ln_Name[0]) screens.push_back(n->ln_Name);
        IIntuition->UnlockPubScreenList();
    }
    ASSERT_FALSE(screens.empty());
    // The top level and "Embedded menus" (the fourth entry); "Jump to screen" and its
    // "Database" (the last entry, up from the first).
    const std::vector<UWORD> embedded = {kDown, kDown, kDown, kDown, kReturn},
                             jump = {kDown, kDown, kDown, kDown, kDown, kReturn}, database = {kUp, kReturn};
    std::vector<Look> looks = BorderMenuLooks(win, {embedded});
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(Shows(looks[0], {"Iconify", "Snapshot", "Unsnapshot", "Embedded menus", "Jump to screen", "KEL settings...",
                               "About KEL..."}),
              "");
    EXPECT_EQ(Shows(looks[1], {"Off", "Top border", "Bottom border", "Left border", "Right border"}), "");
    // Only the bottom border's line carries a check mark: more ink beside its text than
    // on the other border lines ("Off" has the separator right below it).
    auto inkBeside = [&](const char *text) {
        const Look ink = TextInk(text);
        const auto [x, y] = Find(looks[1], ink);
        std::map<LONG, int> seen; // the line's background: its most common pen
        for (LONG j = y; j < y + ink.height; j++)
            for (LONG i = 0; i < looks[1].width; i++) seen[looks[1].At(i, j)]++;
        const LONG back = std::max_element(seen.begin(), seen.end(), [](auto &a, auto &b) { return a.second < b.second; })->first;
        int n = 0;
        for (LONG j = y; j < y + ink.height; j++)
            for (LONG i = 0; i < looks[1].width; i++)
                if (i < x || i >= x + ink.width) n += looks[1].At(i, j) != back;
        return n;
    };
    const int checked = inkBeside("Bottom border");
    for (const char *unchecked : {"Top border", "Left border", "Right border"})
        EXPECT_GT(checked, inkBeside(unchecked)) << unchecked;
    std::vector<const char *> jumps = {"Next"};
    jumps.insert(jumps.end(), screens.begin(), screens.end());
    jumps.push_back("Database");
    looks = BorderMenuLooks(win, {jump, database});
    ASSERT_EQ(looks.size(), 3u);
    EXPECT_EQ(Shows(looks[1], jumps), "");
    EXPECT_EQ(Shows(looks[2], {"Quarn"}), "") << "a fresh system stores the desktop screen's description";
    // The menu leaves the shared screen service and its descriptions alone; without
    // descriptions it says so.
    Object *space = New("Screenspace.kel", {});
    ASSERT_NE(space, nullptr);
    KEL_PubScreenDesc studio = *reinterpret_cast<const KEL_PubScreenDesc *>(Do(space, {KELM_Screenspace_Default}));
    strcpy(studio.psd_Name, "Studio");
    studio.psd_LikeDesktop = 0;
    const ULONG studioID = Do(space, {KELM_Screenspace_AddScreen, Addr(&studio)});
    ASSERT_NE(studioID, 0u);
    for (int run = 0; run < 2; run++) {
        looks = BorderMenuLooks(win, {jump, database});
        ASSERT_EQ(looks.size(), 3u);
        EXPECT_EQ(Shows(looks[2], {"Quarn", "Studio"}), "") << "run " << run;
    }
    EXPECT_EQ(Do(space, {KELM_Dataspace_Remove, 1}), 1u);
    EXPECT_EQ(Do(space, {KELM_Dataspace_Remove, studioID}), studioID);
    looks = BorderMenuLooks(win, {jump, database});
    ASSERT_EQ(looks.size(), 3u);
    EXPECT_EQ(Shows(looks[2], {"No screens stored"}), "");
    EXPECT_EQ(Find(looks[2], TextInk("Quarn")).second, -1);
    // A window without strip, ID or buttons: little to offer.
    Object *bare = OpenWin(Area(), nullptr,
                           {{KELA_Window_BorderButton1, FALSE}, {KELA_Window_BorderButton2, FALSE},
                            {KELA_Window_BorderButton8, FALSE}, {KELA_Window_BorderMenuAbout, FALSE}});
    looks = BorderMenuLooks(bare, {});
    for (const Look &l : looks)
        for (const char *absent : {"Iconify", "About KEL...", "Embedded menus", "Jump to screen"})
            EXPECT_EQ(Find(l, TextInk(absent)).second, -1) << absent;
    Set(bare, {{KELA_Window_BorderMenuAbout, TRUE}});
    looks = BorderMenuLooks(bare, {});
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(Shows(looks[0], {"About KEL..."}), "");
    for (const char *absent : {"Iconify", "Snapshot", "Embedded menus", "Jump to screen"})
        EXPECT_EQ(Find(looks[0], TextInk(absent)).second, -1) << absent << ": no snapshot entries without a window ID";
}

TEST_F(WindowPopupMenusTest, BorderMenuChoicesAct) {
    Object *win = OpenWin(Area(), WindowStrip(), {{KELA_Window_ID, kTestID}});
    // The embedded bar's border, set through the queue: "Embedded menus", then Off, Top,
    // Bottom, Left, Right.
    for (auto [downs, position] : {std::pair<int, ULONG>{3, 2}, {5, 4}, {1, 0}}) {
        SCOPED_TRACE(position);
        std::vector<UWORD> keys = {kDown, kDown, kDown, kDown, kReturn};
        for (int k = 1; k < downs; k++) keys.push_back(kDown);
        keys.push_back(kReturn);
        BorderMenu(win, keys);
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Get(win, KELA_Window_Menustrip), position);
        Refresh(win);
    }
    // The first screen of "Jump to screen", after "Next": its name is the application's.
    std::string first;
    if (List *list = IIntuition->LockPubScreenList()) {
        for (struct Node *n = list->lh_Head; n->ln_Succ && first.empty(); n = n->ln_Succ)
            if (n->ln_Name && n->ln_Name[0]) first = n->ln_Name;
        IIntuition->UnlockPubScreenList();
    }
    SetConfig(36, Addr(""));
    BorderMenu(win, {kDown, kDown, kDown, kDown, kDown, kReturn, kDown, kReturn});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(reinterpret_cast<const char *>(ConfigOf(win, 36)), first);
}

// ---- the next public screen ----

TEST_F(WindowPopupMenusTest, JumpingMovesToTheNextNamedPublicScreenAndWrapsRound) {
    for (const char *name : {"JUMPA", "JUMPB"}) {
        Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 4, SA_Type,
                                               PUBLICSCREEN, SA_PubName, Addr(name), TAG_END);
        ASSERT_NE(s, nullptr);
        IIntuition->PubScreenStatus(s, 0);
        publicScreens_.push_back(s);
    }
    std::vector<std::string> names;
    std::vector<Screen *> screens;
    if (List *list = IIntuition->LockPubScreenList()) {
        for (struct Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ)
            if (n->ln_Name && n->ln_Name[0]) {
                names.push_back(n->ln_Name);
                screens.push_back(reinterpret_cast<PubScreenNode *>(n)->psn_Screen);
            }
        IIntuition->UnlockPubScreenList();
    }
    ASSERT_GE(names.size(), 2u);
    Screen *testScreen = screen_;
    auto jumpFrom = [&](Screen *on) {
        Object *win = Win(Area(), {{KELA_Window_Screen, Addr(on)}}, false);
        EXPECT_TRUE(Open(win));
        RunLoopUntilIdle(app_);
        SetConfig(36, Addr(""));
        // The border menu's "Next" entry: after Iconify, Jump to screen's first entry.
        Window *w = SystemWindow(win);
        screen_ = w->WScreen, w_ = w; // the menu opens on the window's screen
        Play(
            [&] {
                for (UWORD k : {kDown, kDown, kReturn, kReturn}) Key(k);
                for (int k = 0; k < 4 && !Menus().empty(); k++) Key(kEscape);
            },
            [&] { return Do(win, {KELM_Window_HandleWinborderMenu}); });
        screen_ = testScreen;
        std::string chosen = reinterpret_cast<const char *>(ConfigOf(win, 36));
        Set(win, {{KELA_Window_Open, FALSE}});
        Do(app_, {OM_REMMEMBER, Addr(win)});
        Dispose(win);
        return chosen;
    };
    EXPECT_EQ(jumpFrom(screen_), names[0]) << "from a screen not in the list: the first";
    for (size_t k = 0; k < screens.size(); k++) {
        SCOPED_TRACE(names[k]);
        if (!screens[k]) continue;
        EXPECT_EQ(jumpFrom(screens[k]), names[(k + 1) % names.size()]);
    }
}

// ---- the border buttons ----

TEST_F(WindowPopupMenusTest, TheBorderButtonsActAsTheirSymbolsSay) {
    for (ULONG item : {19, 117, 118, 119, 120}) SetConfig(item, 1);
    // Wide enough for the buttons to stand in the title bar.
    Object *win = OpenWin(ContextArea(), WindowStrip(), {{KELA_Window_ID, kTestID}});
    Window *w = w_;
    // The buttons are the gadgets drawn by the border image class, right to left.
    std::vector<Gadget *> buttons;
    for (Gadget *g = w->FirstGadget; g; g = g->NextGadget) {
        auto *image = static_cast<Object *>(g->GadgetRender);
        if (image && (g->GadgetType & GTYP_GTYPEMASK) == GTYP_CUSTOMGADGET && !(g->GadgetType & GTYP_SYSGADGET))
            buttons.push_back(g);
    }
    ASSERT_EQ(buttons.size(), 5u);
    // The buttons' messages, as the window system sends them, push what they do.
    auto click = [&](Gadget *g) {
        IntuiMessage m = Message(win, IDCMP_GADGETUP);
        m.IAddress = g;
        return Send(win, &m);
    };
    // The pop-up button opens the border menu below itself.
    const Seen menu = Popup([&] { return click(buttons[4]); }, {}, {});
    ASSERT_TRUE(menu.shown);
    EXPECT_EQ(menu.left, w->LeftEdge + w->Width + buttons[4]->LeftEdge - 1);
    EXPECT_EQ(menu.top, w->TopEdge + w->BorderTop + buttons[4]->TopEdge);
    click(buttons[0]);
    EXPECT_TRUE(Unpush(KELM_Window_ActionIconify)) << "button 0 is the iconify button";
    EXPECT_FALSE(Unpush(KELM_Application_OpenConfigWindow));
    click(buttons[3]);
    EXPECT_TRUE(Unpush(KELM_Application_OpenConfigWindow)) << "button 3 is the settings button";
    EXPECT_FALSE(Unpush(KELM_Window_ActionIconify));
    // Button 1 moves to the next public screen: from the test's own screen, the first.
    SetConfig(36, Addr(""));
    click(buttons[1]);
    std::string first;
    if (List *list = IIntuition->LockPubScreenList()) {
        for (struct Node *n = list->lh_Head; n->ln_Succ && first.empty(); n = n->ln_Succ)
            if (n->ln_Name) first = n->ln_Name;
        IIntuition->UnlockPubScreenList();
    }
    EXPECT_EQ(reinterpret_cast<const char *>(ConfigOf(win, 36)), first);
}

} // namespace
