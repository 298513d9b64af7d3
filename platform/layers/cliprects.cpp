// Clip lists: a layer's own list of parts (visible, or obscured with the layer in front),
// and the narrower list drawing uses while a clip region is installed or an update runs.
#include "layers_internal.h"
#include "../exec/kernel.h"
#include <algorithm>

namespace tavro::layers {

ClipRect *NewClipRect(const Rectangle &bounds, Layer *lobs) {
    auto *cr = static_cast<ClipRect *>(gIExec->AllocVec(sizeof(ClipRect), MEMF_SHARED | MEMF_CLEAR));
    if (!cr) return nullptr;
    cr->bounds = bounds;
    cr->lobs = lobs;
    return cr;
}

void FreeClipList(ClipRect *list, bool ownsBacking) {
    while (list) {
        ClipRect *next = list->Next;
        if (ownsBacking && list->BitMap) FreeLikeBitMap(list->BitMap);
        gIExec->FreeVec(list);
        list = next;
    }
}

ClipRect *OwnList(const Layer *l) { return ExtraOf(l)->derived ? l->_cliprects : l->ClipRect; }

void DropDrawList(Layer *l) {
    LayerExtra *x = ExtraOf(l);
    if (!x->derived) return;
    FreeClipList(l->ClipRect, false);
    l->ClipRect = l->_cliprects;
    l->_cliprects = nullptr;
    x->derived = false;
    l->Flags &= ~LAYER_CLIPRECTS_LOST;
}

void SetOwnList(Layer *l, ClipRect *list) {
    DropDrawList(l);
    l->ClipRect = list;
}

void RebuildDrawList(Layer *l) {
    DropDrawList(l);
    const bool updating = (l->Flags & LAYERUPDATING) != 0;
    if (!l->ClipRegion && !updating) return;
    // The area drawing may reach, in layer coordinates, cut to the layer first so that
    // nothing outside it can overflow when moved onto the bitmap.
    const Rectangle whole{0, 0, WORD(WidthOf(l) - 1), WORD(HeightOf(l) - 1)};
    Rects area = l->ClipRegion ? RectsOf(l->ClipRegion) : Rects{whole};
    if (updating) {
        Rects damaged;
        for (const Rectangle &d : RectsOf(l->DamageList))
            for (const Rectangle &a : area) {
                Rectangle i = Intersection(a, d);
                if (!IsEmpty(i)) damaged.push_back(i);
            }
        area = damaged;
    }
    ClipRect *own = l->ClipRect, *head = nullptr, **tail = &head;
    for (const ClipRect *cr = own; cr; cr = cr->Next) {
        for (const Rectangle &a : area) {
            Rectangle cut = Intersection(a, whole);
            if (IsEmpty(cut)) continue;
            Rectangle i = Intersection(cr->bounds, Shifted(cut, l->bounds.MinX, l->bounds.MinY));
            if (IsEmpty(i)) continue;
            ClipRect *n = NewClipRect(i, cr->lobs);
            if (!n) {
                FreeClipList(head, false);
                head = nullptr;
                l->Flags |= LAYER_CLIPRECTS_LOST;
                goto done;
            }
            // The part shares its parent's backing store: its origin moves with it, keeping
            // each part at its place within a 16-pixel word.
            n->BitMap = cr->BitMap;
            n->BackX = WORD(cr->BackX + (i.MinX & ~15) - (cr->bounds.MinX & ~15));
            n->BackY = WORD(cr->BackY + i.MinY - cr->bounds.MinY);
            n->Flags = cr->Flags;
            *tail = n;
            tail = &n->Next;
        }
    }
done:
    l->_cliprects = own;
    l->ClipRect = head;
    ExtraOf(l)->derived = true;
}

bool PieceTarget(const Layer *l, const ClipRect *cr, LONG ox, LONG oy, BitMap **bm, LONG *offX, LONG *offY) {
    if (!cr->lobs || (cr->Flags & CR_DRAWVISIBLE)) {
        *bm = l->LayerInfo ? l->LayerInfo->BitMap : nullptr;
        *offX = *offY = 0;
        return *bm != nullptr;
    }
    if (cr->BitMap) {
        // Backing store keeps a part at its position within a 16-pixel word.
        *bm = cr->BitMap;
        *offX = -cr->bounds.MinX + (cr->bounds.MinX & 15) + cr->BackX;
        *offY = -cr->bounds.MinY + cr->BackY;
        return true;
    }
    if (IsSuper(l)) {
        *bm = l->SuperBitMap;
        *offX = -ox;
        *offY = -oy;
        return true;
    }
    return false;
}

void SortLayerCR(LayersIFace *, Layer *l, WORD dx, WORD dy) {
    if (!l) return;
    std::vector<ClipRect *> parts;
    for (ClipRect *cr = l->ClipRect; cr; cr = cr->Next) parts.push_back(cr);
    // A copy that takes its pixels from (dx, dy) away handles first the parts lying
    // towards where the pixels go, so no part is overwritten before it is read.
    auto before = [dx, dy](const ClipRect *a, const ClipRect *b) {
        if (dy > 0 && a->bounds.MinY != b->bounds.MinY) return a->bounds.MinY < b->bounds.MinY;
        if (dy < 0 && a->bounds.MaxY != b->bounds.MaxY) return a->bounds.MaxY > b->bounds.MaxY;
        if (dx > 0 && a->bounds.MinX != b->bounds.MinX) return a->bounds.MinX < b->bounds.MinX;
        if (dx < 0 && a->bounds.MaxX != b->bounds.MaxX) return a->bounds.MaxX > b->bounds.MaxX;
        return false;
    };
    std::stable_sort(parts.begin(), parts.end(), before);
    ClipRect **link = &l->ClipRect;
    for (ClipRect *cr : parts) {
        *link = cr;
        link = &cr->Next;
    }
    *link = nullptr;
}

} // namespace tavro::layers
