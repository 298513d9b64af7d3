#ifndef GRAPHICS_SPRITE_H
#define GRAPHICS_SPRITE_H
// Simple sprites: records of position and image; there are no sprite channels to drive.
#include <exec/types.h>

TAVRO_PACK_BEGIN
struct SimpleSprite {
    UWORD *posctldata; // +0 image words
    UWORD height;      // +4
    UWORD x, y;        // +6 position on the view
    UWORD num;         // +10 sprite number, or -1 when free
};
TAVRO_PACK_END
TAVRO_LAYOUT(SimpleSprite, 12);

#define SPRITE_COUNT 8

#endif
