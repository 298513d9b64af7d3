// The menu state and check-mark methods of a toolkit window: by the user data of the
// menus and items of the window's menu strip, through both IDs of each method and
// through the application's menu methods, and what they answer without a strip.
#include "window_fixture.h"
#include <libraries/gadtools.h>
#include <kel/ids/application.h>
#include <kel/ids/window.h>

namespace {

// Gives windows a small menu whose entries are known by the numbers 1 to 3 in their user data,
// then sets and reads their state by those numbers. The same two helpers send the methods to a
// window or to the application, so a change made through one can be checked through the other.
// Setters are expected to answer 1 even when nothing was found, so what they did shows only
// through the getters, which keep the answer 2 for that case.
NewMenu Entry(UBYTE type, const char *label, ULONG udata, UWORD flags = 0) {
    return {type, 0, label, nullptr, flags, 0, reinterpret_cast<APTR>(udata)};
}

// Project (1): Open (2, checkable), Quit (3, checked).
const NewMenu kMenus[] = {Entry(NM_TITLE, "Project", 1), Entry(NM_ITEM, "Open", 2, CHECKIT),
                          Entry(NM_ITEM, "Quit", 3, CHECKIT | CHECKED), Entry(NM_END, nullptr, 0)};

// 2 lies outside the 0 and 1 of a real state, so a missing entry cannot pass for a disabled or
// unchecked one. No entry of kMenus carries 99.
constexpr ULONG kUnknown = 2, kUnknownUserData = 99;

// The windows are all described by the shared constant table, but their states are expected to
// stay separate.
class WindowMenusTest : public WindowTest {
protected:
    Object *MenuWin() { return Win(Area(), {{KELA_Window_NewMenu, Addr(kMenus)}}); }
    static ULONG State(Object *o, ULONG method, ULONG udata) { return Do(o, {method, udata}); }
    static ULONG SetState(Object *o, ULONG method, ULONG udata, ULONG flag) { return Do(o, {method, udata, flag}); }
};

TEST_F(WindowMenusTest, StateAndCheckMarkFollowTheUserDataThroughBothIDs) {
    Object *win = MenuWin();
    ASSERT_TRUE(Open(win));
    struct Ids {
        ULONG setState, getState, setCheck, getCheck;
    };
    // The second pass expects the same starting state as the first, so the body must leave the
    // menu, the enabled state and the marks as it found them.
    for (const Ids &id : {Ids{KELM_Window_SetMenuState, KELM_Window_GetMenuState, KELM_Window_SetMenuCheckMark,
                              KELM_Window_GetMenuCheckMark},
                          Ids{KELM_Window_SetMenuState2, KELM_Window_GetMenuState2, KELM_Window_SetMenuCheckMark2,
                              KELM_Window_GetMenuCheckMark2}}) {
        SCOPED_TRACE(id.setState);
        // An item and a menu both answer their enabled state.
        EXPECT_EQ(State(win, id.getState, 2), 1u);
        EXPECT_EQ(SetState(win, id.setState, 2, 0), 1u);
        EXPECT_EQ(State(win, id.getState, 2), 0u);
        // The 7 is not stored as it is: the getter answers a plain 1 afterwards.
        EXPECT_EQ(SetState(win, id.setState, 2, 7), 1u) << "any non-zero flag enables";
        EXPECT_EQ(State(win, id.getState, 2), 1u);
        EXPECT_EQ(SetState(win, id.setState, 1, 0), 1u);
        EXPECT_EQ(State(win, id.getState, 1), 0u);
        // Enabling the menu again also restores the starting state for the next pass.
        SetState(win, id.setState, 1, 1);
        EXPECT_EQ(State(win, id.getState, 1), 1u);
        // Check marks: items only; a menu has none.
        EXPECT_EQ(State(win, id.getCheck, 3), 1u);
        EXPECT_EQ(SetState(win, id.setCheck, 2, 1), 1u);
        EXPECT_EQ(State(win, id.getCheck, 2), 1u);
        // Open starts without a mark, so the one set above is taken away again.
        SetState(win, id.setCheck, 2, 0);
        EXPECT_EQ(State(win, id.getCheck, 2), 0u);
        EXPECT_EQ(State(win, id.getCheck, 1), kUnknown) << "a menu has no checked state";
        // Unknown user data.
        EXPECT_EQ(State(win, id.getState, kUnknownUserData), kUnknown);
        EXPECT_EQ(State(win, id.getCheck, kUnknownUserData), kUnknown);
        EXPECT_EQ(SetState(win, id.setState, kUnknownUserData, 0), 1u);
    }
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(WindowMenusTest, TheApplicationsMenuMethodsReachEveryWindow) {
    Object *first = MenuWin(), *second = MenuWin();
    // Only the first window is opened. The second stays closed, which shows that the application's
    // setters also reach a window that is not on screen.
    ASSERT_TRUE(Open(first));
    EXPECT_EQ(SetState(app_, KELM_Application_SetMenuState, 2, 0), 1u);
    EXPECT_EQ(SetState(app_, KELM_Application_SetMenuCheck, 3, 0), 1u);
    for (Object *win : {first, second}) {
        EXPECT_EQ(State(win, KELM_Window_GetMenuState, 2), 0u);
        EXPECT_EQ(State(win, KELM_Window_GetMenuCheckMark, 3), 0u);
    }
    EXPECT_EQ(State(app_, KELM_Application_GetMenuState, 2), 0u);
    EXPECT_EQ(State(app_, KELM_Application_GetMenuCheck, 3), 0u);
    Set(first, {{KELA_Window_Open, FALSE}});
}

TEST_F(WindowMenusTest, WithoutAMenuStripSettersDoNothingAndGettersAnswerTwo) {
    // The window refuses menus altogether, so it has no strip to search, even for numbers that
    // exist in the other window.
    Object *bare = Win(Area(), {{KELA_Window_NoMenus, TRUE}});
    Object *withMenus = MenuWin();
    ASSERT_TRUE(Open(bare));
    EXPECT_EQ(SetState(bare, KELM_Window_SetMenuState, 2, 0), 1u);
    EXPECT_EQ(SetState(bare, KELM_Window_SetMenuCheckMark, 3, 0), 1u);
    EXPECT_EQ(State(bare, KELM_Window_GetMenuState, 2), kUnknown);
    EXPECT_EQ(State(bare, KELM_Window_GetMenuCheckMark, 3), kUnknown);
    EXPECT_EQ(State(withMenus, KELM_Window_GetMenuState, 2), 1u) << "another window's strip is untouched";
    EXPECT_EQ(State(withMenus, KELM_Window_GetMenuCheckMark, 3), 1u);
    Set(bare, {{KELA_Window_Open, FALSE}});
}

} // namespace
