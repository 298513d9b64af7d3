// Damage: the parts of a layer (layer coordinates) whose pixels are not what the program
// drew and that it must draw again. LAYERREFRESH says there is some.
#include "graphics_seam.h"
#include "layers_internal.h"

namespace tavro::layers {

void AddDamage(Layer *l, const Rectangle &rect) {
    if (!l->DamageList || IsEmpty(rect)) return;
    Gfx()->OrRectRegion(l->DamageList, &rect);
    l->Flags |= LAYERREFRESH;
}

void AddScrollDamage(Layer *l, const Rectangle &rect, LONG dx, LONG dy) {
    if (!l || !l->LayerInfo || IsSmart(l) || IsSuper(l) || (!dx && !dy) || IsEmpty(rect)) return;
    Self()->LockLayer(0, l);
    const LONG mx = l->bounds.MinX, my = l->bounds.MinY;
    const Rectangle area = Intersection(Shifted(rect, OriginX(l), OriginY(l)), l->bounds);
    Rects fresh;
    // Pixels coming from obscured parts, which a simple-refresh layer does not keep.
    for (const ClipRect *cr = OwnList(l); cr; cr = cr->Next) {
        if (!cr->lobs) continue;
        Rectangle from = Intersection(cr->bounds, area);
        if (IsEmpty(from)) continue;
        Rectangle to = Intersection(Shifted(from, -dx, -dy), area);
        if (!IsEmpty(to)) fresh.push_back(Shifted(to, -mx, -my));
    }
    // Damage inside the rectangle travels with the pixels.
    const Rectangle local = Shifted(area, -mx, -my);
    for (const Rectangle &d : RectsOf(l->DamageList)) {
        Rectangle moved = Intersection(Shifted(Intersection(d, local), -dx, -dy), local);
        if (!IsEmpty(Intersection(d, local)) && !IsEmpty(moved)) fresh.push_back(moved);
    }
    for (const Rectangle &r : fresh) AddDamage(l, r);
    Self()->UnlockLayer(l);
}

} // namespace tavro::layers
