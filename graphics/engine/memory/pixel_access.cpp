// Single-pixel readers and writers, one per pixel size, chosen by table.
#include <pixelengine/pixel_access.h>
#include <pixelengine/colour.h>
#include <pixelengine/pen_table.h>
#include <pixelengine/surface.h>
#include <graphics/gfx.h>
#include <graphics/rastport.h>
#include "memory_access.h"

namespace pixelengine {

namespace {

using Matches = bool (*)(ULONG entry, ULONG raw);
// Bits above the low halfword are ignored on both sides, so an entry may carry anything there.
bool Same16(ULONG entry, ULONG raw) { return (entry & 0xFFFF) == (raw & 0xFFFF); }
bool Same32(ULONG entry, ULONG raw) { return entry == raw; }
// 3-byte entries hold the first stored byte in bits 0-7; raw values in bits 23-16.
bool Same24(ULONG entry, ULONG raw) {
    // The bytes are compared crosswise: entry 0x332211 matches raw 0x112233.
    return (entry & 0xFF) == ((raw >> 16) & 0xFF) && ((entry >> 8) & 0xFF) == ((raw >> 8) & 0xFF) &&
           ((entry >> 16) & 0xFF) == (raw & 0xFF);
}

// The last pens of the depth first (they hold the screen's most used colours), then the
// rest upwards; every pen once.
LONG FindPen(const BitMap *bm, ULONG raw, Matches same) {
    if (!bm) return -1;
    const ULONG depth = bm->Depth;
    const ULONG *table = PenPixelTableOf(bm);
    // Without a depth or a table there is nothing to search, and -1 reports that no pen was found.
    if (!depth || !table) return -1;
    // The highest pen of the depth: 15 for depth 4, and 255 for depth 8 and deeper.
    const ULONG n = depth >= 8 ? 255 : (1u << depth) - 1;
    // Two pens are taken from the top for depths 1 and 2, else four. Depth 1 has only pens 1 and
    // 0, so a larger count would make n - k wrap below zero.
    const ULONG top = n > 3 ? 4 : 2;
    const ULONG *pens = table + kPenTablePens;
    for (ULONG k = 0; k < top; k++)
        if (same(pens[n - k], raw)) return LONG(n - k);
    // The bound stops just short of the pens already tried: at depth 8 they were 255 to 252, and
    // this loop covers 0 to 251. The first match wins, so a colour held by pens 5 and 254 gives
    // 254.
    for (ULONG p = 0; p + top <= n; p++)
        if (same(pens[p], raw)) return LONG(p);
    return -1;
}

enum class Size : UBYTE { None, One, Two, Three, Four };
// Indexed by format number, so the order of the entries must follow the numbering.
constexpr Size kSizes[kPixelFormats] = {Size::None, Size::One,  Size::Three, Size::Three, Size::Two, Size::Two,
                                        Size::Four, Size::Four, Size::Four,  Size::Four,  Size::Two, Size::Two,
                                        Size::Two,  Size::Two,  Size::Two,   Size::One,   Size::One, Size::Two,
                                        Size::Two,  Size::Two,  Size::Two,   Size::One};

} // namespace

// A nonzero raw asks for the stored value, zero for the pen that shows it. One-byte pixels are
// returned as they are in both cases. The coordinates aren't checked and must lie within the
// memory.
LONG ReadPixelOrPen(const BitMap *bm, LONG x, LONG y, const UBYTE *memory, LONG bytesPerRow, ULONG format, ULONG raw) {
    if (format >= kPixelFormats) return -1;
    const UBYTE *row = memory + y * bytesPerRow;
    switch (kSizes[format]) {
    case Size::None: return -1;
    case Size::One: return row[x];
    case Size::Two: {
        const ULONG h = mem::Load16(row + 2 * x);
        // The raw halfword is returned in both halves, so 0x1234 becomes 0x12341234.
        return raw ? LONG(h << 16 | h) : FindPen(bm, h, Same16);
    }
    case Size::Three: {
        // The first byte lands in bits 23-16, the reverse of the pen table's order, hence Same24
        // for the search.
        const ULONG v = mem::Load24(row + 3 * x);
        return raw ? LONG(v) : FindPen(bm, v, Same24);
    }
    case Size::Four: {
        const ULONG v = mem::Load32(row + 4 * x);
        return raw ? LONG(v) : FindPen(bm, v, Same32);
    }
    }
    return -1;
}

namespace {

// The pen values of a true-colour dot: all ones / 0 without a bitmap, the direct colours
// when the rastport carries them, else the pen table (0 without one).
ULONG DotValue(const RastPort *rp, ULONG format, bool background) {
    // This test must come first, as the pen table below is reached through the bitmap.
    if (!rp->BitMap) return background ? 0 : 0xFFFFFFFF;
    const UWORD direct = background ? RPF_BGRGB : RPF_FGRGB;
    if (rp->Flags & direct) return EncodeColor(background ? rp->BgColor : rp->FgColor, format);
    const ULONG *table = PenPixelTableOf(rp->BitMap);
    // The cast keeps the pen index within 0-255 even where the pen field is signed.
    return table ? table[kPenTablePens + UBYTE(background ? rp->BgPen : rp->FgPen)] : 0;
}

// The value a complementing dot is exclusive-ored with. Without a table it inverts every bit; in
// both cases a second dot at the same place restores the pixel.
ULONG Complement(const RastPort *rp) {
    const ULONG *table = rp->BitMap ? PenPixelTableOf(rp->BitMap) : nullptr;
    return table ? table[kPenTableComplement] : 0xFFFFFFFF;
}

// Keep leaves the pixel untouched, as for JAM1 with INVERSVID (mode 4), where only the background
// would be drawn.
enum class DotMode { Foreground, Background, Complement, Keep };
// By draw mode AND 7. Mode 3 complements on every size (COMPLEMENT takes precedence over
// JAM2, as in the area members).
constexpr DotMode kDotModes[8] = {DotMode::Foreground, DotMode::Foreground, DotMode::Complement, DotMode::Complement,
                                  DotMode::Keep,       DotMode::Background, DotMode::Keep,       DotMode::Complement};

// Pen pixels honour the rastport's plane mask, unlike the direct-colour writer below.
void WriteDot8(const RastPort *rp, UBYTE *p) {
    const ULONG depth = rp->BitMap ? rp->BitMap->Depth : 8;
    // m covers the planes of the depth and w those of them that may change. With depth 4 and Mask
    // 3, m is 0x0F and w is 3, so pen 1 over 0x5A gives 0x59. When w equals m the pen is stored
    // whole, without merging.
    const ULONG m = (depth >= 8 ? 0xFF : (1u << depth) - 1) & 0xFF, w = m & rp->Mask;
    switch (kDotModes[rp->DrawMode & 7]) {
    case DotMode::Foreground: *p = UBYTE(w == m ? UBYTE(rp->FgPen) : ((*p & ~w) | (UBYTE(rp->FgPen) & w))); break;
    case DotMode::Background: *p = UBYTE(w == m ? UBYTE(rp->BgPen) : ((*p & ~w) | (UBYTE(rp->BgPen) & w))); break;
    case DotMode::Complement: *p = UBYTE(*p ^ w); break;
    case DotMode::Keep: break;
    }
}

// Foreground and background only choose v, which the common store at the end writes. Complement
// needs the old pixel, so it does its own load and store and returns.
template <Size S> void WriteDotDirect(const RastPort *rp, UBYTE *p, ULONG format) {
    ULONG v;
    switch (kDotModes[rp->DrawMode & 7]) {
    case DotMode::Foreground: v = DotValue(rp, format, false); break;
    case DotMode::Background: v = DotValue(rp, format, true); break;
    case DotMode::Complement: {
        const ULONG c = Complement(rp);
        // The 3-byte case applies bits 0-7 to the first byte, in the order of the pen table's
        // entries.
        if constexpr (S == Size::Two) mem::Store16(p, UWORD(mem::Load16(p) ^ c));
        else if constexpr (S == Size::Three) p[0] ^= UBYTE(c), p[1] ^= UBYTE(c >> 8), p[2] ^= UBYTE(c >> 16);
        else mem::Store32(p, mem::Load32(p) ^ c);
        return;
    }
    default: return;
    }
    // For 3-byte pixels v holds the first byte in bits 0-7, while Store24 writes bits 23-16 first.
    // The outer bytes are therefore exchanged: 0x332211 becomes 0x112233 and is stored as 11 22
    // 33.
    if constexpr (S == Size::Two) mem::Store16(p, UWORD(v));
    else if constexpr (S == Size::Three) mem::Store24(p, (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF));
    else mem::Store32(p, v);
}

} // namespace

// The row pointer is the start of the line; x is scaled here by the pixel size.
void WriteRastPortDot(const RastPort *rp, UBYTE *row, LONG x, ULONG format) {
    if (format >= kPixelFormats) return;
    if (format == 1 || format == 21) return WriteDot8(rp, row + x);
    // Formats 14 and 17 to 20 have a two-byte entry in kSizes, so without this test they would be
    // written as direct colours.
    if (format == 0 || (format >= 14 && format <= 20)) return;
    switch (kSizes[format]) {
    case Size::Two: return WriteDotDirect<Size::Two>(rp, row + 2 * x, format);
    case Size::Three: return WriteDotDirect<Size::Three>(rp, row + 3 * x, format);
    case Size::Four: return WriteDotDirect<Size::Four>(rp, row + 4 * x, format);
    default: return;
    }
}

namespace {

// Where the channels of each stored layout lie.
enum class Store : UBYTE { None, Byte, Bytes3, Bytes4, Le565, Le555, Be565, Be555, Le565Bgr, Le555Bgr };
// The offsets are used by Bytes3 and Bytes4 only, and a means nothing for Bytes3. The 16-bit kinds
// imply their channel positions.
struct ColourLayout {
    Store kind;
    UBYTE a, r, g, b; // byte offsets of the 3- and 4-byte layouts
};
// One entry per format number, shared by the surface reader and writer so that both agree on the
// layout. Format 7, for example, stores alpha, blue, green, red.
constexpr ColourLayout kColourLayouts[kPixelFormats] = {
    {Store::None, 0, 0, 0, 0},   {Store::Byte, 0, 0, 0, 0},   {Store::Bytes3, 0, 0, 1, 2}, {Store::Bytes3, 0, 2, 1, 0},
    {Store::Le565, 0, 0, 0, 0},  {Store::Le555, 0, 0, 0, 0},  {Store::Bytes4, 0, 1, 2, 3}, {Store::Bytes4, 0, 3, 2, 1},
    {Store::Bytes4, 3, 0, 1, 2}, {Store::Bytes4, 3, 2, 1, 0}, {Store::Be565, 0, 0, 0, 0},  {Store::Be555, 0, 0, 0, 0},
    {Store::Le565Bgr, 0, 0, 0, 0}, {Store::Le555Bgr, 0, 0, 0, 0}, {Store::None, 0, 0, 0, 0}, {Store::None, 0, 0, 0, 0},
    {Store::None, 0, 0, 0, 0},   {Store::None, 0, 0, 0, 0},   {Store::None, 0, 0, 0, 0},   {Store::None, 0, 0, 0, 0},
    {Store::None, 0, 0, 0, 0},   {Store::Byte, 0, 0, 0, 0},
};

// Single byte stores give the requested order on any processor and need no alignment: 0x1234 is
// stored as 34 12 when little is set.
void Put16(UBYTE *p, ULONG v, bool little) {
    p[little ? 0 : 1] = UBYTE(v);
    p[little ? 1 : 0] = UBYTE(v >> 8);
}
ULONG Get16(const UBYTE *p, bool little) { return little ? ULONG(p[1] << 8 | p[0]) : ULONG(p[0] << 8 | p[1]); }
// Repeating the top bits in the low ones maps 0 to 0 and 31 to 255, where a plain shift would end
// at 248.
ULONG Widen5(ULONG c) { return (c << 3) | (c >> 2); }
ULONG Widen6(ULONG c) { return (c << 2) | (c >> 4); }

} // namespace

// The colour is alpha, red, green, blue from the top byte down. Formats without alpha drop it, and
// pen formats take the low byte as the pen.
void WriteSurfacePixel(APTR memory, LONG bytesPerRow, LONG x, LONG y, ULONG colour, ULONG format) {
    if (format >= kPixelFormats) return;
    const ColourLayout &l = kColourLayouts[format];
    const ULONG a = colour >> 24, r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    // The cast keeps the product with x signed.
    UBYTE *p = static_cast<UBYTE *>(memory) + y * bytesPerRow + x * LONG(PixelBytes[format]);
    switch (l.kind) {
    case Store::None: return;
    case Store::Byte: *p = UBYTE(colour); return;
    case Store::Bytes3: p[l.r] = UBYTE(r), p[l.g] = UBYTE(g), p[l.b] = UBYTE(b); return;
    case Store::Bytes4: p[l.a] = UBYTE(a), p[l.r] = UBYTE(r), p[l.g] = UBYTE(g), p[l.b] = UBYTE(b); return;
    // Low channel bits are cut, not rounded: 0xFFFF8040 packs to 0xFC08 and is stored as 08 FC.
    case Store::Le565: return Put16(p, (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3), true);
    // The spare top bit is set on every write; ReadSurfacePixel masks it off.
    case Store::Le555: return Put16(p, 0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3), true);
    case Store::Be565: return Put16(p, (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3), false);
    case Store::Be555: return Put16(p, 0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3), false);
    case Store::Le565Bgr: return Put16(p, (b >> 3) << 11 | (g >> 2) << 5 | (r >> 3), true);
    case Store::Le555Bgr: return Put16(p, 0x8000 | (b >> 3) << 10 | (g >> 3) << 5 | (r >> 3), true);
    }
}

// The counterpart of WriteSurfacePixel. Direct colours without stored alpha come back with alpha
// 0xFF, while a pen is returned bare. An unknown or unsupported format gives 0, the same value as
// pen 0.
ULONG ReadSurfacePixel(CONST_APTR memory, LONG bytesPerRow, LONG x, LONG y, ULONG format) {
    if (format >= kPixelFormats) return 0;
    const ColourLayout &l = kColourLayouts[format];
    const UBYTE *p = static_cast<const UBYTE *>(memory) + y * bytesPerRow + x * LONG(PixelBytes[format]);
    auto rgb = [](ULONG r, ULONG g, ULONG b) { return 0xFF000000 | r << 16 | g << 8 | b; };
    switch (l.kind) {
    case Store::None: return 0;
    case Store::Byte: return *p;
    case Store::Bytes3: return rgb(p[l.r], p[l.g], p[l.b]);
    case Store::Bytes4: return ULONG(p[l.a]) << 24 | ULONG(p[l.r]) << 16 | ULONG(p[l.g]) << 8 | p[l.b];
    case Store::Le565:
    case Store::Be565: {
        const ULONG v = Get16(p, l.kind == Store::Le565);
        // The bits cut by the writer aren't recovered: 0xFC08 reads back as 0xFFFF8242. Red needs
        // no mask because Get16 returns no more than 16 bits.
        return rgb(Widen5(v >> 11), Widen6((v >> 5) & 63), Widen5(v & 31));
    }
    case Store::Le555:
    case Store::Be555: {
        const ULONG v = Get16(p, l.kind == Store::Le555);
        return rgb(Widen5((v >> 10) & 31), Widen5((v >> 5) & 31), Widen5(v & 31));
    }
    case Store::Le565Bgr: {
        const ULONG v = Get16(p, true);
        // Blue occupies the top bits here, so red is taken from the lowest five.
        return rgb(Widen5(v & 31), Widen6((v >> 5) & 63), Widen5(v >> 11));
    }
    case Store::Le555Bgr: {
        const ULONG v = Get16(p, true);
        return rgb(Widen5(v & 31), Widen5((v >> 5) & 31), Widen5((v >> 10) & 31));
    }
    }
    return 0;
}

} // namespace pixelengine
