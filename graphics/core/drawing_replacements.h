#ifndef VIDCORE_DRAWING_REPLACEMENTS_H
#define VIDCORE_DRAWING_REPLACEMENTS_H
// The drawing replacements the patch table installs.
#include "blit_replacement.h"
#include "template_replacement.h"
#include "text_replacement.h"
#include "layer_replacements.h"

namespace vidcore {

// pixel_read.cpp: a pixel of a rastport's bitmap at bitmap coordinates, and GetPixel.
LONG ReadBitMapPixel(GfxIFace *, RastPort *rp, LONG x, LONG y);
LONG GetPixelReplacement(GfxIFace *, RastPort *rp, WORD x, WORD y);
// ellipse_replacement.cpp
void StrokeEllipseReplacement(GfxIFace *, RastPort *rp, WORD cx, WORD cy, WORD a, WORD b);
// clear_fill.cpp
ULONG SetPlaneMaskReplacement(GfxIFace *, RastPort *rp, ULONG mask);
void BlitClearReplacement(GfxIFace *, APTR block, ULONG count, ULONG flags);
void FillRasterReplacement(GfxIFace *, RastPort *rp, ULONG pen);
// pattern_replacement.cpp
void BlitPatternReplacement(GfxIFace *, RastPort *rp, const UBYTE *mask, WORD x0, WORD y0, WORD x1, WORD y1,
                            WORD maskBytesPerRow);
// swap_bits.cpp
void SwapBitsReplacement(LayersIFace *, RastPort *rp, ClipRect *cr);

} // namespace vidcore

#endif
