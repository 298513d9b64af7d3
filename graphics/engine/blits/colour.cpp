// Colour encoding for every format, with the full-range luminance/chrominance transform in
// 16.16 fixed point for the YUV formats.
#include <pixelengine/colour.h>
#include "../memory/pixel_layout.h"

namespace pixelengine {

namespace {

// The order matters: W picks a row of the table by its YuvWeight value. The first three add up to
// 1, and each chroma pair to 0.5, so a grey's chroma cancels out.
constexpr double kWeights[kYuvWeights] = {0.299, 0.587, 0.114, 0.16874, 0.33126, 0.41869, 0.08131, 0.5};

// Evaluated at compile time. Each entry is truncated after adding 0.005, which keeps a product
// that falls just short of a whole number from losing one.
constexpr YuvWeightTable MakeWeights() {
    YuvWeightTable w{};
    for (int c = 0; c < kYuvWeights; c++)
        for (int i = 0; i < 256; i++) w.t[c][i] = ULONG(i * kWeights[c] * 65536 + 0.005);
    return w;
}
// Table look-ups never leave the 256 entries, whatever the caller passes.
ULONG W(YuvWeight c, ULONG i) { return YuvWeightTables.t[c][i & 0xFF]; }

ULONG ClampByte(LONG v) { return v < 0 ? 0 : v > 255 ? 255 : ULONG(v); }

struct Yuv {
    ULONG y, u, v;
};
// The chroma differences are taken unsigned and may wrap; the cast to LONG restores the sign and
// the shift rounds down. Pure red gives y 76, u -44 + 128 = 84 and v 127 + 128 = 255.
Yuv ToYuv(ULONG r, ULONG g, ULONG b) {
    const ULONG y = (W(W299, r) + W(W587, g) + W(W114, b)) >> 16;
    const LONG u = LONG(W(W5, b) - W(W33126, g) - W(W16874, r)) >> 16;
    const LONG v = LONG(W(W5, r) - W(W41869, g) - W(W08131, b)) >> 16;
    return {y > 255 ? 255 : y, ClampByte(u + 128), ClampByte(v + 128)};
}

// n must lie between 1 and 31, as a shift by 32 is undefined.
constexpr ULONG Rotate(ULONG x, unsigned n) { return (x << n) | (x >> (32 - n)); }

// The one-byte packing of format 15, as a fixed sequence of word operations.
ULONG Pack15(const Yuv &c) {
    ULONG w = c.y << 24 | c.v << 16 | c.y << 8 | c.u;
    w |= (c.v & 0xFC) << 24;
    const ULONG k = c.y >> 3;
    // The low half shrinks to 14 bits: luma in bits 6-13, the top six bits of u below it.
    w = (w & 0xFFFF0000) | ((w >> 2) & 0x3FFF);
    // Rotating left by 27 moves the word right by five, the width of k. Nothing is cleared before
    // k is ORed in, so the sequence can't be reordered.
    ULONG x = Rotate(w, 26) | k;
    for (int i = 0; i < 3; i++) x = Rotate(x, 27) | k;
    return Rotate(x, 27);
}

// Either half of the result holds the pixel: 0x1234 becomes 0x12341234.
ULONG Both(ULONG h) { return (h & 0xFFFF) * 0x10001; }

} // namespace

constinit const YuvWeightTable YuvWeightTables = MakeWeights();

ULONG EncodeColorARGB(ULONG a, ULONG r, ULONG g, ULONG b, ULONG format) {
    // Components are bytes; larger values are cut so no table is read outside its entries.
    a &= 0xFF, g &= 0xFF, b &= 0xFF;
    // r itself stays uncut because formats 0 and 1 return it whole, as a pen number.
    const ULONG r8 = r & 0xFF;
    switch (format) {
    case 0: case 1: return r;
    case 2: return 0xFF000000 | b << 16 | g << 8 | r8;
    case 3: return 0xFF000000 | r8 << 16 | g << 8 | b;
    case 6: return a << 24 | r8 << 16 | g << 8 | b;
    case 7: return a << 24 | b << 16 | g << 8 | r8;
    case 8: return r8 << 24 | g << 16 | b << 8 | a;
    case 9: return b << 24 | g << 16 | r8 << 8 | a;
    case 4: case 10: case 12:
        return Both(layout::InMemoryOrder16(format, layout::Pack16(format, r8 >> 3, g >> 2, b >> 3)));
    case 5: case 11: case 13:
        return Both(layout::InMemoryOrder16(format, 0x8000 | layout::Pack16(format, r8 >> 3, g >> 2, b >> 3)));
    case 14: case 15: case 16: case 17: case 18: {
        const Yuv c = ToYuv(r8, g, b);
        switch (format) {
        // Both luma bytes are equal, since one colour covers the pair of pixels.
        case 14: return c.y << 24 | c.u << 16 | c.y << 8 | c.v;
        case 15: return Pack15(c);
        case 16: return c.y << 24 | c.y << 16 | c.u << 8 | c.y;
        case 17: return c.y << 24 | c.v << 16 | c.y << 8 | c.u;
        default: return c.u << 24 | c.y << 16 | c.v << 8 | c.y;
        }
    }
    case 19: case 20: case 21: case 22: return 0;
    default: return r;
    }
}

// For formats 0 and 1 only the red byte survives, so 0x00050000 gives pen 5.
ULONG EncodeColor(ULONG colour, ULONG format) {
    return EncodeColorARGB(colour >> 24, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, format);
}

ULONG EncodeColorComponents(ULONG red, ULONG green, ULONG blue, ULONG format) {
    return EncodeColorARGB(255, red, green, blue, format);
}

// Each word holds three nibbles, red highest: high 0x0F80 with low 0x0A41 gives FA, 84, 01.
// Returns 1 if a byte of rgb changed, else 0.
ULONG MergeColorNibbles(UWORD high, UWORD low, UBYTE *rgb) {
    const UBYTE merged[3] = {UBYTE(((high >> 4) & 0xF0) | ((low >> 8) & 0x0F)), UBYTE((high & 0xF0) | ((low >> 4) & 0x0F)),
                             UBYTE(((high << 4) & 0xF0) | (low & 0x0F))};
    ULONG changed = 0;
    for (int i = 0; i < 3; i++)
        if (rgb[i] != merged[i]) rgb[i] = merged[i], changed = 1;
    return changed;
}

// The differences are sorted, largest first, and weigh 1, 1/2 and 1/4. Components span all 32
// bits; differences below 2^20 count as nothing.
ULONG ColorDistance(ULONG r1, ULONG g1, ULONG b1, ULONG r2, ULONG g2, ULONG b2) {
    ULONG d[3] = {r1 > r2 ? r1 - r2 : r2 - r1, g1 > g2 ? g1 - g2 : g2 - g1, b1 > b2 ? b1 - b2 : b2 - b1};
    auto order = [](ULONG &x, ULONG &y) {
        if (x < y) { ULONG t = x; x = y; y = t; }
    };
    order(d[0], d[1]), order(d[1], d[2]), order(d[0], d[1]);
    return (d[0] >> 20) + (d[1] >> 21) + (d[2] >> 22);
}

// output needs room for count + 1 longwords: entry 0 is all ones and colour i lands at i + 1.
// Other formats leave it untouched.
void ConvertColorRegisters(const UWORD *lowWords, const UWORD *highWords, UWORD *output, ULONG count, ULONG format) {
    if (format < 2 || format > 18) return;
    auto put = [&](ULONG index, ULONG value) {
        output[2 * index] = UWORD(value >> 16);
        output[2 * index + 1] = UWORD(value);
    };
    put(0, 0xFFFFFFFF);
    for (ULONG i = 0; i < count; i++) {
        UBYTE rgb[3] = {};
        MergeColorNibbles(highWords[i], lowWords[i], rgb);
        ULONG value;
        // Formats 16 to 18 get format 14's encoding here.
        if (format <= 13) value = EncodeColorARGB(255, rgb[0], rgb[1], rgb[2], format);
        else value = EncodeColorComponents(rgb[0], rgb[1], rgb[2], format == 15 ? 15 : 14);
        put(i + 1, value);
    }
}

} // namespace pixelengine
