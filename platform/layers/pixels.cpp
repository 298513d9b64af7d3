// Moving layer pixels: plain copies between the shared bitmap, backing store, working
// copies and super bitmaps, all through graphics.library.
#include "layers_internal.h"

namespace tavro::layers {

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

namespace {

// The part of a visible clip rect whose super-bitmap pixels exist: its bounds on the
// shared bitmap, cut to where the super bitmap reaches.
bool SuperPart(Layer *l, const ClipRect *cr, LONG ox, LONG oy, Rectangle *onScreen) {
    if (cr->lobs) return false;
    const BitMap *sb = l->SuperBitMap;
    Rectangle reach{WORD(ox), WORD(oy), WORD(ox + LONG(Gfx()->GetBitMapAttr(sb, BMA_WIDTH)) - 1),
                    WORD(oy + LONG(Gfx()->GetBitMapAttr(sb, BMA_HEIGHT)) - 1)};
    *onScreen = Intersection(cr->bounds, reach);
    return !IsEmpty(*onScreen);
}

} // namespace

void VisibleToSuper(Layer *l, const ClipRect *list, LONG ox, LONG oy) {
    if (!IsSuper(l)) return;
    for (const ClipRect *cr = list; cr; cr = cr->Next) {
        Rectangle r;
        if (!SuperPart(l, cr, ox, oy, &r)) continue;
        CopyBlock(l->LayerInfo->BitMap, r.MinX, r.MinY, l->SuperBitMap, r.MinX - ox, r.MinY - oy,
                  r.MaxX - r.MinX + 1, r.MaxY - r.MinY + 1);
    }
}

} // namespace tavro::layers
