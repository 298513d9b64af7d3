// Vumeter.kel opened by name and shown in windows on 8-bit and 24-bit screens, its pixels
// read back: the needle at the bottom, middle and top of the range against a line the
// graphics library draws from the needle table, an update that repaints only the needle's
// area, the caption in the platform's proportional font, the disabled pattern drawn over
// the needle, the fixed size and the attributes.
#include "widget_screens.h"
#include <interfaces/diskfont.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/services.h>
#include <kel/ids/widgets.h>
#include <tavro/library_interface.h>
#include <set>
#include <string>

namespace kel::testing {
namespace {

// Where the needle's tip lies for each of the 39 steps of the scale, from the left over
// the top to the right, relative to its pivot.
const std::pair<LONG, LONG> kTips[39] = {
    {-16, 0},  {-16, -1}, {-16, -2}, {-15, -3}, {-15, -4}, {-14, -5}, {-13, -6}, {-12, -7}, {-11, -8}, {-10, -9},
    {-9, -9},  {-8, -10}, {-7, -10}, {-6, -10}, {-5, -10}, {-4, -11}, {-3, -11}, {-2, -11}, {-1, -11}, {0, -11},
    {1, -11},  {2, -11},  {3, -11},  {4, -11},  {5, -10},  {6, -10},  {7, -10},  {8, -10},  {9, -9},   {10, -9},
    {11, -8},  {12, -7},  {13, -6},  {14, -5},  {15, -4},  {15, -3},  {16, -2},  {16, -1},  {16, 0}};
constexpr LONG kPivotX = 26, kPivotY = 20;

// The step of a value: the scale 0..38 spread evenly over min..max, rounded to nearest.
LONG StepOf(LONG min, LONG max, LONG value) {
    const LONG n = 39;
    LONG s = ((value - min) * n + n / 2) / (max - min + 1);
    return s < 0 ? 0 : s > 38 ? 38 : s;
}

using Points = std::set<std::pair<LONG, LONG>>;

// The pixels a line from (0, 0) to (dx, dy) sets, as the graphics library draws it.
Points LineFromOrigin(LONG dx, LONG dy) {
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    BitMap *bm = IGraphics->AllocBitMap(64, 64, 8, BMF_CLEAR, nullptr);
    rp.BitMap = bm;
    IGraphics->SetAPen(&rp, 1);
    IGraphics->Move(&rp, 32, 32);
    IGraphics->Draw(&rp, WORD(32 + dx), WORD(32 + dy));
    Points out;
    for (LONG y = 0; y < 64; y++)
        for (LONG x = 0; x < 64; x++)
            if (IGraphics->GetPixel(&rp, WORD(x), WORD(y))) out.insert({x - 32, y - 32});
    IGraphics->FreeBitMap(bm);
    return out;
}

class VumeterTest : public WidgetScreenTest {
protected:
    static void SetUpTestSuite() {
        WidgetScreenTest::SetUpTestSuite();
        tavro::testing::InstallModule(KEL_VUMETER_FILE, "Libs/kel/Vumeter.kel");
        tavro::testing::InstallModule(KEL_PIXMAP_FILE, "Libs/kel/Pixmap.kel");
        tavro::testing::InstallModule(BZ2_LIBRARY_FILE, "Libs/bz2.library");
    }
    void TearDown() override {
        tavro::FlushModules();
        WidgetScreenTest::TearDown();
    }
    static ULONG Shine(Object *win, Object *m) {
        return PenShows(win, KEL_AREADATA(m)->mad_RenderInfo->Pens[KELPEN_SHINE] & 0xFF);
    }
    // The pixels of the rectangle (inner coordinates) that show the ink, relative to the pivot.
    static Points Inked(Object *win, Object *m, ULONG ink, LONG x0, LONG y0, LONG w, LONG h) {
        const Box b = Inner(m);
        Points out;
        for (LONG y = y0; y < y0 + h; y++)
            for (LONG x = x0; x < x0 + w; x++)
                if (At(win, b.left + x, b.top + y) == ink) out.insert({x - kPivotX, y - kPivotY});
        return out;
    }
    static Points Needle(Object *win, Object *m) { return Inked(win, m, Shine(win, m), 0, 0, 53, 43); }
    // Paints a rectangle of the window (inner coordinates of the meter) in a pen.
    static void Paint(Object *win, Object *m, ULONG pen, LONG x, LONG y, LONG w, LONG h) {
        const Box b = Inner(m);
        RastPort *rp = SystemWindow(win)->RPort;
        IGraphics->SetAPen(rp, pen);
        IGraphics->FillRastRect(rp, WORD(b.left + x), WORD(b.top + y), WORD(b.left + x + w - 1), WORD(b.top + y + h - 1));
    }
    static ULONG ShadowPen(Object *m) { return KEL_AREADATA(m)->mad_RenderInfo->Pens[KELPEN_SHADOW] & 0xFF; }
};

TEST_F(VumeterTest, TheNeedleShowsTheValue) {
    struct Case {
        LONG min, max, value;
    };
    const Case kCases[] = {{0, 100, 0}, {0, 100, 50}, {0, 100, 100}, {0, 100, 25}, {-10, 10, 0}, {0, 100, 77}};
    for (ULONG depth : {8u, 24u})
        for (const Case &c : kCases) {
            SCOPED_TRACE(std::to_string(depth) + " bits, " + std::to_string(c.value) + " in " + std::to_string(c.min) +
                         ".." + std::to_string(c.max));
            Object *m = New("Vumeter.kel", {{KELA_Numeric_Min, ULONG(c.min)},
                                            {KELA_Numeric_Max, ULONG(c.max)},
                                            {KELA_Numeric_Value, ULONG(c.value)}});
            ASSERT_NE(m, nullptr);
            Object *win = ShowOn(m, depth);
            const auto [tx, ty] = kTips[StepOf(c.min, c.max, c.value)];
            EXPECT_EQ(Needle(win, m), LineFromOrigin(tx, ty)) << "tip " << tx << ", " << ty;
            DisposeWindow(win);
        }
    // The three ends the needle is known by.
    using Tip = std::pair<LONG, LONG>;
    EXPECT_EQ(kTips[StepOf(0, 100, 0)], Tip(-16, 0));
    EXPECT_EQ(kTips[StepOf(0, 100, 50)], Tip(0, -11));
    EXPECT_EQ(kTips[StepOf(0, 100, 100)], Tip(16, 0));
}

// A new value repaints the needle's 33 x 12 area from the dial (the old needle goes) and
// draws the new needle; marks painted elsewhere, the caption's field included, stay.
TEST_F(VumeterTest, AnUpdateRepaintsOnlyTheNeedleArea) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Object *m = New("Vumeter.kel", {{KELA_Numeric_Value, 0}, {KELA_Vumeter_Label, Addr("Left")}});
        ASSERT_NE(m, nullptr);
        Object *win = ShowOn(m, depth);
        const ULONG shadow = ShadowPen(m), shadowShows = PenShows(win, shadow);
        Paint(win, m, shadow, 0, 0, 53, 43);
        Set(m, {{KELA_Numeric_Value, 100}});
        RunLoopUntilIdle(app_);
        // Inside the needle area: no shadow left, and the needle to the right.
        EXPECT_TRUE(Inked(win, m, shadowShows, 10, 9, 33, 12).empty());
        Points needle = Inked(win, m, Shine(win, m), 10, 9, 33, 12);
        EXPECT_EQ(needle, LineFromOrigin(16, 0));
        // Outside it every pixel is still the paint.
        for (LONG y = 0; y < 43; y++)
            for (LONG x = 0; x < 53; x++) {
                if (x >= 10 && x < 43 && y >= 9 && y < 21) continue;
                ASSERT_EQ(At(win, Inner(m).left + x, Inner(m).top + y), shadowShows) << x << ", " << y;
            }
        DisposeWindow(win);
    }
}

// The caption is drawn in the shine pen centred in its 40-pixel field below the needle, in
// the platform's proportional font; setting it, also to the text it has, draws it again.
TEST_F(VumeterTest, TheCaptionIsCentredAndRedrawnOnEverySet) {
    tavro::LibraryInterface<DiskfontIFace> diskfont("diskfont.library", 34);
    ASSERT_TRUE(diskfont);
    TextAttr sans = {const_cast<STRPTR>("sans.font"), 8, 0, 0};
    TextFont *font = diskfont->OpenDiskFont(&sans);
    ASSERT_NE(font, nullptr);
    static const char kCaption[] = "dB";
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Object *m = New("Vumeter.kel", {{KELA_Vumeter_Label, Addr(kCaption)}, {KELA_Numeric_Value, 0}});
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Get(m, KELA_Vumeter_Label), Addr(kCaption));
        Object *win = ShowOn(m, depth);
        const Box b = Inner(m);
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        IGraphics->SetFont(&rp, font);
        const LONG width = IGraphics->TextLength(&rp, kCaption, 2);
        const Box field = {b.left + 6, b.top + 30, 40, 9};
        auto at = FindText(win, font, kCaption, field, Shine(win, m));
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(at->first, field.left + (40 - width) / 2);
        Paint(win, m, ShadowPen(m), 6, 30, 40, 9);
        EXPECT_FALSE(FindText(win, font, kCaption, field, Shine(win, m)).has_value());
        Set(m, {{KELA_Vumeter_Label, Addr(kCaption)}});
        RunLoopUntilIdle(app_);
        EXPECT_TRUE(FindText(win, font, kCaption, field, Shine(win, m)).has_value());
        DisposeWindow(win);
    }
    IGraphics->CloseFont(font);
}

// Disabled, the shadow pen's dither covers the inner box after the needle: in every row
// every fourth pixel, the needle's row included.
TEST_F(VumeterTest, DisabledTheDitherCoversTheNeedle) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Object *m = New("Vumeter.kel", {{KELA_Numeric_Value, 0}, {KELA_Area_Disabled, TRUE}});
        ASSERT_NE(m, nullptr);
        Object *win = ShowOn(m, depth);
        EXPECT_TRUE(Dithered(win, Inner(m), PenShows(win, ShadowPen(m))));
        // The needle still shows between the dots.
        EXPECT_FALSE(Needle(win, m).empty());
        DisposeWindow(win);
    }
}

TEST_F(VumeterTest, FixedSizeAndVersion) {
    Object *m = New("Vumeter.kel", {});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Get(m, KELA_Notify_Version), 20u);
    EXPECT_EQ(Get(m, KELA_Notify_Revision), 327u);
    EXPECT_EQ(Get(m, KELA_Vumeter_Label), 0u);
    Object *win = ShowOn(m, 24);
    const KEL_AreaData *a = KEL_AREADATA(m);
    const LONG fw = a->mad_SubWidth, fh = a->mad_SubHeight;
    const KEL_MinMax &mm = a->mad_MinMax;
    EXPECT_EQ(std::vector<LONG>({mm.MinWidth, mm.MaxWidth, mm.DefWidth, mm.MinHeight, mm.MaxHeight, mm.DefHeight}),
              std::vector<LONG>({53 + fw, 53 + fw, 53 + fw, 43 + fh, 43 + fh, 43 + fh}));
    EXPECT_EQ(Inner(m).width, 53);
    EXPECT_EQ(Inner(m).height, 43);
    DisposeWindow(win);
}

} // namespace
} // namespace kel::testing
