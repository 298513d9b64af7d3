// PutPixel: the rastport's dot (its pens or direct colours, its draw mode and, on 8-bit
// pixels, its write mask) written where the pixel lives: card memory (the software
// pointer lifted over it), or a vidcore bitmap's main memory, by the engine's dot writer.
// Planar bitmaps are the platform's, called without the layer; a board's copy of one in
// bit planes follows its planes. A layered rastport finds the piece that holds the point
// (visible, backing store, super bitmap) through the layers' clip hook.
#include "../frame/vidcore_private.h"
#include "../frame/kept_slot.h"
#include "../fills/drawing_replacements.h"
#include "../fills/drawing_support.h"
#include <graphics/clip.h>
#include <graphics/rastport.h>
#include <pixelengine/pixel_access.h>
#include <vidcore/pixel_format.h>
#include <proto/exec.h>

namespace vidcore {

using KeptPutPixel = VIDCORE_KEPT(GfxIFace, PutPixel);

namespace {

// The dot into a side that has pixels of its own; the render lock, or task switching held
// off while it is free, and on a board its semaphore are the caller's.
LONG WriteDot(const RastPort *rp, const DrawSide &side, LONG x, LONG y) {
    if (side.format > kLastPixelFormat) return -1;
    if (!side.rec) {
        if (!side.surface.Memory) return -1;
        pixelengine::WriteRastPortDot(rp, reinterpret_cast<UBYTE *>(side.surface.Memory) + y * side.surface.BytesPerRow,
                                      x, side.format);
        return 0;
    }
    if (x >= side.rec->widthPixels || y >= side.rec->heightRows) return -1;
    SlotWaitBlitterIdle::Call(side.board);
    SlotSetApertureFormat::Call(side.board, side.format);
    ISelf->AddDirtyRect(side.rec, WORD(x), WORD(y), WORD(x), WORD(y));
    PointerGuard pointer(side, x, y, x, y);
    pixelengine::WriteRastPortDot(rp, reinterpret_cast<UBYTE *>(side.surface.Memory) + y * side.surface.BytesPerRow, x,
                                  side.format);
    return 0;
}

// Planes by the platform (its layer taken off for the call); a copy of them in bit planes
// on a board follows.
LONG WritePlanes(GfxIFace *self, RastPort *rp, const DrawSide &side, LONG x, LONG y) {
    Layer *layer = rp->Layer;
    rp->Layer = nullptr;
    const LONG result = KeptPutPixel::old(self, rp, WORD(x), WORD(y));
    rp->Layer = layer;
    if (side.rec && result == 0) {
        IExec->ObtainSemaphore(&side.board->BoardSemaphore);
        IGraphics->WaitNativeBlitter();
        SlotUpdatePlanar<BOARD_UPDATE_PLANAR_RECT>::Call(side.board, side.bm, const_cast<SurfaceInfo *>(&side.surface),
                                                         x, y, x, y, MasksOf(rp, side.bm).effective);
        IExec->ReleaseSemaphore(&side.board->BoardSemaphore);
    }
    return result;
}

// A pixel of the rastport's bitmap at bitmap coordinates; its layer is not looked at.
LONG WriteBitMapPixel(GfxIFace *self, RastPort *rp, LONG x, LONG y) {
    BitMap *bm = rp->BitMap;
    if (x < 0 || y < 0 || x >= LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH)) || y >= LONG(bm->Rows)) return -1;
    LONG result = -1;
    // A single dot is written with task switching held off while nobody holds the render
    // lock (nor, on a board, its semaphore): what would take the lock cannot run meanwhile.
    IExec->Forbid();
    DrawSide side = DescribeSide(bm);
    const bool ownPixels = side.format != PIXFMT_PLNR4 && (side.rec || side.flagged);
    if (ownPixels && gRenderLock->queueCount == -1 &&
        (!side.rec || IExec->AttemptSemaphore(&side.board->BoardSemaphore))) {
        result = WriteDot(rp, side, x, y);
        if (side.rec) IExec->ReleaseSemaphore(&side.board->BoardSemaphore);
        IExec->Permit();
    } else {
        IExec->Permit();
        RenderHold render;
        side = DescribeSide(bm);
        if (side.format == PIXFMT_PLNR4) {
            result = WritePlanes(self, rp, side, x, y);
        } else if (side.rec) {
            IExec->ObtainSemaphore(&side.board->BoardSemaphore);
            result = WriteDot(rp, side, x, y);
            IExec->ReleaseSemaphore(&side.board->BoardSemaphore);
        } else {
            result = WriteDot(rp, side, x, y);
        }
    }
    if (result == 0) NotifyRectHook(bm, nullptr, x, y, 1, 1);
    return result;
}

} // namespace

LONG PutPixelReplacement(GfxIFace *self, RastPort *rp, WORD x, WORD y) {
    if (!rp || !rp->BitMap || !gRenderLock) return KeptPutPixel::old(self, rp, x, y);
    Layer *layer = rp->Layer;
    if (!layer) return WriteBitMapPixel(self, rp, x, y);
    IExec->ObtainSemaphore(&layer->Lock);
    const LONG result = PixelThroughLayer(self, rp, x, y, WriteBitMapPixel);
    if (result == 0 && layer->LayerInfo && (layer->LayerInfo->Flags & 0x400)) {
        const LONG sx = x + layer->bounds.MinX - layer->Scroll_X, sy = y + layer->bounds.MinY - layer->Scroll_Y;
        const Rectangle changed{WORD(sx), WORD(sy), WORD(sx), WORD(sy)};
        ILayers->ReportLayerChange(layer, &changed);
    }
    IExec->ReleaseSemaphore(&layer->Lock);
    return result;
}

} // namespace vidcore
