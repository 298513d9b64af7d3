// One-plane minterm blits and pattern fills. A row is cut into pieces, one per 16-bit word of
// the destination (pairs of whole words go as one 32-bit word); a piece that covers part of
// its word goes through the masked function with its other bits kept.
#include <pixelengine/planar.h>
#include <pixelengine/minterm.h>
#include <pixelengine/templates.h>
#include "../memory/memory_access.h"
#include <array>
#include <utility>

namespace pixelengine {

namespace {

// Word values as the word functions see them in memory.
inline UWORD Native16(UWORD v) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return __builtin_bswap16(v);
#else
    return v;
#endif
}
inline ULONG Native32(ULONG v) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return __builtin_bswap32(v);
#else
    return v;
#endif
}

// n (1-16) bits of a plane row from bit `bit` on, left aligned; only the words holding them
// are read.
UWORD PlaneBits(const UBYTE *row, ULONG bit, unsigned n) {
    const UBYTE *w = row + 2 * (bit / 16);
    const unsigned off = bit % 16;
    ULONG v = ULONG(mem::LoadBE16(w)) << 16;
    if (off + n > 16) v |= mem::LoadBE16(w + 2);
    return UWORD((v << off) >> 16 & (0xFFFF0000u >> n));
}

struct RowFunctions {
    Masked16Function masked16;
    Word32Function word32;
    Masked32Function masked32;
};

// Destination bits [a, a + width) of the row starting at `row`. source(i, n) and enable(i, n)
// give the n bits (at most 16) for segment pixels i.. left aligned; enabled == false means
// every bit is written. Right to left when reverse.
template <bool Enabled, typename Source, typename Enable>
void PlaneRow(UBYTE *row, ULONG a, ULONG width, bool reverse, const RowFunctions &f, Source source, Enable enable) {
    if (width == 0) return;
    const ULONG e = a + width;
    const ULONG first = a / 16, last = (e - 1) / 16;
    auto piece = [&](ULONG k) {
        const ULONG p = k * 16 > a ? k * 16 : a, q = (k + 1) * 16 < e ? (k + 1) * 16 : e;
        const unsigned off = unsigned(p - k * 16), n = unsigned(q - p);
        UWORD edge = UWORD((0xFFFFu >> off) & ~(0xFFFFu >> (off + n)));
        if constexpr (Enabled) edge &= UWORD(enable(p - a, n) >> off);
        const UWORD s = UWORD(source(p - a, n) >> off) & edge;
        f.masked16(Native16(s), reinterpret_cast<UWORD *>(row + 2 * k), Native16(UWORD(~edge)));
    };
    if (reverse) {
        for (ULONG k = last + 1; k-- > first;) piece(k);
        return;
    }
    for (ULONG k = first; k <= last;) {
        const bool whole = k * 16 >= a && (k + 2) * 16 <= e && (uintptr_t(row + 2 * k) & 3) == 0;
        if (!whole) {
            piece(k++);
            continue;
        }
        const ULONG i = k * 16 - a;
        const ULONG s = ULONG(source(i, 16)) << 16 | source(i + 16, 16);
        ULONG *w = reinterpret_cast<ULONG *>(row + 2 * k);
        if constexpr (Enabled) {
            const ULONG en = ULONG(enable(i, 16)) << 16 | enable(i + 16, 16);
            f.masked32(Native32(s & en), w, Native32(~en));
        } else {
            f.word32(Native32(s), w);
        }
        k += 2;
    }
}

RowFunctions FunctionsOf(ULONG minterm) {
    const unsigned m = minterm & 15;
    return {MintermFunctionTable.masked16[m], MintermFunctionTable.word32[m], MintermFunctionTable.masked32[m]};
}

UBYTE *RowStart(const SurfaceInfo *s, LONG x, LONG y) {
    return reinterpret_cast<UBYTE *>(uintptr_t(s->Memory)) + y * s->BytesPerRow + (x / 16) * 2;
}

// The pattern row's n bits for segment pixels i.., the pattern repeating every 16.
inline UWORD PatternBits(UWORD pattern, ULONG i, unsigned) {
    const unsigned r = i & 15;
    return UWORD(r ? (pattern << r | pattern >> (16 - r)) : pattern);
}

inline UWORD Rotate(UWORD v, unsigned r) { return r ? UWORD(v << r | v >> (16 - r)) : v; }

ULONG RowMaskOf(ULONG n) { return n >= 16 ? 0xFFFF : (1u << n) - 1; }

// The middle of a row of a blit whose source and destination do not overlap: `words`
// destination words of 32 bits from dw, the source bits from bit `bit` of the row at sr on,
// the minterm inline. The source is read a word ahead and shifted into place; only the
// words holding the source bits are read.
template <unsigned M> void PlaneWords(const UBYTE *sr, ULONG bit, UBYTE *dw, ULONG words) {
    auto put = [dw](ULONG k, ULONG source) {
        UBYTE *at = dw + 4 * k;
        if constexpr (M == 12) mem::StoreBE32(at, source);
        else mem::StoreBE32(at, ApplyMinterm(M, source, mem::LoadBE32(at)));
    };
    const UBYTE *w = sr + 2 * (bit / 16);
    const unsigned off = bit % 16;
    if (off == 0) {
        for (ULONG k = 0; k < words; k++) put(k, mem::LoadBE32(w + 4 * k));
        return;
    }
    ULONG k = 0, cur = mem::LoadBE32(w);
    for (; k + 1 < words; k++) {
        const ULONG next = mem::LoadBE32(w + 4 * k + 4);
        put(k, cur << off | next >> (32 - off));
        cur = next;
    }
    put(k, cur << off | ULONG(mem::LoadBE16(w + 4 * k + 4)) >> (16 - off));
}

using PlaneWordsFunction = void (*)(const UBYTE *, ULONG, UBYTE *, ULONG);
template <size_t... M> constexpr std::array<PlaneWordsFunction, 16> MakePlaneWords(std::index_sequence<M...>) {
    return {PlaneWords<M>...};
}
constexpr std::array<PlaneWordsFunction, 16> kPlaneWords = MakePlaneWords(std::make_index_sequence<16>{});

} // namespace

void BlitPlaneMinterm(const SurfaceInfo *source, LONG sx, LONG sy, const SurfaceInfo *destination, LONG dx, LONG dy,
                      LONG width, LONG height, ULONG minterm) {
    if (!DrawableRect(width, height)) return;
    const LONG rows = height;
    const bool independent = SourceIndependent(minterm & 15);
    UBYTE *s = RowStart(source, sx, sy), *d = RowStart(destination, dx, dy);
    const LONG sStep = source->BytesPerRow, dStep = destination->BytesPerRow;
    const bool overlap = s >= d ? s < d + rows * dStep : d < s + rows * sStep;
    const bool reverse = overlap && sy == dy && dx >= sx && !independent;
    const bool bottomFirst = overlap && ((sy == dy && dx >= sx) || sy < dy);
    const RowFunctions f = FunctionsOf(minterm);
    const ULONG sBit = ULONG(sx & 15), dBit = ULONG(dx & 15);
    // Apart from each other, rows of a source-dependent minterm take their whole middle
    // words straight through the minterm: the edges go piece by piece.
    const ULONG dEnd = dBit + ULONG(width), middle = dBit ? 16 : 0;
    const ULONG middleWords = !overlap && !independent && dEnd >= middle ? (dEnd - middle) / 32 : 0;
    for (LONG r = 0; middleWords && r < rows; r++) {
        const UBYTE *sr = s + r * sStep;
        UBYTE *dr = d + r * dStep;
        auto source = [&](ULONG from) {
            return [sr, from](ULONG i, unsigned n) { return PlaneBits(sr, from + i, n); };
        };
        const auto all = [](ULONG, unsigned) { return UWORD(0xFFFF); };
        if (middle) PlaneRow<false>(dr, dBit, middle - dBit, false, f, source(sBit), all);
        kPlaneWords[minterm & 15](sr, sBit + middle - dBit, dr + middle / 8, middleWords);
        const ULONG tail = middle + 32 * middleWords;
        PlaneRow<false>(dr, tail, dEnd - tail, false, f, source(sBit + tail - dBit), all);
    }
    for (LONG r = 0; !middleWords && r < rows; r++) {
        const LONG j = bottomFirst ? rows - 1 - r : r;
        const UBYTE *sr = s + j * sStep;
        UBYTE *dr = d + j * dStep;
        PlaneRow<false>(
            dr, dBit, ULONG(width), reverse, f,
            [&](ULONG i, unsigned n) { return independent ? UWORD(0) : PlaneBits(sr, sBit + i, n); },
            [](ULONG, unsigned) { return UWORD(0xFFFF); });
    }
}

void PatternPlaneRect(const UWORD *pattern, ULONG shift, LONG firstRow, const SurfaceInfo *destination, LONG x, LONG y,
                      LONG width, LONG height, ULONG minterm, ULONG n) {
    if (!DrawableRect(width, height)) return;
    const LONG rows = height;
    const RowFunctions f = FunctionsOf(minterm);
    const ULONG rowMask = RowMaskOf(n);
    UBYTE *d = RowStart(destination, x, y);
    for (LONG j = 0; j < rows; j++, d += destination->BytesPerRow) {
        const UWORD bits = Rotate(UWORD(pattern[(firstRow + j) & rowMask]), shift & 15);
        PlaneRow<false>(
            d, ULONG(x & 15), ULONG(width), false, f, [bits](ULONG i, unsigned k) { return PatternBits(bits, i, k); },
            [](ULONG, unsigned) { return UWORD(0xFFFF); });
    }
}

void PatternPlaneRectRecord(const UWORD *pattern, const SurfaceInfo *destination, const AreaSpanRecord *a,
                            ULONG minterm, ULONG n) {
    if (a->X0 > a->X1 || a->Y0 > a->Y1) return;
    PatternPlaneRect(pattern, UWORD(a->PatternX), a->PatternRow, destination, a->X0, a->Y0, a->X1 - a->X0 + 1,
                     a->Y1 - a->Y0 + 1, minterm, n);
}

void MaskedPatternPlaneRect(const UWORD *pattern, const SurfaceInfo *destination, const AreaSpanRecord *a,
                            const SurfaceInfo *templateMask, ULONG minterm, ULONG n) {
    if (!DrawableRect(LONG(a->X1) + 1 - a->X0, LONG(a->Y1) + 1 - a->Y0)) return;
    const RowFunctions f = FunctionsOf(minterm);
    const ULONG rowMask = RowMaskOf(n), maskBit = ULONG(a->MaskX & 15), width = ULONG(a->X1 - a->X0 + 1);
    UBYTE *d = RowStart(destination, a->X0, a->Y0);
    const UBYTE *m = reinterpret_cast<const UBYTE *>(uintptr_t(templateMask->Memory));
    for (LONG j = 0; j <= a->Y1 - a->Y0; j++, d += destination->BytesPerRow, m += templateMask->BytesPerRow) {
        const UWORD bits = Rotate(UWORD(pattern[(a->PatternRow + j) & rowMask]), UWORD(a->PatternX) & 15);
        PlaneRow<true>(
            d, ULONG(a->X0 & 15), width, false, f, [bits](ULONG i, unsigned k) { return PatternBits(bits, i, k); },
            [&](ULONG i, unsigned k) { return PlaneBits(m, maskBit + i, k); });
    }
}

void FillPlaneRows(UBYTE *row, LONG bytesPerRow, LONG rows) {
    for (LONG r = 0; r < rows; r++, row += bytesPerRow) {
        ULONG inside = 0; // all ones while inside
        for (LONG k = 0; k + 4 <= bytesPerRow; k += 4) {
            const ULONG w = mem::LoadBE32(row + k);
            // Bit i of p: the parity of the set bits from the word's top down to bit i.
            ULONG p = w;
            p ^= p >> 1, p ^= p >> 2, p ^= p >> 4, p ^= p >> 8, p ^= p >> 16;
            mem::StoreBE32(row + k, w | (p ^ inside));
            if (p & 1) inside = ~inside;
        }
    }
}

} // namespace pixelengine
