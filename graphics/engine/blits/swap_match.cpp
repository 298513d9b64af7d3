// The rectangle swap and the colour-match mask members.
#include <pixelengine/swap_match.h>
#include "../memory/memory_access.h"

namespace pixelengine {

namespace {

// One row pair: single bytes until b is word aligned, then words, then the rest.
void SwapBytes(UBYTE *a, UBYTE *b, ULONG n) {
    // Only b is brought to a word boundary; a may still lie off one in the word loop. With b one
    // byte short of a boundary and n = 10, this swaps 1 byte, then 2 words, then 1 byte.
    for (; n && (uintptr_t(b) & 3); n--, a++, b++) {
        const UBYTE t = *a;
        *a = *b, *b = t;
    }
    for (; n >= 4; n -= 4, a += 4, b += 4) {
        const ULONG t = mem::Load32(a);
        mem::Store32(a, mem::Load32(b)), mem::Store32(b, t);
    }
    for (; n; n--, a++, b++) {
        const UBYTE t = *a;
        *a = *b, *b = t;
    }
}

// The pixel size only scales the offsets and the row length, so one routine serves formats that
// share a size. Each surface advances by its own BytesPerRow.
void SwapRows(const SurfaceInfo *sa, const SurfaceInfo *sb, LONG xa, LONG ya, LONG xb, LONG yb, LONG width,
              LONG height, ULONG bytes) {
    if (!DrawableRect(width, height)) return;
    UBYTE *a = PixelAddress(sa, xa, ya, bytes), *b = PixelAddress(sb, xb, yb, bytes);
    for (LONG r = 0; r < height; r++, a += sa->BytesPerRow, b += sb->BytesPerRow) SwapBytes(a, b, ULONG(width) * bytes);
}

// Fills the table slot of a format without a swap, so that the caller can call through the table
// without a null test.
void SwapNothing(const SurfaceInfo *, const SurfaceInfo *, LONG, LONG, LONG, LONG, LONG, LONG, ULONG) {}

// Colour match: each mask row's words over the rectangle's columns, the bits outside them
// kept, the bits inside 1 for a matching pixel.
template <typename Matches>
void MatchRows(const UBYTE *source, LONG x, LONG sourceBytesPerRow, UBYTE *maskRow, LONG maskX, LONG maskBytesPerRow,
               LONG width, LONG height, ULONG bytes, Matches matches) {
    if (!DrawableRect(width, height)) return;
    for (LONG r = 0; r < height; r++, source += sourceBytesPerRow, maskRow += maskBytesPerRow) {
        // x is scaled to bytes here, and pixel starts afresh on each row, so the callers pass the
        // row's start and not the first pixel's address.
        const UBYTE *pixel = source + x * LONG(bytes);
        LONG bit = maskX, left = width;
        while (left > 0) {
            UBYTE *word = maskRow + 2 * (bit / 16);
            // The first word may start part way in and the last may end early. With maskX 13 and
            // width 8, the first pass has first = 13, n = 3 and the second first = 0, n = 5.
            const unsigned first = unsigned(bit % 16), n = unsigned(left < LONG(16 - first) ? left : 16 - first);
            UWORD acc = 0;
            // The leftmost pixel lands in the highest bit. pixel runs on across mask words and is
            // not reset between them.
            for (unsigned i = 0; i < n; i++, pixel += bytes)
                if (matches(pixel)) acc |= UWORD(0x8000 >> (first + i));
            // Ones over the bits this pass covers: 0x0007 and then 0xF800 in the example above.
            // The 32-bit constant keeps a shift by 16 well defined when first + n reaches the
            // word's end.
            const UWORD span = UWORD((0xFFFFu >> first) & ~(0xFFFFu >> (first + n)));
            // Whole words are written outright; partial ones keep their outside bits.
            mem::StoreBE16(word, span == 0xFFFF ? acc : UWORD((mem::LoadBE16(word) & ~span) | acc));
            bit += n, left -= n;
        }
    }
}

ULONG MatchNothing(const UBYTE *, LONG, LONG, UBYTE *, LONG, LONG, LONG, LONG, ULONG, ULONG) { return 0; }

} // namespace

void SwapRect8(const SurfaceInfo *a, const SurfaceInfo *b, LONG xa, LONG ya, LONG xb, LONG yb, LONG w, LONG h, ULONG) {
    SwapRows(a, b, xa, ya, xb, yb, w, h, 1);
}
void SwapRect16(const SurfaceInfo *a, const SurfaceInfo *b, LONG xa, LONG ya, LONG xb, LONG yb, LONG w, LONG h,
                ULONG) {
    SwapRows(a, b, xa, ya, xb, yb, w, h, 2);
}
void SwapRect24(const SurfaceInfo *a, const SurfaceInfo *b, LONG xa, LONG ya, LONG xb, LONG yb, LONG w, LONG h,
                ULONG) {
    SwapRows(a, b, xa, ya, xb, yb, w, h, 3);
}
void SwapRect32(const SurfaceInfo *sa, const SurfaceInfo *sb, LONG xa, LONG ya, LONG xb, LONG yb, LONG width,
                LONG height, ULONG) {
    if (!DrawableRect(width, height)) return;
    UBYTE *a = PixelAddress(sa, xa, ya, 4), *b = PixelAddress(sb, xb, yb, 4);
    for (LONG r = 0; r < height; r++, a += sa->BytesPerRow, b += sb->BytesPerRow)
        for (LONG i = 0; i < width; i++) {
            // Both pixels are loaded before b is stored, and t carries a's old value across.
            const ULONG t = mem::Load32(a + 4 * i);
            mem::Store32(a + 4 * i, mem::Load32(b + 4 * i)), mem::Store32(b + 4 * i, t);
        }
}

// Indexed by pixel format; each member's byte count must agree with the size of the format at its
// position, or rows would be swapped short or long.
const SwapMember SwapRectTable[kPixelFormats] = {
    SwapNothing, SwapRect8,  SwapRect24, SwapRect24, SwapRect16, SwapRect16, SwapRect32, SwapRect32,
    SwapRect32,  SwapRect32, SwapRect16, SwapRect16, SwapRect16, SwapRect16, SwapRect16, SwapRect8,
    SwapRect8,   SwapRect16, SwapRect16, SwapRect16, SwapRect16, SwapRect8};

void SwapSurfaceRect(const SurfaceInfo *a, const SurfaceInfo *b, LONG xa, LONG ya, LONG xb, LONG yb, LONG width,
                     LONG height, ULONG format) {
    // The format is the caller's and is not compared with either surface's own; one outside the
    // table swaps nothing.
    if (format < kPixelFormats) SwapRectTable[format](a, b, xa, ya, xb, yb, width, height, format);
}

ULONG MatchColorMask8(const UBYTE *s, LONG x, LONG sbpr, UBYTE *m, LONG mx, LONG mbpr, LONG w, LONG h, ULONG colour,
                      ULONG) {
    // The whole 32-bit colour is compared, so a value above 0xFF, such as 0x105, matches no pixel.
    MatchRows(s, x, sbpr, m, mx, mbpr, w, h, 1, [colour](const UBYTE *p) { return *p == colour; });
    return 0;
}
ULONG MatchColorMask16(const UBYTE *s, LONG x, LONG sbpr, UBYTE *m, LONG mx, LONG mbpr, LONG w, LONG h, ULONG colour,
                       ULONG) {
    // The colour must have its upper half clear: 0x11AA can match, while the doubled form
    // 0x11AA11AA cannot.
    MatchRows(s, x, sbpr, m, mx, mbpr, w, h, 2, [colour](const UBYTE *p) { return mem::LoadBE16(p) == colour; });
    return 0;
}
ULONG MatchColorMask24(const UBYTE *s, LONG x, LONG sbpr, UBYTE *m, LONG mx, LONG mbpr, LONG w, LONG h, ULONG colour,
                       ULONG) {
    // The first byte against bits 16-23.
    MatchRows(s, x, sbpr, m, mx, mbpr, w, h, 3,
              [colour](const UBYTE *p) { return mem::Load24(p) == (colour & 0xFFFFFF); });
    return 0;
}
ULONG MatchColorMask32(const UBYTE *s, LONG x, LONG sbpr, UBYTE *m, LONG mx, LONG mbpr, LONG w, LONG h, ULONG colour,
                       ULONG pixelMask) {
    // Only the pixel is masked, so colour must already be zero in the bits that pixelMask drops;
    // MatchColorMask picks the mask so that this holds.
    MatchRows(s, x, sbpr, m, mx, mbpr, w, h, 4,
              [=](const UBYTE *p) { return (mem::LoadBE32(p) & pixelMask) == colour; });
    return 0;
}

// Shares the index of SwapRectTable but covers fewer formats: 14 to 20 can be swapped, yet
// matching them leaves the mask plane as it was.
const MatchMember MatchColorTable[kPixelFormats] = {
    MatchNothing,     MatchColorMask8,  MatchColorMask24, MatchColorMask24, MatchColorMask16, MatchColorMask16,
    MatchColorMask32, MatchColorMask32, MatchColorMask32, MatchColorMask32, MatchColorMask16, MatchColorMask16,
    MatchColorMask16, MatchColorMask16, MatchNothing,     MatchNothing,     MatchNothing,     MatchNothing,
    MatchNothing,     MatchNothing,     MatchNothing,     MatchColorMask8};

ULONG MatchColorMask(const SurfaceInfo *s, LONG x, LONG y, UBYTE *maskPlane, LONG maskX, LONG maskY, LONG width,
                     LONG height, LONG maskBytesPerRow, ULONG colour) {
    if (!DrawableRect(width, height) || s->Format >= kPixelFormats) return 0;
    ULONG pixelMask = 0xFFFFFFFF;
    // A colour with a zero alpha byte matches whatever alpha the pixel has. In format 6,
    // 0x00123456 matches a pixel 0x80123456, because the mask clears the 0x80 first; with a
    // nonzero alpha all 32 bits must agree. Formats 8 and 9 hold alpha in the low byte, hence the
    // other mask.
    if ((s->Format == 6 || s->Format == 7) && (colour >> 24) == 0) pixelMask = 0x00FFFFFF;
    if ((s->Format == 8 || s->Format == 9) && (colour & 0xFF) == 0) pixelMask = 0xFFFFFF00;
    // Only y is applied here; MatchRows adds x once it knows the pixel size. The mask plane is
    // treated alike, with maskY applied now and maskX kept as a bit offset.
    const UBYTE *row = reinterpret_cast<const UBYTE *>(uintptr_t(s->Memory)) + y * s->BytesPerRow;
    return MatchColorTable[s->Format](row, x, s->BytesPerRow, maskPlane + maskY * maskBytesPerRow, maskX,
                                      maskBytesPerRow, width, height, colour, pixelMask);
}

} // namespace pixelengine
