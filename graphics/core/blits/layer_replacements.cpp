// The layers functions vidcore routes through itself: moving and sizing a layer keeps a
// video overlay attached to it (a key-value record keyed by the layer) in step; the plain
// create calls become their hook forms with no hook, and ShiftLayer and ResizeLayer the
// move-and-size call, so that they track overlays too. The graphics layer locks take the
// layer's own semaphore.
#include "layer_replacements.h"
#include "../memory/card_memory.h"
#include "../frame/kept_slot.h"
#include <graphics/clip.h>
#include <proto/exec.h>

namespace vidcore {

using KeptShiftAndSize = VIDCORE_KEPT(LayersIFace, ShiftAndSizeLayer);
using KeptFrontHook = VIDCORE_KEPT(LayersIFace, CreateFrontHookLayer);
using KeptBackHook = VIDCORE_KEPT(LayersIFace, CreateBackHookLayer);

namespace {

constexpr ULONG kOverlayX = 0x80000003, kOverlayY = 0x80000004, kOverlayWidth = 0x80000005,
                kOverlayHeight = 0x80000006;

// The link holds screen coordinates while the rastport draws relative to the layer, so the layer's
// corner is subtracted: with bounds.MinX 100, x 120 and width 50, columns 20 to 69 are erased. The
// link and the layer's bounds must therefore belong to the same moment.
void EraseOverlayRect(Layer *layer, const LayerOverlayLink &link) {
    const LONG x0 = link.x - layer->bounds.MinX, y0 = link.y - layer->bounds.MinY;
    IGraphics->EraseRect(layer->rp, WORD(x0), WORD(y0), WORD(x0 + link.width - 1), WORD(y0 + link.height - 1));
}

} // namespace

void ApplyOverlayAnchors(LayerOverlayLink &link, LONG dx, LONG dy, LONG dw, LONG dh) {
    // Each axis has its own two bits of the anchor; with neither set, a size change leaves that
    // axis alone.
    switch (link.anchor & 6) {
    case 2: link.x = WORD(link.x + dw); break;
    case 4: link.width = UWORD(link.width + dw); break;
    case 6:
        link.x = WORD(link.x + dw / 2);
        // The width takes what the halved move left over, so the right edge shifts by exactly dw:
        // for dw = 5, x gains 2 and width 3; for -5, they lose 2 and 3.
        link.width = UWORD(link.width + (dw - dw / 2));
        break;
    default: break;
    }
    switch (link.anchor & 9) {
    case 1: link.y = WORD(link.y + dh); break;
    case 8: link.height = UWORD(link.height + dh); break;
    case 9:
        link.y = WORD(link.y + dh / 2);
        link.height = UWORD(link.height + (dh - dh / 2));
        break;
    default: break;
    }
    link.x = WORD(link.x + dx);
    link.y = WORD(link.y + dy);
}

LONG ShiftAndSizeLayerReplacement(LayersIFace *self, Layer *layer, LONG dx, LONG dy, LONG dw, LONG dh) {
    auto *link = layer ? reinterpret_cast<LayerOverlayLink *>(ISelf->FindKeyValue(layer)) : nullptr;
    if (!link) return KeptShiftAndSize::old(self, layer, dx, dy, dw, dh);
    Layer_Info *li = layer->LayerInfo;
    ILayers->LockLayerInfo(li);
    // Kept both to erase the old rectangle and to restore the link if the kept call fails.
    const LayerOverlayLink before = *link;
    ApplyOverlayAnchors(*link, dx, dy, dw, dh);
    // This has to come before the kept call, while layer->bounds still matches the old rectangle.
    EraseOverlayRect(layer, before);
    ILayers->UnlockLayerInfo(li);
    const LONG result = KeptShiftAndSize::old(self, layer, dx, dy, dw, dh);
    ILayers->LockLayerInfo(li);
    if (!result) {
        *link = before;
    } else if (dx || dy || dw || dh) {
        // The overlay hears of the new rectangle only once the layer has really changed. Going
        // through LONG keeps the sign: x = -8 is passed as 0xFFFFFFF8, not 0xFFF8.
        const TagItem tags[] = {{kOverlayX, ULONG(LONG(link->x))},
                                {kOverlayY, ULONG(LONG(link->y))},
                                {kOverlayWidth, link->width},
                                {kOverlayHeight, link->height},
                                {TAG_DONE, 0}};
        ISelf->SetOverlayAttrsTagList(link->overlay, tags);
    }
    // The bounds are read afresh here, so this erases the rectangle at its new place, or the
    // restored one after a failure.
    EraseOverlayRect(layer, *link);
    ILayers->UnlockLayerInfo(li);
    return result;
}

// The unnamed LONG is ignored; with no size change the anchors have no effect.
LONG ShiftLayerReplacement(LayersIFace *self, LONG, Layer *layer, LONG dx, LONG dy) {
    return ShiftAndSizeLayerReplacement(self, layer, dx, dy, 0, 0);
}

LONG ResizeLayerReplacement(LayersIFace *self, LONG, Layer *layer, LONG dw, LONG dh) {
    return ShiftAndSizeLayerReplacement(self, layer, 0, 0, dw, dh);
}

Layer *CreateFrontLayerReplacement(LayersIFace *self, Layer_Info *li, BitMap *bm, LONG x0, LONG y0, LONG x1, LONG y1,
                                   LONG flags, BitMap *super) {
    return KeptFrontHook::old(self, li, bm, x0, y0, x1, y1, flags, LAYERS_BACKFILL, super);
}

Layer *CreateBackLayerReplacement(LayersIFace *self, Layer_Info *li, BitMap *bm, LONG x0, LONG y0, LONG x1, LONG y1,
                                  LONG flags, BitMap *super) {
    return KeptBackHook::old(self, li, bm, x0, y0, x1, y1, flags, LAYERS_BACKFILL, super);
}

// Exec semaphores nest within a task, so each lock needs its own unlock from the same task.
void LockLayerDirectReplacement(GfxIFace *, Layer *layer) {
    if (layer) IExec->ObtainSemaphore(&layer->Lock);
}

void UnlockLayerDirectReplacement(GfxIFace *, Layer *layer) {
    if (layer) IExec->ReleaseSemaphore(&layer->Lock);
}

BOOL TryLockLayerDirectReplacement(GfxIFace *, Layer *layer) {
    // This never waits; a null layer counts as not locked. Only the low word of the result is
    // kept, sign-extended.
    return layer ? BOOL(LONG(WORD(IExec->AttemptSemaphore(&layer->Lock)))) : FALSE;
}

} // namespace vidcore
