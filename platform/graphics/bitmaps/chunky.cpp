// Rows and blocks of 8-bit pens between memory and a rastport. On direct-colour bitmaps
// pens are written in their colours and read back as the pen whose colour the pixel has
// (0 when none has it).
#include "../graphics_private.h"
#include "../drawing/pieces.h"

namespace tavro::gfx {
namespace {

ULONG PenOfColor(const BitMap *bm, ULONG argb) {
    for (ULONG pen = 0; pen < 256; pen++)
        if (((StoredColor(DirectFormat(bm), PenColor(bm, pen)) ^ argb) & 0x00FFFFFF) == 0) return pen;
    return 0;
}

// Reads (write = false) or writes the pens of the rectangle; returns the pixels moved.
LONG MovePens(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1, UBYTE *array, LONG bpr, bool write) {
    if (!rp || !array || x1 < x0 || y1 < y0) return 0;
    LayerHold hold(rp);
    LONG moved = 0;
    ForEachPiece(rp, Box{x0, y0, x1, y1}, [&](const Piece &p) {
        for (LONG y = p.area.y0; y <= p.area.y1; y++)
            for (LONG x = p.area.x0; x <= p.area.x1; x++) {
                UBYTE &pen = array[(y - y0) * bpr + (x - x0)];
                BitMap *bm = p.bitmap;
                const LONG bx = x + p.dx, by = y + p.dy;
                if (write) {
                    if (IsDirect(bm)) WriteColor(bm, bx, by, PenColor(bm, pen));
                    else WritePen(bm, bx, by, pen, rp->Mask);
                } else {
                    pen = UBYTE(IsDirect(bm) ? PenOfColor(bm, ReadColor(bm, bx, by)) : ReadPen(bm, bx, by));
                }
                moved++;
            }
    });
    return moved;
}

// Block arrays hold rows rounded up to a multiple of 16 pens.
LONG BlockModulo(UWORD xstart, UWORD xstop) { return ((LONG(xstop) - xstart + 1 + 15) >> 4) << 4; }

LONG ReadPixelRow8(GfxIFace *, RastPort *rp, UWORD x, UWORD y, UWORD width, UBYTE *array, RastPort *) {
    return width ? MovePens(rp, x, y, LONG(x) + width - 1, y, array, width, false) : 0;
}
LONG WritePixelRow8(GfxIFace *, RastPort *rp, UWORD x, UWORD y, UWORD width, UBYTE *array, RastPort *) {
    return width ? MovePens(rp, x, y, LONG(x) + width - 1, y, array, width, true) : 0;
}
LONG ReadPixelBlock8(GfxIFace *, RastPort *rp, UWORD xstart, UWORD ystart, UWORD xstop, UWORD ystop, UBYTE *array,
                     RastPort *) {
    return MovePens(rp, xstart, ystart, xstop, ystop, array, BlockModulo(xstart, xstop), false);
}
LONG WritePixelBlock8(GfxIFace *, RastPort *rp, UWORD xstart, UWORD ystart, UWORD xstop, UWORD ystop, UBYTE *array,
                      RastPort *) {
    return MovePens(rp, xstart, ystart, xstop, ystop, array, BlockModulo(xstart, xstop), true);
}
void WriteChunkyBlock(GfxIFace *, RastPort *rp, UWORD xstart, UWORD ystart, UWORD xstop, UWORD ystop,
                      const UBYTE *array, LONG bpr) {
    if (bpr <= 0) return;
    MovePens(rp, xstart, ystart, xstop, ystop, const_cast<UBYTE *>(array), bpr, true);
}

} // namespace

void InstallChunkyMethods(GfxIFace *g) {
    g->ReadPixelRow8.fn = ReadPixelRow8;
    g->WritePixelRow8.fn = WritePixelRow8;
    g->ReadPixelBlock8.fn = ReadPixelBlock8;
    g->WritePixelBlock8.fn = WritePixelBlock8;
    g->WriteChunkyBlock.fn = WriteChunkyBlock;
}

} // namespace tavro::gfx
