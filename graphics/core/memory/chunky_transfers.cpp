// Rows and blocks of 8-bit pens between memory and a rastport: ReadPixelRow8,
// WritePixelRow8, WritePixelBlock8 and WriteChunkyBlock. The caller's array is seen as a
// CLUT8 vidcore bitmap in main memory, so that the blit replacement converts the pens into
// whatever the rastport's bitmap holds (a board format through its pen table, planes) and
// back; the writers go through the rastport's clip rectangles piece by piece.
#include "../fills/drawing_replacements.h"
#include "../frame/kept_slot.h"
#include <graphics/clip.h>
#include <vidcore/pixel_format.h>
#include <proto/exec.h>
#include <cstring>

namespace vidcore {

using KeptReadPixelRow8 = VIDCORE_KEPT(GfxIFace, ReadPixelRow8);
using KeptWritePixelRow8 = VIDCORE_KEPT(GfxIFace, WritePixelRow8);
using KeptWritePixelBlock8 = VIDCORE_KEPT(GfxIFace, WritePixelBlock8);
using KeptWriteChunkyBlock = VIDCORE_KEPT(GfxIFace, WriteChunkyBlock);

namespace {

// A pen array as a CLUT8 vidcore bitmap that never moves to a board.
struct PenArrayBitMap {
    BitMap bm{};
    BitMapExtension ext{};
    PenArrayBitMap(const UBYTE *memory, LONG bytesPerRow, LONG rows) {
        bm.BytesPerRow = UWORD(bytesPerRow);
        bm.Rows = UWORD(rows);
        bm.Depth = 8;
        bm.pad = UWORD(VIDCORE_PAD_MARK | PIXFMT_CLUT8);
        auto *pixels = reinterpret_cast<PLANEPTR>(const_cast<UBYTE *>(memory));
        bm.Planes[0] = bm.Planes[1] = bm.Planes[2] = pixels;
        ext.flags = BMEF_NEVERBOARD;
        bm.Planes[VIDCORE_PLANE_EXTENSION] = reinterpret_cast<PLANEPTR>(&ext);
    }
};

LONG RoundedRow(LONG width) { return (width + 15) & ~15; }

// One visible piece of a pen array written into the piece's bitmap.
void WritePenPixels(APTR, APTR data, LONG sx, LONG sy, RastPort *rp, LONG x, LONG y, LONG w, LONG h) {
    const SurfaceInfo *pens = static_cast<const SurfaceInfo *>(data);
    if (!rp->BitMap || w <= 0 || h <= 0) return;
    PenArrayBitMap array(reinterpret_cast<const UBYTE *>(uintptr_t(pens->Memory)), UWORD(pens->BytesPerRow), sy + h);
    IGraphics->BltBitMap(&array.bm, WORD(sx), WORD(sy), rp->BitMap, WORD(x), WORD(y), WORD(w), WORD(h), 0xC0,
                         rp->Mask, nullptr);
}

// The pen array written over a rectangle of the rastport, cut by its clip rectangles.
void WritePens(RastPort *rp, LONG x, LONG y, LONG w, LONG h, const UBYTE *array, LONG bytesPerRow) {
    SurfaceInfo pens{};
    pens.Memory = ULONG(uintptr_t(array));
    pens.BytesPerRow = WORD(bytesPerRow);
    pens.Format = PIXFMT_CLUT8;
    ISelf->WritePixelArrayClipped(&pens, 0, 0, rp, x, y, w, h, reinterpret_cast<APTR>(WritePenPixels));
}

// The platform draws its own direct-colour bitmaps; without vidcore's lock nothing of
// vidcore's is up yet.
bool PlatformOwns(const RastPort *rp) { return !rp || !rp->BitMap || !gRenderLock || IsPlatformDirect(rp->BitMap); }

} // namespace

LONG ReadPixelRow8Replacement(GfxIFace *self, RastPort *rp, UWORD x, UWORD y, UWORD width, UBYTE *array,
                              RastPort *temp) {
    if (PlatformOwns(rp)) return KeptReadPixelRow8::old(self, rp, x, y, width, array, temp);
    if (!array || !width) return width;
    PenArrayBitMap line(array, RoundedRow(width), 1);
    RastPort lineRp;
    IGraphics->InitRastPort(&lineRp);
    lineRp.BitMap = &line.bm;
    // What the copy does not reach reads as pen 0; only the caller's width is touched.
    memset(array, 0, width);
    IGraphics->ClipBlit(rp, WORD(x), WORD(y), &lineRp, 0, 0, WORD(width), 1, 0xC0);
    return width;
}

LONG WritePixelRow8Replacement(GfxIFace *self, RastPort *rp, UWORD x, UWORD y, UWORD width, UBYTE *array,
                               RastPort *temp) {
    if (PlatformOwns(rp)) return KeptWritePixelRow8::old(self, rp, x, y, width, array, temp);
    if (array && width) WritePens(rp, WORD(x), WORD(y), width, 1, array, RoundedRow(width));
    return width;
}

LONG WritePixelBlock8Replacement(GfxIFace *self, RastPort *rp, UWORD x0, UWORD y0, UWORD x1, UWORD y1, UBYTE *array,
                                 RastPort *temp) {
    if (PlatformOwns(rp)) return KeptWritePixelBlock8::old(self, rp, x0, y0, x1, y1, array, temp);
    const LONG w = WORD(x1 - x0 + 1), h = WORD(y1 - y0 + 1);
    if (w < 1 || h < 1 || !array) return 0;
    WritePens(rp, WORD(x0), WORD(y0), w, h, array, RoundedRow(w));
    return w * h;
}

void WriteChunkyBlockReplacement(GfxIFace *self, RastPort *rp, UWORD x0, UWORD y0, UWORD x1, UWORD y1,
                                 const UBYTE *array, LONG bytesPerRow) {
    if (PlatformOwns(rp)) return KeptWriteChunkyBlock::old(self, rp, x0, y0, x1, y1, array, bytesPerRow);
    const LONG w = WORD(x1 - x0 + 1), h = WORD(y1 - y0 + 1);
    // Rows may not be shorter than the block, nor run backwards.
    const LONG rowBytes = WORD(bytesPerRow);
    if (w < 1 || h < 1 || !array || rowBytes < w) return;
    WritePens(rp, WORD(x0), WORD(y0), w, h, array, rowBytes);
}

} // namespace vidcore
