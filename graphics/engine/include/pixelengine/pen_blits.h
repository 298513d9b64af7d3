#ifndef PIXELENGINE_PEN_BLITS_H
#define PIXELENGINE_PEN_BLITS_H
// Minterm blits between 8-bit pen surfaces and true-colour surfaces through the true-colour
// bitmap's pen table (pen values of 2-byte formats in both halves, of 3-byte formats with
// their first byte in bits 0-7).
#include <pixelengine/surface.h>

struct BitMap;

namespace pixelengine {

// Pens to pixels: (pen source, true-colour destination, address of the table's complement
// value (the pen values follow it), sx, sy, dx, dy, width, height, minterm AND 15, plane mask
// AND 0xFF).
using ClutToDirectMember = void (*)(const SurfaceInfo *source, const SurfaceInfo *destination,
                                    const ULONG *complement, LONG sx, LONG sy, LONG dx, LONG dy, LONG width,
                                    LONG height, ULONG minterm, ULONG mask);
// Pixels to pens: each source pixel's pen found in the source bitmap's table.
using DirectToClutMember = void (*)(const SurfaceInfo *source, const SurfaceInfo *destination, const BitMap *sourceBitMap,
                                    LONG sx, LONG sy, LONG dx, LONG dy, LONG width, LONG height, ULONG minterm,
                                    ULONG planeMask);
// By the true-colour bitmap's PixelFormat; formats 0, 1 and 14-21 have empty members.
extern const ClutToDirectMember ClutToDirectTable[kPixelFormats];
extern const DirectToClutMember DirectToClutTable[kPixelFormats];

void BlitClutToDirect16(const SurfaceInfo *, const SurfaceInfo *, const ULONG *, LONG, LONG, LONG, LONG, LONG, LONG,
                        ULONG, ULONG);
void BlitClutToDirect24(const SurfaceInfo *, const SurfaceInfo *, const ULONG *, LONG, LONG, LONG, LONG, LONG, LONG,
                        ULONG, ULONG);
void BlitClutToDirect32(const SurfaceInfo *, const SurfaceInfo *, const ULONG *, LONG, LONG, LONG, LONG, LONG, LONG,
                        ULONG, ULONG);
void BlitDirectToClut16(const SurfaceInfo *, const SurfaceInfo *, const BitMap *, LONG, LONG, LONG, LONG, LONG, LONG,
                        ULONG, ULONG);
void BlitDirectToClut24(const SurfaceInfo *, const SurfaceInfo *, const BitMap *, LONG, LONG, LONG, LONG, LONG, LONG,
                        ULONG, ULONG);
void BlitDirectToClut32(const SurfaceInfo *, const SurfaceInfo *, const BitMap *, LONG, LONG, LONG, LONG, LONG, LONG,
                        ULONG, ULONG);

// Nothing without a pen table or for a format above 21.
void BlitClutToDirect(const SurfaceInfo *source, const SurfaceInfo *destination, const BitMap *destinationBitMap,
                      LONG sx, LONG sy, LONG dx, LONG dy, LONG width, LONG height, ULONG minterm, ULONG planeMask);

// The pen of a true-colour value: the first match in the search order of the bitmap's depth
// (the top four pens downwards, then the rest upwards); pen 0 when none matches. keyMask
// selects the value bits compared (bits 0-23 for 3-byte formats).
UBYTE FindPen(const ULONG *penValues, ULONG depth, ULONG key, ULONG keyMask);

} // namespace pixelengine

#endif
