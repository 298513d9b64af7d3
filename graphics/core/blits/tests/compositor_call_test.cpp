// The compositing call through the graphics library: the rectangle arithmetic at every
// edge (expected pixels from the source position each destination pixel maps back to),
// its argument checks and result codes, operator 0, solid and raw-array sources, and the
// choice between a board's own compositing and the software engine.
#include "../../tests/board_fixture.h"
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <vidcore/pixel_format.h>
#include <exec/emulation.h>
#include <cstring>

namespace vidcore_test {
namespace {

// Opens the library while the fixture object is being constructed, so SetUp can check the result
// before a test calls through it.
struct Graphics : tavro::LibraryInterface<GfxIFace> {
    Graphics() : LibraryInterface("graphics.library", 0) {}
};

constexpr ULONG kFormatTag = 0x80000002;
// Names without a value count on from the one before: SourceTop is 0x80000001, ClipLeft 0x80000004
// and DestAlphaMap 0x8000000D. Inserting a name in a run would shift all that follow it up to the
// next explicit value, and the calls would then carry the wrong tags.
enum : ULONG {
    SourceLeft = 0x80000000, SourceTop, SourceWidth, SourceHeight, ClipLeft, ClipTop, ClipWidth, ClipHeight,
    SourceOpacity, DestOpacity, HorizontalScale, VerticalScale, SourceAlphaMap, DestAlphaMap,
    Flags = 0x80000012, DestLeft = 0x80000014, DestTop, HookGeometry = 0x8000001E, SourcePixelFormat = 0x80000022,
    SolidColour = 0x80000028,
};
constexpr ULONG kOpaque = 0x1; // the source's alpha replaced by the opacity: every pixel exact

// The source column of destination column i of a row: nearest-pixel stepping by
// 2^32 / scale, the accumulator advancing only when it passes 1.0.
LONG StepColumn(LONG i, ULONG scale) {
    // At 1.0 the column maps to itself. The accumulator below would lag by one here: its first
    // step gives exactly 0x10000, which does not pass 1.0.
    if (scale == 0x10000) return i;
    // The step is in 16.16 and its remainder is dropped: 1.5 (0x18000) gives 43690, not 43690.67.
    // The steps are added one at a time so that this loss builds up as in a stepping loop;
    // dividing i by the scale would give other columns.
    const int64_t step = (int64_t(1) << 32) / scale;
    int64_t acc = 0, k = 0;
    for (LONG n = 0; n < i; n++) {
        acc += step;
        // Strictly greater matters. At 2.0 the step is 0x8000, so after two steps the accumulator
        // is exactly 0x10000 and the column stays; destination columns 0 to 5 read source columns
        // 0, 0, 0, 1, 1, 2.
        if (acc > 0x10000) {
            // Takes off as many whole columns as bring the accumulator back into the range 1 to
            // 0x10000. When reducing by half, the step is 0x20000: the first step advances one
            // column and leaves 0x10000, the second reaches 0x30000 and advances two.
            const int64_t m = ((acc - 0x10001) >> 16) + 1;
            k += m, acc -= m << 16;
        }
    }
    return LONG(k);
}

// Puts the bytes together high byte first whatever the byte order of the machine, so an ARGB32
// pixel has its alpha in bits 24-31 and its blue in bits 0-7.
ULONG Word(const UBYTE *p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }

// Holds the library and the helpers the compositing tests share. The usual course of a test is to
// allocate patterned bitmaps, take a copy of the destination's bytes, composite, and compare every
// pixel with either a computed value or that copy.
class CompositeCallTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(gfx_);
    }
    // Without a board the bitmap gets a byte pattern. As 37 is odd, 256 bytes in a row are all
    // different, so a read from a wrong column shows; different seeds keep source and destination
    // apart. With a board nothing is filled, and a test that needs known pixels writes them to
    // card memory itself.
    BitMap *Alloc(ULONG w, ULONG h, ULONG format, BoardContext *board = nullptr, UBYTE seed = 11) {
        BitMap *bm = vc_->AllocBitMapTags(board, w, h, kFormatTag, format, TAG_DONE);
        if (bm && !board)
            for (ULONG i = 0; i < ULONG(bm->BytesPerRow) * h; i++) bm->Planes[1][i] = UBYTE(i * 37 + seed);
        return bm;
    }
    // Four bytes a pixel are assumed, so this suits ARGB32 bitmaps only; the tests on other
    // formats index the bytes themselves.
    ULONG At(BitMap *bm, LONG x, LONG y) { return Word(bm->Planes[1] + y * bm->BytesPerRow + x * 4); }
    // Copies whole rows with any padding, so comparing two copies also shows a write past the
    // visible width.
    std::vector<UBYTE> Bytes(BitMap *bm) {
        return std::vector<UBYTE>(bm->Planes[1], bm->Planes[1] + bm->BytesPerRow * bm->Rows);
    }
    Graphics gfx_;
};

// Composites a 16 by 10 source onto a 12 by 8 destination with operator 1 and opaque alpha, so a
// written pixel is the source pixel with alpha 0xFF and can be compared exactly.
TEST_F(CompositeCallTest, RectanglesAtEveryEdge) {
    struct Case {
        const char *what;
        std::vector<TagItem> tags;
        // Both ends are inclusive: 0, 0, 11, 7 is the whole destination.
        LONG x0, y0, x1, y1; // the destination pixels written
        LONG sx, sy;         // the source pixel at (x0, y0)
        ULONG scaleX = 0x10000, scaleY = 0x10000;
    };
    // Two cases worked through. With source left -2 and width 5 the rectangle covers columns -2 to
    // 2; the three inside the bitmap are drawn from destination column 1 on, which is not moved
    // right by the cut. With scale 2.0, source left 10 and destination left -4, six source columns
    // become twelve, at -4 to 7; the four cut off are two source columns, so the first pixel reads
    // column 12.
    const Case cases[] = {
        {"no tags: the whole source at (0, 0), cut to the destination", {}, 0, 0, 11, 7, 0, 0},
        {"negative left moves the source start right", {{DestLeft, ULONG(-3)}}, 0, 0, 11, 7, 3, 0},
        {"past the right and bottom edges", {{DestLeft, 9}, {DestTop, 6}}, 9, 6, 11, 7, 0, 0},
        {"source rectangle with a negative left", {{SourceLeft, ULONG(-2)}, {SourceWidth, 5}, {DestLeft, 1}},
         1, 0, 3, 7, 0, 0},
        {"clip rectangle inside", {{ClipLeft, 2}, {ClipTop, 3}, {ClipWidth, 4}, {ClipHeight, 2}}, 2, 3, 5, 4, 2, 3},
        {"clip with a negative top", {{ClipTop, ULONG(-5)}, {ClipHeight, 7}}, 0, 0, 11, 1, 0, 0},
        {"source part at an offset", {{SourceLeft, 4}, {SourceTop, 2}, {SourceWidth, 3}, {SourceHeight, 2},
                                      {DestLeft, 7}, {DestTop, 5}}, 7, 5, 9, 6, 4, 2},
        {"scale 2.0, source left 10, dest left -4", {{HorizontalScale, 0x20000}, {SourceLeft, 10}, {DestLeft, ULONG(-4)}},
         0, 0, 7, 7, 12, 0, 0x20000},
        // Clipped at a ratio that is no whole number: the first source column is the clipped
        // offset divided by the scale, truncated (1 / 1.5 and 2 / 1.6666 give 0 and 1).
        {"scale 3:2, clipped one column in", {{HorizontalScale, 0x18000}, {ClipLeft, 1}}, 1, 0, 11, 7, 0, 0, 0x18000},
        {"scale 5:3, clipped two columns in", {{HorizontalScale, 0x1AAAA}, {ClipLeft, 2}}, 2, 0, 11, 7, 1, 0, 0x1AAAA},
        {"scale 3:2 down, clipped one row in", {{VerticalScale, 0x18000}, {ClipTop, 1}}, 0, 1, 11, 7, 0, 0, 0x10000,
         0x18000},
        {"scale 5:3 down, clipped four rows in", {{VerticalScale, 0x1AAAA}, {ClipTop, 4}}, 0, 4, 11, 7, 0, 2, 0x10000,
         0x1AAAA},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BitMap *src = Alloc(16, 10, PIXFMT_ARGB32, nullptr, 3), *dst = Alloc(12, 8, PIXFMT_ARGB32, nullptr, 5);
        ASSERT_TRUE(src && dst);
        const std::vector<UBYTE> before = Bytes(dst);
        std::vector<TagItem> tags = c.tags;
        // A scaled case already has its scale among its own tags, so it is passed twice with the
        // same value; the two must agree, or the result would hang on which one the call takes.
        tags.push_back({HorizontalScale, c.scaleX});
        tags.push_back({VerticalScale, c.scaleY});
        tags.push_back({Flags, kOpaque});
        tags.push_back({TAG_DONE, 0});
        ASSERT_EQ(gfx_->CompositeTagList(1, src, dst, tags.data()), 0u);
        for (LONG y = 0; y < 8; y++)
            for (LONG x = 0; x < 12; x++) {
                // Outside the rectangle the source position worked out below may be negative or
                // wrapped. It does no harm, because the conditional then takes the saved
                // destination pixel and does not read the source.
                const bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
                const LONG sx = c.sx + StepColumn(x - c.x0, c.scaleX);
                // Rows are mapped by one division from the first row, not by the accumulator used
                // for columns, and the two differ: at 1.5 the fourth row reads source row 2
                // (0x30000 / 0x18000), while the fourth column reads source column 1.
                const LONG sy = c.sy + LONG((ULONG(y - c.y0) << 16) / c.scaleY);
                const ULONG want = inside ? (At(src, sx, sy) | 0xFF000000) : Word(&before[y * dst->BytesPerRow + x * 4]);
                ASSERT_EQ(At(dst, x, y), want) << x << "," << y;
            }
        vc_->FreeBitMapTags(nullptr, src, TAG_DONE);
        vc_->FreeBitMapTags(nullptr, dst, TAG_DONE);
    }
}

// Runs the argument checks against one destination. Code 6 answers an unknown operator, 1 an
// unusable source or alpha map, and 3 work that the software engine does not take on. An empty
// rectangle or a scale of 0 is a success that draws nothing.
TEST_F(CompositeCallTest, ResultCodesAndRefusals) {
    BitMap *src = Alloc(8, 4, PIXFMT_ARGB32), *dst = Alloc(8, 4, PIXFMT_ARGB32);
    BitMap *rgbMap = Alloc(8, 4, PIXFMT_RGB24), *clutMap = Alloc(8, 4, PIXFMT_CLUT8), *smallMap = Alloc(8, 2, PIXFMT_CLUT8);
    ASSERT_TRUE(src && dst && rgbMap && clutMap && smallMap);
    const std::vector<UBYTE> before = Bytes(dst);
    // Room for one row of 8192 four-byte pixels, the widest array described below, so that the
    // width limit and not the buffer decides the result.
    std::vector<UBYTE> raw(8192 * 4);
    BitMap planar{};
    struct Case {
        const char *what;
        ULONG op;
        BitMap *source;
        std::vector<TagItem> tags;
        ULONG result;
        // Kept apart from the result, because code 0 alone does not tell whether pixels changed: a
        // clip outside the destination also returns 0.
        bool draws;
    };
    // The pairs stand on either side of a limit: 8192 columns are refused and 8191 drawn, and a
    // 4:2:2 array may be 6 wide but not 5, since two pixels share their chroma. The four-row
    // source is refused with a two-row alpha map and accepted with a four-row one. Source value 2
    // is refused, although 1 stands for a solid colour in other tests.
    const Case cases[] = {
        {"operator 15", 15, src, {}, 6, false},
        {"source 0", 3, nullptr, {}, 1, false},
        {"small source value 2", 3, reinterpret_cast<BitMap *>(2), {}, 1, false},
        {"planar source", 3, &planar, {}, 1, false},
        {"RGB24 alpha map", 3, src, {{SourceAlphaMap, ULONG(uintptr_t(rgbMap))}}, 1, false},
        {"alpha map with fewer rows than the source", 3, src, {{SourceAlphaMap, ULONG(uintptr_t(smallMap))}}, 1, false},
        {"CLUT8 alpha map", 3, src, {{SourceAlphaMap, ULONG(uintptr_t(clutMap))}}, 0, true},
        {"raw array 8192 wide", 1, reinterpret_cast<BitMap *>(raw.data()),
         {{SourcePixelFormat, PIXFMT_ARGB32}, {SourceWidth, 8192}, {SourceHeight, 1}}, 1, false},
        {"raw array 8191 wide", 1, reinterpret_cast<BitMap *>(raw.data()),
         {{SourcePixelFormat, PIXFMT_ARGB32}, {SourceWidth, 8191}, {SourceHeight, 1}}, 0, true},
        {"raw array of width 0", 1, reinterpret_cast<BitMap *>(raw.data()),
         {{SourcePixelFormat, PIXFMT_ARGB32}, {SourceWidth, 0}, {SourceHeight, 1}}, 1, false},
        {"raw array of negative height", 1, reinterpret_cast<BitMap *>(raw.data()),
         {{SourcePixelFormat, PIXFMT_ARGB32}, {SourceWidth, 4}, {SourceHeight, ULONG(-1)}}, 1, false},
        {"raw 4:2:2 array of odd width", 1, reinterpret_cast<BitMap *>(raw.data()),
         {{SourcePixelFormat, PIXFMT_YUV16B}, {SourceWidth, 5}, {SourceHeight, 1}}, 1, false},
        {"raw 4:2:2 array of even width", 1, reinterpret_cast<BitMap *>(raw.data()),
         {{SourcePixelFormat, PIXFMT_YUV16B}, {SourceWidth, 6}, {SourceHeight, 1}}, 0, true},
        {"raw array format 22", 1, reinterpret_cast<BitMap *>(raw.data()),
         {{SourcePixelFormat, 22}, {SourceWidth, 4}, {SourceHeight, 1}}, 1, false},
        {"clip outside the destination rectangle", 3, src, {{ClipLeft, 100}}, 0, false},
        {"clip far right (edges past 32767)", 3, src, {{ClipLeft, 30000}}, 0, false},
        {"scale 0", 3, src, {{HorizontalScale, 0}}, 0, false},
        {"operator 13 without a board", 13, src, {}, 3, false},
        {"hardware only without a board", 3, src, {{Flags, 0x8}}, 3, false},
        {"geometry without a board", 3, src, {{HookGeometry, 1}}, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cases that draw would otherwise leave their pixels behind, and the comparison with the
        // saved bytes would be wrong for those after them.
        memcpy(dst->Planes[1], before.data(), before.size());
        std::vector<TagItem> tags = c.tags;
        tags.push_back({TAG_DONE, 0});
        EXPECT_EQ(gfx_->CompositeTagList(c.op, c.source, dst, tags.data()), c.result);
        EXPECT_EQ(Bytes(dst) != before, c.draws);
    }
    // No destination is an argument error as well, here also without a tag list.
    EXPECT_EQ(gfx_->CompositeTagList(3, src, nullptr, nullptr), 1u);
}

TEST_F(CompositeCallTest, ClearAndSolidSources) {
    BitMap *dst = Alloc(8, 6, PIXFMT_ARGB32);
    ASSERT_NE(dst, nullptr);
    const std::vector<UBYTE> before = Bytes(dst);
    // Operator 0 clears the clipped destination rectangle only.
    const TagItem clear[] = {{DestLeft, 2}, {DestTop, 1}, {ClipWidth, 6}, {ClipHeight, 3}, {TAG_DONE, 0}};
    // Its pattern must not turn up in the destination: operator 0 writes zero whatever the source
    // holds.
    BitMap *src = Alloc(8, 6, PIXFMT_ARGB32);
    ASSERT_EQ(gfx_->CompositeTagList(0, src, dst, clear), 0u);
    // The clip rectangle is in destination coordinates from (0, 0), so it ends before column 6 and
    // row 3. The destination rectangle starts at (2, 1), which leaves columns 2 to 5 of rows 1 and
    // 2.
    for (LONG y = 0; y < 6; y++)
        for (LONG x = 0; x < 8; x++)
            ASSERT_EQ(At(dst, x, y), (x >= 2 && x < 6 && y >= 1 && y < 3) ? 0 : Word(&before[y * dst->BytesPerRow + x * 4]))
                << x << "," << y;
    // A solid source is limited only by the destination and the clip rectangle.
    const TagItem solid[] = {{SolidColour, 0x80123456}, {Flags, kOpaque}, {DestLeft, 5}, {DestTop, 4}, {TAG_DONE, 0}};
    // The value 1 in place of a source pointer selects the solid colour from the tags. The
    // colour's alpha 0x80 is replaced under kOpaque, hence 0xFF123456 below.
    ASSERT_EQ(gfx_->CompositeTagList(1, reinterpret_cast<BitMap *>(1), dst, solid), 0u);
    for (LONG y = 0; y < 6; y++)
        for (LONG x = 0; x < 8; x++) {
            // No source size was given, so the colour reaches from (5, 4) to the bottom right
            // corner. The pixels cleared by the first call are left out of the last comparison,
            // because the saved bytes are older than that call.
            if (x >= 5 && y >= 4) {
                ASSERT_EQ(At(dst, x, y), 0xFF123456u) << x << "," << y;
            } else if (!(x >= 2 && x < 6 && y >= 1 && y < 3)) {
                ASSERT_EQ(At(dst, x, y), Word(&before[y * dst->BytesPerRow + x * 4])) << x << "," << y;
            }
        }
}

// A solid source with a source alpha map covers only the map: the map is read at the
// source's positions and has no pixels past its width and rows.
TEST_F(CompositeCallTest, ASolidSourceThroughAnAlphaMapCoversOnlyTheMap) {
    BitMap *dst = Alloc(32, 32, PIXFMT_ARGB32), *map = Alloc(16, 4, PIXFMT_CLUT8);
    ASSERT_TRUE(dst && map);
    // Asks the library for the width, which may be more than the 16 columns requested; the
    // expected rectangle must follow the width the call sees.
    const LONG mapW = LONG(gfx_->GetBitMapAttr(map, BMA_WIDTH)), mapH = map->Rows;
    // The map has to be smaller than the destination, or there would be no pixels past it to prove
    // the limit.
    ASSERT_LT(mapW, 32);
    ASSERT_LT(mapH, 32);
    // With full alpha in the map the colour comes through exactly, and kOpaque is not needed.
    memset(map->Planes[1], 0xFF, size_t(map->BytesPerRow) * map->Rows);
    const std::vector<UBYTE> before = Bytes(dst);
    const TagItem tags[] = {{SolidColour, 0xFF123456}, {SourceAlphaMap, ULONG(uintptr_t(map))}, {DestLeft, 3},
                            {DestTop, 2}, {TAG_DONE, 0}};
    ASSERT_EQ(gfx_->CompositeTagList(1, reinterpret_cast<BitMap *>(1), dst, tags), 0u);
    for (LONG y = 0; y < 32; y++)
        for (LONG x = 0; x < 32; x++) {
            const bool inside = x >= 3 && x < 3 + mapW && y >= 2 && y < 2 + mapH;
            ASSERT_EQ(At(dst, x, y), inside ? 0xFF123456u : Word(&before[y * dst->BytesPerRow + x * 4])) << x << "," << y;
        }
}

// YUV to RGB in 16.16 from the conversion's factors, each table entry truncated toward zero.
ULONG YuvReference(ULONG y, ULONG u, ULONG v) {
    // The conversion to LONG drops the fraction of every product before they are added. Rounding
    // the finished sum instead could differ in the last bit.
    auto t = [](double f, LONG i) { return LONG(65536.0 * f * i); };
    // Adding 65535, just under 1.0, turns the later downward shift into rounding up. Luma 235
    // gives 254.916 + 0.99998 and so 255, not 254, while luma 16 still gives 0.
    const LONG luma = LONG(65536.0 * 1.164 * (LONG(y) - 16) + 65535);
    // Needed at both ends: luma 0 comes out at -18 before clamping, and strong chroma can carry a
    // channel past 255.
    auto clamp = [](LONG c) { return ULONG(c < 0 ? 0 : c > 255 ? 255 : c); };
    // Arithmetic shifts, toward minus infinity.
    auto shift = [](LONG c) { return c >= 0 ? c >> 16 : -((-c + 0xFFFF) >> 16); };
    // Chroma is stored with 128 as its zero. The casts come first, since subtracting in ULONG
    // would wrap for values below 128.
    const LONG u0 = LONG(u) - 128, v0 = LONG(v) - 128;
    return 0xFF000000 | clamp(shift(luma + t(1.596, v0))) << 16 |
           clamp(shift(luma - t(0.813, v0) - t(0.392, u0))) << 8 | clamp(shift(luma + t(2.017, u0)));
}

// The 4:2:2 formats hold two pixels in four bytes with the chroma of both: a pixel takes
// its own luma and its pair's chroma, also where the rectangle starts on the odd pixel.
TEST_F(CompositeCallTest, YuvSourcesFromAnyColumn) {
    struct Layout {
        ULONG format;
        // Offsets into the four bytes of a pair. They differ between the formats even in which
        // luma comes first: PIXFMT_YUV16B has the odd pixel's luma at byte 0.
        int yEven, yOdd, u, v; // byte of each in a pair
    };
    const Layout layouts[] = {{PIXFMT_YUV16A, 0, 2, 1, 3}, {PIXFMT_YUV16B, 2, 0, 1, 3}, {PIXFMT_YUV16C, 1, 3, 0, 2}};
    struct Span {
        LONG left, width; // first source column, destination pixels written
    };
    // Left plus width stays within the six source columns, so the clip alone ends a span. Four of
    // the five start on the odd pixel of a pair, where the chroma lies partly before the first
    // pixel drawn.
    const Span spans[] = {{0, 6}, {1, 5}, {3, 2}, {5, 1}, {1, 3}};
    constexpr LONG kW = 6, kH = 2;
    BitMap *dst = Alloc(8, 2, PIXFMT_ARGB32);
    ASSERT_NE(dst, nullptr);
    for (const Layout &l : layouts)
        for (const Span &sp : spans) {
            SCOPED_TRACE(testing::Message() << "format " << l.format << " from x " << sp.left << ", " << sp.width << " wide");
            std::vector<UBYTE> raw(kW * kH * 2);
            // Adding the format number gives each layout its own bytes, so that pixels left over
            // from the format before cannot pass as correct.
            for (size_t i = 0; i < raw.size(); i++) raw[i] = UBYTE(i * 71 + 13 + l.format);
            // Taken again for each span, because one destination serves them all and keeps what
            // earlier spans drew.
            const std::vector<UBYTE> before = Bytes(dst);
            // The source width is the array's; the clip rectangle ends the span.
            const TagItem tags[] = {{SourcePixelFormat, l.format}, {SourceWidth, ULONG(kW)}, {SourceHeight, ULONG(kH)},
                                    {SourceLeft, ULONG(sp.left)},  {ClipWidth, ULONG(sp.width)},
                                    {Flags, kOpaque},              {TAG_DONE, 0}};
            ASSERT_EQ(gfx_->CompositeTagList(1, reinterpret_cast<BitMap *>(raw.data()), dst, tags), 0u);
            for (LONG y = 0; y < kH; y++)
                for (LONG x = 0; x < 8; x++) {
                    ULONG want = Word(&before[y * dst->BytesPerRow + x * 4]);
                    if (x < sp.width) {
                        const LONG sx = sp.left + x;
                        // Clearing the low bit finds the pair: source column 3 belongs to the pair
                        // at column 2, which starts 4 bytes into a 12-byte row. The column's low
                        // bit then picks the luma.
                        const UBYTE *pair = &raw[y * kW * 2 + (sx & ~1) * 2];
                        want = YuvReference(pair[sx & 1 ? l.yOdd : l.yEven], pair[l.u], pair[l.v]);
                    }
                    ASSERT_EQ(At(dst, x, y), want) << x << "," << y;
                }
        }
}

// Operator 0 on the YUV formats: colour 0 is black, luma 0 with the chroma bytes at their
// midpoint in the 4:2:2 formats, the luma byte 0 in the one-byte ones.
TEST_F(CompositeCallTest, ClearingAYuvDestinationMakesItBlack) {
    // Ties the byte values in the table below to the conversion: luma 0 with both chroma values at
    // 128 really reads back as black.
    ASSERT_EQ(YuvReference(0, 128, 128), 0xFF000000u) << "luma 0 with mid chroma is black";
    struct Case {
        ULONG format;
        LONG bytes;           // a pixel's
        UBYTE even[2], odd[2]; // the bytes of a black pixel at an even and an odd column
    };
    const Case cases[] = {
        {PIXFMT_YUV16A, 2, {0, 128}, {0, 128}}, // Y0 U Y1 V
        {PIXFMT_YUV16B, 2, {0, 128}, {0, 128}}, // Y1 U Y0 V
        {PIXFMT_YUV16C, 2, {128, 0}, {128, 0}}, // U Y0 V Y1
        {PIXFMT_YUV8A, 1, {0}, {0}},
        {PIXFMT_YUV8B, 1, {0}, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        BitMap *dst = Alloc(8, 4, c.format);
        ASSERT_NE(dst, nullptr);
        const std::vector<UBYTE> before = Bytes(dst);
        // The clip ends before column 5, so columns 1 to 4 are cleared. Both ends split a pair:
        // column 0 keeps its bytes beside the cleared column 1, and column 5 beside column 4.
        const TagItem tags[] = {{DestLeft, 1}, {DestTop, 1}, {ClipWidth, 5}, {ClipHeight, 3}, {TAG_DONE, 0}};
        ASSERT_EQ(gfx_->CompositeTagList(0, reinterpret_cast<BitMap *>(1), dst, tags), 0u);
        for (LONG y = 0; y < 4; y++)
            for (LONG x = 0; x < 8; x++)
                for (LONG b = 0; b < c.bytes; b++) {
                    const size_t at = size_t(y * dst->BytesPerRow + x * c.bytes + b);
                    const bool inside = x >= 1 && x < 5 && y >= 1 && y < 3;
                    // Compared byte by byte, so that a clear which works on whole pairs and spills
                    // into the neighbouring column is caught.
                    ASSERT_EQ(dst->Planes[1][at], inside ? (x & 1 ? c.odd : c.even)[b] : before[at])
                        << x << "," << y << " byte " << b;
                }
        vc_->FreeBitMapTags(nullptr, dst, TAG_DONE);
    }
    // The planar formats are written by no operator: clearing one answers "not done", as
    // a copy into it does, and leaves its bytes.
    for (ULONG format : {PIXFMT_YUVP12, PIXFMT_YUVP9}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        BitMap *dst = Alloc(8, 4, format);
        ASSERT_NE(dst, nullptr);
        const std::vector<UBYTE> before = Bytes(dst);
        const TagItem tags[] = {{SolidColour, 0xFF808080}, {TAG_DONE, 0}};
        // A colour is passed with both operators, so the refusal comes from the destination's
        // format and not from a missing source.
        EXPECT_EQ(gfx_->CompositeTagList(1, reinterpret_cast<BitMap *>(1), dst, tags), 3u);
        EXPECT_EQ(gfx_->CompositeTagList(0, reinterpret_cast<BitMap *>(1), dst, tags), 3u);
        EXPECT_EQ(Bytes(dst), before);
        vc_->FreeBitMapTags(nullptr, dst, TAG_DONE);
    }
}

// The map of a solid source is read at the source's positions also when scaled: with the
// destination cut on the left, from the first source column left.
TEST_F(CompositeCallTest, AScaledSolidSourceReadsItsAlphaMapFromTheClippedStart) {
    BitMap *dst = Alloc(32, 8, PIXFMT_ARGB32), *map = Alloc(16, 4, PIXFMT_CLUT8);
    ASSERT_TRUE(dst && map);
    // Steps of 8 between columns and 1 between rows give neighbouring map pixels different alphas,
    // so a start that is off by one column shows.
    for (LONG y = 0; y < 4; y++)
        for (LONG x = 0; x < map->BytesPerRow; x++) map->Planes[1][y * map->BytesPerRow + x] = UBYTE(0x40 + x * 8 + y);
    const LONG mapW = LONG(gfx_->GetBitMapAttr(map, BMA_WIDTH));
    const TagItem tags[] = {{SolidColour, 0xFFFFFFFF}, {SourceAlphaMap, ULONG(uintptr_t(map))},
                            {HorizontalScale, 0x20000}, {DestLeft, ULONG(-2)}, {TAG_DONE, 0}};
    ASSERT_EQ(gfx_->CompositeTagList(1, reinterpret_cast<BitMap *>(1), dst, tags), 0u);
    // Destination column 0 is source column 2 / 2.0 = 1; the alpha byte is the map's.
    const LONG written = std::min<LONG>(32, 2 * mapW - 2);
    for (LONG y = 0; y < 4; y++)
        for (LONG x = 0; x < written; x++)
            ASSERT_EQ(At(dst, x, y) >> 24, map->Planes[1][y * map->BytesPerRow + 1 + StepColumn(x, 0x20000)])
                << x << "," << y;
}

// Interpolated enlarging (software only, filtered) takes the source rectangle's last
// column as its own right neighbour: a raw array of two black pixels, with white lying
// past its end, comes out black at 4.0 and nothing past the array is read into it.
TEST_F(CompositeCallTest, AnInterpolatedEnlargementRepeatsTheLastColumn) {
    // Two rows, of which the source at 4.0 across and 1.0 down fills just the first; the second
    // has to stay unchanged.
    BitMap *dst = Alloc(16, 2, PIXFMT_ARGB32);
    ASSERT_NE(dst, nullptr);
    const std::vector<UBYTE> before = Bytes(dst);
    // Four ARGB32 pixels, though the tags declare two. The white ones lie directly after the
    // declared end, so blending the last column with a neighbour beyond it would brighten the
    // pixels there.
    const UBYTE raw[16] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const TagItem tags[] = {{SourcePixelFormat, PIXFMT_ARGB32}, {SourceWidth, 2}, {SourceHeight, 1},
                            {HorizontalScale, 0x40000}, {Flags, 0x84 | kOpaque}, {TAG_DONE, 0}};
    ASSERT_EQ(gfx_->CompositeTagList(1, reinterpret_cast<BitMap *>(const_cast<UBYTE *>(raw)), dst, tags), 0u);
    for (LONG y = 0; y < 2; y++)
        for (LONG x = 0; x < 16; x++) {
            // Two columns at 4.0 cover destination columns 0 to 7. The alpha byte is masked out,
            // leaving the colour to be judged.
            const ULONG want = y == 0 && x < 8 ? 0 : Word(&before[y * dst->BytesPerRow + x * 4]) & 0x00FFFFFF;
            EXPECT_EQ(At(dst, x, y) & 0x00FFFFFF, want) << x << "," << y;
        }
}

TEST_F(CompositeCallTest, CallersWaitForTheRenderLock) {
    // A caller waits while another task holds the render lock exclusively, then composites.
    BitMap *src = Alloc(8, 4, PIXFMT_ARGB32, nullptr, 3), *dst = Alloc(8, 4, PIXFMT_ARGB32, nullptr, 5);
    ASSERT_TRUE(src && dst);
    const std::vector<UBYTE> before = Bytes(dst);
    tavro::testing::TaskGroup group;
    tavro::testing::Worker holder(group, "holder"), caller(group, "caller");
    // Obtaining and releasing both get this node's address, so it lives in the test's frame,
    // outside the two lambdas.
    PriLockNode node{};
    VidcoreIFace *vc = vc_;
    holder.Run([&] { vc->ObtainRenderLock(&node, 1); });
    tavro::testing::RunReadyTasks();
    ASSERT_TRUE(holder.Idle());
    // A value that the assertions do not expect, so a call that has not returned cannot be taken
    // for a success.
    ULONG result = 99;
    GfxIFace *gfx = gfx_.get();
    const TagItem tags[] = {{Flags, kOpaque}, {TAG_DONE, 0}};
    caller.Run([&] { result = gfx->CompositeTagList(1, src, dst, tags); });
    // Several rounds give the caller ample chance to run on; still being busy afterwards means
    // that it is blocked and not merely unscheduled.
    for (int k = 0; k < 5; k++) tavro::testing::RunReadyTasks();
    EXPECT_FALSE(caller.Idle()) << "the call waits for the lock";
    EXPECT_EQ(Bytes(dst), before);
    // Released by the same worker that obtained the lock. The caller can then finish in the rounds
    // that follow.
    holder.Run([&] { vc->ReleaseRenderLock(&node); });
    for (int k = 0; k < 5; k++) tavro::testing::RunReadyTasks();
    EXPECT_TRUE(caller.Idle());
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(At(dst, 7, 3), At(src, 7, 3) | 0xFF000000);
}

// A board's own compositing: counts its calls and answers what the test sets.
struct HookLog {
    int calls = 0;
    ULONG answer = 0;
    // Set when the hook received records for both the source and the destination, that is, when
    // both bitmaps were on the board.
    bool records = false;
} gHook;
// Draws nothing, even when it answers 0. The tests therefore judge by the number of calls and the
// result, not by pixels.
ULONG CountingHook(BoardContext *, ULONG, BitMap *, BitMap *, APTR sourceRecord, APTR destinationRecord, APTR, APTR,
                   const TagItem *) {
    gHook.calls++;
    gHook.records = sourceRecord && destinationRecord;
    return gHook.answer;
}

// Answer 3 from the hook means declined and sends the work to the software engine; any other
// value, such as 9, goes back to the caller as it is. The last part takes bitmaps from main memory
// and then a board without its accelerator bit.
TEST_F(CompositeCallTest, BoardHookFirstThenSoftware) {
    BoardContext *board = InitModelBoard({});
    ASSERT_NE(board, nullptr);
    board->CompositeHook = reinterpret_cast<APTR>(CountingHook);
    board->BoardFlags |= BOARDF_ACCELERATOR;
    BitMap *src = Alloc(16, 8, PIXFMT_ARGB32, board), *dst = Alloc(16, 8, PIXFMT_ARGB32, board);
    ASSERT_TRUE(src && dst);
    struct Case {
        const char *what;
        ULONG answer, flags;
        bool geometry, swComposite;
        int calls;
        ULONG result;
    };
    // In the flags 0x8 asks for hardware only and 0x80 for software only. Given together, software
    // wins and the hook is not called. With geometry, 0x80 leaves nobody to do the work: no hook
    // call, and result 3.
    const Case cases[] = {
        {"the hook does it", 0, 0, false, false, 1, 0},
        {"the hook's own result", 9, 0, false, false, 1, 9},
        {"hook declines: software", 3, 0, false, false, 1, 0},
        {"hook declines, hardware only", 3, 0x8, false, false, 1, 3},
        {"hook declines, geometry", 3, 0x80, true, false, 0, 3},
        {"software only: no hook", 0, 0x80 | 0x8, false, false, 0, 0},
        {"SWComposite on: hardware only composites in software", 0, 0x8, false, true, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gHook = {0, c.answer, false};
        // The option belongs to the library and not to this call, so it is put back before the
        // checks, or it would carry over into later cases.
        const ULONG saved = base()->optionFlags;
        if (c.swComposite) base()->optionFlags |= OPTF_SWCOMPOSITE;
        // TAG_IGNORE takes the place of the geometry tag when a case has none, which keeps the
        // array the same length.
        const TagItem tags[] = {{Flags, c.flags}, {c.geometry ? ULONG(HookGeometry) : ULONG(TAG_IGNORE), 1}, {TAG_DONE, 0}};
        EXPECT_EQ(gfx_->CompositeTagList(3, src, dst, tags), c.result);
        base()->optionFlags = saved;
        EXPECT_EQ(gHook.calls, c.calls);
        // Without a call the flag keeps its reset value false and says nothing about the records.
        if (c.calls) {
            EXPECT_TRUE(gHook.records);
        }
    }
    // Bitmaps in main memory are moved into the board's card memory for its hook, once.
    BitMap *mainSource = Alloc(16, 8, PIXFMT_ARGB32), *mainDest = Alloc(16, 8, PIXFMT_ARGB32);
    ASSERT_TRUE(mainSource && mainDest);
    gHook = {0, 0, false};
    // The hook can work only on bitmaps that have board records, so both are placed first; the
    // lookups below find the records still there after the call.
    EXPECT_EQ(gfx_->CompositeTagList(3, mainSource, mainDest, nullptr), 0u);
    EXPECT_EQ(gHook.calls, 1);
    EXPECT_TRUE(gHook.records);
    EXPECT_NE(vc_->FindBitMapRecord(mainSource), nullptr);
    EXPECT_NE(vc_->FindBitMapRecord(mainDest), nullptr);
    // A board without its accelerator bit is never asked.
    board->BoardFlags &= ~BOARDF_ACCELERATOR;
    // The hook pointer is still set at this point, so zero calls come from the missing accelerator
    // bit alone, and the software engine returns the success.
    gHook = {0, 0, false};
    EXPECT_EQ(gfx_->CompositeTagList(3, src, dst, nullptr), 0u);
    EXPECT_EQ(gHook.calls, 0);
}

// Model boards whose card memory takes CLUT8, RGB24, ARGB32 and RGB16 bitmaps side by side,
// with the accelerator bit set.
const std::vector<CONST_STRPTR> kCardFormats = {"MODELFORMATS=0x0446", "MODELFLAGS=0x8000",
                                                "MODELSLOTS=CoexistFormatMask"};

// A 68k CompositeHook: a trap cell whose native side reads the hook's registers.
struct Hook68kLog {
    int calls = 0;
    ULONG answer = 0;
    // A copy of the whole register set, because the one passed in need not outlast the call.
    Regs68k regs{};
} gHook68k;
ULONG Hook68k(Regs68k *regs) {
    gHook68k.calls++;
    gHook68k.regs = *regs;
    return gHook68k.answer;
}
// The field that elsewhere holds a native function points here to a cell that starts with a 68k
// trap instruction, followed by the native function to enter. TRAPTYPE_RESULT goes with a function
// that returns a value.
const TrapCell68k kHook68k = {TRAPINST_68K, TRAPTYPE_RESULT, reinterpret_cast<APTR>(Hook68k)};

TEST_F(CompositeCallTest, AHookIn68kCodeRunsThroughTheEmulation) {
    BoardContext *board = InitModelBoard(kCardFormats);
    ASSERT_NE(board, nullptr);
    board->CompositeHook = const_cast<TrapCell68k *>(&kHook68k);
    board->BoardFlags |= BOARDF_ACCELERATOR;
    BitMap *src = Alloc(16, 8, PIXFMT_ARGB32, board), *dst = Alloc(16, 8, PIXFMT_ARGB32, board);
    BitMap *srcMap = Alloc(16, 8, PIXFMT_ARGB32, board), *dstMap = Alloc(16, 8, PIXFMT_ARGB32, board);
    ASSERT_TRUE(src && dst && srcMap && dstMap);
    BoardBitMap *srcRec = vc_->FindBitMapRecord(src), *dstRec = vc_->FindBitMapRecord(dst);
    // All four bitmaps must be in card memory beforehand, since the register checks compare with
    // their records.
    ASSERT_TRUE(srcRec && dstRec && vc_->FindBitMapRecord(srcMap) && vc_->FindBitMapRecord(dstMap));
    auto *pixels = static_cast<UBYTE *>(dstRec->surface.address);
    struct Case {
        const char *what;
        ULONG answer, result;
        bool software;
    };
    const Case cases[] = {
        {"the hook does it", 0, 0, false},
        {"the hook's own result", 7, 7, false},
        {"the hook declines: software", 3, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A known fill in card memory over all eight rows, renewed for each case so that a write
        // by an earlier one does not count for the next.
        memset(pixels, 0x11, dstRec->surface.bytesPerRow * 8);
        gHook68k = {0, c.answer, {}};
        const TagItem tags[] = {{SourceAlphaMap, ULONG(uintptr_t(srcMap))}, {DestAlphaMap, ULONG(uintptr_t(dstMap))},
                                {Flags, kOpaque}, {TAG_DONE, 0}};
        EXPECT_EQ(gfx_->CompositeTagList(1, src, dst, tags), c.result);
        ASSERT_EQ(gHook68k.calls, 1);
        // The registers carry the same arguments, in the same order, as the parameters of the
        // native hook: board, operator, bitmaps, their records, the alpha maps' records and the
        // caller's own tag array. The sixth record goes in d1, after a0 to a5 are used.
        const Regs68k &r = gHook68k.regs;
        EXPECT_EQ(r.a[0], ULONG(uintptr_t(board)));
        EXPECT_EQ(r.d[0], 1u);
        EXPECT_EQ(r.a[1], ULONG(uintptr_t(src)));
        EXPECT_EQ(r.a[2], ULONG(uintptr_t(dst)));
        EXPECT_EQ(r.a[3], ULONG(uintptr_t(srcRec)));
        EXPECT_EQ(r.a[4], ULONG(uintptr_t(dstRec)));
        EXPECT_EQ(r.a[5], ULONG(uintptr_t(vc_->FindBitMapRecord(srcMap))));
        EXPECT_EQ(r.d[1], ULONG(uintptr_t(vc_->FindBitMapRecord(dstMap))));
        EXPECT_EQ(r.d[2], ULONG(uintptr_t(tags)));
        // Byte 1 is the red of the first pixel. When the hook takes the work the fill stays,
        // because Hook68k writes nothing.
        EXPECT_EQ(pixels[1] != 0x11, c.software) << "software writes the destination";
    }
    board->CompositeHook = nullptr;
}

// Two bitmaps of one board in different formats (ARGB32 read, RGB16 written): the source is read from its main-memory
// copy, brought up to date from card memory as far as the copy-back setting asks.
TEST_F(CompositeCallTest, SourceBesideADestinationOfAnotherFormatIsReadFromMainMemory) {
    BoardContext *board = InitModelBoard(kCardFormats);
    ASSERT_NE(board, nullptr);
    board->BoardFlags |= BOARDF_ACCELERATOR;
    BitMap *src = Alloc(8, 4, PIXFMT_ARGB32, board), *dst = Alloc(8, 4, PIXFMT_RGB16, board);
    ASSERT_TRUE(src && dst);
    BoardBitMap *srcRec = vc_->FindBitMapRecord(src), *dstRec = vc_->FindBitMapRecord(dst);
    ASSERT_TRUE(srcRec && dstRec) << "both in card memory";
    auto *card = static_cast<UBYTE *>(srcRec->surface.address);
    auto *out = static_cast<UBYTE *>(dstRec->surface.address);
    const ULONG cardRow = srcRec->surface.bytesPerRow, outRow = dstRec->surface.bytesPerRow;
    // Where the expected pixels come from: card memory, the main-memory copy as it stood, or no
    // write at all.
    enum class Want { Card, Main, Nothing };
    struct Case {
        const char *what;
        bool smart, dirty, mainCopy;
        ULONG result;
        Want want;
    };
    const Case cases[] = {
        {"copy-back off: the rectangle is copied from card memory", false, false, true, 0, Want::Card},
        {"smart copy-back, dirty box: the box is copied", true, true, true, 0, Want::Card},
        {"smart copy-back, nothing dirty: main memory as it is", true, false, true, 0, Want::Main},
        {"no main-memory copy", false, false, false, 4, Want::Nothing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (ULONG y = 0; y < 4; y++)
            for (ULONG x = 0; x < 32; x++) {
                // Both copies are refilled for each case, as a copy-back overwrites the main one.
                // Their bytes differ by 80, 48, 16 and 16 in rows 0 to 3, enough to remain
                // different after RGB16 drops the low bits.
                card[y * cardRow + x] = UBYTE(0x40 + y * 32 + x);
                src->Planes[1][y * src->BytesPerRow + x] = UBYTE(0x90 + x);
            }
        for (ULONG y = 0; y < 4; y++) memset(out + y * outRow, 0xEE, 16);
        const ULONG saved = base()->optionFlags;
        base()->optionFlags = c.smart ? saved | OPTF_SMARTCOPYBACK : saved & ~ULONG(OPTF_SMARTCOPYBACK);
        // The box alone is not enough; the flag marks it as valid. Without the flag and with smart
        // copy-back, the same coordinates must cause no copy.
        srcRec->flags = c.dirty ? srcRec->flags | BBMF_DIRTY : srcRec->flags & ~UWORD(BBMF_DIRTY);
        srcRec->dirtyX0 = 0, srcRec->dirtyY0 = 0, srcRec->dirtyX1 = 40, srcRec->dirtyY1 = 9; // past both edges
        // Clearing Planes[2] stands for having no main-memory copy, which makes the call return 4.
        // The pointer is put back right after the call, before the bitmap is used again.
        PLANEPTR mainCopy = src->Planes[2];
        if (!c.mainCopy) src->Planes[2] = nullptr;
        const TagItem tags[] = {{Flags, kOpaque}, {TAG_DONE, 0}};
        EXPECT_EQ(gfx_->CompositeTagList(1, src, dst, tags), c.result);
        src->Planes[2] = mainCopy;
        base()->optionFlags = saved;
        if (c.dirty) {
            EXPECT_FALSE(srcRec->flags & BBMF_DIRTY) << "the dirty box is used up";
        }
        for (ULONG y = 0; y < 4; y++)
            for (ULONG x = 0; x < 8; x++) {
                // For the case without a write this pointer is set but not used, since the
                // expected value is then the 0xEE fill.
                const UBYTE *from = c.want == Want::Card ? card + y * cardRow : src->Planes[1] + y * src->BytesPerRow;
                // Byte 0 is alpha and is skipped. Pixel (0, 0) from card memory is 40 41 42 43,
                // which gives red 8, green 16, blue 8 and so 0x4208; from main memory 90 91 92 93
                // gives 0x9492.
                const UBYTE *px = from + 4 * x;
                // RGB16: 5 bits red, 6 green, 5 blue, high byte first.
                const ULONG want =
                    c.want == Want::Nothing ? 0xEEEE : ULONG(px[1] >> 3) << 11 | ULONG(px[2] >> 2) << 5 | px[3] >> 3;
                const UBYTE *o = out + y * outRow + 2 * x;
                ASSERT_EQ(ULONG(o[0]) << 8 | o[1], want) << x << "," << y;
            }
    }
}

// Which board's hook was asked, and with which records.
struct BoardHookLog {
    std::vector<BoardContext *> boards;
    ULONG answer = 0;
} gBoardHooks;
// Like the other native hook it draws nothing; its answer stays 0 in these tests, so a board that
// is asked counts as having done the work.
ULONG BoardLoggingHook(BoardContext *board, ULONG, BitMap *, BitMap *, APTR, APTR, APTR, APTR, const TagItem *) {
    gBoardHooks.boards.push_back(board);
    return gBoardHooks.answer;
}

// Adds two boards that could both do the work, so the tests can tell which was chosen by the hook
// that was called and by where the bitmaps end up.
class CompositePlacementTest : public CompositeCallTest {
protected:
    void SetUp() override {
        CompositeCallTest::SetUp();
        for (BoardContext *&b : boards_) {
            b = InitModelBoard(kCardFormats);
            ASSERT_NE(b, nullptr);
            b->CompositeHook = reinterpret_cast<APTR>(BoardLoggingHook);
            b->BoardFlags |= BOARDF_ACCELERATOR;
        }
        gBoardHooks = {};
    }
    // Null stands for a bitmap with no board record, one that lives just in main memory.
    BoardContext *BoardOf(BitMap *bm) {
        BoardBitMap *rec = vc_->FindBitMapRecord(bm);
        return rec ? rec->board : nullptr;
    }
    BoardContext *boards_[2] = {};
};

TEST_F(CompositePlacementTest, MainMemoryBitmapsGoToTheCandidateBoard) {
    // Static because its address is handed to AddDisplayRecord, and the record then remains valid
    // after the test function returns.
    static DisplayRecord secondBoardMode{};
    secondBoardMode.displayId = 0x7A5C0000;
    secondBoardMode.board = boards_[1];
    vc_->AddDisplayRecord(&secondBoardMode);
    BitMap *onFirst = Alloc(4, 4, PIXFMT_ARGB32, boards_[0]), *onSecond = Alloc(4, 4, PIXFMT_ARGB32, boards_[1]);
    // Despite its name it is an ARGB32 bitmap; what matters is that it has no board record, so
    // naming it in a tag points to no board.
    BitMap *planar = Alloc(4, 4, PIXFMT_ARGB32); // in main memory: names no board
    ASSERT_TRUE(onFirst && onSecond && planar);
    ASSERT_EQ(BoardOf(onFirst), boards_[0]);
    ASSERT_EQ(BoardOf(onSecond), boards_[1]);
    enum : ULONG { BoardBitMapTag = 0x80000016, BoardDisplayIDTag = 0x80000017 };
    struct Case {
        const char *what;
        std::vector<TagItem> tags;
        int board;
    };
    // In the case where both tags name a board, the display ID comes first in the list and the
    // bitmap still wins. Tags that lead to no board, a main-memory bitmap or an unknown ID, are
    // passed over as if they were absent.
    const Case cases[] = {
        {"no board named: the first board with a hook", {}, 0},
        {"a bitmap on the second board", {{BoardBitMapTag, ULONG(uintptr_t(onSecond))}}, 1},
        {"a display ID of the second board", {{BoardDisplayIDTag, 0x7A5C0000}}, 1},
        {"the board bitmap wins over the display ID",
         {{BoardDisplayIDTag, 0x7A5C0000}, {BoardBitMapTag, ULONG(uintptr_t(onFirst))}}, 0},
        {"a bitmap in main memory names no board: the display ID's",
         {{BoardBitMapTag, ULONG(uintptr_t(planar))}, {BoardDisplayIDTag, 0x7A5C0000}}, 1},
        {"an unknown display ID", {{BoardDisplayIDTag, 0x12340000}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // New bitmaps for each case: those of the case before have been placed on a board and
        // would no longer start in main memory.
        BitMap *src = Alloc(8, 4, PIXFMT_ARGB32), *dst = Alloc(8, 4, PIXFMT_ARGB32);
        ASSERT_TRUE(src && dst);
        std::vector<TagItem> tags = c.tags;
        tags.push_back({TAG_DONE, 0});
        gBoardHooks = {};
        EXPECT_EQ(gfx_->CompositeTagList(3, src, dst, tags.data()), 0u);
        ASSERT_EQ(gBoardHooks.boards.size(), 1u);
        EXPECT_EQ(gBoardHooks.boards[0], boards_[c.board]);
        EXPECT_EQ(BoardOf(src), boards_[c.board]);
        EXPECT_EQ(BoardOf(dst), boards_[c.board]);
    }
}

// Whichever bitmap is on the wrong board must end up on the destination's with its content intact,
// unless its own board is displaying it. Then it stays, and the software engine does the work
// without asking a hook.
TEST_F(CompositePlacementTest, ForeignBitmapsComeToTheDestinationsBoard) {
    // The destination on the first board; the source or an alpha map on the second.
    struct Case {
        const char *what;
        bool sourceDisplayed, alphaMap;
        int sourceBoard;   // where the source is afterwards
        bool hookAsked;
    };
    const Case cases[] = {
        {"a source on another board is taken off and placed beside the destination", false, false, 0, true},
        {"a source its board displays stays there: software", true, false, 1, false},
        {"an alpha map on another board is taken off and placed", false, true, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BitMap *dst = Alloc(8, 4, PIXFMT_ARGB32, boards_[0]);
        BitMap *src = Alloc(8, 4, PIXFMT_ARGB32, c.alphaMap ? boards_[0] : boards_[1]);
        BitMap *map = c.alphaMap ? Alloc(8, 4, PIXFMT_ARGB32, boards_[1]) : nullptr;
        ASSERT_TRUE(src && dst && (map || !c.alphaMap));
        BitMap *moving = c.alphaMap ? map : src;
        ASSERT_EQ(BoardOf(moving), boards_[1]);
        // The card copy holds the content that must survive the move.
        BoardBitMap *rec = vc_->FindBitMapRecord(moving);
        auto *card = static_cast<UBYTE *>(rec->surface.address);
        const ULONG rowBytes = 32;
        // Rows start 40 apart and are 32 bytes long, so all 128 values are different and none is
        // 0; a shifted row or a cleared surface cannot pass.
        for (ULONG y = 0; y < 4; y++)
            for (ULONG x = 0; x < rowBytes; x++) card[y * rec->surface.bytesPerRow + x] = UBYTE(y * 40 + x + 1);
        BitMap *shown = boards_[1]->DisplayedBitMap;
        // Marks the source as the bitmap on view, which forbids taking it off the board. The old
        // value is put back straight after the call.
        if (c.sourceDisplayed) boards_[1]->DisplayedBitMap = src;
        gBoardHooks = {};
        std::vector<TagItem> tags = {{Flags, kOpaque}};
        if (map) tags.push_back({SourceAlphaMap, ULONG(uintptr_t(map))});
        tags.push_back({TAG_DONE, 0});
        EXPECT_EQ(gfx_->CompositeTagList(1, src, dst, tags.data()), 0u);
        boards_[1]->DisplayedBitMap = shown;
        EXPECT_EQ(gBoardHooks.boards.size(), c.hookAsked ? 1u : 0u);
        EXPECT_EQ(BoardOf(moving), boards_[c.alphaMap ? 0 : c.sourceBoard]);
        // Looked up again because a move gives the bitmap a place on another board; the record and
        // the address from before the call must not be used any more.
        rec = vc_->FindBitMapRecord(moving);
        ASSERT_NE(rec, nullptr);
        card = static_cast<UBYTE *>(rec->surface.address);
        for (ULONG y = 0; y < 4; y++)
            for (ULONG x = 0; x < rowBytes; x++)
                ASSERT_EQ(card[y * rec->surface.bytesPerRow + x], UBYTE(y * 40 + x + 1)) << x << "," << y;
    }
}

// A record whose board's software pointer lies over it: the picture under the pointer is
// brought in before the work and saved again after it, over the rectangle clipped to
// the pointer's window.
struct MirrorLog {
    struct Call {
        bool in;
        BoardBitMap *rec;
        WORD rect[4];
        LONG dx, dy;
        ULONG firstPixel; // the destination's pixel (3, 2) at the time
    };
    std::vector<Call> calls;
    // The destination whose pixel is read at every logged call. Comparing that pixel with the
    // values before and after compositing shows on which side of the work the call came.
    BoardBitMap *watched = nullptr;
} gMirror;
ULONG PixelOfWatched() {
    if (!gMirror.watched) return 0;
    const BoardSurface &surface = gMirror.watched->surface;
    // Row 2, and 12 bytes in, which is column 3 at four bytes a pixel. The spot lies inside the
    // pointer's window, so the tested work changes it.
    const UBYTE *p = static_cast<const UBYTE *>(surface.address) + 2 * surface.bytesPerRow + 12;
    return ULONG(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
void LogCopyIn(VidcoreIFace *, BoardContext *, BoardBitMap *rec, const WORD *r, LONG dx, LONG dy) {
    gMirror.calls.push_back({true, rec, {r[0], r[1], r[2], r[3]}, dx, dy, PixelOfWatched()});
}
void LogCopyOut(VidcoreIFace *, BoardContext *, BoardBitMap *rec, const WORD *r, LONG dx, LONG dy) {
    gMirror.calls.push_back({false, rec, {r[0], r[1], r[2], r[3]}, dx, dy, PixelOfWatched()});
}

// Replaces the two copying methods by loggers, marks records as lying under the pointer and checks
// which copies are made, in what order, over which rectangle and at what stage of the work.
TEST_F(CompositePlacementTest, MirroredRecordsAreCopiedInAndOutAroundTheWork) {
    BoardContext *board = boards_[0];
    board->CompositeHook = nullptr; // software: the pixels show when the work happened
    BitMap *src = Alloc(16, 4, PIXFMT_ARGB32, board), *dst = Alloc(16, 4, PIXFMT_ARGB32, board);
    ASSERT_TRUE(src && dst);
    BoardBitMap *srcRec = vc_->FindBitMapRecord(src), *dstRec = vc_->FindBitMapRecord(dst);
    ASSERT_TRUE(srcRec && dstRec);
    auto *vcIface = reinterpret_cast<Interface *>(vc_);
    // The offset grows by 4 for each method, so two neighbouring ones are replaced, 17 for copying
    // out and 18 for copying in. The old pointers are kept, because the interface would otherwise
    // go on calling the loggers after the test.
    APTR oldOut = IExec->SetMethod(vcIface, 60 + 4 * 17, reinterpret_cast<APTR>(LogCopyOut));
    APTR oldIn = IExec->SetMethod(vcIface, 60 + 4 * 18, reinterpret_cast<APTR>(LogCopyIn));
    // Left, top, right, bottom, with the ends included. Cut to the 16 by 4 bitmap it becomes 2, 1,
    // 15, 2, the rectangle expected below.
    const WORD window[4] = {2, 1, 20, 2};
    memcpy(board->PointerRect, window, sizeof window);
    board->PointerX = 5, board->PointerY = 6;
    struct Case {
        const char *what;
        bool sourceShown, destShown;
        std::vector<TagItem> tags;
        // True stands for a copy in and false for a copy out.
        std::vector<std::pair<bool, BoardBitMap *>> calls; // in order
        WORD clipped[4];
    };
    // The source is brought in but not saved again, since the work only reads it. With destination
    // top 3 just row 3 is written, below the window's last row 2, so a flagged record still needs
    // no copies.
    const Case cases[] = {
        {"destination under the pointer", false, true, {}, {{true, dstRec}, {false, dstRec}}, {2, 1, 15, 2}},
        {"source and destination under it", true, true, {},
         {{true, srcRec}, {true, dstRec}, {false, dstRec}}, {2, 1, 15, 2}},
        {"the rectangle misses the window", false, true, {{DestTop, 3}}, {}, {}},
        {"a record not flagged", false, false, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto flag = [](BoardBitMap *r, bool on) {
            r->flags = on ? r->flags | BBMF_POINTER_SHOWN : r->flags & ~UWORD(BBMF_POINTER_SHOWN);
        };
        flag(srcRec, c.sourceShown), flag(dstRec, c.destShown);
        auto *s = static_cast<UBYTE *>(srcRec->surface.address);
        auto *d = static_cast<UBYTE *>(dstRec->surface.address);
        for (ULONG i = 0; i < 4; i++) {
            // One row is 16 pixels of four bytes. Source 0x77 and destination 0x11 make the pixel
            // before and after the work easy to tell apart.
            memset(s + i * srcRec->surface.bytesPerRow, 0x77, 64);
            memset(d + i * dstRec->surface.bytesPerRow, 0x11, 64);
        }
        gMirror = {{}, dstRec};
        std::vector<TagItem> tags = c.tags;
        tags.push_back({Flags, kOpaque});
        tags.push_back({TAG_DONE, 0});
        EXPECT_EQ(gfx_->CompositeTagList(1, src, dst, tags.data()), 0u);
        // Asserted and not just expected, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(gMirror.calls.size(), c.calls.size());
        for (size_t k = 0; k < c.calls.size(); k++) {
            const MirrorLog::Call &call = gMirror.calls[k];
            SCOPED_TRACE(k);
            EXPECT_EQ(call.in, c.calls[k].first);
            EXPECT_EQ(call.rec, c.calls[k].second);
            EXPECT_EQ(std::vector<WORD>(call.rect, call.rect + 4), std::vector<WORD>(c.clipped, c.clipped + 4));
            EXPECT_EQ(call.dx, 5);
            EXPECT_EQ(call.dy, 6);
            // In before the work, out after it.
            EXPECT_EQ(call.firstPixel, call.in ? 0x11111111u : 0xFF777777u);
        }
        // The next case sets both flags itself; after the last one this leaves no record marked as
        // lying under the pointer.
        flag(srcRec, false), flag(dstRec, false);
    }
    IExec->SetMethod(vcIface, 60 + 4 * 17, oldOut);
    IExec->SetMethod(vcIface, 60 + 4 * 18, oldIn);
}

} // namespace
} // namespace vidcore_test
