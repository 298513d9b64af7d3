#ifndef VIDCORE_POINTER_SPRITE_H
#define VIDCORE_POINTER_SPRITE_H
// The mouse pointer (sprite 0) on a board's shown bitmap, by the board's sprite or drawn
// into the bitmap over a saved background (pointer_sprite.cpp), and the colour loads of
// a viewport shown on a board (colour_loading.cpp).
#include "../frame/vidcore_private.h"

struct GfxBase;
struct ViewPort;
struct SimpleSprite;

namespace vidcore {

// The platform sprite at PointerImage as the pointer's pens and row masks; false when the
// pointer has no rows (nothing is drawn then).
bool BuildPointerImage(BoardContext *board);
// The pointer's image in the record's pixel format, for DrawSoftPointer.
void RenderPointerImage(BoardContext *board, BoardBitMap *rec);
// Sprite 0 moved or changed on the viewport (0: the shown one) of board number n.
void UpdatePointerSprite(GfxBase *gfx, ViewPort *vp, SimpleSprite *sprite, ULONG n);
// The viewport's colour map brought to board number n: the bitmap's pen table, the
// board's palette shadow, the DAC and the pointer colours.
void LoadViewportColors(ULONG n, ViewPort *vp, GfxBase *gfx);

} // namespace vidcore

#endif
