// Pointer blending: every background pixel is brought to 0x00RRGGBB, blended with the
// source by its alpha (red and blue share one multiplication, green takes the other) and
// stored back in the screen's format.
#include <vidcore/pointer_blend.h>

namespace vidcore {
namespace {

// Assembling the word byte by byte makes the result independent of the host's byte order and of
// p's alignment; the first byte in memory ends up in bits 31 to 24.
ULONG Be32(const UBYTE *p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }
void PutBe32(UBYTE *p, ULONG v) {
    p[0] = UBYTE(v >> 24);
    p[1] = UBYTE(v >> 16);
    p[2] = UBYTE(v >> 8);
    p[3] = UBYTE(v);
}
// Alpha and green stay, bytes 0 and 2 change places: 0x00112233 becomes 0x00332211. It is its own
// inverse, so reading and writing ABGR share it.
ULONG SwapRB(ULONG v) { return (v & 0xFF00FF00) | (v & 0xFF) << 16 | (v >> 16 & 0xFF); }
// An RGBA pixel loads as 0xRRGGBBAA; the rotation drops the last byte on top and gives 0xAARRGGBB.
// Rotl8 undoes it before the store.
ULONG Rotr8(ULONG v) { return v >> 8 | v << 24; }
ULONG Rotl8(ULONG v) { return v << 8 | v >> 24; }
ULONG Reverse(ULONG v) { return v >> 24 | (v >> 8 & 0xFF00) | (v << 8 & 0xFF0000) | v << 24; }

// Repeating the top bits at the bottom spreads the range to its full width: 31 gives 248 | 7 =
// 255, where a bare shift would stop at 248. Write16 keeps only the top bits, so an unblended
// value returns unchanged.
ULONG Widen5(ULONG c) { return c << 3 | c >> 2; }
ULONG Widen6(ULONG c) { return c << 2 | c >> 4; }

// Field positions of a 16-bit format, after its byte order is settled.
struct Packed16 {
    bool littleEndian;
    UBYTE redShift, greenShift, blueShift, greenBits; // red and blue have 5 bits
};

// For the 32-bit formats read leaves the pixel's fourth byte in bits 31 to 24. Blend masks it out,
// so write stores zero there.
struct Codec {
    UBYTE bytes;
    ULONG (*read)(const UBYTE *p, const Packed16 &f);
    void (*write)(UBYTE *p, ULONG rgb, const Packed16 &f);
    Packed16 packed;
};

ULONG ReadRgb24(const UBYTE *p, const Packed16 &) { return ULONG(p[0]) << 16 | ULONG(p[1]) << 8 | p[2]; }
void WriteRgb24(UBYTE *p, ULONG v, const Packed16 &) {
    p[0] = UBYTE(v >> 16);
    p[1] = UBYTE(v >> 8);
    p[2] = UBYTE(v);
}
ULONG ReadBgr24(const UBYTE *p, const Packed16 &) { return ULONG(p[2]) << 16 | ULONG(p[1]) << 8 | p[0]; }
void WriteBgr24(UBYTE *p, ULONG v, const Packed16 &) {
    p[0] = UBYTE(v);
    p[1] = UBYTE(v >> 8);
    p[2] = UBYTE(v >> 16);
}
ULONG ReadArgb(const UBYTE *p, const Packed16 &) { return Be32(p); }
void WriteArgb(UBYTE *p, ULONG v, const Packed16 &) { PutBe32(p, v); }
ULONG ReadAbgr(const UBYTE *p, const Packed16 &) { return SwapRB(Be32(p)); }
void WriteAbgr(UBYTE *p, ULONG v, const Packed16 &) { PutBe32(p, SwapRB(v)); }
ULONG ReadRgba(const UBYTE *p, const Packed16 &) { return Rotr8(Be32(p)); }
void WriteRgba(UBYTE *p, ULONG v, const Packed16 &) { PutBe32(p, Rotl8(v)); }
ULONG ReadBgra(const UBYTE *p, const Packed16 &) { return Reverse(Be32(p)); }
void WriteBgra(UBYTE *p, ULONG v, const Packed16 &) { PutBe32(p, Reverse(v)); }

ULONG Read16(const UBYTE *p, const Packed16 &f) {
    const ULONG v = f.littleEndian ? ULONG(p[1]) << 8 | p[0] : ULONG(p[0]) << 8 | p[1];
    // The shift binds tighter than the mask. In format 4 the bytes E0 07 give v = 0x07E0, green
    // 63, widened to 255, so the result is 0x0000FF00.
    const ULONG green = v >> f.greenShift & ((1u << f.greenBits) - 1);
    return Widen5(v >> f.redShift & 31) << 16 | (f.greenBits == 6 ? Widen6(green) : Widen5(green)) << 8 |
           Widen5(v >> f.blueShift & 31);
}
void Write16(UBYTE *p, ULONG rgb, const Packed16 &f) {
    // Each colour keeps its top bits. Green shifts by 10 for 6 bits and by 11 for 5; in the 15-bit
    // formats bit 15 stays 0.
    const ULONG v = (rgb >> 19 & 31) << f.redShift | (rgb >> (16 - f.greenBits) & ((1u << f.greenBits) - 1)) << f.greenShift |
                    (rgb >> 3 & 31) << f.blueShift;
    p[f.littleEndian ? 1 : 0] = UBYTE(v >> 8);
    p[f.littleEndian ? 0 : 1] = UBYTE(v);
}

const Packed16 kNone = {false, 0, 0, 0, 0};
// Formats 2 to 13.
const Codec kCodecs[12] = {
    {3, ReadRgb24, WriteRgb24, kNone},                 // 2 RGB24
    {3, ReadBgr24, WriteBgr24, kNone},                 // 3 BGR24
    {2, Read16, Write16, {true, 11, 5, 0, 6}},         // 4 RGB16PC
    {2, Read16, Write16, {true, 10, 5, 0, 5}},         // 5 RGB15PC
    {4, ReadArgb, WriteArgb, kNone},                   // 6 ARGB32
    {4, ReadAbgr, WriteAbgr, kNone},                   // 7 ABGR32
    {4, ReadRgba, WriteRgba, kNone},                   // 8 RGBA32
    {4, ReadBgra, WriteBgra, kNone},                   // 9 BGRA32
    {2, Read16, Write16, {false, 11, 5, 0, 6}},        // 10 RGB16
    {2, Read16, Write16, {false, 10, 5, 0, 5}},        // 11 RGB15
    {2, Read16, Write16, {true, 0, 5, 11, 6}},         // 12 BGR16PC
    {2, Read16, Write16, {true, 0, 5, 10, 5}},         // 13 BGR15PC
};

// Computes b + (s - b) * alpha / 256 per colour. A negative difference wraps, but the surplus
// lands above bit 23 and the final masks remove it. Alpha 0 returns b's colours exactly; alpha 255
// with 255 over 0 gives 65025 >> 8 = 254.
ULONG Blend(ULONG s, ULONG b) {
    const ULONG alpha = s >> 24;
    const ULONG rb = ((((s & 0x00FF00FF) - (b & 0x00FF00FF)) * alpha) >> 8) + (b & 0x00FF00FF);
    const ULONG g = ((((s & 0x0000FF00) - (b & 0x0000FF00)) * alpha) >> 8) + (b & 0x0000FF00);
    return (rb & 0x00FF00FF) | (g & 0x0000FF00);
}

} // namespace

// The skips are added after a row's pixels: sourceSkip counts ULONGs, the other two count bytes
// and may be negative.
void BlendPointerPixels(const ULONG *source, ULONG sourceSkip, const UBYTE *background, LONG backgroundSkip,
                        UBYTE *output, LONG outputSkip, ULONG width, LONG height, ULONG format) {
    // kCodecs starts at format 2 and has 12 entries, so another format would index outside it;
    // nothing is drawn then.
    if (format < 2 || format > 13 || height <= 0) return;
    const Codec &codec = kCodecs[format - 2];
    for (LONG row = 0; row < height; row++) {
        for (ULONG x = 0; x < width; x++) {
            // Source pixels are stored as A, R, G, B bytes on every host, hence Be32 and not a
            // plain load.
            const ULONG s = Be32(reinterpret_cast<const UBYTE *>(source));
            codec.write(output, Blend(s, codec.read(background, codec.packed)), codec.packed);
            source++;
            background += codec.bytes;
            output += codec.bytes;
        }
        source += sourceSkip;
        background += backgroundSkip;
        output += outputSkip;
    }
}

} // namespace vidcore
