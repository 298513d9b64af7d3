// The Permedia2 model's rasterizer: pictures read back from video memory and compared
// pixel by pixel with a reference written here from the model's drawing rules (pixel
// centres at +0.5, edges owned by the triangle whose inside lies right of them or below a
// horizontal one, barycentric interpolation, lines stepping along the major axis, depth
// as z x 32767 truncated), plus the texel layouts and the fragment path's register words.
#include "permedia2_fixture.h"
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

using tavro::testing::Permedia2Test;
using namespace tavro::hw;

namespace {

constexpr ULONG kWidth = 64, kHeight = 48;
constexpr ULONG kPitchCode64 = 0x009; // 64 pixels
// The picture at 0 takes at most 64 x 48 x 4 = 12288 bytes, so clearing it leaves depth and texels
// alone. The registers take these bases in elements, not bytes: halved for 16-bit depth, divided
// by the texel size for textures.
constexpr ULONG kZBase = 0x40000;     // bytes
constexpr ULONG kTexBase = 0x80000;   // bytes

struct Rgba {
    int r, g, b, a;
};

// Common ground of the tests: set the modes, load vertices into slots, then write a draw or render
// register, which starts the drawing with the state written so far. The result is read straight
// from video memory.
class Permedia2Raster : public Permedia2Test {
protected:
    void SetUp() override {
        Permedia2Test::SetUp();
        Plug();
        // One megabyte reaches past the depth buffer and the textures. The tests take an undrawn
        // pixel to read 0, so stale memory would look like drawing.
        memset(chip_->VideoMemory(), 0, 0x100000);
    }
    // A destination of kWidth x kHeight at video memory 0: 4 bytes ARGB or 2 bytes
    // RGB 5-6-5; flat colour from the constant register.
    void Destination(ULONG bytes) {
        Write(P2_FB_PIXEL_OFFSET, bytes == 4 ? 2 : 1);
        Write(P2_DITHER_MODE, bytes == 4 ? 0x401 : 0x10401);
        Write(P2_FB_READ_MODE, kPitchCode64);
        Write(P2_FB_WINDOW_BASE, 0);
        Write(P2_FB_HARD_WRITE_MASK, 0xFFFFFFFF);
        Write(P2_SCREEN_SIZE, kHeight << 16 | kWidth);
        Write(P2_SCISSOR_MODE, 2);
        Write(P2_COLOR_DDA_MODE, 1);
        Write(P2_DELTA_MODE, 0);
        // Pixel() reads with this size, so it must match the registers just written. Blending,
        // logic op, fog, texture and range-test registers are not touched here; a test that
        // changes them between cases resets them itself.
        bytes_ = bytes;
    }
    // Bytes are joined high byte first: F8 00 in a two-byte picture reads 0xF800. The coordinates
    // aren't checked and must lie inside the window.
    ULONG Pixel(ULONG x, ULONG y) const {
        const UBYTE *p = chip_->VideoMemory() + (y * kWidth + x) * bytes_;
        ULONG v = 0;
        for (ULONG i = 0; i < bytes_; i++) v = v << 8 | p[i];
        return v;
    }
    ULONG Depth(ULONG x, ULONG y) const {
        const UBYTE *p = chip_->VideoMemory() + kZBase + (y * kWidth + x) * 2;
        return ULONG(p[0]) << 8 | p[1];
    }
    void Triangle(const Vertex &a, const Vertex &b, const Vertex &c, ULONG extra = 0) {
        Load(0, a), Load(1, b), Load(2, c);
        Write(P2_DRAW_TRIANGLE, P2_CMD_ALWAYS | P2_CMD_TRIANGLE | extra);
    }
    ULONG bytes_ = 4;
};

// ---- The reference, from the drawing rules.

// Barycentric weights of pixel centre (px, py) by the cofactors of the vertex matrix; a
// centre on the edge opposite vertex i counts when that weight grows to the right (or
// downwards on a horizontal edge).
bool Covers(const tavro::testing::P2Vertex v[3], double px, double py, double l[3]) {
    // Twice the signed area, its sign following the winding: (8, 8), (24, 8), (8, 24) give 16 x 16
    // - 0 = 256. Dividing by it makes the weights positive inside for either winding; corners on
    // one line give 0 and cover nothing.
    double det = (double(v[1].x) - v[0].x) * (double(v[2].y) - v[0].y) - (double(v[2].x) - v[0].x) * (double(v[1].y) - v[0].y);
    if (det == 0) return false;
    for (int i = 0; i < 3; i++) {
        const auto &p = v[(i + 1) % 3], &q = v[(i + 2) % 3];
        // The same area with the pixel centre in place of vertex i: at vertex i the quotient is 1,
        // on the opposite edge 0, beyond that edge negative.
        double num = (double(p.x) - px) * (double(q.y) - py) - (double(q.x) - px) * (double(p.y) - py);
        // How the weight changes one pixel to the right and one down. Two triangles on either side
        // of a shared edge have opposite signs here, so a centre exactly on it goes to one of
        // them.
        double gx = (double(p.y) - q.y) / det, gy = (double(q.x) - p.x) / det;
        double w = num / det;
        // With the corners (8, 8), (24, 8), (8, 24), centre (15.5, 16.5) lies on the slanted edge;
        // gx is (8 - 24) / 256, negative, so the pixel is left out. An early return leaves l
        // partly filled: use it only after a true result.
        if (w < 0 || (w == 0 && !(gx > 0 || (gx == 0 && gy > 0)))) return false;
        l[i] = w;
    }
    return true;
}

int Channel(ULONG c, int shift) { return int(c >> shift & 0xFF); }

Rgba Mix(const tavro::testing::P2Vertex v[3], const double l[3]) {
    double r = 0, g = 0, b = 0, a = 0;
    for (int i = 0; i < 3; i++) {
        r += l[i] * Channel(v[i].color, 16), g += l[i] * Channel(v[i].color, 8);
        b += l[i] * Channel(v[i].color, 0), a += l[i] * Channel(v[i].color, 24);
    }
    auto round = [](double x) { return int(std::floor(x + 0.5)); };
    return {round(r), round(g), round(b), round(a)};
}

// Drops the low bits instead of rounding, and alpha altogether: C0, 80, 40 become 24, 32 and 8,
// packed as 0xC408.
ULONG Rgb565(Rgba c) { return ULONG(c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3; }

TEST_F(Permedia2Raster, FlatTrianglesMatchTheReferenceInBothDepths) {
    const Vertex shapes[][3] = {
        {{4, 3}, {40, 9}, {13, 37}},                 // clockwise on the screen
        {{4, 3}, {13, 37}, {40, 9}},                 // the same, counter-clockwise
        {{10.25f, 5.5f}, {60.75f, 20}, {0.5f, 47}},  // fractional corners
        {{8, 8}, {24, 8}, {8, 24}},                  // edges through pixel centres' rows
        {{-10, -5}, {80, 10}, {20, 70}},             // larger than the window
    };
    for (ULONG bytes : {4u, 2u})
        for (const auto &shape : shapes) {
            memset(chip_->VideoMemory(), 0, kWidth * kHeight * 4);
            Destination(bytes);
            Write(P2_CONSTANT_COLOR, 0xFFC08040);
            Triangle(shape[0], shape[1], shape[2]);
            ULONG expectOn = bytes == 4 ? 0xFFC08040 : Rgb565({0xC0, 0x80, 0x40, 0xFF});
            ULONG wrong = 0, covered = 0;
            for (ULONG y = 0; y < kHeight; y++)
                for (ULONG x = 0; x < kWidth; x++) {
                    double l[3];
                    ULONG expect = Covers(shape, x + 0.5, y + 0.5, l) ? expectOn : 0;
                    covered += expect != 0;
                    // The count goes up on a mismatch alone, so the first four wrong pixels are
                    // printed and the rest just counted.
                    if (Pixel(x, y) != expect && wrong++ < 4)
                        ADD_FAILURE() << bytes << " bytes, pixel " << x << "," << y << ": " << std::hex << Pixel(x, y)
                                      << " not " << expect;
                }
            EXPECT_EQ(wrong, 0u);
            // An empty picture can't pass by matching an empty reference. The smallest shape, the
            // triangle with legs of 16, covers 15 + 14 + ... + 1 = 120 pixels.
            EXPECT_GT(covered, 100u);
        }
}

TEST_F(Permedia2Raster, NeighboursShareNoPixelAndLeaveNoGap) {
    // A quad split along its diagonal, drawn with XOR: a pixel drawn twice reads 0.
    Destination(4);
    // The added bit turns on reading the destination, without which XOR has no old pixel to work
    // on.
    Write(P2_FB_READ_MODE, kPitchCode64 | 0x400);
    Write(P2_LOGICAL_OP_MODE, (6 << 1) | 1);
    // One drawing gives 0 ^ 1 = 1 and a second 1 ^ 1 = 0, so inside the quad both an overlap and a
    // gap read 0 and fail the comparison.
    Write(P2_CONSTANT_COLOR, 0x00000001);
    Vertex a{5, 5}, b{45.5f, 7}, c{40, 40.25f}, d{3, 30};
    Triangle(a, b, c);
    Triangle(a, c, d);
    Vertex both[2][3] = {{a, b, c}, {a, c, d}};
    for (ULONG y = 0; y < kHeight; y++)
        for (ULONG x = 0; x < kWidth; x++) {
            double l[3];
            bool in = Covers(both[0], x + 0.5, y + 0.5, l) || Covers(both[1], x + 0.5, y + 0.5, l);
            EXPECT_EQ(Pixel(x, y), in ? 1u : 0u) << x << "," << y;
        }
}

TEST_F(Permedia2Raster, SmoothTriangleInterpolatesEachChannel) {
    Destination(4);
    Write(P2_COLOR_DDA_MODE, 3);
    Write(P2_DELTA_MODE, P2_DELTA_SMOOTH);
    Vertex v[3] = {{2, 2, 0, 0xFFFF0000}, {60, 10, 0, 0x8000FF00}, {20, 45, 0, 0x000000FF}};
    Triangle(v[0], v[1], v[2]);
    ULONG checked = 0;
    for (ULONG y = 0; y < kHeight; y++)
        for (ULONG x = 0; x < kWidth; x++) {
            double l[3];
            if (!Covers(v, x + 0.5, y + 0.5, l)) {
                EXPECT_EQ(Pixel(x, y), 0u);
                continue;
            }
            Rgba e = Mix(v, l);
            ULONG p = Pixel(x, y);
            // Rounding of the two sums may differ by one at exact halves.
            EXPECT_NEAR(Channel(p, 16), e.r, 1) << x << "," << y;
            EXPECT_NEAR(Channel(p, 8), e.g, 1) << x << "," << y;
            EXPECT_NEAR(Channel(p, 0), e.b, 1) << x << "," << y;
            EXPECT_NEAR(Channel(p, 24), e.a, 1) << x << "," << y;
            checked++;
        }
    EXPECT_GT(checked, 500u);
    // Without the smooth delta bit the set-up unit takes slot 0's colour throughout.
    Write(P2_DELTA_MODE, 0);
    Triangle(v[0], v[1], v[2]);
    // This pixel lies near the middle of the triangle, where the first drawing left a blend of the
    // three colours.
    EXPECT_EQ(Pixel(30, 20), 0xFFFF0000u);
}

TEST_F(Permedia2Raster, DepthTestKeepsTheNearerSurfaceAndStoresDepth) {
    Destination(4);
    Write(P2_DELTA_MODE, P2_DELTA_DEPTH);
    Write(P2_LB_WINDOW_BASE, kZBase / 2);
    Write(P2_LB_READ_MODE, kPitchCode64 | 0x400);
    Write(P2_LB_WRITE_MODE, 1);
    // The depth buffer starts at the farthest value, 0x7FFF, high byte first. With the 0 left by
    // SetUp, "less" would reject everything.
    for (ULONG i = 0; i < kWidth * kHeight; i++) chip_->VideoMemory()[kZBase + 2 * i] = 0x7F, chip_->VideoMemory()[kZBase + 2 * i + 1] = 0xFF; // 1.0
    Write(P2_DEPTH_MODE, 1 << 4 | 3); // less, write
    // Both triangles have the same corners, so one coverage test serves for both, and the second
    // call to Covers in the loop is there for the weights.
    Vertex far[3] = {{0, 0, 0.75f}, {64, 0, 0.75f}, {0, 48, 0.75f}};
    // Depth runs as 0.25 + 0.75 * x / 64 and crosses the far plane's 0.75 at x = 42.67: pixel 42,
    // at 0.748, is nearer, and pixel 45, at 0.783, is farther.
    Vertex slope[3] = {{0, 0, 0.25f}, {64, 0, 1.0f}, {0, 48, 0.25f}};
    Write(P2_CONSTANT_COLOR, 0xFF0000FF);
    Triangle(far[0], far[1], far[2]);
    Write(P2_CONSTANT_COLOR, 0xFFFF0000);
    Triangle(slope[0], slope[1], slope[2]);
    for (ULONG y = 0; y < kHeight; y += 3)
        for (ULONG x = 0; x < kWidth; x += 3) {
            double l[3];
            if (!Covers(far, x + 0.5, y + 0.5, l)) {
                EXPECT_EQ(Depth(x, y), 0x7FFFu);
                continue;
            }
            double zs = 0;
            Covers(slope, x + 0.5, y + 0.5, l);
            for (int i = 0; i < 3; i++) zs += l[i] * slope[i].z;
            // Truncated, not rounded: 0.75 * 32767 = 24575.25 is stored as 24575. The integers are
            // compared, and equal ones keep the first surface.
            ULONG farDepth = ULONG(0.75 * 32767), nearDepth = ULONG(zs * 32767);
            bool nearer = nearDepth < farDepth;
            EXPECT_EQ(Pixel(x, y), nearer ? 0xFFFF0000u : 0xFF0000FFu) << x << "," << y;
            EXPECT_EQ(Depth(x, y), nearer ? nearDepth : farDepth) << x << "," << y;
        }
    // Without the depth read enable the stored depth reads as 0: "less" passes nothing.
    Write(P2_LB_READ_MODE, kPitchCode64);
    Write(P2_CONSTANT_COLOR, 0xFF00FF00);
    Triangle(far[0], far[1], far[2]);
    EXPECT_NE(Pixel(2, 2), 0xFF00FF00u);
}

TEST_F(Permedia2Raster, LinesAndPointsFollowTheMajorAxis) {
    Destination(2);
    Write(P2_CONSTANT_COLOR, 0xFFFFFFFF);
    struct Case {
        Vertex from, to;
        ULONG reg;
    };
    const Case cases[] = {
        {{3, 4}, {20, 4}, P2_DRAW_LINE01},        // horizontal, last pixel left out
        {{10.5f, 2}, {14.5f, 30}, P2_DRAW_LINE01}, // y-major
        {{50, 40}, {30, 33}, P2_DRAW_LINE10},      // drawn from slot 1 to slot 0
        {{7, 7}, {7, 7}, P2_DRAW_LINE01},          // no length: nothing
    };
    for (const Case &c : cases) {
        memset(chip_->VideoMemory(), 0, kWidth * kHeight * 2);
        // P2_DRAW_LINE10 walks from slot 1 to slot 0, so the reference swaps the ends. It matters
        // since the starting pixel is drawn and the final one isn't.
        const Vertex &from = c.reg == P2_DRAW_LINE01 ? c.from : c.to, &to = c.reg == P2_DRAW_LINE01 ? c.to : c.from;
        Load(0, c.from);
        Load(1, c.to);
        Write(c.reg, P2_CMD_ALWAYS);
        std::vector<UBYTE> expect(kWidth * kHeight);
        double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
        // One step per pixel of the longer extent: from (10.5, 2) to (14.5, 30) there are 28, y
        // moving by 1 and x by 1/7. From (3, 4) to (20, 4) there are 17, filling x = 3 to 19.
        // Without length n is 0 and the loop never divides by it.
        int n = int(std::lround(std::max(std::fabs(dx), std::fabs(dy))));
        // The index into expect isn't checked, so a new case must keep its whole line inside the
        // window.
        for (int i = 0; i < n; i++)
            expect[ULONG(std::floor(from.y + dy * i / n)) * kWidth + ULONG(std::floor(from.x + dx * i / n))] = 1;
        for (ULONG y = 0; y < kHeight; y++)
            for (ULONG x = 0; x < kWidth; x++)
                EXPECT_EQ(Pixel(x, y), expect[y * kWidth + x] ? 0xFFFFu : 0u) << x << "," << y;
    }
    memset(chip_->VideoMemory(), 0, kWidth * kHeight * 2);
    // A point takes its place from slot 0, rounded down to pixel (12, 9). Slot 1 still holds a
    // vertex of the last line case, which must have no effect.
    Load(0, {12.75f, 9.25f});
    Write(P2_DRAW_LINE01, P2_CMD_ALWAYS | P2_CMD_POINT);
    for (ULONG y = 0; y < kHeight; y++)
        for (ULONG x = 0; x < kWidth; x++) EXPECT_EQ(Pixel(x, y), x == 12 && y == 9 ? 0xFFFFu : 0u);
}

TEST_F(Permedia2Raster, SmoothLineInterpolatesAlongItsLength) {
    Destination(4);
    Write(P2_COLOR_DDA_MODE, 3);
    Write(P2_DELTA_MODE, P2_DELTA_SMOOTH);
    Load(0, {0, 10, 0, 0xFF000000});
    Load(1, {50, 10, 0, 0xFFC80000});
    Write(P2_DRAW_LINE01, P2_CMD_ALWAYS);
    // Red rises by 200 / 50 = 4 a pixel and reaches 196 at x = 49; the end value 200 belongs to
    // the pixel left out. The tolerance allows for rounding to a whole number.
    for (ULONG x = 0; x < 50; x++) EXPECT_NEAR(Channel(Pixel(x, 10), 16), 200.0 * x / 50, 0.5 + 1e-9) << x;
}

// Texel placement: a texture whose every texel holds its own coordinates, written in the
// layout by the formulas here, then sampled by points at each texel.
ULONG SubpatchByte(ULONG wx, ULONG y, ULONG pitchBytes, bool wide) {
    ULONG tileW = wide ? 32 : 16, tileB = wide ? 4096 : 2048;
    // Tiles run row by row; a pitch of 128 bytes holds 128 / 64 = 2 narrow tiles across. The pitch
    // must be a whole number of tiles.
    ULONG tile = ((y >> 5) * (pitchBytes / (4 * tileW)) + wx / tileW) * tileB;
    // Read from the lowest offset bit upwards, the letters say whether the next bit comes from x
    // or y. Five y bits cover 32 rows; four or five x bits cover 16 or 32 words. Higher bits of x
    // and y have gone into the tile number.
    static const char kNarrow[] = "yxyxyxyxy", kWide[] = "xyxyxyxyxy";
    const char *order = wide ? kWide : kNarrow;
    ULONG off = 0, xi = 0, yi = 0;
    for (int bit = 0; order[bit]; bit++) {
        ULONG v = order[bit] == 'x' ? (wx >> xi++) & 1 : (y >> yi++) & 1;
        off |= v << (2 + bit);
    }
    return tile + off;
}

TEST_F(Permedia2Raster, SubpatchedFormulaPutsTheExampleWordWhereExpected) {
    // 64 x 64 texels of two bytes: word (17, 40) lands in tile 3 at offset 264.
    EXPECT_EQ(SubpatchByte(17, 40, 128, false), 6408u);
}

TEST_F(Permedia2Raster, TextureUnitReadsBothLayoutsAndEveryTexelFormat) {
    struct Case {
        const char *what;
        ULONG bytes, dataFormat, sizeCode;
        bool subpatched;
        ULONG texel;  // the stored word at every texel but the marked one
        ULONG marked; // at texel (35, 40)
        // The value the texture unit must deliver. Short channels are widened to 8 bits: 0xF1A5
        // becomes FF 11 AA 55, and a full five- or six-bit field becomes FF.
        ULONG markedArgb;
    };
    const Case cases[] = {
        {"1-5-5-5 linear", 2, 0x21, 1, false, 0x0000, 0xFC00, 0xFFFF0000},
        {"1-5-5-5 subpatched", 2, 0x21, 1, true, 0x0000, 0x83E0, 0xFF00FF00},
        {"4-4-4-4 subpatched", 2, 0x22, 1, true, 0x0000, 0xF1A5, 0xFF11AA55},
        {"5-6-5 linear", 2, 0x70, 1, false, 0x0000, 0x07E0, 0xFF00FF00},
        {"8-8-8-8 linear", 4, 0x20, 2, false, 0, 0x80102030, 0x80102030},
        {"8-8-8-8 subpatched", 4, 0x20, 2, true, 0, 0xFF405060, 0xFF405060},
    };
    const ULONG tw = 64, th = 64, pitchBytesOf[] = {0, 0, 128, 0, 256};
    for (const Case &c : cases) {
        UBYTE *tex = chip_->VideoMemory() + kTexBase;
        memset(tex, 0, 0x10000);
        ULONG pitchBytes = pitchBytesOf[c.bytes];
        auto place = [&](ULONG x, ULONG y, ULONG value) {
            ULONG byte = x * c.bytes;
            // Whole words are interleaved and the byte within the word is added afterwards.
            // Two-byte texel (35, 40) starts at byte 70 of its row, in word 17, so it lands at
            // 6408 + 2 = 6410.
            ULONG at = c.subpatched ? SubpatchByte(byte >> 2, y, pitchBytes, c.bytes == 4) + (byte & 3) : y * pitchBytes + byte;
            for (ULONG i = 0; i < c.bytes; i++) tex[at + i] = UBYTE(value >> (8 * (c.bytes - 1 - i)));
        };
        place(35, 40, c.marked);
        Destination(4);
        Write(P2_TEXTURE_BASE, kTexBase / c.bytes);
        Write(P2_TEXTURE_MAP_FORMAT, c.sizeCode << 19 | kPitchCode64 | (c.subpatched ? P2_TEX_SUBPATCH : 0));
        Write(P2_TEXTURE_DATA_FORMAT, c.dataFormat);
        Write(P2_TEXTURE_READ_MODE, 1 | 6 << 9 | 6 << 13);
        Write(P2_TEXTURE_ADDRESS_MODE, 1);
        Write(P2_TEXTURE_COLOR_MODE, 3 << 1 | 1); // copy
        Write(P2_DELTA_MODE, P2_DELTA_TEXTURE);
        (void)tw, (void)th;
        // Points at the marked texel and at its four neighbours.
        const int probe[][2] = {{35, 40}, {34, 40}, {36, 40}, {35, 39}, {35, 41}};
        for (ULONG i = 0; i < 5; i++) {
            Vertex p{float(i), 0};
            // An s or t of 1.0 spans 2048 texels whatever the texture's size, and the added half
            // aims at the texel's centre, away from its border.
            p.s = (probe[i][0] + 0.5f) / 2048.0f;
            p.t = (probe[i][1] + 0.5f) / 2048.0f;
            Load(0, p);
            Write(P2_DRAW_LINE01, P2_CMD_ALWAYS | P2_CMD_POINT | P2_CMD_TEXTURE);
            // Unmarked texels are 0. Formats with alpha give 0 for them, while 5-6-5 has no alpha
            // and comes out opaque black.
            ULONG expect = i == 0 ? c.markedArgb : (c.dataFormat == 0x21 || c.dataFormat == 0x22 || c.bytes == 4) ? 0 : 0xFF000000;
            EXPECT_EQ(Pixel(i, 0), expect) << c.what << " probe " << i;
        }
    }
}

TEST_F(Permedia2Raster, PerspectiveDivideAndRepeat) {
    UBYTE *tex = chip_->VideoMemory() + kTexBase;
    // 8 x 8 texels of 4 bytes, linear, pitch 32 texels: texel (x, y) holds 0xFF0000xy.
    for (ULONG y = 0; y < 8; y++)
        for (ULONG x = 0; x < 8; x++) {
            UBYTE *p = tex + (y * 32 + x) * 4;
            p[0] = 0xFF, p[1] = 0, p[2] = 0, p[3] = UBYTE(x << 4 | y);
        }
    Destination(4);
    Write(P2_TEXTURE_BASE, kTexBase / 4);
    Write(P2_TEXTURE_MAP_FORMAT, 2 << 19 | 0x001);
    Write(P2_TEXTURE_DATA_FORMAT, 0x20);
    Write(P2_TEXTURE_READ_MODE, 1 | 0x2 | 0x8 | 3 << 9 | 3 << 13);
    Write(P2_TEXTURE_COLOR_MODE, 3 << 1 | 1);
    Write(P2_DELTA_MODE, P2_DELTA_TEXTURE | P2_DELTA_PERSPECTIVE);
    struct Case {
        float s, t, q;
        ULONG address;
        ULONG texel;
    };
    // Address mode 3 divides by q: 10.5 comes back, and 10 wraps to 2 in a texture 8 wide. Mode 1
    // does not, so 5.25 and 0.75 give texel (5, 0). In the last case -0.5 must round down to -1;
    // cut towards zero it would hit texel 0.
    const Case cases[] = {
        {3.5f / 2048, 2.5f / 2048, 1, 1, 0x32},
        {10.5f / 2048 * 0.5f, 1.5f / 2048 * 0.5f, 0.5f, 3, 0x21}, // 10 wraps to 2
        {10.5f / 2048 * 0.5f, 1.5f / 2048 * 0.5f, 0.5f, 1, 0x50}, // no divide: (5, 0)
        {-0.5f / 2048, 0.5f / 2048, 1, 1, 0x70},                  // -1 wraps to 7
    };
    for (ULONG i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        Write(P2_TEXTURE_ADDRESS_MODE, cases[i].address);
        Vertex p{float(i), 1};
        p.s = cases[i].s, p.t = cases[i].t, p.q = cases[i].q;
        Load(0, p);
        Write(P2_DRAW_LINE01, P2_CMD_ALWAYS | P2_CMD_POINT | P2_CMD_TEXTURE);
        EXPECT_EQ(Pixel(i, 1), 0xFF000000u | cases[i].texel) << i;
    }
}

TEST_F(Permedia2Raster, FragmentPathWords) {
    // One point at (1, 1) over a destination pixel 0xFF204060, the registers of each case
    // on top of a flat 32-bit destination with the read enable on.
    struct Case {
        const char *what;
        std::vector<std::pair<ULONG, ULONG>> regs;
        ULONG command, color, fog;
        ULONG expect;
    };
    const ULONG dest = 0xFF204060;
    // In "source alpha over", alpha 0x80 is 128, so red is (255 x 128 + 32 x 127) / 255 = 143.9,
    // stored as 0x90. The write mask keeps FF and 40 of the destination and takes 22 and 44. Fog
    // colour has red in its low byte, so half of 0xFF0000FF over black gives 0xFF800000.
    const Case cases[] = {
        {"plain", {}, 0, 0x80A0B0C0, 0, 0x80A0B0C0},
        {"source alpha over", {{P2_ALPHA_BLEND_MODE, 1 | 4 << 1 | 5 << 5}}, 0, 0x80FF0000, 0, 0xBF902030},
        {"additive", {{P2_ALPHA_BLEND_MODE, 1 | 1 << 1 | 5 << 5}}, 0, 0x00101010, 0, 0xFF305070},
        {"no destination alpha", {{P2_ALPHA_BLEND_MODE, 1 | 6 << 1 | 0 << 5 | 0x1000}}, 0, 0x40102030, 0, 0x40102030},
        {"logic op and", {{P2_LOGICAL_OP_MODE, 1 << 1 | 1}}, 0, 0xFFF0F0F0, 0, 0xFF204060},
        {"write mask", {{P2_FB_HARD_WRITE_MASK, 0x00FF00FF}}, 0, 0x11223344, 0, 0xFF224044},
        {"scissor excludes", {{P2_SCISSOR_MODE, 3}, {P2_SCISSOR_MIN, 2 << 16 | 2}, {P2_SCISSOR_MAX, 9 << 16 | 9}}, 0, 0x11223344, 0, dest},
        {"scissor maximum exclusive", {{P2_SCISSOR_MODE, 3}, {P2_SCISSOR_MIN, 0}, {P2_SCISSOR_MAX, 1 << 16 | 1}}, 0, 0x11223344, 0, dest},
        {"scissor includes", {{P2_SCISSOR_MODE, 3}, {P2_SCISSOR_MIN, 1 << 16 | 1}, {P2_SCISSOR_MAX, 2 << 16 | 2}}, 0, 0x11223344, 0, 0x11223344},
        {"half fog", {{P2_FOG_MODE, 1}, {P2_FOG_COLOR, 0xFF0000FF}, {P2_DELTA_MODE, P2_DELTA_FOG}}, P2_CMD_FOG, 0xFF000000, 0x3F000000, 0xFF800000},
        {"fog off in the command", {{P2_FOG_MODE, 1}, {P2_FOG_COLOR, 0xFF0000FF}, {P2_DELTA_MODE, P2_DELTA_FOG}}, 0, 0xFF000000, 0x3F000000, 0xFF000000},
    };
    for (const Case &c : cases) {
        // Also puts back the write mask, scissor and delta modes that a case before may have
        // changed; the writes after it do so for blending, logic op and fog.
        Destination(4);
        Write(P2_FB_READ_MODE, kPitchCode64 | 0x400);
        Write(P2_ALPHA_BLEND_MODE, 0);
        Write(P2_LOGICAL_OP_MODE, 0);
        Write(P2_FOG_MODE, 0);
        UBYTE *p = chip_->VideoMemory() + (1 * kWidth + 1) * 4;
        p[0] = 0xFF, p[1] = 0x20, p[2] = 0x40, p[3] = 0x60;
        for (const auto &r : c.regs) Write(r.first, r.second);
        Write(P2_CONSTANT_COLOR, c.color);
        Vertex v{1.5f, 1.5f};
        // Copies the bits, 0x3F000000 being the float 0.5; an assignment would convert the
        // integer's value instead.
        memcpy(&v.fog, &c.fog, 4);
        Load(0, v);
        Write(P2_DRAW_LINE01, P2_CMD_ALWAYS | P2_CMD_POINT | c.command);
        EXPECT_EQ(Pixel(1, 1), c.expect) << c.what << std::hex << " got " << Pixel(1, 1);
    }
}

TEST_F(Permedia2Raster, RangeTestOnTheTexel) {
    UBYTE *tex = chip_->VideoMemory() + kTexBase;
    // The three differ in alpha alone, and the limits below leave the colour bytes open from 00 to
    // FF, so alpha decides.
    const ULONG texels[] = {0x10FF0000, 0x80FF0000, 0xF0FF0000};
    for (ULONG i = 0; i < 3; i++)
        for (int b = 0; b < 4; b++) tex[i * 4 + b] = UBYTE(texels[i] >> (24 - 8 * b));
    struct Case {
        ULONG mode, lower, upper;
        bool drawn[3];
    };
    const Case cases[] = {
        {0, 0, 0, {true, true, true}},
        {1 << 1, 0x7F000000, 0xFFFFFFFF, {false, true, true}}, // pass inside: alpha at least 0x7F
        {2 << 1, 0x80000000, 0x80FFFFFF, {true, false, true}}, // reject inside
    };
    for (const Case &c : cases) {
        Destination(4);
        Write(P2_TEXTURE_BASE, kTexBase / 4);
        Write(P2_TEXTURE_MAP_FORMAT, 2 << 19 | 0x001);
        Write(P2_TEXTURE_DATA_FORMAT, 0x20);
        Write(P2_TEXTURE_READ_MODE, 1 | 5 << 9 | 5 << 13);
        Write(P2_TEXTURE_ADDRESS_MODE, 1);
        Write(P2_TEXTURE_COLOR_MODE, 3 << 1 | 1);
        Write(P2_DELTA_MODE, P2_DELTA_TEXTURE);
        Write(P2_CHROMA_TEST_MODE, c.mode);
        Write(P2_CHROMA_LOWER, c.lower);
        Write(P2_CHROMA_UPPER, c.upper);
        // The cases draw the same three pixels, so a texel drawn in the case before would still
        // show where this one must reject it.
        memset(chip_->VideoMemory(), 0, 64);
        for (ULONG i = 0; i < 3; i++) {
            Vertex p{float(i), 0};
            p.s = (i + 0.5f) / 2048;
            p.t = 0.5f / 2048;
            Load(0, p);
            Write(P2_DRAW_LINE01, P2_CMD_ALWAYS | P2_CMD_POINT | P2_CMD_TEXTURE);
            EXPECT_EQ(Pixel(i, 0), c.drawn[i] ? texels[i] : 0u) << c.mode << " texel " << i;
        }
    }
}

TEST_F(Permedia2Raster, FillsWriteThePixelSizeUnderTheWriteMask) {
    Destination(2);
    Write(P2_FB_WRITE_DATA, 0xF800F800);
    // y sits above x: origin (5, 3) and size 7 x 4 fill x = 5 to 11 and y = 3 to 6.
    Write(P2_RECT_ORIGIN, 3 << 16 | 5);
    Write(P2_RECT_SIZE, 4 << 16 | 7);
    Write(P2_RENDER, P2_RENDER_FILL);
    Write(P2_FB_BLOCK_COLOR, 0x001F001F);
    // The mask covers a 32-bit word of two pixels, the even one in the high half: of x = 20 to 23,
    // 20 and 22 are written.
    Write(P2_FB_HARD_WRITE_MASK, 0xFFFF0000); // even pixels only
    Write(P2_RECT_ORIGIN, 20 << 16 | 20);
    Write(P2_RECT_SIZE, 1 << 16 | 4);
    Write(P2_RENDER, P2_RENDER_BLOCK_FILL);
    // The constant colour written after the write data becomes the rectangle's value.
    Write(P2_FB_HARD_WRITE_MASK, 0xFFFFFFFF);
    Write(P2_CONSTANT_COLOR, 0x07E0);
    Write(P2_RECT_ORIGIN, 30 << 16 | 30);
    Write(P2_RECT_SIZE, 1 << 16 | 2);
    Write(P2_RENDER, P2_RENDER_FILL);
    for (ULONG y = 0; y < kHeight; y++)
        for (ULONG x = 0; x < kWidth; x++) {
            ULONG expect = x >= 5 && x < 12 && y >= 3 && y < 7 ? 0xF800u : 0;
            if (y == 30 && (x == 30 || x == 31)) expect = 0x07E0;
            if (y == 20 && x >= 20 && x < 24 && !(x & 1)) expect = 0x001F;
            EXPECT_EQ(Pixel(x, y), expect) << x << "," << y;
        }
    // A fill past the set-up window draws nothing.
    Write(P2_FB_HARD_WRITE_MASK, 0xFFFFFFFF);
    Write(P2_RECT_ORIGIN, 0);
    // One row of 65535 pixels. The fill is dropped whole, not cut to the window: pixel (0, 0) lies
    // inside and stays 0.
    Write(P2_RECT_SIZE, 1 << 16 | 0xFFFF);
    Write(P2_RENDER, P2_RENDER_FILL);
    EXPECT_EQ(Pixel(0, 0), 0u);
}

} // namespace
