// The line family: the stepping cases, the pattern and draw-mode cases, and every kernel
// group per pixel size against a per-pixel model.
#include "../../tests/engine_fixture.h"
#include "../../tests/pixel_values.h"
#include <pixelengine/families.h>
#include <pixelengine/lines.h>
#include <set>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

constexpr WORD kRow = 256;
constexpr LONG kRows = 40;

LineRecord Line(WORD x, WORD y, WORD count, WORD a, WORD b, WORD e, bool xMajor, UWORD pattern = 0xFFFF,
                UBYTE mode = DrawModeFirstDot, ULONG fg = 1, ULONG bg = 0) {
    LineRecord l{};
    l.X = x, l.Y = y, l.Count = count, l.DeltaX = 1, l.DeltaY = 1, l.MinorDelta = a, l.MajorDelta = b;
    l.Error = e, l.LinePattern = pattern, l.PatternPosition = 15, l.Foreground = fg, l.Background = bg;
    l.XMajor = xMajor, l.DrawMode = mode;
    return l;
}

class Lines : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        buf_.assign(kRow * kRows, 0);
    }
    SurfaceInfo Surf(ULONG format) { return Surface(buf_.data(), kRow, format); }
    // The pixels of an 8-bit surface that are not 0.
    std::set<std::pair<int, int>> Drawn() {
        std::set<std::pair<int, int>> out;
        for (int i = 0; i < kRow * kRows; i++)
            if (buf_[i]) out.insert({i % kRow, i / kRow});
        return out;
    }
    std::vector<UBYTE> buf_;
};

using Points = std::set<std::pair<int, int>>;

TEST_F(Lines, SteppingCases) {
    SurfaceInfo s = Surf(1);
    struct Case {
        LineRecord line;
        Points want;
    };
    LineRecord left = Line(12, 4, 9, 0, 9, -9, true);
    left.DeltaX = -1;
    LineRecord up = Line(5, 20, 3, 1, 3, -1, false);
    up.DeltaY = -1;
    Points horizontal;
    for (int x = 3; x <= 12; x++) horizontal.insert({x, 4});
    const Case cases[] = {
        {Line(7, 8, 0, 0, 0, 0, true), {{7, 8}}},
        {Line(7, 8, -5, 0, 0, 0, true), {{7, 8}}},
        {Line(3, 4, 9, 0, 9, -9, true), horizontal},
        {left, horizontal},
        // The error test takes the value before each update.
        {Line(0, 0, 2, 1, 2, 0, true), {{0, 0}, {1, 1}, {2, 1}}},
        // y-major upwards: the major step is the row, the minor one the column.
        {up, {{5, 20}, {5, 19}, {6, 18}, {6, 17}}},
    };
    for (const Case &c : cases) {
        std::fill(buf_.begin(), buf_.end(), 0);
        DrawSurfaceLine8(&s, &c.line, 255, 1);
        EXPECT_EQ(Drawn(), c.want) << "from " << c.line.X << "," << c.line.Y << " count " << c.line.Count;
    }
}

TEST_F(Lines, PatternsAndDrawModes) {
    SurfaceInfo s = Surf(1);
    auto draw = [&](LineRecord l, ULONG planeMask = 255) {
        DrawSurfaceLine8(&s, &l, planeMask, 1);
        return Drawn();
    };
    // 0xAAAA from position 15: the even pixels are set; from 14: the odd ones.
    LineRecord l = Line(0, 0, 19, 0, 19, -19, true, 0xAAAA);
    Points even, odd;
    for (int x = 0; x < 20; x++) (x % 2 ? odd : even).insert({x, 0});
    EXPECT_EQ(draw(l), even);
    std::fill(buf_.begin(), buf_.end(), 0);
    l.PatternPosition = 14;
    EXPECT_EQ(draw(l), odd);
    // Complement of a one-pixel line: nothing without the first dot, the pixel with it.
    std::fill(buf_.begin(), buf_.end(), 0);
    EXPECT_TRUE(draw(Line(3, 3, 0, 0, 0, 0, true, 0xFFFF, DrawModeComplement)).empty());
    EXPECT_EQ(draw(Line(3, 3, 0, 0, 0, 0, true, 0xFFFF, DrawModeComplement | DrawModeFirstDot)), (Points{{3, 3}}));
    EXPECT_EQ(buf_[3 * kRow + 3], 0xFF);
    // Two-colour complement complements every pixel whatever the pattern (the first one
    // only with the first dot).
    for (UWORD pattern : {UWORD(0), UWORD(0x1234)})
        for (UBYTE first : {UBYTE(0), DrawModeFirstDot}) {
            std::fill(buf_.begin(), buf_.end(), 0);
            Points want;
            for (int x = first ? 0 : 1; x < 10; x++) want.insert({x, 2});
            EXPECT_EQ(draw(Line(0, 2, 9, 0, 9, -9, true, pattern, DrawModeTwoColour | DrawModeComplement | first)), want)
                << pattern;
        }
    // Inverse video on a solid plain line draws nothing.
    std::fill(buf_.begin(), buf_.end(), 0);
    EXPECT_TRUE(draw(Line(0, 0, 9, 0, 9, -9, true, 0xFFFF, DrawModeInverse | DrawModeFirstDot)).empty());
    // 8-bit plane mask 0x0F, plain, foreground 0xFF over 0x50: 0x5F.
    std::fill(buf_.begin(), buf_.end(), 0x50);
    LineRecord masked = Line(0, 0, 3, 0, 3, -3, true, 0xFFFF, 0, 0xFF);
    DrawSurfaceLine8(&s, &masked, 0x0F, 1);
    EXPECT_EQ(buf_[2], 0x5F);
    EXPECT_EQ(buf_[4], 0x50);
}

// Every pixel size, draw mode, first-dot bit, inverse bit and pattern group: the pixels of
// a diagonal-ish line against the family's table; 8-bit with and without a plane mask.
TEST_F(Lines, EveryKernelFollowsTheModel) {
    struct Target {
        ULONG format, planeMask;
    };
    const Target targets[] = {{1, 255}, {1, 0x3C}, {15, 255}, {5, 0}, {11, 255}, {2, 0}, {3, 255}, {7, 0}, {8, 255}};
    const ULONG fg = 0x00A1B2C3, bg = 0x00554433;
    for (const Target &t : targets)
        for (unsigned mode = 0; mode < 8; mode++)
            for (UBYTE first : {UBYTE(0), DrawModeFirstDot})
                for (UWORD pattern : {UWORD(0), UWORD(0xFFFF), UWORD(0xC3A5)})
                    for (bool xMajor : {true, false}) {
                        const ULONG b = PixelBytes[t.format];
                        buf_ = Noise(kRow * kRows, mode * 3 + pattern);
                        const std::vector<UBYTE> before = buf_;
                        LineRecord l = Line(2, 1, 20, 7, 20, -6, xMajor, pattern, UBYTE(mode | first), fg, bg);
                        l.PatternPosition = 9;
                        SurfaceInfo s = Surf(t.format);
                        DrawFamilyTable.line[t.format](&s, &l, t.planeMask, t.format);
                        // The model: positions by the stepping rule, values by the table.
                        std::vector<UBYTE> want = before;
                        const unsigned rot = ~9u & 15;
                        ULONG pat = ((ULONG(pattern) << rot) | (pattern >> (16 - rot))) & 0xFFFF;
                        if (mode & DrawModeInverse) pat = ~pat & 0xFFFF;
                        LONG x = 2, y = 1, e = -6;
                        const ULONG pm = b == 1 ? t.planeMask : 0;
                        for (int j = 0; j <= 20; j++) {
                            UBYTE *p = want.data() + y * kRow + x * b;
                            const ULONG old = LoadValue(p, b);
                            const bool set = (pat >> (15 - j % 16)) & 1;
                            auto pen = [&](ULONG v) {
                                if (b == 1) return (v & pm) | (old & ~pm & 0xFF);
                                if (b == 3) return (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF);
                                return b == 2 ? v & 0xFFFF : v;
                            };
                            const ULONG flipped = b == 1 ? old ^ pm : b == 3 ? old ^ 0xFFFFFF : old ^ (b == 2 ? fg & 0xFFFF : fg);
                            ULONG v = old;
                            if (mode & DrawModeComplement) {
                                if (((mode & DrawModeTwoColour) || set) && (first || j > 0)) v = flipped;
                            } else if (mode & DrawModeTwoColour) {
                                v = pen(set ? fg : bg);
                            } else if (set) {
                                v = pen(fg);
                            }
                            StoreValue(p, b, v);
                            (xMajor ? x : y)++;
                            if (e < 0) e += 14;
                            else (xMajor ? y : x)++, e += 2 * (7 - 20);
                        }
                        ASSERT_EQ(buf_, want) << "format " << t.format << " mask " << t.planeMask << " mode " << mode
                                              << " first " << int(first) << " pattern " << pattern << " x-major "
                                              << xMajor;
                    }
}

// Solid x-major lines are stored by runs: every start alignment, length and direction
// writes exactly the line's pixels, at every pixel size.
TEST_F(Lines, SolidRunsWriteExactlyTheLinesPixels) {
    struct Target {
        ULONG format;
        UBYTE bytes[4]; // the pixel of pen 0x00123456 in memory
    };
    const Target targets[] = {{1, {0x56}}, {10, {0x34, 0x56}}, {2, {0x56, 0x34, 0x12}}, {6, {0x00, 0x12, 0x34, 0x56}}};
    for (const Target &t : targets) {
        const ULONG b = PixelBytes[t.format];
        SurfaceInfo s = Surf(t.format);
        for (WORD x = 8; x < 12; x++)
            for (WORD count = -1; count < 10; count++)
                for (WORD direction : {WORD(1), WORD(-1)})
                    for (WORD a : {WORD(0), WORD(3)}) {
                        std::fill(buf_.begin(), buf_.end(), 0);
                        LineRecord l = Line(x, 2, count, a, count < 0 ? 0 : count, WORD(2 * a - count), true, 0xFFFF,
                                            DrawModeFirstDot, 0x00123456);
                        l.DeltaX = direction;
                        DrawFamilyTable.line[t.format](&s, &l, 255, t.format);
                        std::vector<UBYTE> want(buf_.size(), 0);
                        LONG px = x, py = 2, e = l.Error;
                        for (int j = 0; j <= (count < 0 ? 0 : count); j++) {
                            for (ULONG k = 0; k < b; k++) want[py * kRow + b * px + k] = t.bytes[k];
                            px += direction;
                            if (e < 0) e += 2 * a;
                            else py++, e += 2 * (a - l.MajorDelta);
                        }
                        ASSERT_EQ(buf_, want) << "format " << t.format << " x " << x << " count " << count
                                              << " direction " << direction << " a " << a;
                    }
    }
}

// Solid sloped x-major lines are sliced into whole runs: every slope from flat to 45
// degrees, errors in and out of the usual range, deltas past 2^14 and a minor delta above
// the major one (where the 16-bit error wraps), each direction, start alignment and length,
// at every pixel size, against the rule stepped pixel by pixel in 16 bits.
TEST_F(Lines, SlopedSolidLinesFollowTheSteppingRule) {
    struct Target {
        ULONG format;
        UBYTE bytes[4]; // the pixel of pen 0x00123456 in memory
    };
    const Target targets[] = {{1, {0x56}}, {10, {0x34, 0x56}}, {2, {0x56, 0x34, 0x12}}, {6, {0x00, 0x12, 0x34, 0x56}}};
    struct Slope {
        WORD a, b, e;
    };
    const Slope slopes[] = {{0, 30, 5},    {1, 35, -35},   {3, 35, -29},       {7, 20, -6},       {12, 35, -11},
                            {20, 20, -20}, {20, 20, 0},    {5, 17, 30},        {5, 17, -200},     {9, 20000, -19991},
                            {7000, 20000, -6000},          {30, 20, -10},      {16383, 16383, -5}};
    for (const Target &t : targets) {
        const LONG b = LONG(PixelBytes[t.format]);
        SurfaceInfo s = Surf(t.format);
        for (const Slope &slope : slopes)
            for (WORD shift = 0; shift < 4; shift++)
                for (WORD count : {WORD(0), WORD(1), WORD(2), WORD(3), WORD(5), WORD(8), WORD(17), WORD(35)})
                    for (WORD direction : {WORD(1), WORD(-1)})
                        for (bool twoColour : {false, true}) {
                            std::fill(buf_.begin(), buf_.end(), 0);
                            const WORD x = WORD(direction > 0 ? 3 + shift : 50 + shift);
                            // Two-colour lines of pattern 0 draw every pixel in the background pen.
                            LineRecord l = Line(x, 2, count, slope.a, slope.b, slope.e, true, twoColour ? 0 : 0xFFFF,
                                                UBYTE(DrawModeFirstDot | (twoColour ? DrawModeTwoColour : 0)),
                                                twoColour ? 0 : 0x00123456, twoColour ? 0x00123456 : 0);
                            l.DeltaX = direction;
                            DrawFamilyTable.line[t.format](&s, &l, 255, t.format);
                            std::vector<UBYTE> want(buf_.size(), 0);
                            LONG px = x, py = 2;
                            WORD e = slope.e;
                            for (int j = 0; j <= count; j++) {
                                for (LONG k = 0; k < b; k++) want[py * kRow + b * px + k] = t.bytes[k];
                                px += direction;
                                if (e >= 0) py++, e = WORD(e + 2 * (slope.a - slope.b));
                                else e = WORD(e + 2 * slope.a);
                            }
                            ASSERT_EQ(buf_, want) << "format " << t.format << " slope " << slope.a << "/" << slope.b
                                                  << " error " << slope.e << " x " << x << " count " << count
                                                  << " direction " << direction << " two-colour " << twoColour;
                        }
    }
}

// Long solid x-major lines whose runs settle at every length from one pixel to past 32
// bytes, so that each fixed set of run stores and the batches of runs (even and odd counts,
// the last runs cut to the line's end) are drawn at every pixel size, start alignment and
// direction, on rows that are no whole number of words long (whole pixels for 2- and
// 4-byte surfaces, whose steps count pixels), against the rule stepped pixel by pixel.
TEST_F(Lines, LongSlopedRunsAtEveryRunLength) {
    constexpr LONG kTall = 210;
    std::vector<UBYTE> surface(size_t(1023) * kTall);
    const UBYTE pen[4] = {0x12, 0x34, 0x56, 0x78}; // bytes of pen 0x12345678 per format below
    struct Target {
        ULONG format;
        ULONG value;
        WORD bytesPerRow;
    };
    const Target targets[] = {{1, 0x12, 1023}, {10, 0x1234, 1022}, {2, 0x563412, 1023}, {6, 0x12345678, 1020}};
    const WORD minors[] = {100, 60, 40, 30, 22, 15, 11, 7, 5, 3, 1};
    for (const Target &t : targets) {
        const LONG b = LONG(PixelBytes[t.format]);
        const LONG kWide = t.bytesPerRow;
        SurfaceInfo s = Surface(surface.data(), t.bytesPerRow, t.format);
        for (WORD a : minors)
            for (bool midError : {false, true})
                for (WORD shift : {WORD(0), WORD(1), WORD(3)})
                    for (WORD count : {WORD(40), WORD(121), WORD(200)})
                        for (WORD direction : {WORD(1), WORD(-1)}) {
                            std::fill(surface.begin(), surface.end(), 0);
                            const WORD x = WORD(direction > 0 ? 2 + shift : count + 2 + shift);
                            const WORD e = WORD(midError ? a - 100 : 2 * a - 100);
                            LineRecord l = Line(x, 1, count, a, 100, e, true, 0xFFFF, DrawModeFirstDot, t.value);
                            l.DeltaX = direction;
                            DrawFamilyTable.line[t.format](&s, &l, 255, t.format);
                            std::vector<UBYTE> want(surface.size(), 0);
                            LONG px = x, py = 1;
                            WORD err = e;
                            for (int j = 0; j <= count; j++) {
                                for (LONG k = 0; k < b; k++) want[py * kWide + b * px + k] = pen[k];
                                px += direction;
                                if (err >= 0) py++, err = WORD(err + 2 * (a - 100));
                                else err = WORD(err + 2 * a);
                            }
                            ASSERT_EQ(surface, want) << "format " << t.format << " slope " << a << "/100 error " << e
                                                     << " x " << x << " count " << count << " direction "
                                                     << direction;
                        }
    }
}

// Patterned horizontal lines go along the row in one pass: every start alignment, length
// (past the pattern's 16 pixels) and pattern phase, plain and two-colour, leftwards too,
// over noise so that clear pattern bits must leave the pixel alone.
TEST_F(Lines, PatternedHorizontalLinesAtEveryAlignment) {
    struct Target {
        ULONG format;
        UBYTE fg[4], bg[4]; // pens 0x00123456 and 0x00A1B2C3 in memory
    };
    const Target targets[] = {{1, {0x56}, {0xC3}},
                              {10, {0x34, 0x56}, {0xB2, 0xC3}},
                              {2, {0x56, 0x34, 0x12}, {0xC3, 0xB2, 0xA1}},
                              {6, {0x00, 0x12, 0x34, 0x56}, {0x00, 0xA1, 0xB2, 0xC3}}};
    for (const Target &t : targets) {
        const ULONG b = PixelBytes[t.format];
        for (WORD x = 8; x < 12; x++)
            for (WORD count : {WORD(-1), WORD(0), WORD(2), WORD(5), WORD(16), WORD(37)})
                for (UWORD position : {UWORD(15), UWORD(6)})
                    for (WORD direction : {WORD(1), WORD(-1)})
                        for (UBYTE mode : {UBYTE(0), UBYTE(DrawModeTwoColour), UBYTE(DrawModeInverse)}) {
                            buf_ = Noise(kRow * kRows, x + count);
                            std::vector<UBYTE> want = buf_;
                            SurfaceInfo s = Surf(t.format);
                            const WORD b16 = count < 0 ? 0 : count;
                            LineRecord l = Line(WORD(x + (direction < 0 ? 40 : 0)), 3, count, 0, b16, WORD(-b16 - 1),
                                                true, 0xC3A5, mode, 0x00123456, 0x00A1B2C3);
                            l.PatternPosition = position, l.DeltaX = direction;
                            DrawFamilyTable.line[t.format](&s, &l, 255, t.format);
                            // Pixel j takes bit `position - j` of the pattern, modulo 16.
                            LONG px = l.X;
                            for (int j = 0; j <= b16; j++, px += direction) {
                                bool set = (0xC3A5 >> ((position - j) & 15)) & 1;
                                if (mode & DrawModeInverse) set = !set;
                                if (!set && !(mode & DrawModeTwoColour)) continue;
                                for (ULONG k = 0; k < b; k++) want[3 * kRow + b * px + k] = (set ? t.fg : t.bg)[k];
                            }
                            ASSERT_EQ(buf_, want) << "format " << t.format << " x " << x << " count " << count
                                                  << " position " << position << " direction " << direction
                                                  << " mode " << int(mode);
                        }
    }
}

TEST_F(Lines, TwentyFourBitComplementInvertsAllThreeBytes) {
    buf_ = Noise(kRow * kRows, 3);
    const std::vector<UBYTE> before = buf_;
    SurfaceInfo s = Surf(2);
    LineRecord l = Line(1, 1, 15, 0, 15, -15, true, 0xF0F0, DrawModeComplement | DrawModeFirstDot);
    DrawSurfaceLine24(&s, &l, 255, 2);
    for (int i = 0; i < 16; i++)
        for (int k = 0; k < 3; k++) {
            const int at = kRow + 3 * (1 + i) + k;
            EXPECT_EQ(buf_[at], (i % 8) < 4 ? UBYTE(~before[at]) : before[at]) << i << " byte " << k;
        }
}

} // namespace
