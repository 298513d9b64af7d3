// Row painting: spans of planar rows a byte at a time, direct-colour rows a pixel row at
// a time.
#include "rows.h"
#include "../graphics_private.h"
#include <cstring>

namespace tavro::gfx {
namespace {

using AliasedWord = ULONG __attribute__((__may_alias__));

// memset, but zeros go out as plain word stores: the C library clears large blocks with
// the cache-block zeroing instruction, which runs about five times slower than stores
// under the emulator, and pen 0 is the commonest fill.
void SetBytes(UBYTE *p, UBYTE value, size_t n) {
    // Below 64 bytes the word loop is not worth entering. The limit also means that the up to
    // three alignment steps below cannot use up n.
    if (value || n < 64) {
        memset(p, value, n);
        return;
    }
    for (; uintptr_t(p) & 3; n--) *p++ = 0;
    // p is word-aligned by now, as the word stores expect. At most 31 bytes remain for the final
    // memset.
    for (; n >= 32; n -= 32, p += 32) {
        AliasedWord *w = reinterpret_cast<AliasedWord *>(p);
        w[0] = w[1] = w[2] = w[3] = w[4] = w[5] = w[6] = w[7] = 0;
        __asm__ volatile("" ::: "memory"); // keeps the loop from being turned back into memset
    }
    memset(p, 0, n);
}

// Masks for the pixels from x0 to the end of its byte, and from the start of its byte to x1. For
// x0 = 10 the first is 0x3F, for x1 = 10 the second is 0xE0, and together they leave 0x20, that
// one pixel.
inline UBYTE FirstEdge(LONG x0) { return UBYTE(0xFF >> (x0 & 7)); }
inline UBYTE LastEdge(LONG x1) { return UBYTE(0xFF << (7 - (x1 & 7))); }

// Runs newByte(k, old) over the bytes of x0..x1 of a plane row and keeps the bits
// outside the span.
template <typename NewByte> void ForSpan(UBYTE *row, LONG x0, LONG x1, NewByte newByte) {
    // The callback's index k counts from the byte that holds x0, not from the start of the row.
    // Its result may hold anything outside the span, since the edge mask drops those bits. When
    // the span lies in one byte, both edges apply to it.
    const LONG b0 = x0 >> 3, b1 = x1 >> 3;
    for (LONG b = b0; b <= b1; b++) {
        UBYTE edge = 0xFF;
        if (b == b0) edge &= FirstEdge(x0);
        if (b == b1) edge &= LastEdge(x1);
        const UBYTE old = row[b];
        const UBYTE now = UBYTE(newByte(b - b0, old));
        row[b] = UBYTE((old & ~edge) | (now & edge));
    }
}

// Sets every bit of x0..x1 to `bits` (0x00 or 0xFF); the whole bytes at once.
void FillSpan(UBYTE *row, LONG x0, LONG x1, UBYTE bits) {
    const LONG b0 = x0 >> 3, b1 = x1 >> 3;
    // One byte needs both masks at once: done in two steps, the first would already write past x1.
    if (b0 == b1) {
        const UBYTE edge = FirstEdge(x0) & LastEdge(x1);
        row[b0] = UBYTE((row[b0] & ~edge) | (bits & edge));
        return;
    }
    row[b0] = UBYTE((row[b0] & ~FirstEdge(x0)) | (bits & FirstEdge(x0)));
    // For x0 = 3 and x1 = 28 the edge bytes are 0 and 3 with masks 0x1F and 0xF8, and the two
    // bytes between them are set whole.
    if (b1 > b0 + 1) SetBytes(row + b0 + 1, bits, size_t(b1 - b0 - 1));
    row[b1] = UBYTE((row[b1] & ~LastEdge(x1)) | (bits & LastEdge(x1)));
}

// Copies a bit row into x0..x1; the whole bytes at once.
void CopySpan(UBYTE *row, LONG x0, LONG x1, const UBYTE *src) {
    // The source must already be lined up with the destination's bits: src[0] covers the whole
    // byte that holds x0, and no shifting is done here. SourceBits produces such a row.
    const LONG b0 = x0 >> 3, b1 = x1 >> 3;
    if (b0 == b1) {
        const UBYTE edge = FirstEdge(x0) & LastEdge(x1);
        row[b0] = UBYTE((row[b0] & ~edge) | (src[0] & edge));
        return;
    }
    row[b0] = UBYTE((row[b0] & ~FirstEdge(x0)) | (src[0] & FirstEdge(x0)));
    if (b1 > b0 + 1) memmove(row + b0 + 1, src + 1, size_t(b1 - b0 - 1));
    row[b1] = UBYTE((row[b1] & ~LastEdge(x1)) | (src[b1 - b0] & LastEdge(x1)));
}

// Lets a null bit row stand for a constant one, so the painters need no separate loops for a
// missing `on` or `touch`.
inline UBYTE BitsOr(const UBYTE *bits, LONG k, UBYTE none) { return bits ? bits[k] : none; }

// Constant planes must be skipped even when the mask selects them, as they have no memory to write
// to.
bool PlaneWritable(const BitMap *bm, int p, ULONG mask) { return (mask & (1u << p)) && !IsConstPlane(bm->Planes[p]); }
int PlanesOf(const BitMap *bm) { return bm->Depth > 8 ? 8 : bm->Depth; }

// What a solid fill leaves in a plane (every pixel on, or off when inverted); false when
// it leaves the plane alone.
bool SolidPlaneBits(const Painter &painter, int p, UBYTE *bits) {
    const UBYTE mode = painter.Mode();
    const UBYTE pen = !(mode & INVERSVID) ? painter.ForegroundPen() : (mode & JAM2) ? painter.BackgroundPen() : 0;
    // Inverted, a solid span has no set pixels left, and without JAM2 unset pixels are not
    // painted. COMPLEMENT is not looked at here, so callers must deal with it first.
    if ((mode & INVERSVID) && !(mode & JAM2)) return false;
    *bits = (pen >> p) & 1 ? 0xFF : 0x00;
    return true;
}

} // namespace

namespace {

// Sets (or clears) in row[1..n-1] the bits set in bits[1..n-1], four bytes at a time
// where there are four.
template <bool kSet> void MarkMiddle(UBYTE *row, const UBYTE *bits, LONG n) {
    // Bytes 0 and n need edge masks and belong to MarkRows. With n = 10 the word loop takes 1-4
    // and 5-8 and the byte loop takes 9. The memcpy calls allow for any alignment, and as the
    // operations are bitwise, byte order has no effect.
    LONG k = 1;
    for (; k + 4 <= n; k += 4) {
        ULONG d, b;
        memcpy(&d, row + k, 4);
        memcpy(&b, bits + k, 4);
        d = kSet ? d | b : d & ~b;
        memcpy(row + k, &d, 4);
    }
    for (; k < n; k++) row[k] = kSet ? UBYTE(row[k] | bits[k]) : UBYTE(row[k] & ~bits[k]);
}

// n is the index of the last byte, not a count, so n == 0 means a span within one byte, where both
// edge masks go into the head. Only bits set in `bits` change the row.
template <bool kSet>
void MarkRows(UBYTE *row, ULONG rowBytes, const UBYTE *bits, LONG onStride, LONG rows, LONG n, UBYTE first, UBYTE last) {
    for (LONG r = 0; r < rows; r++, row += rowBytes, bits += onStride) {
        const UBYTE head = n == 0 ? UBYTE(bits[0] & first & last) : UBYTE(bits[0] & first);
        row[0] = kSet ? UBYTE(row[0] | head) : UBYTE(row[0] & ~head);
        if (n == 0) continue;
        MarkMiddle<kSet>(row, bits, n);
        const UBYTE tail = UBYTE(bits[n] & last);
        row[n] = kSet ? UBYTE(row[n] | tail) : UBYTE(row[n] & ~tail);
    }
}

} // namespace

// Paints the foreground pen where `on` has set bits and leaves the rest. The drawing mode is not
// consulted, so the caller must have ruled out COMPLEMENT, JAM2 and INVERSVID. The bitmap must be
// planar, and each row of `on` starts with the byte that holds x0.
void PaintTemplateRowsJam1(const Painter &painter, BitMap *bm, LONG y0, LONG rows, LONG x0, LONG x1, const UBYTE *on,
                           LONG onStride) {
    const LONG b0 = x0 >> 3, n = (x1 >> 3) - b0;
    const UBYTE first = FirstEdge(x0), last = LastEdge(x1);
    for (int p = 0; p < PlanesOf(bm); p++) {
        if (!PlaneWritable(bm, p, painter.WriteMask())) continue;
        UBYTE *row = PlaneRow(bm, p, y0) + b0;
        if ((painter.ForegroundPen() >> p) & 1) MarkRows<true>(row, bm->BytesPerRow, on, onStride, rows, n, first, last);
        else MarkRows<false>(row, bm->BytesPerRow, on, onStride, rows, n, first, last);
    }
}

namespace {

void PaintPlanarRow(const Painter &painter, BitMap *bm, LONG y, LONG x0, LONG x1, const UBYTE *on, const UBYTE *touch) {
    const UBYTE mode = painter.Mode();
    const bool inverse = mode & INVERSVID;
    // With nothing but plain JAM1 and no touch row, clear bits leave the pixel alone, so the
    // faster word-wise path gives the same result. The stride of 0 is harmless for a single row.
    if (on && !touch && !(mode & (COMPLEMENT | JAM2 | INVERSVID))) return PaintTemplateRowsJam1(painter, bm, y, 1, x0, x1, on, 0);
    for (int p = 0; p < PlanesOf(bm); p++) {
        if (!PlaneWritable(bm, p, painter.WriteMask())) continue;
        UBYTE *row = PlaneRow(bm, p, y);
        // Tested before the pens are used: in this mode they play no part, and JAM2 makes no
        // difference. Unset and untouched pixels are XORed with 0 and stay.
        if (mode & COMPLEMENT) {
            ForSpan(row, x0, x1, [&](LONG k, UBYTE d) {
                UBYTE o = BitsOr(on, k, 0xFF);
                if (inverse) o = UBYTE(~o);
                return UBYTE(d ^ (o & BitsOr(touch, k, 0xFF)));
            });
            continue;
        }
        if (!on && !touch) {
            UBYTE bits;
            if (SolidPlaneBits(painter, p, &bits)) FillSpan(row, x0, x1, bits);
            continue;
        }
        const UBYTE fg = (painter.ForegroundPen() >> p) & 1 ? 0xFF : 0x00;
        const UBYTE bg = (painter.BackgroundPen() >> p) & 1 ? 0xFF : 0x00;
        const bool jam2 = mode & JAM2;
        ForSpan(row, x0, x1, [&](LONG k, UBYTE d) {
            UBYTE o = BitsOr(on, k, 0xFF);
            if (inverse) o = UBYTE(~o);
            // With fg 0xFF, bg 0x00, o 0xF0 and old byte 0x0F, JAM2 paints all eight pixels and
            // gives 0xF0. Without JAM2 only the upper four are painted, which gives 0xFF.
            const UBYTE painted = jam2 ? UBYTE(0xFF) : o;
            const UBYTE value = UBYTE((o & fg) | (~o & bg));
            const UBYTE where = UBYTE(painted & BitsOr(touch, k, 0xFF));
            return UBYTE((d & ~where) | (value & where));
        });
    }
}

// Fills a direct-colour row with one pixel value, doubling the copied run.
void FillPixels(UBYTE *at, ULONG bytes, LONG count, ULONG raw) {
    // The first pixel is written before count is looked at, so count must be at least 1.
    PutRaw(at, bytes, raw);
    const size_t total = size_t(count) * bytes;
    // Each pass copies what is already filled, so source and target never overlap and memcpy is
    // allowed. Ten 2-byte pixels grow as 2, 4, 8, 16 and 20 bytes, the last pass being cut to what
    // is left.
    for (size_t done = bytes; done < total;) {
        const size_t n = done < total - done ? done : total - done;
        memcpy(at + done, at, n);
        done += n;
    }
}

void PaintDirectRow(const Painter &painter, BitMap *bm, LONG y, LONG x0, LONG x1, const UBYTE *on, const UBYTE *touch) {
    const ULONG fmt = DirectFormat(bm), bytes = FormatOf(fmt).bytes;
    if (!bytes) return;
    UBYTE *row = bm->Planes[0] + ULONG(y) * bm->BytesPerRow + ULONG(x0) * bytes;
    const UBYTE mode = painter.Mode();
    const bool inverse = mode & INVERSVID;
    if (mode & COMPLEMENT) {
        // Four bytes are a case of their own because shifting a 32-bit one by 32 is undefined.
        ULONG all = bytes >= 4 ? 0xFFFFFFFF : (1u << (bytes * 8)) - 1;
        // Inverting the alpha byte would turn opaque pixels transparent, so it is left out: an
        // alpha shift of 24 leaves 0x00FFFFFF, one of 0 leaves 0xFFFFFF00.
        if (FormatOf(fmt).alphaShift != 0xFF) all &= ~(0xFFu << FormatOf(fmt).alphaShift);
        for (LONG x = x0; x <= x1; x++, row += bytes) {
            // The byte index is relative to the byte of x0, but the bit comes from the absolute x:
            // with x0 = 5, pixel 9 is byte 1, bit 0x40.
            const LONG k = (x >> 3) - (x0 >> 3);
            const UBYTE bit = UBYTE(0x80 >> (x & 7));
            if (touch && !(touch[k] & bit)) continue;
            if (bool(BitsOr(on, k, 0xFF) & bit) != inverse) PutRaw(row, bytes, GetRaw(row, bytes) ^ all);
        }
        return;
    }
    // Converted once for the row, so the pixel loop only stores ready raw values.
    const ULONG fg = ColorToRaw(fmt, painter.Foreground(bm)), bg = ColorToRaw(fmt, painter.Background(bm));
    const bool jam2 = mode & JAM2;
    if (!on && !touch) {
        if (!inverse) FillPixels(row, bytes, x1 - x0 + 1, fg);
        else if (jam2) FillPixels(row, bytes, x1 - x0 + 1, bg);
        return;
    }
    for (LONG x = x0; x <= x1; x++, row += bytes) {
        const LONG k = (x >> 3) - (x0 >> 3);
        const UBYTE bit = UBYTE(0x80 >> (x & 7));
        if (touch && !(touch[k] & bit)) continue;
        const bool set = bool(BitsOr(on, k, 0xFF) & bit) != inverse;
        if (set) PutRaw(row, bytes, fg);
        else if (jam2) PutRaw(row, bytes, bg);
    }
}

} // namespace

// True when the span covers every byte of the plane's rows, so that consecutive rows form one
// block: x1 = 319 with 40 bytes a row does. Interleaved planes are refused, as other planes' rows
// lie between theirs.
bool WholePlaneRows(const BitMap *bm, LONG x0, LONG x1) {
    return HasPlaneRows(bm) && !LooksInterleaved(bm) && x0 == 0 && (x1 & 7) == 7 && (x1 >> 3) + 1 == LONG(bm->BytesPerRow);
}

void FillRows(const Painter &painter, BitMap *bm, LONG y0, LONG y1, LONG x0, LONG x1) {
    // COMPLEMENT depends on the old bits and cannot be done as a block of one value, so it goes
    // row by row.
    if (WholePlaneRows(bm, x0, x1) && !(painter.Mode() & COMPLEMENT)) {
        const size_t size = size_t(y1 - y0 + 1) * bm->BytesPerRow;
        UBYTE bits;
        for (int p = 0; p < PlanesOf(bm); p++)
            if (PlaneWritable(bm, p, painter.WriteMask()) && SolidPlaneBits(painter, p, &bits))
                SetBytes(PlaneRow(bm, p, y0), bits, size);
        return;
    }
    for (LONG y = y0; y <= y1; y++) PaintRow(painter, bm, y, x0, x1, nullptr, nullptr);
}

void PatternBits(UWORD word, LONG origin, LONG x0, LONG x1, UBYTE *out) {
    // Rotates the word right so that its top bit falls on pixel `origin` modulo 16: 0x8000 with
    // origin 3 becomes 0x1000. The unsigned mask also handles negative origins, -1 turning by 15.
    // The & 15 on the left shift keeps it at 0 when there is no turn.
    const unsigned turn = unsigned(origin) & 15;
    const UWORD turned = UWORD((word >> turn) | (word << ((16 - turn) & 15)));
    const UBYTE even = UBYTE(turned >> 8), odd = UBYTE(turned);
    // Even or odd is judged by the byte's place in the row, not in the span, so spans with
    // different x0 join without a break in the pattern.
    const LONG b0 = x0 >> 3, n = SpanBytes(x0, x1);
    for (LONG k = 0; k < n; k++) out[k] = ((b0 + k) & 1) ? odd : even;
}

const UBYTE *SourceBits(const UBYTE *row, LONG first, LONG x0, LONG x1, UBYTE *out) {
    // Bit row byte k starts at source bit `start` + 8k.
    const LONG start = first - (x0 & 7);
    const LONG shift = start & 7;
    const LONG n = SpanBytes(x0, x1);
    // Already aligned, so the row itself is returned and `out` stays unwritten. Callers must use
    // the returned pointer, not their buffer.
    if (shift == 0) return row + (start >> 3);
    // The bytes that hold source bits first .. first + (x1 - x0); others read as 0.
    const LONG lo = first >> 3, hi = (first + (x1 - x0)) >> 3;
    // Keeps the shifting from reading bytes outside the span's source, which may lie beyond the
    // row. The zeros fall outside x0..x1.
    auto at = [&](LONG b) -> UBYTE { return b >= lo && b <= hi ? row[b] : 0; };
    // With first = 2 and x0 = 5, start is -3, shift 5 and b -1. Source bit 2 (0x20 of byte 0) then
    // moves right by 3 to 0x04, the bit of pixel 5.
    const LONG b = start >> 3; // floor: start may lie before the row
    for (LONG k = 0; k < n; k++)
        out[k] = UBYTE((at(b + k) << shift) | (at(b + k + 1) >> (8 - shift)));
    return out;
}

namespace {

// Chunky pens a pixel at a time, as the painter paints one.
void PaintChunkyRow(const Painter &painter, BitMap *bm, LONG y, LONG x0, LONG x1, const UBYTE *on, const UBYTE *touch) {
    for (LONG x = x0; x <= x1; x++) {
        const LONG k = (x >> 3) - (x0 >> 3);
        const UBYTE bit = UBYTE(0x80 >> (x & 7));
        if (touch && !(touch[k] & bit)) continue;
        // Only on or off is passed; drawing mode and pens are left to the painter. A null `on`
        // counts as all set.
        painter.Paint(bm, x, y, !on || (on[k] & bit));
    }
}

} // namespace

// Picks the row painter by the kind of bitmap. In all three, byte 0 of `on` and `touch` covers the
// byte that holds x0; a null `on` means every pixel is set, and a null `touch` means none is held
// back.
void PaintRow(const Painter &painter, BitMap *bm, LONG y, LONG x0, LONG x1, const UBYTE *on, const UBYTE *touch) {
    if (IsDirect(bm)) PaintDirectRow(painter, bm, y, x0, x1, on, touch);
    else if (IsChunkyPens(bm)) PaintChunkyRow(painter, bm, y, x0, x1, on, touch);
    else PaintPlanarRow(painter, bm, y, x0, x1, on, touch);
}

// Writes a pen per pixel, gathered from one bit row per plane. The chunky branch reads a null bit
// row as clear bits; the planar branch needs a row for each plane it writes.
void WritePensRow(BitMap *bm, LONG y, LONG x0, LONG x1, const UBYTE *const planeBits[8], ULONG mask, const UBYTE *touch) {
    if (IsChunkyPens(bm)) {
        for (LONG x = x0; x <= x1; x++) {
            const LONG k = (x >> 3) - (x0 >> 3);
            const UBYTE bit = UBYTE(0x80 >> (x & 7));
            if (touch && !(touch[k] & bit)) continue;
            ULONG pen = 0;
            for (int p = 0; p < 8; p++)
                if (planeBits[p] && (planeBits[p][k] & bit)) pen |= 1u << p;
            WritePen(bm, x, y, pen, mask);
        }
        return;
    }
    for (int p = 0; p < PlanesOf(bm); p++) {
        if (!PlaneWritable(bm, p, mask)) continue;
        const UBYTE *bits = planeBits[p];
        ForSpan(PlaneRow(bm, p, y), x0, x1, [&](LONG k, UBYTE d) {
            const UBYTE where = BitsOr(touch, k, 0xFF);
            return UBYTE((d & ~where) | (bits[k] & where));
        });
    }
}

void MintermRow(UBYTE *row, LONG x0, LONG x1, const UBYTE *src, UBYTE minterm) {
    // Only the upper four bits pick the operation. The two constant fills and the no-change case
    // never read src, and the plain copy avoids working out the minterm byte by byte.
    switch (minterm & 0xF0) {
    case 0xC0: CopySpan(row, x0, x1, src); return;
    case 0x00: FillSpan(row, x0, x1, 0x00); return;
    case 0xF0: FillSpan(row, x0, x1, 0xFF); return;
    case 0xA0: return; // D = D
    default:
        ForSpan(row, x0, x1, [&](LONG k, UBYTE d) { return UBYTE(ApplyMinterm(minterm, src[k], d)); });
        return;
    }
}

void MaskedRow(UBYTE *row, LONG x0, LONG x1, const UBYTE *src, const UBYTE *mask, UBYTE op) {
    ForSpan(row, x0, x1, [&](LONG k, UBYTE d) {
        const ULONG s = src[k];
        // v has a 1 where source and destination agree. After op has combined it with the mask,
        // the last step undoes this: bits op left alone give d again, bits it set give s, and bits
        // it cleared give the inverse of s. For s = 0xF0 and d = 0xCC, v is 0xC3 in the low byte,
        // and unchanged it turns back into 0xCC.
        ULONG v = ~(s ^ d);
        v = ApplyMinterm(op, mask[k], v);
        return UBYTE(~(s ^ v));
    });
}

} // namespace tavro::gfx
