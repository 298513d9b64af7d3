// Planar rows into pens or pixels, eight pixels at a time: the planes' bytes are transposed
// as a bit matrix, so each byte ends up a pen.
#include <pixelengine/planar.h>
#include <pixelengine/engine.h>
#include <graphics/gfx.h>
#include "../memory/memory_access.h"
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
    const UBYTE *row[8] = {};
    for (unsigned p = 0; p < planes; p++) {
        const PLANEPTR plane = bm->Planes[p];
        if (!plane) row[p] = kZeroPlane;
        else if (plane == static_cast<PLANEPTR>(kOnesPlane)) row[p] = gOnesPlane;
        else row[p] = plane + y * LONG(bm->BytesPerRow) + x / 8;
    }
    unsigned shift = unsigned(x & 7);
    ULONG left = width;
    // The planes' bytes as an 8 x 8 bit matrix, plane 7 the top row, transposed in two
    // registers: byte i is then pixel i's pen.
    auto transpose = [&](ULONG hi, ULONG lo, ULONG n) __attribute__((always_inline)) {
        ULONG t;
        t = (hi ^ (hi >> 7)) & 0x00AA00AAu, hi ^= t ^ (t << 7);
        t = (lo ^ (lo >> 7)) & 0x00AA00AAu, lo ^= t ^ (t << 7);
        t = (hi ^ (hi >> 14)) & 0x0000CCCCu, hi ^= t ^ (t << 14);
        t = (lo ^ (lo >> 14)) & 0x0000CCCCu, lo ^= t ^ (t << 14);
        t = (hi & 0xF0F0F0F0u) | ((lo >> 4) & 0x0F0F0F0Fu);
        lo = ((hi << 4) & 0xF0F0F0F0u) | (lo & 0x0F0F0F0Fu);
        emit(t, lo, n);
    };
    if (planes == 8 && shift == 0) {
        // Eight planes (the usual depth) from a byte boundary, from pointers the compiler
        // can keep in registers and without shifting their bytes.
        const UBYTE *r0 = row[0], *r1 = row[1], *r2 = row[2], *r3 = row[3];
        const UBYTE *r4 = row[4], *r5 = row[5], *r6 = row[6], *r7 = row[7];
        for (; left >= 8; left -= 8) {
            const ULONG hi = ULONG(*r7++) << 24 | ULONG(*r6++) << 16 | ULONG(*r5++) << 8 | *r4++;
            const ULONG lo = ULONG(*r3++) << 24 | ULONG(*r2++) << 16 | ULONG(*r1++) << 8 | *r0++;
            transpose(hi, lo, 8);
        }
        if (left) {
            const ULONG hi = ULONG(*r7) << 24 | ULONG(*r6) << 16 | ULONG(*r5) << 8 | *r4;
            const ULONG lo = ULONG(*r3) << 24 | ULONG(*r2) << 16 | ULONG(*r1) << 8 | *r0;
            transpose(hi, lo, left);
        }
        return;
    }
    const UBYTE *const r0 = row[0], *const r1 = row[1], *const r2 = row[2], *const r3 = row[3];
    const UBYTE *const r4 = row[4], *const r5 = row[5], *const r6 = row[6], *const r7 = row[7];
    for (ULONG k = 0; left; k++) {
        ULONG hi = 0, lo = 0;
        if (planes == 8) {
            auto at = [&](const UBYTE *r) { return ULONG(UBYTE(r[k] << shift)); };
            hi = at(r7) << 24 | at(r6) << 16 | at(r5) << 8 | at(r4);
            lo = at(r3) << 24 | at(r2) << 16 | at(r1) << 8 | at(r0);
        } else {
            for (unsigned p = 0; p < planes; p++) {
                const ULONG b = UBYTE(row[p][k] << shift);
                if (p < 4) lo |= b << (8 * p);
                else hi |= b << (8 * (p - 4));
            }
        }
        const ULONG n = std::min<ULONG>(8 - shift, left);
        transpose(hi, lo, n);
        left -= n, shift = 0;
    }
}

// v's bytes lowest first.
inline void StoreLE32(UBYTE *p, ULONG v) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    mem::Store32(p, v);
}

inline UBYTE PenAt(ULONG hi, ULONG lo, unsigned i) { return UBYTE((i < 4 ? hi : lo) >> (24 - 8 * (i & 3))); }

template <unsigned Size>
void ToPixels(const BitMap *bm, LONG x, LONG y, UBYTE *d, ULONG width, const ULONG *penTable) {
    auto put = [&](UBYTE *at, ULONG v) {
        if constexpr (Size == 2) mem::StoreBE16(at, v);
        else if constexpr (Size == 3) mem::Store24(at, (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF));
        else mem::StoreBE32(at, v);
    };
    Gather(bm, x, y, width, [&](ULONG hi, ULONG lo, ULONG n) {
        if (n == 8) {
            // A whole group without a loop: every jump is dear under emulation.
            if constexpr (Size == 3) {
                // The pen's low three bytes go to memory lowest first: each pixel but the last
                // as a whole little-endian word, whose fourth byte the next pixel overwrites.
#pragma GCC unroll 7
                for (unsigned i = 0; i < 7; i++) StoreLE32(d + 3 * i, penTable[PenAt(hi, lo, i)]);
                put(d + 21, penTable[PenAt(hi, lo, 7)]);
            } else {
#pragma GCC unroll 8
                for (unsigned i = 0; i < 8; i++) put(d + i * Size, penTable[PenAt(hi, lo, i)]);
            }
            d += 8 * Size;
            return;
        }
        for (unsigned i = 0; i < n; i++, d += Size) put(d, penTable[PenAt(hi, lo, i)]);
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
