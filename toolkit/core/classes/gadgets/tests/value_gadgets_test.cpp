// Numeric.kel and Slider.kel through the library opened by name: the value model's rules
// and arithmetic, and a slider in a real window on 8-bit and 24-bit screens, driven by
// the mouse, the keys and the wheel through the input path, its knob read back from the
// screen.
#include "gadget_window_fixture.h"
#include <kel/area.h>
#include <kel/frame.h>
#include <graphics/text.h>
#include <cstring>
#include <string>
#include <kel/ids/gadgets.h>

using namespace kel::testing;

namespace {

// Checks the value rules of Numeric.kel on bare objects and then a Slider.kel in a window, where
// Numeric's attributes drive a drawn knob. InnerOf and KnobWidth work out where the knob should
// be, and the tests compare rows of pixels or click beside it, drag it, type and turn the wheel.
// Both helpers read layout data, so the slider must be shown first. Watch collects notified
// values, and a test clears that record before a step it wants to judge alone. Where pixels are
// read after a Set, the loop runs in between.
class ValueGadgetsTest : public GadgetWindowTest {
protected:
    // Puts the object on loose_ at once, as these objects never enter a window. The sliders below
    // are made with New instead and belong to a group.
    Object *Numeric(std::vector<TagItem> tags) {
        Object *n = New("Numeric.kel", tags);
        EXPECT_NE(n, nullptr);
        loose_.push_back(n);
        return n;
    }
    static LONG Value(Object *o) { return LONG(Get(o, KELA_Numeric_Value)); }
    static std::string Text(Object *o, LONG v) {
        // Copies the text out, so a later Stringify on the same object cannot alter an earlier
        // result.
        return reinterpret_cast<const char *>(Do(o, {KELM_Numeric_Stringify, ULONG(v)}));
    }
    struct Inner {
        LONG left, top, width, height;
    };
    // The box inside frame and spacing: the Add values shift the top left corner, and the Sub
    // values are what both sides together take from the size.
    static Inner InnerOf(Object *o) {
        const KEL_AreaData *a = AreaOf(o);
        return {a->mad_Left + a->mad_AddLeft, a->mad_Top + a->mad_AddTop, a->mad_Width - a->mad_SubWidth,
                a->mad_Height - a->mad_SubHeight};
    }
    // The knob's width from the text of the widest value, the knob frame and its spacing
    // (the default knob frame "202200": two pixels each side).
    LONG KnobWidth(Object *slider, const char *widest) {
        // A scratch port without a bitmap. Measuring needs only the font, so nothing is drawn and
        // the window's own port keeps its settings.
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        IGraphics->SetFont(&rp, AreaOf(slider)->mad_Font);
        KEL_RenderInfo *ri = AreaOf(slider)->mad_RenderInfo;
        const ULONG frame = Addr("202200");
        // An empty string measures 0 and leaves just the frame and spacing, which the limits test
        // uses for the knob without text.
        return IGraphics->TextLength(&rp, widest, UWORD(strlen(widest))) + kel_->KELP_GetFrameAttr(ri, frame, KELFA_LEFT) +
               kel_->KELP_GetFrameAttr(ri, frame, KELFA_RIGHT) + 4;
    }
};

TEST_F(ValueGadgetsTest, CreationAndSetsKeepTheValueInRangeAndNotifyOnlyChanges) {
    // 20 is outside 0..10 and is clamped at creation, whatever the caller passed.
    EXPECT_EQ(Value(Numeric({{KELA_Numeric_Min, 0}, {KELA_Numeric_Max, 10}, {KELA_Numeric_Value, 20}})), 10);
    EXPECT_EQ(Value(Numeric({{KELA_Numeric_Default, 5}})), 5) << "without a value the default";
    EXPECT_EQ(Value(Numeric({{KELA_Numeric_Min, 30}, {KELA_Numeric_Max, 10}})), 30) << "min > max: min wins";
    // No bounds are given here, and the set to 150 below ends at 100, so that is the upper bound
    // an object starts with.
    Object *n = Numeric({{KELA_Numeric_Value, 80}});
    std::vector<ULONG> *seen = Watch(n, KELA_Numeric_Value);
    Set(n, {{KELA_Numeric_Value, 80}});
    EXPECT_TRUE(seen->empty()) << "the value it has already";
    Set(n, {{KELA_Numeric_Value, 150}});
    EXPECT_EQ(*seen, (std::vector<ULONG>{100})) << "notified with the clamped value";
    seen->clear();
    // The value follows its bounds: 100 no longer fits under 50, so it moves, and watchers hear of
    // it although no value was set.
    Set(n, {{KELA_Numeric_Max, 50}});
    EXPECT_EQ(Value(n), 50);
    EXPECT_EQ(*seen, (std::vector<ULONG>{50})) << "a narrower range moves the value with notification";
    seen->clear();
    // Here the clamp from 50 to 40 is silent, because the tag stands directly before the bound
    // that causes it.
    Set(n, {{KELA_Notify_NoNotify, TRUE}, {KELA_Numeric_Max, 40}});
    EXPECT_EQ(Value(n), 40);
    EXPECT_TRUE(seen->empty()) << "the bound right after no-notify moves it quietly";
    Set(n, {{KELA_Numeric_ValueNoRedraw, 7}});
    EXPECT_EQ(*seen, (std::vector<ULONG>{7})) << "the no-redraw value is notified as the value";
    // Bounds and value arrive in one list, with negative numbers passed as unsigned tags. -99 must
    // be read as signed again, or it would clamp to 5 instead of -5.
    Set(n, {{KELA_Numeric_Min, ULONG(-5)}, {KELA_Numeric_Max, 5}, {KELA_Numeric_Value, ULONG(-99)}});
    EXPECT_EQ(Value(n), -5) << "negative bounds clamp alike";
}

TEST_F(ValueGadgetsTest, ScaleConversionsFollowTheFormulae) {
    // One conversion and its answer. For 0..100 on the scale 0..199 there are 200 positions and
    // 101 values, so 50 lands at (200 x 50 + 100) / 101 = 100, and reversed at 199 - 100 = 99.
    // With just two values on 0..99, ValueToScale answers the middles of their halves, 25 and 75,
    // while ValueToScale2 answers the ends, 0 and 99.
    struct Case {
        LONG min, max, value;
        bool reverse;
        ULONG method;
        LONG smin, smax, expected;
    } cases[] = {
        {0, 100, 50, false, KELM_Numeric_ValueToScale, 0, 199, (200 * 50 + 100) / 101},
        {0, 100, 50, true, KELM_Numeric_ValueToScale, 0, 199, 199 - (200 * 50 + 100) / 101},
        {0, 1, 0, false, KELM_Numeric_ValueToScale, 0, 99, 25},
        {0, 1, 1, false, KELM_Numeric_ValueToScale, 0, 99, 75},
        {0, 1, 0, false, KELM_Numeric_ValueToScale2, 0, 99, 0},
        {0, 1, 1, false, KELM_Numeric_ValueToScale2, 0, 99, 99},
        {0, 1, 1, true, KELM_Numeric_ValueToScale2, 0, 99, 0},
        {-50, 50, 0, false, KELM_Numeric_ValueToScale2, 10, 110, 10 + (101 * 50 + 50) / 101},
        // A range of no width (max = min - 1) answers without dividing by zero.
        {5, 4, 5, false, KELM_Numeric_ValueToScale, 0, 99, 0},
        // Ranges whose products pass 32 bits.
        {0, 2000000000, 1000000000, false, KELM_Numeric_ValueToScale2, 0, 999, LONG((1000LL * 1000000000 + 500) / 2000000001)},
    };
    for (const Case &c : cases) {
        Object *n = Numeric({{KELA_Numeric_Min, ULONG(c.min)}, {KELA_Numeric_Max, ULONG(c.max)},
                             {KELA_Numeric_Value, ULONG(c.value)}, {KELA_Numeric_Reverse, c.reverse}});
        EXPECT_EQ(LONG(Do(n, {c.method, ULONG(c.smin), ULONG(c.smax)})), c.expected)
            << c.min << ".." << c.max << " value " << c.value << " reverse " << c.reverse;
    }
    // Scale to value: the value at the position, and the position of the value as it was.
    Object *n = Numeric({{KELA_Numeric_Min, 0}, {KELA_Numeric_Max, 100}, {KELA_Numeric_Value, 20}});
    // The message is a named array because the method writes into it: the position goes in as the
    // last field, and the old value's position comes back there.
    ULONG msg[] = {KELM_Numeric_ScaleToValue, 0, 199, 150};
    // 101 values over 200 positions: 101 x 150 / 200 = 75.
    EXPECT_EQ(kel::DoMethodA(n, reinterpret_cast<Msg>(msg)), ULONG(101 * 150 / 200));
    // The object's value, 20, is at 200 x 20 / 101 = 39 on the same scale. It comes from the value
    // held by the object, not from the 75 just returned.
    EXPECT_EQ(LONG(msg[3]), 200 * 20 / 101);
    // The scale runs from 50 down to 10 and so holds no position. The answer then depends on the
    // direction alone and not on the 30.
    ULONG backwards[] = {KELM_Numeric_ScaleToValue, 50, 10, 30};
    EXPECT_EQ(kel::DoMethodA(n, reinterpret_cast<Msg>(backwards)), 100u) << "an empty scale answers max";
    Set(n, {{KELA_Numeric_Reverse, TRUE}});
    EXPECT_EQ(kel::DoMethodA(n, reinterpret_cast<Msg>(backwards)), 0u) << "or min when reversed";
}

TEST_F(ValueGadgetsTest, TextsComeFromTheFormatsAndOnlyIntegerConversionsTakeTheValue) {
    // The zero format replaces the normal one for the value 0 alone; -3 goes through the other
    // format with its sign.
    Object *n = Numeric({{KELA_Numeric_ZeroFormat, Addr("off")}, {KELA_Numeric_Format, Addr("%ld dB")}});
    EXPECT_EQ(Text(n, 0), "off");
    EXPECT_EQ(Text(n, -3), "-3 dB");
    // A format with a conversion that is not for integers comes back unchanged as a whole. Where
    // one has two integer conversions, both print the same value, as in 3/3.
    const struct {
        const char *format;
        LONG value;
        const char *text;
    } cases[] = {
        {"%ld", 42, "42"},        {"%04lx", 255, "00ff"}, {"%d%%", 7, "7%"},
        {"%s and %n", 1, "%s and %n"}, // no text or store conversion reads past the one value
        {"[%5ld]", -12, "[  -12]"}, {"%ld/%ld", 3, "3/3"},
    };
    for (const auto &c : cases) {
        Set(n, {{KELA_Numeric_ZeroFormat, 0}, {KELA_Numeric_Format, Addr(c.format)}});
        EXPECT_EQ(Text(n, c.value), c.text) << c.format;
    }
    // 100 characters go in and 63 come out, which with the terminator makes 64 bytes.
    std::string longFormat(100, 'x');
    Set(n, {{KELA_Numeric_Format, Addr(longFormat.c_str())}});
    EXPECT_EQ(Text(n, 1), std::string(63, 'x')) << "cut to the buffer";
    // A null format gives an empty text, not a null pointer, which Text could not turn into a
    // string.
    Set(n, {{KELA_Numeric_Format, 0}});
    EXPECT_EQ(Text(n, 1), "");
}

TEST_F(ValueGadgetsTest, SliderKnobSitsAtTheEndsOfItsRangeOnBothDepths) {
    for (bool deep : {false, true}) {
        Object *s = New("Slider.kel", {{KELA_Numeric_Min, 0}, {KELA_Numeric_Max, 100}, {KELA_Numeric_Value, 0}});
        Object *win = Show(Group({s}, true, {{KELA_Area_FixedWidth, 300}}), deep);
        const Inner in = InnerOf(s);
        // The knob is sized for the widest text in the range, not the current one, so it keeps its
        // width while the value goes from 0 to 100.
        const LONG knob = KnobWidth(s, "100");
        // Leaves columns that lie under neither knob; without them the comparison in the loop
        // would check nothing.
        ASSERT_GT(in.width, 3 * knob);
        const LONG y = in.top + in.height / 2;
        // The last column is included, so index x in the row is the column in.left + x, and the
        // row has in.width entries.
        const std::vector<LONG> atMin = Row(win, y, in.left, in.left + in.width - 1);
        Set(s, {{KELA_Numeric_Value, 100}});
        RunLoopUntilIdle(app_);
        const std::vector<LONG> atMax = Row(win, y, in.left, in.left + in.width - 1);
        for (LONG x = 0; x < in.width; x++) {
            // At min the knob fills the first columns and at max the last ones. What is left is
            // container in both pictures and must be the same.
            const bool inKnobAtMin = x < knob, inKnobAtMax = x >= in.width - knob;
            if (!inKnobAtMin && !inKnobAtMax) {
                EXPECT_EQ(atMin[x], atMax[x]) << "column " << x << " lies under neither knob, deep " << deep;
            }
        }
        // Each end shows the knob in one picture and the container in the other. Equal pixels
        // would mean that the knob was missing or had not moved.
        EXPECT_NE(std::vector<LONG>(atMin.begin(), atMin.begin() + knob),
                  std::vector<LONG>(atMax.begin(), atMax.begin() + knob));
        EXPECT_NE(std::vector<LONG>(atMin.end() - knob, atMin.end()), std::vector<LONG>(atMax.end() - knob, atMax.end()));
        const std::vector<LONG> enabled = Picture(win, s);
        Set(s, {{KELA_Area_Disabled, TRUE}});
        RunLoopUntilIdle(app_);
        EXPECT_NE(Picture(win, s), enabled) << "the disabled look";
        Set(win, {{KELA_Window_Open, FALSE}});
    }
}

TEST_F(ValueGadgetsTest, SliderLimitsFollowItsKnob) {
    Object *s = New("Slider.kel", {{KELA_Numeric_Min, 0}, {KELA_Numeric_Max, 100}});
    Object *bare = New("Slider.kel", {{KELA_Numeric_Min, 0}, {KELA_Numeric_Max, 100}, {KELA_Slider_NoText, TRUE}});
    Object *win = Show(Group({s, bare}, false));
    const KEL_AreaData *a = AreaOf(s);
    const LONG knob = KnobWidth(s, "100");
    // One pixel more than the knob, so that even the narrowest slider has room to move it.
    EXPECT_EQ(a->mad_MinMax.MinWidth, a->mad_SubWidth + knob + 1);
    EXPECT_EQ(a->mad_MinMax.DefWidth, a->mad_SubWidth + 4 * knob);
    // Without text the knob is a square of the font's height inside the same frame.
    const LONG frameAndSpacing = KnobWidth(s, "");
    EXPECT_EQ(AreaOf(bare)->mad_MinMax.MinWidth - AreaOf(bare)->mad_SubWidth,
              AreaOf(bare)->mad_Font->tf_YSize + frameAndSpacing + 1);
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(ValueGadgetsTest, SliderMouseClicksBesideTheKnobStepAndDraggingReachesMax) {
    Object *s = New("Slider.kel", {{KELA_Numeric_Min, 0}, {KELA_Numeric_Max, 10}, {KELA_Numeric_Value, 5}});
    Object *win = Show(Group({s}, true, {{KELA_Area_FixedWidth, 300}}));
    std::vector<ULONG> *seen = Watch(s, KELA_Numeric_Value);
    const Inner in = InnerOf(s);
    const LONG y = in.top + in.height / 2;
    // At 5 of 0..10 the knob is in the middle, so a click one pixel from the inner left edge is
    // beside it.
    ClickAt(win, in.left + 1, y);
    EXPECT_EQ(Value(s), 4) << "left of the knob: one down";
    ClickAt(win, in.left + 1, y, IEQUALIFIER_LSHIFT);
    EXPECT_EQ(Value(s), 4) << "a shifted click changes nothing";
    ClickAt(win, in.left + in.width - 2, y);
    EXPECT_EQ(Value(s), 5) << "right of the knob: one up";
    // Reversing turns the direction of a click too: the same spot that has just raised the value
    // to 5 now lowers it to 4.
    Set(s, {{KELA_Numeric_Reverse, TRUE}});
    ClickAt(win, in.left + in.width - 2, y);
    EXPECT_EQ(Value(s), 4) << "reversed, right of the knob goes down";
    Set(s, {{KELA_Numeric_Reverse, FALSE}, {KELA_Numeric_Value, 0}});
    // Lets the knob be drawn at its new place before the drag, which expects it at the left end.
    RunLoopUntilIdle(app_);
    seen->clear();
    // Grab the knob at its middle and drag it past the inner end.
    DragFromTo(win, in.left + 3, y, in.left + in.width + 40, y);
    EXPECT_EQ(Value(s), 10) << "the end of the drag is max";
    // back() needs at least one entry. Only the last value is pinned, because the ones between
    // depend on the pointer's path.
    ASSERT_FALSE(seen->empty());
    EXPECT_EQ(seen->back(), 10u);
    // With auto reset the value goes back to the default when the knob is let go.
    Set(s, {{KELA_Numeric_AutoReset, TRUE}, {KELA_Numeric_Default, 2}, {KELA_Numeric_Value, 0}});
    RunLoopUntilIdle(app_);
    // Ends inside the slider, away from both ends, so the 2 can only come from the reset to the
    // default.
    DragFromTo(win, in.left + 3, y, in.left + 60, y);
    EXPECT_EQ(Value(s), 2);
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(ValueGadgetsTest, KeysAndTheWheelStepTheValueWhileThePointerIsOverIt) {
    Object *s = New("Slider.kel", {{KELA_Numeric_Min, 0}, {KELA_Numeric_Max, 1000}, {KELA_Numeric_Value, 500}});
    Object *other = Area();
    Object *win = Show(Group({s, other}, false, {{KELA_Area_FixedWidth, 300}}));
    Focus(win, s);
    PointAt(win, MidX(s), MidY(s));
    // Each row starts from the value the row before left behind, so the rows cannot be reordered.
    // The last one presses on at 1000 and stays there.
    const struct {
        UWORD code, qualifier;
        LONG expected;
    } keys[] = {
        {RAWKEY_CRSRRIGHT, 0, 501},
        {RAWKEY_CRSRLEFT, 0, 500},
        {RAWKEY_CRSRRIGHT, IEQUALIFIER_CONTROL, 510}, // a page of a 0..1000 range is 10
        {RAWKEY_CRSRLEFT, IEQUALIFIER_LSHIFT, 0},
        {RAWKEY_CRSRRIGHT, IEQUALIFIER_LSHIFT, 1000},
        {RAWKEY_CRSRRIGHT, 0, 1000},
    };
    for (const auto &k : keys) {
        Type(k.code, k.qualifier);
        EXPECT_EQ(Value(s), k.expected) << "key " << k.code << " qualifier " << k.qualifier;
    }
    // One more than the range above is enough to change the page from 10 to 100.
    Set(s, {{KELA_Numeric_Max, 1001}, {KELA_Numeric_Value, 0}});
    Type(RAWKEY_CRSRRIGHT, IEQUALIFIER_CONTROL);
    EXPECT_EQ(Value(s), 100) << "a 0..1001 range pages by 100";
    // A negative delta raises the value here, whereas the same sign moves a scrollbar back towards
    // 0.
    Wheel(0, -1);
    EXPECT_EQ(Value(s), 101) << "the wheel turned up";
    Wheel(0, 1);
    EXPECT_EQ(Value(s), 100);
    // The slider keeps the focus, yet the wheel must now leave it alone, because the pointer is
    // what counts.
    PointAt(win, MidX(other), MidY(other));
    Wheel(0, -1);
    EXPECT_EQ(Value(s), 100) << "the wheel outside the slider";
    Set(win, {{KELA_Window_Open, FALSE}});
}

// The swap settings exchange the keys of their own direction in pairs (up with down, page up
// with page down, top with bottom; left with right, word left with word right, line start
// with line end) and leave the other direction alone. From 500 in 0..1000: small step 1,
// page 10.
TEST_F(ValueGadgetsTest, TheSwapSettingsExchangeTheKeysOfTheirDirection) {
    Object *s = New("Slider.kel", {{KELA_Numeric_Min, 0}, {KELA_Numeric_Max, 1000}, {KELA_Numeric_Value, 500}});
    Object *win = Show(Group({s}, false, {{KELA_Area_FixedWidth, 300}}));
    Focus(win, s);
    // The last row of each swap setting presses a key of the other direction to show that it is
    // unaffected. The qualifiers differ too: with up and down, shift pages and control goes to the
    // end; with left and right it is the other way round.
    const struct {
        ULONG swap;
        UWORD code, qualifier;
        LONG expected;
    } cases[] = {
        {KELA_Numeric_SwapUpDown, RAWKEY_CRSRUP, 0, 501},
        {KELA_Numeric_SwapUpDown, RAWKEY_CRSRDOWN, 0, 499},
        {KELA_Numeric_SwapUpDown, RAWKEY_CRSRUP, IEQUALIFIER_LSHIFT, 510},
        {KELA_Numeric_SwapUpDown, RAWKEY_CRSRDOWN, IEQUALIFIER_LSHIFT, 490},
        {KELA_Numeric_SwapUpDown, RAWKEY_CRSRUP, IEQUALIFIER_CONTROL, 1000},
        {KELA_Numeric_SwapUpDown, RAWKEY_CRSRDOWN, IEQUALIFIER_CONTROL, 0},
        {KELA_Numeric_SwapUpDown, RAWKEY_CRSRRIGHT, 0, 501},
        {KELA_Numeric_SwapLeftRight, RAWKEY_CRSRLEFT, 0, 501},
        {KELA_Numeric_SwapLeftRight, RAWKEY_CRSRRIGHT, 0, 499},
        {KELA_Numeric_SwapLeftRight, RAWKEY_CRSRLEFT, IEQUALIFIER_CONTROL, 510},
        {KELA_Numeric_SwapLeftRight, RAWKEY_CRSRRIGHT, IEQUALIFIER_CONTROL, 490},
        {KELA_Numeric_SwapLeftRight, RAWKEY_CRSRLEFT, IEQUALIFIER_LSHIFT, 1000},
        {KELA_Numeric_SwapLeftRight, RAWKEY_CRSRRIGHT, IEQUALIFIER_LSHIFT, 0},
        {KELA_Numeric_SwapLeftRight, RAWKEY_CRSRUP, 0, 499},
    };
    for (const auto &c : cases) {
        // Both swaps are written every time, one true and one false, so the setting of an earlier
        // case does not carry over, and the value goes back to 500.
        Set(s, {{KELA_Numeric_SwapUpDown, c.swap == KELA_Numeric_SwapUpDown},
                {KELA_Numeric_SwapLeftRight, c.swap == KELA_Numeric_SwapLeftRight},
                {KELA_Numeric_Value, 500}});
        Type(c.code, c.qualifier);
        EXPECT_EQ(Value(s), c.expected) << "swap " << std::hex << c.swap << " key " << c.code << " qualifier "
                                        << c.qualifier;
    }
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(ValueGadgetsTest, ASpanKnobStandsForItsShareAndClicksMoveBySpan) {
    for (bool deep : {false, true}) {
        Object *s = New("Slider.kel", {{KELA_Numeric_Min, 0}, {KELA_Numeric_Max, 80}, {KELA_Slider_Span, 20}});
        Object *win = Show(Group({s}, true, {{KELA_Area_FixedWidth, 300}}), deep);
        const Inner in = InnerOf(s);
        // The knob takes span / (span + range) of the inner width: 20 of 100, so 60 pixels of an
        // inner width of 300.
        const LONG knob = in.width * 20 / (20 + 80);
        ASSERT_GE(knob, 11) << "big enough for the grip";
        const LONG y = in.top + in.height / 2;
        const std::vector<LONG> atMin = Row(win, y, in.left, in.left + in.width - 1);
        // Clicked after the row at min was read, because it moves the knob. The step is the span
        // of 20, not the single step of a slider without one.
        ClickAt(win, in.left + in.width - 2, y);
        EXPECT_EQ(Value(s), 20) << "beside the knob: one span";
        Set(s, {{KELA_Numeric_Value, 80}});
        RunLoopUntilIdle(app_);
        const std::vector<LONG> atMax = Row(win, y, in.left, in.left + in.width - 1);
        // The knob is a fifth of the inner length: its first pixels at min and its last
        // at max are knob, the columns between the two knobs are container in both.
        for (LONG x = knob; x < in.width - knob; x++) {
            EXPECT_EQ(atMin[x], atMax[x]) << "column " << x << " deep " << deep;
        }
        // The knob's last column at min is container at max, and the next line checks the mirrored
        // column. Together they pin the knob's width at both ends.
        EXPECT_NE(atMin[knob - 1], atMax[knob - 1]);
        EXPECT_NE(atMin[in.width - knob], atMax[in.width - knob]);
        EXPECT_EQ(atMin[knob - 1], atMax[in.width - 1]) << "the knob's right edge, at both ends";
        // From 80 the knob is at the right end, so a click at the left edge goes back one span, to
        // 60.
        ClickAt(win, in.left + 1, y);
        EXPECT_EQ(Value(s), 60);
        Set(win, {{KELA_Window_Open, FALSE}});
    }
}

TEST_F(ValueGadgetsTest, TheWindowGoingInactiveEndsADragWithoutAutoReset) {
    Object *s = New("Slider.kel", {{KELA_Numeric_Min, 0}, {KELA_Numeric_Max, 10}, {KELA_Numeric_AutoReset, TRUE},
                                   {KELA_Numeric_Default, 2}, {KELA_Numeric_Value, 0}});
    Object *win = Show(Group({s}, true, {{KELA_Area_FixedWidth, 300}}));
    Object *other = Show(Area(), false, {{KELA_Window_LeftEdge, 400}, {KELA_Window_TopEdge, 300}});
    // The second window was opened later, so the first is made active explicitly before the press.
    ASSERT_TRUE(tavro::driver::ActivateWindow(SystemWindow(win)));
    RunLoopUntilIdle(app_);
    const Inner in = InnerOf(s);
    const LONG y = in.top + in.height / 2;
    tavro::driver::PointAt(SystemWindow(win), WORD(in.left + 3), WORD(y));
    tavro::driver::PressButton();
    RunLoopUntilIdle(app_);
    EXPECT_TRUE(Get(s, KELA_Area_Pressed)) << "the knob is held";
    // The button is still down, so this movement drags the knob past the right end and the value
    // reaches 10.
    tavro::driver::PointAt(SystemWindow(win), WORD(in.left + in.width + 10), WORD(y));
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Value(s), 10);
    // Takes the activation away in the middle of the drag. The hold must end although the button
    // has not been released.
    IIntuition->ActivateWindow(SystemWindow(other));
    RunLoopUntilIdle(app_);
    EXPECT_FALSE(Get(s, KELA_Area_Pressed));
    // The real release comes after the drag is over and must not trigger the reset either: the
    // value stays 10 rather than going to the default, 2.
    tavro::driver::ReleaseButton();
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Value(s), 10) << "no auto reset";
    Set(win, {{KELA_Window_Open, FALSE}});
}

} // namespace
