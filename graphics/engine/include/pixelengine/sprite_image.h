#ifndef PIXELENGINE_SPRITE_IMAGE_H
#define PIXELENGINE_SPRITE_IMAGE_H
// The mouse pointer's two-plane sprite as pens (one byte a pixel, 32-byte rows, at most 48
// rows) with a per-row opacity mask, and those pens as the board's pointer image in its
// pixel format (128-byte rows).
#include <exec/types.h>

namespace pixelengine {

constexpr ULONG kSpriteRows = 48, kSpriteChunkyRow = 32, kSpriteRecord = 96, kSpriteMaskOffset = 90;
constexpr ULONG kSpriteImageRow = 128;
constexpr ULONG kSprite32Wide = 0x10000, kSpriteDoubled = 0x20000; // board flags

// What the core hands over from the board record.
struct SpriteConversion {
    UBYTE width, height;       // pixels a row (at most 32), rows (0: no sprite)
    ULONG boardFlags;          // kSprite32Wide, kSpriteDoubled
    const UBYTE *source;       // the platform sprite data; its image starts 4 bytes in (8 when 32 wide)
    UBYTE *chunky;             // kSpriteRows rows of kSpriteChunkyRow pens
    UBYTE *rowRecords;         // one kSpriteRecord-byte record an output row, its mask at kSpriteMaskOffset
    const UBYTE (*palette)[3]; // colour registers R, G, B; pens 1-3 take registers 17-19
};

// The OR of every source plane word (0: the sprite is empty or has no rows).
ULONG ConvertSpriteToChunky(const SpriteConversion &);
// The pens into image (the board's sprite memory as the processor writes it) in format:
// pen 0 transparent (0), others their register's colour, opaque; formats 1 and 15 the
// register number. Nothing for format 0, formats above 18, or an empty sprite.
void ConvertSpriteToBoard(const SpriteConversion &, UBYTE *image, ULONG format);

} // namespace pixelengine

#endif
