#ifndef PIXELENGINE_PLANAR_BLITS_H
#define PIXELENGINE_PLANAR_BLITS_H
// Blits from planar bitmaps onto chunky surfaces (pens, or pixels through a colour table),
// the board defaults that wrap them, and the dispatch of true-colour to pen blits.
#include <pixelengine/surface.h>

struct BitMap;

namespace pixelengine {

// Pens of the planar bitmap into an 8-bit surface; other minterms and plane masks than a
// plain copy go through a temporary pen surface and the 8-bit minterm blit.
void BlitPlanarToChunky(const BitMap *, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy, LONG width,
                        LONG height, LONG minterm, LONG planeMask);
// Pixels through a colour table (the complement value, then 256 pen values) into a 2-, 3- or
// 4-byte surface; the plain copy ignores the plane mask.
void BlitPlanarToDirect(const BitMap *, const SurfaceInfo *destination, const ULONG *colourTable, LONG sx, LONG sy,
                        LONG dx, LONG dy, LONG width, LONG height, LONG minterm, LONG planeMask);
// The board defaults: the board's accelerator is idle before the pixels are touched (no
// wait without a board).
void PlanarToChunkyDefault(APTR board, const BitMap *, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx,
                           LONG dy, LONG width, LONG height, UBYTE minterm, UBYTE planeMask);
void PlanarToDirectDefault(APTR board, const BitMap *, const SurfaceInfo *destination, const ULONG *colourTable,
                           LONG sx, LONG sy, LONG dx, LONG dy, LONG width, LONG height, UBYTE minterm,
                           UBYTE planeMask);
// The source bitmap's format member of DirectToClutTable; nothing without a pen table.
void BlitDirectToClutDispatch(const SurfaceInfo *source, const SurfaceInfo *destination, const BitMap *sourceBitMap,
                              LONG sx, LONG sy, LONG dx, LONG dy, LONG width, LONG height, LONG minterm,
                              LONG planeMask);

} // namespace pixelengine

#endif
