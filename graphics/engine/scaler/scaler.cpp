// The replicating scaler: repeat counts by a Bresenham walk, one horizontal pass per used
// source row, then the row duplicated for the rest of its group.
#include <pixelengine/scaler.h>
#include <pixelengine/engine.h>
#include <pixelengine/minterm.h>
#include <pixelengine/pen_table.h>
#include "../memory/memory_access.h"
#include "../memory/scratch.h"
#include <pixelengine/direct_blit.h>

namespace pixelengine {

ULONG ScaleDivision(ULONG size, ULONG factor, ULONG divisor) {
    if (!divisor) return 0;
    const UQUAD result = UQUAD(size) * factor / divisor;
    return result > 0xFFFF ? 0 : ULONG(result);
}

ULONG BuildScaleSteps(UWORD *table, LONG n, LONG m) {
    if (n <= 0 || m <= 0 || QUAD(n) * 65536 < m) return 0;
    if (n == m) {
        for (LONG i = 0; i < n; i++) table[i] = 1;
        return 1;
    }
    if (n > m) {
        LONG e = m - 2 * n;
        for (LONG i = 0; i < n; i++) {
            if (e > 0) {
                table[i] = 1;
                e -= 2 * n;
            } else {
                table[i] = 0;
            }
            e += 2 * m;
        }
    } else {
        LONG e = n - 2 * m, k = 0;
        for (LONG i = 0; i < n;) {
            k++;
            if (e > 0) {
                table[i++] = UWORD(k);
                k = 0;
                e -= 2 * m;
            }
            e += 2 * n;
        }
    }
    LONG total = 0;
    for (LONG i = 0; i < n; i++) total += table[i];
    if (total < m) table[n - 1] = UWORD(table[n - 1] + (m - total));
    for (LONG i = 0; total > m; i = (i + 1) % n)
        if (table[i]) table[i]--, total--;
    return 1;
}

UBYTE *RepeatPixel16(UBYTE *d, UWORD pixel, ULONG count) {
    ULONG n = UWORD(count);
    if (n && (uintptr_t(d) & 2)) mem::Store16(d, pixel), d += 2, n--;
    const ULONG pair = ULONG(pixel) << 16 | pixel;
    for (; n >= 2; n -= 2, d += 4) mem::Store32(d, pair);
    if (n) mem::Store16(d, pixel), d += 2;
    return d;
}

UBYTE *RepeatPixel24(UBYTE *d, const UBYTE *pixel, ULONG count) {
    const ULONG v = mem::Load24(pixel);
    for (ULONG n = UWORD(count); n; n--, d += 3) mem::Store24(d, v);
    return d;
}

namespace {

struct Scaling {
    UWORD *xSteps, *ySteps;
    LONG srcWidth, srcHeight, destWidth, destHeight;
};

// The destination size into args; false draws nothing.
bool Sizes(const SurfaceInfo *source, const SurfaceInfo *destination, ScaleArgs *args, Scaling &s, bool bytes) {
    args->DestWidth = UWORD(ScaleDivision(args->SrcWidth, args->XDestFactor, args->XSrcFactor));
    args->DestHeight = UWORD(ScaleDivision(args->SrcHeight, args->YDestFactor, args->YSrcFactor));
    s = {nullptr, nullptr, args->SrcWidth, args->SrcHeight, args->DestWidth, args->DestHeight};
    if (!DrawableRect(s.srcWidth, s.srcHeight) || !DrawableRect(s.destWidth, s.destHeight)) return false;
    const ULONG sf = source->Format, df = destination->Format;
    if (sf == 0 || df == 0 || sf >= kPixelFormats || df >= kPixelFormats) return false;
    return !bytes || (PixelBytes[sf] == 1 && PixelBytes[df] == 1);
}

// The step tables at the start of the scratch buffer; false when a table is refused.
bool Steps(UBYTE *scratch, Scaling &s) {
    s.xSteps = reinterpret_cast<UWORD *>(scratch);
    s.ySteps = s.xSteps + s.srcWidth;
    return BuildScaleSteps(s.xSteps, s.srcWidth, s.destWidth) && BuildScaleSteps(s.ySteps, s.srcHeight, s.destHeight);
}

// The horizontal pass over a row of pixels of the destination's size: a copy when every
// count is 1, doubled pixels when every count is 2, else each destination pixel fetched
// from its source pixel through a table of byte offsets built once per call. None of the
// loops tests a count.
struct Across {
    enum Kind { Copy, Double, Gather } kind;
    const ULONG *offsets;
    LONG srcWidth, destWidth;
};

Across PlanAcross(const Scaling &s, ULONG bytes, ULONG *offsets) {
    bool ones = true, twos = true;
    for (LONG i = 0; i < s.srcWidth; i++) ones &= s.xSteps[i] == 1, twos &= s.xSteps[i] == 2;
    if (ones) return {Across::Copy, nullptr, s.srcWidth, s.destWidth};
    if (twos) return {Across::Double, nullptr, s.srcWidth, s.destWidth};
    ULONG *o = offsets;
    for (LONG i = 0; i < s.srcWidth; i++)
        for (ULONG k = s.xSteps[i]; k; k--) *o++ = ULONG(i) * bytes;
    return {Across::Gather, offsets, s.srcWidth, s.destWidth};
}

template <ULONG Bytes> void DoubleRow(const UBYTE *s, UBYTE *d, LONG n) {
    LONG i = 0;
    if constexpr (Bytes == 4) {
#pragma GCC unroll 4
        for (; i < n; i++, s += 4, d += 8) {
            const ULONG v = mem::Load32(s);
            mem::Store32(d, v), mem::Store32(d + 4, v);
        }
    } else if constexpr (Bytes == 2) {
        // Two pixels a b in, the words a a and b b out.
#pragma GCC unroll 2
        for (; i + 2 <= n; i += 2, s += 4, d += 8) {
            const ULONG x = mem::LoadBE32(s);
            mem::StoreBE32(d, (x & 0xFFFF0000) | x >> 16), mem::StoreBE32(d + 4, x << 16 | (x & 0xFFFF));
        }
        if (i < n) {
            const ULONG v = mem::LoadBE16(s);
            mem::StoreBE32(d, v << 16 | v);
        }
    } else if constexpr (Bytes == 3) {
#pragma GCC unroll 2
        for (; i < n; i++, s += 3, d += 6) {
            const UBYTE b0 = s[0], b1 = s[1], b2 = s[2];
            d[0] = b0, d[1] = b1, d[2] = b2, d[3] = b0, d[4] = b1, d[5] = b2;
        }
    } else {
        // Four bytes a b c d in, the words a a b b and c c d d out.
#pragma GCC unroll 2
        for (; i + 4 <= n; i += 4, s += 4, d += 8) {
            const ULONG x = mem::LoadBE32(s);
            mem::StoreBE32(d, (x & 0xFF000000) | ((x >> 8) & 0x00FFFF00) | ((x >> 16) & 0xFF));
            mem::StoreBE32(d + 4, ((x << 16) & 0xFF000000) | ((x << 8) & 0x00FFFF00) | (x & 0xFF));
        }
        for (; i < n; i++, s++, d += 2) d[0] = d[1] = *s;
    }
}

template <ULONG Bytes> void GatherRow(const UBYTE *s, UBYTE *d, const ULONG *offsets, LONG n) {
    LONG j = 0;
    if constexpr (Bytes == 4) {
#pragma GCC unroll 4
        for (; j < n; j++, d += 4) mem::Store32(d, mem::Load32(s + offsets[j]));
    } else if constexpr (Bytes == 2) {
#pragma GCC unroll 4
        for (; j < n; j++, d += 2) mem::Store16(d, mem::Load16(s + offsets[j]));
    } else if constexpr (Bytes == 3) {
#pragma GCC unroll 2
        for (; j < n; j++, d += 3) {
            const UBYTE *p = s + offsets[j];
            d[0] = p[0], d[1] = p[1], d[2] = p[2];
        }
    } else {
        for (; j < n && (uintptr_t(d) & 3); j++) *d++ = s[offsets[j]];
#pragma GCC unroll 2
        for (; j + 4 <= n; j += 4, d += 4)
            mem::StoreBE32(d, ULONG(s[offsets[j]]) << 24 | ULONG(s[offsets[j + 1]]) << 16 |
                                  ULONG(s[offsets[j + 2]]) << 8 | s[offsets[j + 3]]);
        for (; j < n; j++) *d++ = s[offsets[j]];
    }
}

template <ULONG Bytes> void AcrossRow(const Across &a, const UBYTE *s, UBYTE *d) {
    switch (a.kind) {
    case Across::Copy: return Engine().Mem.CopyBoardToBoard(s, d, ULONG(a.destWidth) * Bytes);
    case Across::Double: return DoubleRow<Bytes>(s, d, a.srcWidth);
    case Across::Gather: return GatherRow<Bytes>(s, d, a.offsets, a.destWidth);
    }
}

using AcrossPass = void (*)(const Across &, const UBYTE *, UBYTE *);
constexpr AcrossPass kAcross[5] = {nullptr, AcrossRow<1>, AcrossRow<2>, AcrossRow<3>, AcrossRow<4>};

// How a source row becomes a row of destination pixels before the pass across: as it is
// (same format), pens through the destination's pen table, or through the converting copy
// of the direct-colour blit (the pair's reader, each value stored as it is).
struct Conversion {
    enum Kind { None, Pens, Convert } kind = None;
    const ULONG *pens = nullptr;
    UBYTE *row = nullptr; // one converted row of source width pixels
};

void ConvertRow(const Conversion &c, const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy,
                LONG width) {
    const ULONG db = PixelBytes[destination->Format];
    if (c.kind == Conversion::Pens) {
        // 24-bit entries hold their first byte in bits 0-7.
        const UBYTE *s = PixelAddress(source, sx, sy, 1);
        UBYTE *d = c.row;
        for (LONG i = 0; i < width; i++, d += db) {
            const ULONG v = c.pens[s[i]];
            if (db == 2) mem::Store16(d, UWORD(v));
            else if (db == 3) d[0] = UBYTE(v), d[1] = UBYTE(v >> 8), d[2] = UBYTE(v >> 16);
            else mem::Store32(d, v);
        }
        return;
    }
    SurfaceInfo row{};
    row.Memory = ULONG(uintptr_t(c.row));
    row.BytesPerRow = 0x7FFF; // one row
    row.Format = destination->Format;
    ConvertRectScalar(source, &row, sx, sy, 0, 0, width, 1);
}

void Scale(const SurfaceInfo *source, const SurfaceInfo *destination, const ScaleArgs *args, const ScaleBoard *board,
           const Scaling &s, const Across &across, const Conversion &conversion, bool plainCopy) {
    const ULONG sb = PixelBytes[source->Format], db = PixelBytes[destination->Format];
    const UBYTE *src = PixelAddress(source, args->SrcX, args->SrcY, sb);
    UBYTE *dst = PixelAddress(destination, args->DestX, args->DestY, db);
    const ULONG rowBytes = ULONG(s.destWidth) * db;
    const CopyRoutine copy = plainCopy ? Engine().Mem.CopyMainToMain : Engine().Mem.CopyBoardToBoard;
    const AcrossPass pass = kAcross[db];
    LONG destRow = args->DestY;
    for (LONG r = 0; r < s.srcHeight; r++, src += source->BytesPerRow) {
        const LONG c = s.ySteps[r];
        if (!c) continue;
        if (conversion.kind == Conversion::None) {
            pass(across, src, dst);
        } else {
            ConvertRow(conversion, source, destination, args->SrcX, args->SrcY + r, s.srcWidth);
            pass(across, conversion.row, dst);
        }
        if (board && board->blitRectMinterm) {
            // Blits of the rows done so far, doubling, until the group is complete.
            for (LONG done = 1; done < c;) {
                const LONG h = done < c - done ? done : c - done;
                board->blitRectMinterm(board->board, destination, destination, args->DestX, destRow, args->DestX,
                                       destRow + done, s.destWidth, h, 12, destination->Format);
                if (board->waitBlitterIdle) board->waitBlitterIdle(board->board);
                done += h;
            }
        } else {
            for (LONG k = 1; k < c; k++) copy(dst + (k - 1) * destination->BytesPerRow, dst + k * destination->BytesPerRow, rowBytes);
        }
        dst += c * destination->BytesPerRow;
        destRow += c;
    }
}

// One scratch buffer for the call: the two step tables, the offsets of the pass across
// and, when converting, one converted row.
void Run(const SurfaceInfo *source, const SurfaceInfo *destination, ScaleArgs *args, const ScaleBoard *board,
         Scaling &s, Conversion conversion, bool plainCopy) {
    const ULONG db = PixelBytes[destination->Format];
    const ULONG steps = (2 * (ULONG(s.srcWidth) + ULONG(s.srcHeight)) + 3) & ~3u;
    const ULONG offsets = 4 * ULONG(s.destWidth);
    const ULONG row = conversion.kind == Conversion::None ? 0 : ULONG(s.srcWidth) * db;
    Scratch scratch(steps + offsets + row);
    if (!scratch.get() || !Steps(scratch.get(), s)) return;
    const Across across = PlanAcross(s, db, reinterpret_cast<ULONG *>(scratch.get() + steps));
    conversion.row = scratch.get() + steps + offsets;
    Scale(source, destination, args, board, s, across, conversion, plainCopy);
}

} // namespace

void ScaleSurfaceRect(const SurfaceInfo *source, const SurfaceInfo *destination, ScaleArgs *args,
                      const ScaleBoard *board) {
    Scaling s;
    if (!Sizes(source, destination, args, s, false)) return;
    const ULONG sf = source->Format, df = destination->Format;
    const ULONG db = PixelBytes[df];
    Conversion c;
    if (sf == df) return Run(source, destination, args, board, s, c, false);
    if (sf == 1 && db > 1) {
        c.pens = args->DestBitMap ? PenPixelTableOf(args->DestBitMap) : nullptr;
        if (!c.pens) return; // no colours to map the pens to
        c.pens += kPenTablePens;
        c.kind = Conversion::Pens;
        return Run(source, destination, args, board, s, c, false);
    }
    if (db == 1) return; // no conversion stores one-byte pixels of other formats
    if (PixelReaderFor(sf, df) == ReadNoPixel) return;
    c.kind = Conversion::Convert;
    Run(source, destination, args, board, s, c, false);
}

void ScaleSurfaceRect8(const SurfaceInfo *source, const SurfaceInfo *destination, ScaleArgs *args,
                       const ScaleBoard *board) {
    Scaling s;
    if (!Sizes(source, destination, args, s, true)) return;
    Run(source, destination, args, board, s, Conversion{}, true);
}

} // namespace pixelengine
