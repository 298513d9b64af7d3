// ScaleBitMap between vidcore chunky bitmaps: the request clipped to both bitmaps, a 1:1
// request copied by the graphics blit, the rest scaled by the pixel engine on the locked
// bitmaps (replicating, or interpolating when the flags ask for smoothing). Planar, YUV and
// platform bitmaps, and true colour into CLUT8, stay with the platform's own call.
#include "cpu_access.h"
#include "card_memory.h"
#include "kept_slot.h"
#include <graphics/scale.h>
#include <pixelengine/pen_table.h>
#include <pixelengine/scaler.h>
#include <pixelengine/smooth_scale.h>

namespace vidcore {
namespace {

constexpr ULONG kKnownFlags = 0xF, kSmoothFlags = 0xC;

bool Chunky(const BitMap *bm) {
    if (!bm || !IsVidcoreBitMap(bm)) return false;
    const ULONG f = pixelengine::BitMapPixelFormat(bm);
    return f >= PIXFMT_CLUT8 && f <= PIXFMT_BGR15PC;
}

} // namespace

void ScaleBitMapReplacement(GfxIFace *self, BitScaleArgs *a) {
    if (!a || !Chunky(a->bsa_SrcBitMap) || !Chunky(a->bsa_DestBitMap))
        return VIDCORE_KEPT(GfxIFace, ScaleBitMap)::old(self, a);
    BitMap *src = a->bsa_SrcBitMap, *dst = a->bsa_DestBitMap;
    const ULONG sf = pixelengine::BitMapPixelFormat(src), df = pixelengine::BitMapPixelFormat(dst);
    if (df == PIXFMT_CLUT8 && sf != PIXFMT_CLUT8) return VIDCORE_KEPT(GfxIFace, ScaleBitMap)::old(self, a);
    a->bsa_DestWidth = a->bsa_DestHeight = 0;
    if (a->bsa_Flags & ~kKnownFlags) return; // no such request: nothing drawn
    if (!a->bsa_XSrcFactor || !a->bsa_YSrcFactor || !a->bsa_XDestFactor || !a->bsa_YDestFactor) return;
    // The source rectangle cut to the source bitmap, its scaled size to the destination.
    const LONG srcW = LONG(IGraphics->GetBitMapAttr(src, BMA_WIDTH)), srcH = LONG(IGraphics->GetBitMapAttr(src, BMA_HEIGHT));
    const LONG dstW = LONG(IGraphics->GetBitMapAttr(dst, BMA_WIDTH)), dstH = LONG(IGraphics->GetBitMapAttr(dst, BMA_HEIGHT));
    LONG sw = a->bsa_SrcWidth, sh = a->bsa_SrcHeight;
    if (a->bsa_SrcX + sw > srcW) sw = srcW - a->bsa_SrcX;
    if (a->bsa_SrcY + sh > srcH) sh = srcH - a->bsa_SrcY;
    if (sw <= 0 || sh <= 0 || a->bsa_DestX >= dstW || a->bsa_DestY >= dstH) return;
    LONG dw = IGraphics->ScaleDivide(UWORD(sw), a->bsa_XDestFactor, a->bsa_XSrcFactor);
    LONG dh = IGraphics->ScaleDivide(UWORD(sh), a->bsa_YDestFactor, a->bsa_YSrcFactor);
    // A destination cut by its bitmap takes the source that scales to what is left.
    if (a->bsa_DestX + dw > dstW) {
        dw = dstW - a->bsa_DestX;
        sw = IGraphics->ScaleDivide(UWORD(dw), a->bsa_XSrcFactor, a->bsa_XDestFactor);
    }
    if (a->bsa_DestY + dh > dstH) {
        dh = dstH - a->bsa_DestY;
        sh = IGraphics->ScaleDivide(UWORD(dh), a->bsa_YSrcFactor, a->bsa_YDestFactor);
    }
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || a->bsa_SrcX + sw > srcW || a->bsa_SrcY + sh > srcH) return;
    if (a->bsa_XSrcFactor == a->bsa_XDestFactor && a->bsa_YSrcFactor == a->bsa_YDestFactor) {
        IGraphics->BltBitMap(src, WORD(a->bsa_SrcX), WORD(a->bsa_SrcY), dst, WORD(a->bsa_DestX), WORD(a->bsa_DestY),
                             WORD(sw), WORD(sh), 0xC0, 0xFF, nullptr);
        a->bsa_DestWidth = UWORD(sw), a->bsa_DestHeight = UWORD(sh);
        return;
    }
    // The engine scales sw x sh to exactly dw x dh: the sizes are its factors.
    pixelengine::ScaleArgs args{};
    args.SrcX = a->bsa_SrcX, args.SrcY = a->bsa_SrcY, args.SrcWidth = UWORD(sw), args.SrcHeight = UWORD(sh);
    args.XSrcFactor = UWORD(sw), args.XDestFactor = UWORD(dw), args.YSrcFactor = UWORD(sh), args.YDestFactor = UWORD(dh);
    args.DestX = a->bsa_DestX, args.DestY = a->bsa_DestY;
    args.SrcBitMap = src, args.DestBitMap = dst;
    args.Flags = a->bsa_Flags;
    {
        BitMapPairAccess access(src, dst);
        if (!access.ok) return;
        const pixelengine::SurfaceInfo s = BitMapPairAccess::Surface(access.source);
        const pixelengine::SurfaceInfo d = BitMapPairAccess::Surface(access.destination);
        if (a->bsa_Flags & kSmoothFlags) pixelengine::ScaleSmoothSurface(&s, &d, &args);
        else if (sf == PIXFMT_CLUT8 && df == PIXFMT_CLUT8) pixelengine::ScaleSurfaceRect8(&s, &d, &args, nullptr);
        else pixelengine::ScaleSurfaceRect(&s, &d, &args, nullptr);
    }
    a->bsa_DestWidth = args.DestWidth, a->bsa_DestHeight = args.DestHeight;
    BitMapExtension *ext = ExtensionOf(dst);
    auto *hook = ext ? static_cast<Hook *>(ext->rectHook) : nullptr;
    if (ext && (ext->flags & BMEF_RECTHOOK) && hook && hook->h_Data && args.DestWidth && args.DestHeight)
        CallRectHook(hook, dst, nullptr, a->bsa_DestX, a->bsa_DestY, args.DestWidth, args.DestHeight);
}

} // namespace vidcore
