#ifndef TAVRO_GRAPHICS_PIECES_H
#define TAVRO_GRAPHICS_PIECES_H
// Where a rastport's drawing lands: the bitmap itself, or, through a layer, the visible
// parts on the shared bitmap, the backing store of obscured parts (smart refresh) and the
// super bitmap. Every drawing call walks these pieces; parts a simple-refresh layer does
// not keep are skipped (the layers library records them as damage).
#include <interfaces/graphics.h>
#include "../bitmaps/pixels.h"
#include "box.h"
#include "../bitmaps/card_access.h"

namespace tavro::gfx {

// One piece: the part `area` (rastport coordinates) lands on `bitmap` at area + (dx, dy).
struct Piece {
    BitMap *bitmap;
    LONG dx, dy;
    Box area;
};

// Calls fn(piece) for every piece of `area` (rastport coordinates). Returns false when
// the rastport has nothing to draw into.
template <typename Fn> bool ForEachPiece(RastPort *rp, const Box &area, Fn &&fn);

// The piece holding one rastport pixel; false when it lies nowhere.
bool PieceAt(RastPort *rp, LONG x, LONG y, Piece *out);

// Holds a rastport's layer locked (through the library's own vector) for a call, and then,
// for a call that draws the pixels itself, the board core bitmaps its drawing lands on:
// its bitmap, the layers' shared bitmap, the super bitmap and the backing store of its
// layer's obscured parts. A call that draws through the vector holds only the layer: what
// it calls locks for itself, and the core may need its lock exclusively there.
class LayerHold {
public:
    explicit LayerHold(RastPort *rp, bool drawsItself = true);
    ~LayerHold();
    LayerHold(const LayerHold &) = delete;
    LayerHold &operator=(const LayerHold &) = delete;
private:
    Layer *layer_;
    CardHold cards_;
};

// The bitmap area of a layer's clip rectangle and where rastport coordinates land in it.
bool ClipRectTarget(RastPort *rp, const ClipRect *cr, BitMap **bm, LONG *dx, LONG *dy);

// Cuts a piece to its bitmap's bounds before handing it on (none on a bitmap this library
// cannot draw into).
template <typename Fn> void EmitPiece(BitMap *bm, LONG dx, LONG dy, const Box &area, Fn &fn) {
    if (!CanDraw(bm)) return;
    Box bounds{-dx, -dy, WidthOf(bm) - 1 - dx, LONG(bm->Rows) - 1 - dy};
    Box clipped = Intersect(area, bounds);
    if (!clipped.Empty()) fn(Piece{bm, dx, dy, clipped});
}

template <typename Fn> bool ForEachPiece(RastPort *rp, const Box &area, Fn &&fn) {
    if (!rp || area.Empty()) return false;
    Layer *layer = rp->Layer;
    if (!layer) {
        if (!rp->BitMap) return false;
        EmitPiece(rp->BitMap, 0, 0, area, fn);
        return true;
    }
    const LONG ox = layer->bounds.MinX - layer->Scroll_X, oy = layer->bounds.MinY - layer->Scroll_Y;
    bool super = (layer->Flags & LAYERSUPER) && layer->SuperBitMap;
    for (ClipRect *cr = layer->ClipRect; cr; cr = cr->Next) {
        Box crArea{cr->bounds.MinX - ox, cr->bounds.MinY - oy, cr->bounds.MaxX - ox, cr->bounds.MaxY - oy};
        Box clipped = Intersect(area, crArea);
        if (clipped.Empty()) continue;
        BitMap *bm;
        LONG dx, dy;
        if (ClipRectTarget(rp, cr, &bm, &dx, &dy)) EmitPiece(bm, dx, dy, clipped, fn);
        else if (super) EmitPiece(layer->SuperBitMap, 0, 0, clipped, fn);
    }
    return true;
}

} // namespace tavro::gfx

#endif
