// The pointer sprite: plane words to pens and masks, pens to the board's pointer image.
#include <pixelengine/sprite_image.h>
#include <pixelengine/colour.h>
#include "../memory/memory_access.h"

namespace pixelengine {

namespace {

// Turns a two-plane pointer sprite into one pen byte per pixel with a bit mask per row, then turns
// those pens into a pointer image in a board's pixel format. ConvertSpriteToChunky handles
// 32-wide, doubled and plain 16-wide sources, and its result is zero when no plane bit was set.
// ConvertSpriteToBoard reads the chunky pens, so they must be filled first. Both limit the rows to
// kSpriteRows and return early on height 0, which RowsOf would otherwise wrap to the full row
// count.
ULONG RowsOf(UBYTE height) { return (height - 1u < kSpriteRows - 1 ? height - 1u : kSpriteRows - 1) + 1; }

// Pen of pixel i of a plane pair whose leftmost pixel is bit top.
inline UBYTE Pen(ULONG first, ULONG second, ULONG bit) { return UBYTE(((first >> bit) & 1) | ((second >> bit) & 1) << 1); }

} // namespace

ULONG ConvertSpriteToChunky(const SpriteConversion &s) {
    if (!s.height) return 0;
    ULONG seen = 0;
    UBYTE *chunky = s.chunky, *record = s.rowRecords;
    if (s.boardFlags & kSprite32Wide) {
        const UBYTE *p = s.source + 8;
        for (ULONG r = RowsOf(s.height); r; r--, p += 8, chunky += kSpriteChunkyRow, record += kSpriteRecord) {
            const ULONG first = mem::LoadBE32(p), second = mem::LoadBE32(p + 4);
            for (ULONG i = 0; i < 32; i++) chunky[i] = Pen(first, second, 31 - i);
            // A mask bit is set wherever the pen is not 0, with the leftmost pixel in bit 31.
            mem::StoreBE32(record + kSpriteMaskOffset, first | second);
            seen |= first | second;
        }
    } else if (s.boardFlags & kSpriteDoubled) {
        const UBYTE *p = s.source + 4;
        // Each source row makes two output rows, so the count is halved and rounded up: height 5
        // reads 3 rows and writes 6.
        for (ULONG r = (s.height - 1u < kSpriteRows - 1 ? s.height - 1u : kSpriteRows - 1) / 2 + 1; r;
             r--, p += 4, chunky += 2 * kSpriteChunkyRow, record += 2 * kSpriteRecord) {
            const ULONG word = mem::LoadBE32(p), first = word >> 16, second = word & 0xFFFF;
            ULONG mask = 0;
            for (ULONG i = 0; i < 16; i++) {
                const UBYTE pen = Pen(first, second, 15 - i);
                chunky[2 * i] = chunky[2 * i + 1] = pen;
                // Pixel i covers columns 2i and 2i + 1, so its mask bits are 31 - 2i and 30 - 2i:
                // pixel 0 sets the top two, pixel 15 the lowest two.
                if ((first | second) >> (15 - i) & 1) mask |= 3u << (30 - 2 * i);
            }
            for (ULONG i = 0; i < kSpriteChunkyRow; i++) chunky[kSpriteChunkyRow + i] = chunky[i];
            mem::StoreBE32(record + kSpriteMaskOffset, mask);
            mem::StoreBE32(record + kSpriteRecord + kSpriteMaskOffset, mask);
            seen |= word;
        }
    } else {
        const UBYTE *p = s.source + 4;
        for (ULONG r = RowsOf(s.height); r; r--, p += 4, chunky += kSpriteChunkyRow, record += kSpriteRecord) {
            const ULONG word = mem::LoadBE32(p), first = word >> 16, second = word & 0xFFFF;
            for (ULONG i = 0; i < 16; i++) chunky[i] = Pen(first, second, 15 - i);
            for (ULONG i = 16; i < 32; i++) chunky[i] = 0;
            // The mask has only 16 bits, so the big-endian store starts two bytes early to put
            // them at the mask offset; the two bytes before it become zero.
            mem::StoreBE32(record + kSpriteMaskOffset - 2, first | second);
            seen |= word;
        }
    }
    return seen;
}

void ConvertSpriteToBoard(const SpriteConversion &s, UBYTE *image, ULONG format) {
    if (format == 0 || format > 18 || !s.width || !s.height) return;
    const ULONG width = s.width < kSpriteChunkyRow ? s.width : kSpriteChunkyRow;
    // The 15-bit PC layout stands in for the formats without a pointer layout of their own.
    const ULONG layout = (format >= 13 && format != 15) ? 13 : format;
    const UBYTE *chunky = s.chunky;
    for (ULONG r = RowsOf(s.height); r; r--, chunky += kSpriteChunkyRow, image += kSpriteImageRow) {
        UBYTE *d = image;
        for (ULONG i = 0; i < width; i++) {
            const UBYTE pen = chunky[i] & 3;
            // Pens 1 to 3 take their colours from palette entries 17 to 19. Pen 0 is written as
            // zero in every layout, whatever entry 16 holds.
            const UBYTE *rgb = s.palette[16 + pen];
            switch (layout) {
            case 1:
            case 15: *d++ = pen ? UBYTE(16 + pen) : 0; break;
            case 2:
                // This layout stores palette byte 0 first; the next case stores the same three
                // bytes in reverse.
                d[0] = pen ? rgb[0] : 0, d[1] = pen ? rgb[1] : 0, d[2] = pen ? rgb[2] : 0;
                d += 3;
                break;
            case 3:
                d[0] = pen ? rgb[2] : 0, d[1] = pen ? rgb[1] : 0, d[2] = pen ? rgb[0] : 0;
                d += 3;
                break;
            case 6:
            case 7:
            case 8:
            case 9:
                mem::StoreBE32(d, pen ? EncodeColorARGB(255, rgb[0], rgb[1], rgb[2], layout) : 0);
                d += 4;
                break;
            default: // 16-bit layouts: the value's low half as it lies in memory
                mem::StoreBE16(d, pen ? EncodeColorARGB(255, rgb[0], rgb[1], rgb[2], layout) : 0);
                d += 2;
                break;
            }
        }
    }
}

} // namespace pixelengine
