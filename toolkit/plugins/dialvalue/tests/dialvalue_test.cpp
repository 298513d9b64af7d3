// Dialvalue.kel opened by name, in real windows on 8-bit and 24-bit screens: the value
// right-aligned in the button, its size, the ghosting when disabled, and the pop-up track
// played through the real input path: the knob following the pointer, the release taking
// the value, another button dropping it, ticks beyond a clamped track end, presses on the
// frame left to other handlers, the screen as before once the track has gone.
#include "played_input.h"
#include <kel/ids/gadgets.h>
#include <kel/ids/services.h>
#include <graphics/rastport.h>
#include <cstdint>
#include <string>

namespace kel::testing {
namespace {

class DialvalueTest : public PlayedInputTest {
protected:
    static void SetUpTestSuite() {
        PlayedInputTest::SetUpTestSuite();
        tavro::testing::InstallModule(KEL_DIALVALUE_FILE, "Libs/kel/Dialvalue.kel");
    }
    void TearDown() override {
        tavro::FlushModules();
        PlayedInputTest::TearDown();
    }
    static Object *Button(LONG min, LONG max, LONG value, std::vector<TagItem> more = {}) {
        more.push_back({KELA_Numeric_Min, ULONG(min)});
        more.push_back({KELA_Numeric_Max, ULONG(max)});
        more.push_back({KELA_Numeric_Value, ULONG(value)});
        return New("Dialvalue.kel", more);
    }
    static LONG TextWidth(Object *o, const std::string &text) {
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        IGraphics->SetFont(&rp, KEL_AREADATA(o)->mad_Font);
        return IGraphics->TextLength(&rp, text.c_str(), UWORD(text.size()));
    }
    static ULONG TextInk(Object *win, Object *o) {
        return PenShows(win, KEL_AREADATA(o)->mad_RenderInfo->Pens[KELPEN_TEXT] & 0xFF);
    }
    // Whether the text shows right-aligned in the box (window coordinates).
    static bool ShowsRightAligned(Object *win, Object *o, const std::string &text, Box box) {
        const auto at = FindText(win, KEL_AREADATA(o)->mad_Font, text, box, TextInk(win, o));
        return at && at->first + TextWidth(o, text) == box.left + box.width;
    }
    static Box Shifted(Box b, LONG dx) { return {b.left + dx, b.top, b.width, b.height}; }
    static void PressAt(Object *win, LONG x, LONG y, UWORD button = IECODE_LBUTTON) {
        tavro::driver::PointAt(SystemWindow(win), WORD(x), WORD(y));
        tavro::driver::PressButton(button);
    }
};

TEST_F(DialvalueTest, ShowsItsValueRightAlignedAndSizesToTheWidestValue) {
    Object *made = kel_->KEL_MakeObject(KELO_Dialvalue, 0, 0, 100, 0);
    ASSERT_NE(made, nullptr) << "the core's builder makes this class";
    EXPECT_EQ(Get(made, KELA_Notify_Version), 20u);
    EXPECT_EQ(Get(made, KELA_Notify_Revision), 226u);
    Dispose(made);
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Object *dv = Button(0, 100, 40);
        ASSERT_NE(dv, nullptr);
        Object *win = ShowOn(dv, depth);
        const KEL_AreaData *a = KEL_AREADATA(dv);
        EXPECT_EQ(a->mad_MinMax.MinWidth, a->mad_SubWidth + TextWidth(dv, "100"));
        EXPECT_EQ(a->mad_MinMax.MinHeight, a->mad_SubHeight + a->mad_Font->tf_YSize);
        EXPECT_TRUE(ShowsRightAligned(win, dv, "40", Inner(dv)));
        Set(dv, {{KELA_Numeric_Value, 7}});
        RunLoopUntilIdle(app_);
        EXPECT_TRUE(ShowsRightAligned(win, dv, "7", Inner(dv)));
        DisposeWindow(win);
    }
}

// The ghosting covers the whole box, frame included, in the shadow pen; the rest stays.
TEST_F(DialvalueTest, DisabledButtonIsGhostedOverItsWholeBox) {
    static const UWORD kGhost[2] = {0x4444, 0x1111};
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Object *dv = Button(0, 100, 40);
        ASSERT_NE(dv, nullptr);
        Object *win = ShowOn(dv, depth);
        const std::vector<LONG> plain = Picture(win, dv);
        Set(dv, {{KELA_Area_Disabled, TRUE}});
        RunLoopUntilIdle(app_);
        const std::vector<LONG> ghosted = Picture(win, dv);
        const KEL_AreaData *a = KEL_AREADATA(dv);
        const LONG shadow = LONG(PenShows(win, a->mad_RenderInfo->Pens[KELPEN_SHADOW] & 0xFF));
        const LONG mask = DeepWin(win) ? 0xFFFFFF : -1;
        size_t k = 0, marked = 0, wrong = 0;
        for (LONG y = a->mad_Top; y < a->mad_Top + a->mad_Height; y++)
            for (LONG x = a->mad_Left; x < a->mad_Left + a->mad_Width; x++, k++) {
                const bool mark = kGhost[y & 1] & (0x8000 >> (x & 15));
                marked += mark;
                if (mark ? (ghosted[k] & mask) != shadow : ghosted[k] != plain[k]) wrong++;
            }
        EXPECT_GT(marked, 0u);
        EXPECT_EQ(wrong, 0u);
        DisposeWindow(win);
    }
}

// Far from the edges the knob covers the button at the press and follows the pointer one
// value per pixel, up to the range's ends, also over a range as wide as 32 bits; the
// release takes the value, other buttons drop it.
TEST_F(DialvalueTest, TheKnobFollowsThePointerAndTheReleaseDecides) {
    constexpr LONG kLow = INT32_MIN, kHigh = INT32_MAX;
    struct Case {
        LONG min, max, value, move;
        UWORD endButton; // 0: the left button's release
        LONG expect;
    };
    const Case kCases[] = {{0, 100, 40, 25, 0, 65},      {0, 100, 40, -30, 0, 10},
                           {0, 100, 40, -45, 0, 0},      {0, 100, 40, 80, 0, 100},
                           {0, 100, 40, 25, IECODE_RBUTTON, 40},
                           {kLow, kHigh, 0, 25, 0, 25},  {kLow, kHigh, kHigh, 25, 0, kHigh},
                           {kLow, kHigh, kHigh, -25, 0, kHigh - 25},
                           {kLow, kHigh, kLow, -25, 0, kLow}, {kLow, kHigh, kLow, 25, 0, kLow + 25},
                           {0, kHigh, 0, 25, 0, 25},     {0, kHigh, kHigh - 10, 25, 0, kHigh}};
    for (ULONG depth : {8u, 24u})
        for (const Case &c : kCases) {
            SCOPED_TRACE(std::to_string(depth) + " bits, " + std::to_string(c.min) + ".." + std::to_string(c.max) +
                         " at " + std::to_string(c.value) + ", move " + std::to_string(c.move));
            // Wide enough for every value of its range.
            Object *dv = Button(c.min, c.max, c.value, {{KELA_Area_FixWidth, int64_t(c.max) - c.min > 1000 ? 100u : 30u}});
            ASSERT_NE(dv, nullptr);
            Object *win = ShowOn(dv, depth, {{KELA_Window_LeftEdge, 200}, {KELA_Window_TopEdge, 150}});
            std::vector<ULONG> *seen = Watch(dv, KELA_Numeric_Value);
            const Box inner = Inner(dv);
            const std::vector<LONG> before = Screenful(win);
            bool covered = false, followed = false, restored = false;
            Play([&] {
                PressAt(win, inner.left + 5, inner.top + 2);
                covered = ShowsRightAligned(win, dv, std::to_string(c.value), inner);
                tavro::driver::MovePointerBy(WORD(c.move), 0);
                // The knob stays under the pointer while the value follows it, up to the limits.
                const int64_t shown = std::clamp<int64_t>(int64_t(c.value) + c.move, c.min, c.max);
                followed = ShowsRightAligned(win, dv, std::to_string(shown), Shifted(inner, LONG(shown - c.value)));
                if (c.endButton) tavro::driver::PressButton(c.endButton);
                else tavro::driver::ReleaseButton();
                if (c.endButton) restored = Screenful(win) == before;
            });
            EXPECT_TRUE(covered) << "the knob covers the button at the press";
            EXPECT_TRUE(followed);
            EXPECT_EQ(LONG(Get(dv, KELA_Numeric_Value)), c.expect);
            if (c.endButton) {
                EXPECT_TRUE(restored) << "a dropped value leaves the screen as it was";
                EXPECT_TRUE(seen->empty());
            } else {
                EXPECT_EQ(*seen, c.expect == c.value ? std::vector<ULONG>{} : std::vector<ULONG>{ULONG(c.expect)});
                EXPECT_TRUE(ShowsRightAligned(win, dv, std::to_string(c.expect), inner));
            }
            DisposeWindow(win);
        }
}

// Near the screen's left edge the track is cut at 10 pixels; the values left of the cut
// come from holding the pointer beyond the track, each tick moving them by the pointer's
// distance from the track's end, not below the minimum.
TEST_F(DialvalueTest, TicksBeyondAClampedTrackEndKeepMovingTheValue) {
    Object *dv = Button(0, 100, 40, {{KELA_Area_FixWidth, 30}});
    ASSERT_NE(dv, nullptr);
    Object *win = ShowOn(dv, 8, {{KELA_Window_LeftEdge, 0}, {KELA_Window_TopEdge, 150}});
    Window *w = SystemWindow(win);
    const Box inner = Inner(dv);
    const UBYTE *knobFrame = kel_->KELP_GetFrame(2);
    ASSERT_NE(knobFrame, nullptr);
    // Where the track would start unclamped, and where the cut puts the lowest reachable value.
    const LONG unclamped = w->LeftEdge + inner.left - 2 - 40 - knobFrame[0];
    ASSERT_LT(unclamped, 10) << "the button is near enough to the edge";
    const LONG lowest = 10 - unclamped;
    // The knob pinned at the track's left end: its text where the button's would be,
    // moved to the screen's column 10.
    const LONG knobLeft = 10 - w->LeftEdge;
    const Box knobText = Shifted(inner, knobLeft + 2 + knobFrame[0] - inner.left);
    // The pointer at the track's end, 5 pixels into the button at the press.
    const LONG atEnd = 40 + (10 - w->LeftEdge) - (inner.left + 5);
    ASSERT_GT(atEnd, 7 * 3);
    std::vector<bool> shown;
    Play([&] {
        PressAt(win, inner.left + 5, inner.top + 2);
        tavro::driver::MovePointer(10, tavro::driver::PointerY());
        shown.push_back(ShowsRightAligned(win, dv, std::to_string(atEnd), knobText));
        // Moving beyond the end changes nothing; each tick there takes 7 off.
        tavro::driver::MovePointer(3, tavro::driver::PointerY());
        shown.push_back(ShowsRightAligned(win, dv, std::to_string(atEnd), knobText));
        for (int k = 1; k <= 3; k++) {
            tavro::driver::Pause(100000);
            shown.push_back(ShowsRightAligned(win, dv, std::to_string(atEnd - 7 * k), knobText));
        }
        tavro::driver::ReleaseButton();
    });
    EXPECT_EQ(shown, std::vector<bool>(5, true));
    EXPECT_EQ(LONG(Get(dv, KELA_Numeric_Value)), atEnd - 21);
    EXPECT_LT(atEnd - 21, lowest) << "below what moving reaches";
    // Held long enough, the value stops at the minimum.
    Set(dv, {{KELA_Numeric_Value, 40}});
    RunLoopUntilIdle(app_);
    Play([&] {
        PressAt(win, inner.left + 5, inner.top + 2);
        tavro::driver::MovePointer(3, tavro::driver::PointerY());
        for (int k = 0; k < 12; k++) tavro::driver::Pause(100000);
        tavro::driver::ReleaseButton();
    });
    EXPECT_EQ(Get(dv, KELA_Numeric_Value), 0u);
    DisposeWindow(win);
    // Over a range as wide as 32 bits the ticks count down from the value just the same,
    // and stop at the ends.
    const struct {
        LONG value, pointerX, expect;
    } kWide[] = {{1000, 3, 1000 - 21}, {INT32_MIN + 10, 3, INT32_MIN}, {INT32_MAX - 10, 636, INT32_MAX}};
    for (const auto &c : kWide) {
        SCOPED_TRACE(c.value);
        Object *wide = Button(INT32_MIN, INT32_MAX, c.value, {{KELA_Area_FixWidth, 100}});
        ASSERT_NE(wide, nullptr);
        Object *wideWin = ShowOn(wide, 8, {{KELA_Window_LeftEdge, 200}, {KELA_Window_TopEdge, 150}});
        const Box in = Inner(wide);
        Play([&] {
            PressAt(wideWin, in.left + 5, in.top + 2);
            tavro::driver::MovePointer(WORD(c.pointerX), tavro::driver::PointerY());
            for (int k = 0; k < 3; k++) tavro::driver::Pause(100000);
            tavro::driver::ReleaseButton();
        });
        EXPECT_EQ(LONG(Get(wide, KELA_Numeric_Value)), c.expect);
        DisposeWindow(wideWin);
    }
}

// A button with no values beside its own, nearer the screen's left edge than the track's
// margin: the track is never narrower than the knob, so dropping the value leaves every
// pixel of the screen as it was.
TEST_F(DialvalueTest, ATrackCutAtTheEdgeStaysWithinWhatItSaved) {
    Object *dv = Button(0, 0, 0, {{KELA_Area_FixWidth, 30}});
    ASSERT_NE(dv, nullptr);
    Object *win = Show(Group({dv}, true, {{KELA_Area_InnerLeft, 0}}), false,
                       {{KELA_Window_LeftEdge, 0}, {KELA_Window_TopEdge, 150}});
    const Box inner = Inner(dv);
    const UBYTE *knobFrame = kel_->KELP_GetFrame(2);
    ASSERT_NE(knobFrame, nullptr);
    const UBYTE *popupFrame = kel_->KELP_GetFrame(4);
    ASSERT_NE(popupFrame, nullptr);
    // Cut by more than the pop-up's right border is wide: a track only as wide as what is
    // left of it would put the knob's end outside the saved area.
    const LONG cut = 10 - (SystemWindow(win)->LeftEdge + inner.left - 2 - knobFrame[0]);
    ASSERT_GT(cut, LONG(popupFrame[1]));
    const std::vector<LONG> before = Screenful(win);
    bool shown = false, restored = false;
    Play([&] {
        PressAt(win, inner.left + 5, inner.top + 2);
        shown = Screenful(win) != before;
        tavro::driver::MovePointerBy(2, 0);
        tavro::driver::PressButton(IECODE_RBUTTON);
        restored = Screenful(win) == before;
    });
    EXPECT_TRUE(shown) << "the track was there";
    EXPECT_TRUE(restored);
    EXPECT_EQ(Get(dv, KELA_Numeric_Value), 0u);
    DisposeWindow(win);
}

// Only a left press inside the inner box opens the track and is eaten; one on the frame
// goes on to the window's other handlers.
TEST_F(DialvalueTest, PressesOnTheFrameAreLeftToOthers) {
    Object *dv = Button(0, 100, 40, {{KELA_Area_FixWidth, 30}});
    Object *other = Area();
    ASSERT_NE(dv, nullptr);
    Object *win = Show(Group({dv, other}), false, {{KELA_Window_LeftEdge, 200}, {KELA_Window_TopEdge, 150}});
    KEL_EventHandlerNode *later = Node(other, IDCMP_MOUSEBUTTONS, -10);
    AddHandler(win, later);
    const KEL_AreaData *a = KEL_AREADATA(dv);
    const Box inner = Inner(dv);
    Calls();
    struct Case {
        LONG x, y;
        bool popup;
    };
    const Case kCases[] = {{a->mad_Left, a->mad_Top + a->mad_Height / 2, false},
                           {inner.left - 1, inner.top, false},
                           {inner.left, inner.top, true},
                           {inner.left + inner.width - 1, inner.top + inner.height - 1, true},
                           {inner.left + inner.width, inner.top, false}};
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const std::vector<LONG> before = Picture(win, dv);
        bool changed = false;
        std::vector<Object *> reached;
        Play([&] {
            Calls(); // what came before this press
            PressAt(win, c.x, c.y);
            reached = Reached(Calls());
            tavro::driver::MovePointerBy(4, 0);
            changed = Picture(win, dv) != before;
            if (changed) tavro::driver::PressButton(IECODE_RBUTTON);
            else tavro::driver::ReleaseButton();
        });
        EXPECT_EQ(changed, c.popup);
        EXPECT_EQ(std::count(reached.begin(), reached.end(), other) > 0, !c.popup) << "eaten only when it opened";
        EXPECT_EQ(Get(dv, KELA_Numeric_Value), 40u);
    }
    RemHandler(win, later);
    DisposeWindow(win);
}

} // namespace
} // namespace kel::testing
