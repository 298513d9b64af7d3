// Damage repair and clip regions. Between BeginUpdate and EndUpdate drawing reaches only the
// damaged parts; an installed clip region (layer coordinates) narrows drawing further. Both
// are lists built from the layer's own parts, so obscured parts keep their backing store.
#include "layers_internal.h"

namespace tavro::layers {

// The layer stays locked until EndUpdate, which must follow whatever this returns. FALSE
// (out of memory) leaves drawing on the whole layer: repaint it all.
LONG BeginUpdate(LayersIFace *, Layer *l) {
    if (!l) return FALSE;
    Self()->LockLayer(0, l);
    ExtraOf(l)->updateHolds++;
    l->Flags |= LAYERUPDATING;
    RebuildDrawList(l);
    if (l->Flags & LAYER_CLIPRECTS_LOST) {
        l->Flags &= ~LAYERUPDATING;
        RebuildDrawList(l);
        return FALSE;
    }
    return TRUE;
}

// done: the damage is repaired, so the damage list is cleared.
void EndUpdate(LayersIFace *, Layer *l, UWORD done) {
    if (!l) return;
    Self()->LockLayer(0, l);
    l->Flags &= ~LAYERUPDATING;
    RebuildDrawList(l);
    if (done) {
        Gfx()->ClearRegion(l->DamageList);
        l->Flags &= ~LAYERREFRESH;
    }
    Self()->UnlockLayer(l);
    LayerExtra *x = ExtraOf(l);
    if (x->updateHolds > 0) {
        x->updateHolds--;
        Self()->UnlockLayer(l);
    }
}

// The layer keeps the region (not a copy): change it and install it again to take effect.
Region *InstallClipRegion(LayersIFace *, Layer *l, const Region *region) {
    if (!l) return nullptr;
    Self()->LockLayer(0, l);
    Region *old = l->ClipRegion;
    l->ClipRegion = const_cast<Region *>(region);
    RebuildDrawList(l);
    Self()->UnlockLayer(l);
    return old;
}

} // namespace tavro::layers
