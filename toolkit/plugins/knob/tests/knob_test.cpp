// Knob.kel opened by name and shown in windows on 8-bit and 24-bit screens, used through
// the platform's input path: the value from the pointer's angle (press and drag), a drag
// cancelled by the other button, the arrows with their auto-repeat on the ticks, a double
// click setting the default, the keys; and its pixels read back: the dot round the knob,
// the read-out between the arrows and the turning picture while dragging.
#include "widget_screens.h"
#include <devices/rawkeycodes.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/services.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace kel::testing {
namespace {

// The dot's top-left corner, relative to (14, 11) of the inner box, for each step of the
// scale 0..28.
const std::pair<LONG, LONG> kDotAt[29] = {
    {-4, 5},  {-5, 4},  {-6, 3},  {-7, 2},  {-7, 1}, {-7, 0}, {-7, -1}, {-6, -2}, {-6, -3}, {-5, -4},
    {-4, -5}, {-3, -6}, {-2, -6}, {-1, -6}, {0, -6}, {1, -6}, {2, -6},  {3, -6},  {4, -5},  {5, -4},
    {6, -3},  {6, -2},  {6, -1},  {6, 0},   {6, 1},  {6, 2},  {5, 3},   {4, 4},   {3, 5}};

// The read-out's glyphs as drawn, 5 x 6 each.
const std::map<char, std::vector<std::string>> kDigits = {
    {'-', {".....", ".....", ".....", "####.", ".....", "....."}},
    {'0', {".###.", "#...#", "#..##", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#..."}},
    {'8', {".###.", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", ".###."}},
};

constexpr LONG kCentreX = 15, kCentreY = 12;

class KnobTest : public WidgetScreenTest {
protected:
    static void SetUpTestSuite() {
        WidgetScreenTest::SetUpTestSuite();
        tavro::testing::InstallModule(KEL_KNOB_FILE, "Libs/kel/Knob.kel");
        tavro::testing::InstallModule(KEL_PIXMAP_FILE, "Libs/kel/Pixmap.kel");
        tavro::testing::InstallModule(BZ2_LIBRARY_FILE, "Libs/bz2.library");
    }
    void TearDown() override {
        tavro::driver::ReleaseButton();
        tavro::FlushModules();
        WidgetScreenTest::TearDown();
    }
    Object *Knob(LONG min, LONG max, LONG value, std::vector<TagItem> more = {}) {
        more.insert(more.begin(), {{KELA_Numeric_Min, ULONG(min)}, {KELA_Numeric_Max, ULONG(max)},
                                   {KELA_Numeric_Value, ULONG(value)}});
        return New("Knob.kel", more);
    }
    static LONG Value(Object *k) { return LONG(Get(k, KELA_Numeric_Value)); }
    // Window position of a point of the inner box.
    static LONG X(Object *k, LONG x) { return Inner(k).left + x; }
    static LONG Y(Object *k, LONG y) { return Inner(k).top + y; }
    void Press(Object *win, Object *k, LONG x, LONG y, UWORD button = IECODE_LBUTTON) {
        tavro::driver::PointAt(SystemWindow(win), WORD(X(k, x)), WORD(Y(k, y)));
        tavro::driver::PressButton(button);
        RunLoopUntilIdle(app_);
    }
    void Release(UWORD button = IECODE_LBUTTON) {
        tavro::driver::ReleaseButton(button);
        RunLoopUntilIdle(app_);
    }
    void MoveTo(Object *win, Object *k, LONG x, LONG y) { PointAt(win, X(k, x), Y(k, y)); }
    void Tick() {
        tavro::driver::Pause(100000);
        RunLoopUntilIdle(app_);
    }
    // Lets the double-click interval pass, so that the next press starts afresh.
    void Later() {
        tavro::driver::Pause(600000);
        RunLoopUntilIdle(app_);
    }
    static bool Dark(ULONG rgb) { return (rgb >> 16) <= 0x30 && ((rgb >> 8) & 0xFF) <= 0x30 && (rgb & 0xFF) <= 0x30; }
    // The top-left corner of the dark pixels inside the knob's face, relative to (14, 11),
    // when they form exactly one 3 x 3 block.
    static std::optional<std::pair<LONG, LONG>> Dot(Object *win, Object *k) {
        std::vector<std::pair<LONG, LONG>> dark;
        for (LONG y = 0; y < 25; y++)
            for (LONG x = 0; x < 31; x++) {
                const LONG dx = x - kCentreX, dy = y - kCentreY;
                if (dx * dx + dy * dy <= 81 && Dark(ColourAt(win, X(k, x), Y(k, y)))) dark.push_back({x, y});
            }
        if (dark.size() != 9) return std::nullopt;
        const auto [x0, y0] = dark.front();
        for (LONG y = 0; y < 3; y++)
            for (LONG x = 0; x < 3; x++)
                if (std::find(dark.begin(), dark.end(), std::make_pair(x0 + x, y0 + y)) == dark.end()) return std::nullopt;
        return std::make_pair(x0 - 14, y0 - 11);
    }
    // The shine pixels of the arrow row (rows 26 to 31) as text rows.
    static std::vector<std::string> ReadOut(Object *win, Object *k) {
        const ULONG shine = PenShows(win, KEL_AREADATA(k)->mad_RenderInfo->Pens[KELPEN_SHINE] & 0xFF);
        std::vector<std::string> rows;
        for (LONG y = 26; y < 32; y++) {
            std::string row;
            for (LONG x = 0; x < 31; x++) row += At(win, X(k, x), Y(k, y)) == shine ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
    // The read-out a text should give: its glyphs from column 5 + (21 - 5 x length) / 2.
    static std::vector<std::string> ReadOutOf(const std::string &text) {
        std::vector<std::string> rows(6, std::string(31, '.'));
        const LONG start = 5 + (21 - 5 * LONG(text.size())) / 2;
        for (size_t c = 0; c < text.size(); c++)
            for (LONG y = 0; y < 6; y++)
                for (LONG x = 0; x < 5; x++)
                    if (kDigits.at(text[c])[y][x] == '#') rows[y][start + 5 * LONG(c) + x] = '#';
        return rows;
    }
};

// A press on the knob sets the value from the angle of the pointer round the centre.
TEST_F(KnobTest, ThePressSetsTheValueFromTheAngle) {
    struct Case {
        LONG min, max, dx, dy, expect; // dy above the centre
    };
    const Case kCases[] = {
        {0, 100, 0, 5, 50},   {0, 100, 10, 0, 79},  {0, 100, 1, 0, 79},   {0, 100, -10, 0, 21}, {0, 100, 3, 3, 64},
        {0, 100, -3, 3, 36},  {0, 100, 5, -8, 99},  {0, 100, 5, -9, 100}, {-10, 10, 0, 7, 0},   {0, 10, 10, 0, 7},
        {0, 10, -10, 0, 3},   {0, 100, 0, 0, 17},   {0, 100, 0, -6, 17},  {0, 100, -5, -9, 0},
    };
    Object *group = nullptr;
    std::vector<Object *> knobs;
    for (const Case &c : kCases) knobs.push_back(Knob(c.min, c.max, c.min <= 17 && 17 <= c.max ? 17 : c.min));
    group = Group(knobs);
    Object *win = Show(group, false);
    for (size_t i = 0; i < knobs.size(); i++) {
        const Case &c = kCases[i];
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " at " + std::to_string(c.dx) + ", " +
                     std::to_string(c.dy));
        Press(win, knobs[i], kCentreX + c.dx, kCentreY - c.dy);
        EXPECT_EQ(Value(knobs[i]), c.expect);
        Release();
        EXPECT_EQ(Value(knobs[i]), c.expect);
    }
    DisposeWindow(win);
}

// A drag follows the pointer; the right button cancels it back to the value right after
// the press, a window going inactive only ends it.
TEST_F(KnobTest, DraggingTurnsAndTheOtherButtonCancels) {
    Object *k = Knob(0, 100, 10);
    Object *win = ShowOn(k, 8);
    std::vector<ULONG> *seen = Watch(k, KELA_Numeric_Value);
    Press(win, k, kCentreX, kCentreY - 6);
    EXPECT_EQ(Value(k), 50);
    MoveTo(win, k, kCentreX + 10, kCentreY);
    EXPECT_EQ(Value(k), 79);
    MoveTo(win, k, kCentreX - 5, kCentreY + 9);
    EXPECT_EQ(Value(k), 0);
    tavro::driver::PressButton(IECODE_RBUTTON);
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Value(k), 50);
    // No longer turning: the pointer moves freely.
    MoveTo(win, k, kCentreX + 10, kCentreY);
    EXPECT_EQ(Value(k), 50);
    tavro::driver::ReleaseButton(IECODE_RBUTTON);
    Release();
    EXPECT_EQ(*seen, (std::vector<ULONG>{50, 79, 0, 50}));
    Later();

    Object *other = Show(Group({New("Rectangle.kel", {})}), false, {{KELA_Window_LeftEdge, 300}});
    IIntuition->ActivateWindow(SystemWindow(win));
    RunLoopUntilIdle(app_);
    Press(win, k, kCentreX + 10, kCentreY);
    EXPECT_EQ(Value(k), 79);
    IIntuition->ActivateWindow(SystemWindow(other));
    RunLoopUntilIdle(app_);
    MoveTo(win, k, kCentreX - 10, kCentreY);
    EXPECT_EQ(Value(k), 79);
    Release();
    EXPECT_EQ(Value(k), 79);
    DisposeWindow(other);
    DisposeWindow(win);
}

// Holding an arrow: one step at once, nothing for three ticks, then a step a tick; five a
// tick while the pointer is beyond the knob's edge on the arrow's side.
TEST_F(KnobTest, HeldArrowsRepeat) {
    Object *k = Knob(0, 1000, 500);
    Object *win = ShowOn(k, 24);
    Press(win, k, 2, 28);
    EXPECT_EQ(Value(k), 499);
    for (int i = 0; i < 3; i++) Tick();
    EXPECT_EQ(Value(k), 499);
    Tick();
    EXPECT_EQ(Value(k), 498);
    MoveTo(win, k, -3, 28);
    Tick();
    EXPECT_EQ(Value(k), 497); // the step changes after the tick that saw the pointer out
    Tick();
    EXPECT_EQ(Value(k), 492);
    MoveTo(win, k, 4, 28);
    Tick();
    Tick();
    EXPECT_EQ(Value(k), 486);
    Release();
    Tick();
    Tick();
    EXPECT_EQ(Value(k), 486);
    Later();

    Press(win, k, 28, 28);
    EXPECT_EQ(Value(k), 487);
    Release();
    Later();
    // The dead middle of the arrow row and the rows between knob and arrows do nothing.
    Press(win, k, 15, 28);
    Release();
    Later();
    Press(win, k, 15, 24);
    Release();
    EXPECT_EQ(Value(k), 487);
    DisposeWindow(win);
}

// At the maximum the right arrow changes nothing but draws the knob again.
TEST_F(KnobTest, AnArrowAtTheEndRedraws) {
    Object *k = Knob(0, 10, 10);
    Object *win = ShowOn(k, 24);
    RastPort *rp = SystemWindow(win)->RPort;
    IGraphics->SetAPen(rp, KEL_AREADATA(k)->mad_RenderInfo->Pens[KELPEN_SHADOW]);
    IGraphics->FillRastRect(rp, WORD(X(k, 0)), WORD(Y(k, 0)), WORD(X(k, 30)), WORD(Y(k, 24)));
    Press(win, k, 28, 28);
    EXPECT_EQ(Value(k), 10);
    EXPECT_TRUE(Dot(win, k).has_value());
    Release();
    DisposeWindow(win);
}

// A press on the knob within the double-click time after another press (here on an arrow)
// sets the default value.
TEST_F(KnobTest, ADoubleClickSetsTheDefault) {
    Object *k = Knob(0, 100, 70, {{KELA_Numeric_Default, 30}});
    Object *win = ShowOn(k, 8);
    Press(win, k, 28, 28);
    Release();
    EXPECT_EQ(Value(k), 71);
    Press(win, k, kCentreX + 10, kCentreY);
    EXPECT_EQ(Value(k), 30);
    Release();
    Later();
    Press(win, k, kCentreX + 10, kCentreY);
    EXPECT_EQ(Value(k), 79);
    Release();
    DisposeWindow(win);
}

// The keys of the window's active object step the value; up and down are swapped, so up
// raises it.
TEST_F(KnobTest, KeysStepTheValue) {
    Object *k = Knob(0, 100, 40);
    Object *win = ShowOn(k, 8);
    Focus(win, k);
    Type(RAWKEY_CRSRRIGHT);
    EXPECT_EQ(Value(k), 41);
    Type(RAWKEY_CRSRUP);
    EXPECT_EQ(Value(k), 42);
    Type(RAWKEY_CRSRDOWN);
    Type(RAWKEY_CRSRDOWN);
    EXPECT_EQ(Value(k), 40);
    // Redrawn for the new value: the old dot and digits are gone.
    for (int i = 0; i < 30; i++) Type(RAWKEY_CRSRRIGHT);
    EXPECT_EQ(Value(k), 70);
    EXPECT_EQ(Dot(win, k), kDotAt[(70 * 29 + 14) / 101]);
    EXPECT_EQ(ReadOut(win, k), ReadOutOf("70"));
    DisposeWindow(win);
}

// The dot sits at the scale step of the value and the read-out shows its digits.
TEST_F(KnobTest, TheDotAndTheReadOutShowTheValue) {
    struct Case {
        LONG min, max, value;
        const char *text;
    };
    const Case kCases[] = {{0, 100, 0, "0"},      {0, 100, 50, "50"},          {0, 100, 100, "100"},
                           {-15, 15, -15, "-15"}, {-9999, 9999, -6789, "-6789"}, {0, 9, 8, "8"},
                           {0, 1000, 234, "234"}};
    for (ULONG depth : {8u, 24u})
        for (const Case &c : kCases) {
            SCOPED_TRACE(std::to_string(depth) + " bits, " + c.text);
            Object *k = Knob(c.min, c.max, c.value);
            Object *win = ShowOn(k, depth);
            const LONG n = 29, step = ((c.value - c.min) * n + n / 2) / (c.max - c.min + 1);
            EXPECT_EQ(Dot(win, k), kDotAt[step > 28 ? 28 : step]) << "step " << step;
            EXPECT_EQ(ReadOut(win, k), ReadOutOf(c.text));
            DisposeWindow(win);
        }
}

// While a drag runs the knob shows its turning picture, tinted blue.
TEST_F(KnobTest, TheTurningPictureShowsWhileDragging) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Object *k = Knob(0, 100, 50);
        Object *win = ShowOn(k, depth);
        auto blue = [&] {
            const ULONG rgb = ColourAt(win, X(k, kCentreX - 4), Y(k, kCentreY + 5));
            return (rgb & 0xFF) > (rgb >> 16) + 0x20;
        };
        EXPECT_FALSE(blue());
        Press(win, k, kCentreX, kCentreY - 5);
        EXPECT_TRUE(blue());
        Release();
        EXPECT_FALSE(blue());
        DisposeWindow(win);
        Later();
    }
}

// Disabled, the shadow pen's dither covers the inner box over the pictures and the digits.
TEST_F(KnobTest, DisabledTheDitherCoversTheKnob) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Object *k = Knob(0, 100, 50, {{KELA_Area_Disabled, TRUE}});
        Object *win = ShowOn(k, depth);
        EXPECT_TRUE(Dithered(win, Inner(k), PenShows(win, KEL_AREADATA(k)->mad_RenderInfo->Pens[KELPEN_SHADOW])));
        DisposeWindow(win);
    }
}

// Without bz2.library the knob's pictures cannot be decoded: its setup fails, and so the
// window does not open with it.
TEST_F(KnobTest, WithoutItsPicturesTheWindowDoesNotOpen) {
    const std::string bz2 = tavro::testing::TreeRoot() + "/Libs/bz2.library";
    ASSERT_EQ(std::remove(bz2.c_str()), 0);
    tavro::FlushModules();
    Object *win = Win(Group({Knob(0, 100, 50)}));
    EXPECT_FALSE(Open(win));
    Do(app_, {OM_REMMEMBER, Addr(win)});
    Dispose(win);
    tavro::testing::InstallModule(BZ2_LIBRARY_FILE, "Libs/bz2.library");
}

TEST_F(KnobTest, FixedSizeAndVersion) {
    Object *k = Knob(0, 100, 0);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(Get(k, KELA_Notify_Version), 20u);
    EXPECT_EQ(Get(k, KELA_Notify_Revision), 336u);
    Object *win = ShowOn(k, 8);
    const KEL_AreaData *a = KEL_AREADATA(k);
    const LONG fw = a->mad_SubWidth, fh = a->mad_SubHeight;
    const KEL_MinMax &mm = a->mad_MinMax;
    EXPECT_EQ(std::vector<LONG>({mm.MinWidth, mm.MaxWidth, mm.DefWidth, mm.MinHeight, mm.MaxHeight, mm.DefHeight}),
              std::vector<LONG>({31 + fw, 31 + fw, 31 + fw, 36 + fh, 36 + fh, 36 + fh}));
    DisposeWindow(win);
}

} // namespace
} // namespace kel::testing
