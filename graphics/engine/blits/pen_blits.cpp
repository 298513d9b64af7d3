// Blits between pen surfaces and true-colour surfaces: per-minterm operators chosen once per
// blit, the plain copy of pens stored by whole words.
#include <pixelengine/pen_blits.h>
#include <pixelengine/pen_table.h>
#include <pixelengine/minterm.h>
#include "../memory/memory_access.h"
#include <array>
#include <utility>

namespace pixelengine {

namespace {

// A destination pixel as the table holds values: 2-byte pixels as their 16 bits, 3-byte ones
// with their first byte in bits 0-7.
template <unsigned Size> inline ULONG LoadPixel(const UBYTE *p) {
    if constexpr (Size == 2) return mem::LoadBE16(p);
    else if constexpr (Size == 3) return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16;
    else return mem::LoadBE32(p);
}
// The inverse of LoadPixel. Store24 wants the first byte in bits 16-23, so the outer bytes change
// places: 0x332211 is handed over as 0x112233, lands in memory as 11 22 33, and LoadPixel reads it
// back as 0x332211.
template <unsigned Size> inline void StorePixel(UBYTE *p, ULONG v) {
    if constexpr (Size == 2) mem::StoreBE16(p, v);
    else if constexpr (Size == 3) mem::Store24(p, (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF));
    else mem::StoreBE32(p, v);
}

// (address of pen 0's value, pen, destination pixel, mask value); the complement value is
// the word before pen 0's.
using ClutOperator = void (*)(const ULONG *pens, UBYTE pen, UBYTE *pixel, ULONG mask);

// Bits 3 to 0 of M stand for s & d, s & ~d, ~s & d and ~s & ~d, so 6 is XOR and 14 is OR. M is a
// template argument, so each instance needs just one of the cases.
template <unsigned Size, unsigned M> void ClutOp(const ULONG *pens, UBYTE pen, UBYTE *pixel, ULONG mask) {
    // Inversion is an XOR with x. Three-byte pixels flip all 24 bits; the other sizes flip only
    // the bits set in the complement value, so with 0x00FFFFFF the top byte of a 32-bit pixel
    // keeps its value.
    const ULONG x = Size == 3 ? 0xFFFFFF : pens[-1];
    auto no = [x](ULONG v) { return v ^ x; };
    const ULONG s = pens[pen];
    // These four minterms do not depend on the destination, so the pixel is not read for them.
    const ULONG d = M == 0 || M == 3 || M == 12 || M == 15 ? 0 : LoadPixel<Size>(pixel);
    ULONG r;
    switch (M) {
    case 0: r = pens[0]; break;
    case 1: r = no(s | d); break;
    // Here and in case 11 the pen is inverted, not its colour: pen 5 with mask 0xFF looks up pen
    // 250. The cast keeps the index within 0-255.
    case 2: r = d & pens[UBYTE(pen ^ mask)]; break;
    case 3: r = no(s); break;
    case 4: r = s & no(d); break;
    case 5: r = no(d); break;
    case 6: r = s ^ d; break;
    case 7: r = no(s & d); break;
    case 8: r = s & d; break;
    case 9: r = no(s ^ d); break;
    case 10: return;
    case 11: r = d | pens[UBYTE(pen ^ mask)]; break;
    case 12: r = s; break;
    case 13: r = s | no(d); break;
    case 14: r = s | d; break;
    // Minterm 15 gives the colour of the pen whose bits are the whole mask, just as minterm 0
    // gives that of pen 0: both results come from the table, not from raw ones and zeros.
    default: r = pens[UBYTE(mask)]; break;
    }
    StorePixel<Size>(pixel, r);
}

// The pack expands in order, so slot m holds the operator for minterm m and the minterm serves as
// the index.
template <unsigned Size, size_t... M> constexpr std::array<ClutOperator, 16> ClutOps(std::index_sequence<M...>) {
    return {ClutOp<Size, M>...};
}

template <unsigned Size>
void ClutToDirect(const SurfaceInfo *source, const SurfaceInfo *destination, const ULONG *complement, LONG sx, LONG sy,
                  LONG dx, LONG dy, LONG width, LONG height, ULONG minterm, ULONG mask) {
    static constexpr auto ops = ClutOps<Size>(std::make_index_sequence<16>{});
    // Must come before the loops: width becomes an unsigned countdown below, and a negative one
    // would run for billions of pixels.
    if (!DrawableRect(width, height)) return;
    const ULONG *pens = complement + 1;
    const unsigned m = minterm & 15;
    const UBYTE *src = PixelAddress(source, sx, sy, 1);
    UBYTE *dst = PixelAddress(destination, dx, dy, Size);
    for (LONG r = 0; r < height; r++, src += source->BytesPerRow, dst += destination->BytesPerRow) {
        UBYTE *d = dst;
        ULONG n = ULONG(width);
        // The source rows are not read here. ClutOp still looks up pens[pen], so it gets pen 0 as
        // a valid index.
        if (SourceIndependent(m)) {
            for (; n; n--, d += Size) ops[m](pens, 0, d, mask);
            continue;
        }
        const UBYTE *s = src;
        if (m == 12) {
            // Whole words where the row allows: 2-byte pixels in pairs from a word boundary.
            if constexpr (Size == 2) {
                // One single pixel moves a destination at 2 modulo 4 onto a word boundary. With
                // width 5 that leaves two pairs and nothing over; with width 1 the loops below do
                // not run.
                if (uintptr_t(d) & 3) StorePixel<2>(d, pens[*s++]), d += 2, n--;
                // The left pixel goes into the high half, which a big-endian store puts at the
                // lower address. The masks matter because an entry for 2-byte pixels carries the
                // value in both halves.
                for (; n >= 2; n -= 2, s += 2, d += 4)
                    mem::StoreBE32(d, (pens[s[0]] & 0xFFFF) << 16 | (pens[s[1]] & 0xFFFF));
            }
            // Takes the odd pixel left over from the pairs, or the whole row for the other sizes.
            for (; n; n--, d += Size) StorePixel<Size>(d, pens[*s++]);
            continue;
        }
        for (; n; n--, d += Size) ops[m](pens, *s++, d, mask);
    }
}

// The byte operators of the direct-to-pen blit: (pen, destination byte, plane mask).
using ByteOperator = void (*)(UBYTE pen, UBYTE *destination, ULONG planeMask);
// Unless Full, bits outside planeMask keep their old value: mask 0x0F, result 0x3C and old byte
// 0xA5 give 0x0C | 0xA0 = 0xAC.
template <unsigned M, bool Full> void ByteOp(UBYTE pen, UBYTE *d, ULONG planeMask) {
    const ULONG r = ApplyMinterm(M, pen, *d) & 0xFF;
    *d = UBYTE(Full ? r : (r & planeMask) | (*d & ~planeMask));
}
template <size_t... M> constexpr std::array<ByteOperator, 32> MakeByteOps(std::index_sequence<M...>) {
    return {ByteOp<M, false>..., ByteOp<M, true>...};
}
// Entries 0-15 honour the plane mask and 16-31 write the whole byte, so a copy to all planes is
// entry 28.
constexpr auto kClutMintermOps = MakeByteOps(std::make_index_sequence<16>{});

// By depth 1-8: first, second, third and fourth bytes of the search.
constexpr UBYTE kPenSearchOrder[8][4] = {{0, 1, 1, 0},     {0, 3, 2, 1},     {0, 7, 4, 3},       {0, 15, 12, 11},
                                         {0, 31, 28, 27}, {0, 63, 60, 59}, {0, 127, 124, 123}, {0, 255, 252, 251}};

// The match is exact, not nearest: each pixel costs a FindPen search through the table. The bitmap
// must have a pen table, which BlitDirectToClutDispatch checks before it calls.
template <unsigned Size>
void DirectToClut(const SurfaceInfo *source, const SurfaceInfo *destination, const BitMap *bm, LONG sx, LONG sy,
                  LONG dx, LONG dy, LONG width, LONG height, ULONG minterm, ULONG planeMask) {
    if (!DrawableRect(width, height)) return;
    const ULONG *pens = PenPixelTableOf(bm) + kPenTablePens;
    // A mask such as 0xFFFF takes the masked operator, but its low byte is 0xFF, so the byte
    // written is the same.
    const ByteOperator op = kClutMintermOps[(minterm & 15) + ((planeMask & 0xFFFF) == 255 ? 16 : 0)];
    // A 3-byte key has no top byte, so that of the table entry must be left out of the comparison.
    const ULONG mask = planeMask & 0xFF, keyMask = Size == 3 ? 0xFFFFFF : 0xFFFFFFFF;
    const UBYTE *src = PixelAddress(source, sx, sy, Size);
    UBYTE *dst = PixelAddress(destination, dx, dy, 1);
    for (LONG r = 0; r < height; r++, src += source->BytesPerRow, dst += destination->BytesPerRow)
        for (LONG i = 0; i < width; i++) {
            ULONG key = LoadPixel<Size>(src + i * Size);
            // Doubles the pixel to match the form of the entries: 0x1234 becomes 0x12341234.
            if constexpr (Size == 2) key *= 0x10001;
            op(FindPen(pens, bm->Depth, key, keyMask), dst + i, mask);
        }
}

// Fills the slots of formats without a blit, so callers can call through the table without testing
// for null.
void ClutToDirectNothing(const SurfaceInfo *, const SurfaceInfo *, const ULONG *, LONG, LONG, LONG, LONG, LONG, LONG,
                         ULONG, ULONG) {}
void DirectToClutNothing(const SurfaceInfo *, const SurfaceInfo *, const BitMap *, LONG, LONG, LONG, LONG, LONG, LONG,
                         ULONG, ULONG) {}

} // namespace

// Where several pens share a colour, the order decides: depth 4 tries 15 down to 12, then 0 up to
// 11. Depths outside 1-8 are clamped, and no match gives pen 0. Only the entries are masked, so
// key must have no bits outside keyMask.
UBYTE FindPen(const ULONG *pens, ULONG depth, ULONG key, ULONG keyMask) {
    const UBYTE *order = kPenSearchOrder[(depth > 8 ? 8 : depth < 1 ? 1 : depth) - 1];
    for (LONG p = order[1]; p > order[3]; p--)
        if ((pens[p] & keyMask) == key) return UBYTE(p);
    for (LONG p = order[0]; p < order[2]; p++)
        if ((pens[p] & keyMask) == key) return UBYTE(p);
    return 0;
}

void BlitClutToDirect16(const SurfaceInfo *s, const SurfaceInfo *d, const ULONG *c, LONG sx, LONG sy, LONG dx, LONG dy,
                        LONG w, LONG h, ULONG m, ULONG mask) {
    ClutToDirect<2>(s, d, c, sx, sy, dx, dy, w, h, m, mask);
}
void BlitClutToDirect24(const SurfaceInfo *s, const SurfaceInfo *d, const ULONG *c, LONG sx, LONG sy, LONG dx, LONG dy,
                        LONG w, LONG h, ULONG m, ULONG mask) {
    ClutToDirect<3>(s, d, c, sx, sy, dx, dy, w, h, m, mask);
}
void BlitClutToDirect32(const SurfaceInfo *s, const SurfaceInfo *d, const ULONG *c, LONG sx, LONG sy, LONG dx, LONG dy,
                        LONG w, LONG h, ULONG m, ULONG mask) {
    ClutToDirect<4>(s, d, c, sx, sy, dx, dy, w, h, m, mask);
}
void BlitDirectToClut16(const SurfaceInfo *s, const SurfaceInfo *d, const BitMap *b, LONG sx, LONG sy, LONG dx, LONG dy,
                        LONG w, LONG h, ULONG m, ULONG pm) {
    DirectToClut<2>(s, d, b, sx, sy, dx, dy, w, h, m, pm);
}
void BlitDirectToClut24(const SurfaceInfo *s, const SurfaceInfo *d, const BitMap *b, LONG sx, LONG sy, LONG dx, LONG dy,
                        LONG w, LONG h, ULONG m, ULONG pm) {
    DirectToClut<3>(s, d, b, sx, sy, dx, dy, w, h, m, pm);
}
void BlitDirectToClut32(const SurfaceInfo *s, const SurfaceInfo *d, const BitMap *b, LONG sx, LONG sy, LONG dx, LONG dy,
                        LONG w, LONG h, ULONG m, ULONG pm) {
    DirectToClut<4>(s, d, b, sx, sy, dx, dy, w, h, m, pm);
}

#define CN ClutToDirectNothing
// Indexed by pixel format, so the order of the entries must follow the format numbers: 2 and 3
// have three bytes, 6 to 9 four, 4, 5 and 10 to 13 two. DirectToClutTable has the same layout.
const ClutToDirectMember ClutToDirectTable[kPixelFormats] = {
    CN, CN, BlitClutToDirect24, BlitClutToDirect24, BlitClutToDirect16, BlitClutToDirect16, BlitClutToDirect32,
    BlitClutToDirect32, BlitClutToDirect32, BlitClutToDirect32, BlitClutToDirect16, BlitClutToDirect16,
    BlitClutToDirect16, BlitClutToDirect16, CN, CN, CN, CN, CN, CN, CN, CN};
#undef CN
#define DN DirectToClutNothing
const DirectToClutMember DirectToClutTable[kPixelFormats] = {
    DN, DN, BlitDirectToClut24, BlitDirectToClut24, BlitDirectToClut16, BlitDirectToClut16, BlitDirectToClut32,
    BlitDirectToClut32, BlitDirectToClut32, BlitDirectToClut32, BlitDirectToClut16, BlitDirectToClut16,
    BlitDirectToClut16, BlitDirectToClut16, DN, DN, DN, DN, DN, DN, DN, DN};
#undef DN

// The format comes from bm, not from the destination surface. The plane mask does not protect
// destination bits here: ClutOp uses it only to invert pens and for minterm 15. Height counts as a
// signed 16-bit value, so 0x10002 means 2 rows.
void BlitClutToDirect(const SurfaceInfo *source, const SurfaceInfo *destination, const BitMap *bm, LONG sx, LONG sy,
                      LONG dx, LONG dy, LONG width, LONG height, ULONG minterm, ULONG planeMask) {
    const ULONG *table = PenPixelTableOf(bm);
    const ULONG format = BitMapPixelFormat(bm);
    if (!table || format >= kPixelFormats) return;
    ClutToDirectTable[format](source, destination, table + kPenTableComplement, sx, sy, dx, dy, width, WORD(height),
                              minterm & 15, planeMask & 0xFF);
}

} // namespace pixelengine
