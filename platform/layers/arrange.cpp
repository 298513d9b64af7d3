// Moving, sizing, depth arrangement, hiding and scrolling of layers. Each is one change of
// the layer info's arrangement (change.cpp); a request that cannot be met (bounds off the
// bitmap or outside a super bitmap, out of memory) returns FALSE and changes nothing.
#include "layers_internal.h"
#include <algorithm>

namespace tavro::layers {
namespace {

void MoveInOrder(std::vector<Layer *> &order, Layer *l, std::vector<Layer *>::difference_type at) {
    order.erase(std::find(order.begin(), order.end(), l));
    order.insert(order.begin() + std::min<std::vector<Layer *>::difference_type>(at, order.size()), l);
}

// Puts the layer at a new place and size. A super-bitmap layer keeps within its super
// bitmap: its scroll gives way where the new size needs it.
LONG Reshape(Layer *l, LONG dx, LONG dy, LONG dw, LONG dh) {
    if (!l || !l->LayerInfo) return FALSE;
    const LONG x0 = l->bounds.MinX + dx, y0 = l->bounds.MinY + dy;
    const LONG x1 = l->bounds.MaxX + dx + dw, y1 = l->bounds.MaxY + dy + dh;
    if (x0 < 0 || y0 < 0 || x1 > 32767 || y1 > 32767 || x1 < x0 || y1 < y0) return FALSE;
    const Rectangle bounds{WORD(x0), WORD(y0), WORD(x1), WORD(y1)};
    if (!FitsBitMap(l->LayerInfo->BitMap, bounds)) return FALSE;
    Change change(l->LayerInfo);
    if (IsSuper(l)) {
        const LONG sw = LONG(Gfx()->GetBitMapAttr(l->SuperBitMap, BMA_WIDTH));
        const LONG sh = LONG(Gfx()->GetBitMapAttr(l->SuperBitMap, BMA_HEIGHT));
        const LONG w = x1 - x0 + 1, h = y1 - y0 + 1;
        if (w > sw || h > sh) return FALSE;
        l->Scroll_X = WORD(std::min<LONG>(l->Scroll_X, sw - w));
        l->Scroll_Y = WORD(std::min<LONG>(l->Scroll_Y, sh - h));
    }
    l->bounds = bounds;
    if (!change.Apply()) return FALSE;
    // Damage outside the new size is gone with the area.
    if (dw < 0 || dh < 0) {
        Rectangle whole{0, 0, WORD(x1 - x0), WORD(y1 - y0)};
        Gfx()->AndRectRegion(l->DamageList, &whole);
        if (!l->DamageList->RegionRectangle) l->Flags &= ~LAYERREFRESH;
    }
    return TRUE;
}

} // namespace

LONG ShiftLayer(LayersIFace *, LONG, Layer *l, LONG dx, LONG dy) { return Reshape(l, dx, dy, 0, 0); }
LONG ResizeLayer(LayersIFace *, LONG, Layer *l, LONG dw, LONG dh) { return Reshape(l, 0, 0, dw, dh); }
LONG ShiftAndSizeLayer(LayersIFace *, Layer *l, LONG dx, LONG dy, LONG dw, LONG dh) {
    return Reshape(l, dx, dy, dw, dh);
}

// To the front (or back) of the layers of its kind: backdrop layers stay behind the others,
// layers kept in front stay in front.
LONG BringLayerFront(LayersIFace *, LONG, Layer *l) {
    if (!l || !l->LayerInfo) return FALSE;
    Change change(l->LayerInfo);
    MoveInOrder(change.Order(), l, 0);
    return change.Apply() ? TRUE : FALSE;
}

LONG SendLayerBack(LayersIFace *, LONG, Layer *l) {
    if (!l || !l->LayerInfo) return FALSE;
    Change change(l->LayerInfo);
    MoveInOrder(change.Order(), l, change.Order().size());
    return change.Apply() ? TRUE : FALSE;
}

LONG PlaceLayerAbove(LayersIFace *, Layer *l, Layer *other) {
    if (!l || !other || !l->LayerInfo || other->LayerInfo != l->LayerInfo) return FALSE;
    if (l == other) return TRUE;
    Change change(l->LayerInfo);
    std::vector<Layer *> &order = change.Order();
    order.erase(std::find(order.begin(), order.end(), l));
    order.insert(std::find(order.begin(), order.end(), other), l);
    return change.Apply() ? TRUE : FALSE;
}

// A hidden layer keeps its place in the order; a smart-refresh one keeps its pixels and
// drawing goes on into them.
LONG HideLayer(LayersIFace *, Layer *l) {
    if (!l || !l->LayerInfo) return FALSE;
    if (IsHidden(l)) return TRUE;
    Change change(l->LayerInfo);
    l->Flags |= LAYERHIDDEN;
    return change.Apply() ? TRUE : FALSE;
}

// Shown again where it was, or directly in front of `inFrontOf`.
LONG ShowLayer(LayersIFace *, Layer *l, Layer *inFrontOf) {
    if (!l || !l->LayerInfo) return FALSE;
    if (inFrontOf && (inFrontOf->LayerInfo != l->LayerInfo || inFrontOf == l)) return FALSE;
    if (!IsHidden(l) && !inFrontOf) return TRUE;
    Change change(l->LayerInfo);
    l->Flags &= ~LAYERHIDDEN;
    if (inFrontOf) {
        std::vector<Layer *> &order = change.Order();
        order.erase(std::find(order.begin(), order.end(), l));
        order.insert(std::find(order.begin(), order.end(), inFrontOf), l);
    }
    return change.Apply() ? TRUE : FALSE;
}

// Scrolls what the layer shows by (dx, dy): rastport coordinates keep their pixels, the
// layer shows a part further right and down. A super-bitmap layer scrolls within its super
// bitmap; others bring in backfilled, damaged area.
void ScrollLayerContents(LayersIFace *, LONG, Layer *l, LONG dx, LONG dy) {
    if (!l || !l->LayerInfo) return;
    LONG nx = l->Scroll_X + dx, ny = l->Scroll_Y + dy;
    if (IsSuper(l)) {
        const LONG sw = LONG(Gfx()->GetBitMapAttr(l->SuperBitMap, BMA_WIDTH));
        const LONG sh = LONG(Gfx()->GetBitMapAttr(l->SuperBitMap, BMA_HEIGHT));
        nx = std::clamp<LONG>(nx, 0, sw - WidthOf(l));
        ny = std::clamp<LONG>(ny, 0, sh - HeightOf(l));
    }
    nx = std::clamp<LONG>(nx, -32768, 32767);
    ny = std::clamp<LONG>(ny, -32768, 32767);
    if (nx == l->Scroll_X && ny == l->Scroll_Y) return;
    Change change(l->LayerInfo);
    l->Scroll_X = WORD(nx);
    l->Scroll_Y = WORD(ny);
    change.Apply();
}

} // namespace tavro::layers
