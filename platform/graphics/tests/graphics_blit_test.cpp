// Blits into rastports: plain, rastport to rastport, through a one-plane mask, pattern
// fills through a mask, scaling, and rows and blocks of 8-bit pens.
#include "graphics_harness.h"
#include <cstring>

namespace {

class Blits : public Graphics {
protected:
    // Pens 1..3 repeating along each row, shifted by the row.
    RastPort *Stripes(ULONG w, ULONG h, ULONG depth) {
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
    IGraphics->BlitBitMapToRastPort(src->BitMap, 1, 0, dst, 4, 1, 5, 1, 0xC0);
    EXPECT_EQ(Row(dst, 1, 0, 11), "....23123...");
    IGraphics->SetPlaneMask(dst, 0x01);
    IGraphics->BlitBitMapToRastPort(src->BitMap, 0, 0, dst, 0, 0, 3, 1, 0xC0);
    EXPECT_EQ(Row(dst, 0, 0, 3), "1.1.");
}

TEST_F(Blits, ClipBlitCopiesWithinOneRastPortWithoutSmearing) {
    RastPort *rp = Stripes(16, 1, 2);
    ASSERT_EQ(Row(rp, 0, 0, 8), "123123123");
    IGraphics->ClipBlit(rp, 0, 0, rp, 1, 0, 6, 1, 0xC0);
    EXPECT_EQ(Row(rp, 0, 0, 8), "112312323");
    RastPort *other = NewRastPort(16, 1, 2);
    IGraphics->ClipBlit(rp, 2, 0, other, 0, 0, 3, 1, 0x30); // NOT source
    EXPECT_EQ(Row(other, 0, 0, 3), "1.2.");
}

TEST_F(Blits, MaskedBlitsCutTheSourceThroughTheMask) {
    RastPort *src = Stripes(16, 2, 2);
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
        RastPort *dst = NewRastPort(16, 2, 2);
        IGraphics->BlitMaskedToRastPort(src->BitMap, 0, 0, dst, 0, 0, 12, 2, c.minterm, mask);
        EXPECT_EQ(Row(dst, 0, 0, 11), c.row0) << int(c.minterm);
        EXPECT_EQ(Row(dst, 1, 0, 11), c.row1) << int(c.minterm);
    }
    // Background kept around the cut.
    RastPort *dst = NewRastPort(16, 1, 2);
    IGraphics->SetAPen(dst, 3);
    IGraphics->FillRastRect(dst, 0, 0, 15, 0);
    IGraphics->BlitMaskedToRastPort(src->BitMap, 0, 0, dst, 2, 0, 8, 1, 0xE0, mask);
    EXPECT_EQ(Row(dst, 0, 0, 11), "331231333333");
}

TEST_F(Blits, PatternFillThroughAMask) {
    RastPort *rp = NewRastPort(16, 2, 1);
    const UBYTE mask[2] = {0xA5, 0x0F};
    IGraphics->SetAPen(rp, 1);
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
    IGraphics->ScaleBitMap(&args);
    EXPECT_EQ(args.bsa_DestWidth, 8);
    EXPECT_EQ(args.bsa_DestHeight, 4);
    EXPECT_EQ(Row(dst, 0, 0, 8), "11223311.");
    EXPECT_EQ(Row(dst, 3, 0, 8), "22331122.");
    EXPECT_EQ(IGraphics->ScaleDivide(3, 2, 3), 2);
    EXPECT_EQ(IGraphics->ScaleDivide(1, 1, 5), 1); // never shrinks to nothing
    // Zero factors are refused.
    args.bsa_XSrcFactor = 0;
    IGraphics->ScaleBitMap(&args);
    EXPECT_EQ(args.bsa_DestWidth, 0);
}

TEST_F(Blits, PenRowsAndBlocksRoundTrip) {
    RastPort *rp = NewRastPort(40, 4, 8);
    UBYTE row[20];
    for (int i = 0; i < 20; i++) row[i] = UBYTE(i * 13);
    EXPECT_EQ(IGraphics->WritePixelRow8(rp, 3, 1, 20, row, nullptr), 20);
    UBYTE back[20] = {};
    EXPECT_EQ(IGraphics->ReadPixelRow8(rp, 3, 1, 20, back, nullptr), 20);
    EXPECT_EQ(0, memcmp(row, back, 20));
    // Blocks: rows rounded up to whole 16-pen groups.
    UBYTE block[2 * 16];
    for (int i = 0; i < 32; i++) block[i] = UBYTE(200 + i);
    EXPECT_EQ(IGraphics->WritePixelBlock8(rp, 30, 2, 34, 3, block, nullptr), 10);
    EXPECT_EQ(IGraphics->GetPixel(rp, 30, 2), 200);
    EXPECT_EQ(IGraphics->GetPixel(rp, 34, 3), 200 + 16 + 4);
    UBYTE chunky[3 * 2] = {1, 2, 3, 4, 5, 6};
    IGraphics->WriteChunkyBlock(rp, 0, 0, 1, 1, chunky, 3);
    EXPECT_EQ(Row(rp, 0, 0, 2), "12.");
    EXPECT_EQ(Row(rp, 1, 0, 2), "45.");
    // Rows are cut to the bitmap (48 pixels wide: whole 16-pixel groups).
    EXPECT_EQ(IGraphics->WritePixelRow8(rp, 44, 0, 10, row, nullptr), 4);
}

} // namespace
