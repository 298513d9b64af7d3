// Scale.kel opened by name in a window on 8-bit and 24-bit screens: the marks, the base
// line and every label read back from the screen against the layout worked out here from
// the label widths the graphics library measures; the size limits; a vertical scale.
#include "widget_screens.h"
#include <graphics/text.h>
#include <kel/ids/widgets.h>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kel::testing {
namespace {

class ScaleTest : public WidgetScreenTest {
protected:
    static void SetUpTestSuite() {
        WidgetScreenTest::SetUpTestSuite();
        tavro::testing::InstallModule(KEL_SCALE_FILE, "Libs/kel/Scale.kel");
    }
    void TearDown() override {
        tavro::FlushModules();
        WidgetScreenTest::TearDown();
    }
    static std::string Percent(LONG v) { return std::to_string(v) + "%"; }
    static LONG Width(TextFont *font, const std::string &text) {
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        IGraphics->SetFont(&rp, font);
        return IGraphics->TextLength(&rp, text.c_str(), UWORD(text.size()));
    }
    // Whether the text as the graphics library draws it in that font shows at (x, y) of the
    // window in the ink, and (when it stands alone) nowhere else in its box.
    ::testing::AssertionResult TextAt(Object *win, TextFont *font, const std::string &text, LONG x, LONG y, ULONG ink,
                                      bool alone = true) {
        const LONG w = Width(font, text), h = font->tf_YSize;
        BitMap *bm = IGraphics->AllocBitMap(ULONG(w), ULONG(h), 8, BMF_CLEAR, nullptr);
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = bm;
        IGraphics->SetFont(&rp, font);
        IGraphics->SetAPen(&rp, 1);
        IGraphics->SetDrMd(&rp, JAM1);
        IGraphics->Move(&rp, 0, WORD(font->tf_Baseline));
        IGraphics->Text(&rp, text.c_str(), UWORD(text.size()));
        ::testing::AssertionResult result = ::testing::AssertionSuccess();
        LONG lit = 0;
        for (LONG py = 0; py < h && result; py++)
            for (LONG px = 0; px < w; px++) {
                const bool want = IGraphics->GetPixel(&rp, WORD(px), WORD(py)) != 0;
                lit += want;
                if (want != (At(win, x + px, y + py) == ink) && (want || alone)) {
                    result = ::testing::AssertionFailure() << "\"" << text << "\" differs at " << px << "," << py;
                    break;
                }
            }
        IGraphics->FreeBitMap(bm);
        if (result && lit == 0) return ::testing::AssertionFailure() << "\"" << text << "\" has no pixels";
        return result;
    }
};

// Horizontal scales of several widths and ranges: n marks chosen from 17, 9, 5, 3 (else 2)
// by three quarters of the width against the widest label, each mark three pixels long
// with a half mark between, the base line under them and the labels under it, the first
// left-aligned, the last right-aligned, the others centred.
TEST_F(ScaleTest, MarksAndLabelsFollowTheWidth) {
    struct Case {
        LONG width, low, high;
    };
    const Case kCases[] = {{400, 0, 100}, {100, 0, 100}, {60, 0, 100}, {250, 20, 40}, {300, 100, 0}, {560, 0, 100},
                           {560, INT32_MIN, INT32_MAX}, {600, 0, INT32_MAX}, {600, INT32_MAX, INT32_MIN}};
    for (ULONG depth : {8u, 24u})
        for (const Case &c : kCases) {
            SCOPED_TRACE(std::to_string(depth) + " bits, width " + std::to_string(c.width) + ", " +
                         std::to_string(c.low) + ".." + std::to_string(c.high));
            Object *scale = New("Scale.kel", {{KELA_Scale_LowValue, ULONG(c.low)},
                                              {KELA_Scale_HighValue, ULONG(c.high)},
                                              {KELA_Area_FixWidth, ULONG(c.width)}});
            ASSERT_NE(scale, nullptr);
            Object *win = ShowOn(scale, depth);
            TextFont *font = KEL_AREADATA(scale)->mad_Font;
            ASSERT_NE(font, nullptr);
            const ULONG ink = DriPenShows(win, TEXTPEN);
            const Box b = Inner(scale);
            ASSERT_EQ(b.width, c.width);
            const LONG q = 3 * b.width / 4, w = std::max<LONG>(1, Width(font, Percent(c.high)));
            LONG n = 2;
            for (LONG m : {17, 9, 5, 3})
                if (q >= m * w) {
                    n = m;
                    break;
                }
            for (LONG x = b.left; x < b.left + b.width; x++) ASSERT_EQ(At(win, x, b.top + 3), ink) << "base line at " << x;
            LONG previous = 0;
            for (LONG i = 0; i < n; i++) {
                const bool last = i == n - 1;
                const LONG x = last ? b.width : i * b.width / (n - 1);
                const LONG value = last ? c.high : LONG(c.low + i * (int64_t(c.high) - c.low) / (n - 1));
                const LONG mark = last ? x - 1 : x;
                for (LONG y = 0; y < 3; y++) EXPECT_EQ(At(win, b.left + mark, b.top + y), ink) << "mark " << i;
                if (i > 0) {
                    const LONG half = (previous + x) / 2;
                    EXPECT_NE(At(win, b.left + half, b.top), ink) << "half mark " << i;
                    EXPECT_EQ(At(win, b.left + half, b.top + 1), ink) << "half mark " << i;
                    EXPECT_EQ(At(win, b.left + half, b.top + 2), ink) << "half mark " << i;
                    // Between a mark and the half mark the top rows stay clear.
                    const LONG gap = (previous + half) / 2;
                    if (gap != previous && gap != half) { EXPECT_NE(At(win, b.left + gap, b.top + 2), ink); }
                }
                const std::string label = Percent(value);
                const LONG lw = Width(font, label);
                const LONG offset = i == 0 ? 0 : last ? lw : lw / 2;
                // Counting down, the spacing comes from the narrower label of the high end, so
                // neighbouring labels may overlap.
                EXPECT_TRUE(TextAt(win, font, label, b.left + x - offset, b.top + 4, ink, c.low < c.high)) << "label " << i;
                previous = x;
            }
            DisposeWindow(win);
        }
}

// The size limits come from the text "0% 100%" in the scale's font; a vertical scale keeps
// its room but draws nothing in it.
TEST_F(ScaleTest, SizeLimitsAndTheVerticalScale) {
    Object *across = New("Scale.kel", {});
    ASSERT_NE(across, nullptr);
    Object *win = ShowOn(across, 8);
    TextFont *font = KEL_AREADATA(across)->mad_Font;
    const LONG tw = Width(font, "0% 100%"), th = font->tf_YSize;
    const KEL_MinMax &h = KEL_AREADATA(across)->mad_MinMax;
    EXPECT_EQ(h.MinWidth, tw);
    EXPECT_EQ(h.MaxWidth, 10000);
    EXPECT_EQ(h.MinHeight, 4 + th);
    EXPECT_EQ(h.MaxHeight, 4 + th);
    EXPECT_EQ(Get(across, KELA_Notify_Version), 20u);
    EXPECT_EQ(Get(across, KELA_Notify_Revision), 217u);
    DisposeWindow(win);

    for (ULONG depth : {8u, 24u}) {
        Object *upright = New("Scale.kel", {{KELA_Scale_Horizontal, 0}});
        ASSERT_NE(upright, nullptr);
        win = ShowOn(upright, depth);
        const KEL_MinMax &v = KEL_AREADATA(upright)->mad_MinMax;
        EXPECT_EQ(v.MinHeight, 20);
        EXPECT_EQ(v.MaxHeight, 10000);
        EXPECT_EQ(v.MinWidth, 4 + tw);
        EXPECT_EQ(v.MaxWidth, 4 + tw);
        const ULONG ink = DriPenShows(win, TEXTPEN);
        const Box b = Inner(upright);
        for (LONG y = b.top; y < b.top + b.height; y++)
            for (LONG x = b.left; x < b.left + b.width; x++) ASSERT_NE(At(win, x, y), ink) << x << "," << y;
        DisposeWindow(win);
    }
}

} // namespace
} // namespace kel::testing
