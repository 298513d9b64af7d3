// GetPixel: a pixel read where it really lives (card memory, the saved background under
// the software pointer, a vidcore bitmap's main memory); planar bitmaps stay with the
// platform. A layered rastport finds the piece that holds the point through the layers'
// clip hook. The answer is a pen: an 8-bit pixel is its own, a direct-colour pixel the
// pen whose entry in the bitmap's pen table holds its value (the last four pens of the
// depth first), or -1 when no pen does.
#include "../fills/drawing_replacements.h"
#include "../frame/kept_slot.h"
#include <graphics/clip.h>
#include <pixelengine/pixel_access.h>
#include <vidcore/pixel_format.h>
#include <proto/exec.h>

namespace vidcore {

using KeptGetPixel = VIDCORE_KEPT(GfxIFace, GetPixel);

namespace {

LONG ReadFormatPixel(const BitMap *bm, ULONG memory, LONG bytesPerRow, LONG x, LONG y, ULONG format) {
    if (format > kLastPixelFormat || !memory) return -1;
    return pixelengine::ReadPixelOrPen(bm, x, y, reinterpret_cast<const UBYTE *>(memory), bytesPerRow, format, 0);
}

struct PixelHook {
    Hook hook;
    GfxIFace *self;
    PiecePixel fn;
    LONG value;
};

ULONG OnPiece(Hook *hook, RastPort *rp, BackFillMessage *msg) {
    auto &h = *reinterpret_cast<PixelHook *>(hook);
    h.value = h.fn(h.self, rp, msg->Bounds.MinX, msg->Bounds.MinY);
    return 0;
}

} // namespace

LONG PixelThroughLayer(GfxIFace *self, RastPort *rp, WORD x, WORD y, PiecePixel fn) {
    PixelHook h{};
    h.hook.h_Entry = reinterpret_cast<ULONG (*)(Hook *, APTR, APTR)>(OnPiece);
    h.self = self;
    h.fn = fn;
    h.value = -1;
    const Rectangle r{x, y, x, y};
    ILayers->DoHookClipRects(&h.hook, rp, &r);
    return h.value;
}

LONG ReadBitMapPixel(GfxIFace *self, RastPort *rp, LONG x, LONG y) {
    BitMap *bm = rp->BitMap;
    RenderHold render;
    const DrawSide side = DescribeSide(bm);
    if (!side.rec && !side.flagged) {
        Layer *layer = rp->Layer;
        rp->Layer = nullptr;
        const LONG v = KeptGetPixel::old(self, rp, WORD(x), WORD(y));
        rp->Layer = layer;
        return v;
    }
    // Outside the bitmap there is no pixel to read.
    if (x < 0 || y < 0 || x >= LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH)) || y >= LONG(bm->Rows)) return -1;
    if (!side.rec) return ReadFormatPixel(bm, side.surface.Memory, bm->BytesPerRow, x, y, side.format);
    BoardContext *board = side.board;
    IExec->ObtainSemaphore(&board->BoardSemaphore);
    SlotWaitBlitterIdle::Call(board);
    const WORD *p = board->PointerRect;
    LONG v;
    if (!(side.rec->flags & BBMF_POINTER_SHOWN) || x < p[0] || x > p[2] || y < p[1] || y > p[3]) {
        SlotSetApertureFormat::Call(board, side.format);
        v = ReadFormatPixel(bm, side.surface.Memory, side.surface.BytesPerRow, x, y, side.format);
    } else {
        if (board->BoardFlags & BOARDF_SURFACE_COPY) SlotSetApertureFormat::Call(board, side.format);
        const bool buffer = board->PointerBuffer != 0;
        // The saved pixels are in the card's format: a vidcore bitmap's own, the copy's
        // for a planar bitmap shown through one.
        v = ReadFormatPixel(bm, ULONG(buffer ? board->PointerBuffer : board->PointerSave), buffer ? 256 : 128, x - board->PointerX,
                            y - board->PointerY, side.flagged ? bm->pad & 0x1F : side.format);
    }
    IExec->ReleaseSemaphore(&board->BoardSemaphore);
    return v;
}

LONG GetPixelReplacement(GfxIFace *self, RastPort *rp, WORD x, WORD y) {
    if (!rp || !rp->BitMap) return -1;
    if (!rp->Layer) return ReadBitMapPixel(self, rp, x, y);
    return PixelThroughLayer(self, rp, x, y, ReadBitMapPixel);
}

} // namespace vidcore
