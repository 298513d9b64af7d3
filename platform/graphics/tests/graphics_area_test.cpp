// Area fills collected in an AreaInfo and filled through a TmpRas, and flood fills.
#include "graphics_harness.h"
#include <cstring>

namespace {

// Draws small shapes through the graphics interface and compares pixels read back with pictures
// written out by hand. Equip has to run on a rastport before its shapes or floods, as it attaches
// the fixture's vertex table and scratch plane to it. A shape is then collected by StartAreaShape
// and AreaDraw, or by AddAreaEllipse, and reaches the bitmap at AreaEnd, while FloodRegion works
// at once from a start pixel. The rastport holds plain pointers into the fixture, so the buffers
// are members that outlive the calls using them.
class Areas : public Graphics {
protected:
    // An area info for maxVectors vertices and a TmpRas of one plane of the bitmap.
    void Equip(RastPort *rp, WORD maxVectors) {
        // Five bytes per vertex is the table size InitArea expects. The vector gets its full size
        // before data() is taken, because a later assign could move the storage and leave area_
        // with a stale pointer.
        vectors_.assign(size_t(maxVectors) * 5, 0);
        IGraphics->InitArea(&area_, vectors_.data(), maxVectors);
        rp->AreaInfo = &area_;
        const ULONG w = IGraphics->GetBitMapAttr(rp->BitMap, BMA_WIDTH), h = IGraphics->GetBitMapAttr(rp->BitMap, BMA_HEIGHT);
        // One bit per pixel in rows of whole 16-bit words: a bitmap 16 wide and 10 high needs 2 *
        // 10 = 20 bytes.
        raster_.assign(((w + 15) >> 4) * 2 * h, 0);
        IGraphics->InitTmpRas(&tmpras_, raster_.data(), LONG(raster_.size()));
        rp->TmpRas = &tmpras_;
    }
    std::vector<UBYTE> vectors_, raster_;
    AreaInfo area_{};
    TmpRas tmpras_{};
};

TEST_F(Areas, PolygonMatchesItsReferencePixels) {
    RastPort *rp = NewRastPort(16, 10, 2);
    Equip(rp, 10);
    IGraphics->SetAPen(rp, 1);
    ASSERT_EQ(IGraphics->StartAreaShape(rp, 1, 1), 0);
    ASSERT_EQ(IGraphics->AreaDraw(rp, 12, 1), 0);
    ASSERT_EQ(IGraphics->AreaDraw(rp, 12, 4), 0);
    ASSERT_EQ(IGraphics->AreaDraw(rp, 6, 8), 0);
    ASSERT_EQ(IGraphics->AreaDraw(rp, 1, 5), 0);
    // No vertex repeats the start, so AreaEnd itself closes the shape with the edge from (1,5)
    // back to (1,1).
    ASSERT_EQ(IGraphics->AreaEnd(rp), 0);
    // Edges belong to the filled shape. The slanted edge from (12,4) to (6,8) crosses row 6 at x =
    // 9, the last painted pixel there, and the lowest vertex is a single pixel on row 8.
    EXPECT_EQ(Picture(rp, 0, 0, 13, 9), (std::vector<std::string>{
                                             "..............",
                                             ".111111111111.",
                                             ".111111111111.",
                                             ".111111111111.",
                                             ".111111111111.",
                                             ".11111111111..",
                                             "..11111111....",
                                             "....11111.....",
                                             "......1.......",
                                             "..............",
                                         }));
    // The area info is empty again.
    EXPECT_EQ(area_.Count, 0);
}

TEST_F(Areas, EllipsesPatternsAndOutlines) {
    RastPort *rp = NewRastPort(16, 9, 2);
    Equip(rp, 10);
    UWORD stripes[2] = {0xFFFF, 0x0000};
    rp->AreaPtrn = stripes;
    // The size is a power of two: 1 means two pattern rows, used by turns. Even bitmap rows take
    // 0xFFFF and odd rows take 0x0000.
    rp->AreaPtSz = 1;
    IGraphics->SetPensAndMode(rp, 1, 0, JAM1);
    IGraphics->SetOutlinePen(rp, 3);
    // Centre (6,4) with radii 5 and 3 spans columns 1 to 11 and rows 1 to 7, both ends painted. In
    // JAM1 the clear pattern rows 3 and 5 keep their background between the outline pixels.
    ASSERT_EQ(IGraphics->AddAreaEllipse(rp, 6, 4, 5, 3), 0);
    ASSERT_EQ(IGraphics->AreaEnd(rp), 0);
    // Filled on the pattern's set rows only, outlined in the outline pen.
    EXPECT_EQ(Picture(rp, 0, 0, 13, 8), (std::vector<std::string>{
                                             "..............",
                                             "....33333.....",
                                             "..331111133...",
                                             ".3.........3..",
                                             ".31111111113..",
                                             ".3.........3..",
                                             "..331111133...",
                                             "....33333.....",
                                             "..............",
                                         }));
}

TEST_F(Areas, LimitsAndScratchSpace) {
    RastPort *rp = NewRastPort(64, 32, 1);
    Equip(rp, 3);
    EXPECT_EQ(IGraphics->StartAreaShape(rp, 0, 0), 0);
    EXPECT_EQ(IGraphics->AreaDraw(rp, 10, 0), 0);
    EXPECT_EQ(IGraphics->AreaDraw(rp, 10, 10), 0);
    EXPECT_EQ(IGraphics->AreaDraw(rp, 0, 10), -1); // the fourth vertex does not fit
    EXPECT_EQ(IGraphics->AddAreaEllipse(rp, 5, 5, 2, 2), -1);
    // Too small a TmpRas refuses the fill and keeps the shape for another try.
    TmpRas small;
    // The triangle touches 11 rows, so four bytes cannot hold even one bit per pixel of it.
    UBYTE tiny[4];
    IGraphics->InitTmpRas(&small, tiny, sizeof(tiny));
    rp->TmpRas = &small;
    IGraphics->SetAPen(rp, 1);
    EXPECT_EQ(IGraphics->AreaEnd(rp), -1);
    EXPECT_EQ(area_.Count, 3);
    EXPECT_EQ(IGraphics->GetPixel(rp, 9, 1), 0);
    // The second AreaEnd gets no new vertices, so it succeeds only if the refused one left the
    // collected shape intact.
    rp->TmpRas = &tmpras_;
    EXPECT_EQ(IGraphics->AreaEnd(rp), 0);
    EXPECT_EQ(IGraphics->GetPixel(rp, 9, 1), 1);
    // The triangle covers pixels with x >= y. Had the refused vertex (0,10) been stored, the shape
    // would be a square and (1,9) would be painted.
    EXPECT_EQ(IGraphics->GetPixel(rp, 1, 9), 0);
    // No area info at all.
    rp->AreaInfo = nullptr;
    EXPECT_EQ(IGraphics->StartAreaShape(rp, 0, 0), -1);
    EXPECT_EQ(IGraphics->AreaEnd(rp), -1);
}

TEST_F(Areas, FloodFillsUpToTheOutlineOrOverOneColour) {
    RastPort *rp = NewRastPort(16, 8, 2);
    Equip(rp, 4);
    // A box outline in pen 2 with a pen-3 dot inside.
    IGraphics->SetAPen(rp, 2);
    // The box is drawn with the A pen. SetOutlinePen further down merely names pen 2 as the colour
    // at which the flood stops.
    IGraphics->Move(rp, 2, 1);
    IGraphics->Draw(rp, 9, 1);
    IGraphics->Draw(rp, 9, 6);
    IGraphics->Draw(rp, 2, 6);
    IGraphics->Draw(rp, 2, 1);
    IGraphics->SetAPen(rp, 3);
    IGraphics->PutPixel(rp, 5, 3);
    IGraphics->SetAPen(rp, 1);
    IGraphics->SetOutlinePen(rp, 2);
    // Outline mode passes over any colour but the outline pen, so the pen-3 dot at (5,3) is
    // painted over and is missing from the expected picture.
    EXPECT_TRUE(IGraphics->FloodRegion(rp, FLOOD_OUTLINE, 4, 4));
    std::vector<std::string> outline = {
        "................", "..22222222......", "..21111112......", "..21111112......",
        "..21111112......", "..21111112......", "..22222222......", "................",
    };
    EXPECT_EQ(Picture(rp, 0, 0, 15, 7), outline);
    // Colour mode fills the run of the start pixel's colour only: here the outside.
    IGraphics->SetAPen(rp, 3);
    EXPECT_TRUE(IGraphics->FloodRegion(rp, FLOOD_COLOR, 0, 0));
    // The dots left in the picture are the pen-0 pixels around the box, and they are all connected
    // to (0,0). The box and its pen-1 inside must stay as they were.
    for (std::string &row : outline)
        for (char &c : row)
            if (c == '.') c = '3';
    EXPECT_EQ(Picture(rp, 0, 0, 15, 7), outline);
    // Column 20 lies outside the 16-pixel bitmap, so there is no start pixel to take a colour
    // from.
    EXPECT_FALSE(IGraphics->FloodRegion(rp, FLOOD_COLOR, 20, 0));
    rp->TmpRas = nullptr;
    EXPECT_FALSE(IGraphics->FloodRegion(rp, FLOOD_COLOR, 0, 0));
}

// Coordinates stay exact across wide bitmaps.
TEST_F(Areas, FloodFillsWideBitmaps) {
    RastPort *rp = NewRastPort(1920, 3, 1);
    Equip(rp, 4);
    IGraphics->SetAPen(rp, 1);
    // The line cuts the full height of the bitmap, so a flood from the right has no way round it.
    IGraphics->Move(rp, 1500, 0);
    IGraphics->Draw(rp, 1500, 2);
    IGraphics->SetAPen(rp, 1);
    EXPECT_TRUE(IGraphics->FloodRegion(rp, FLOOD_COLOR, 1919, 1));
    // The flood starts on row 1. These two pixels show that it spread to the rows above and below
    // and ran from the right edge up to the line.
    EXPECT_EQ(IGraphics->GetPixel(rp, 1501, 0), 1);
    EXPECT_EQ(IGraphics->GetPixel(rp, 1919, 2), 1);
    EXPECT_EQ(IGraphics->GetPixel(rp, 1499, 1), 0);
    EXPECT_EQ(IGraphics->GetPixel(rp, 476, 1), 0); // 1500 - 1024: not wrapped onto
}

} // namespace
