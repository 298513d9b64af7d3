// Pointer blending pixel by pixel against a reference written from the blend's definition:
// each colour c = (background c x (256 - alpha) + source c x alpha) / 256, rounded down,
// with the background read and the result written in each format's own layout.
#include <gtest/gtest.h>
#include <vidcore/pointer_blend.h>
#include <random>
#include <vector>

namespace vidcore_test {
namespace {

struct Rgb {
    unsigned r, g, b;
};

// A format's pixel as bytes <-> its colour: 24-bit orders, 32-bit orders (index of the
// red, green, blue bytes) and 16-bit fields.
struct Layout {
    ULONG format;
    int bytes;
    int red, green, blue;         // byte positions (3 and 4 bytes)
    bool little;                  // 16 bits: value stored low byte first
    int rShift, gShift, bShift, gBits;
};
const Layout kLayouts[] = {
    {2, 3, 0, 1, 2},  {3, 3, 2, 1, 0},  {6, 4, 1, 2, 3},  {7, 4, 3, 2, 1},  {8, 4, 0, 1, 2},  {9, 4, 2, 1, 0},
    {4, 2, 0, 0, 0, true, 11, 5, 0, 6},   {5, 2, 0, 0, 0, true, 10, 5, 0, 5},  {10, 2, 0, 0, 0, false, 11, 5, 0, 6},
    {11, 2, 0, 0, 0, false, 10, 5, 0, 5}, {12, 2, 0, 0, 0, true, 0, 5, 11, 6}, {13, 2, 0, 0, 0, true, 0, 5, 10, 5},
};

unsigned Widen(unsigned v, int bits) { return bits == 5 ? (v << 3 | v >> 2) : (v << 2 | v >> 4); }

Rgb Read(const Layout &l, const UBYTE *p) {
    if (l.bytes > 2) return {p[l.red], p[l.green], p[l.blue]};
    const unsigned v = l.little ? (p[1] << 8 | p[0]) : (p[0] << 8 | p[1]);
    return {Widen(v >> l.rShift & 31, 5), Widen(v >> l.gShift & ((1u << l.gBits) - 1), l.gBits), Widen(v >> l.bShift & 31, 5)};
}

void Write(const Layout &l, UBYTE *p, Rgb c) {
    if (l.bytes > 2) {
        for (int k = 0; k < l.bytes; k++) p[k] = 0;
        p[l.red] = UBYTE(c.r);
        p[l.green] = UBYTE(c.g);
        p[l.blue] = UBYTE(c.b);
        return;
    }
    const unsigned v = (c.r >> 3) << l.rShift | (c.g >> (8 - l.gBits)) << l.gShift | (c.b >> 3) << l.bShift;
    p[l.little ? 1 : 0] = UBYTE(v >> 8);
    p[l.little ? 0 : 1] = UBYTE(v);
}

unsigned Mix(unsigned bg, unsigned src, unsigned a) { return (bg * (256 - a) + src * a) / 256; }

TEST(PointerBlend, EveryDirectFormatMatchesTheReferenceWithSkips) {
    const ULONG width = 7, height = 3, srcRow = 10;
    const LONG bgSkip = 5, outSkip = 3;
    std::mt19937 rng(7);
    for (const Layout &l : kLayouts) {
        SCOPED_TRACE(l.format);
        std::vector<ULONG> src(srcRow * height);
        for (ULONG &s : src) s = rng();
        src[0] = 0x00FFFFFF;  // alpha 0: the background again
        src[1] = 0xFFFF0000;  // alpha 255 red over anything: red 254 at most
        const LONG bgRow = LONG(width) * l.bytes + bgSkip, outRow = LONG(width) * l.bytes + outSkip;
        std::vector<UBYTE> bg(size_t(bgRow) * height), out(size_t(outRow) * height, 0xA5), expected(out);
        for (UBYTE &b : bg) b = UBYTE(rng());
        for (ULONG y = 0; y < height; y++)
            for (ULONG x = 0; x < width; x++) {
                const ULONG s = src[y * srcRow + x], a = s >> 24;
                const Rgb b = Read(l, &bg[y * bgRow + x * l.bytes]);
                Write(l, &expected[y * outRow + x * l.bytes],
                      {Mix(b.r, s >> 16 & 0xFF, a), Mix(b.g, s >> 8 & 0xFF, a), Mix(b.b, s & 0xFF, a)});
            }
        vidcore::BlendPointerPixels(src.data(), srcRow - width, bg.data(), bgSkip, out.data(), outSkip, width,
                                    LONG(height), l.format);
        EXPECT_EQ(out, expected);
    }
}

TEST(PointerBlend, Rgba32UnderHalfAlphaAveragesEachColourByte) {
    const UBYTE bg[8] = {10, 20, 30, 40, 200, 100, 50, 7};
    const ULONG src[2] = {0x00FFFFFF, 0x80646464};
    UBYTE out[8];
    vidcore::BlendPointerPixels(src, 0, bg, 0, out, 0, 2, 1, 8);
    const UBYTE expected[8] = {10, 20, 30, 0, (200 + 100) / 2, (100 + 100) / 2, (50 + 100) / 2, 0};
    EXPECT_EQ(std::vector<UBYTE>(out, out + 8), std::vector<UBYTE>(expected, expected + 8));
}

TEST(PointerBlend, OtherFormatsZeroWidthAndZeroHeightWriteNothing) {
    const ULONG src[4] = {0xFF112233, 0xFF112233, 0xFF112233, 0xFF112233};
    const UBYTE bg[16] = {};
    for (ULONG format : {0u, 1u, 14u, 21u, 6u, 6u}) {
        std::vector<UBYTE> out(16, 0x5A);
        const ULONG width = format == 6 ? 0 : 4;
        vidcore::BlendPointerPixels(src, 0, bg, 0, out.data(), 0, width, 1, format);
        vidcore::BlendPointerPixels(src, 0, bg, 0, out.data(), 0, 4, 0, 6);
        EXPECT_EQ(out, std::vector<UBYTE>(16, 0x5A)) << format;
    }
}

} // namespace
} // namespace vidcore_test
