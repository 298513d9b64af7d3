// The Cycle's pop-up of all its entries on the real Flymenu.kel, played by a user task
// through the real input path: where the settings place it and what a choice does.
#include "popup_fixture.h"
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>

using namespace kel::testing;

namespace {

// Each test chooses the settings, opens a window and hands Play two functions: one clicks,
// inspects the menu and sends keys, the other serves the application meanwhile. What the first
// function sees is stored in captured locals and checked once Play has returned. Clicks go through
// w_, which must be fetched again after a settings change.
constexpr ULONG kPopupItem = 166, kPopupPositionItem = 18;
const char *kFour[] = {"North", "East", "South", "West", nullptr};

class CyclePopupTest : public PopupMenuTest {
protected:
    static Object *Child(Object *group, LONG n) {
        return reinterpret_cast<Object *>(Do(group, {KELM_Family_GetChild, ULONG(n)}));
    }
    // The centre is taken from the object's laid-out box, so it is meaningful once the window is
    // open.
    static LONG MidX(Object *o) { return AreaOf(o)->mad_Left + AreaOf(o)->mad_Width / 2; }
    static LONG MidY(Object *o) { return AreaOf(o)->mad_Top + AreaOf(o)->mad_Height / 2; }
};

TEST_F(CyclePopupTest, ThePositionSettingPlacesTheMenuBelowTheCycleOrOverItsFace) {
    SetConfig(kPopupItem, 1);
    Object *c = New("Cycle.kel", {{KELA_Cycle_Entries, Addr(kFour)}, {KELA_Cycle_Active, 2}});
    ASSERT_NE(c, nullptr);
    Object *win = Win(Group({c}, false));
    ASSERT_TRUE(Open(win));
    RunLoopUntilIdle(app_);
    w_ = SystemWindow(win);
    Measure(win);
    Object *face = Child(c, 1);
    // Taken before any menu opens; both rounds must bring back exactly these pixels, which also
    // proves that the face still shows the same entry.
    const std::vector<LONG> before = Screenful();
    for (ULONG position : {0u, 1u}) {
        SCOPED_TRACE(position);
        SetConfig(kPopupPositionItem, position);
        RunLoopUntilIdle(app_);
        w_ = SystemWindow(win); // a changed setting may open the window anew
        // If no menu opens, the player returns early and these stay at -1, so the position checks
        // fail instead of using values from the round before.
        LONG top = -1, left = -1;
        std::pair<WORD, WORD> line1{};
        Play(
            [&] {
                tavro::driver::ClickAt(w_, WORD(MidX(face)), WORD(MidY(face)));
                std::vector<Window *> open = MenuWindows();
                if (open.empty()) return;
                // The edges are copied while the menu is open, because Escape then closes its
                // window.
                top = open[0]->TopEdge, left = open[0]->LeftEdge;
                line1 = Line(open[0], 1);
                Key(kEscape);
            },
            [&] { return ServeUntilPlayed(); });
        const KEL_AreaData *a = AreaOf(c), *f = AreaOf(face);
        // Menu edges are screen coordinates and object positions are relative to the window, so
        // the window's own edge is added. With a window at 20, a cycle at 10 and an image 16 wide,
        // the menu starts at 46.
        EXPECT_EQ(left, w_->LeftEdge + a->mad_Left + AreaOf(Child(c, 0))->mad_Width) << "right of the image";
        if (position == 0) {
            EXPECT_EQ(top, w_->TopEdge + a->mad_Top + a->mad_Height) << "below the cycle";
        } else {
            // The active entry's line covers the face's text, so the entry shown stays
            // where it was.
            ASSERT_NE(f->mad_Font, nullptr);
            const LONG faceText = w_->TopEdge + f->mad_Top + f->mad_AddTop;
            // Entry 2 is active, so two lines lie between the menu's upper frame and its line.
            // That line must reach from the text's top or above to its bottom or below.
            const LONG lineTop = top + frameTop_ + 2 * lineHeight_;
            EXPECT_LE(lineTop, faceText) << "the active entry over the face";
            EXPECT_GE(lineTop + lineHeight_, faceText + f->mad_Font->tf_YSize);
        }
        EXPECT_EQ(LONG(Get(c, KELA_Cycle_Active)), 2) << "Escape chooses nothing";
        EXPECT_TRUE(MenuWindows().empty());
        EXPECT_EQ(Screenful(), before) << "the screen is as before";
    }
    // A choice by the keys becomes the active entry.
    SetConfig(kPopupPositionItem, 0);
    RunLoopUntilIdle(app_);
    w_ = SystemWindow(win);
    Play(
        [&] {
            tavro::driver::ClickAt(w_, WORD(MidX(face)), WORD(MidY(face)));
            // Below the cycle the menu opens with no line active, so the first Down lands on entry
            // 0 although the cycle stands at 2.
            for (UWORD k : {kDown, kReturn}) Key(k);
        },
        [&] { return ServeUntilPlayed(); });
    EXPECT_EQ(LONG(Get(c, KELA_Cycle_Active)), 0) << "the first entry";
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(CyclePopupTest, TheFacePopsUpTheEntriesAboveTheSettingsCount) {
    // The number of entries must exceed the setting: two entries step, four open the menu.
    SetConfig(kPopupItem, 2); // only above two entries
    SetConfig(kPopupPositionItem, 0);
    const char *two[] = {"Yes", "No", nullptr};
    Object *small = New("Cycle.kel", {{KELA_Cycle_Entries, Addr(two)}});
    Object *big = New("Cycle.kel", {{KELA_Cycle_Entries, Addr(kFour)}});
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    Object *win = Win(Group({small, big}, false));
    ASSERT_TRUE(Open(win));
    RunLoopUntilIdle(app_);
    w_ = SystemWindow(win);
    Measure(win);
    // What a click shows: whether a menu opened, its look, and its width; the keys then
    // choose or Escape leaves it.
    struct Shown {
        bool menu = false;
        Look look;
    };
    // Clicks the middle of a part and sends the keys if a menu opened; otherwise the default
    // result, with menu false, is returned and no key is sent.
    auto click = [&](Object *part, std::vector<UWORD> keys) {
        Shown shown;
        Play(
            [&] {
                tavro::driver::ClickAt(w_, WORD(MidX(part)), WORD(MidY(part)));
                std::vector<Window *> open = MenuWindows();
                if (open.empty()) return;
                // The look is read before the keys, which may close the menu.
                shown = {true, LookAt(open[0])};
                for (UWORD k : keys) Key(k);
                // Closes whatever the keys left open, so that no menu stays in the way of the next
                // click. The limit of four keeps a menu that won't close from hanging the test.
                for (int k = 0; k < 4 && !MenuWindows().empty(); k++) Key(kEscape);
            },
            [&] { return ServeUntilPlayed(); });
        return shown;
    };
    EXPECT_FALSE(click(Child(small, 1), {}).menu) << "two entries step";
    EXPECT_EQ(LONG(Get(small, KELA_Cycle_Active)), 1);
    // Taken after the small cycle has stepped, since its changed face is part of the screen
    // compared below.
    const std::vector<LONG> before = Screenful();
    // Nothing is active when the menu opens below the cycle: Return chooses nothing.
    Shown shown = click(Child(big, 1), {kReturn});
    ASSERT_TRUE(shown.menu) << "four entries pop up";
    EXPECT_EQ(Shows(shown.look, {"North", "East", "South", "West"}), "");
    EXPECT_GE(shown.look.width, AreaOf(big)->mad_Width - AreaOf(Child(big, 0))->mad_Width)
        << "as wide as the face at least";
    EXPECT_EQ(LONG(Get(big, KELA_Cycle_Active)), 0);
    EXPECT_EQ(Screenful(), before) << "the screen is as before";
    // The first Down reaches entry 0, so three of them reach entry 2.
    EXPECT_TRUE(click(Child(big, 1), {kDown, kDown, kDown, kReturn}).menu);
    EXPECT_EQ(LONG(Get(big, KELA_Cycle_Active)), 2) << "the third entry";
    EXPECT_FALSE(click(Child(big, 0), {}).menu) << "the image always steps";
    EXPECT_EQ(LONG(Get(big, KELA_Cycle_Active)), 3);
    Set(win, {{KELA_Window_Open, FALSE}});
}

// The same Down and Return that choose entry 0 in a menu below the cycle choose entry 3 here,
// because the selection starts at the active entry 2.
TEST_F(CyclePopupTest, OverTheFaceTheMenuStartsAtTheActiveEntry) {
    SetConfig(kPopupItem, 1);
    SetConfig(kPopupPositionItem, 1);
    Object *c = New("Cycle.kel", {{KELA_Cycle_Entries, Addr(kFour)}, {KELA_Cycle_Active, 2}});
    ASSERT_NE(c, nullptr);
    Object *win = Win(Group({c}, false));
    ASSERT_TRUE(Open(win));
    RunLoopUntilIdle(app_);
    w_ = SystemWindow(win);
    Object *face = Child(c, 1);
    // Down from the active entry, "South", is "West".
    Play(
        [&] {
            tavro::driver::ClickAt(w_, WORD(MidX(face)), WORD(MidY(face)));
            for (UWORD k : {kDown, kReturn}) Key(k);
            for (int k = 0; k < 4 && !MenuWindows().empty(); k++) Key(kEscape);
        },
        [&] { return ServeUntilPlayed(); });
    EXPECT_EQ(LONG(Get(c, KELA_Cycle_Active)), 3);
    Set(win, {{KELA_Window_Open, FALSE}});
}

} // namespace
