// Planes of a bitmap shown through an 8-bit copy in card memory brought up to date around
// work the platform does on them, and the copy refreshed from them after.
#include "shown_planes.h"
#include "../fills/drawing_support.h"
#include <pixelengine/planar.h>
#include <vidcore/pixel_format.h>
#include <algorithm>

namespace vidcore {

// A vidcore bitmap is drawn where it lives; only the platform's planar bitmaps have
// planes that fall behind their card copy, once the copy holds the content.
bool HoldsPicture(const DrawSide &side) {
    return !side.flagged && side.rec && side.format == PIXFMT_CLUT8 && (side.rec->flags & BBMF_CONTENT) &&
           side.surface.Memory;
}

bool PicturedOnCard(const BitMap *bm) {
    if (!bm || !gRenderLock) return false;
    RenderHold render;
    return HoldsPicture(DescribeSide(bm));
}

PlanesHoldPicture::PlanesHoldPicture(BitMap *bm, LONG x0, LONG y0, LONG x1, LONG y1) {
    if (!bm || !gRenderLock) return;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const LONG width = LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH)), rows = bm->Rows;
    x0 = std::max<LONG>(x0, 0), y0 = std::max<LONG>(y0, 0);
    x1 = std::min<LONG>(x1, width - 1), y1 = std::min<LONG>(y1, rows - 1);
    if (x0 > x1 || y0 > y1) return;
    RenderHold render;
    const DrawSide side = DescribeSide(bm);
    if (!HoldsPicture(side)) return;
    bm_ = bm, x0_ = x0, y0_ = y0, x1_ = x1, y1_ = y1;
    BoardPairHold hold(nullptr, side.board);
    SlotWaitBlitterIdle::Call(side.board);
    SlotSetApertureFormat::Call(side.board, side.format);
    PointerGuard pointer(side, x0, y0, x1, y1); // the pixels under the pointer, not the pointer
    IGraphics->WaitNativeBlitter();
    pixelengine::BlitChunkyToPlanar(&side.surface, bm, x0, y0, x0, y0, x1 - x0 + 1, y1 - y0 + 1, 0xC,
                                    FullMask(bm->Depth));
}

PlanesHoldPicture::~PlanesHoldPicture() {
    if (!bm_) return;
    RenderHold render;
    const DrawSide side = DescribeSide(bm_);
    if (!HoldsPicture(side)) return; // no longer shown: the planes are the picture now
    BoardPairHold hold(nullptr, side.board);
    SlotSetApertureFormat::Call(side.board, side.format);
    ISelf->AddDirtyRect(side.rec, WORD(x0_), WORD(y0_), WORD(x1_), WORD(y1_));
    PointerGuard pointer(side, x0_, y0_, x1_, y1_);
    IGraphics->WaitNativeBlitter();
    SlotPlanarToChunky<BOARD_BLIT_PLANAR_TO_CHUNKY>::Call(side.board, bm_, &side.surface,
                                                           x0_, y0_, x0_, y0_, x1_ - x0_ + 1, y1_ - y0_ + 1, 0xC,
                                                           FullMask(bm_->Depth));
    SlotWaitBlitterIdle::Call(side.board);
}

} // namespace vidcore
