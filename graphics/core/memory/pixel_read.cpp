// GetPixel: a pixel read where it really lives (card memory, the saved background under
// the software pointer, a vidcore bitmap's main memory); planar bitmaps stay with the
// platform. A layered rastport finds the piece that holds the point through the layers'
// clip hook. Direct-colour pixels read as 0x00RRGGBB, CLUT8 pixels as their pen.
#include "../fills/drawing_replacements.h"
#include "../frame/kept_slot.h"
#include <graphics/clip.h>
#include <vidcore/pixel_format.h>
#include <proto/exec.h>

namespace vidcore {

using KeptGetPixel = VIDCORE_KEPT(GfxIFace, GetPixel);

namespace {

LONG ReadFormatPixel(ULONG memory, LONG bytesPerRow, LONG x, LONG y, ULONG format) {
    if (format > kLastPixelFormat || format == PIXFMT_PLNR4 || !memory) return -1;
    const ULONG v = ISelf->ReadSurfacePixel(reinterpret_cast<CONST_APTR>(memory), bytesPerRow, x, y, format);
    return format == PIXFMT_CLUT8 ? LONG(v & 0xFF) : LONG(v & 0x00FFFFFF);
}

struct PixelHook {
    Hook hook;
    GfxIFace *self;
    LONG value;
};

ULONG ReadPiece(Hook *hook, RastPort *rp, BackFillMessage *msg) {
    auto &h = *reinterpret_cast<PixelHook *>(hook);
    h.value = ReadBitMapPixel(h.self, rp, msg->Bounds.MinX, msg->Bounds.MinY);
    return 0;
}

} // namespace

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
    if (!side.rec) return side.surface.Memory ? ReadFormatPixel(side.surface.Memory, bm->BytesPerRow, x, y, side.format) : -1;
    BoardContext *board = side.board;
    IExec->ObtainSemaphore(&board->BoardSemaphore);
    SlotWaitBlitterIdle::Call(board);
    const WORD *p = board->PointerRect;
    LONG v;
    if (!(side.rec->flags & BBMF_POINTER_SHOWN) || x < p[0] || x > p[2] || y < p[1] || y > p[3]) {
        SlotSetApertureFormat::Call(board, side.format);
        v = ReadFormatPixel(side.surface.Memory, side.surface.BytesPerRow, x, y, side.format);
    } else {
        if (board->BoardFlags & BOARDF_SURFACE_COPY) SlotSetApertureFormat::Call(board, side.format);
        const bool buffer = board->PointerBuffer != 0;
        // The saved pixels are in the card's format: a vidcore bitmap's own, the copy's
        // for a planar bitmap shown through one.
        v = ReadFormatPixel(ULONG(buffer ? board->PointerBuffer : board->PointerSave), buffer ? 256 : 128, x - board->PointerX,
                            y - board->PointerY, side.flagged ? bm->pad & 0x1F : side.format);
    }
    IExec->ReleaseSemaphore(&board->BoardSemaphore);
    return v;
}

LONG GetPixelReplacement(GfxIFace *self, RastPort *rp, WORD x, WORD y) {
    if (!rp || !rp->BitMap) return -1;
    if (!rp->Layer) return ReadBitMapPixel(self, rp, x, y);
    PixelHook h{};
    h.hook.h_Entry = reinterpret_cast<ULONG (*)(Hook *, APTR, APTR)>(ReadPiece);
    h.self = self;
    h.value = -1;
    const Rectangle r{x, y, x, y};
    ILayers->DoHookClipRects(&h.hook, rp, &r);
    return h.value;
}

} // namespace vidcore
