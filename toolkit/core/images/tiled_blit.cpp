// Filling a rectangle with a tile: one tile is placed, then the filled part is copied onto
// itself, doubling each time, so the number of blits grows with the logarithm of the size.
#include "tiled_blit.h"
#include <proto/graphics.h>

namespace {

void Blit(BitMap *from, LONG sx, LONG sy, BitMap *to, LONG dx, LONG dy, LONG w, LONG h) {
    IGraphics->BltBitMap(from, WORD(sx), WORD(sy), to, WORD(dx), WORD(dy), WORD(w), WORD(h), 0xc0, 0xff, nullptr);
}

LONG Min(LONG a, LONG b) { return a < b ? a : b; }

} // namespace

void KELP_BltBitMapTiled(BitMap *tile, LONG xOffset, LONG yOffset, LONG tileWidth, LONG tileHeight, BitMap *dest,
                         const Rectangle *rect) {
    const LONG minX = rect->MinX, minY = rect->MinY, maxX = rect->MaxX, maxY = rect->MaxY;
    const LONG W = maxX + 1 - minX, H = maxY + 1 - minY;
    const LONG w1 = Min(tileWidth - xOffset, W), w2 = Min(maxX + 1 - (minX + w1), xOffset);
    const LONG h1 = Min(tileHeight - yOffset, H), h2 = Min(maxY + 1 - (minY + h1), yOffset);
    // One whole tile, shifted by the offsets, at the top left.
    Blit(tile, xOffset, yOffset, dest, minX, minY, w1, h1);
    if (w2 > 0) Blit(tile, 0, yOffset, dest, minX + w1, minY, w2, h1);
    if (h2 > 0) {
        Blit(tile, xOffset, 0, dest, minX, minY + h1, w1, h2);
        if (w2 > 0) Blit(tile, 0, 0, dest, minX + w1, minY + h1, w2, h2);
    }
    // Then what is filled doubles, first across, then down.
    LONG x = minX + tileWidth, step = Min(maxX + 1 - x, tileWidth);
    while (x <= maxX) {
        Blit(dest, minX, minY, dest, x, minY, step, Min(H, tileHeight));
        x += step;
        step = Min(2 * step, maxX + 1 - x);
    }
    LONG y = minY + tileHeight;
    step = Min(maxY + 1 - y, tileHeight);
    while (y <= maxY) {
        Blit(dest, minX, minY, dest, minX, y, W, step);
        y += step;
        step = Min(2 * step, maxY + 1 - y);
    }
}

