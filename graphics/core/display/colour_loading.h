#ifndef VIDCORE_COLOUR_LOADING_H
#define VIDCORE_COLOUR_LOADING_H
// The colour-loading replacements the patch table installs (colour_loading.cpp).
#include <interfaces/graphics.h>

namespace vidcore {

void SetRGB32Replacement(GfxIFace *, ViewPort *vp, ULONG pen, ULONG r, ULONG g, ULONG b);
void SetRGB4Replacement(GfxIFace *, ViewPort *vp, LONG pen, ULONG r, ULONG g, ULONG b);
void LoadRGB4Replacement(GfxIFace *, ViewPort *vp, const UWORD *colors, WORD count);
void LoadRGB32Replacement(GfxIFace *, ViewPort *vp, const ULONG *table);
void SetRGB32CMReplacement(GfxIFace *, ColorMap *cm, ULONG pen, ULONG r, ULONG g, ULONG b);
ULONG VideoControlReplacement(GfxIFace *, ColorMap *cm, TagItem *tags);
void SwapViewportBitMapReplacement(GfxIFace *, ViewPort *vp, BitMap *bm, DBufInfo *dbi);
// Loads the viewport's colours into the pen table of a bitmap that takes the place of
// `replaced`, unless the two share one table.
void LoadSwappedInPens(GfxIFace *gfx, const ViewPort *vp, const BitMap *replaced, BitMap *bm);

} // namespace vidcore

#endif
