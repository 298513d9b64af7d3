// The core's window menus on the real plug-ins, Menushow.kel and Flymenu.kel opened by
// name: a window's menu strip shown in the window as a row of titles (built, changed,
// opened by click and by key, switched by moving onto another title) and the window's
// right-button menu, played through the real input path while the application's loop
// runs; each choice arrives as the window's menu action, and the screen is as before.
#include "popup_fixture.h"
#include <kel/ids/gadgets.h>

namespace kel::testing {
namespace {

constexpr ULONG kMenuBarMark = 0xdf1b767a;
constexpr ULONG kChoiceMethod = 0x7e57c0de;

class MenushowTest : public PopupMenuTest {
protected:
    static void SetUpTestSuite() {
        PopupMenuTest::SetUpTestSuite();
        tavro::testing::InstallModule(KEL_MENUSHOW_FILE, "Libs/kel/Menushow.kel");
    }
    void TearDown() override {
        if (win_) Set(win_, {{KELA_Window_Open, FALSE}});
        PopupMenuTest::TearDown();
    }

    static Object *Item(const char *title, ULONG udata) {
        return New("Menuitem.kel", {{KELA_Menuitem_Title, Addr(title)}, {KELA_Notify_UserData, udata}});
    }
    static Object *Menu(const char *title, std::vector<Object *> items, std::vector<TagItem> more = {}) {
        std::vector<TagItem> tags = {{KELA_Menu_Title, Addr(title)}};
        tags.insert(tags.end(), more.begin(), more.end());
        for (Object *i : items) tags.push_back({KELA_Family_Child, Addr(i)});
        return New("Menu.kel", tags);
    }
    // A window with two menus, the second titled "E", NUL, "Edit" with its key taken
    // from the title; its choices are the window's menu actions, passed to the
    // application as a method the test reads back.
    void OpenWindow(ULONG position = 0) {
        static const char kEditTitle[] = "E\0Edit";
        strip_ = New("Menustrip.kel", {{KELA_Family_Child, Addr(Menu("Project", {Item("Open", 11), Item("Quit", 12)}))},
                                        {KELA_Family_Child, Addr(Menu(kEditTitle, {Item("Cut", 21), Item("Paste", 22)},
                                                                      {{KELA_Menuitem_Shortcut, ~0UL}}))}});
        win_ = Win(Group({Area({{kAreaMinWidth, 300}, {kAreaMinHeight, 200}})}),
                   {{KELA_Window_MenustripObject, Addr(strip_)}, {KELA_Window_LeftEdge, 20}, {KELA_Window_TopEdge, 30}});
        ASSERT_TRUE(Open(win_));
        if (position) Set(win_, {{KELA_Window_Menustrip, position}});
        w_ = SystemWindow(win_);
        Do(win_, {KELM_Notify_Notify, KELA_Window_MenuAction, KELV_AnyValue, Addr(app_), 2, kChoiceMethod, KELV_AnyValue});
        RunLoopUntilIdle(app_);
        w_ = SystemWindow(win_); // a changed look may have opened it anew
        Measure(win_);
        AppCalls(kChoiceMethod);
    }
    std::vector<ULONG> Choices() {
        std::vector<ULONG> out;
        for (const AppCall &c : AppCalls(kChoiceMethod)) out.push_back(c.args[0]);
        return out;
    }
    Object *Bar() { return reinterpret_cast<Object *>(Do(win_, {KELM_Notify_FindUData, kMenuBarMark})); }
    std::vector<Object *> Titles() {
        std::vector<Object *> out;
        ULONG list = 0;
        if (Object *bar = Bar(); bar && Do(bar, {OM_GET, KELA_Group_ChildList, Addr(&list)}) && list) {
            APTR cursor = reinterpret_cast<List *>(list)->lh_Head;
            while (Object *child = static_cast<Object *>(IIntuition->NextObject(&cursor)))
                if (KEL_NOTIFYDATA(child)->nd_UserData) out.push_back(child);
        }
        return out;
    }
    // The middle of a title, relative to the window.
    static std::pair<WORD, WORD> Middle(Object *title) {
        const KEL_AreaData *a = KEL_AREADATA(title);
        return {WORD(a->mad_Left + a->mad_Width / 2), WORD(a->mad_Top + a->mad_Height / 2)};
    }
    struct Box {
        LONG left = -1, top = -1, width = -1, height = -1;
    };
    // The first title's box and that of the menu a click on it opened, whose first entry
    // the pointer then chooses.
    std::pair<Box, Box> OpenFirstMenu() {
        std::vector<Object *> titles = Titles();
        EXPECT_EQ(titles.size(), 2u);
        if (titles.empty()) return {};
        const KEL_AreaData *t = KEL_AREADATA(titles[0]);
        Box menu;
        Serve([&] {
            const auto [x, y] = Middle(titles[0]);
            tavro::driver::ClickAt(w_, x, y);
            std::vector<Window *> open = MenuWindows();
            if (open.empty()) return;
            menu = {open[0]->LeftEdge, open[0]->TopEdge, open[0]->Width, open[0]->Height};
            const auto [ix, iy] = Line(open[0], 0);
            tavro::driver::MovePointer(ix, iy);
            tavro::driver::Click();
        });
        EXPECT_GE(menu.width, 0) << "the menu opened";
        return {Box{t->mad_Left, t->mad_Top, t->mad_Width, t->mad_Height}, menu};
    }
    ULONG Serve(std::function<void()> script) {
        return Play(std::move(script), [&] { return ServeUntilPlayed(); });
    }

    Object *win_ = nullptr;
    Object *strip_ = nullptr;
};

// The bar holds one title per menu, in order; the "letter, NUL, text" title shows its
// text and takes the letter as its key.
TEST_F(MenushowTest, TheBarShowsOneTitlePerMenu) {
    OpenWindow(1);
    ASSERT_NE(Bar(), nullptr);
    const std::vector<Object *> titles = Titles();
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(titles[0], KELA_Text_Contents)), "Project");
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(titles[1], KELA_Text_Contents)), "Edit");
    EXPECT_EQ(Get(titles[1], KELA_Text_HiChar), ULONG('E'));
    EXPECT_EQ(Get(Bar(), KELA_Notify_Revision), 291u);
    EXPECT_LT(KEL_AREADATA(titles[0])->mad_Left, KEL_AREADATA(titles[1])->mad_Left) << "in a row";
}

// A click on a title opens its menu below it (a quick click leaves it open), a click on
// an entry chooses it; the title's key opens its menu from the keyboard.
TEST_F(MenushowTest, ATitleOpensItsMenuByClickAndByKey) {
    OpenWindow(1);
    std::vector<Object *> titles = Titles();
    ASSERT_EQ(titles.size(), 2u);
    const std::vector<LONG> before = Screenful();
    LONG menuTop = -1, menuLeft = -1;
    Serve([&] {
        const auto [x, y] = Middle(titles[0]);
        tavro::driver::ClickAt(w_, x, y);
        std::vector<Window *> open = MenuWindows();
        if (open.empty()) return;
        menuLeft = open[0]->LeftEdge, menuTop = open[0]->TopEdge;
        const auto [ix, iy] = Line(open[0], 1);
        tavro::driver::MovePointer(ix, iy);
        tavro::driver::Click();
    });
    const KEL_AreaData *t = KEL_AREADATA(titles[0]);
    EXPECT_EQ(menuLeft, w_->LeftEdge + t->mad_Left);
    EXPECT_EQ(menuTop, w_->TopEdge + t->mad_Top + t->mad_Height) << "below the title";
    EXPECT_EQ(Choices(), std::vector<ULONG>{12});
    EXPECT_TRUE(MenuWindows().empty());
    EXPECT_EQ(Screenful(), before) << "the screen is as before";

    Serve([&] {
        tavro::driver::TypeKey(RAWKEY_E);
        Key(kDown);
        Key(kReturn);
    });
    EXPECT_EQ(Choices(), std::vector<ULONG>{21});
}

// Moving the pointer from an open menu onto another title closes it and opens that
// title's menu.
TEST_F(MenushowTest, MovingOntoAnotherTitleSwitchesMenus) {
    OpenWindow(1);
    std::vector<Object *> titles = Titles();
    ASSERT_EQ(titles.size(), 2u);
    std::vector<LONG> lefts;
    Serve([&] {
        const auto [x, y] = Middle(titles[0]);
        tavro::driver::ClickAt(w_, x, y);
        if (!MenuWindows().empty()) lefts.push_back(MenuWindows()[0]->LeftEdge);
        const auto [ox, oy] = Middle(titles[1]);
        tavro::driver::PointAt(w_, ox, oy);
        std::vector<Window *> open = MenuWindows();
        if (open.size() != 1) return;
        lefts.push_back(open[0]->LeftEdge);
        const auto [ix, iy] = Line(open[0], 1);
        tavro::driver::MovePointer(ix, iy);
        tavro::driver::Click();
    });
    ASSERT_EQ(lefts.size(), 2u);
    EXPECT_EQ(lefts[1], w_->LeftEdge + KEL_AREADATA(titles[1])->mad_Left) << "the second title's menu";
    EXPECT_EQ(Choices(), std::vector<ULONG>{22});
}

// A bar on the bottom border opens its menus upwards, their bottom edge at the title's
// top; one on the right border leftwards, their right edge at the title's left. The
// first entry, chosen by the pointer, is the window's menu action.
TEST_F(MenushowTest, ABarOnTheBottomBorderOpensUpwards) {
    OpenWindow(2);
    const auto [title, menu] = OpenFirstMenu();
    EXPECT_EQ(menu.top + menu.height, w_->TopEdge + title.top) << "above the title";
    EXPECT_EQ(menu.left, w_->LeftEdge + title.left);
    EXPECT_EQ(Choices(), std::vector<ULONG>{11});
}

TEST_F(MenushowTest, ABarOnTheRightBorderOpensLeftwards) {
    OpenWindow(4);
    const auto [title, menu] = OpenFirstMenu();
    EXPECT_EQ(menu.left + menu.width, w_->LeftEdge + title.left) << "left of the title";
    EXPECT_EQ(menu.top, w_->TopEdge + title.top);
    EXPECT_EQ(Choices(), std::vector<ULONG>{11});
}

// The filler after the titles is no title: a click on it opens nothing and takes the
// highlight from the title whose menu was open last. (The clicks are apart: a double
// click on the bar takes it out of the window.)
TEST_F(MenushowTest, TheFillerIsNoTitle) {
    OpenWindow(1);
    std::vector<Object *> titles = Titles();
    ASSERT_EQ(titles.size(), 2u);
    const KEL_AreaData *bar = KEL_AREADATA(Bar()), *last = KEL_AREADATA(titles[1]);
    const WORD fx = WORD((last->mad_Left + last->mad_Width + bar->mad_Left + bar->mad_Width) / 2),
               fy = WORD(last->mad_Top + last->mad_Height / 2);
    ASSERT_GT(fx, last->mad_Left + last->mad_Width) << "the filler takes the rest of the row";
    auto click = [&](WORD x, WORD y) {
        bool opened = false;
        tavro::driver::Pause(2000000);
        Serve([&] {
            tavro::driver::ClickAt(w_, x, y);
            opened = !MenuWindows().empty();
            if (opened) Key(kEscape);
        });
        return opened;
    };
    const auto [x, y] = Middle(titles[0]);
    EXPECT_TRUE(click(x, y));
    EXPECT_EQ(Get(titles[0], KELA_Area_Highlight), ULONG(TRUE)) << "the title stays highlighted";
    EXPECT_FALSE(click(fx, fy));
    ASSERT_EQ(Titles(), titles) << "the same bar";
    EXPECT_EQ(Get(titles[0], KELA_Area_Highlight), 0u);
    EXPECT_EQ(Get(titles[1], KELA_Area_Highlight), 0u);
    EXPECT_TRUE(Choices().empty());
}

// A change of the strip's contents rebuilds the titles; one of enabled states only ghosts
// the titles of disabled menus.
TEST_F(MenushowTest, StripChangesRebuildOrGhostTheTitles) {
    OpenWindow(1);
    Object *third = Menu("Tools", {Item("Zoom", 31)});
    Do(strip_, {OM_ADDMEMBER, Addr(third)});
    Set(strip_, {{KELA_Menustrip_Changed, 3}});
    RunLoopUntilIdle(app_);
    std::vector<Object *> titles = Titles();
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(titles[2], KELA_Text_Contents)), "Tools");
    Set(third, {{KELA_Menu_Enabled, FALSE}});
    Set(strip_, {{KELA_Menustrip_Changed, 1}});
    EXPECT_EQ(Titles(), titles) << "the same titles";
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(titles[2], KELA_Text_PreParse)), "\x1bg");
    EXPECT_EQ(Get(titles[0], KELA_Text_PreParse), 0u);
}

// The right button over the window opens the window's menus as a pop-up at the pointer;
// moving into a menu's sub-menu and releasing the button over an entry chooses it.
TEST_F(MenushowTest, TheRightButtonMenuRunsOnThePopupMenuEngine) {
    SetConfig(216, 3); // the menus as a pop-up at the pointer
    OpenWindow();
    const std::vector<LONG> before = Screenful();
    std::vector<size_t> levels;
    Serve([&] {
        tavro::driver::PointAt(w_, 60, 80);
        tavro::driver::PressButton(IECODE_RBUTTON);
        std::vector<Window *> open = MenuWindows();
        levels.push_back(open.size());
        if (open.empty()) return tavro::driver::ReleaseButton(IECODE_RBUTTON);
        const auto [x, y] = Line(open[0], 0);
        tavro::driver::MovePointer(x, y);
        open = MenuWindows();
        levels.push_back(open.size());
        if (open.size() == 2) {
            const auto [sx, sy] = Line(open[0], 1);
            tavro::driver::MovePointer(WORD(open[0]->LeftEdge + 6), sy);
            (void)sx;
        }
        tavro::driver::ReleaseButton(IECODE_RBUTTON);
    });
    EXPECT_EQ(levels, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(Choices(), std::vector<ULONG>{12});
    EXPECT_TRUE(MenuWindows().empty());
    EXPECT_EQ(Screenful(), before) << "the screen is as before";
}

} // namespace
} // namespace kel::testing
