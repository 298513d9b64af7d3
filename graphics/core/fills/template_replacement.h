#ifndef VIDCORE_TEMPLATE_REPLACEMENT_H
#define VIDCORE_TEMPLATE_REPLACEMENT_H
// BlitTemplate and the one-rectangle drawing that text and the pattern fills share.
#include "drawing_support.h"

namespace vidcore {

void BlitTemplateReplacement(GfxIFace *, const UBYTE *source, WORD bit, WORD bytesPerRow, RastPort *rp, WORD x, WORD y,
                             WORD w, WORD h);
// One rectangle already inside the rastport's bitmap; its layer is not looked at.
void DrawTemplateRect(const UBYTE *source, LONG bit, LONG bytesPerRow, RastPort *rp, LONG x, LONG y, LONG w, LONG h);
// The CPU's planar drawing of the same.
void PlanarTemplateRect(const UBYTE *source, LONG bit, LONG bytesPerRow, RastPort *rp, LONG x, LONG y, LONG w, LONG h);
// The template record of a rastport's pens and mode for a bitmap, and the mask to pass.
Template TemplateFor(const RastPort *rp, const BitMap *bm, ULONG format, const UBYTE *source, LONG bit, LONG bpr,
                     ULONG &mask);

} // namespace vidcore

#endif
