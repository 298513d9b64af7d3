// The pieces of a rastport: bitmap bounds, or a layer's clip rectangles.
#include "pieces.h"
#include "../graphics_private.h"
#include "../bitmaps/pixels.h"

namespace tavro::gfx {

bool ClipRectTarget(RastPort *rp, const ClipRect *cr, BitMap **bm, LONG *dx, LONG *dy) {
    Layer *layer = rp->Layer;
    const LONG ox = layer->bounds.MinX - layer->Scroll_X, oy = layer->bounds.MinY - layer->Scroll_Y;
    if (!cr->lobs || (cr->Flags & CR_DRAWVISIBLE)) {
        // Visible: the layers' shared bitmap.
        BitMap *shared = layer->LayerInfo && layer->LayerInfo->BitMap ? layer->LayerInfo->BitMap : rp->BitMap;
        if (!shared) return false;
        *bm = shared;
        *dx = ox;
        *dy = oy;
        return true;
    }
    if (cr->BitMap) {
        // Obscured with backing store: the part sits at its position within a 16-pixel word.
        *bm = cr->BitMap;
        *dx = ox - cr->bounds.MinX + (cr->bounds.MinX & 15) + cr->BackX;
        *dy = oy - cr->bounds.MinY + cr->BackY;
        return true;
    }
    return false;
}

bool PieceAt(RastPort *rp, LONG x, LONG y, Piece *out) {
    bool found = false;
    ForEachPiece(rp, Box{x, y, x, y}, [&](const Piece &p) {
        if (!found) {
            *out = p;
            found = true;
        }
    });
    return found;
}

LayerHold::LayerHold(RastPort *rp, bool drawsItself) : layer_(rp ? rp->Layer : nullptr) {
    if (layer_) Gfx()->LockLayerDirect(layer_);
    if (!rp || !drawsItself) return;
    cards_.Add(rp->BitMap);
    if (!layer_) return;
    if (layer_->LayerInfo) cards_.Add(layer_->LayerInfo->BitMap);
    cards_.Add(layer_->SuperBitMap);
    for (const ClipRect *cr = layer_->ClipRect; cr; cr = cr->Next) cards_.Add(cr->BitMap);
}
LayerHold::~LayerHold() {
    cards_.Release();
    if (layer_) Gfx()->UnlockLayerDirect(layer_);
}

} // namespace tavro::gfx
