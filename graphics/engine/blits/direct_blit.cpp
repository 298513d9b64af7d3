// The direct-colour minterm blit: copies, XOR and converting copies by their fast paths,
// every other minterm pixel by pixel through the readers; and the alpha-channel transfers.
#include <pixelengine/direct_blit.h>
#include <pixelengine/families.h>
#include <pixelengine/engine.h>
#include <pixelengine/minterm.h>
#include <pixelengine/vector_rect.h>
#include "../memory/memory_access.h"
#include "../memory/pixel_read.h"
#include <utility>

namespace pixelengine {

namespace {

// The minterm with NOT x as x XOR the inversion mask.
constexpr ULONG Combine(unsigned m, ULONG s, ULONG d, ULONG inv) {
    return ((m & 8) ? (s & d) : 0) | ((m & 4) ? (s & (d ^ inv)) : 0) | ((m & 2) ? ((s ^ inv) & d) : 0) |
           ((m & 1) ? ((s ^ inv) & (d ^ inv)) : 0);
}

void NoPixel(UBYTE *, ULONG, ULONG) {}

template <unsigned M> void Pixel16(UBYTE *p, ULONG s, ULONG inv) {
    if constexpr (M != 10) mem::StoreBE16(p, Combine(M, s, mem::LoadBE16(p), inv & 0xFFFF));
}
template <unsigned M> void Pixel24(UBYTE *p, ULONG s, ULONG) {
    if constexpr (M != 10) mem::Store24(p, Combine(M, s & 0xFFFFFF, mem::Load24(p), 0xFFFFFF));
}
template <unsigned M> void Pixel32(UBYTE *p, ULONG s, ULONG inv) {
    if constexpr (M != 10) mem::StoreBE32(p, Combine(M, s, mem::LoadBE32(p), inv));
}

template <size_t... M> void FillPixelMinterms(PixelMintermFunction (&t)[80], std::index_sequence<M...>) {
    ((t[M] = NoPixel, t[16 + M] = NoPixel, t[32 + M] = Pixel16<M>, t[48 + M] = Pixel24<M>, t[64 + M] = Pixel32<M>),
     ...);
}

// Which of the vector unit's converting routines (by number) beat the scalar rows; the
// engine benchmark prints both for one pair of each routine. None does: gathering sixteen
// pixels into four channel vectors and packing them again costs ten to thirty times the
// scalar rows, whose readers inline into shifts.
constexpr bool kVectorConversionWins[15] = {};

bool Vectorable(const SurfaceInfo *source, const SurfaceInfo *destination, LONG width) {
    return (Engine().Flags & VectorUnitEnabled) && width > 63 &&
           VectorMayTouch(reinterpret_cast<const void *>(uintptr_t(source->Memory)),
                          reinterpret_cast<const void *>(uintptr_t(destination->Memory)));
}

// Every pixel through the reader (none for a minterm that ignores the source) and the
// destination size's pixel function; top-down, left to right.
void GenericBlit(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                 LONG width, LONG height, unsigned m) {
    const ULONG sf = source->Format, df = destination->Format;
    const ULONG sb = PixelBytes[sf], db = PixelBytes[df];
    const PixelReader read = SourceIndependent(m) ? nullptr : PixelReaderFor(sf, df);
    const PixelMintermFunction apply = MintermFunctionTable.pixelMinterms[db * 16 + m];
    const ULONG inv = FormatInversionMask[df];
    const UBYTE *srcRow = PixelAddress(source, sx, sy, sb);
    UBYTE *dstRow = PixelAddress(destination, dx, dy, db);
    for (LONG r = 0; r < height; r++, srcRow += source->BytesPerRow, dstRow += destination->BytesPerRow) {
        const UBYTE *s = srcRow;
        UBYTE *d = dstRow;
        for (LONG i = 0; i < width; i++, s += sb, d += db) apply(d, read ? read(s) : 0, inv);
    }
}

// XOR of equal formats: single bytes to the destination's word boundary, 16-byte blocks as
// four words, words, bytes; backward from the end of the last row when the destination
// lies behind the source in one memory.
void XorRows(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
             LONG width, LONG height) {
    const ULONG b = PixelBytes[source->Format], n = ULONG(width) * b;
    const UBYTE *s = PixelAddress(source, sx, sy, b);
    UBYTE *d = PixelAddress(destination, dx, dy, b);
    LONG srcStep = source->BytesPerRow, dstStep = destination->BytesPerRow;
    const bool backward = source->Memory == destination->Memory && (sy < dy || (sy == dy && sx <= dx));
    if (backward) {
        s += (height - 1) * srcStep + n;
        d += (height - 1) * dstStep + n;
        srcStep = -srcStep, dstStep = -dstStep;
    }
    auto xorWord = [](const UBYTE *from, UBYTE *to) { mem::Store32(to, mem::Load32(to) ^ mem::Load32(from)); };
    for (LONG r = 0; r < height; r++, s += srcStep, d += dstStep) {
        const UBYTE *sp = s;
        UBYTE *dp = d;
        ULONG left = n;
        if (!backward) {
            for (; left && (uintptr_t(dp) & 3); left--) *dp++ ^= *sp++;
            for (; left >= 16; left -= 16, sp += 16, dp += 16) {
                const ULONG w0 = mem::Load32(sp), w1 = mem::Load32(sp + 4), w2 = mem::Load32(sp + 8),
                            w3 = mem::Load32(sp + 12);
                mem::Store32(dp, mem::Load32(dp) ^ w0);
                mem::Store32(dp + 4, mem::Load32(dp + 4) ^ w1);
                mem::Store32(dp + 8, mem::Load32(dp + 8) ^ w2);
                mem::Store32(dp + 12, mem::Load32(dp + 12) ^ w3);
            }
            for (; left >= 4; left -= 4, sp += 4, dp += 4) xorWord(sp, dp);
            for (; left; left--) *dp++ ^= *sp++;
        } else {
            for (; left && (uintptr_t(dp) & 3); left--) *--dp ^= *--sp;
            for (; left >= 16; left -= 16) {
                sp -= 16, dp -= 16;
                const ULONG w0 = mem::Load32(sp), w1 = mem::Load32(sp + 4), w2 = mem::Load32(sp + 8),
                            w3 = mem::Load32(sp + 12);
                mem::Store32(dp + 12, mem::Load32(dp + 12) ^ w3);
                mem::Store32(dp + 8, mem::Load32(dp + 8) ^ w2);
                mem::Store32(dp + 4, mem::Load32(dp + 4) ^ w1);
                mem::Store32(dp, mem::Load32(dp) ^ w0);
            }
            for (; left >= 4; left -= 4) {
                sp -= 4, dp -= 4;
                xorWord(sp, dp);
            }
            for (; left; left--) *--dp ^= *--sp;
        }
    }
}

// One row of the converting copy, by the destination's pixel width: 16-bit pixels in pairs
// as words after a leading half, 24-bit pixels four at a time as three words after an odd
// address, 32-bit pixels eight per step.
template <ULONG Bits, typename Read> void ConvertRow(const UBYTE *s, ULONG sb, UBYTE *d, ULONG n, Read read) {
    auto next = [&] {
        const ULONG v = read(s);
        s += sb;
        return v;
    };
    if constexpr (Bits == 16) {
        if (n && (uintptr_t(d) & 3)) mem::StoreBE16(d, next()), d += 2, n--;
        for (; n >= 2; n -= 2, d += 4) {
            const ULONG first = next();
            mem::StoreBE32(d, first << 16 | (next() & 0xFFFF));
        }
        if (n) mem::StoreBE16(d, next());
    } else if constexpr (Bits == 24) {
        if (n && (uintptr_t(d) & 1)) mem::Store24(d, next()), d += 3, n--;
        for (; n >= 4; n -= 4, d += 12) {
            const ULONG p0 = next(), p1 = next(), p2 = next(), p3 = next();
            mem::StoreBE32(d, p0 << 8 | ((p1 >> 16) & 0xFF));
            mem::StoreBE32(d + 4, p1 << 16 | ((p2 >> 8) & 0xFFFF));
            mem::StoreBE32(d + 8, p2 << 24 | (p3 & 0xFFFFFF));
        }
        for (; n; n--, d += 3) mem::Store24(d, next());
    } else {
        for (; n > 7; n -= 8, d += 32) {
            ULONG v[8];
            for (ULONG &x : v) x = next();
            for (int i = 0; i < 8; i++) mem::StoreBE32(d + 4 * i, v[i]);
        }
        for (; n; n--, d += 4) mem::StoreBE32(d, next());
    }
}

// The rows of the pairs with readers (sources 2-14, destinations 2-13), the reader inlined.
using RowConverter = void (*)(const UBYTE *s, UBYTE *d, ULONG n);
template <ULONG S, ULONG D> void InlinedRow(const UBYTE *s, UBYTE *d, ULONG n) {
    ConvertRow<PixelBits[D]>(s, PixelBytes[S], d, n, [](const UBYTE *p) { return read::Read<S, D>(p); });
}
struct RowConverters {
    RowConverter rows[13][12]; // [source - 2][destination - 2]
};
template <ULONG S, size_t... D> constexpr void RowsFrom(RowConverters &t, std::index_sequence<D...>) {
    ((t.rows[S - 2][D] = InlinedRow<S, 2 + D>), ...);
}
template <size_t... S> constexpr RowConverters MakeRowConverters(std::index_sequence<S...>) {
    RowConverters t{};
    (RowsFrom<2 + S>(t, std::make_index_sequence<12>{}), ...);
    return t;
}
constexpr RowConverters kRowConverters = MakeRowConverters(std::make_index_sequence<13>{});

void ConvertRows(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                 LONG width, LONG height) {
    const ULONG sf = source->Format, df = destination->Format;
    // The planar YUV formats count 16 bits a pixel in one byte of their first plane: a loop
    // of 16-bit stores would write past the rectangle, so they go the per-pixel way too.
    const ULONG bits = PixelBits[df];
    if ((bits != 16 && bits != 24 && bits != 32) || PixelBytes[df] * 8 != bits)
        return GenericBlit(source, destination, sx, sy, dx, dy, width, height, 12);
    const ULONG sb = PixelBytes[sf], db = PixelBytes[df];
    const UBYTE *srcRow = PixelAddress(source, sx, sy, sb);
    UBYTE *dstRow = PixelAddress(destination, dx, dy, db);
    const bool inlined = sf >= 2 && sf <= 14 && df >= 2 && df <= 13;
    const PixelReader reader = PixelReaderFor(sf, df);
    auto read = [reader](const UBYTE *p) { return reader(p); };
    for (LONG r = 0; r < height; r++, srcRow += source->BytesPerRow, dstRow += destination->BytesPerRow) {
        if (inlined) kRowConverters.rows[sf - 2][df - 2](srcRow, dstRow, ULONG(width));
        else if (bits == 16) ConvertRow<16>(srcRow, sb, dstRow, ULONG(width), read);
        else if (bits == 24) ConvertRow<24>(srcRow, sb, dstRow, ULONG(width), read);
        else ConvertRow<32>(srcRow, sb, dstRow, ULONG(width), read);
    }
}

} // namespace

void MakePixelMintermTable(PixelMintermFunction (&table)[5 * 16]) {
    FillPixelMinterms(table, std::make_index_sequence<16>{});
}

ULONG BlitDirectMinterm(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                        LONG width, LONG height, ULONG minterm) {
    const ULONG sf = source->Format, df = destination->Format, m = minterm & 0xFF;
    if (sf >= kPixelFormats || !DrawableRect(width, height)) return 0;
    if (df >= kPixelFormats) return 0;
    if (sf == df) {
        if (m == 12) {
            CopySurfaceBlock(source, destination, sx, sy, dx, dy, width, height);
        } else if (m == 6) {
            // The scalar rows: the vector XOR (a load of the destination, a permute of the
            // source, a store) measured at a half to a quarter of their speed, aligned or not.
            XorRows(source, destination, sx, sy, dx, dy, width, height);
        } else {
            GenericBlit(source, destination, sx, sy, dx, dy, width, height, m & 15);
        }
        return 0;
    }
    if (m != 12) {
        GenericBlit(source, destination, sx, sy, dx, dy, width, height, m & 15);
        return 0;
    }
    if (kVectorConversionWins[VectorConversionRoutine(sf, df)] && Vectorable(source, destination, width) &&
        ConvertRectVector(source, sx, sy, destination, dx, dy, width, height))
        return 0;
    ConvertRectScalar(source, destination, sx, sy, dx, dy, width, height);
    return 0;
}

void ConvertRectScalar(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                       LONG width, LONG height) {
    const ULONG sf = source->Format, df = destination->Format;
    if (sf >= kPixelFormats || df >= kPixelFormats || sf == df || !DrawableRect(width, height)) return;
    if (sf == 4 || sf == 10) {
        if (FastConverter convert = FindFastConverter(sf, df)) {
            convert(source, destination, sx, sy, dx, dy, width, height);
            return;
        }
    }
    ConvertRows(source, destination, sx, sy, dx, dy, width, height);
}

namespace {

// Where a format keeps its alpha: the byte offset in the pixel, and whether it is the one
// top bit of a 15-bit pixel. Formats without alpha: size 0.
struct AlphaPlace {
    ULONG pixelBytes, offset;
    bool topBit;
};

AlphaPlace AlphaOf(ULONG format) {
    switch (format) {
    case 6: case 7: return {4, 0, false};
    case 8: case 9: return {4, 3, false};
    case 11: return {2, 0, true};
    case 5: case 13: return {2, 1, true};
    default: return {0, 0, false};
    }
}

} // namespace

void WriteAlphaChannel(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                       LONG width, LONG height, ULONG minterm) {
    const AlphaPlace a = AlphaOf(destination->Format);
    if (!a.pixelBytes || !DrawableRect(width, height)) return;
    const UBYTE flip = UWORD(minterm) == 12 ? 0x00 : 0xFF;
    const UBYTE *srcRow = PixelAddress(source, sx, sy, 1);
    UBYTE *dstRow = PixelAddress(destination, dx, dy, a.pixelBytes) + a.offset;
    for (LONG r = 0; r < height; r++, srcRow += source->BytesPerRow, dstRow += destination->BytesPerRow) {
        const UBYTE *s = srcRow;
        UBYTE *d = dstRow;
        auto put = [&](UBYTE value) {
            value ^= flip;
            *d = a.topBit ? UBYTE((*d & 0x7F) | (value & 0x80)) : value;
            d += a.pixelBytes;
        };
        LONG n = width;
        for (; n && (uintptr_t(s) & 3); n--) put(*s++);
        for (; n >= 4; n -= 4, s += 4) {
            const ULONG w = mem::LoadBE32(s);
            put(UBYTE(w >> 24)), put(UBYTE(w >> 16)), put(UBYTE(w >> 8)), put(UBYTE(w));
        }
        for (; n; n--) put(*s++);
    }
}

void ReadAlphaChannel(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                      LONG width, LONG height, ULONG minterm) {
    const AlphaPlace a = AlphaOf(source->Format);
    if (!a.pixelBytes || !DrawableRect(width, height)) return;
    const UBYTE flip = UWORD(minterm) == 12 ? 0x00 : 0xFF;
    const UBYTE *srcRow = PixelAddress(source, sx, sy, a.pixelBytes) + a.offset;
    UBYTE *dstRow = PixelAddress(destination, dx, dy, 1);
    for (LONG r = 0; r < height; r++, srcRow += source->BytesPerRow, dstRow += destination->BytesPerRow) {
        const UBYTE *s = srcRow;
        for (LONG i = 0; i < width; i++, s += a.pixelBytes) {
            const UBYTE alpha = a.topBit ? ((*s & 0x80) ? 0xFF : 0x00) : *s;
            dstRow[i] = alpha ^ flip;
        }
    }
}

} // namespace pixelengine
