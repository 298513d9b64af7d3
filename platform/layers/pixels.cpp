// Moving layer pixels: plain copies between the shared bitmap, backing store, working
// copies and super bitmaps, and the bitmaps for them, all through graphics.library.
#include "layers_internal.h"

namespace tavro::layers {

Rectangle AreaOf(const BitMap *bm) {
    const LONG w = LONG(Gfx()->GetBitMapAttr(bm, BMA_WIDTH)), h = LONG(Gfx()->GetBitMapAttr(bm, BMA_HEIGHT));
    return {0, 0, WORD(w > 32767 ? 32767 : w - 1), WORD(h > 32767 ? 32767 : h - 1)};
}

void CopyBlock(const BitMap *src, LONG sx, LONG sy, BitMap *dst, LONG dx, LONG dy, LONG w, LONG h) {
    if (!src || !dst || w <= 0 || h <= 0) return;
    Gfx()->BltBitMap(src, WORD(sx), WORD(sy), dst, WORD(dx), WORD(dy), WORD(w), WORD(h), MINTERM_COPY, 0xFF, nullptr);
}

BitMap *NewLikeBitMap(const Layer_Info *li, LONG width, LONG height) {
    if (!li || !li->BitMap || width <= 0 || height <= 0) return nullptr;
    ULONG depth = Gfx()->GetBitMapAttr(li->BitMap, BMA_DEPTH);
    return Gfx()->AllocBitMap(ULONG(width), ULONG(height), depth, BMF_CLEAR, li->BitMap);
}

void FreeLikeBitMap(BitMap *bm) {
    if (bm) Gfx()->FreeBitMap(bm);
}

void VisibleToSuper(Layer *l, const ClipRect *list, LONG ox, LONG oy) {
    if (!IsSuper(l)) return;
    // Only what the super bitmap reaches of each visible part.
    const Rectangle reach = Shifted(AreaOf(l->SuperBitMap), ox, oy);
    for (const ClipRect *cr = list; cr; cr = cr->Next) {
        const Rectangle r = Intersection(cr->bounds, reach);
        if (cr->lobs || IsEmpty(r)) continue;
        CopyBlock(l->LayerInfo->BitMap, r.MinX, r.MinY, l->SuperBitMap, r.MinX - ox, r.MinY - oy,
                  r.MaxX - r.MinX + 1, r.MaxY - r.MinY + 1);
    }
}

} // namespace tavro::layers
