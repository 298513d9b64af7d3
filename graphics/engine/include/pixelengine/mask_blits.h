#ifndef PIXELENGINE_MASK_BLITS_H
#define PIXELENGINE_MASK_BLITS_H
// Blits through a one-bit mask plane lying over the source: the bit of source pixel (x, y) is
// bit 15 - (x mod 16) of the big-endian word at mask + y * mask bytes per row + 2 * (x / 16).
// Where it is set the pixel is copied, plain or complemented by bits 6 and 7 of the minterm
// (0xE0 copies, 0x20 complements, in every kernel).
#include <pixelengine/surface.h>

struct BitMap;

namespace pixelengine {

// Stores of a 2-, 3- or 4-byte value by the destination's bytes per pixel n: complemented at
// n, plain at n + 5; null for 0 and 1 byte. The converted half stores 3-byte values bits
// 16-23 first (as the readers give them), the pen half bits 0-7 first (as pen tables hold them).
using MaskStore = void (*)(UBYTE *pixel, ULONG value);
struct MaskStores {
    MaskStore converted[10];
    MaskStore pens[10];
};
extern const MaskStores MaskStoreTable;

// 8-bit to 8-bit through the plane mask (planeMaskAndMinterm = plane mask * 256 + minterm);
// complemented unless minterm AND 0xC0 is 0xC0.
void MaskBlit8(const SurfaceInfo *source, const SurfaceInfo *destination, const UBYTE *mask, LONG sx, LONG sy, LONG dx,
               LONG dy, LONG width, LONG height, ULONG planeMaskAndMinterm, LONG maskBytesPerRow);
// Any chunky source into a 2-, 3- or 4-byte destination through the format pair's reader;
// complemented when minterm AND 0xC0 is 0.
void MaskBlitConvert(const SurfaceInfo *source, const SurfaceInfo *destination, const UBYTE *mask, LONG sx, LONG sy,
                     LONG dx, LONG dy, LONG width, LONG height, ULONG minterm, LONG maskBytesPerRow);
// Pens into a 2-, 3- or 4-byte destination: the value of pen p is the word 4 + 4p bytes
// after `pens`; complemented when minterm AND 0xC0 is 0.
void MaskBlitPens(const SurfaceInfo *source, const SurfaceInfo *destination, const ULONG *pens, LONG sx, LONG sy,
                  LONG dx, LONG dy, LONG width, LONG height, ULONG minterm, const UBYTE *mask, LONG maskBytesPerRow);
// An 8-bit surface into the alpha byte of formats 6-9 (the first byte of 6 and 7, the last of
// 8 and 9), and back; complemented unless minterm AND 0xC0 is 0xC0.
void MaskBlitToAlpha(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                     LONG width, LONG height, ULONG minterm, const UBYTE *mask, LONG maskBytesPerRow);
void MaskBlitFromAlpha(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                       LONG width, LONG height, ULONG minterm, const UBYTE *mask, LONG maskBytesPerRow);
// Planar sources (the mask has the bitmap's bytes per row): pens through the plane mask
// (planeMaskShifted = plane mask * 256), or pen values.
void MaskBlitPlanar8(const BitMap *source, const SurfaceInfo *destination, const UBYTE *mask, LONG sx, LONG sy, LONG dx,
                     LONG dy, LONG width, LONG height, ULONG minterm, ULONG planeMaskShifted);
void MaskBlitPlanarPens(const BitMap *source, const SurfaceInfo *destination, const UBYTE *mask, const ULONG *pens,
                        LONG sx, LONG sy, LONG dx, LONG dy, LONG width, LONG height, ULONG minterm);

} // namespace pixelengine

#endif
