// Pixel access on planar and direct-colour bitmaps.
#include "pixels.h"
#include "../colour/map_pens.h"
#include "../graphics_private.h"

namespace tavro::gfx {
namespace {

// Indexed by PIXF_*. 15- and 16-bit formats keep their alpha nowhere.
const FormatInfo kFormats[PIXF_COUNT] = {
    {0, 8, 0xFF},  // PIXF_CLUT
    {2, 15, 0xFF}, // R5G5B5
    {0, 0, 0xFF},
    {2, 15, 0xFF}, // R5G5B5PC
    {2, 15, 0xFF}, // B5G5R5PC
    {2, 16, 0xFF}, // R5G6B5
    {0, 0, 0xFF},
    {2, 16, 0xFF}, // R5G6B5PC
    {2, 16, 0xFF}, // B5G6R5PC
    {3, 24, 0xFF}, // R8G8B8
    {3, 24, 0xFF}, // B8G8R8
    {4, 32, 24},   // A8R8G8B8
    {4, 32, 0},    // B8G8R8A8
    {4, 32, 0},    // R8G8B8A8
    {4, 32, 24},   // A8B8G8R8
    {0, 0, 0xFF},
};

// The board core's formats 0-13 (planar 4, CLUT8, RGB24, BGR24, RGB16PC, RGB15PC, ARGB32,
// ABGR32, RGBA32, BGRA32, RGB16, RGB15, BGR16PC, BGR15PC) as PIXF_*; the others and the
// ones without a counterpart here (planar and CLUT8 among them: their pixels are pens in
// a layout of the core's own) are PIXF_COUNT.
constexpr UBYTE kBoardFormats[32] = {
    PIXF_COUNT,    PIXF_COUNT,    PIXF_R8G8B8,   PIXF_B8G8R8,   PIXF_R5G6B5PC, PIXF_R5G5B5PC, PIXF_A8R8G8B8,
    PIXF_A8B8G8R8, PIXF_R8G8B8A8, PIXF_B8G8R8A8, PIXF_R5G6B5,   PIXF_R5G5B5,   PIXF_B5G6R5PC, PIXF_B5G5R5PC,
    PIXF_COUNT,    PIXF_COUNT,    PIXF_COUNT,    PIXF_COUNT,    PIXF_COUNT,    PIXF_COUNT,    PIXF_COUNT,
    PIXF_COUNT,    PIXF_COUNT,    PIXF_COUNT,    PIXF_COUNT,    PIXF_COUNT,    PIXF_COUNT,    PIXF_COUNT,
    PIXF_COUNT,    PIXF_COUNT,    PIXF_COUNT,    PIXF_COUNT};

// Copies the top bits into the low ones so that both ends of the range are exact: 31 gives 248 | 7
// = 255 and 0 stays 0. Since the upper five bits are untouched, the >> 3 in ColorToRaw gets the
// same value back.
inline ULONG Expand5(ULONG v) { return (v << 3) | (v >> 2); }
inline ULONG Expand6(ULONG v) { return (v << 2) | (v >> 4); }
// Its own inverse, so RawToColor and ColorToRaw share it for the PC formats. Anything above the
// low 16 bits is dropped.
inline ULONG Swap16(ULONG v) { return ((v & 0xFF) << 8) | ((v >> 8) & 0xFF); }

// Only for bitmaps that IsDirect accepts: for other board formats DirectFormat gives PIXF_COUNT,
// one past the end of kFormats. Neither coordinate is checked.
UBYTE *PixelAddress(const BitMap *bm, LONG x, LONG y) {
    return bm->Planes[0] + ULONG(y) * bm->BytesPerRow + ULONG(x) * kFormats[DirectFormat(bm)].bytes;
}

// Distance between two rows of a plane (interleaved planes share their rows).
ULONG PlaneModulo(const BitMap *bm) { return bm->BytesPerRow; }

// A board core's CLUT8 pens may lie in card memory in rows longer than BytesPerRow.
UBYTE &PenAt(const BitMap *bm, LONG x, LONG y) {
    // Asked for at each pen access, which makes this the slow way to a pixel. An answer of 0 falls
    // back to the bitmap's own BytesPerRow.
    const ULONG rowBytes = Gfx()->GetBitMapAttr(bm, BMA_ROWBYTES);
    return bm->Planes[0][ULONG(y) * (rowBytes ? rowBytes : bm->BytesPerRow) + ULONG(x)];
}

} // namespace

// The mask keeps the index within the 32 entries whatever else pad holds.
ULONG BoardChunkyFormat(const BitMap *bm) { return kBoardFormats[bm->pad & 31]; }

// An out-of-range format gets entry 0, whose size of 0 bytes makes callers treat it as not
// direct-colour.
const FormatInfo &FormatOf(ULONG pixfmt) { return kFormats[pixfmt < PIXF_COUNT ? pixfmt : 0]; }

bool LooksInterleaved(const BitMap *bm) {
    if (IsChunkyPens(bm)) return false;
    if (IsDirect(bm)) return false;
    if (bm->Flags & BMF_INTERLEAVED) return true;
    // With fewer than two planes there is nothing to compare, and a constant plane is a marker,
    // not an address to measure from.
    if (bm->Depth < 2 || IsConstPlane(bm->Planes[0]) || IsConstPlane(bm->Planes[1])) return false;
    // Planes that all point at one plane (a mask made from every plane) are not rows of
    // one block, however narrow the bitmap.
    const ULONG planeBytes = bm->BytesPerRow / bm->Depth;
    // With BytesPerRow 160 and depth 4, planeBytes is 40, so plane 1 must start 40 bytes after
    // plane 0. With BytesPerRow 2 and depth 4 it is 0, and without the first test two equal plane
    // pointers would match.
    return planeBytes && bm->Planes[1] == bm->Planes[0] + planeBytes;
}

// Direct and chunky bitmaps have no planes, so they get the size of a one-bit row of the same
// width, rounded up to 16-bit words: width 17 gives 4 bytes. WidthOf calls back here only for
// planar bitmaps, so the two never recurse endlessly.
ULONG PlaneRowBytes(const BitMap *bm) {
    if (IsDirect(bm) || IsChunkyPens(bm)) return ((ULONG(WidthOf(bm)) + 15) >> 4) * 2;
    return LooksInterleaved(bm) && bm->Depth ? bm->BytesPerRow / bm->Depth : bm->BytesPerRow;
}

// Worked out from the row length, so padding counts as pixels; a remainder too short for a pixel
// is dropped, as when 100 bytes at 3 bytes a pixel give 33. A null bitmap has width 0.
LONG WidthOf(const BitMap *bm) {
    if (!bm) return 0;
    if (IsDirect(bm)) {
        ULONG bpp = FormatOf(DirectFormat(bm)).bytes;
        return bpp ? bm->BytesPerRow / bpp : 0;
    }
    if (IsChunkyPens(bm)) return bm->BytesPerRow;
    return LONG(PlaneRowBytes(bm)) * 8;
}
LONG RowsOf(const BitMap *bm) { return bm ? bm->Rows : 0; }

ULONG PenColor(const BitMap *bm, ULONG pen) {
    pen &= 0xFF;
    if (bm && IsDirect(bm)) {
        ULONG argb;
        if (IsBoardChunky(bm)) {
            // On failure control drops to the default colours below and does not try Planes[7],
            // which has another meaning on a board bitmap.
            if (BoardPenColor(bm, pen, &argb)) return argb;
        } else if (bm->Planes[7]) {
            return reinterpret_cast<const ULONG *>(bm->Planes[7])[pen];
        }
    }
    // Default colours: pen 0 black, 1 white, 2 grey, 3 blue, then a 3-3-2 colour cube.
    static const ULONG kFirst[4] = {0xFF000000, 0xFFFFFFFF, 0xFF999999, 0xFF3B67A2};
    if (pen < 4) return kFirst[pen];
    // Pen 0xE4 splits into r 7, g 1, b 0 and becomes 0xFFFF2400, as 1 * 255 / 7 rounds down to 36.
    ULONG r = (pen >> 5) & 7, g = (pen >> 2) & 7, b = pen & 3;
    return 0xFF000000 | ((r * 255 / 7) << 16) | ((g * 255 / 7) << 8) | (b * 255 / 3);
}

ULONG ReadPen(const BitMap *bm, LONG x, LONG y) {
    if (IsChunkyPens(bm)) return PenAt(bm, x, y);
    ULONG pen = 0;
    // The row step is the same for interleaved planes, because each plane pointer already carries
    // that plane's offset within the shared row. The leftmost pixel is the top bit: x = 10 is byte
    // 1, bit 0x20.
    const ULONG offset = ULONG(y) * PlaneModulo(bm) + (ULONG(x) >> 3);
    const UBYTE bit = 0x80 >> (x & 7);
    const int depth = bm->Depth > 8 ? 8 : bm->Depth;
    for (int p = 0; p < depth; p++) {
        PLANEPTR plane = bm->Planes[p];
        // The constant planes must be recognised before plane[offset] is evaluated, since their
        // pointers are markers and have no memory behind them.
        if (plane == BITMAP_PLANE_ZERO) continue;
        if (plane == BITMAP_PLANE_ONES || (plane[offset] & bit)) pen |= 1u << p;
    }
    return pen;
}

void WritePen(BitMap *bm, LONG x, LONG y, ULONG pen, ULONG mask) {
    if (IsChunkyPens(bm)) {
        UBYTE &p = PenAt(bm, x, y);
        // Bits outside mask keep their old value, which matches leaving unselected planes alone in
        // the planar branch.
        p = UBYTE((p & ~mask) | (pen & mask));
        return;
    }
    const ULONG offset = ULONG(y) * PlaneModulo(bm) + (ULONG(x) >> 3);
    const UBYTE bit = 0x80 >> (x & 7);
    const int depth = bm->Depth > 8 ? 8 : bm->Depth;
    for (int p = 0; p < depth; p++) {
        if (!(mask & (1u << p)) || IsConstPlane(bm->Planes[p])) continue;
        if (pen & (1u << p)) bm->Planes[p][offset] |= bit;
        else bm->Planes[p][offset] &= UBYTE(~bit);
    }
}

void InvertPen(BitMap *bm, LONG x, LONG y, ULONG mask) {
    if (IsChunkyPens(bm)) {
        PenAt(bm, x, y) ^= UBYTE(mask);
        return;
    }
    const ULONG offset = ULONG(y) * PlaneModulo(bm) + (ULONG(x) >> 3);
    const UBYTE bit = 0x80 >> (x & 7);
    const int depth = bm->Depth > 8 ? 8 : bm->Depth;
    for (int p = 0; p < depth; p++)
        if ((mask & (1u << p)) && !IsConstPlane(bm->Planes[p])) bm->Planes[p][offset] ^= bit;
}

// Put together byte by byte, so neither the pixel's alignment nor the processor's byte order
// matters.
ULONG ReadRaw(const BitMap *bm, LONG x, LONG y) {
    const UBYTE *a = PixelAddress(bm, x, y);
    switch (FormatOf(DirectFormat(bm)).bytes) {
    case 2: return (ULONG(a[0]) << 8) | a[1];
    case 3: return (ULONG(a[0]) << 16) | (ULONG(a[1]) << 8) | a[2];
    case 4: return (ULONG(a[0]) << 24) | (ULONG(a[1]) << 16) | (ULONG(a[2]) << 8) | a[3];
    default: return 0;
    }
}

void WriteRaw(BitMap *bm, LONG x, LONG y, ULONG raw) {
    UBYTE *a = PixelAddress(bm, x, y);
    switch (FormatOf(DirectFormat(bm)).bytes) {
    case 2: a[0] = UBYTE(raw >> 8); a[1] = UBYTE(raw); break;
    case 3: a[0] = UBYTE(raw >> 16); a[1] = UBYTE(raw >> 8); a[2] = UBYTE(raw); break;
    case 4: a[0] = UBYTE(raw >> 24); a[1] = UBYTE(raw >> 16); a[2] = UBYTE(raw >> 8); a[3] = UBYTE(raw); break;
    default: break;
    }
}

// Raw values are the bytes in memory order read as one big-endian number.
ULONG RawToColor(ULONG pixfmt, ULONG v) {
    switch (pixfmt) {
    // After the swap the value has the layout of the big-endian format, so the next case decodes
    // it.
    case PIXF_R5G5B5PC: v = Swap16(v); [[fallthrough]];
    case PIXF_R5G5B5:
        return 0xFF000000 | (Expand5((v >> 10) & 31) << 16) | (Expand5((v >> 5) & 31) << 8) | Expand5(v & 31);
    case PIXF_B5G5R5PC:
        v = Swap16(v);
        return 0xFF000000 | (Expand5(v & 31) << 16) | (Expand5((v >> 5) & 31) << 8) | Expand5((v >> 10) & 31);
    case PIXF_R5G6B5PC: v = Swap16(v); [[fallthrough]];
    case PIXF_R5G6B5:
        return 0xFF000000 | (Expand5((v >> 11) & 31) << 16) | (Expand6((v >> 5) & 63) << 8) | Expand5(v & 31);
    case PIXF_B5G6R5PC:
        v = Swap16(v);
        return 0xFF000000 | (Expand5(v & 31) << 16) | (Expand6((v >> 5) & 63) << 8) | Expand5((v >> 11) & 31);
    case PIXF_R8G8B8: return 0xFF000000 | v;
    // Swaps the outer bytes: 0x102030 in memory order becomes 0xFF302010.
    case PIXF_B8G8R8: return 0xFF000000 | ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    case PIXF_A8R8G8B8: return v;
    case PIXF_B8G8R8A8:
        return ((v & 0xFF) << 24) | ((v >> 8) & 0xFF) << 16 | ((v >> 16) & 0xFF) << 8 | (v >> 24);
    // A rotation by one byte that brings alpha from the bottom to the top: 0x11223344 becomes
    // 0x44112233.
    case PIXF_R8G8B8A8: return (v >> 8) | (v << 24);
    case PIXF_A8B8G8R8: return (v & 0xFF000000) | ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    default: return 0;
    }
}

// Low bits are cut off, not rounded: red 100 is stored in five bits as 12 and reads back as 99.
// Formats without an alpha byte lose the alpha, and RawToColor returns 0xFF for it.
ULONG ColorToRaw(ULONG pixfmt, ULONG c) {
    const ULONG a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    switch (pixfmt) {
    case PIXF_R5G5B5: return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case PIXF_R5G5B5PC: return Swap16(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    case PIXF_B5G5R5PC: return Swap16(((b >> 3) << 10) | ((g >> 3) << 5) | (r >> 3));
    case PIXF_R5G6B5: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case PIXF_R5G6B5PC: return Swap16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    case PIXF_B5G6R5PC: return Swap16(((b >> 3) << 11) | ((g >> 2) << 5) | (r >> 3));
    case PIXF_R8G8B8: return c & 0xFFFFFF;
    case PIXF_B8G8R8: return (b << 16) | (g << 8) | r;
    case PIXF_A8R8G8B8: return c;
    case PIXF_B8G8R8A8: return (b << 24) | (g << 16) | (r << 8) | a;
    case PIXF_R8G8B8A8: return (r << 24) | (g << 16) | (b << 8) | a;
    case PIXF_A8B8G8R8: return (a << 24) | (b << 16) | (g << 8) | r;
    default: return 0;
    }
}

// Pens are turned into the built-in default colours, as no colour map is at hand here. A caller
// that has one must read the pen and look it up itself.
ULONG ReadColor(const BitMap *bm, LONG x, LONG y) {
    if (IsDirect(bm)) return RawToColor(DirectFormat(bm), ReadRaw(bm, x, y));
    return PenColor(nullptr, ReadPen(bm, x, y));
}

// Does nothing on a bitmap of pens, because no pen is searched for to match the colour.
void WriteColor(BitMap *bm, LONG x, LONG y, ULONG argb) {
    if (IsDirect(bm)) WriteRaw(bm, x, y, ColorToRaw(DirectFormat(bm), argb));
}

ULONG ReadValue(const BitMap *bm, LONG x, LONG y) {
    return IsDirect(bm) ? ReadRaw(bm, x, y) : ReadPen(bm, x, y);
}

} // namespace tavro::gfx
