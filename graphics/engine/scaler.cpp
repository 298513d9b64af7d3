// The replicating scaler: repeat counts by a Bresenham walk, one horizontal pass per used
// source row, then the row duplicated for the rest of its group.
#include <pixelengine/scaler.h>
#include <pixelengine/engine.h>
#include <pixelengine/minterm.h>
#include <pixelengine/pen_table.h>
#include "memory_access.h"
#include "scratch.h"

namespace pixelengine {

// Enlarges or shrinks a rectangle by repeating or dropping source pixels and rows, converting the
// format where a reader or pen table allows it. Prepare gets the destination size from
// ScaleDivision, which answers 0 for a zero divisor or a result above 65535, and has
// BuildScaleSteps fill two tables with the repeat count of each source column and row. Scale walks
// the source rows, skips those with count 0, lets a row pass write the first copy and duplicates
// it by blitter or copy routine. The scratch memory behind the tables belongs to the two entry
// points and has to outlive Scale.
ULONG ScaleDivision(ULONG size, ULONG factor, ULONG divisor) {
    if (!divisor) return 0;
    const UQUAD result = UQUAD(size) * factor / divisor;
    return result > 0xFFFF ? 0 : ULONG(result);
}

// The entries have to add up to m, because the row passes write as many pixels as the counts say
// and test no destination limit. A zero or negative size returns 0, as does an m above 65536 times
// n.
ULONG BuildScaleSteps(UWORD *table, LONG n, LONG m) {
    if (n <= 0 || m <= 0 || QUAD(n) * 65536 < m) return 0;
    if (n == m) {
        for (LONG i = 0; i < n; i++) table[i] = 1;
        return 1;
    }
    if (n > m) {
        // Shrinking: a source item is taken when the error e has turned positive. For 5 to 2, e
        // runs -8, -4, 0, 4, -2 and the walk yields 0 0 0 1 0.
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
        // Enlarging: k counts destination items until e turns positive, then becomes the entry.
        // For 2 to 5, e starts at -8 and the walk yields 4 2, one too many.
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
    // The walk can miss m by rounding. A shortfall goes to the last entry, so 5 to 2 ends as 0 0 0
    // 1 1.
    if (total < m) table[n - 1] = UWORD(table[n - 1] + (m - total));
    // An excess is taken off one by one from the front, passing over zeros: 4 2 becomes 3 2. While
    // total exceeds m some entry is non-zero, so the loop ends.
    for (LONG i = 0; total > m; i = (i + 1) % n)
        if (table[i]) table[i]--, total--;
    return 1;
}

UBYTE *RepeatPixel16(UBYTE *d, UWORD pixel, ULONG count) {
    ULONG n = UWORD(count);
    // One halfword brings an even d to a four-byte boundary, so that pairs go out as aligned
    // words. Four pixels at an address ending in 2 take a halfword, a word and a halfword.
    if (n && (uintptr_t(d) & 2)) mem::Store16(d, pixel), d += 2, n--;
    const ULONG pair = ULONG(pixel) << 16 | pixel;
    for (; n >= 2; n -= 2, d += 4) mem::Store32(d, pair);
    if (n) mem::Store16(d, pixel), d += 2;
    return d;
}

// The count is cut to 16 bits. The pixel is loaded before the first store, so it may lie inside
// the run.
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

// The destination size into args, the two step tables into scratch; false draws nothing.
bool Prepare(const SurfaceInfo *source, const SurfaceInfo *destination, ScaleArgs *args, Scratch &scratch,
             Scaling &s, bool bytes) {
    // The size is written back before the checks, so the caller sees it even when nothing is
    // drawn. A size of 0 never reaches a row pass, since BuildScaleSteps refuses it.
    args->DestWidth = UWORD(ScaleDivision(args->SrcWidth, args->XDestFactor, args->XSrcFactor));
    args->DestHeight = UWORD(ScaleDivision(args->SrcHeight, args->YDestFactor, args->YSrcFactor));
    s = {nullptr, nullptr, args->SrcWidth, args->SrcHeight, args->DestWidth, args->DestHeight};
    if (!DrawableRect(s.srcWidth, s.srcHeight) || !DrawableRect(s.destWidth, s.destHeight)) return false;
    const ULONG sf = source->Format, df = destination->Format;
    // This range test has to come before PixelBytes is indexed, here and in the callers.
    if (sf == 0 || df == 0 || sf >= kPixelFormats || df >= kPixelFormats) return false;
    if (bytes && (PixelBytes[sf] != 1 || PixelBytes[df] != 1)) return false;
    if (!scratch.get()) return false;
    s.xSteps = reinterpret_cast<UWORD *>(scratch.get());
    // Both tables share one block, which the callers size at two bytes for each source column and
    // row.
    s.ySteps = s.xSteps + s.srcWidth;
    return BuildScaleSteps(s.xSteps, s.srcWidth, s.destWidth) && BuildScaleSteps(s.ySteps, s.srcHeight, s.destHeight);
}

// One source row across into d: every used source pixel written its count of times.
using RowPass = void (*)(const UBYTE *s, UBYTE *d, const UWORD *steps, LONG width, const void *extra);

// The value written k times; runs of one and two (the common factors) without a loop.
template <ULONG Bytes> [[gnu::always_inline]] inline UBYTE *Repeat(UBYTE *d, ULONG v, ULONG k) {
    if constexpr (Bytes == 3) {
        for (; k; k--, d += 3) mem::Store24(d, v);
        return d;
    } else {
        auto put = [](UBYTE *p, ULONG value) {
            if constexpr (Bytes == 2) mem::Store16(p, UWORD(value));
            else mem::Store32(p, value);
        };
        if (k == 1) {
            put(d, v);
            return d + Bytes;
        }
        if constexpr (Bytes == 2) {
            if (k == 2) {
                put(d, v), put(d + 2, v);
                return d + 4;
            }
            return RepeatPixel16(d, UWORD(v), k);
        } else {
            for (; k >= 2; k -= 2, d += 8) put(d, v), put(d + 4, v);
            if (k) put(d, v), d += 4;
            return d;
        }
    }
}

template <ULONG Bytes> [[gnu::always_inline]] inline ULONG LoadPixel(const UBYTE *s) {
    if constexpr (Bytes == 1) return *s;
    else if constexpr (Bytes == 2) return mem::Load16(s);
    else if constexpr (Bytes == 3) return mem::Load24(s);
    else return mem::Load32(s);
}

template <ULONG Bytes> void SameFormatRow(const UBYTE *s, UBYTE *d, const UWORD *steps, LONG width, const void *) {
    for (LONG i = 0; i < width; i++, s += Bytes) {
        const ULONG k = steps[i];
        if (!k) continue;
        if constexpr (Bytes == 1) {
            for (ULONG j = 0; j < k; j++) d[j] = *s;
            d += k;
        } else {
            d = Repeat<Bytes>(d, LoadPixel<Bytes>(s), k);
        }
    }
}

// CLUT8 pens through the destination's pen table (24-bit entries hold their first byte in
// bits 0-7).
template <ULONG Bytes> void PenRow(const UBYTE *s, UBYTE *d, const UWORD *steps, LONG width, const void *extra) {
    const ULONG *pens = static_cast<const ULONG *>(extra) + kPenTablePens;
    for (LONG i = 0; i < width; i++, s++) {
        const ULONG k = steps[i];
        if (!k) continue;
        const ULONG v = pens[*s];
        // The first byte moves from the bottom of the entry to the top of the 24-bit value:
        // 0x332211 becomes 0x112233.
        if constexpr (Bytes == 3) d = Repeat<3>(d, (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF), k);
        else d = Repeat<Bytes>(d, Bytes == 2 ? (v & 0xFFFF) : v, k);
    }
}

// What ConvertingRow needs, passed through the untyped extra pointer. ScaleSurfaceRect keeps it on
// its stack, which suffices because Scale uses it during the call and does not store it.
struct ConvertingPass {
    PixelReader read;
    PixelMintermFunction store;
    ULONG sourceBytes, destinationBytes, inversionMask;
};

void ConvertingRow(const UBYTE *s, UBYTE *d, const UWORD *steps, LONG width, const void *extra) {
    const ConvertingPass &c = *static_cast<const ConvertingPass *>(extra);
    for (LONG i = 0; i < width; i++, s += c.sourceBytes) {
        const ULONG k = steps[i];
        if (!k) continue;
        const ULONG v = c.read(s);
        for (ULONG j = 0; j < k; j++, d += c.destinationBytes) c.store(d, v, c.inversionMask);
    }
}

// A CLUT8 destination row, byte runs as aligned words where they are long enough.
void BytesRow(const UBYTE *s, UBYTE *d, const UWORD *steps, LONG width, const void *) {
    for (LONG i = 0; i < width; i++, s++) {
        ULONG k = steps[i];
        const UBYTE b = *s;
        if (k <= 4) {
            // Short runs byte by byte (spelt out, so that they do not become calls): the
            // word path only pays for itself on long ones.
            switch (k) {
            case 4: d[3] = b; [[fallthrough]];
            case 3: d[2] = b; [[fallthrough]];
            case 2: d[1] = b; [[fallthrough]];
            case 1: d[0] = b; break;
            default: break;
            }
            d += k;
            continue;
        }
        // At least five bytes remain here and at most three go to alignment. Nine bytes at an
        // address ending in 1 become three bytes, one word and two bytes.
        for (; k && (uintptr_t(d) & 3); k--) *d++ = b;
        const ULONG word = mem::ByteWord(b);
        for (; k >= 4; k -= 4, d += 4) mem::Store32(d, word);
        for (; k; k--) *d++ = b;
    }
}

void Scale(const SurfaceInfo *source, const SurfaceInfo *destination, const ScaleArgs *args, const ScaleBoard *board,
           const Scaling &s, RowPass pass, const void *extra, bool plainCopy) {
    const ULONG sb = PixelBytes[source->Format], db = PixelBytes[destination->Format];
    const UBYTE *src = PixelAddress(source, args->SrcX, args->SrcY, sb);
    UBYTE *dst = PixelAddress(destination, args->DestX, args->DestY, db);
    const ULONG rowBytes = ULONG(s.destWidth) * db;
    const CopyRoutine copy = plainCopy ? Engine().Mem.CopyMainToMain : Engine().Mem.CopyBoardToBoard;
    LONG destRow = args->DestY;
    for (LONG r = 0; r < s.srcHeight; r++, src += source->BytesPerRow) {
        const LONG c = s.ySteps[r];
        if (!c) continue;
        pass(src, dst, s.xSteps, s.srcWidth, extra);
        if (board && board->blitRectMinterm) {
            // Blits of the rows done so far, doubling, until the group is complete.
            for (LONG done = 1; done < c;) {
                // For c = 7 the blits are 1, 2 and 3 rows high, three instead of six. The height
                // never exceeds the rows done, so source and target rows do not overlap.
                const LONG h = done < c - done ? done : c - done;
                board->blitRectMinterm(board->board, destination, destination, args->DestX, destRow, args->DestX,
                                       destRow + done, s.destWidth, h, 12, destination->Format);
                // The next blit reads rows that this one writes, so it must have finished first.
                if (board->waitBlitterIdle) board->waitBlitterIdle(board->board);
                done += h;
            }
        } else {
            // Each copy reads the row just above it, so the order from top to bottom matters.
            for (LONG k = 1; k < c; k++) copy(dst + (k - 1) * destination->BytesPerRow, dst + k * destination->BytesPerRow, rowBytes);
        }
        dst += c * destination->BytesPerRow;
        destRow += c;
    }
}

} // namespace

void ScaleSurfaceRect(const SurfaceInfo *source, const SurfaceInfo *destination, ScaleArgs *args,
                      const ScaleBoard *board) {
    Scratch scratch(2 * (ULONG(args->SrcWidth) + args->SrcHeight));
    Scaling s;
    if (!Prepare(source, destination, args, scratch, s, false)) return;
    const ULONG sf = source->Format, df = destination->Format;
    const ULONG sb = PixelBytes[sf], db = PixelBytes[df];
    static constexpr RowPass kSame[5] = {nullptr, SameFormatRow<1>, SameFormatRow<2>, SameFormatRow<3>, SameFormatRow<4>};
    static constexpr RowPass kPens[5] = {nullptr, nullptr, PenRow<2>, PenRow<3>, PenRow<4>};
    if (sf == df) return Scale(source, destination, args, board, s, kSame[sb], nullptr, false);
    if (sf == 1 && db > 1) {
        // Without a destination bitmap there is no pen table, and the call draws nothing.
        const ULONG *pens = args->DestBitMap ? PenPixelTableOf(args->DestBitMap) : nullptr;
        if (!pens) return; // no colours to map the pens to
        return Scale(source, destination, args, board, s, kPens[db], pens, false);
    }
    if (db == 1 && df != 1) return; // no conversion stores one-byte pixels of other formats
    const ConvertingPass c = {PixelReaderFor(sf, df), MintermFunctionTable.pixelMinterms[db * 16 + 12], sb, db,
                               FormatInversionMask[df]};
    // A CLUT8 destination with another source format passes the test above and ends here.
    // ReadNoPixel marks a pair without a conversion; going on would store pixels made from 0.
    if (db == 1 || c.read == ReadNoPixel) return;
    Scale(source, destination, args, board, s, ConvertingRow, &c, false);
}

// Both formats need one byte per pixel but may differ, as BytesRow moves bytes without converting
// them. Where the board offers no blit, rows are duplicated with CopyMainToMain, not the
// CopyBoardToBoard that ScaleSurfaceRect uses.
void ScaleSurfaceRect8(const SurfaceInfo *source, const SurfaceInfo *destination, ScaleArgs *args,
                       const ScaleBoard *board) {
    Scratch scratch(2 * (ULONG(args->SrcWidth) + args->SrcHeight));
    Scaling s;
    if (!Prepare(source, destination, args, scratch, s, true)) return;
    Scale(source, destination, args, board, s, BytesRow, nullptr, true);
}

} // namespace pixelengine
