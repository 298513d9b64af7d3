// ScaleBitMap between vidcore chunky bitmaps: the request clipped to both bitmaps, a 1:1
// request copied by the graphics blit, the rest scaled by the pixel engine on the locked
// bitmaps by replicating pixels. Planar bitmaps are scaled plane by plane by the processor
// when a plane lies where the native blitter cannot reach or the native blitter is switched
// off. Between a planar and a chunky bitmap the pixels go through 8-bit buffers: a planar
// source's pens are scaled into the chunky destination, a CLUT8 source is scaled into a
// buffer of the destination's size whose pens go into the destination's planes. True
// colour and YUV into CLUT8 or into planes go through an 8-bit copy of the source's
// rectangle, its pens found as the blit finds them. A planar bitmap that a board shows
// through an 8-bit copy has its picture there while shown, so as a source its pens are
// read from that copy. The rest of the planar bitmaps, and YUV into true colour, stay with
// the platform's own call.
// The flag words beyond the platform's are answered here whatever the bitmaps are: the
// smoothing flags interpolate between true-colour vidcore bitmaps and are refused (nothing
// drawn, a destination of 0 x 0) where either side holds pens (planar or CLUT8) or cannot
// be read as colours; a bit the call does not define raises a recoverable alert and draws
// nothing.
#include "cpu_access.h"
#include "card_memory.h"
#include "../fills/drawing_support.h"
#include "../display/shown_planes.h"
#include "../frame/kept_slot.h"
#include <graphics/scale.h>
#include <pixelengine/pen_table.h>
#include <pixelengine/planar.h>
#include <pixelengine/planar_blits.h>
#include <pixelengine/scaler.h>
#include <pixelengine/smooth_scale.h>
#include <exec/memory.h>
#include <proto/exec.h>
#include <cstring>

namespace vidcore {
namespace {

constexpr ULONG kPlatformFlags = 0x3, kKnownFlags = 0xF, kSmoothFlags = 0xC;
constexpr ULONG kBadScaleFlagsAlert = 0x02080000;
constexpr LONG kWidestBuffer = 0x7FF0; // rows of an 8-bit buffer, padded to 16 pixels, in a 16-bit pitch

bool Chunky(const BitMap *bm) {
    if (!bm || !IsVidcoreBitMap(bm)) return false;
    const ULONG f = pixelengine::BitMapPixelFormat(bm);
    return f >= PIXFMT_CLUT8 && f <= PIXFMT_BGR15PC;
}

// A vidcore bitmap of colours rather than pens: true colour or YUV.
bool Colours(const BitMap *bm) {
    if (!bm || !IsVidcoreBitMap(bm)) return false;
    const ULONG f = pixelengine::BitMapPixelFormat(bm);
    return f >= PIXFMT_RGB24 && f <= PIXFMT_YUVP9;
}

bool Clut8(const BitMap *bm) { return Chunky(bm) && pixelengine::BitMapPixelFormat(bm) == PIXFMT_CLUT8; }

// A bitmap of bit planes, as the platform's own call sees it.
bool Planar(GfxIFace *self, const BitMap *bm) {
    return bm && !IsVidcoreBitMap(bm) && bm->Depth &&
           VIDCORE_KEPT(GfxIFace, GetBitMapAttr)::old(self, bm, BMA_BYTESPERPIXEL) == 0;
}

// Whether the native blitter can work on every plane of the bitmap (constant planes have
// no memory of their own).
bool BlitterReaches(const BitMap *bm) {
    const ULONG planes = bm->Depth < 8 ? bm->Depth : 8;
    for (ULONG p = 0; p < planes; p++) {
        const PLANEPTR plane = bm->Planes[p];
        if (plane == BITMAP_PLANE_ZERO || plane == BITMAP_PLANE_ONES) continue;
        if (!(IExec->TypeOfMem(plane) & MEMF_CHIP)) return false;
    }
    return true;
}

bool ScaledPlaneByPlane(GfxIFace *self, const BitScaleArgs *a) {
    if (!a || !Planar(self, a->bsa_SrcBitMap) || !Planar(self, a->bsa_DestBitMap)) return false;
    return (gBase->optionFlags & OPTF_NONATIVEBLIT) || !BlitterReaches(a->bsa_SrcBitMap) ||
           !BlitterReaches(a->bsa_DestBitMap);
}

// The request's source and destination sizes cut to both bitmaps: false when nothing is
// left to draw.
struct ScaledSizes {
    LONG sw, sh, dw, dh;
};
bool CutToBitMaps(const BitScaleArgs *a, ScaledSizes *out) {
    BitMap *src = a->bsa_SrcBitMap, *dst = a->bsa_DestBitMap;
    const LONG srcW = LONG(IGraphics->GetBitMapAttr(src, BMA_WIDTH)), srcH = LONG(IGraphics->GetBitMapAttr(src, BMA_HEIGHT));
    const LONG dstW = LONG(IGraphics->GetBitMapAttr(dst, BMA_WIDTH)), dstH = LONG(IGraphics->GetBitMapAttr(dst, BMA_HEIGHT));
    LONG sw = a->bsa_SrcWidth, sh = a->bsa_SrcHeight;
    if (a->bsa_SrcX + sw > srcW) sw = srcW - a->bsa_SrcX;
    if (a->bsa_SrcY + sh > srcH) sh = srcH - a->bsa_SrcY;
    if (sw <= 0 || sh <= 0 || a->bsa_DestX >= dstW || a->bsa_DestY >= dstH) return false;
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
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || a->bsa_SrcX + sw > srcW || a->bsa_SrcY + sh > srcH) return false;
    *out = {sw, sh, dw, dh};
    return true;
}

// The engine's arguments for scaling exactly sw x sh to dw x dh: the sizes are its factors.
pixelengine::ScaleArgs EngineArgs(const BitScaleArgs *a, const ScaledSizes &z) {
    pixelengine::ScaleArgs args{};
    args.SrcX = a->bsa_SrcX, args.SrcY = a->bsa_SrcY, args.SrcWidth = UWORD(z.sw), args.SrcHeight = UWORD(z.sh);
    args.XSrcFactor = UWORD(z.sw), args.XDestFactor = UWORD(z.dw), args.YSrcFactor = UWORD(z.sh),
    args.YDestFactor = UWORD(z.dh);
    args.DestX = a->bsa_DestX, args.DestY = a->bsa_DestY;
    args.SrcBitMap = a->bsa_SrcBitMap, args.DestBitMap = a->bsa_DestBitMap;
    args.Flags = a->bsa_Flags;
    return args;
}

bool Unscaled(const BitScaleArgs *a) {
    return a->bsa_XSrcFactor == a->bsa_XDestFactor && a->bsa_YSrcFactor == a->bsa_YDestFactor;
}

bool BadFactors(const BitScaleArgs *a) {
    return !a->bsa_XSrcFactor || !a->bsa_YSrcFactor || !a->bsa_XDestFactor || !a->bsa_YDestFactor;
}

// A destination shown that way, scaled into plane by plane from a shallower source: the
// planes the source lacks keep their pens, so the rectangle's pens first come back from
// the copy into the planes (the software pointer lifted), before the copy is refreshed from
// them.
void TakePicturedRectIntoPlanes(const BitScaleArgs *a, LONG w, LONG h) {
    BitMap *dst = a->bsa_DestBitMap;
    const ULONG srcPlanes = a->bsa_SrcBitMap->Depth < 8 ? a->bsa_SrcBitMap->Depth : 8;
    const ULONG dstPlanes = dst->Depth < 8 ? dst->Depth : 8;
    if (srcPlanes >= dstPlanes || w <= 0 || h <= 0) return;
    RenderHold render;
    const DrawSide side = DescribeSide(dst);
    if (!HoldsPicture(side)) return;
    BoardPairHold hold(nullptr, side.board);
    SlotWaitBlitterIdle::Call(side.board);
    SlotSetApertureFormat::Call(side.board, side.format);
    const LONG x0 = a->bsa_DestX, y0 = a->bsa_DestY;
    PointerGuard pointer(side, x0, y0, x0 + w - 1, y0 + h - 1);
    IGraphics->WaitNativeBlitter();
    pixelengine::BlitChunkyToPlanar(&side.surface, dst, x0, y0, x0, y0, w, h, 0xC, FullMask(dst->Depth));
}

void ScalePlanes(BitScaleArgs *a) {
    a->bsa_DestWidth = a->bsa_DestHeight = 0;
    ScaledSizes z;
    if (BadFactors(a) || !CutToBitMaps(a, &z)) return;
    if (Unscaled(a)) {
        IGraphics->BltBitMap(a->bsa_SrcBitMap, WORD(a->bsa_SrcX), WORD(a->bsa_SrcY), a->bsa_DestBitMap,
                             WORD(a->bsa_DestX), WORD(a->bsa_DestY), WORD(z.sw), WORD(z.sh), 0xC0, 0xFF, nullptr);
        a->bsa_DestWidth = UWORD(z.sw), a->bsa_DestHeight = UWORD(z.sh);
        return;
    }
    TakePicturedRectIntoPlanes(a, z.dw, z.dh);
    pixelengine::ScaleArgs args = EngineArgs(a, z);
    pixelengine::ScalePlanarBitMap(&args);
    a->bsa_DestWidth = args.DestWidth, a->bsa_DestHeight = args.DestHeight;
}

// An 8-bit buffer of w x h pens, rows padded to 16 pixels; Memory 0 when there is none.
struct PenBuffer {
    pixelengine::SurfaceInfo surface{};
    PenBuffer(LONG w, LONG h, bool clear = false) {
        const LONG pitch = (w + 15) & ~15;
        if (w <= 0 || h <= 0 || pitch > kWidestBuffer) return;
        const uint64_t bytes = uint64_t(pitch) * uint64_t(h);
        if (bytes >= 0x40000000ULL) return;
        surface.Memory = ULONG(IExec->AllocVec(ULONG(bytes), MEMF_SHARED | (clear ? MEMF_CLEAR : 0)));
        surface.BytesPerRow = WORD(pitch);
        surface.Format = PIXFMT_CLUT8;
    }
    ~PenBuffer() { IExec->FreeVec(reinterpret_cast<APTR>(surface.Memory)); }
    UBYTE *Row(LONG y) const { return reinterpret_cast<UBYTE *>(surface.Memory) + y * surface.BytesPerRow; }
};

// A vidcore bitmap's pixels for the processor while it lives.
struct LockedPixels {
    BitMap *bm;
    BitMapAccess access{};
    bool ok;
    explicit LockedPixels(BitMap *b) : bm(b), ok(LockBitMapForCpu(b, &access) && access.memory) {}
    ~LockedPixels() { UnlockBitMapForCpu(bm); }
    pixelengine::SurfaceInfo Surface() const { return BitMapPairAccess::Surface(access); }
};

// The pens of a planar source's rectangle: from its planes, or from the board's copy that
// holds its picture (the software pointer lifted while they are read).
void ReadSourcePens(const BitScaleArgs *a, const ScaledSizes &z, const PenBuffer &pens) {
    BitMap *src = a->bsa_SrcBitMap;
    {
        RenderHold render;
        const DrawSide side = DescribeSide(src);
        if (HoldsPicture(side)) {
            BoardPairHold hold(side.board, nullptr);
            SlotWaitBlitterIdle::Call(side.board);
            SlotSetApertureFormat::Call(side.board, side.format);
            const LONG x0 = a->bsa_SrcX, y0 = a->bsa_SrcY;
            PointerGuard pointer(side, x0, y0, x0 + z.sw - 1, y0 + z.sh - 1);
            const auto *card = reinterpret_cast<const UBYTE *>(side.surface.Memory);
            const LONG pitch = UWORD(side.surface.BytesPerRow);
            for (LONG j = 0; j < z.sh; j++) memcpy(pens.Row(j), card + (y0 + j) * pitch + x0, size_t(z.sw));
            return;
        }
    }
    for (LONG j = 0; j < z.sh; j++)
        pixelengine::PlanarToPens(src, a->bsa_SrcX, a->bsa_SrcY + j, pens.Row(j), ULONG(z.sw));
}

// Planar source, chunky destination: the source rectangle's pens, then scaled as a CLUT8
// source (into CLUT8, else through the destination's pen table).
void ScaleFromPlanar(BitScaleArgs *a, const ScaledSizes &z) {
    PenBuffer pens(z.sw, z.sh);
    if (!pens.surface.Memory) return;
    ReadSourcePens(a, z, pens);
    pixelengine::ScaleArgs args = EngineArgs(a, z);
    args.SrcX = args.SrcY = 0;
    LockedPixels dst(a->bsa_DestBitMap);
    if (!dst.ok) return;
    const pixelengine::SurfaceInfo d = dst.Surface();
    if (d.Format == PIXFMT_CLUT8) pixelengine::ScaleSurfaceRect8(&pens.surface, &d, &args, nullptr);
    else pixelengine::ScaleSurfaceRect(&pens.surface, &d, &args, nullptr);
    a->bsa_DestWidth = args.DestWidth, a->bsa_DestHeight = args.DestHeight;
}

// 8-bit pens at (sx, sy) of a surface scaled into a buffer of the destination's size, whose
// pens go into the given planes of the planar destination.
void ScalePensIntoPlanes(BitScaleArgs *a, const ScaledSizes &z, const pixelengine::SurfaceInfo &source, LONG sx,
                         LONG sy, ULONG planeMask) {
    PenBuffer pens(z.dw, z.dh);
    if (!pens.surface.Memory) return;
    pixelengine::ScaleArgs args = EngineArgs(a, z);
    args.SrcX = UWORD(sx), args.SrcY = UWORD(sy);
    args.DestX = args.DestY = 0;
    args.DestBitMap = nullptr;
    pixelengine::ScaleSurfaceRect8(&source, &pens.surface, &args, nullptr);
    pixelengine::BlitChunkyToPlanar(&pens.surface, a->bsa_DestBitMap, 0, 0, a->bsa_DestX, a->bsa_DestY, args.DestWidth,
                                    args.DestHeight, 0xC, planeMask);
    a->bsa_DestWidth = args.DestWidth, a->bsa_DestHeight = args.DestHeight;
}

// The pens of a source of colours' rectangle, as the blit takes them: each pixel's pen from
// the source's pen table (pen 0 where none has its value, and for every YUV pixel).
bool ReadSourceColoursAsPens(const BitScaleArgs *a, const ScaledSizes &z, const PenBuffer &pens) {
    LockedPixels src(a->bsa_SrcBitMap);
    if (!src.ok) return false;
    const pixelengine::SurfaceInfo s = src.Surface();
    pixelengine::BlitDirectToClutDispatch(&s, &pens.surface, a->bsa_SrcBitMap, a->bsa_SrcX, a->bsa_SrcY, 0, 0, z.sw,
                                          z.sh, 12, 0xFF);
    return true;
}

// A source of colours into a CLUT8 bitmap: through an 8-bit copy of its rectangle.
void ScaleColoursIntoPens(BitScaleArgs *a, const ScaledSizes &z) {
    PenBuffer pens(z.sw, z.sh, true);
    if (!pens.surface.Memory || !ReadSourceColoursAsPens(a, z, pens)) return;
    pixelengine::ScaleArgs args = EngineArgs(a, z);
    args.SrcX = args.SrcY = 0;
    LockedPixels dst(a->bsa_DestBitMap);
    if (!dst.ok) return;
    const pixelengine::SurfaceInfo d = dst.Surface();
    pixelengine::ScaleSurfaceRect8(&pens.surface, &d, &args, nullptr);
    a->bsa_DestWidth = args.DestWidth, a->bsa_DestHeight = args.DestHeight;
}

// A vidcore source into a planar destination: scaled into the planes the destination has,
// a source of colours through an 8-bit copy of its rectangle.
void ScaleToPlanar(BitScaleArgs *a, const ScaledSizes &z) {
    const ULONG planes = FullMask(a->bsa_DestBitMap->Depth);
    if (Colours(a->bsa_SrcBitMap)) {
        PenBuffer pens(z.sw, z.sh, true);
        if (pens.surface.Memory && ReadSourceColoursAsPens(a, z, pens)) ScalePensIntoPlanes(a, z, pens.surface, 0, 0, planes);
        return;
    }
    LockedPixels src(a->bsa_SrcBitMap);
    if (!src.ok) return;
    ScalePensIntoPlanes(a, z, src.Surface(), a->bsa_SrcX, a->bsa_SrcY, planes);
}

// A planar source whose picture is on the board, into a planar destination: its pens from
// the board's copy, into the planes both bitmaps have, as plane by plane.
void ScaleShownPlanes(BitScaleArgs *a, const ScaledSizes &z) {
    PenBuffer source(z.sw, z.sh);
    if (!source.surface.Memory) return;
    ReadSourcePens(a, z, source);
    const BitMap *src = a->bsa_SrcBitMap, *dst = a->bsa_DestBitMap;
    TakePicturedRectIntoPlanes(a, z.dw, z.dh);
    ScalePensIntoPlanes(a, z, source.surface, 0, 0, FullMask(src->Depth < dst->Depth ? src->Depth : dst->Depth));
}

void CallDestinationHook(const BitScaleArgs *a) {
    BitMap *dst = a->bsa_DestBitMap;
    BitMapExtension *ext = IsVidcoreBitMap(dst) ? ExtensionOf(dst) : nullptr;
    auto *hook = ext ? static_cast<Hook *>(ext->rectHook) : nullptr;
    if (ext && (ext->flags & BMEF_RECTHOOK) && hook && hook->h_Data && a->bsa_DestWidth && a->bsa_DestHeight)
        CallRectHook(hook, dst, nullptr, a->bsa_DestX, a->bsa_DestY, a->bsa_DestWidth, a->bsa_DestHeight);
}

// A planar bitmap the board shows through a copy in card memory: what was scaled into its
// planes goes into the copy too (converted to the copy's pens, or by the board's own refresh
// for a copy in bit planes), the software pointer lifted around it.
void RefreshCardCopy(const BitScaleArgs *a) {
    BitMap *dst = a->bsa_DestBitMap;
    if (!a->bsa_DestWidth || !a->bsa_DestHeight || IsVidcoreBitMap(dst)) return;
    RenderHold render;
    BoardBitMap *rec = FindBitMapRecord(ISelf, dst);
    if (!rec || !(rec->flags & BBMF_CONTENT)) return;
    const ULONG format = rec->surface.pixelFormat;
    if (format != PIXFMT_CLUT8 && format != PIXFMT_PLNR4) return;
    BoardContext *board = rec->board;
    const LONG x0 = a->bsa_DestX, y0 = a->bsa_DestY, w = a->bsa_DestWidth, h = a->bsa_DestHeight;
    const ULONG planeMask = FullMask(dst->Depth);
    BoardPairHold hold(nullptr, board);
    SlotSetApertureFormat::Call(board, format);
    AddDirtyRect(ISelf, rec, WORD(x0), WORD(y0), WORD(x0 + w - 1), WORD(y0 + h - 1));
    const DrawSide side = DescribeSide(dst);
    PointerGuard pointer(side, x0, y0, x0 + w - 1, y0 + h - 1);
    SurfaceInfo card{};
    card.Memory = ULONG(rec->surface.address);
    card.BytesPerRow = WORD(rec->surface.bytesPerRow);
    card.Format = format;
    if (format == PIXFMT_CLUT8) {
        IGraphics->WaitNativeBlitter();
        SlotPlanarToChunky<BOARD_BLIT_PLANAR_TO_CHUNKY>::Call(board, dst, &card, x0, y0, x0, y0, w, h, 0xC, planeMask);
    } else {
        SlotUpdatePlanar<BOARD_UPDATE_PLANAR_RECT>::Call(board, dst, &card, x0, y0, x0 + w - 1, y0 + h - 1, planeMask);
    }
}

// The smoothing flags: interpolated colours between two true-colour vidcore bitmaps. Pens
// (planar bitmaps, CLUT8) have no colours to interpolate, so such a request is refused
// like every other one the interpolating scaler cannot read: nothing drawn, 0 x 0.
void ScaleSmoothly(BitScaleArgs *a, const ScaledSizes &z) {
    a->bsa_DestWidth = a->bsa_DestHeight = 0;
    if (!Chunky(a->bsa_SrcBitMap) || !Chunky(a->bsa_DestBitMap)) return;
    pixelengine::ScaleArgs args = EngineArgs(a, z);
    BitMapPairAccess access(a->bsa_SrcBitMap, a->bsa_DestBitMap);
    if (!access.ok) return;
    const pixelengine::SurfaceInfo s = BitMapPairAccess::Surface(access.source);
    const pixelengine::SurfaceInfo d = BitMapPairAccess::Surface(access.destination);
    pixelengine::ScaleSmoothSurface(&s, &d, &args); // refuses CLUT8 with 0 x 0
    a->bsa_DestWidth = args.DestWidth, a->bsa_DestHeight = args.DestHeight;
}

// The requests this replacement scales itself; everything else is the platform's.
bool OwnRequest(GfxIFace *self, const BitScaleArgs *a) {
    if (!a || !a->bsa_SrcBitMap || !a->bsa_DestBitMap) return false;
    // The platform's call knows no further flags: smoothing or a bad flag word is vidcore's
    // to answer for any pair of bitmaps.
    if (a->bsa_Flags & ~kPlatformFlags) return true;
    const BitMap *src = a->bsa_SrcBitMap, *dst = a->bsa_DestBitMap;
    if (ScaledPlaneByPlane(self, a)) return true;
    // The platform's call would read planes that do not hold the picture, or write planes
    // whose pens it does not write keep an older picture than the board shows.
    if (Planar(self, src) && Planar(self, dst) && (PicturedOnCard(src) || PicturedOnCard(dst))) return true;
    if (Chunky(src) && Chunky(dst)) return true;
    // Pens into pixels or planes, and colours into pens (through an 8-bit copy).
    if (Chunky(dst) && Planar(self, src)) return true;
    if (Clut8(src) || Colours(src)) return Planar(self, dst) || Clut8(dst);
    return false;
}

} // namespace

void ScaleBitMapReplacement(GfxIFace *self, BitScaleArgs *a) {
    if (!OwnRequest(self, a)) {
        VIDCORE_KEPT(GfxIFace, ScaleBitMap)::old(self, a);
        return RefreshCardCopy(a);
    }
    a->bsa_DestWidth = a->bsa_DestHeight = 0;
    if (a->bsa_Flags & ~kKnownFlags) return IExec->Alert(kBadScaleFlagsAlert); // no such request: nothing drawn
    BitMap *src = a->bsa_SrcBitMap, *dst = a->bsa_DestBitMap;
    const bool smooth = (a->bsa_Flags & kSmoothFlags) != 0;
    const bool planarPair = !smooth && Planar(self, src) && Planar(self, dst);
    if (planarPair && !PicturedOnCard(src)) {
        ScalePlanes(a);
        return RefreshCardCopy(a);
    }
    ScaledSizes z;
    if (BadFactors(a) || !CutToBitMaps(a, &z)) return;
    if (Unscaled(a)) {
        IGraphics->BltBitMap(src, WORD(a->bsa_SrcX), WORD(a->bsa_SrcY), dst, WORD(a->bsa_DestX), WORD(a->bsa_DestY),
                             WORD(z.sw), WORD(z.sh), 0xC0, 0xFF, nullptr);
        a->bsa_DestWidth = UWORD(z.sw), a->bsa_DestHeight = UWORD(z.sh);
        return; // the blit told the hook itself
    }
    if (smooth) {
        ScaleSmoothly(a, z);
    } else if (planarPair) {
        ScaleShownPlanes(a, z);
        RefreshCardCopy(a);
    } else if (Planar(self, src)) {
        ScaleFromPlanar(a, z);
    } else if (Planar(self, dst)) {
        ScaleToPlanar(a, z);
        RefreshCardCopy(a);
    } else if (Clut8(dst) && !Clut8(src)) {
        ScaleColoursIntoPens(a, z);
    } else {
        const ULONG sf = pixelengine::BitMapPixelFormat(src), df = pixelengine::BitMapPixelFormat(dst);
        pixelengine::ScaleArgs args = EngineArgs(a, z);
        BitMapPairAccess access(src, dst);
        if (!access.ok) return;
        const pixelengine::SurfaceInfo s = BitMapPairAccess::Surface(access.source);
        const pixelengine::SurfaceInfo d = BitMapPairAccess::Surface(access.destination);
        if (sf == PIXFMT_CLUT8 && df == PIXFMT_CLUT8) pixelengine::ScaleSurfaceRect8(&s, &d, &args, nullptr);
        else pixelengine::ScaleSurfaceRect(&s, &d, &args, nullptr);
        a->bsa_DestWidth = args.DestWidth, a->bsa_DestHeight = args.DestHeight;
    }
    CallDestinationHook(a);
}

} // namespace vidcore
