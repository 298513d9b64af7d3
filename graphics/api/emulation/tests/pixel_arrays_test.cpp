// The older library's pixel-array transfers in each array format, against the public
// library's transfer of the same pixels and against the pixel layouts written out here:
// plain bitmaps, a window partly hidden by another, the 68k entries, the refusals.
#include "hexagraph_fixture.h"
#include <intuition/intuition.h>
#include <cstring>
#include <vector>

namespace ombraapi_test {
namespace {

class ArrayTest : public HexaGraphTest {
protected:
    // The bytes of a rectangle of a bitmap, row after row.
    std::vector<UBYTE> Pixels(BitMap *bm, LONG x, LONG y, LONG w, LONG h) {
        std::vector<UBYTE> out;
        ApiRenderInfo info = {};
        if (Api()->ApiLockBitMap(bm, &info, sizeof info) != 1) return out;
        const ULONG bpp = Api()->ApiGetBitMapAttr(bm, OMBBMA_BYTESPERPIXEL);
        for (LONG r = 0; r < h; r++) {
            const UBYTE *row = static_cast<UBYTE *>(info.Memory) + (y + r) * info.BytesPerRow + x * bpp;
            out.insert(out.end(), row, row + w * bpp);
        }
        Api()->ApiUnlockBitMap(bm, 0);
        return out;
    }
    // One pixel's bytes.
    std::vector<UBYTE> Pixel(BitMap *bm, LONG x, LONG y) { return Pixels(bm, x, y, 1, 1); }
    void Fill(BitMap *bm, ULONG colour) {
        RastPort rp = RastPortOn(bm);
        Api()->ApiRectFill(&rp, 0, 0, 4095, 4095, colour);
    }
};

// A source array of a format's bytes per pixel, row after row with a modulo, filled
// with a pattern that differs in every byte.
struct Source {
    std::vector<UBYTE> bytes;
    ULONG modulo;
    Source(ULONG bpp, ULONG w, ULONG h, ULONG pad = 5) : bytes((w * bpp + pad) * h), modulo(w * bpp + pad) {
        for (size_t i = 0; i < bytes.size(); i++) bytes[i] = UBYTE(i * 37 + 11);
    }
    UBYTE *At(ULONG x, ULONG y, ULONG bpp) { return bytes.data() + y * modulo + x * bpp; }
};

UWORD Rgb16(UBYTE r, UBYTE g, UBYTE b) { return UWORD((r >> 3) << 11 | (g >> 2) << 5 | b >> 3); }
UWORD Bgr15Pc(UBYTE r, UBYTE g, UBYTE b) {
    const UWORD v = UWORD((b >> 3) << 10 | (g >> 3) << 5 | r >> 3);
    return UWORD(v >> 8 | v << 8); // low byte first
}
std::vector<UBYTE> Be16(UWORD v) { return {UBYTE(v >> 8), UBYTE(v)}; }
std::vector<UBYTE> Be32(ULONG v) { return {UBYTE(v >> 24), UBYTE(v >> 16), UBYTE(v >> 8), UBYTE(v)}; }

// Array format -> the public library's format of the same bytes (raw: the bitmap's).
ULONG PublicFormat(UBYTE format, ULONG destination) {
    switch (format) {
    case HGXRECTFMT_RGB: return OMBPF_RGB24;
    case HGXRECTFMT_RGBA: return OMBPF_RGBA32;
    case HGXRECTFMT_ARGB: return OMBPF_ARGB32;
    case HGXRECTFMT_LUT8: return OMBPF_CLUT8;
    default: return destination;
    }
}
constexpr ULONG kBytes[] = {3, 4, 4, 1, 1};

// Each array format into bitmaps of several formats gives the public write's pixels;
// RGB bytes into RGB16 and ARGB32 are also checked against the layouts themselves.
TEST_F(ArrayTest, WritesAsThePublicWriteInEveryColourFormat) {
    const ULONG destinations[] = {OMBPF_RGB16, OMBPF_ARGB32, OMBPF_RGB24, OMBPF_BGRA32, OMBPF_BGR15PC};
    const UBYTE formats[] = {HGXRECTFMT_RGB, HGXRECTFMT_RGBA, HGXRECTFMT_ARGB, HGXRECTFMT_LUT8, HGXRECTFMT_RAW};
    for (ULONG dest : destinations) {
        for (UBYTE format : formats) {
            SCOPED_TRACE(testing::Message() << "bitmap " << dest << " array " << int(format));
            const ULONG bpp = format == HGXRECTFMT_RAW ? Api()->ApiGetBitMapAttr(Alloc(1, 1, dest), OMBBMA_BYTESPERPIXEL)
                                                       : kBytes[format];
            Source src(bpp, 20, 12);
            BitMap *mine = Alloc(40, 20, dest), *theirs = Alloc(40, 20, dest);
            ASSERT_TRUE(mine && theirs);
            RastPort a = RastPortOn(mine), b = RastPortOn(theirs);
            EXPECT_EQ(Hgx()->WriteArrayHgx(src.bytes.data(), 3, 2, UWORD(src.modulo), &a, 7, 5, 13, 8, format), 13u * 8);
            ApiRenderInfo info = {src.bytes.data(), WORD(src.modulo), 0, PublicFormat(format, dest)};
            Api()->ApiWritePixelArray(&info, 3, 2, &b, 7, 5, 13, 8);
            EXPECT_EQ(Pixels(mine, 0, 0, 40, 20), Pixels(theirs, 0, 0, 40, 20));
            if (format == HGXRECTFMT_RGB && dest == OMBPF_RGB16) {
                const UBYTE *p = src.At(3 + 4, 2 + 6, 3);
                EXPECT_EQ(Pixel(mine, 7 + 4, 5 + 6), Be16(Rgb16(p[0], p[1], p[2])));
            }
            if (format == HGXRECTFMT_RGBA && dest == OMBPF_ARGB32) {
                const UBYTE *p = src.At(3 + 12, 2 + 7, 4);
                const std::vector<UBYTE> got = Pixel(mine, 7 + 12, 5 + 7);
                EXPECT_EQ(std::vector<UBYTE>(got.begin() + 1, got.end()), (std::vector<UBYTE>{p[0], p[1], p[2]}));
            }
        }
    }
}

// Grey levels are stored as (g, g, g) in the bitmap's layout, 0 in a 32-bit alpha byte.
TEST_F(ArrayTest, GreyLevelsInEachLayout) {
    struct Case {
        ULONG format;
        std::vector<UBYTE> (*of)(UBYTE g);
    };
    const Case cases[] = {
        {OMBPF_RGB16, [](UBYTE g) { return Be16(Rgb16(g, g, g)); }},
        {OMBPF_BGR15PC, [](UBYTE g) { return Be16(Bgr15Pc(g, g, g)); }},
        {OMBPF_RGB24, [](UBYTE g) { return std::vector<UBYTE>{g, g, g}; }},
        {OMBPF_ARGB32, [](UBYTE g) { return std::vector<UBYTE>{0, g, g, g}; }},
        {OMBPF_RGBA32, [](UBYTE g) { return std::vector<UBYTE>{g, g, g, 0}; }},
    };
    Source src(1, 16, 6);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        BitMap *bm = Alloc(32, 16, c.format);
        ASSERT_NE(bm, nullptr);
        Fill(bm, 0xFF123456);
        RastPort rp = RastPortOn(bm);
        EXPECT_EQ(Hgx()->WriteArrayHgx(src.bytes.data(), 1, 1, UWORD(src.modulo), &rp, 2, 3, 10, 4, HGXRECTFMT_GREY8),
                  40u);
        for (LONG y = 0; y < 4; y++)
            for (LONG x = 0; x < 10; x++) EXPECT_EQ(Pixel(bm, 2 + x, 3 + y), c.of(*src.At(1 + x, 1 + y, 1))) << x << "," << y;
        // A rectangle running off the bitmap is cut to it.
        EXPECT_EQ(Hgx()->WriteArrayHgx(src.bytes.data(), 0, 0, UWORD(src.modulo), &rp, 28, 14, 10, 4, HGXRECTFMT_GREY8),
                  40u);
        EXPECT_EQ(Pixel(bm, 31, 15), c.of(*src.At(3, 1, 1)));
        // The signed form keeps them grey too, also reaching left of the bitmap.
        EXPECT_EQ(Hgx()->WriteArrayLayerHgx(src.bytes.data(), 4, 2, UWORD(src.modulo), &rp, -2, 8, 5, 2,
                                            HGXRECTFMT_GREY8),
                  10u);
        EXPECT_EQ(Pixel(bm, 0, 8), c.of(*src.At(6, 2, 1)));
        EXPECT_EQ(Pixel(bm, 2, 9), c.of(*src.At(8, 3, 1)));
    }
}

// Into a bitmap of pens only pens go, copied as they are; a single row at the top of the
// array needs no row length; what cannot be done answers 0 and changes nothing.
TEST_F(ArrayTest, PensRowsAndRefusals) {
    BitMap *pens = Alloc(24, 8, OMBPF_CLUT8);
    ASSERT_NE(pens, nullptr);
    RastPort rp = RastPortOn(pens);
    Source src(1, 16, 6);
    EXPECT_EQ(Hgx()->WriteArrayHgx(src.bytes.data(), 2, 1, UWORD(src.modulo), &rp, 4, 2, 9, 3, HGXRECTFMT_LUT8), 27u);
    for (LONG y = 0; y < 3; y++) {
        const std::vector<UBYTE> row = Pixels(pens, 4, 2 + y, 9, 1);
        EXPECT_EQ(row, std::vector<UBYTE>(src.At(2, 1 + y, 1), src.At(2, 1 + y, 1) + 9)) << y;
    }
    const std::vector<UBYTE> before = Pixels(pens, 0, 0, 24, 8);
    for (UBYTE format : {0, 1, 2, 4, 5, 6})
        EXPECT_EQ(Hgx()->WriteArrayHgx(src.bytes.data(), 0, 0, UWORD(src.modulo), &rp, 0, 0, 8, 4, format), 0u)
            << int(format);
    EXPECT_EQ(Pixels(pens, 0, 0, 24, 8), before);

    BitMap *bm = Alloc(24, 8, OMBPF_ARGB32);
    RastPort deep = RastPortOn(bm);
    Fill(bm, 0x00000000);
    const UBYTE row[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(Hgx()->WriteArrayHgx(const_cast<UBYTE *>(row), 0, 0, 0, &deep, 5, 6, 3, 1, HGXRECTFMT_RGB), 3u);
    EXPECT_EQ(Pixels(bm, 5, 6, 3, 1), (std::vector<UBYTE>{0xFF, 1, 2, 3, 0xFF, 4, 5, 6, 0xFF, 7, 8, 9}))
        << "colours without alpha come opaque";
    EXPECT_EQ(Hgx()->WriteArrayHgx(const_cast<UBYTE *>(row), 0, 0, 0, &deep, 5, 6, 3, 2, HGXRECTFMT_RGB), 0u)
        << "two rows need a row length";
    EXPECT_EQ(Hgx()->WriteArrayHgx(nullptr, 0, 0, 9, &deep, 0, 0, 3, 1, HGXRECTFMT_RGB), 0u);
    EXPECT_EQ(Hgx()->WriteArrayHgx(const_cast<UBYTE *>(row), 0, 0, 9, nullptr, 0, 0, 3, 1, HGXRECTFMT_RGB), 0u);
    EXPECT_EQ(Hgx()->WriteArrayHgx(const_cast<UBYTE *>(row), 0, 0, 9, &deep, 0, 0, 0, 1, HGXRECTFMT_RGB), 0u);
    UBYTE plane[16 * 4] = {};
    BitMap plain = {};
    plain.BytesPerRow = 16, plain.Rows = 4, plain.Depth = 1, plain.Planes[0] = plane;
    RastPort platform = RastPortOn(&plain);
    EXPECT_EQ(Hgx()->WriteArrayHgx(const_cast<UBYTE *>(row), 0, 0, 9, &platform, 0, 0, 3, 1, HGXRECTFMT_LUT8), 0u)
        << "a bitmap of the platform's own";
}

// Reads give the public read's bytes in each colour format; pens are not read, nor from a
// bitmap of pens.
TEST_F(ArrayTest, ReadsAsThePublicRead) {
    BitMap *bm = Alloc(30, 10, OMBPF_RGB16);
    ASSERT_NE(bm, nullptr);
    Source pattern(2, 30, 10, 0);
    RastPort rp = RastPortOn(bm);
    ApiRenderInfo fill = {pattern.bytes.data(), WORD(pattern.modulo), 0, OMBPF_RGB16};
    Api()->ApiWritePixelArray(&fill, 0, 0, &rp, 0, 0, 30, 10);
    for (UBYTE format : {0, 1, 2}) {
        SCOPED_TRACE(int(format));
        Source mine(kBytes[format], 16, 8), theirs(kBytes[format], 16, 8);
        EXPECT_EQ(Hgx()->ReadArrayHgx(mine.bytes.data(), 2, 1, UWORD(mine.modulo), &rp, 9, 2, 12, 6, format), 72u);
        ApiRenderInfo info = {theirs.bytes.data(), WORD(theirs.modulo), 0, PublicFormat(format, 0)};
        Api()->ApiReadPixelArray(&info, 2, 1, &rp, 9, 2, 12, 6);
        EXPECT_EQ(mine.bytes, theirs.bytes);
        const UWORD v = UWORD(pattern.At(9 + 3, 2 + 4, 2)[0] << 8 | pattern.At(9 + 3, 2 + 4, 2)[1]);
        const UBYTE *p = mine.At(2 + 3, 1 + 4, kBytes[format]) + (format == HGXRECTFMT_ARGB ? 1 : 0);
        EXPECT_EQ(p[0] >> 3, v >> 11) << "red in the top bits";
        EXPECT_EQ(p[2] >> 3, v & 0x1F);
    }
    Source out(4, 4, 4);
    EXPECT_EQ(Hgx()->ReadArrayHgx(out.bytes.data(), 0, 0, UWORD(out.modulo), &rp, 0, 0, 4, 4, HGXRECTFMT_LUT8), 0u);
    BitMap *pens = Alloc(8, 8, OMBPF_CLUT8);
    RastPort prp = RastPortOn(pens);
    EXPECT_EQ(Hgx()->ReadArrayHgx(out.bytes.data(), 0, 0, UWORD(out.modulo), &prp, 0, 0, 4, 4, HGXRECTFMT_ARGB), 0u);
}

// Indices through a table of 0xAARRGGBB colours, stored in each layout; a table of
// another layout draws nothing but still answers the count.
TEST_F(ArrayTest, ColourTableWritesInEachLayout) {
    ULONG table[256];
    for (ULONG i = 0; i < 256; i++) table[i] = (i * 0x01030507u) ^ 0x80402010u;
    struct Case {
        ULONG format;
        std::vector<UBYTE> (*of)(ULONG c);
    };
    const Case cases[] = {
        {OMBPF_ARGB32, [](ULONG c) { return Be32(c); }},
        {OMBPF_RGBA32, [](ULONG c) { return Be32(c << 8 | c >> 24); }},
        {OMBPF_BGRA32, [](ULONG c) { return Be32(__builtin_bswap32(c)); }},
        {OMBPF_BGR24, [](ULONG c) { return std::vector<UBYTE>{UBYTE(c), UBYTE(c >> 8), UBYTE(c >> 16)}; }},
        {OMBPF_RGB16, [](ULONG c) { return Be16(Rgb16(UBYTE(c >> 16), UBYTE(c >> 8), UBYTE(c))); }},
    };
    Source src(1, 20, 6);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        BitMap *bm = Alloc(32, 12, c.format);
        ASSERT_NE(bm, nullptr);
        RastPort rp = RastPortOn(bm);
        EXPECT_EQ(Hgx()->WriteLutArrayHgx(src.bytes.data(), 3, 1, UWORD(src.modulo), &rp, table, 4, 2, 15, 5,
                                          HGXCTABFMT_XRGB8),
                  75u);
        for (LONG y = 0; y < 5; y++)
            for (LONG x = 0; x < 15; x++)
                EXPECT_EQ(Pixel(bm, 4 + x, 2 + y), c.of(table[*src.At(3 + x, 1 + y, 1)])) << x << "," << y;
        const std::vector<UBYTE> before = Pixels(bm, 0, 0, 32, 12);
        EXPECT_EQ(Hgx()->WriteLutArrayHgx(src.bytes.data(), 0, 0, UWORD(src.modulo), &rp, table, 0, 0, 15, 5, 1), 75u);
        EXPECT_EQ(Pixels(bm, 0, 0, 32, 12), before);
    }
    BitMap *pens = Alloc(8, 8, OMBPF_CLUT8);
    RastPort prp = RastPortOn(pens);
    EXPECT_EQ(Hgx()->WriteLutArrayHgx(src.bytes.data(), 0, 0, UWORD(src.modulo), &prp, table, 0, 0, 4, 4, 0), 0u);
    BitMap *bm = Alloc(8, 8, OMBPF_ARGB32);
    RastPort rp = RastPortOn(bm);
    EXPECT_EQ(Hgx()->WriteLutArrayHgx(src.bytes.data(), 0, 0, UWORD(src.modulo), &rp, nullptr, 0, 0, 4, 4, 0), 0u);
}

// The blend of each byte: (255 - a) parts of the bitmap and a parts of the array, each
// product cut to its top byte, a = source alpha x global alpha / 256.
UBYTE BlendByte(UBYTE d, UBYTE s, ULONG a) { return UBYTE((((255 - a) * d) >> 8) + ((a * s) >> 8)); }

TEST_F(ArrayTest, AlphaArraysBlendByTheirAlphaAndTheGlobalOne) {
    BitMap *bm = Alloc(16, 4, OMBPF_ARGB32);
    ASSERT_NE(bm, nullptr);
    const ULONG under = 0x40C08020;
    Fill(bm, under);
    const UBYTE src[3][4] = {{0xFF, 0x10, 0xF0, 0x77}, {0x00, 0xEE, 0xEE, 0xEE}, {0x80, 0x90, 0x30, 0xFF}};
    RastPort rp = RastPortOn(bm);
    for (ULONG global : {0x80000000u, 0xFF000000u}) {
        SCOPED_TRACE(global);
        Fill(bm, under);
        EXPECT_EQ(Hgx()->WriteAlphaArrayHgx(const_cast<UBYTE *>(&src[0][0]), 0, 0, 12, &rp, 2, 1, 3, 1, global), 3u);
        const std::vector<UBYTE> d = Be32(under);
        for (int i = 0; i < 3; i++) {
            const ULONG a = (ULONG(src[i][0]) * (global >> 24)) >> 8;
            std::vector<UBYTE> want = d;
            if (a) for (int k = 0; k < 4; k++) want[k] = BlendByte(d[k], src[i][k], a);
            EXPECT_EQ(Pixel(bm, 2 + i, 1), want) << i;
        }
        EXPECT_EQ(Pixel(bm, 5, 1), d) << "outside the rectangle";
        // Wider than an ARGB row of a band can be (8192 pixels are 32768 bytes): refused,
        // the row length of the program's array notwithstanding.
        EXPECT_EQ(Hgx()->WriteAlphaArrayHgx(const_cast<UBYTE *>(&src[0][0]), 0, 0, 12, &rp, 0, 0, 8192, 1, global), 0u);
        EXPECT_EQ(Pixel(bm, 0, 0), d) << "the refused write drew nothing";
    }
    BitMap *pens = Alloc(8, 8, OMBPF_CLUT8);
    RastPort prp = RastPortOn(pens);
    EXPECT_EQ(Hgx()->WriteAlphaArrayHgx(const_cast<UBYTE *>(&src[0][0]), 0, 0, 12, &prp, 0, 0, 3, 1, ~0u), 0u);
}

// A 2 x 2 array into 4 x 4 doubles each pixel, in each format the bitmap takes; colours
// are not scaled into pens.
TEST_F(ArrayTest, ScalingDoublesEachPixel) {
    BitMap *bm = Alloc(12, 8, OMBPF_ARGB32);
    ASSERT_NE(bm, nullptr);
    RastPort rp = RastPortOn(bm);
    const UBYTE rgb[2][6] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    EXPECT_EQ(Hgx()->ScaleArrayHgx(const_cast<UBYTE *>(&rgb[0][0]), 2, 2, 6, &rp, 3, 2, 4, 4, HGXRECTFMT_RGB), 16u);
    for (LONG y = 0; y < 4; y++)
        for (LONG x = 0; x < 4; x++) {
            const UBYTE *p = &rgb[y / 2][(x / 2) * 3];
            const std::vector<UBYTE> got = Pixel(bm, 3 + x, 2 + y);
            EXPECT_EQ(std::vector<UBYTE>(got.begin() + 1, got.end()), (std::vector<UBYTE>{p[0], p[1], p[2]}))
                << x << "," << y;
        }
    const UBYTE grey[2][2] = {{0x00, 0x40}, {0x80, 0xFF}};
    BitMap *bm16 = Alloc(8, 8, OMBPF_RGB16);
    RastPort rp16 = RastPortOn(bm16);
    EXPECT_EQ(Hgx()->ScaleArrayHgx(const_cast<UBYTE *>(&grey[0][0]), 2, 2, 2, &rp16, 0, 0, 4, 4, HGXRECTFMT_GREY8), 16u);
    for (LONG y = 0; y < 4; y++)
        for (LONG x = 0; x < 4; x++) {
            const UBYTE g = grey[y / 2][x / 2];
            EXPECT_EQ(Pixel(bm16, x, y), Be16(Rgb16(g, g, g))) << x << "," << y;
        }
    BitMap *pens = Alloc(8, 8, OMBPF_CLUT8);
    RastPort prp = RastPortOn(pens);
    EXPECT_EQ(Hgx()->ScaleArrayHgx(const_cast<UBYTE *>(&rgb[0][0]), 2, 2, 6, &prp, 0, 0, 4, 4, HGXRECTFMT_RGB), 0u);
    EXPECT_EQ(Hgx()->ScaleArrayHgx(const_cast<UBYTE *>(&grey[0][0]), 2, 2, 2, &prp, 0, 0, 4, 4, HGXRECTFMT_LUT8), 16u);
    EXPECT_EQ(Pixels(pens, 0, 2, 4, 1), (std::vector<UBYTE>{0x80, 0x80, 0xFF, 0xFF}));
    EXPECT_EQ(Hgx()->ScaleArrayHgx(const_cast<UBYTE *>(&rgb[0][0]), 0, 2, 6, &rp, 0, 0, 4, 4, HGXRECTFMT_RGB), 0u);
}

// Into a window half hidden by another: the hidden part keeps its pixels, the visible
// part is the public write's; the signed form takes a rectangle reaching left of the
// window's origin.
TEST_F(ArrayTest, LayeredRastPortsKeepWhatIsHidden) {
    Screen *screen = Api()->ApiOpenScreenTags(OMBSA_DisplayID, IdOf(1024, 768) | 0x102, OMBSA_Quiet, TRUE, TAG_END);
    ASSERT_NE(screen, nullptr);
    Window *back = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Left, 100, WA_Top, 100, WA_Width, 200,
                                              WA_Height, 100, WA_Borderless, TRUE, TAG_END);
    Window *front = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Left, 150, WA_Top, 100, WA_Width,
                                               100, WA_Height, 100, WA_Borderless, TRUE, TAG_END);
    ASSERT_TRUE(back && front);
    BitMap *sbm = screen->RastPort.BitMap;
    Source src(3, 80, 10);
    auto check = [&](const char *what, auto write) {
        SCOPED_TRACE(what);
        Api()->ApiRectFill(&screen->RastPort, 0, 0, 1023, 767, 0x00FFFFFF);
        const std::vector<UBYTE> hidden = Pixels(sbm, 150, 110, 30, 5);
        write();
        EXPECT_EQ(Pixels(sbm, 150, 110, 30, 5), hidden) << "the front window's pixels";
        const UBYTE *p = src.At(1 + 10, 2 + 3, 3);
        EXPECT_EQ(Pixel(sbm, 100 + 20 + 10, 100 + 10 + 3), Be16(Rgb16(p[0], p[1], p[2])));
    };
    check("plain", [&] {
        EXPECT_EQ(Hgx()->WriteArrayHgx(src.bytes.data(), 1, 2, UWORD(src.modulo), back->RPort, 20, 10, 60, 5,
                                       HGXRECTFMT_RGB),
                  300u);
    });
    check("signed", [&] {
        const std::vector<UBYTE> kept = src.bytes;
        EXPECT_EQ(Hgx()->WriteArrayLayerHgx(src.bytes.data(), 11, 2, UWORD(src.modulo), back->RPort, 30, 10, 50, 5,
                                            HGXRECTFMT_RGB),
                  250u);
        EXPECT_EQ(src.bytes, kept) << "the program's array is only read";
    });
    check("scaled", [&] {
        Source whole(3, 60, 5, 0);
        for (LONG y = 0; y < 5; y++) memcpy(whole.At(0, y, 3), src.At(1, 2 + y, 3), 60 * 3);
        EXPECT_EQ(Hgx()->ScaleArrayHgx(whole.bytes.data(), 60, 5, UWORD(whole.modulo), back->RPort, 20, 10, 60, 5,
                                       HGXRECTFMT_RGB),
                  300u);
    });
    // Left of the window's origin: the part inside is written, the array follows.
    Api()->ApiRectFill(&screen->RastPort, 0, 0, 1023, 767, 0x00FFFFFF);
    EXPECT_EQ(Hgx()->WriteArrayLayerHgx(src.bytes.data(), 0, 0, UWORD(src.modulo), back->RPort, -4, 0, 8, 1,
                                        HGXRECTFMT_RGB),
              8u);
    const UBYTE *p = src.At(4, 0, 3);
    EXPECT_EQ(Pixel(sbm, 100, 100), Be16(Rgb16(p[0], p[1], p[2])));
    EXPECT_EQ(Pixel(sbm, 99, 100), Be16(0xFFFF)) << "nothing left of the window";
    // Pens scaled into the screen go through its colour table as written pens do.
    const UBYTE pens[2][2] = {{1, 2}, {3, 4}};
    const UBYTE doubled[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    EXPECT_EQ(Hgx()->ScaleArrayHgx(const_cast<UBYTE *>(&pens[0][0]), 2, 2, 2, &screen->RastPort, 500, 500, 4, 4,
                                   HGXRECTFMT_LUT8),
              16u);
    EXPECT_EQ(Hgx()->WriteArrayHgx(const_cast<UBYTE *>(&doubled[0][0]), 0, 0, 4, &screen->RastPort, 600, 500, 4, 4,
                                   HGXRECTFMT_LUT8),
              16u);
    EXPECT_EQ(Pixels(sbm, 500, 500, 4, 4), Pixels(sbm, 600, 500, 4, 4));
    EXPECT_NE(Pixel(sbm, 500, 500), Pixel(sbm, 503, 503)) << "pens 1 and 4 differ";
    IIntuition->CloseWindow(front);
    IIntuition->CloseWindow(back);
    EXPECT_EQ(Api()->ApiCloseScreen(screen), 1);
}

// The 68k entries take their words from the low halves of the registers and the format
// from the low byte.
TEST_F(ArrayTest, SixtyEightKEntriesReadTheirRegisters) {
    BitMap *bm = Alloc(16, 8, OMBPF_ARGB32);
    ASSERT_NE(bm, nullptr);
    RastPort rp = RastPortOn(bm);
    Fill(bm, 0);
    UBYTE rgb[4 * 3] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    auto regs = [&](APTR array, std::initializer_list<ULONG> d) {
        Regs68k r{};
        r.a[0] = ULONG(array);
        r.a[1] = ULONG(&rp);
        int i = 0;
        for (ULONG v : d) r.d[i++] = v;
        return r;
    };
    // Write: entry at -216, (0, 0) in the array, modulo 12, to (2, 3), 4 x 1, RGB.
    EXPECT_EQ(Call68k(-216, regs(rgb, {0xFFFF0000, 0xABCD0000, 0x1234000C, 0x55550002, 0x66660003, 0x77770004,
                                       0x88880001, 0x12345600})),
              4u);
    EXPECT_EQ(Pixel(bm, 3, 3), (std::vector<UBYTE>{0xFF, 40, 50, 60}));
    // Read back ARGB (-210).
    UBYTE argb[16] = {};
    EXPECT_EQ(Call68k(-210, regs(argb, {0, 0, 16, 2, 3, 4, 1, 0xFF02})), 4u);
    EXPECT_EQ(argb[9], 70);
    // The signed form (-228) takes x = -1 from d3's low half.
    EXPECT_EQ(Call68k(-228, regs(rgb, {0, 0, 12, 0x0000FFFF, 5, 2, 1, HGXRECTFMT_RGB})), 2u);
    EXPECT_EQ(Pixel(bm, 0, 5), (std::vector<UBYTE>{0xFF, 40, 50, 60}));
    // Scale (-180): 1 x 1 into 2 x 2.
    EXPECT_EQ(Call68k(-180, regs(rgb, {1, 1, 3, 10, 4, 2, 2, HGXRECTFMT_RGB})), 4u);
    EXPECT_EQ(Pixel(bm, 11, 5), (std::vector<UBYTE>{0xFF, 10, 20, 30}));
    // Table write (-330): the table in a2.
    ULONG table[256] = {};
    table[7] = 0x00A0B0C0;
    UBYTE idx[2] = {7, 7};
    Regs68k lut = regs(idx, {0, 0, 2, 12, 7, 2, 1, 0});
    lut.a[2] = ULONG(table);
    EXPECT_EQ(Call68k(-330, lut), 2u);
    EXPECT_EQ(Pixel(bm, 13, 7), (std::vector<UBYTE>{0, 0xA0, 0xB0, 0xC0}));
    // Alpha write (-336): the global alpha in d7's top byte.
    UBYTE over[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Call68k(-336, regs(over, {0, 0, 4, 0, 0, 1, 1, 0xFF000000})), 1u);
    EXPECT_EQ(Pixel(bm, 0, 0)[1], BlendByte(0, 0xFF, (0xFFu * 0xFF) >> 8));
}

} // namespace
} // namespace ombraapi_test
