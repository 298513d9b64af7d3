// The pop-up menu of a menu strip, shown for an object of an open window through the
// pop-up menu plug-in Flymenu.kel, while a user task plays the keys.
#include "popup_fixture.h"
#include <kel/ids/application.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::testing;

namespace {

class MenuPopupTest : public PopupMenuTest {
protected:
    static Object *Item(const char *title, ULONG udata) {
        return New("Menuitem.kel", {{KELA_Menuitem_Title, Addr(title)}, {KELA_Notify_UserData, udata}});
    }
    static Object *Menu(const char *title, std::vector<Object *> items) {
        std::vector<TagItem> tags = {{KELA_Menu_Title, Addr(title)}};
        for (Object *i : items) tags.push_back({KELA_Family_Child, Addr(i)});
        return New("Menu.kel", tags);
    }
    static Object *Strip(std::vector<Object *> menus) {
        std::vector<TagItem> tags;
        for (Object *m : menus) tags.push_back({KELA_Family_Child, Addr(m)});
        return New("Menustrip.kel", tags);
    }
};

TEST_F(MenuPopupTest, APopupAnswersTheUserDataOfThePickedItem) {
    Do(app_, {KELM_Application_SetConfigItem, 219, 2}); // the pop-up behaviour setting
    Object *area = Area();
    Object *win = Win(area);
    ASSERT_TRUE(Open(win));
    RunLoopUntilIdle(app_); // the changed setting may open the window anew
    w_ = SystemWindow(win);
    // One menu: its items are the menu itself, so the second line is the second item.
    Object *strip = Strip({Menu("File", {Item("Open", 21), Item("Save", 22)})});
    LONG left = -1, top = -1;
    auto popup = [&](Object *s, LONG x, LONG y) {
        return [=, this] { return Do(s, {KELM_Menustrip_Popup, Addr(area), ULONG(x), ULONG(y)}); };
    };
    EXPECT_EQ(Play(
                  [&] {
                      std::vector<Window *> open = MenuWindows();
                      if (!open.empty()) left = open[0]->LeftEdge, top = open[0]->TopEdge;
                      for (UWORD k : {kDown, kDown, kReturn}) Key(k);
                  },
                  popup(strip, 5, 7)),
              22u);
    EXPECT_EQ(left, w_->LeftEdge + 5) << "at the window's position plus the message's";
    EXPECT_EQ(top, w_->TopEdge + 7);
    EXPECT_TRUE(MenuWindows().empty()) << "the pop-up goes before the call returns";
    // Two menus are sub-menus: Escape leaves the menu with no choice.
    Object *two = Strip({Menu("File", {Item("Open", 21)}), Menu("Edit", {Item("Cut", 31)})});
    EXPECT_EQ(Play([&] { Key(kEscape); }, popup(two, 0, 0)), 0u);
    // A hidden object shows nothing and makes no pop-up.
    Set(win, {{KELA_Window_Open, FALSE}});
    w_ = nullptr;
    EXPECT_EQ(Do(strip, {KELM_Menustrip_Popup, Addr(area), 5, 7}), 0u);
    Dispose(strip);
    Dispose(two);
}

} // namespace
