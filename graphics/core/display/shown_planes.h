#ifndef VIDCORE_SHOWN_PLANES_H
#define VIDCORE_SHOWN_PLANES_H
// A planar bitmap that a board shows through an 8-bit copy in card memory: while it is
// shown, everything drawn on it goes into that copy, so its planes hold an older picture.
// Work that only the platform can do on the planes runs inside a PlanesHoldPicture: the
// rectangle's pens are first brought back from the copy into the planes, and what the
// platform left there goes into the copy afterwards.
#include "../frame/vidcore_private.h"
#include "../fills/drawing_support.h"

namespace vidcore {

// Whether a side describes such a planar bitmap: its picture is in the copy. Call with the
// render lock held.
bool HoldsPicture(const DrawSide &side);
// Whether the bitmap is such a planar bitmap (takes the render lock itself).
bool PicturedOnCard(const BitMap *bm);

// For an inclusive rectangle of the bitmap (corners in either order, cut to the bitmap); does nothing for any other bitmap.
// Hold no board semaphore when making or ending one.
class PlanesHoldPicture {
public:
    PlanesHoldPicture(BitMap *bm, LONG x0, LONG y0, LONG x1, LONG y1);
    ~PlanesHoldPicture();
    PlanesHoldPicture(const PlanesHoldPicture &) = delete;
    PlanesHoldPicture &operator=(const PlanesHoldPicture &) = delete;

private:
    BitMap *bm_ = nullptr; // null when there is nothing to do
    LONG x0_ = 0, y0_ = 0, x1_ = -1, y1_ = -1;
};

} // namespace vidcore

#endif
