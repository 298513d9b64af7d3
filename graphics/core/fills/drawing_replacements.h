#ifndef VIDCORE_DRAWING_REPLACEMENTS_H
#define VIDCORE_DRAWING_REPLACEMENTS_H
// The drawing replacements the patch table installs.
#include "../blits/blit_replacement.h"
#include "template_replacement.h"
#include "../text/text_replacement.h"
#include "../blits/layer_replacements.h"

namespace vidcore {

// pixel_read.cpp: a pixel of a rastport's bitmap at bitmap coordinates, and GetPixel; the
// piece of a layered rastport that holds a point, handed to fn with the piece's rastport
// and the point in its bitmap (-1 when no piece holds it).
LONG ReadBitMapPixel(GfxIFace *, RastPort *rp, LONG x, LONG y);
using PiecePixel = LONG (*)(GfxIFace *, RastPort *rp, LONG x, LONG y);
LONG PixelThroughLayer(GfxIFace *, RastPort *rp, WORD x, WORD y, PiecePixel fn);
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
// line_replacement.cpp
void DrawReplacement(GfxIFace *, RastPort *rp, WORD x, WORD y);
// pen_sharing.cpp
LONG FindBestPenReplacement(GfxIFace *, ColorMap *cm, ULONG r, ULONG g, ULONG b, const TagItem *tags);
ULONG LimitPensReplacement(GfxIFace *, RastPort *rp, ULONG highest);
// chunky_transfers.cpp
LONG ReadPixelRow8Replacement(GfxIFace *, RastPort *rp, UWORD x, UWORD y, UWORD width, UBYTE *array, RastPort *temp);
LONG WritePixelRow8Replacement(GfxIFace *, RastPort *rp, UWORD x, UWORD y, UWORD width, UBYTE *array, RastPort *temp);
LONG WritePixelBlock8Replacement(GfxIFace *, RastPort *rp, UWORD x0, UWORD y0, UWORD x1, UWORD y1, UBYTE *array,
                                 RastPort *temp);
void WriteChunkyBlockReplacement(GfxIFace *, RastPort *rp, UWORD x0, UWORD y0, UWORD x1, UWORD y1, const UBYTE *array,
                                 LONG bytesPerRow);
// masked_blit.cpp
void BltMaskReplacement(GfxIFace *, const BitMap *source, WORD sx, WORD sy, RastPort *rp, WORD dx, WORD dy, WORD w,
                        WORD h, UBYTE minterm, const UBYTE *mask);
// area_fill.cpp
LONG AreaEndReplacement(GfxIFace *, RastPort *rp);
// flood_fill.cpp
BOOL FloodReplacement(GfxIFace *, RastPort *rp, ULONG mode, WORD x, WORD y);
// bobs.cpp
void InsertBobReplacement(GfxIFace *, Bob *bob, RastPort *rp);
void DrawGelListReplacement(GfxIFace *, RastPort *rp, ViewPort *vp);
void RemoveBobNowReplacement(GfxIFace *, Bob *bob, RastPort *rp, ViewPort *vp);
// swap_bits.cpp
void SwapBitsReplacement(LayersIFace *, RastPort *rp, ClipRect *cr);

} // namespace vidcore

#endif
