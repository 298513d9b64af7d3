// The fill and invert families: each row as leading pixels up to a word boundary, whole
// words, then the trailing pixels.
#include <pixelengine/families.h>
#include <pixelengine/engine.h>
#include "../memory/memory_access.h"

namespace pixelengine {

using mem::Load16;
using mem::Load32;
using mem::Store16;
using mem::Store32;

namespace {

bool Aligned4(const UBYTE *p) { return (uintptr_t(p) & 3) == 0; }

// Every row of the rectangle, its first pixel's address and the pixel count.
template <typename Row>
void ForEachRow(const SurfaceInfo *s, LONG x, LONG y, LONG width, LONG height, ULONG bytes, Row row) {
    if (!DrawableRect(width, height)) return;
    UBYTE *at = PixelAddress(s, x, y, bytes);
    // BytesPerRow need not be a multiple of 4, so alignment can differ from row to row and each
    // row callback finds its own word boundary.
    for (LONG r = 0; r < height; r++, at += s->BytesPerRow) row(at, ULONG(width));
}

// 8-bit rows: each byte becomes (old AND keep) XOR/OR value, single bytes at the ends.
template <typename Op> void Bytes8(UBYTE *p, ULONG n, Op op) {
    // The count is tested first, so a row that ends before the boundary stops there. Ten bytes
    // from an address one past a boundary go as three bytes, one word and three bytes.
    while (n && !Aligned4(p)) {
        *p = UBYTE(op(*p));
        p++, n--;
    }
    // The same op serves words and single bytes, so its constants must repeat one byte in all four
    // places; the byte steps keep only the low one.
    for (; n >= 4; n -= 4, p += 4) Store32(p, op(Load32(p)));
    while (n--) {
        *p = UBYTE(op(*p));
        p++;
    }
}

// 16-bit rows: a leading pixel up to a word boundary, pairs as words, a last pixel.
template <typename Op> void Pixels16(UBYTE *p, ULONG n, Op op) {
    // One pixel is enough to reach a boundary provided the row starts at an even address. The op
    // must give the same result in both halves, as a single pixel takes the low one.
    if (n && !Aligned4(p)) {
        Store16(p, UWORD(op(Load16(p))));
        p += 2, n--;
    }
    for (; n >= 2; n -= 2, p += 4) Store32(p, op(Load32(p)));
    if (n) Store16(p, UWORD(op(Load16(p))));
}

// 24-bit rows: single pixels until the address is a word boundary, groups of four pixels as
// three words, then single pixels: pixel(p) does one pixel, words(p) four as three words.
template <typename Pixel, typename Words> void Pixels24(UBYTE *p, ULONG n, Pixel pixel, Words words) {
    // Each 3-byte step lowers the address modulo 4 by one, so at most three pixels are needed: a
    // remainder of 2 goes to 1, then 0. The 12-byte groups after that keep the alignment.
    while (n && !Aligned4(p)) {
        pixel(p);
        p += 3, n--;
    }
    for (; n >= 4; n -= 4, p += 12) words(p);
    while (n--) {
        pixel(p);
        p += 3;
    }
}

} // namespace

ULONG EmptyMember() { return 0; }

ULONG FillSurfaceRect8(const SurfaceInfo *s, LONG x, LONG y, LONG width, LONG height, ULONG pen, ULONG planeMask,
                       ULONG) {
    // With all planes enabled the old pixels don't matter, so the row goes to the engine's fill
    // routine without being read.
    if (planeMask == 255) {
        ForEachRow(s, x, y, width, height, 1, [&](UBYTE *row, ULONG n) { Engine().Mem.MemFill(row, pen, n); });
        return 0;
    }
    // With planeMask 0x0F and pen 0x35, keep is 0xF0 and value 0x05 in each byte, so an old pixel
    // 0xA2 becomes 0xA5.
    const ULONG keep = mem::ByteWord(~planeMask), value = mem::ByteWord(pen & planeMask);
    ForEachRow(s, x, y, width, height, 1,
               [&](UBYTE *row, ULONG n) { Bytes8(row, n, [&](ULONG old) { return (old & keep) | value; }); });
    return 0;
}

ULONG FillSurfaceRect16(const SurfaceInfo *s, LONG x, LONG y, LONG width, LONG height, ULONG pen, ULONG, ULONG) {
    if (pen == 0) {
        // The zero routine counts bytes, hence two per pixel.
        ForEachRow(s, x, y, width, height, 2, [&](UBYTE *row, ULONG n) { Engine().Mem.MemZero(row, 2 * n); });
        return 0;
    }
    // The pen's low half is repeated, 0x1234 giving 0x12341234; anything in its high half is
    // dropped.
    const ULONG both = (pen << 16) | (pen & 0xFFFF);
    ForEachRow(s, x, y, width, height, 2,
               [&](UBYTE *row, ULONG n) { Pixels16(row, n, [&](ULONG) { return both; }); });
    return 0;
}

ULONG FillSurfaceRect24(const SurfaceInfo *s, LONG x, LONG y, LONG width, LONG height, ULONG pen, ULONG, ULONG) {
    if (pen == 0) {
        ForEachRow(s, x, y, width, height, 3, [&](UBYTE *row, ULONG n) { Engine().Mem.MemZero(row, 3 * n); });
        return 0;
    }
    // The pen's low byte comes first in memory. Pen 0x112233 is stored as 33 22 11, and four
    // pixels make the words 0x33221133, 0x22113322 and 0x11332211, the pattern repeating after 12
    // bytes.
    const UBYTE b0 = UBYTE(pen), b1 = UBYTE(pen >> 8), b2 = UBYTE(pen >> 16);
    const ULONG w0 = ULONG(b0) << 24 | ULONG(b1) << 16 | ULONG(b2) << 8 | b0;
    const ULONG w1 = ULONG(b1) << 24 | ULONG(b2) << 16 | ULONG(b0) << 8 | b1;
    const ULONG w2 = ULONG(b2) << 24 | ULONG(b0) << 16 | ULONG(b1) << 8 | b2;
    ForEachRow(s, x, y, width, height, 3, [&](UBYTE *row, ULONG n) {
        Pixels24(
            row, n,
            [&](UBYTE *p) {
                p[0] = b0;
                p[1] = b1;
                p[2] = b2;
            },
            [&](UBYTE *p) {
                Store32(p, w0);
                Store32(p + 4, w1);
                Store32(p + 8, w2);
            });
    });
    return 0;
}

ULONG FillSurfaceRect32(const SurfaceInfo *s, LONG x, LONG y, LONG width, LONG height, ULONG pen, ULONG, ULONG) {
    ForEachRow(s, x, y, width, height, 4, [&](UBYTE *row, ULONG n) {
        // Zero rows go to the engine's routine, with the length in bytes. Other pens need no
        // leading or trailing steps, as each pixel is itself one word.
        if (pen == 0) return Engine().Mem.MemZero(row, 4 * n);
        for (ULONG i = 0; i < n; i++) Store32(row + 4 * i, pen);
    });
    return 0;
}

ULONG InvertSurfaceRect8(const SurfaceInfo *s, LONG x, LONG y, LONG width, LONG height, ULONG planeMask, ULONG) {
    // Only the planes set in the mask flip, so a mask of 0 changes nothing and a second call with
    // the same mask restores the pixels.
    const ULONG flip = mem::ByteWord(planeMask);
    ForEachRow(s, x, y, width, height, 1,
               [&](UBYTE *row, ULONG n) { Bytes8(row, n, [&](ULONG old) { return old ^ flip; }); });
    return 0;
}

ULONG InvertSurfaceRect16(const SurfaceInfo *s, LONG x, LONG y, LONG width, LONG height, ULONG, ULONG format) {
    // The format indexes the table unchecked, so it must be valid. The mask is doubled to fit both
    // a pair and a single pixel; bits clear in it are preserved.
    const ULONG half = FormatInversionMask[format] & 0xFFFF, flip = half << 16 | half;
    ForEachRow(s, x, y, width, height, 2,
               [&](UBYTE *row, ULONG n) { Pixels16(row, n, [&](ULONG old) { return old ^ flip; }); });
    return 0;
}

// All 24 bits are flipped whatever the mask or format, so the order of the colour bytes does not
// matter.
ULONG InvertSurfaceRect24(const SurfaceInfo *s, LONG x, LONG y, LONG width, LONG height, ULONG, ULONG) {
    ForEachRow(s, x, y, width, height, 3, [&](UBYTE *row, ULONG n) {
        Pixels24(
            row, n,
            [](UBYTE *p) {
                p[0] = UBYTE(~p[0]);
                p[1] = UBYTE(~p[1]);
                p[2] = UBYTE(~p[2]);
            },
            [](UBYTE *p) {
                // Complementing works bit by bit, so three words give the same bytes as four
                // separate pixels.
                for (int i = 0; i < 12; i += 4) Store32(p + i, ~Load32(p + i));
            });
    });
    return 0;
}

ULONG InvertSurfaceRect32(const SurfaceInfo *s, LONG x, LONG y, LONG width, LONG height, ULONG, ULONG format) {
    // Here the whole 32-bit mask applies, and bits clear in it keep their value; the format must
    // again be a valid index.
    const ULONG flip = FormatInversionMask[format];
    ForEachRow(s, x, y, width, height, 4, [&](UBYTE *row, ULONG n) {
        for (ULONG i = 0; i < n; i++) Store32(row + 4 * i, Load32(row + 4 * i) ^ flip);
    });
    return 0;
}

} // namespace pixelengine
