// Planar rows into pens or pixels, eight pixels at a time: each plane's byte expands to two
// words of 0/1 bytes, and the planes are stacked by shifting, so each byte ends up a pen.
#include <pixelengine/planar.h>
#include <pixelengine/engine.h>
#include <graphics/gfx.h>
#include "memory_access.h"
#include <algorithm>

namespace pixelengine {

namespace {

UBYTE gOnesPlane[kConstantPlaneBytes];
const UBYTE kZeroPlane[kConstantPlaneBytes] = {};

// Calls emit(pens, first, count) for each group of eight pens (pens[0] the leftmost), of
// which pixels first .. first + count - 1 belong to the segment.
template <typename Emit> void Gather(const BitMap *bm, LONG x, LONG y, ULONG width, Emit emit) {
    const unsigned planes = std::min<unsigned>(bm->Depth, 8);
    if (planes == 0 || width == 0) return;
    const UBYTE *row[8];
    for (unsigned p = 0; p < planes; p++) {
        const PLANEPTR plane = bm->Planes[p];
        if (!plane) row[p] = kZeroPlane;
        else if (plane == static_cast<PLANEPTR>(kOnesPlane)) row[p] = gOnesPlane;
        else row[p] = plane + y * LONG(bm->BytesPerRow) + x / 8;
    }
    const UBYTE *table = Engine().BitExpandTable;
    unsigned shift = unsigned(x & 7);
    ULONG left = width;
    while (left) {
        ULONG hi = 0, lo = 0;
        for (unsigned p = planes; p-- > 0;) {
            const UBYTE *e = table + 8 * UBYTE(*row[p]++ << shift);
            hi = hi << 1 | mem::LoadBE32(e);
            lo = lo << 1 | mem::LoadBE32(e + 4);
        }
        const ULONG n = std::min<ULONG>(8 - shift, left);
        emit(hi, lo, n);
        left -= n, shift = 0;
    }
}

inline UBYTE PenAt(ULONG hi, ULONG lo, unsigned i) { return UBYTE((i < 4 ? hi : lo) >> (24 - 8 * (i & 3))); }

template <unsigned Size>
void ToPixels(const BitMap *bm, LONG x, LONG y, UBYTE *d, ULONG width, const ULONG *penTable) {
    Gather(bm, x, y, width, [&](ULONG hi, ULONG lo, ULONG n) {
        for (unsigned i = 0; i < n; i++, d += Size) {
            const ULONG v = penTable[PenAt(hi, lo, i)];
            if constexpr (Size == 2) mem::StoreBE16(d, v);
            else if constexpr (Size == 3) mem::Store24(d, (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF));
            else mem::StoreBE32(d, v);
        }
    });
}

} // namespace

void BuildBitExpandTable(UBYTE *table) {
    for (unsigned b = 0; b < 256; b++)
        for (unsigned k = 0; k < 8; k++) table[8 * b + k] = (b >> (7 - k)) & 1;
    Engine().Mem.MemFill(gOnesPlane, 0xFF, kConstantPlaneBytes);
}

void PlanarToPens(const BitMap *bm, LONG x, LONG y, UBYTE *d, ULONG width) {
    Gather(bm, x, y, width, [&](ULONG hi, ULONG lo, ULONG n) {
        if (n == 8) {
            mem::StoreBE32(d, hi), mem::StoreBE32(d + 4, lo);
        } else {
            for (unsigned i = 0; i < n; i++) d[i] = PenAt(hi, lo, i);
        }
        d += n;
    });
}

void PlanarToPixels16(const BitMap *bm, LONG x, LONG y, UBYTE *d, ULONG width, const ULONG *penTable) {
    ToPixels<2>(bm, x, y, d, width, penTable);
}
void PlanarToPixels24(const BitMap *bm, LONG x, LONG y, UBYTE *d, ULONG width, const ULONG *penTable) {
    ToPixels<3>(bm, x, y, d, width, penTable);
}
void PlanarToPixels32(const BitMap *bm, LONG x, LONG y, UBYTE *d, ULONG width, const ULONG *penTable) {
    ToPixels<4>(bm, x, y, d, width, penTable);
}

} // namespace pixelengine
