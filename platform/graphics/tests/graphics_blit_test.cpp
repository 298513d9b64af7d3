// Blits into rastports: plain, rastport to rastport, through a one-plane mask, pattern
// fills through a mask, scaling, and rows and blocks of 8-bit pens.
#include "graphics_harness.h"
#include <cstring>

namespace {

// Copies, masks, fills and scales pixels between rastports and compares the result with short pen
// strings or with a formula worked out for each pixel. The early tests use the striped source made
// here, where a shifted or smeared copy is visible at once. The later fixtures scatter
// pseudo-random pixels, take a snapshot, do one operation and check the whole bitmap, so stray
// writes outside the box are caught too. Their seeds are fixed, which makes a failure repeat with
// the same data.
class Blits : public Graphics {
protected:
    // Pens 1..3 repeating along each row, shifted by the row.
    RastPort *Stripes(ULONG w, ULONG h, ULONG depth) {
        // Pen (x + y) % 3 + 1 makes row 0 read 123123 and row 1 read 231231. Pen 0 is never used,
        // so a dot in a result means that nothing was copied there, or that the planes written
        // were zero.
        RastPort *rp = NewRastPort(w, h, depth);
        for (WORD y = 0; y < WORD(h); y++)
            for (WORD x = 0; x < WORD(w); x++) {
                IGraphics->SetAPen(rp, ULONG((x + y) % 3 + 1));
                IGraphics->PutPixel(rp, x, y);
            }
        return rp;
    }
};

TEST_F(Blits, BitMapToRastPortUsesTheMintermAndWriteMask) {
    RastPort *src = Stripes(16, 2, 2);
    RastPort *dst = NewRastPort(16, 2, 2);
    // Minterm 0xC0 is a plain copy. Source columns 1 to 5 of row 0 hold 23123, which land at
    // columns 4 to 8 of row 1.
    IGraphics->BlitBitMapToRastPort(src->BitMap, 1, 0, dst, 4, 1, 5, 1, 0xC0);
    EXPECT_EQ(Row(dst, 1, 0, 11), "....23123...");
    // With plane 0 alone writable, pens 1, 2 and 3 arrive as 1, 0 and 1.
    IGraphics->SetPlaneMask(dst, 0x01);
    IGraphics->BlitBitMapToRastPort(src->BitMap, 0, 0, dst, 0, 0, 3, 1, 0xC0);
    EXPECT_EQ(Row(dst, 0, 0, 3), "1.1.");
}

TEST_F(Blits, ClipBlitCopiesWithinOneRastPortWithoutSmearing) {
    RastPort *rp = Stripes(16, 1, 2);
    ASSERT_EQ(Row(rp, 0, 0, 8), "123123123");
    // Source and target overlap by five pixels. Copying left to right one pixel at a time would
    // read pixels already overwritten and give 111111123.
    IGraphics->ClipBlit(rp, 0, 0, rp, 1, 0, 6, 1, 0xC0);
    EXPECT_EQ(Row(rp, 0, 0, 8), "112312323");
    RastPort *other = NewRastPort(16, 1, 2);
    // The source row was changed by the blit above, so columns 2 to 4 now hold 2, 3 and 1.
    // Inverted in two planes they become 1, 0 and 2.
    IGraphics->ClipBlit(rp, 2, 0, other, 0, 0, 3, 1, 0x30); // NOT source
    EXPECT_EQ(Row(other, 0, 0, 3), "1.2.");
}

TEST_F(Blits, MaskedBlitsCutTheSourceThroughTheMask) {
    RastPort *src = Stripes(16, 2, 2);
    // The mask is laid out like a plane of the source. Row 0 opens columns 0 to 3 and row 1 opens
    // columns 2 to 5.
    const UBYTE mask[4] = {0xF0, 0x00, 0x3C, 0x00}; // one plane of the source, 2 bytes per row
    struct Case {
        UBYTE minterm;
        const char *row0, *row1;
    } cases[] = {
        {0xE0, "1231........", "..1231......"}, // cookie cut
        {0xC0, "1231........", "..1231......"}, // copy counts as the cut
        {0x20, "21.2........", "..21.2......"}, // the inverted source where the mask is set
    };
    for (const Case &c : cases) {
        // A fresh target for each minterm keeps one case's pixels out of the next.
        RastPort *dst = NewRastPort(16, 2, 2);
        IGraphics->BlitMaskedToRastPort(src->BitMap, 0, 0, dst, 0, 0, 12, 2, c.minterm, mask);
        EXPECT_EQ(Row(dst, 0, 0, 11), c.row0) << int(c.minterm);
        EXPECT_EQ(Row(dst, 1, 0, 11), c.row1) << int(c.minterm);
    }
    // Background kept around the cut.
    RastPort *dst = NewRastPort(16, 1, 2);
    IGraphics->SetAPen(dst, 3);
    IGraphics->FillRastRect(dst, 0, 0, 15, 0);
    // The mask moves with the source: its bits 0 to 3 open target columns 2 to 5, and the rest of
    // the eight-pixel box keeps pen 3.
    IGraphics->BlitMaskedToRastPort(src->BitMap, 0, 0, dst, 2, 0, 8, 1, 0xE0, mask);
    EXPECT_EQ(Row(dst, 0, 0, 11), "331231333333");
}

TEST_F(Blits, PatternFillThroughAMask) {
    RastPort *rp = NewRastPort(16, 2, 1);
    const UBYTE mask[2] = {0xA5, 0x0F};
    IGraphics->SetAPen(rp, 1);
    // The mask's highest bit belongs to the left edge of the box, not to column 0. 0xA5 is
    // 10100101, so from x = 3 it paints columns 3, 5, 8 and 10.
    IGraphics->BlitPattern(rp, mask, 3, 0, 10, 1, 1);
    EXPECT_EQ(Row(rp, 0, 0, 11), "...1.1..1.1.");
    EXPECT_EQ(Row(rp, 1, 0, 11), ".......1111.");
}

TEST_F(Blits, ScalingByWholeAndOddFactors) {
    RastPort *src = Stripes(16, 2, 2);
    RastPort *dst = NewRastPort(32, 4, 2);
    BitScaleArgs args{};
    args.bsa_SrcWidth = 4;
    args.bsa_SrcHeight = 2;
    args.bsa_XSrcFactor = args.bsa_YSrcFactor = 1;
    args.bsa_XDestFactor = args.bsa_YDestFactor = 2;
    args.bsa_SrcBitMap = src->BitMap;
    args.bsa_DestBitMap = dst->BitMap;
    // The call works out the target size itself and stores it in the arguments: 4 * 2 / 1 = 8 wide
    // and 2 * 2 / 1 = 4 high.
    IGraphics->ScaleBitMap(&args);
    EXPECT_EQ(args.bsa_DestWidth, 8);
    EXPECT_EQ(args.bsa_DestHeight, 4);
    EXPECT_EQ(Row(dst, 0, 0, 8), "11223311.");
    // Target row 3 comes from source row 3 / 2 = 1, whose pens 2312 are each doubled.
    EXPECT_EQ(Row(dst, 3, 0, 8), "22331122.");
    EXPECT_EQ(IGraphics->ScaleDivide(3, 2, 3), 2);
    // 1 * 1 / 5 would round to 0, and the result is held at 1.
    EXPECT_EQ(IGraphics->ScaleDivide(1, 1, 5), 1); // never shrinks to nothing
    // Zero factors are refused.
    args.bsa_XSrcFactor = 0;
    IGraphics->ScaleBitMap(&args);
    // The first call left 8 here, so the refusal has to overwrite the old size.
    EXPECT_EQ(args.bsa_DestWidth, 0);
}

TEST_F(Blits, PenRowsAndBlocksRoundTrip) {
    RastPort *rp = NewRastPort(40, 4, 8);
    UBYTE row[20];
    // The largest value is 19 * 13 = 247, so no pen wraps within its byte.
    for (int i = 0; i < 20; i++) row[i] = UBYTE(i * 13);
    EXPECT_EQ(IGraphics->WritePixelRow8(rp, 3, 1, 20, row, nullptr), 20);
    UBYTE back[20] = {};
    EXPECT_EQ(IGraphics->ReadPixelRow8(rp, 3, 1, 20, back, nullptr), 20);
    EXPECT_EQ(0, memcmp(row, back, 20));
    // Blocks: rows rounded up to whole 16-pen groups.
    UBYTE block[2 * 16];
    for (int i = 0; i < 32; i++) block[i] = UBYTE(200 + i);
    // The box is 5 pixels wide and 2 high, and the result counts its 10 pixels. Each row still
    // takes 16 bytes of the block, so pixel (34,3) comes from block[16 + 4].
    EXPECT_EQ(IGraphics->WritePixelBlock8(rp, 30, 2, 34, 3, block, nullptr), 10);
    EXPECT_EQ(IGraphics->GetPixel(rp, 30, 2), 200);
    EXPECT_EQ(IGraphics->GetPixel(rp, 34, 3), 200 + 16 + 4);
    UBYTE chunky[3 * 2] = {1, 2, 3, 4, 5, 6};
    // Rows are 3 bytes apart but only 2 are painted. Bytes 3 and 6 are skipped, which the dots in
    // column 2 confirm.
    IGraphics->WriteChunkyBlock(rp, 0, 0, 1, 1, chunky, 3);
    EXPECT_EQ(Row(rp, 0, 0, 2), "12.");
    EXPECT_EQ(Row(rp, 1, 0, 2), "45.");
    // Rows are cut to the bitmap (48 pixels wide: whole 16-pixel groups).
    EXPECT_EQ(IGraphics->WritePixelRow8(rp, 44, 0, 10, row, nullptr), 4);
}

} // namespace

namespace {

// Runs row operations at awkward bit positions on a 96 by 4 bitmap and checks each pixel against a
// formula. The helpers share one layout: bit rows have the highest bit leftmost, and pen lists go
// row by row with kW entries each.
class RowAlignments : public Blits {
protected:
    static constexpr LONG kW = 96, kH = 4, kBytesPerRow = kW / 8;
    static void Scatter(RastPort *rp, ULONG seed) { ScatterPens(rp, kW, kH, seed); }
    // kH rows of kBytesPerRow bytes of bits, different for each seed.
    static std::vector<UBYTE> Bits(ULONG seed) {
        std::vector<UBYTE> bits(size_t(kH * kBytesPerRow));
        // The byte is taken from bit 16 upwards, because the low bits of this kind of generator
        // repeat after short periods. The seed is a by-value copy, so equal seeds give equal bits.
        for (UBYTE &b : bits) b = UBYTE((seed = seed * 1103515245u + 12345u) >> 16);
        return bits;
    }
    static bool Bit(const std::vector<UBYTE> &bits, LONG x, LONG y) {
        // For x = 9 this reads byte 1 of the row and shifts by 6, the second bit from the left.
        return (bits[size_t(y * kBytesPerRow + (x >> 3))] >> (7 - (x & 7))) & 1;
    }
    static std::vector<LONG> PensOf(RastPort *rp) {
        std::vector<LONG> pens;
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++) pens.push_back(IGraphics->GetPixel(rp, WORD(x), WORD(y)));
        return pens;
    }
    // Every pixel: expected(x, y, pen before) inside the box, the pen before outside.
    template <typename Expected>
    static void ExpectPixels(RastPort *rp, const std::vector<LONG> &before, LONG x0, LONG y0, LONG x1, LONG y1,
                             Expected expected) {
        const std::vector<LONG> after = PensOf(rp);
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++) {
                const LONG was = before[size_t(y * kW + x)];
                const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
                // The box includes both its end columns and rows. A mismatch ends this helper at
                // the first wrong pixel, while the calling test goes on with its next step.
                ASSERT_EQ(after[size_t(y * kW + x)], inside ? expected(x, y, was) : was) << "at " << x << "," << y;
            }
    }
};

// Spans that start and end anywhere in a byte, inside one byte, or over many.
struct Span {
    // Both columns belong to the span.
    LONG x0, x1;
};
// {5, 5} is a single pixel, {7, 8} straddles a byte border with one pixel on each side, and {17,
// 31} starts inside a byte and finishes exactly at the end of one.
const Span kSpans[] = {{0, 95}, {3, 4}, {5, 5}, {7, 8}, {9, 70}, {17, 31}, {1, 94}};

} // namespace

TEST_F(RowAlignments, PatternFillsOfAnySpanInEveryMode) {
    UWORD pattern[2] = {0x9AC3, 0x0F71};
    // The pattern is tied to bitmap coordinates and repeats every 16 columns and 2 rows, so the
    // start of the span does not shift it.
    const auto patternBit = [&](LONG x, LONG y) { return (pattern[y & 1] >> (15 - (x & 15))) & 1; };
    const std::vector<UBYTE> mask = Bits(5);
    for (const Span &s : kSpans) {
        SCOPED_TRACE(testing::Message() << "x " << s.x0 << ".." << s.x1);
        RastPort *rp = NewRastPort(kW, kH, 3);
        Scatter(rp, ULONG(s.x0 + 1));
        rp->AreaPtrn = pattern;
        rp->AreaPtSz = 1;

        // Each step takes a new snapshot, since it draws over the result of the step before.
        std::vector<LONG> before = PensOf(rp);
        IGraphics->SetPensAndMode(rp, 5, 2, JAM2);
        IGraphics->FillRastRect(rp, WORD(s.x0), 0, WORD(s.x1), kH - 1);
        ExpectPixels(rp, before, s.x0, 0, s.x1, kH - 1, [&](LONG x, LONG y, LONG) { return patternBit(x, y) ? 5 : 2; });

        before = PensOf(rp);
        IGraphics->SetPensAndMode(rp, 1, 0, COMPLEMENT);
        // Complementing flips the writable planes where the pattern is set. With planes 0 and 2
        // enabled a pen changes by ^ 5, so pen 3 becomes 6.
        rp->Mask = 0x05;
        IGraphics->FillRastRect(rp, WORD(s.x0), 1, WORD(s.x1), 2);
        ExpectPixels(rp, before, s.x0, 1, s.x1, 2, [&](LONG x, LONG y, LONG was) { return patternBit(x, y) ? was ^ 5 : was; });
        // Left at 0x05, the mask would also cut the next step's pen 6 down to 4 and keep plane 1
        // from the old pixel.
        rp->Mask = 0xFF;

        // Through a mask whose bit 0 lies on the first pixel of the box.
        before = PensOf(rp);
        IGraphics->SetPensAndMode(rp, 6, 0, JAM1);
        IGraphics->BlitPattern(rp, mask.data(), WORD(s.x0), 0, WORD(s.x1), kH - 1, kBytesPerRow);
        ExpectPixels(rp, before, s.x0, 0, s.x1, kH - 1, [&](LONG x, LONG y, LONG was) {
            return Bit(mask, x - s.x0, y) && patternBit(x, y) ? 6 : was;
        });
    }
}

TEST_F(RowAlignments, TemplatesAndMaskedBlitsOfAnyOffset) {
    const std::vector<UBYTE> glyph = Bits(11), mask = Bits(23);
    RastPort *src = NewRastPort(kW, kH, 3);
    Scatter(src, 3);
    const std::vector<LONG> source = PensOf(src);
    struct Case {
        // The offsets cover equal and differing bit positions in source and target, from one pixel
        // to a full row. srcX + w and dx + w stay within 96, so no case depends on clipping.
        LONG srcX, dx, w;
    } cases[] = {{0, 0, 96}, {3, 9, 60}, {13, 2, 70}, {6, 6, 1}, {1, 33, 5}, {8, 1, 88}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.srcX << " to " << c.dx << " width " << c.w);
        RastPort *rp = NewRastPort(kW, kH, 3);
        Scatter(rp, ULONG(c.dx + 50));
        std::vector<LONG> before = PensOf(rp);
        IGraphics->SetPensAndMode(rp, 4, 3, JAM2);
        IGraphics->BlitTemplate(glyph.data(), WORD(c.srcX), kBytesPerRow, rp, WORD(c.dx), 0, WORD(c.w), kH);
        // JAM2 paints the clear template bits too, so nothing in the box keeps its old pen. For
        // srcX 3 and dx 9, target column 9 shows template bit 3.
        ExpectPixels(rp, before, c.dx, 0, c.dx + c.w - 1, kH - 1,
                     [&](LONG x, LONG y, LONG) { return Bit(glyph, c.srcX + x - c.dx, y) ? 4 : 3; });

        before = PensOf(rp);
        // The source starts at row 1 and the height is one less, so target row y takes both mask
        // and pixel from row y + 1. The last target row must stay untouched.
        IGraphics->BlitMaskedToRastPort(src->BitMap, WORD(c.srcX), 1, rp, WORD(c.dx), 0, WORD(c.w), kH - 1, 0xE0,
                                        mask.data());
        ExpectPixels(rp, before, c.dx, 0, c.dx + c.w - 1, kH - 2, [&](LONG x, LONG y, LONG was) {
            const LONG mx = c.srcX + x - c.dx, my = y + 1;
            return Bit(mask, mx, my) ? source[size_t(my * kW + mx)] : was;
        });
    }
}

namespace {

// Direct-colour rows: masked blits, multicolour patterns and wide fills of pen 0, each
// pixel checked against what the formula says.
class DirectRows : public Graphics {
protected:
    static constexpr LONG kW = 96, kH = 4;
    // The ARGB32 pixels of a 32-bit bitmap, written straight into its memory.
    static void Scatter(RastPort *rp, ULONG seed) {
        BitMap *bm = rp->BitMap;
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++) {
                seed = seed * 1103515245u + 12345u;
                // The row step comes from the bitmap, and each pixel takes 4 bytes. The first byte
                // is alpha, which the comparisons leave out because they work on 24-bit colours.
                UBYTE *p = bm->Planes[0] + y * bm->BytesPerRow + 4 * x;
                p[0] = UBYTE(seed >> 24), p[1] = UBYTE(seed >> 16), p[2] = UBYTE(seed >> 8), p[3] = UBYTE(seed >> 4);
            }
    }
    static std::vector<LONG> Colours(RastPort *rp, LONG w, LONG h) {
        std::vector<LONG> c;
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++) c.push_back(IGraphics->GetPixel(rp, WORD(x), WORD(y)));
        return c;
    }
};

} // namespace

TEST_F(DirectRows, MaskedBlitsOfAnyOffset) {
    // The mask keeps one bit per pixel even though the 32-bit source itself uses 4 bytes per
    // pixel.
    constexpr LONG kMaskBytes = kW / 8; // the source's plane row: 96 pixels, 12 bytes
    std::vector<UBYTE> mask(size_t(kMaskBytes * kH));
    ULONG seed = 77;
    for (UBYTE &b : mask) b = UBYTE((seed = seed * 1103515245u + 12345u) >> 16);
    auto maskBit = [&](LONG x, LONG y) { return (mask[size_t(y * kMaskBytes + (x >> 3))] >> (7 - (x & 7))) & 1; };
    RastPort *src = NewRastPort(kW, kH, 32);
    Scatter(src, 9);
    const std::vector<LONG> source = Colours(src, kW, kH);
    struct Case {
        LONG srcX, dx, w;
        UBYTE minterm;
    } cases[] = {{0, 0, 96, 0xE0}, {3, 9, 60, 0xE0}, {13, 2, 70, 0xC0}, {1, 33, 5, 0xE0}, {8, 1, 88, 0x20}, {5, 0, 40, 0x20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.srcX << " to " << c.dx << " width " << c.w << " minterm "
                                        << int(c.minterm));
        RastPort *rp = NewRastPort(kW, kH, 32);
        Scatter(rp, ULONG(c.dx + 50));
        const std::vector<LONG> before = Colours(rp, kW, kH);
        IGraphics->BlitMaskedToRastPort(src->BitMap, WORD(c.srcX), 1, rp, WORD(c.dx), 0, WORD(c.w), kH - 1, c.minterm,
                                        mask.data());
        const std::vector<LONG> after = Colours(rp, kW, kH);
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++) {
                const LONG mx = c.srcX + x - c.dx, my = y + 1, was = before[size_t(y * kW + x)];
                LONG expected = was;
                // The box test has to come before maskBit. Outside the box the source position can
                // be invalid: with srcX 3 and dx 9, column 0 gives mx = -6, and y = 3 gives row 4
                // of a four-row mask.
                if (x >= c.dx && x < c.dx + c.w && y < kH - 1 && maskBit(mx, my)) {
                    const LONG s = source[size_t(my * kW + mx)];
                    // Minterms 0xE0 and 0xC0 both copy the source where the mask is set.
                    expected = c.minterm == 0x20 ? (~s & 0xFFFFFF) : s; // 0x20: the inverted source
                }
                ASSERT_EQ(after[size_t(y * kW + x)], expected) << "at " << x << "," << y;
            }
    }
}

TEST_F(DirectRows, MulticolourPatternsPaintEachPixelsPen) {
    // Eight planes of two rows: the pen of (x, y) has bit p from plane p's row y & 1.
    UWORD pattern[16] = {0xAAAA, 0x5555, 0xCCCC, 0x3333, 0xF0F0, 0x0F0F, 0xFF00, 0x00FF,
                         0x1234, 0x4321, 0x8001, 0x7FFE, 0x0FF0, 0xF00F, 0x3C3C, 0xC3C3};
    auto penAt = [&](LONG x, LONG y) {
        ULONG pen = 0;
        // For pixel (0,0) the top bits of the even entries are 1, 1, 1, 1, 0, 1, 0, 0 from plane 0
        // up, which makes pen 47.
        for (int p = 0; p < 8; p++) pen |= ULONG((pattern[p * 2 + (y & 1)] >> (15 - (x & 15))) & 1) << p;
        return pen;
    };
    // The colour each pen paints, as a solid one-pixel fill paints it.
    RastPort *reference = NewRastPort(16, 1, 32);
    // Asking the library for each pen's colour keeps the test independent of the pen table. The
    // fill goes to a bitmap of its own, so the one being checked is not disturbed.
    auto colourOf = [&](ULONG pen) {
        IGraphics->SetAPen(reference, pen);
        IGraphics->FillRastRect(reference, 0, 0, 0, 0);
        return IGraphics->GetPixel(reference, 0, 0);
    };
    const UBYTE mask[2 * kH] = {0xF0, 0x5A, 0xFF, 0x81, 0x00, 0x3C, 0xA5, 0xC3};
    struct Case {
        LONG x0, x1;
        bool masked;
    } cases[] = {{0, 95, false}, {3, 40, false}, {17, 17, false}, {5, 20, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x0 << ".." << c.x1 << (c.masked ? " masked" : ""));
        RastPort *rp = NewRastPort(kW, kH, 32);
        Scatter(rp, ULONG(c.x0 + 3));
        const std::vector<LONG> before = Colours(rp, kW, kH);
        rp->AreaPtrn = pattern;
        // A negative size selects a multicolour pattern: -1 means 2 rows per plane, with a word
        // for each row.
        rp->AreaPtSz = -1;
        if (c.masked) IGraphics->BlitPattern(rp, mask, WORD(c.x0), 0, WORD(c.x1), kH - 1, 2);
        else IGraphics->FillRastRect(rp, WORD(c.x0), 0, WORD(c.x1), kH - 1);
        const std::vector<LONG> after = Colours(rp, kW, kH);
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++) {
                const LONG mx = x - c.x0;
                bool painted = x >= c.x0 && x <= c.x1;
                // The mask is read for columns inside the span alone, since mx is negative to the
                // left of it.
                if (painted && c.masked) painted = (mask[size_t(y * 2 + (mx >> 3))] >> (7 - (mx & 7))) & 1;
                ASSERT_EQ(after[size_t(y * kW + x)], painted ? colourOf(penAt(x, y)) : before[size_t(y * kW + x)])
                    << "at " << x << "," << y;
            }
    }
}

TEST_F(DirectRows, WideFillsOfPenZeroOnPlanes) {
    // Rows of 150 bytes: a whole-bitmap fill clears the planes as blocks, spans clear their
    // middle bytes from any alignment.
    constexpr LONG kWide = 1200;
    struct Case {
        LONG x0, x1;
    } cases[] = {{0, kWide - 1}, {1, 1000}, {9, 700}, {26, 1197}, {520, 1111}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x0 << ".." << c.x1);
        RastPort *rp = NewRastPort(kWide, 3, 3);
        // Pen 7 sets all three planes to ones, so a bit that was cleared by mistake or missed
        // changes the pen read back.
        IGraphics->SetAPen(rp, 7);
        IGraphics->FillRastRect(rp, 0, 0, kWide - 1, 2);
        IGraphics->SetAPen(rp, 0);
        // Row 2 is left out of the fill and shows whether the clearing ran on past the last row.
        IGraphics->FillRastRect(rp, WORD(c.x0), 0, WORD(c.x1), 1);
        for (LONG y = 0; y < 3; y++)
            for (LONG x = 0; x < kWide; x++)
                ASSERT_EQ(IGraphics->GetPixel(rp, WORD(x), WORD(y)), y < 2 && x >= c.x0 && x <= c.x1 ? 0 : 7)
                    << "at " << x << "," << y;
    }
}
