// Pixels between programs' memory and rastports through OmbraAPI.library: pixel arrays
// of every format, colour planes, single pixels and filled rectangles, through layers of
// windows on a screen of the board.
#include "ombraapi_fixture.h"
#include <cstring>

using namespace ombraapi_test;

namespace {

constexpr UBYTE kBytes[22] = {1, 1, 3, 3, 2, 2, 4, 4, 4, 4, 2, 2, 2, 2, 2, 1, 1, 2, 2, 2, 2, 1};

// A rectangle of an array in each format written to a bitmap of that format on the
// board and read back into a cleared array: the same bytes in the same places, and
// nothing around them. (Pen bitmaps take no array writes.)
TEST_F(OmbraApiTest, PixelArraysRoundTripInEveryFormat) {
    const ULONG formats[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 21};
    constexpr LONG kW = 24, kH = 10;
    for (ULONG f : formats) {
        SCOPED_TRACE(f);
        BitMap *bm = Alloc(40, 20, f);
        ASSERT_NE(bm, nullptr);
        ApiRenderInfo board = {};
        ASSERT_EQ(Api()->ApiLockBitMapOnBoard(bm, 0, &board, sizeof board), 1u) << "in card memory";
        Api()->ApiUnlockBitMapOnBoard(bm, 0);
        const LONG bpr = kW * kBytes[f];
        std::vector<UBYTE> source(size_t(bpr * kH)), back(size_t(bpr * kH), 0);
        for (size_t i = 0; i < source.size(); i++) source[i] = UBYTE(i * 37 + 11);
        const ApiRenderInfo in = {source.data(), WORD(bpr), 0, f};
        RastPort rp = RastPortOn(bm);
        Api()->ApiWritePixelArray(&in, 2, 1, &rp, 5, 3, 12, 6);
        // In the bitmap: array pixel (2 + i, 1 + j) at (5 + i, 3 + j).
        ApiRenderInfo mem = {};
        ASSERT_EQ(Api()->ApiLockBitMap(bm, &mem, sizeof mem), 1u);
        int misplaced = 0;
        for (LONG j = 0; j < 6; j++)
            for (LONG i = 0; i < 12 * kBytes[f]; i++) {
                const UBYTE got = static_cast<UBYTE *>(mem.Memory)[(3 + j) * mem.BytesPerRow + 5 * kBytes[f] + i];
                if (got != source[size_t((1 + j) * bpr + 2 * kBytes[f] + i)] && misplaced++ < 3)
                    ADD_FAILURE() << "written: row " << j << " byte " << i;
            }
        Api()->ApiUnlockBitMap(bm, 0);
        const ApiRenderInfo out = {back.data(), WORD(bpr), 0, f};
        Api()->ApiReadPixelArray(&out, 0, 0, &rp, 3, 2, 16, 8); // two pixels and a row around it
        // What the bitmap held around the rectangle: its clear value, read the same way.
        std::vector<UBYTE> cleared(size_t(bpr), 0);
        const ApiRenderInfo edge = {cleared.data(), WORD(bpr), 0, f};
        Api()->ApiReadPixelArray(&edge, 0, 0, &rp, 3, 2, 1, 1);
        int wrong = 0;
        for (LONG y = 0; y < 8; y++)
            for (LONG x = 0; x < 16; x++)
                for (LONG b = 0; b < kBytes[f]; b++) {
                    const bool inside = x >= 2 && x < 14 && y >= 1 && y < 7;
                    const UBYTE want = inside ? source[size_t(y * bpr + x * kBytes[f] + b)] : cleared[size_t(b)];
                    if (back[size_t(y * bpr + x * kBytes[f] + b)] != want && wrong++ < 3)
                        ADD_FAILURE() << "pixel " << x << ", " << y << " byte " << b;
                }
    }
}

// An ARGB32 array written to a 16-bit bitmap keeps the top bits of each component.
TEST_F(OmbraApiTest, PixelArraysConvertToTheBitMapsFormat) {
    BitMap *bm = Alloc(8, 2, OMBPF_RGB16);
    ASSERT_NE(bm, nullptr);
    const UBYTE argb[8] = {0x00, 0xFF, 0x80, 0x10, 0x00, 0x12, 0x34, 0x56};
    const ApiRenderInfo in = {const_cast<UBYTE *>(argb), 8, 0, OMBPF_ARGB32};
    RastPort rp = RastPortOn(bm);
    Api()->ApiWritePixelArray(&in, 0, 0, &rp, 1, 1, 2, 1);
    ApiRenderInfo info = {};
    ASSERT_EQ(Api()->ApiLockBitMap(bm, &info, sizeof info), 1u);
    const UBYTE *p = static_cast<UBYTE *>(info.Memory) + info.BytesPerRow + 2;
    const UWORD first = UWORD(p[0] << 8 | p[1]), second = UWORD(p[2] << 8 | p[3]);
    Api()->ApiUnlockBitMap(bm, 0);
    EXPECT_EQ(first, (0xFF >> 3) << 11 | (0x80 >> 2) << 5 | 0x10 >> 3);
    EXPECT_EQ(second, (0x12 >> 3) << 11 | (0x34 >> 2) << 5 | 0x56 >> 3);
}

// Null arrays and rastports, unknown formats and sizes of 0 or below move nothing.
TEST_F(OmbraApiTest, PixelArrayArgumentsAreChecked) {
    BitMap *bm = Alloc(8, 8, OMBPF_ARGB32);
    ASSERT_NE(bm, nullptr);
    RastPort rp = RastPortOn(bm);
    UBYTE pixels[8 * 8 * 4];
    memset(pixels, 0xAB, sizeof pixels);
    const ApiRenderInfo bad[] = {{nullptr, 32, 0, OMBPF_ARGB32}, {pixels, 32, 0, 22}, {pixels, 0, 0, OMBPF_ARGB32},
                                 {pixels, -32, 0, OMBPF_ARGB32}};
    for (const ApiRenderInfo &info : bad) Api()->ApiWritePixelArray(&info, 0, 0, &rp, 0, 0, 8, 8);
    const ApiRenderInfo good = {pixels, 32, 0, OMBPF_ARGB32};
    Api()->ApiWritePixelArray(nullptr, 0, 0, &rp, 0, 0, 8, 8);
    Api()->ApiWritePixelArray(&good, 0, 0, nullptr, 0, 0, 8, 8);
    Api()->ApiWritePixelArray(&good, 0, 0, &rp, 0, 0, 0, 8);
    Api()->ApiWritePixelArray(&good, 0, 0, &rp, 0, 0, 8, -1);
    EXPECT_EQ(Api()->ApiReadPixel(&rp, 0, 0) & 0x00FFFFFF, 0u) << "nothing was written";
    // A pen bitmap gets nothing written either.
    BitMap *pens = Alloc(8, 8, OMBPF_CLUT8);
    ASSERT_NE(pens, nullptr);
    RastPort penRp = RastPortOn(pens);
    const ApiRenderInfo penArray = {pixels, 32, 0, OMBPF_CLUT8};
    Api()->ApiWritePixelArray(&penArray, 0, 0, &penRp, 0, 0, 8, 8);
    EXPECT_EQ(Api()->ApiReadPixel(&penRp, 1, 1), 0u);
    // A rastport on a bitmap that is not the system's gets nothing written.
    BitMap *planar = IGraphics->AllocBitMap(16, 8, 2, BMF_CLEAR, nullptr);
    ASSERT_NE(planar, nullptr);
    RastPort prp = RastPortOn(planar);
    Api()->ApiWritePixelArray(&good, 0, 0, &prp, 0, 0, 8, 8);
    EXPECT_EQ(IGraphics->GetPixel(&prp, 3, 3), 0);
    IGraphics->FreeBitMap(planar);
}

// Two pixels from three colour planes into a bitmap of each format, stored as the format
// packs them (the top bits of each component), and read back with the low bits 0.
TEST_F(OmbraApiTest, ColourPlanesInEachFormat) {
    struct Row {
        ULONG format;
        std::vector<UBYTE> stored;  // pixel (0xFF, 0x80, 0x01), then (0xFF, 0, 0)
        UBYTE r, g, b;              // the first read back
    };
    const Row rows[] = {
        {OMBPF_RGB24, {0xFF, 0x80, 0x01, 0xFF, 0x00, 0x00}, 0xFF, 0x80, 0x01},
        {OMBPF_BGR24, {0x01, 0x80, 0xFF, 0x00, 0x00, 0xFF}, 0xFF, 0x80, 0x01},
        {OMBPF_RGB16PC, {0x00, 0xFC, 0x00, 0xF8}, 0xF8, 0x80, 0x00},
        {OMBPF_RGB15PC, {0x00, 0x7E, 0x00, 0x7C}, 0xF8, 0x80, 0x00},
        {OMBPF_ARGB32, {0x00, 0xFF, 0x80, 0x01, 0x00, 0xFF, 0x00, 0x00}, 0xFF, 0x80, 0x01},
        {OMBPF_ABGR32, {0x00, 0x01, 0x80, 0xFF, 0x00, 0x00, 0x00, 0xFF}, 0xFF, 0x80, 0x01},
        {OMBPF_RGBA32, {0xFF, 0x80, 0x01, 0x00, 0xFF, 0x00, 0x00, 0x00}, 0xFF, 0x80, 0x01},
        {OMBPF_BGRA32, {0x01, 0x80, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00}, 0xFF, 0x80, 0x01},
        {OMBPF_RGB16, {0xFC, 0x00, 0xF8, 0x00}, 0xF8, 0x80, 0x00},
        {OMBPF_RGB15, {0x7E, 0x00, 0x7C, 0x00}, 0xF8, 0x80, 0x00},
        {OMBPF_BGR16PC, {0x1F, 0x04, 0x1F, 0x00}, 0xF8, 0x80, 0x00},
        {OMBPF_BGR15PC, {0x1F, 0x02, 0x1F, 0x00}, 0xF8, 0x80, 0x00},
    };
    // Planes of 4 x 2 pixels; the transfer starts at plane pixel (1, 1).
    UBYTE red[8] = {0, 0, 0, 0, 0, 0xFF, 0xFF, 0}, green[8] = {0, 0, 0, 0, 0, 0x80, 0x00, 0},
          blue[8] = {0, 0, 0, 0, 0, 0x01, 0x00, 0};
    const ApiTrueColorInfo planes = {1, 4, red, green, blue};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.format);
        BitMap *bm = Alloc(16, 8, row.format);
        ASSERT_NE(bm, nullptr);
        RastPort rp = RastPortOn(bm);
        Api()->ApiWriteTrueColorData(&planes, 1, 1, &rp, 3, 2, 2, 1);
        ApiRenderInfo info = {};
        ASSERT_EQ(Api()->ApiLockBitMap(bm, &info, sizeof info), 1u);
        const UBYTE *p = static_cast<UBYTE *>(info.Memory) + 2 * info.BytesPerRow + 3 * kBytes[row.format];
        const std::vector<UBYTE> stored(p, p + row.stored.size());
        // The neighbours keep the bitmap's clear value (the pixel at 0, 0).
        const UBYTE *origin = static_cast<UBYTE *>(info.Memory);
        const UBYTE before = p[-1], after = p[row.stored.size()];
        const UBYTE clearLast = origin[kBytes[row.format] - 1], clearFirst = origin[0];
        Api()->ApiUnlockBitMap(bm, 0);
        EXPECT_EQ(stored, row.stored);
        EXPECT_EQ(before, clearLast);
        EXPECT_EQ(after, clearFirst);

        UBYTE r[2] = {}, g[2] = {}, b[2] = {};
        const ApiTrueColorInfo back = {1, 2, r, g, b};
        Api()->ApiReadTrueColorData(&back, 0, 0, &rp, 3, 2, 2, 1);
        EXPECT_EQ(r[0], row.r);
        EXPECT_EQ(g[0], row.g);
        EXPECT_EQ(b[0], row.b);
        EXPECT_EQ(r[1], row.r & 0xF8 ? row.r : 0) << "(0xFF, 0, 0) back";
        EXPECT_EQ(g[1], 0);
    }
    // The colour planes reach no pen, YUV or alpha bitmap.
    for (ULONG f : {ULONG(OMBPF_CLUT8), ULONG(OMBPF_ALPHA8)}) {
        SCOPED_TRACE(f);
        BitMap *bm = Alloc(16, 8, f);
        ASSERT_NE(bm, nullptr);
        RastPort rp = RastPortOn(bm);
        Api()->ApiWriteTrueColorData(&planes, 1, 1, &rp, 0, 0, 2, 1);
        ApiRenderInfo info = {};
        ASSERT_EQ(Api()->ApiLockBitMap(bm, &info, sizeof info), 1u);
        const UBYTE *p = static_cast<UBYTE *>(info.Memory);
        EXPECT_EQ(p[0] | p[1], 0) << "a pen or alpha bitmap clears to 0";
        Api()->ApiUnlockBitMap(bm, 0);
        UBYTE r[2] = {7, 7}, g[2] = {7, 7}, b[2] = {7, 7};
        const ApiTrueColorInfo back = {1, 2, r, g, b};
        Api()->ApiReadTrueColorData(&back, 0, 0, &rp, 0, 0, 2, 1);
        EXPECT_EQ(r[0], 7) << "nothing read";
    }
}

// Without a layer: the pixel must lie in the bitmap; a fill starts inside and is cut to
// the last column and row; the colour planes are cut to the bitmap.
TEST_F(OmbraApiTest, PixelsAndFillsAreKeptInsideTheBitMap) {
    BitMap *bm = Alloc(40, 20, OMBPF_ARGB32);
    ASSERT_NE(bm, nullptr);
    const LONG width = LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH));
    RastPort rp = RastPortOn(bm);
    Api()->ApiRectFill(&rp, 30, 5, 5000, 5000, 0x00A0B0C0);
    const ULONG untouched = Api()->ApiReadPixel(&rp, 0, 0); // the clear value
    EXPECT_EQ(Api()->ApiReadPixel(&rp, width - 1, 19), 0x00A0B0C0u) << "filled up to the last column and row";
    EXPECT_EQ(Api()->ApiReadPixel(&rp, 30, 5), 0x00A0B0C0u);
    EXPECT_EQ(Api()->ApiReadPixel(&rp, 29, 5), untouched);
    EXPECT_EQ(Api()->ApiReadPixel(&rp, 30, 4), untouched);
    Api()->ApiRectFill(&rp, -1, 0, 10, 10, 0x00FFFFFF);
    Api()->ApiRectFill(&rp, 0, 20, 10, 30, 0x00FFFFFF);
    Api()->ApiRectFill(&rp, 5, 5, 4, 10, 0x00FFFFFF);
    EXPECT_EQ(Api()->ApiReadPixel(&rp, 5, 5), untouched) << "a fill must start inside and not end before it starts";

    Api()->ApiWritePixel(&rp, 3, 4, 0x00010203);
    EXPECT_EQ(Api()->ApiReadPixel(&rp, 3, 4), 0x00010203u);
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {width, 0}, {0, 20}, {0x7FFFFFFF, 0}}) {
        Api()->ApiWritePixel(&rp, x, y, 0x00FFFFFF);
        EXPECT_EQ(Api()->ApiReadPixel(&rp, x, y), 0u) << x << ", " << y;
    }
    Api()->ApiWritePixel(nullptr, 0, 0, 0);
    EXPECT_EQ(Api()->ApiReadPixel(nullptr, 0, 0), 0u);

    UBYTE r[8] = {1, 2, 3, 4, 5, 6, 7, 8}, g[8] = {}, b[8] = {};
    const ApiTrueColorInfo planes = {1, 8, r, g, b};
    Api()->ApiWriteTrueColorData(&planes, 0, 0, &rp, width - 2, 0, 8, 1);
    EXPECT_EQ(Api()->ApiReadPixel(&rp, width - 1, 0), 0x00020000u) << "cut to the bitmap";
    Api()->ApiWriteTrueColorData(&planes, 0, 0, &rp, width, 0, 8, 1); // starts outside: nothing
    Api()->ApiWriteTrueColorData(&planes, 0, 0, &rp, 0, 1, 8, 0);
    Api()->ApiWriteTrueColorData(&planes, 0, 0, &rp, 0, 1, -8, 1);
    EXPECT_EQ(Api()->ApiReadPixel(&rp, 0, 1), untouched);
}

// Through a window's layer: only the parts of the window that show are written or
// read; a pixel under another window reads 0 and keeps that window's colour.
TEST_F(OmbraApiTest, WindowsLayersClipEveryTransfer) {
    const OverlappingWindows windows = OpenOverlappingWindows();
    ASSERT_NE(windows.screen, nullptr);
    ASSERT_NE(windows.under, nullptr);
    ASSERT_NE(windows.over, nullptr);
    Screen *screen = windows.screen;
    Window *under = windows.under, *over = windows.over;
    RastPort whole = RastPortOn(screen->RastPort.BitMap);
    Api()->ApiRectFill(over->RPort, 0, 0, 199, 149, 0x0000FF00);
    Api()->ApiRectFill(under->RPort, 0, 0, 199, 149, 0x00FF0000);
    const ULONG red = Api()->ApiReadPixel(&whole, 60, 60), green = Api()->ApiReadPixel(&whole, 160, 110);
    EXPECT_EQ(red & 0x00FFFFFF, 0x00FF0000u);
    EXPECT_EQ(green & 0x00FFFFFF, 0x0000FF00u) << "the covered part of the lower window was not filled";
    // (120, 70) of the lower window is screen (170, 120), under the upper window.
    EXPECT_EQ(Api()->ApiReadPixel(under->RPort, 120, 70), 0u);
    EXPECT_EQ(Api()->ApiReadPixel(under->RPort, 10, 10), red);
    Api()->ApiWritePixel(under->RPort, 120, 70, 0x000000FF);
    EXPECT_EQ(Api()->ApiReadPixel(&whole, 170, 120), green);
    Api()->ApiWritePixel(over->RPort, 20, 20, 0x000000FF);
    EXPECT_EQ(Api()->ApiReadPixel(&whole, 170, 120) & 0x00FFFFFF, 0x000000FFu) << "window coordinates";

    // A pixel array across both: the lower window gets only its showing part, from the
    // matching place of the array.
    std::vector<UBYTE> array(200 * 150 * 4, 0);
    for (LONG y = 0; y < 150; y++)
        for (LONG x = 0; x < 200; x++) array[size_t((y * 200 + x) * 4 + 3)] = UBYTE(x);
    const ApiRenderInfo in = {array.data(), 800, 0, OMBPF_ARGB32};
    Api()->ApiWritePixelArray(&in, 0, 0, under->RPort, 0, 0, 200, 150);
    Api()->ApiWritePixel(&whole, 0, 0, 90);
    EXPECT_EQ(Api()->ApiReadPixel(&whole, 50 + 90, 50 + 40), Api()->ApiReadPixel(&whole, 0, 0));
    EXPECT_EQ(Api()->ApiReadPixel(&whole, 170, 120) & 0x00FFFFFF, 0x000000FFu) << "the upper window kept its pixel";

    IIntuition->CloseWindow(over);
    IIntuition->CloseWindow(under);
    EXPECT_EQ(Api()->ApiCloseScreen(screen), 1);
}

} // namespace
