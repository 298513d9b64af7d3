#ifndef VIDCORE_VIEWPORT_SYNC_H
#define VIDCORE_VIEWPORT_SYNC_H
// Frame waits, viewport scrolling and double buffering on boards (viewport_sync.cpp).
#include <interfaces/graphics.h>

namespace vidcore {

void WaitFrameReplacement(GfxIFace *);
void WaitBeamBelowReplacement(GfxIFace *, ViewPort *vp);
void ScrollViewportReplacement(GfxIFace *, ViewPort *vp);
void SwapViewportOnBoard(GfxIFace *, ViewPort *vp, BitMap *bm, DBufInfo *dbi);

} // namespace vidcore

#endif
