// String.kel in a real toolkit window of a real application: a click into the field, keys
// typed through the input path, the gadget-up the window system posts, and an attached
// object that takes the navigation keys while the field keeps its input.
#include "window_fixture.h"
#include <tavro/input_driver.h>
#include <intuition/intuition.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/window.h>

using namespace kel::testing;

namespace {

// Types into String.kel through the input path and checks the field's text, its selected state and
// where the keys go. ClickInto needs an open window, because it aims at the laid-out box, and it
// makes the field active; the window itself is activated before that so that typed keys reach it.
// The loop runs after each burst of input, before anything is read.
class StringWindowTest : public WindowTest {
protected:
    static Gadget *GadgetOf(Object *s) { return reinterpret_cast<Gadget *>(Get(s, KELA_Gadget_Gadget)); }
    // Copies the contents, so the result stays as it was when later typing changes the field.
    static std::string Text(Object *s) { return reinterpret_cast<const char *>(Get(s, KELA_String_Contents)); }
    void ClickInto(Object *win, Object *s) {
        const KEL_AreaData *a = AreaOf(s);
        // Two pixels inside the inner box, past the frame, so the click lands in the field itself.
        tavro::driver::ClickAt(SystemWindow(win), WORD(a->mad_Left + a->mad_AddLeft + 2), WORD(a->mad_Top + a->mad_AddTop + 2));
        RunLoopUntilIdle(app_);
    }
};

TEST_F(StringWindowTest, AClickTypingAndTabGoThroughTheWindow) {
    Object *s = New("String.kel", {{KELA_Area_CycleChain, TRUE}, {KELA_Area_Frame, 2}});
    Object *next = Area({{KELA_Area_CycleChain, TRUE}});
    Object *win = Win(Group({s, next}));
    ASSERT_TRUE(Open(win));
    ASSERT_TRUE(tavro::driver::ActivateWindow(SystemWindow(win)));
    RunLoopUntilIdle(app_);
    ClickInto(win, s);
    EXPECT_TRUE(GadgetOf(s)->Flags & GFLG_SELECTED);
    EXPECT_EQ(Get(win, KELA_Window_ActiveObject), Addr(s)) << "the click makes it the active object";
    ASSERT_TRUE(tavro::driver::TypeText("ok"));
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Text(s), "ok");
    // Tab must both end the input in the field and hand the active object to the next member of
    // the cycle chain.
    tavro::driver::TypeKey(RAWKEY_TAB);
    RunLoopUntilIdle(app_);
    EXPECT_FALSE(GadgetOf(s)->Flags & GFLG_SELECTED);
    EXPECT_EQ(Get(win, KELA_Window_ActiveObject), Addr(next)) << "Tab moves on along the chain";
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(StringWindowTest, AnAttachedObjectGetsUpAndDownWhileTheFieldKeepsItsInput) {
    Object *list = Area();
    Object *s = New("String.kel", {{KELA_String_AttachedObject, Addr(list)}});
    Object *win = Win(Group({s, list}));
    ASSERT_TRUE(Open(win));
    ASSERT_TRUE(tavro::driver::ActivateWindow(SystemWindow(win)));
    RunLoopUntilIdle(app_);
    ClickInto(win, s);
    ASSERT_TRUE(GadgetOf(s)->Flags & GFLG_SELECTED);
    // The result is dropped on purpose: calls logged while opening and clicking must not mix with
    // those from the two keys.
    Calls();
    tavro::driver::TypeKey(RAWKEY_CRSRDOWN);
    tavro::driver::TypeKey(RAWKEY_CRSRUP);
    RunLoopUntilIdle(app_);
    std::vector<LONG> keys;
    for (const AreaCall &c : Calls())
        if (c.obj == list && c.cls == 0) keys.push_back(c.key);
    EXPECT_EQ(keys, (std::vector<LONG>{3, 2})) << "down, then up, without an input message";
    // Passing the keys on must not cost the field its input.
    EXPECT_TRUE(GadgetOf(s)->Flags & GFLG_SELECTED);
    Set(win, {{KELA_Window_Open, FALSE}});
}

} // namespace
