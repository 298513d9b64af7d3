// BltBitMap: every minterm's truth table on planar bitmaps, the plane mask, clipping,
// overlapping copies and direct-colour bitmaps.
#include "graphics_harness.h"

namespace {

class Minterms : public Graphics {};

// Pixel x of row 0 carries source bit B = x & 1 and destination bit C = (x >> 1) & 1, so
// four pixels hold the four cases of a plane; each plane gets the same pattern.
TEST_F(Minterms, EveryMintermFollowsItsTruthTable) {
    BitMap *src = IGraphics->AllocBitMap(16, 1, 2, BMF_CLEAR, nullptr);
    BitMap *dst = IGraphics->AllocBitMap(16, 1, 2, BMF_CLEAR, nullptr);
    ASSERT_TRUE(src && dst);
    for (int minterm = 0; minterm < 256; minterm++) {
        for (int p = 0; p < 2; p++) {
            src->Planes[p][0] = 0x55; // B: 0 1 0 1 0 1 0 1
            dst->Planes[p][0] = 0x33; // C: 0 0 1 1 0 0 1 1
        }
        const LONG planes = IGraphics->BltBitMap(src, 0, 0, dst, 0, 0, 8, 1, UBYTE(minterm), 0xFF, nullptr);
        ASSERT_EQ(planes, 2);
        for (int x = 0; x < 8; x++) {
            const int b = (0x55 >> (7 - x)) & 1, c = (0x33 >> (7 - x)) & 1;
            const int expected = (minterm >> (4 + 2 * b + c)) & 1;
            for (int p = 0; p < 2; p++)
                ASSERT_EQ((dst->Planes[p][0] >> (7 - x)) & 1, expected)
                    << "minterm " << minterm << " B " << b << " C " << c << " plane " << p;
        }
        // Pixels outside the blit keep their bits.
        ASSERT_EQ(dst->Planes[0][1], 0);
    }
    IGraphics->FreeBitMap(src);
    IGraphics->FreeBitMap(dst);
}

TEST_F(Minterms, PlaneMaskAndDepthsChooseThePlanes) {
    BitMap *src = IGraphics->AllocBitMap(16, 2, 2, BMF_CLEAR, nullptr);
    BitMap *dst = IGraphics->AllocBitMap(16, 2, 4, BMF_CLEAR, nullptr);
    ASSERT_TRUE(src && dst);
    for (int p = 0; p < 2; p++) src->Planes[p][0] = 0xFF;
    for (int p = 0; p < 4; p++) dst->Planes[p][0] = 0xF0;
    // Planes 0 and 3 are blitted; plane 3 has no source plane and reads zeros.
    EXPECT_EQ(IGraphics->BltBitMap(src, 0, 0, dst, 0, 0, 8, 1, 0xC0, 0x09, nullptr), 2);
    EXPECT_EQ(dst->Planes[0][0], 0xFF);
    EXPECT_EQ(dst->Planes[1][0], 0xF0);
    EXPECT_EQ(dst->Planes[2][0], 0xF0);
    EXPECT_EQ(dst->Planes[3][0], 0x00);
    EXPECT_EQ(IGraphics->BltBitMap(src, 0, 0, dst, 0, 0, 8, 1, 0xC0, 0x00, nullptr), 0);
    IGraphics->FreeBitMap(src);
    IGraphics->FreeBitMap(dst);
}

TEST_F(Minterms, BlitsAreClippedToBothBitmaps) {
    RastPort *s = NewRastPort(16, 4, 1);
    RastPort *d = NewRastPort(16, 4, 1);
    IGraphics->SetAPen(s, 1);
    IGraphics->FillRastRect(s, 0, 0, 15, 3);
    // Starting left of and above the source, and running past the destination's edge.
    IGraphics->BltBitMap(s->BitMap, -2, -1, d->BitMap, 12, 1, 8, 4, 0xC0, 0xFF, nullptr);
    EXPECT_EQ(Row(d, 0, 0, 15), "................");
    EXPECT_EQ(Row(d, 1, 0, 15), "................");
    EXPECT_EQ(Row(d, 2, 0, 15), "..............11");
    EXPECT_EQ(Row(d, 3, 0, 15), "..............11");
    EXPECT_EQ(IGraphics->BltBitMap(s->BitMap, 20, 0, d->BitMap, 0, 0, 4, 4, 0xC0, 0xFF, nullptr), 0);
}

TEST_F(Minterms, OverlappingCopyWithinOneBitmap) {
    RastPort *rp = NewRastPort(16, 1, 2);
    for (WORD x = 0; x < 6; x++) {
        IGraphics->SetAPen(rp, ULONG(x % 3 + 1));
        IGraphics->PutPixel(rp, x, 0);
    }
    ASSERT_EQ(Row(rp, 0, 0, 9), "123123....");
    IGraphics->BltBitMap(rp->BitMap, 0, 0, rp->BitMap, 2, 0, 6, 1, 0xC0, 0xFF, nullptr);
    EXPECT_EQ(Row(rp, 0, 0, 9), "12123123..");
    IGraphics->BltBitMap(rp->BitMap, 2, 0, rp->BitMap, 0, 0, 6, 1, 0xC0, 0xFF, nullptr);
    EXPECT_EQ(Row(rp, 0, 0, 9), "12312323..");
}

TEST_F(Minterms, DirectColourBlitsWorkOnPixelValues) {
    RastPort *s = NewRastPort(4, 1, 32);
    RastPort *d = NewRastPort(4, 1, 32);
    TagItem red[] = {{RPTAG_APenColor, 0x00FF0000}, {TAG_DONE, 0}};
    TagItem teal[] = {{RPTAG_APenColor, 0x0000FFFF}, {TAG_DONE, 0}};
    IGraphics->SetRastPortAttrs(s, red);
    IGraphics->FillRastRect(s, 0, 0, 3, 0);
    IGraphics->SetRastPortAttrs(d, teal);
    IGraphics->FillRastRect(d, 0, 0, 3, 0);
    IGraphics->BltBitMap(s->BitMap, 0, 0, d->BitMap, 0, 0, 2, 1, 0xC0, 0xFF, nullptr); // copy
    IGraphics->BltBitMap(s->BitMap, 0, 0, d->BitMap, 2, 0, 1, 1, 0x60, 0xFF, nullptr); // B xor C
    EXPECT_EQ(IGraphics->GetPixel(d, 0, 0), 0xFF0000);
    EXPECT_EQ(IGraphics->GetPixel(d, 1, 0), 0xFF0000);
    EXPECT_EQ(IGraphics->GetPixel(d, 2, 0), 0xFFFFFF);
    EXPECT_EQ(IGraphics->GetPixel(d, 3, 0), 0x00FFFF);
    // Pens of a planar source become the colours of those pens on the destination.
    RastPort *pens = NewRastPort(16, 1, 2);
    IGraphics->SetAPen(pens, 1);
    IGraphics->PutPixel(pens, 0, 0);
    IGraphics->BltBitMap(pens->BitMap, 0, 0, d->BitMap, 0, 0, 2, 1, 0xC0, 0xFF, nullptr);
    EXPECT_EQ(IGraphics->GetPixel(d, 0, 0), 0xFFFFFF);
    EXPECT_EQ(IGraphics->GetPixel(d, 1, 0), 0x000000);
    // Colours have no pens: a direct-colour source cannot go onto planes.
    EXPECT_EQ(IGraphics->BltBitMap(d->BitMap, 0, 0, pens->BitMap, 0, 0, 2, 1, 0xC0, 0xFF, nullptr), 0);
}

} // namespace

namespace {

class Alignments : public Graphics {
protected:
    static std::vector<std::vector<LONG>> Pens(RastPort *rp, LONG w, LONG h) {
        std::vector<std::vector<LONG>> pens(static_cast<size_t>(h), std::vector<LONG>(static_cast<size_t>(w)));
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++) pens[size_t(y)][size_t(x)] = IGraphics->GetPixel(rp, WORD(x), WORD(y));
        return pens;
    }
};

// Every plane of the destination rectangle follows the minterm's truth table, whatever
// the source and destination bit offsets, widths and plane layouts; nothing outside it
// changes. A blit within one bitmap reads its source as it was before.
TEST_F(Alignments, BlitsOfAnyOffsetAndWidthFollowTheTruthTable) {
    constexpr LONG kW = 96, kH = 5;
    struct Case {
        LONG sx, sy, dx, dy, w, h;
        UBYTE minterm;
        bool interleaved, oneBitmap;
    } cases[] = {
        {0, 0, 0, 0, 96, 5, 0xC0, false, false},  // whole bytes
        {3, 0, 11, 1, 70, 3, 0xC0, false, false}, // source bits ahead of the destination's
        {13, 1, 2, 0, 65, 4, 0xC0, true, false},  // and behind them, interleaved planes
        {5, 0, 6, 0, 1, 5, 0xC0, false, false},   // one column
        {6, 1, 14, 0, 2, 4, 0xC0, true, false},   // bits in line, inside one destination byte
        {8, 0, 0, 2, 80, 3, 0xC0, true, false},   // bits in line, interleaved planes
        {1, 2, 9, 2, 6, 1, 0x60, false, false},   // inside one destination byte, B xor C
        {7, 0, 20, 1, 50, 4, 0x30, true, false},  // NOT B
        {0, 0, 17, 0, 40, 2, 0x80, false, false}, // B AND C
        {0, 0, 5, 1, 80, 4, 0xC0, false, true},   // overlapping, to the right and down
        {9, 2, 2, 0, 77, 3, 0x60, true, true},    // overlapping, to the left and up
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "sx " << c.sx << " dx " << c.dx << " w " << c.w << " minterm "
                                        << int(c.minterm) << (c.interleaved ? " interleaved" : "")
                                        << (c.oneBitmap ? " one bitmap" : ""));
        const ULONG flags = c.interleaved ? BMF_INTERLEAVED : 0;
        RastPort *src = NewRastPort(kW, kH, 3, flags);
        RastPort *dst = c.oneBitmap ? src : NewRastPort(kW, kH, 3, flags);
        ScatterPens(src, kW, kH, 7);
        if (!c.oneBitmap) ScatterPens(dst, kW, kH, 99);
        const auto before = Pens(src, kW, kH), under = Pens(dst, kW, kH);
        ASSERT_EQ(IGraphics->BltBitMap(src->BitMap, WORD(c.sx), WORD(c.sy), dst->BitMap, WORD(c.dx), WORD(c.dy),
                                       WORD(c.w), WORD(c.h), c.minterm, 0xFF, nullptr),
                  3);
        const auto after = Pens(dst, kW, kH);
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++) {
                LONG expected = under[size_t(y)][size_t(x)];
                if (x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h) {
                    const LONG b = before[size_t(c.sy + y - c.dy)][size_t(c.sx + x - c.dx)];
                    expected = 0;
                    for (int p = 0; p < 3; p++) {
                        const int bit = (c.minterm >> (4 + 2 * ((b >> p) & 1) + ((under[size_t(y)][size_t(x)] >> p) & 1))) & 1;
                        expected |= bit << p;
                    }
                }
                ASSERT_EQ(after[size_t(y)][size_t(x)], expected) << "at " << x << "," << y;
            }
    }
}

} // namespace
