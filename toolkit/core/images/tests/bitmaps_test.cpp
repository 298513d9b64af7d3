// Bitmap services: brushes decoded from ILBM files that netpbm made (compared with what
// netpbm reads back from them), run-length data that overruns a row, masks, remapping,
// the tiled fill and the ghosting pattern, read back from real bitmaps and rastports.
#include "../../tests/drawing_fixture.h"
#include "../tiled_blit.h"
#include "../../tests/ilbm_fixture.h"
#include <kel/ids/services.h>

namespace kel::testing {
namespace {

// Checks the bitmap services by drawing or decoding into real bitmaps and comparing every pixel
// with a value worked out in the test. The brush tests share BrushRenderInfo, which installs a
// known pen table, and BrushPen, which states the pen expected for each picture colour under that
// table, so the two must change together. Brush hands raw header and body bytes to the decoder.
// Bitmaps and masks returned by the services belong to the test, which frees them before the
// render info.
class BitmapsTest : public DrawingTest {
protected:
    // A render info whose toolkit pens keep the brush colours 1-8 apart (but 5, which
    // shares colour 1's pen).
    KEL_RenderInfo *BrushRenderInfo(Screen *s) {
        // The pens are written straight into the table, so results do not depend on the screen's
        // own colours. A null result is still returned, and callers have to check it.
        KEL_RenderInfo *ri = kel_->KELP_GetRenderInfo(s, nullptr);
        EXPECT_NE(ri, nullptr);
        const UWORD pens[KELPEN_COUNT] = {3, 6, 7, 8, 4, 2, 1, 9};
        if (ri) memcpy(ri->PenTable, pens, sizeof pens);
        return ri;
    }
    // The screen pen the brush map gives colour c on a screen of that depth.
    static LONG BrushPen(UBYTE c, ULONG depth) {
        // Colours 9 and 10 follow the depth, the last two pens of the screen: 14 and 15 at depth
        // 4, 254 and 255 at depth 8. Their -1 entries are never reached. c must be below 16.
        static const LONG kMap[16] = {0, 1, 2, 3, 4, 1, 6, 7, 8, -1, -1, 2, 2, 2, 2, 2};
        if (c == 9) return LONG((1u << depth) - 2);
        if (c == 10) return LONG((1u << depth) - 1);
        return kMap[c];
    }
    BitMap *Brush(KEL_RenderInfo *ri, const Bmhd &bmhd, const std::vector<UBYTE> &body, BitMap **mask = nullptr) {
        return kel_->KELP_GetMBR(ri, reinterpret_cast<const BitMapHeader *>(&bmhd), body.data(), mask);
    }
};

TEST_F(BitmapsTest, NetpbmIlbmFilesDecodeToThePixelsNetpbmReadsBack) {
    Screen *s = OpenScreen(4);
    KEL_RenderInfo *ri = BrushRenderInfo(s);
    ASSERT_NE(ri, nullptr);
    struct Fixture {
        const char *name;
        UBYTE compression, depth;
    } fixtures[] = {{"packed", 1, 3}, {"plain", 0, 3}, {"wide", 1, 5}};
    // The three files cover packed and unpacked bodies and a picture with more planes than the
    // four of the screen.
    for (const Fixture &f : fixtures) {
        std::string base = std::string(KEL_ILBM_DIR) + "/" + f.name;
        Ilbm ilbm = ReadIlbm(base + ".ilbm");
        std::vector<std::vector<ULONG>> expected = ReadPpm(base + ".ppm");
        ASSERT_EQ(ilbm.bmhd.compression, f.compression) << f.name;
        ASSERT_EQ(ilbm.bmhd.depth, f.depth) << f.name;
        ASSERT_EQ(expected.size(), ilbm.bmhd.height);
        std::vector<UBYTE> body(ilbm.body.begin(), ilbm.body.end());
        BitMap *mask = nullptr;
        BitMap *bm = Brush(ri, ilbm.bmhd, body, &mask);
        ASSERT_NE(bm, nullptr) << f.name;
        // The result takes the screen's depth, not the picture's 3 or 5 planes.
        EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_DEPTH), 4u);
        auto got = Pixels(bm, ilbm.bmhd.width, ilbm.bmhd.height);
        // Pixels must not be given a null mask, so got stands in until the assertion below reports
        // it.
        auto maskBits = mask ? Pixels(mask, ilbm.bmhd.width, ilbm.bmhd.height) : got;
        ASSERT_NE(mask, nullptr) << "the picture has colour 0";
        int wrong = 0;
        for (size_t y = 0; y < expected.size(); y++)
            for (size_t x = 0; x < expected[y].size(); x++) {
                // The reference holds RGB values, so the colour number is recovered by looking the
                // value up in the palette. The first match wins, which needs distinct palette
                // entries; a missing colour yields the palette's size and fails the next line.
                auto index = std::find(ilbm.palette.begin(), ilbm.palette.end(), expected[y][x]) - ilbm.palette.begin();
                ASSERT_LT(size_t(index), ilbm.palette.size());
                if (got[y][x] != BrushPen(UBYTE(index), 4)) wrong++;
                // The mask has to be 1 exactly where the picture's colour is not 0, whatever pen
                // that colour became.
                if (maskBits[y][x] != (index != 0)) wrong++;
            }
        EXPECT_EQ(wrong, 0) << f.name;
        kel_->KELP_FreeBitMap(mask);
        kel_->KELP_FreeBitMap(bm);
    }
    kel_->KELP_FreeRenderInfo(ri);
}

TEST_F(BitmapsTest, RunsPassingTheRowEndRefuseTheWholeBody) {
    Screen *s = OpenScreen(4);
    KEL_RenderInfo *ri = BrushRenderInfo(s);
    Bmhd bmhd{16, 2, 0, 0, 1, 0, 1, 0, 0, 1, 1, 16, 2}; // two bytes a row, one plane, ByteRun1
    struct Case {
        const char *what;
        std::vector<UBYTE> body;
        bool decodes;
    } cases[] = {
        {"repeat and copy", {0xff, 0xf0, 0x01, 0x0f, 0x0f}, true},
        {"no-op runs are skipped", {0x80, 0xff, 0xaa, 0x80, 0x01, 0x55, 0x55}, true},
        {"copy past the end", {0x02, 0xff, 0xff, 0xff, 0xff, 0xff}, false},
        {"repeat past the end", {0xff, 0x00, 0xfe, 0x00}, false},
        {"last run passes the end", {0xff, 0x00, 0x00, 0xaa, 0x01, 0xaa, 0xaa}, false},
    };
    for (const Case &c : cases) {
        // The non-null start value shows that a refused body really sets the mask to null instead
        // of leaving it untouched.
        BitMap *mask = reinterpret_cast<BitMap *>(1);
        BitMap *bm = Brush(ri, bmhd, c.body, &mask);
        EXPECT_EQ(bm != nullptr, c.decodes) << c.what;
        if (!bm) {
            EXPECT_EQ(mask, nullptr) << c.what;
            continue;
        }
        auto px = Pixels(bm, 16, 2);
        EXPECT_EQ(px[0][0], 1) << c.what; // colour 1: pen 1
        kel_->KELP_FreeBitMap(mask);
        kel_->KELP_FreeBitMap(bm);
    }
    // Rows come out right: 0xf0 0xf0 then 0x0f 0x0f.
    BitMap *bm = Brush(ri, bmhd, cases[0].body);
    ASSERT_NE(bm, nullptr);
    auto px = Pixels(bm, 16, 2);
    std::vector<LONG> row0, row1;
    for (int x = 0; x < 16; x++) {
        row0.push_back(px[0][size_t(x)]);
        row1.push_back(px[1][size_t(x)]);
    }
    EXPECT_EQ(row0, (std::vector<LONG>{1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(row1, (std::vector<LONG>{0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1}));
    kel_->KELP_FreeBitMap(bm);
    kel_->KELP_FreeRenderInfo(ri);
}

TEST_F(BitmapsTest, MaskPlaneRowsAreSkippedAndHighColoursFollowTheScreen) {
    Screen *deep = OpenScreen(8);
    KEL_RenderInfo *ri = BrushRenderInfo(deep);
    ASSERT_NE(ri, nullptr);
    // Four planes and a mask row, uncompressed: colours 9, 10, 15, 0 in pixels 0-3.
    Bmhd bmhd{4, 1, 0, 0, 4, 1, 0, 0, 0, 1, 1, 4, 1};
    // Each row is padded to two bytes. Reading the top bits down the planes, pixel 0 has planes 0
    // and 3 set, 1 + 8 = 9; pixel 1 has 2 + 8 = 10; pixel 2 has all four, 15. The fifth pair is
    // the mask row.
    std::vector<UBYTE> body = {0xa0, 0, 0x60, 0, 0x20, 0, 0xe0, 0, 0xff, 0xff};
    BitMap *mask = nullptr;
    BitMap *bm = Brush(ri, bmhd, body, &mask);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(Pixels(bm, 4, 1)[0], (std::vector<LONG>{254, 255, 2, 0}));
    ASSERT_NE(mask, nullptr);
    // The file's mask row is all ones, yet pixel 3 must be 0: the mask comes from colour 0, and
    // the row is merely stepped over.
    EXPECT_EQ(Pixels(mask, 4, 1)[0], (std::vector<LONG>{1, 1, 1, 0}));
    kel_->KELP_FreeBitMap(mask);
    kel_->KELP_FreeBitMap(bm);

    // With the eight-colour icon palette colours 9 and 10 are pens 6 and 7.
    ri->Flags |= KELRIF_ICONPALETTE;
    bm = Brush(ri, bmhd, body);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(Pixels(bm, 4, 1)[0], (std::vector<LONG>{6, 7, 2, 0}));
    kel_->KELP_FreeBitMap(bm);

    // A body without transparent pixels has no mask.
    bmhd.width = 16;
    // Plane 0 is set across the full word, so all sixteen pixels are colour 1 and none is
    // transparent.
    body = {0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0};
    mask = reinterpret_cast<BitMap *>(1);
    bm = Brush(ri, bmhd, body, &mask);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(mask, nullptr);
    kel_->KELP_FreeBitMap(bm);
    kel_->KELP_FreeRenderInfo(ri);
}

TEST_F(BitmapsTest, MasksClonesAndRemapping) {
    BitMap *bm = kel_->KELP_AllocBitMap(16, 2, 3, BMF_CLEAR, nullptr);
    ASSERT_NE(bm, nullptr);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = bm;
    // Row 0 runs through pens 0 to 7, with pen 0 at x = 0 and x = 8; row 1 uses 1 to 7, so it must
    // come out fully set in the mask.
    for (int x = 0; x < 16; x++) {
        IGraphics->SetAPen(&rp, ULONG(x % 8));
        IGraphics->PutPixel(&rp, WORD(x), 0);
        IGraphics->SetAPen(&rp, ULONG(1 + x % 7));
        IGraphics->PutPixel(&rp, WORD(x), 1);
    }
    BitMap *mask = kel_->KELP_MaskBitMap(bm);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(kel_->KELP_GetBitMapAttr(mask, BMA_DEPTH), 1u);
    auto m = Pixels(mask, 16, 2);
    for (int x = 0; x < 16; x++) {
        EXPECT_EQ(m[0][size_t(x)], x % 8 != 0) << x;
        EXPECT_EQ(m[1][size_t(x)], 1) << x;
    }
    kel_->KELP_FreeBitMap(mask);

    BitMap *clone = kel_->KELP_CloneBitMap(bm, nullptr);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Pixels(clone, 16, 2), Pixels(bm, 16, 2));
    EXPECT_EQ(kel_->KELP_GetBitMapAttr(clone, BMA_DEPTH), 3u);
    kel_->KELP_FreeBitMap(clone);

    UBYTE table[256];
    // A reversed table sends pen 0 to 255 and pen 7 to 248, so a lost upper plane in the result
    // would show.
    for (int k = 0; k < 256; k++) table[k] = UBYTE(255 - k);
    BitMap *remapped = kel_->KELP_RemapBitMap(bm, 12, table);
    ASSERT_NE(remapped, nullptr);
    EXPECT_EQ(kel_->KELP_GetBitMapAttr(remapped, BMA_DEPTH), 8u) << "clipped to 8";
    auto from = Pixels(bm, 16, 2), to = Pixels(remapped, 16, 2);
    for (size_t y = 0; y < 2; y++)
        for (size_t x = 0; x < 16; x++) EXPECT_EQ(to[y][x], 255 - from[y][x]);
    kel_->KELP_FreeBitMap(remapped);

    // Without any colour-0 pixel there is nothing to mask.
    IGraphics->SetAPen(&rp, 5);
    // Covers both rows with one pen other than 0, which removes the transparent pixels from row 0.
    IGraphics->FillRastRect(&rp, 0, 0, 15, 1);
    EXPECT_EQ(kel_->KELP_MaskBitMap(bm), nullptr);
    kel_->KELP_FreeBitMap(bm);
}

TEST_F(BitmapsTest, TiledFillPlacesShiftedTilesWithFewBlits) {
    const LONG tw = 8, th = 4;
    BitMap *tile = IGraphics->AllocBitMap(tw, th, 4, BMF_CLEAR, nullptr);
    BitMap *dest = IGraphics->AllocBitMap(200, 120, 4, BMF_CLEAR, nullptr);
    ASSERT_TRUE(tile && dest);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = tile;
    for (LONG y = 0; y < th; y++)
        for (LONG x = 0; x < tw; x++) {
            // Tile colours start at 1, so they never match the cleared destination. The most
            // distant pixel (7, 3) gives 1 + 16 % 15 = 2.
            IGraphics->SetAPen(&rp, ULONG(1 + (x + 3 * y) % 15));
            IGraphics->PutPixel(&rp, WORD(x), WORD(y));
        }
    auto tilePixels = Pixels(tile, tw, th);
    struct Case {
        LONG xOffset, yOffset;
        Rectangle rect;
        int maxBlits;
    } cases[] = {
        {0, 0, {10, 10, 14, 12}, 1},    // smaller than the tile: one blit
        {3, 1, {10, 10, 14, 12}, 4},
        {0, 0, {0, 0, 199, 119}, 1 + 5 + 5},
        {5, 2, {7, 9, 170, 100}, 4 + 5 + 5},
    };
    for (const Case &c : cases) {
        // Minterm 0x00 writes zeros whatever the source holds. It runs before the spy exists, so
        // it is not counted.
        IGraphics->BltBitMap(dest, 0, 0, dest, 0, 0, 200, 120, 0x00, 0xff, nullptr); // clear
        int blits = 0;
        {
            GfxSpy<LONG(GfxIFace *, const BitMap *, WORD, WORD, BitMap *, WORD, WORD, WORD, WORD, UBYTE, UBYTE, PLANEPTR)>
                spy(offsetof(GfxIFace, BltBitMap));
            // The spy lives just around this call, and its count is read before the scope closes.
            KELP_BltBitMapTiled(tile, c.xOffset, c.yOffset, tw, th, dest, &c.rect);
            blits = spy.calls;
        }
        EXPECT_LE(blits, c.maxBlits);
        // The upper limit alone would also accept no blit at all.
        if (c.maxBlits == 1) {
            EXPECT_EQ(blits, 1);
        }
        auto got = Pixels(dest, 200, 120);
        int wrong = 0;
        for (LONG y = 0; y < 120; y++)
            for (LONG x = 0; x < 200; x++) {
                bool inside = x >= c.rect.MinX && x <= c.rect.MaxX && y >= c.rect.MinY && y <= c.rect.MaxY;
                // Tiles are anchored at the rectangle's corner plus the offsets, not at the
                // bitmap's origin. In the last case the corner (7, 9) shows tile pixel (5, 2), and
                // x = 10 wraps to (3 + 5) % 8 = 0. Pixels outside must still be 0, which catches
                // tiles spilling over the edge.
                LONG want = inside ? tilePixels[size_t((y - c.rect.MinY + c.yOffset) % th)]
                                               [size_t((x - c.rect.MinX + c.xOffset) % tw)]
                                   : 0;
                if (got[size_t(y)][size_t(x)] != want) wrong++;
            }
        EXPECT_EQ(wrong, 0) << "offsets " << c.xOffset << "," << c.yOffset;
    }
    IGraphics->FreeBitMap(dest);
    IGraphics->FreeBitMap(tile);
}

TEST_F(BitmapsTest, GhostingPatternOverAnAreaInTheRastportsDrawMode) {
    Screen *s = OpenScreen(4);
    KEL_RenderInfo *ri = kel_->KELP_GetRenderInfo(s, nullptr);
    ASSERT_NE(ri, nullptr);
    BitMap *bm = IGraphics->AllocBitMap(40, 8, 4, BMF_CLEAR, nullptr);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = bm;
    ri->RastPort = &rp;
    const LONG shadow = ri->PenTable[KELPEN_SHADOW];
    // JAM1 leaves the pattern's clear pixels alone; JAM2 fills them with the background pen.
    for (ULONG mode : {ULONG(JAM1), ULONG(JAM2)}) {
        // The base fill sets its own draw mode because the previous round leaves JAM1 behind; the
        // mode under test is set only afterwards.
        IGraphics->SetDrMd(&rp, JAM2);
        IGraphics->SetAPen(&rp, 9);
        IGraphics->FillRastRect(&rp, 0, 0, 39, 7);
        IGraphics->SetDrMd(&rp, mode);
        IGraphics->SetBPen(&rp, 3);
        kel_->KELP_DrawDisablePattern(ri, 2, 1, 30, 5);
        EXPECT_EQ(rp.AreaPtrn, nullptr) << "the pattern is removed again";
        auto px = Pixels(&rp, 0, 0, 40, 8);
        int wrong = 0;
        for (LONG y = 0; y < 8; y++)
            for (LONG x = 0; x < 40; x++) {
                // The pattern is aligned to the rastport, not to the area's left edge. On row 1, x
                // = 3 reads bit 12 of 0x1111 and is set, while x = 2 reads bit 13 and is clear:
                // pen 9 stays under JAM1, pen 3 appears under JAM2.
                UWORD row = (y & 1) ? 0x1111 : 0x4444;
                // Left 2 with width 30 ends at x = 31, and top 1 with height 5 ends at y = 5, both
                // inclusive.
                bool inside = x >= 2 && x <= 31 && y >= 1 && y <= 5;
                bool set = row >> (15 - (x & 15)) & 1;
                LONG want = !inside ? 9 : set ? shadow : mode == JAM1 ? 9 : 3;
                if (px[size_t(y)][size_t(x)] != want) wrong++;
            }
        EXPECT_EQ(wrong, 0) << "mode " << mode;
    }
    // rp is a local and its bitmap is about to go, so the render info must let go of it before
    // either is released.
    ri->RastPort = nullptr;
    IGraphics->FreeBitMap(bm);
    kel_->KELP_FreeRenderInfo(ri);
}

} // namespace
} // namespace kel::testing
