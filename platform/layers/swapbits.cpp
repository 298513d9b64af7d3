// Swapping a clip rect's bitmap with the screen.
#include "layers_internal.h"

namespace tavro::layers {

// Exchanges the pixels of cr's bounds on the rastport's bitmap with cr's bitmap (holding the
// part within a 16-pixel word, as backing store does), in place: three exclusive-or blits.
void SwapClipRectBits(LayersIFace *, RastPort *rp, ClipRect *cr) {
    if (!rp || !rp->BitMap || !cr || !cr->BitMap || cr->BitMap == rp->BitMap || IsEmpty(cr->bounds)) return;
    const LONG bx = (cr->bounds.MinX & 15) + cr->BackX, by = cr->BackY;
    const LONG w = cr->bounds.MaxX - cr->bounds.MinX + 1, h = cr->bounds.MaxY - cr->bounds.MinY + 1;
    constexpr UBYTE kXor = ABNC | ANBC;
    BitMap *screen = rp->BitMap, *store = cr->BitMap;
    const WORD sx = cr->bounds.MinX, sy = cr->bounds.MinY;
    auto intoScreen = [&] {
        Gfx()->BltBitMap(store, WORD(bx), WORD(by), screen, sx, sy, WORD(w), WORD(h), kXor, 0xFF, nullptr);
    };
    auto intoStore = [&] {
        Gfx()->BltBitMap(screen, sx, sy, store, WORD(bx), WORD(by), WORD(w), WORD(h), kXor, 0xFF, nullptr);
    };
    intoScreen();
    intoStore();
    intoScreen();
}

} // namespace tavro::layers
