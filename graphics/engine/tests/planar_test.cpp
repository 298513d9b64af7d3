// Planar bitmaps converted to pens and pixels, against a bit-by-bit model of the planes.
#include "engine_fixture.h"
#include "pixel_values.h"
#include <pixelengine/planar.h>
#include <graphics/gfx.h>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

// A row holds 96 pixels. The widest conversion below starts at pixel 3 and takes 77, so it ends at
// pixel 79; a new case must keep x plus width at 96 or less.
constexpr UWORD kPlaneRow = 12;

// Make fills eight planes whatever the depth, so a test may change Depth afterwards or replace a
// plane pointer. The BitMap holds bare addresses into `planes` and is valid only until that vector
// is refilled or goes out of scope.
class Planar : public EngineTest {
protected:
    // A bitmap of `depth` noise planes of three rows; `constant` replaces planes by NULL or ones.
    BitMap Make(UBYTE depth, std::vector<std::vector<UBYTE>> &planes) {
        BitMap bm{};
        bm.BytesPerRow = kPlaneRow, bm.Rows = 3, bm.Depth = depth;
        planes.clear();
        for (unsigned p = 0; p < 8; p++) planes.push_back(Noise(kPlaneRow * 3, 40 + p));
        for (unsigned p = 0; p < 8; p++) bm.Planes[p] = planes[p].data();
        return bm;
    }
};

// The pen of pixel (x, y) from the planes' bits.
UBYTE ModelPen(const BitMap &bm, LONG x, LONG y) {
    // Plane p supplies bit p. The loop ends at plane 7 even for a depth of 9, as the pen has eight
    // bits and BitMap eight plane pointers. The kOnesPlane marker is tested before the array
    // access because it stands for a plane and is not memory to read. Pixel 13 lies in byte 1 at
    // shift 7 - 5 = 2.
    UBYTE pen = 0;
    for (unsigned p = 0; p < 8 && p < bm.Depth; p++) {
        const PLANEPTR plane = bm.Planes[p];
        bool bit;
        if (!plane) bit = false;
        else if (plane == static_cast<PLANEPTR>(kOnesPlane)) bit = true;
        else bit = (plane[y * bm.BytesPerRow + x / 8] >> (7 - x % 8)) & 1;
        pen |= UBYTE(bit << p);
    }
    return pen;
}

// Row 1 is converted rather than row 0, so a converter that ignores y or BytesPerRow reads the
// wrong bits.
TEST_F(Planar, RowsGiveEveryPixelsPenAndPixelValue) {
    std::vector<std::vector<UBYTE>> planes;
    struct Case {
        UBYTE depth;
        LONG x, width;
        int nullPlane, onesPlane; // -1: none
    };
    // x 13 width 2: bits 2 and 1 of the first byte; depth 9 reads planes 0-7; constant planes.
    const Case cases[] = {{8, 13, 2, -1, -1}, {9, 0, 64, -1, -1}, {3, 5, 40, 0, 1},  {1, 7, 1, -1, -1},
                          {5, 8, 16, 4, -1},  {8, 3, 77, -1, 7},  {2, 0, 5, -1, -1}, {4, 6, 9, 3, 2}};
    ULONG penTable[256];
    // The low byte is p times 7 modulo 256, which differs for every pen because 7 is odd, so no
    // two pens share a value even when 16 bits are stored. Pen 1 gives 0xA0010307.
    for (ULONG p = 0; p < 256; p++) penTable[p] = 0xA0000000 | p * 0x010307;
    for (const Case &c : cases) {
        BitMap bm = Make(c.depth, planes);
        if (c.nullPlane >= 0) bm.Planes[c.nullPlane] = nullptr;
        if (c.onesPlane >= 0) bm.Planes[c.onesPlane] = static_cast<PLANEPTR>(kOnesPlane);
        for (ULONG bytes : {1u, 2u, 3u, 4u}) {
            // One byte stays free before the pixels and at least seven after them, and want starts
            // as a copy of the same noise, so a write outside the row shows as a difference.
            std::vector<UBYTE> out = Noise(c.width * 4 + 8, c.depth), want = out;
            UBYTE *d = out.data() + 1;
            if (bytes == 1) PlanarToPens(&bm, c.x, 1, d, ULONG(c.width));
            if (bytes == 2) PlanarToPixels16(&bm, c.x, 1, d, ULONG(c.width), penTable);
            if (bytes == 3) PlanarToPixels24(&bm, c.x, 1, d, ULONG(c.width), penTable);
            if (bytes == 4) PlanarToPixels32(&bm, c.x, 1, d, ULONG(c.width), penTable);
            for (LONG i = 0; i < c.width; i++) {
                const UBYTE pen = ModelPen(bm, c.x + i, 1);
                const ULONG v = penTable[pen];
                UBYTE *p = want.data() + 1 + i * bytes;
                // For the table value 0xA0010307 the expected bytes are 03 07 at 16 bits, 07 03 01
                // at 24 bits (low byte first) and A0 01 03 07 at 32 bits.
                if (bytes == 1) *p = pen;
                else if (bytes == 3) p[0] = UBYTE(v), p[1] = UBYTE(v >> 8), p[2] = UBYTE(v >> 16);
                else StoreValue(p, bytes, v);
            }
            ASSERT_EQ(out, want) << "depth " << int(c.depth) << " x " << c.x << " bytes " << bytes;
        }
    }
}

TEST_F(Planar, ConstantPlanesGiveFixedPenBits) {
    std::vector<std::vector<UBYTE>> planes;
    BitMap bm = Make(3, planes);
    bm.Planes[0] = nullptr;
    bm.Planes[1] = static_cast<PLANEPTR>(kOnesPlane);
    UBYTE pens[24];
    PlanarToPens(&bm, 0, 0, pens, 24);
    for (int i = 0; i < 24; i++) {
        // Plane 0 gives 0 and plane 1 gives 1, hence 2 in the low two bits. The rest must equal
        // plane 2's bit alone, which also shows that nothing is set above the depth.
        EXPECT_EQ(pens[i] & 3, 2) << i;
        EXPECT_EQ(pens[i] >> 2, (planes[2][i / 8] >> (7 - i % 8)) & 1) << i;
    }
}

TEST_F(Planar, NoWidthOrNoDepthWritesNothing) {
    std::vector<std::vector<UBYTE>> planes;
    // With depth 0 the output keeps its old bytes; the row is not cleared to pen 0, although the
    // width is 8.
    BitMap bm = Make(0, planes);
    UBYTE out[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    PlanarToPens(&bm, 0, 0, out, 8);
    bm.Depth = 8;
    PlanarToPens(&bm, 0, 0, out, 0);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[7], 8);
}

} // namespace

// --- Single planes and chunky to planar ---
#include <pixelengine/minterm.h>
#include <pixelengine/templates.h>

namespace {

bool Bit(const UBYTE *plane, LONG bytesPerRow, LONG x, LONG y) {
    return (plane[y * bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
}
// Keeps the other seven pixels of the byte, so the models can build an expected plane pixel by
// pixel. Pixel 10 has the mask 0x80 >> 2 = 0x20 in byte 1.
void SetBit(UBYTE *plane, LONG bytesPerRow, LONG x, LONG y, bool on) {
    UBYTE &b = plane[y * bytesPerRow + x / 8];
    b = UBYTE(on ? b | (0x80 >> (x % 8)) : b & ~(0x80 >> (x % 8)));
}
// Source and destination enter as 0 or 1, so only bit 0 of the result counts; an inverting minterm
// may set the bits above it. Minterm 12 gives the source, 10 the destination, 6 their exclusive or
// and 3 the inverted source.
bool Minterm(unsigned m, bool s, bool d) { return ApplyMinterm(m, s, d) & 1; }

constexpr WORD kBpr = 16; // 128 pixels a row

TEST_F(Planar, PlaneMintermBlitsMatchACopyThroughABuffer) {
    struct Case {
        LONG sx, sy, dx, dy, width, height;
        bool samePlane;
    };
    // Overlaps to the right, below, to the left and above, and separate planes.
    const Case cases[] = {{0, 0, 3, 0, 40, 2, true},   {0, 0, 0, 1, 40, 3, true},    {5, 2, 1, 0, 77, 3, true},
                          {3, 1, 20, 1, 90, 2, true},  {17, 0, 16, 0, 100, 2, true}, {0, 1, 0, 0, 128, 3, true},
                          {7, 0, 33, 2, 61, 2, false}, {16, 1, 0, 0, 64, 2, false},  {1, 0, 14, 3, 1, 1, false}};
    for (const Case &c : cases)
        for (unsigned m : {12u, 10u, 0u, 6u, 3u, 14u, 5u, 9u}) {
            std::vector<UBYTE> a = Noise(kBpr * 6, m + 3), b = Noise(kBpr * 6, m + 99);
            // The model reads the source from a0, the state before the blit, so a blit within one
            // plane must act as if its source had been set aside first. When x 0 moves to x 3,
            // pixel 3 receives pixel 0 but is also the source of pixel 6; a plain left-to-right
            // loop would read it too late.
            const std::vector<UBYTE> a0 = a, b0 = b;
            UBYTE *dst = c.samePlane ? a.data() : b.data();
            SurfaceInfo sa = Surface(a.data(), kBpr, 0), sd = Surface(dst, kBpr, 0);
            BlitPlaneMinterm(&sa, c.sx, c.sy, &sd, c.dx, c.dy, c.width, c.height, m);
            std::vector<UBYTE> want = c.samePlane ? a0 : b0;
            for (LONG y = 0; y < c.height; y++)
                for (LONG x = 0; x < c.width; x++)
                    SetBit(want.data(), kBpr, c.dx + x, c.dy + y,
                           Minterm(m, Bit(a0.data(), kBpr, c.sx + x, c.sy + y),
                                   Bit(want.data(), kBpr, c.dx + x, c.dy + y)));
            ASSERT_EQ(c.samePlane ? a : b, want) << "minterm " << m << " from " << c.sx << "," << c.sy << " to " << c.dx
                                                 << "," << c.dy;
        }
}

// Rows apart from each other (separate planes, or rows of one plane that do not overlap) go
// by whole 32-bit words in the middle: every source bit phase, edges of every length.
TEST_F(Planar, PlaneBlitsBetweenSeparateRowsMatchTheMinterm) {
    struct Case {
        LONG sx, sy, dx, dy, width, height;
        bool samePlane;
    };
    // Some rows end exactly at pixel 128, such as source 9 + 119 and destination 48 + 80, where
    // one word step too many would touch the next row. The samePlane cases keep source and
    // destination rows apart: 0 and 1 go to 4 and 5, or to 3 and 4.
    const Case cases[] = {{3, 0, 21, 3, 100, 2, false}, {9, 0, 0, 4, 119, 2, true}, {0, 3, 48, 0, 80, 2, false},
                          {15, 1, 1, 1, 113, 3, false}, {4, 0, 12, 3, 52, 2, true}, {0, 0, 16, 2, 111, 2, false},
                          {1, 2, 2, 0, 47, 1, false}};
    for (const Case &c : cases)
        for (unsigned m : {12u, 3u, 6u, 14u, 9u, 8u, 0u}) {
            std::vector<UBYTE> a = Noise(kBpr * 6, m + 7), b = Noise(kBpr * 6, m + 70);
            const std::vector<UBYTE> a0 = a, b0 = b;
            UBYTE *dst = c.samePlane ? a.data() : b.data();
            SurfaceInfo sa = Surface(a.data(), kBpr, 0), sd = Surface(dst, kBpr, 0);
            BlitPlaneMinterm(&sa, c.sx, c.sy, &sd, c.dx, c.dy, c.width, c.height, m);
            std::vector<UBYTE> want = c.samePlane ? a0 : b0;
            for (LONG y = 0; y < c.height; y++)
                for (LONG x = 0; x < c.width; x++)
                    SetBit(want.data(), kBpr, c.dx + x, c.dy + y,
                           Minterm(m, Bit(a0.data(), kBpr, c.sx + x, c.sy + y),
                                   Bit(want.data(), kBpr, c.dx + x, c.dy + y)));
            ASSERT_EQ(c.samePlane ? a : b, want) << "minterm " << m << " from " << c.sx << "," << c.sy << " to " << c.dx
                                                 << "," << c.dy << " width " << c.width;
        }
}

TEST_F(Planar, PatternFillsFollowThePatternPhaseFromTheLeftEdge) {
    // Minterm 14 on a cleared plane, row 0x8000, shift 3, left 5: pixels 18, 34, 50, ...
    std::vector<UBYTE> plane(kBpr * 2, 0);
    const UWORD one[1] = {0x8000};
    SurfaceInfo p = Surface(plane.data(), kBpr, 0);
    PatternPlaneRect(one, 3, 0, &p, 5, 0, 100, 1, 14, 0);
    // Pixel x takes pattern bit (x - 5 + 3) & 15, counted from the top, and 0x8000 has just bit 0
    // set. Pixel 18 gives 16 & 15 = 0 and is the first hit; pixel 2 would fit the phase but lies
    // left of the rectangle, which ends before 5 + 100 = 105.
    for (LONG x = 0; x < 128; x++) EXPECT_EQ(Bit(plane.data(), kBpr, x, 0), x >= 18 && x < 105 && x % 16 == 2) << x;

    const UWORD rows[4] = {0x8421, 0xF00F, 0x1234, 0xFFFF};
    struct Case {
        WORD left, top, right, bottom, shift, firstRow;
        ULONG n;
    };
    // The pattern has 1 << n rows and firstRow wraps within them: firstRow 3 with n 1 takes rows
    // 1, 0, 1 for y 1 to 3. Shift wraps at 16, so 19 acts as 3. Corners are inclusive, which makes
    // left 17 and right 17 one pixel wide.
    const Case cases[] = {{5, 0, 104, 2, 3, 0, 2}, {0, 1, 127, 3, 0, 3, 1}, {17, 0, 17, 3, 19, 2, 0}, {9, 1, 60, 2, 7, 1, 2}};
    for (const Case &c : cases)
        for (unsigned m : {12u, 6u, 14u, 3u}) {
            std::vector<UBYTE> d = Noise(kBpr * 5, m), before = d;
            SurfaceInfo s = Surface(d.data(), kBpr, 0);
            const AreaSpanRecord a{c.left, c.top, c.right, c.bottom, 0, 0, c.shift, c.firstRow};
            PatternPlaneRectRecord(rows, &s, &a, m, c.n);
            std::vector<UBYTE> want = before;
            for (LONG y = c.top; y <= c.bottom; y++)
                for (LONG x = c.left; x <= c.right; x++) {
                    const UWORD row = rows[(c.firstRow + y - c.top) & ((1 << c.n) - 1)];
                    const bool pb = (row >> (15 - ((x - c.left + c.shift) & 15))) & 1;
                    SetBit(want.data(), kBpr, x, y, Minterm(m, pb, Bit(want.data(), kBpr, x, y)));
                }
            ASSERT_EQ(d, want) << "left " << c.left << " minterm " << m;
        }
}

TEST_F(Planar, MaskedPatternFillChangesOnlyPixelsUnderTheTemplate) {
    const UWORD ones[2] = {0xFFFF, 0xFFFF}, rows[2] = {0xA5C3, 0x0FF0};
    const std::vector<UBYTE> mask = Noise(kBpr * 4, 77);
    for (WORD left : {0, 3, 16, 29})
        for (WORD maskX : {0, 5, 21})
            for (unsigned m : {12u, 6u, 3u}) {
                const UWORD *pattern = m == 12 ? ones : rows;
                std::vector<UBYTE> d = Noise(kBpr * 4, left + m), before = d;
                SurfaceInfo s = Surface(d.data(), kBpr, 0);
                // The base already points at the 16-bit word that holds maskX, while the record
                // keeps the full maskX. For 21 the base is 2 bytes in, at pixel 16, and the model
                // starts at pixel 21, so the fill must take just the phase 21 & 15 = 5 from the
                // record and not add the whole words twice.
                SurfaceInfo t = Surface(const_cast<UBYTE *>(mask.data()) + 2 * (maskX / 16), kBpr, 0);
                const AreaSpanRecord a{left, 1, WORD(left + 70), 3, maskX, 0, 2, 1};
                MaskedPatternPlaneRect(pattern, &s, &a, &t, m, 1);
                std::vector<UBYTE> want = before;
                for (LONG y = 1; y <= 3; y++)
                    for (LONG x = left; x <= left + 70; x++) {
                        if (!Bit(mask.data(), kBpr, maskX + x - left, y - 1)) continue;
                        // The record's first row is 1, so y 1, 2 and 3 take pattern rows 1, 0 and
                        // 1. Minterm 12 uses the pattern whose rows are equal, where row 0 serves
                        // for both.
                        const UWORD row = pattern[m == 12 ? 0 : (y - 1 + 1) & 1];
                        const bool pb = (row >> (15 - ((x - left + 2) & 15))) & 1;
                        SetBit(want.data(), kBpr, x, y, Minterm(m, pb, Bit(want.data(), kBpr, x, y)));
                    }
                for (size_t i = 0; i < d.size(); i++)
                    ASSERT_EQ(d[i], want[i]) << "byte " << i << " left " << left << " mask x " << maskX << " minterm " << m;
            }
}

TEST_F(Planar, FillPlaneRowsFillsBetweenSetBits) {
    struct Case {
        std::vector<ULONG> in, out;
    };
    // Going from left to right, a set bit opens a span and the next one closes it, both included:
    // 0x40200000 has bits 30 and 21 set and becomes bits 30 to 21. In the last case the third set
    // bit opens a span on the row's final pixel, so it stays alone.
    const Case cases[] = {
        {{0x40200000}, {0x7FE00000}},
        {{0x00010000, 0x00000000}, {0x0001FFFF, 0xFFFFFFFF}},  // one set bit: to the row's end
        {{0x00000001, 0x80000000}, {0x00000001, 0x80000000}},  // adjacent bits across words
        {{0x00000100, 0x00100000}, {0x000001FF, 0xFFF00000}},  // a span across a word boundary
        {{0x80000001, 0x00000000}, {0xFFFFFFFF, 0x00000000}},
        {{0xA0000000, 0x00000001}, {0xE0000000, 0x00000001}}}; // toggles pairwise
    for (const Case &c : cases) {
        std::vector<UBYTE> rows(8 * c.in.size() / c.in.size() * c.in.size() * 2);
        const LONG bpr = LONG(4 * c.in.size());
        // Both rows get the same input. After the case with one set bit the first row ends inside
        // a span; if that state carried over, the second row would be filled from its first pixel.
        for (LONG r = 0; r < 2; r++)
            for (size_t k = 0; k < c.in.size(); k++) StoreValue(rows.data() + r * bpr + 4 * k, 4, c.in[k]);
        FillPlaneRows(rows.data(), bpr, 2);
        // Each row starts outside again.
        for (LONG r = 0; r < 2; r++)
            for (size_t k = 0; k < c.in.size(); k++)
                EXPECT_EQ(LoadValue(rows.data() + r * bpr + 4 * k, 4), c.out[k]) << std::hex << c.in[0];
    }
}

TEST_F(Planar, ChunkyToPlanarWritesOnlyTheMaskedPlanes) {
    struct Case {
        LONG sx, dx, width, height;
        unsigned minterm;
        ULONG planeMask;
        UBYTE depth;
    };
    // Byte-aligned copies go straight into the planes; x 3 and other minterms go through a row
    // bitmap; source-independent minterms never read the source.
    const Case cases[] = {{0, 0, 16, 2, 12, 0x05, 8}, {2, 8, 24, 3, 12, 0xFF, 5}, {0, 3, 13, 2, 12, 0x05, 8},
                          {1, 9, 40, 2, 6, 0xF0, 8},  {0, 5, 30, 2, 0, 0x0F, 4},  {3, 11, 7, 3, 3, 0xFF, 3},
                          {0, 0, 5, 1, 12, 0xFF, 9},  {1, 0, 48, 2, 12, 0xFF, 8}};
    for (const Case &c : cases) {
        std::vector<std::vector<UBYTE>> planes;
        for (unsigned p = 0; p < 8; p++) planes.push_back(Noise(kBpr * 4, p + c.dx));
        const std::vector<std::vector<UBYTE>> before = planes;
        BitMap bm{};
        bm.BytesPerRow = kBpr, bm.Rows = 4, bm.Depth = c.depth;
        for (unsigned p = 0; p < 8; p++) bm.Planes[p] = planes[p].data();
        std::vector<UBYTE> chunky = Noise(64 * 4, c.sx + 5);
        SurfaceInfo src = Surface(chunky.data(), 64, 1);
        BlitChunkyToPlanar(&src, &bm, c.sx, 1, c.dx, 1, c.width, c.height, c.minterm, c.planeMask);
        for (unsigned p = 0; p < 8; p++) {
            std::vector<UBYTE> want = before[p];
            // A plane changes only when it lies below the depth and its mask bit is set. With
            // depth 5 and mask 0xFF, planes 5 to 7 have valid buffers and must still keep their
            // contents.
            if (p < c.depth && ((c.planeMask >> p) & 1))
                for (LONG y = 0; y < c.height; y++)
                    for (LONG x = 0; x < c.width; x++) {
                        const bool s = (chunky[(1 + y) * 64 + c.sx + x] >> p) & 1;
                        SetBit(want.data(), kBpr, c.dx + x, 1 + y,
                               Minterm(c.minterm, s, Bit(want.data(), kBpr, c.dx + x, 1 + y)));
                    }
            ASSERT_EQ(planes[p], want) << "plane " << p << " dx " << c.dx << " minterm " << c.minterm;
        }
    }
}

TEST_F(Planar, ChunkyToPlanarLeavesOtherFormatsAndConstantPlanesAlone) {
    std::vector<UBYTE> plane = Noise(kBpr * 2, 1);
    const std::vector<UBYTE> before = plane;
    BitMap bm{};
    bm.BytesPerRow = kBpr, bm.Rows = 2, bm.Depth = 3;
    bm.Planes[0] = plane.data();
    bm.Planes[1] = nullptr;
    bm.Planes[2] = static_cast<PLANEPTR>(kOnesPlane);
    std::vector<UBYTE> chunky = Noise(64 * 2, 3);
    SurfaceInfo wrong = Surface(chunky.data(), 64, 4);
    BlitChunkyToPlanar(&wrong, &bm, 0, 0, 0, 0, 16, 2, 12, 0xFF);
    EXPECT_EQ(plane, before);
    // The writable plane changes; the constant ones are not written through.
    SurfaceInfo src = Surface(chunky.data(), 64, 1);
    BlitChunkyToPlanar(&src, &bm, 0, 0, 0, 0, 16, 2, 12, 0xFF);
    // The calls with minterms 6 and 15 at x 3 repeat the check away from the byte-aligned copy,
    // once with a minterm that needs the source and once with one that does not.
    BlitChunkyToPlanar(&src, &bm, 0, 0, 3, 0, 16, 2, 6, 0xFF);
    BlitChunkyToPlanar(&src, &bm, 0, 0, 3, 0, 16, 2, 15, 0xFF);
    EXPECT_NE(plane, before);
}

} // namespace

// --- Planar sources onto chunky surfaces ---
#include <pixelengine/planar_blits.h>
#include <pixelengine/pen_blits.h>
#include <pixelengine/pen_table.h>

namespace {

class PlanarBlits : public Planar {
protected:
    void SetUp() override {
        Planar::SetUp();
        bm_ = Make(6, planes_);
        // Entry 0 is the complement word and pen p sits at 1 + p. This is the layout
        // BlitPlanarToDirect takes; tables reached through a BitMap have one more word in front.
        colours_[0] = 0xFFFFFFFF;
        for (ULONG p = 0; p < 256; p++) colours_[1 + p] = 0x80000000 | p * 0x00030507;
    }
    std::vector<std::vector<UBYTE>> planes_;
    BitMap bm_{};
    ULONG colours_[257] = {};
};

TEST_F(PlanarBlits, PensThroughMintermAndPlaneMask) {
    for (unsigned m : {12u, 6u, 0u, 3u})
        for (LONG planeMask : {0xFFL, 0x0FL, 0x30L}) {
            std::vector<UBYTE> dst = Noise(64 * 4, m), before = dst;
            SurfaceInfo d = Surface(dst.data(), 64, 1);
            BlitPlanarToChunky(&bm_, &d, 5, 0, 3, 1, 29, 3, m, planeMask);
            std::vector<UBYTE> want = before;
            for (LONG y = 0; y < 3; y++)
                for (LONG x = 0; x < 29; x++) {
                    UBYTE &o = want[(1 + y) * 64 + 3 + x];
                    const UBYTE r = UBYTE(ApplyMinterm(m, ModelPen(bm_, 5 + x, y), o));
                    // Bits under the plane mask come from the minterm's result and the others from
                    // the old pen: mask 0x0F, result 0x32 and old pen 0xA7 give 0xA2.
                    o = UBYTE((r & planeMask) | (o & ~planeMask));
                }
            ASSERT_EQ(dst, want) << "minterm " << m << " mask " << planeMask;
        }
}

TEST_F(PlanarBlits, PixelsThroughTheColourTable) {
    for (ULONG format : {4u, 2u, 6u})
        for (unsigned m : {12u, 6u, 5u}) {
            const ULONG b = PixelBytes[format];
            std::vector<UBYTE> dst = Noise(128 * 4, m + format), want = dst;
            SurfaceInfo d = Surface(dst.data() + 1, 128, format);
            // The plane mask plays no part in the plain copy.
            BlitPlanarToDirect(&bm_, &d, colours_, 4, 1, 2, 0, 21, 2, m, m == 12 ? 0x01 : 0xFF);
            // The same pens blitted from a pen surface through the pen-to-pixel blit.
            std::vector<UBYTE> pens(32 * 2);
            for (LONG y = 0; y < 2; y++)
                for (LONG x = 0; x < 21; x++) pens[y * 32 + x] = ModelPen(bm_, 4 + x, 1 + y);
            BitMap palette{};
            palette.pad = UWORD(0xF8C0 | format);
            // The table behind Planes[7] has its complement at entry 1 and its pens from entry 2,
            // so the address is one ULONG below colours_ to make both blits look up the same
            // words.
            palette.Planes[7] = reinterpret_cast<PLANEPTR>(colours_ - 1);
            SurfaceInfo p = Surface(pens.data(), 32, 1), w = Surface(want.data() + 1, 128, format);
            BlitClutToDirect(&p, &w, &palette, 0, 0, 2, 0, 21, 2, m, 0xFF);
            ASSERT_EQ(dst, want) << "format " << format << " minterm " << m;
            if (m == 12) {
                // Full colours although the plane mask is 1: 3-byte pixels start with bits 0-7.
                const ULONG colour = colours_[1 + ModelPen(bm_, 4, 1)];
                const UBYTE *first = dst.data() + 1 + 2 * b;
                if (b == 3) EXPECT_EQ(ULONG(first[0] | first[1] << 8 | first[2] << 16), colour & 0xFFFFFF);
                else EXPECT_EQ(LoadValue(first, b), b == 4 ? colour : colour & 0xFFFF);
            }
        }
}

TEST_F(PlanarBlits, NothingForPenDestinationsOrNoRows) {
    std::vector<UBYTE> dst = Noise(64 * 4, 9), before = dst;
    // Both surfaces lie on one buffer, so the single comparison at the end covers all six calls.
    // Each refusal is tried with minterm 12 and with another one, since the plain copy is handled
    // apart.
    SurfaceInfo pen = Surface(dst.data(), 64, 1), direct = Surface(dst.data(), 64, 4);
    BlitPlanarToDirect(&bm_, &pen, colours_, 0, 0, 0, 0, 8, 2, 12, 0xFF);
    BlitPlanarToDirect(&bm_, &pen, colours_, 0, 0, 0, 0, 8, 2, 6, 0xFF);
    BlitPlanarToDirect(&bm_, &direct, colours_, 0, 0, 0, 0, 8, 0, 12, 0xFF);
    BlitPlanarToDirect(&bm_, &direct, colours_, 0, 0, 0, 0, 8, 0, 6, 0xFF);
    BlitPlanarToChunky(&bm_, &pen, 0, 0, 0, 0, 8, 0, 12, 0xFF);
    BlitPlanarToChunky(&bm_, &pen, 0, 0, 0, 0, 8, 0, 6, 0x0F);
    EXPECT_EQ(dst, before);
}

// The hook's lambda captures nothing, so it can record its calls only in a global. The list
// outlives a test and must be cleared before use.
std::vector<APTR> gWaited;

TEST_F(PlanarBlits, DefaultsWaitForTheBoardFirst) {
    Engine().WaitBlitterIdle = [](APTR board) { gWaited.push_back(board); };
    std::vector<UBYTE> dst(64 * 2), direct(256 * 2);
    SurfaceInfo d = Surface(dst.data(), 64, 1), t = Surface(direct.data(), 256, 6);
    int board = 0;
    gWaited.clear();
    // A null board causes no wait, so three calls leave two entries in the list. The later checks
    // on pixel 3 show that the blits were still carried out.
    PlanarToChunkyDefault(nullptr, &bm_, &d, 0, 0, 0, 0, 16, 1, 12, 0xFF);
    PlanarToChunkyDefault(&board, &bm_, &d, 0, 0, 0, 1, 16, 1, 12, 0xFF);
    PlanarToDirectDefault(&board, &bm_, &t, colours_, 0, 0, 0, 0, 16, 1, 12, 0xFF);
    EXPECT_EQ(gWaited, (std::vector<APTR>{&board, &board}));
    EXPECT_EQ(dst[64 + 3], ModelPen(bm_, 3, 0));
    EXPECT_EQ(LoadValue(direct.data() + 12, 4), colours_[1 + ModelPen(bm_, 3, 0)]);
}

TEST_F(PlanarBlits, DirectToPenDispatchNeedsAPenTable) {
    ULONG table[258] = {0, 0xFFFFFFFF};
    for (ULONG p = 0; p < 256; p++) table[2 + p] = 0xFF000000 | p << 16 | p << 8 | p;
    BitMap source{};
    source.pad = 0xF8C0 | 6;
    source.Depth = 8;
    // Each 32-bit pixel is a grey that the table holds: 0xFF090909 is the entry of pen 9 and
    // 0xFF212121 that of pen 0x21. The destination starts as pen 1, so the first call, made while
    // Planes[7] is still NULL, can be seen to write nothing.
    UBYTE pixels[16] = {0xFF, 9, 9, 9, 0xFF, 0x21, 0x21, 0x21};
    UBYTE pens[4] = {1, 1, 1, 1};
    SurfaceInfo s = Surface(pixels, 16, 6), d = Surface(pens, 4, 1);
    BlitDirectToClutDispatch(&s, &d, &source, 0, 0, 0, 0, 2, 1, 12, 0xFF);
    EXPECT_EQ(pens[0], 1);
    source.Planes[7] = reinterpret_cast<PLANEPTR>(table);
    BlitDirectToClutDispatch(&s, &d, &source, 0, 0, 0, 0, 2, 1, 12, 0xFF);
    EXPECT_EQ(pens[0], 9);
    EXPECT_EQ(pens[1], 0x21);
}

} // namespace
