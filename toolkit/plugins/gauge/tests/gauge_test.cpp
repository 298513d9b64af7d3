// Gauge.kel opened by name: values clamped, divided and notified as they are set; the bar
// read back from 8-bit and 24-bit screens at 0, part way and full, across and upright; the
// text centred over the whole bar; the size limits and the text margins of a frame spec.
#include "widget_screens.h"
#include <kel/ids/services.h>
#include <kel/ids/widgets.h>
#include <string>

namespace kel::testing {
namespace {

// The bar in the toolkit's fill pen.
const char kFill[] = "2:m6";

class GaugeTest : public WidgetScreenTest {
protected:
    static void SetUpTestSuite() {
        WidgetScreenTest::SetUpTestSuite();
        tavro::testing::InstallModule(KEL_GAUGE_FILE, "Libs/kel/Gauge.kel");
    }
    void TearDown() override {
        tavro::FlushModules();
        WidgetScreenTest::TearDown();
    }
    // Whether the pixel shows the toolkit's fill pen, at either depth.
    static bool Filled(Object *win, Object *g, LONG x, LONG y) {
        return At(win, x, y) == PenShows(win, KEL_AREADATA(g)->mad_RenderInfo->Pens[KELPEN_FILL] & 0xFF);
    }
};

TEST_F(GaugeTest, ValuesAreClampedDividedAndNotified) {
    struct Made {
        LONG value, maximum, expect;
    };
    for (const Made &m : {Made{150, 100, 100}, Made{-5, 100, 0}, Made{70, 100, 70}, Made{5, 3, 3}}) {
        Object *g = New("Gauge.kel", {{KELA_Gauge_Value, ULONG(m.value)}, {KELA_Gauge_Maximum, ULONG(m.maximum)}});
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(LONG(Get(g, KELA_Gauge_Value)), m.expect) << m.value << " of " << m.maximum;
        Dispose(g);
    }
    Object *g = New("Gauge.kel", {{KELA_Gauge_Value, 70}});
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Get(g, KELA_Notify_Version), 20u);
    EXPECT_EQ(Get(g, KELA_Notify_Revision), 249u);
    std::vector<ULONG> *seen = Watch(g, KELA_Gauge_Value);
    Set(g, {{KELA_Gauge_Maximum, 40}});
    EXPECT_EQ(Get(g, KELA_Gauge_Value), 40u);
    Set(g, {{KELA_Gauge_Maximum, 100}});
    EXPECT_EQ(Get(g, KELA_Gauge_Value), 40u);
    Set(g, {{KELA_Gauge_Value, ULONG(-20)}});
    EXPECT_EQ(Get(g, KELA_Gauge_Value), 0u);
    Set(g, {{KELA_Gauge_Value, 500}});
    EXPECT_EQ(Get(g, KELA_Gauge_Value), 100u);
    Set(g, {{KELA_Gauge_Divisor, 1024}});
    TagItem divided[] = {{KELA_Gauge_Value, 10240}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(g, divided);
    EXPECT_EQ(Get(g, KELA_Gauge_Value), 10u);
    EXPECT_EQ(divided[0].ti_Data, 10u);
    TagItem again[] = {{KELA_Gauge_Value, 10240}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(g, again);
    EXPECT_EQ(again[0].ti_Tag, ULONG(TAG_IGNORE));
    EXPECT_EQ(*seen, (std::vector<ULONG>{ULONG(-20), 500, 10}));
    Dispose(g);
}

// The bar fills value / maximum of the inner box, from the left or from the bottom.
TEST_F(GaugeTest, TheBarFollowsTheValue) {
    struct Case {
        bool horizontal;
        LONG value, maximum;
    };
    const Case kCases[] = {{true, 0, 100}, {true, 50, 100}, {true, 33, 100}, {true, 100, 100},
                           {false, 0, 100}, {false, 30, 100}, {false, 100, 100}, {true, 7, 0}};
    for (ULONG depth : {8u, 24u})
        for (const Case &c : kCases) {
            SCOPED_TRACE(std::to_string(depth) + " bits, " + (c.horizontal ? "across, " : "upright, ") +
                         std::to_string(c.value) + " of " + std::to_string(c.maximum));
            Object *g = New("Gauge.kel", {{KELA_Gauge_Horizontal, c.horizontal},
                                          {KELA_Gauge_Maximum, ULONG(c.maximum)},
                                          {KELA_Gauge_Value, ULONG(c.value)},
                                          {KELA_Gauge_BarImage, Addr(kFill)},
                                          {KELA_Area_FixWidth, c.horizontal ? 200u : 20u},
                                          {KELA_Area_FixHeight, c.horizontal ? 20u : 100u}});
            ASSERT_NE(g, nullptr);
            Object *win = ShowOn(g, depth);
            const Box b = Inner(g);
            const LONG value = LONG(Get(g, KELA_Gauge_Value)), maximum = c.maximum > 0 ? c.maximum : 1;
            if (c.horizontal) {
                const LONG w = value * b.width / maximum;
                for (LONG x = 0; x < b.width; x++)
                    ASSERT_EQ(Filled(win, g, b.left + x, b.top + b.height / 2), x < w) << "column " << x;
            } else {
                const LONG h = value * b.height / maximum;
                for (LONG y = 0; y < b.height; y++)
                    ASSERT_EQ(Filled(win, g, b.left + b.width / 2, b.top + y), y >= b.height - h) << "row " << y;
            }
            DisposeWindow(win);
        }
}

// "%ld %%" with 42: "42 %" centred across the whole inner box less the margins, also where
// the bar is shorter than the text.
TEST_F(GaugeTest, TheTextIsCentredOverTheWholeBar) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Object *g = New("Gauge.kel", {{KELA_Gauge_Horizontal, TRUE},
                                      {KELA_Gauge_Value, 42},
                                      {KELA_Gauge_Maximum, 1000},
                                      {KELA_Gauge_Text, Addr("%ld %%")},
                                      {KELA_Gauge_BarImage, Addr(kFill)},
                                      {KELA_Area_FixWidth, 200}});
        ASSERT_NE(g, nullptr);
        Object *win = ShowOn(g, depth);
        const KEL_RenderInfo *ri = KEL_AREADATA(g)->mad_RenderInfo;
        const Box b = Inner(g);
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        IGraphics->SetFont(&rp, ri->FontNormal);
        const LONG tw = IGraphics->TextLength(&rp, "42 %", 4);
        auto at = FindText(win, ri->FontNormal, "42 %", b, PenShows(win, ri->SettingPen222 & 0xFFFF));
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(at->first, b.left + 3 + (b.width - 6 - tw) / 2);
        EXPECT_EQ(Filled(win, g, b.left, b.top + b.height - 1), true);
        EXPECT_EQ(Filled(win, g, b.left + 8, b.top + b.height - 1), false);
        DisposeWindow(win);
    }
}

// A text interval of N leaves the text out of the N complete draws after each one that
// shows it: counted from the set of the interval, draws 1, N + 2, 2N + 3 ... show it. Each
// draw is a new value, so a text left on the screen from an earlier draw is never taken
// for this one.
TEST_F(GaugeTest, TheTextIntervalSkipsThatManyDraws) {
    for (LONG interval : {1, 2, 5}) {
        SCOPED_TRACE("interval " + std::to_string(interval));
        Object *g = New("Gauge.kel", {{KELA_Gauge_Horizontal, TRUE},
                                      {KELA_Gauge_Maximum, 1000},
                                      {KELA_Gauge_Value, 1},
                                      {KELA_Gauge_Text, Addr("%ld")},
                                      {KELA_Gauge_BarImage, Addr(kFill)},
                                      {KELA_Area_FixWidth, 200}});
        ASSERT_NE(g, nullptr);
        Object *win = ShowOn(g, 8);
        const KEL_RenderInfo *ri = KEL_AREADATA(g)->mad_RenderInfo;
        const ULONG ink = PenShows(win, ri->SettingPen222 & 0xFFFF);
        const Box b = Inner(g);
        std::string shown, expect;
        for (LONG draw = 1; draw <= 2 * (interval + 1) + 1; draw++) {
            const LONG value = 100 + draw;
            if (draw == 1) Set(g, {{KELA_Gauge_Value, ULONG(value)}, {KELA_Gauge_TextEvery, ULONG(interval)}});
            else Set(g, {{KELA_Gauge_Value, ULONG(value)}});
            shown += FindText(win, ri->FontNormal, std::to_string(value), b, ink) ? 'T' : '-';
            expect += (draw - 1) % (interval + 1) == 0 ? 'T' : '-';
        }
        EXPECT_EQ(shown, expect);
        DisposeWindow(win);
    }
}

// With a text a horizontal gauge is as high as the text and its margins; without one it
// needs 3 x 3. Characters 2 to 5 of a frame text give the margins left, right, top, bottom.
TEST_F(GaugeTest, SizeLimitsAndFrameMargins) {
    struct Case {
        const char *text, *frame;
        LONG left, right, top, bottom;
    };
    const Case kCases[] = {{"Loading", nullptr, 3, 3, 3, 3}, {"Loading", "002J9K", 2, 19, 9, 20},
                           {"Loading", "00:@/A", 10, 16, 0, 10}, {nullptr, nullptr, 0, 0, 0, 0}};
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.frame ? c.frame : "default frame");
        std::vector<TagItem> tags = {{KELA_Gauge_Horizontal, TRUE}};
        if (c.text) tags.push_back({KELA_Gauge_Text, Addr(c.text)});
        if (c.frame) tags.push_back({KELA_Gauge_FrameSpec, Addr(c.frame)});
        Object *g = New("Gauge.kel", tags);
        ASSERT_NE(g, nullptr);
        Object *win = ShowOn(g, 8);
        const KEL_MinMax &mm = KEL_AREADATA(g)->mad_MinMax;
        if (c.text) {
            const KEL_RenderInfo *ri = KEL_AREADATA(g)->mad_RenderInfo;
            RastPort rp;
            IGraphics->InitRastPort(&rp);
            IGraphics->SetFont(&rp, ri->FontNormal);
            const LONG tw = IGraphics->TextLength(&rp, c.text, UWORD(strlen(c.text))), th = ri->FontNormal->tf_YSize;
            EXPECT_EQ(mm.MinWidth, tw + c.left + c.right);
            EXPECT_EQ(mm.MinHeight, th + c.top + c.bottom);
            EXPECT_EQ(mm.MaxHeight, mm.MinHeight);
        } else {
            EXPECT_EQ(mm.MinWidth, 3);
            EXPECT_EQ(mm.MinHeight, 3);
            EXPECT_EQ(mm.MaxHeight, 10000);
        }
        EXPECT_EQ(mm.MaxWidth, 10000);
        DisposeWindow(win);
    }
}

} // namespace
} // namespace kel::testing
