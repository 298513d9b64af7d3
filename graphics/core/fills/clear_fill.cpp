// SetPlaneMask, BlitClear and FillRaster: the write mask kept whole on direct-colour
// bitmaps (they have no planes), memory cleared or filled by the CPU unless it is chip
// memory the platform's blitter reaches, and a raster fill as one solid BlitPattern, which
// reaches boards through the pattern fill.
#include "drawing_replacements.h"
#include "../frame/kept_slot.h"
#include <vidcore/pixel_format.h>
#include <proto/exec.h>
#include <cstring>

namespace vidcore {

using KeptSetPlaneMask = VIDCORE_KEPT(GfxIFace, SetPlaneMask);
using KeptBlitClear = VIDCORE_KEPT(GfxIFace, BlitClear);

namespace {
constexpr ULONG kClearRowsAndBytes = 0x2, kClearFill = 0x4;
}

ULONG SetPlaneMaskReplacement(GfxIFace *self, RastPort *rp, ULONG mask) {
    if (rp && rp->BitMap && IsVidcoreBitMap(rp->BitMap) && (rp->BitMap->pad & 0x1F) != PIXFMT_CLUT8) {
        rp->Mask = 0xFF;
        return 0;
    }
    return KeptSetPlaneMask::old(self, rp, mask);
}

void BlitClearReplacement(GfxIFace *self, APTR block, ULONG count, ULONG flags) {
    if (!block) return;
    if (!(gBase->optionFlags & OPTF_NONATIVEBLIT) && InChipMemory(block)) return KeptBlitClear::old(self, block, count, flags);
    const ULONG size = flags & kClearRowsAndBytes ? (count & 0xFFFF) * (count >> 16) : count;
    auto *bytes = static_cast<UBYTE *>(block);
    if (!(flags & kClearFill)) {
        memset(bytes, 0, size);
        return;
    }
    const UBYTE high = UBYTE(flags >> 24), low = UBYTE(flags >> 16);
    for (ULONG i = 0; i < size; i++) bytes[i] = i & 1 ? low : high;
}

void FillRasterReplacement(GfxIFace *, RastPort *rp, ULONG pen) {
    if (!rp || !rp->BitMap) return;
    RastPort copy = *rp;
    copy.AreaPtrn = nullptr;
    IGraphics->SetPensAndMode(&copy, pen, UBYTE(copy.BgPen), JAM1);
    const LONG w = LONG(IGraphics->GetBitMapAttr(copy.BitMap, BMA_WIDTH));
    const LONG h = LONG(IGraphics->GetBitMapAttr(copy.BitMap, BMA_HEIGHT));
    IGraphics->BlitPattern(&copy, nullptr, 0, 0, WORD(w - 1), WORD(h - 1), 0);
}

} // namespace vidcore
