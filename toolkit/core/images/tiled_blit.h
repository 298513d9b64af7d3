#ifndef KELMASTER_TILED_BLIT_H
#define KELMASTER_TILED_BLIT_H
// Fills a rectangle of a bitmap with a tile, the tile shifted by the offsets.
#include <graphics/gfx.h>

void KELP_BltBitMapTiled(struct BitMap *tile, LONG xOffset, LONG yOffset, LONG tileWidth, LONG tileHeight,
                         struct BitMap *dest, const struct Rectangle *rect);

#endif
