// Backfill: what fills the parts of a layer (or of the bitmap no layer covers) that have
// nothing to show, and the clip-rect hook walk that runs a hook over a layer's parts.
#include "layers_internal.h"

namespace tavro::layers {

void RunBackFill(const Hook *hook, Layer *l, const RastPort *model, BitMap *target, const Rectangle &bounds,
                 LONG offX, LONG offY) {
    if (!target || IsEmpty(bounds)) return;
    if (hook == LAYERS_NOBACKFILL || hook == LAYERS_NOBACKFILL2) return;
    RastPort rp;
    if (hook == LAYERS_BACKFILL || !model) Gfx()->InitRastPort(&rp);
    else rp = *model;
    rp.Layer = nullptr;
    rp.BitMap = target;
    if (hook == LAYERS_BACKFILL) {
        Gfx()->SetAPen(&rp, 0);
        Gfx()->SetDrMd(&rp, JAM2);
        Gfx()->FillRastRect(&rp, bounds.MinX, bounds.MinY, bounds.MaxX, bounds.MaxY);
        return;
    }
    if (!hook->h_Entry) return;
    BackFillMessage msg{l, bounds, offX, offY};
    hook->h_Entry(const_cast<Hook *>(hook), &rp, &msg);
}

Hook *InstallLayerHook(LayersIFace *, Layer *l, Hook *hook) {
    if (!l) return nullptr;
    Self()->LockLayer(0, l);
    Hook *old = l->BackFill;
    l->BackFill = hook;
    Self()->UnlockLayer(l);
    return old;
}

Hook *InstallLayerInfoHook(LayersIFace *, Layer_Info *li, const Hook *hook) {
    if (!li) return nullptr;
    Self()->LockLayerInfo(li);
    Hook *old = li->BlankHook;
    li->BlankHook = const_cast<Hook *>(hook);
    Self()->UnlockLayerInfo(li);
    return old;
}

// Runs the hook over every part of the rectangle (rastport coordinates) that holds the
// layer's pixels: its visible parts, the backing store of obscured parts and, for a super
// bitmap layer, the super bitmap. Without a layer the hook gets the rectangle, cut to the
// bitmap, in one call.
void RunClipRectHook(LayersIFace *, Hook *hook, RastPort *rp, const Rectangle *rect) {
    if (!rp || !rect || IsEmpty(*rect)) return;
    Layer *l = rp->Layer;
    if (!l) {
        BitMap *bm = rp->BitMap;
        if (!bm) return;
        Rectangle r = Intersection(*rect, AreaOf(bm));
        RunBackFill(hook, nullptr, rp, bm, r, r.MinX, r.MinY);
        return;
    }
    Self()->LockLayer(0, l);
    const LONG ox = OriginX(l), oy = OriginY(l);
    const Rectangle want = Shifted(*rect, ox, oy);
    for (const ClipRect *cr = l->ClipRect; cr; cr = cr->Next) {
        Rectangle part = Intersection(cr->bounds, want);
        BitMap *bm;
        LONG fx, fy;
        if (IsEmpty(part) || !PieceTarget(l, cr, ox, oy, &bm, &fx, &fy)) continue;
        Rectangle cut = Intersection(Shifted(part, fx, fy), AreaOf(bm));
        if (IsEmpty(cut)) continue;
        RunBackFill(hook, l, rp, bm, cut, cut.MinX - fx - ox, cut.MinY - fy - oy);
    }
    Self()->UnlockLayer(l);
}

} // namespace tavro::layers
