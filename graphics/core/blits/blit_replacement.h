#ifndef VIDCORE_BLIT_REPLACEMENT_H
#define VIDCORE_BLIT_REPLACEMENT_H
// BltBitMap's pieces that the clip-rectangle swap shares.
#include "../fills/drawing_support.h"
#include <algorithm>

namespace vidcore {

// The rectangle cut in place to both bitmaps (a width of 0 in the attribute query counts
// as wide enough).
void ClipBlitToBitMaps(const BitMap *src, LONG &sx, LONG &sy, const BitMap *dst, LONG &dx, LONG &dy, LONG &w, LONG &h);

// The plane mask within both depths, what boards and the engine get (0xFF when it covers
// the destination), and the planes a blit reports.
struct BlitMasks {
    ULONG effective;
    ULONG argument;
    ULONG planes;
};
BlitMasks BlitMasksOf(const BitMap *src, const BitMap *dst, ULONG mask);

// The action byte of a source and destination pair.
UBYTE BlitActionOf(const DrawSide &src, const DrawSide &dst);
// A side on a board gets the aperture of its format.
void SetSideAperture(const DrawSide &side);

LONG BltBitMapReplacement(GfxIFace *self, const BitMap *source, WORD sx, WORD sy, BitMap *destination, WORD dx, WORD dy,
                          WORD w, WORD h, UBYTE minterm, UBYTE mask, PLANEPTR temp);

} // namespace vidcore

#endif
