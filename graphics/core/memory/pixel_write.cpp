// PutPixel on a board bitmap: the rastport's foreground pen (or, in COMPLEMENT, the
// pixel's complement) written under the rastport's write mask into the record's card
// memory through the software surface entries, and the pixel marked dirty. A layered
// rastport goes to the platform, which walks the layer and writes planes: on a planar
// bitmap shown through a board's 8-bit copy the pixel comes from the copy into the planes
// first and goes back into the copy after.
#include "../frame/vidcore_private.h"
#include "../boards/board_calls.h"
#include "../boards/board_replacement.h"
#include "../display/shown_planes.h"
#include <graphics/rastport.h>
#include <pixelengine/colour.h>
#include <pixelengine/pen_table.h>

namespace vidcore {
namespace {

// The pen's pixel value: the pen number on 8-bit boards, else the RGB foreground when the
// rastport carries one, else the bitmap's pen table (0 without one).
ULONG ForegroundValue(const RastPort *rp, ULONG format) {
    if (format == PIXFMT_CLUT8) return UBYTE(rp->FgPen);
    if (rp->Flags & RPF_FGRGB) return pixelengine::EncodeColor(rp->FgColor & 0x00FFFFFF, format);
    const ULONG *table = pixelengine::PenPixelTableOf(rp->BitMap);
    return table ? table[pixelengine::kPenTablePens + UBYTE(rp->FgPen)] : 0;
}

} // namespace

LONG PutPixelOnBoard(BoardBitMap *record, RastPort *rp, WORD x, WORD y) {
    const ULONG format = record->surface.pixelFormat;
    if (x < 0 || y < 0 || x >= record->widthPixels || y >= record->heightRows || format == PIXFMT_PLNR4 ||
        format > kLastPixelFormat)
        return -1;
    SlotSetApertureFormat::Call(record->board, format);
    SurfaceInfo surface = {};
    surface.Memory = reinterpret_cast<ULONG>(record->surface.address);
    surface.BytesPerRow = WORD(record->surface.bytesPerRow);
    surface.Format = format;
    if (rp->DrawMode & COMPLEMENT) ISelf->InvertSurfaceRect(&surface, x, y, 1, 1, rp->Mask, format);
    else ISelf->FillSurfaceRect(&surface, x, y, 1, 1, ForegroundValue(rp, format), rp->Mask, format);
    ISelf->AddDirtyRect(record, x, y, x, y);
    return 0;
}

LONG PutPixelReplacement(GfxIFace *self, RastPort *rp, WORD x, WORD y) {
    using OnBoard = BoardReplacement<VIDCORE_KEPT(GfxIFace, PutPixel), PutPixelOnBoard>;
    const Layer *layer = rp ? rp->Layer : nullptr;
    if (!layer || !PicturedOnCard(rp->BitMap)) return OnBoard::call(self, rp, x, y);
    const LONG bx = x + layer->bounds.MinX - layer->Scroll_X, by = y + layer->bounds.MinY - layer->Scroll_Y;
    PlanesHoldPicture picture(rp->BitMap, bx, by, bx, by);
    return OnBoard::call(self, rp, x, y);
}

} // namespace vidcore
