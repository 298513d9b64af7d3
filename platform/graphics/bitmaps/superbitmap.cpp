// Super-bitmap layers: their pixels live in the super bitmap; what the layer shows is
// copied out to it (SyncSBitMap) and back in (CopySBitMap) through the layer's clip
// rectangles, with the library's own BltBitMap.
#include "../graphics_private.h"
#include "../drawing/pieces.h"

namespace tavro::gfx {
namespace {

// Each clip rectangle's pixels against the same place of the super bitmap.
template <typename Fn> void ForEachSuperPiece(Layer *layer, Fn &&fn) {
    if (!layer || !layer->SuperBitMap || !layer->rp) return;
    LayerHold hold(layer->rp, false);
    const LONG ox = layer->bounds.MinX - layer->Scroll_X, oy = layer->bounds.MinY - layer->Scroll_Y;
    // The layer's whole list, also while a clip region or an update narrows layer->ClipRect.
    for (ClipRect *cr = layer->_cliprects ? layer->_cliprects : layer->ClipRect; cr; cr = cr->Next) {
        BitMap *bm;
        LONG dx, dy;
        if (!ClipRectTarget(layer->rp, cr, &bm, &dx, &dy)) continue;
        const LONG x0 = cr->bounds.MinX - ox, y0 = cr->bounds.MinY - oy;
        fn(bm, WORD(x0 + dx), WORD(y0 + dy), WORD(x0), WORD(y0), WORD(cr->bounds.MaxX - cr->bounds.MinX + 1),
           WORD(cr->bounds.MaxY - cr->bounds.MinY + 1));
    }
}

void SyncSBitMap(GfxIFace *, Layer *layer) {
    ForEachSuperPiece(layer, [&](BitMap *bm, WORD bx, WORD by, WORD sx, WORD sy, WORD w, WORD h) {
        Gfx()->BltBitMap(bm, bx, by, layer->SuperBitMap, sx, sy, w, h, 0xC0, 0xFF, nullptr);
    });
}

void CopySBitMap(GfxIFace *, Layer *layer) {
    ForEachSuperPiece(layer, [&](BitMap *bm, WORD bx, WORD by, WORD sx, WORD sy, WORD w, WORD h) {
        Gfx()->BltBitMap(layer->SuperBitMap, sx, sy, bm, bx, by, w, h, 0xC0, 0xFF, nullptr);
    });
}

} // namespace

void InstallSuperBitMapMethods(GfxIFace *g) {
    g->SyncSBitMap.fn = SyncSBitMap;
    g->CopySBitMap.fn = CopySBitMap;
}

} // namespace tavro::gfx
