// StrokeEllipse: an outline drawn by the pixel engine when the rastport has no layer and
// the whole ellipse lies inside a board bitmap or a vidcore bitmap in main memory; every
// other call is the platform's, which clips each pixel to the bitmap. The platform draws into planes: on a planar bitmap shown
// through a board's 8-bit copy the ellipse's rectangle comes into the planes from the copy
// first and goes back into the copy after.
#include "drawing_replacements.h"
#include "../frame/kept_slot.h"
#include "../display/shown_planes.h"
#include <graphics/clip.h>
#include <vidcore/pixel_format.h>
#include <proto/exec.h>
#include <algorithm>
#include <cstdlib>

namespace vidcore {

using KeptStrokeEllipse = VIDCORE_KEPT(GfxIFace, StrokeEllipse);

namespace {

void Outline(const RastPort *rp, const BitMap *bm, const SurfaceInfo &s, ULONG format, LONG cx, LONG cy, LONG a, LONG b) {
    const ULONG mode = UBYTE(rp->DrawMode);
    if ((mode & (INVERSVID | JAM2)) == INVERSVID) return;
    const DrawMasks masks = MasksOf(rp, bm);
    if (mode & COMPLEMENT) {
        ISelf->InvertSurfaceEllipse(&s, cx, cy, a, b, masks.effective, format);
        return;
    }
    const bool background = mode & INVERSVID;
    const ULONG colour = format == PIXFMT_CLUT8 ? ULONG(UBYTE(background ? rp->BgPen : rp->FgPen))
                                               : PenValue(rp, bm, format, background, masks.effective);
    ISelf->DrawSurfaceEllipse(&s, cx, cy, a, b, colour, masks.board, format);
}

} // namespace

void StrokeEllipseReplacement(GfxIFace *self, RastPort *rp, WORD cx, WORD cy, WORD a, WORD b) {
    if (!rp || !rp->BitMap || !gRenderLock) return KeptStrokeEllipse::old(self, rp, cx, cy, a, b);
    Layer *layer = rp->Layer;
    if (layer) IExec->ObtainSemaphore(&layer->Lock);
    BitMap *bm = rp->BitMap;
    {
        RenderHold render;
        const DrawSide side = DescribeSide(bm);
        // The box in full: a 16-bit sum would wrap a box far outside the bitmap into it.
        const LONG x0 = LONG(cx) - a, y0 = LONG(cy) - b, x1 = LONG(cx) + a, y1 = LONG(cy) + b;
        const bool inside = a >= 0 && b >= 0 && x0 >= 0 && y0 >= 0 &&
                            x1 < LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH)) && y1 < LONG(bm->Rows);
        if (!layer && inside && side.rec && side.format) {
            IExec->ObtainSemaphore(&side.board->BoardSemaphore);
            ISelf->AddDirtyRect(side.rec, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
            SlotWaitBlitterIdle::Call(side.board);
            SlotSetApertureFormat::Call(side.board, side.format);
            {
                PointerGuard pointer(side, x0, y0, x1, y1);
                Outline(rp, bm, side.surface, side.format, cx, cy, a, b);
            }
            IExec->ReleaseSemaphore(&side.board->BoardSemaphore);
        } else if (!layer && inside && !side.rec && side.flagged) {
            if (side.surface.Memory) Outline(rp, bm, side.surface, side.format, cx, cy, a, b);
        } else {
            const LONG ox = layer ? layer->bounds.MinX - layer->Scroll_X : 0;
            const LONG oy = layer ? layer->bounds.MinY - layer->Scroll_Y : 0;
            PlanesHoldPicture picture(bm, x0 + ox, y0 + oy, x1 + ox, y1 + oy);
            KeptStrokeEllipse::old(self, rp, cx, cy, a, b);
        }
        NotifyRectHook(bm, layer, x0, y0, 2 * LONG(a) + 1, 2 * LONG(b) + 1);
    }
    if (layer) {
        if (layer->LayerInfo && (layer->LayerInfo->Flags & 0x400)) {
            const LONG ox = layer->bounds.MinX - layer->Scroll_X, oy = layer->bounds.MinY - layer->Scroll_Y;
            // Held to 16 bits rather than wrapped, so a box past the ends stays a box.
            auto edge = [](LONG v) { return WORD(std::clamp<LONG>(v, -32768, 32767)); };
            const LONG ra = labs(a), rb = labs(b);
            const Rectangle r{edge(cx - ra + ox), edge(cy - rb + oy), edge(cx + ra + ox), edge(cy + rb + oy)};
            ILayers->ReportLayerChange(layer, &r);
        }
        IExec->ReleaseSemaphore(&layer->Lock);
    }
}

} // namespace vidcore
