// Coverage-font text on a compositing layer, blended into the layer's own bitmaps rather
// than drawn on the screen: the pen's colour with the text's coverage as alpha is
// composited over what the layer holds under the text, in a 32-bit bitmap twice the
// text's height (top half the text, bottom half the layer), and the coverage itself goes
// into the layer's coverage bitmap.
#include "text_replacement.h"
#include "../frame/vidcore_private.h"
#include <graphics/blit.h>
#include <graphics/clip.h>
#include <graphics/composite.h>
#include <interfaces/layers.h>
#include <pixelengine/direct_blit.h>
#include <algorithm>

namespace vidcore {

namespace {

constexpr ULONG kTagBitMapFormat = BMT_PixelFormat;
constexpr ULONG kTagListAlloc = 0x702; // displayable, the last argument a tag list
constexpr ULONG kCoverageFormat = 1;   // one byte a pixel
constexpr ULONG kMakeCoverage = ~0UL;

pixelengine::SurfaceInfo SurfaceOf(const BitMapAccess &a) {
    pixelengine::SurfaceInfo s{};
    s.Memory = a.memory;
    s.BytesPerRow = a.bytesPerRow;
    s.Format = a.format;
    return s;
}

// Colours back from premultiplied: c = min(255, c * 255 / a); a pixel without alpha keeps
// its (zero) colours.
void Unpremultiply(const BitMapAccess &a, LONG top, LONG w, LONG h) {
    for (LONG y = top; y < top + h; y++) {
        UBYTE *p = reinterpret_cast<UBYTE *>(uintptr_t(a.memory)) + y * LONG(a.bytesPerRow);
        for (LONG x = 0; x < w; x++, p += 4) {
            const ULONG alpha = p[0];
            if (!alpha || alpha == 255) continue;
            for (int c = 1; c < 4; c++) p[c] = UBYTE(std::min<ULONG>(255, ULONG(p[c]) * 255 / alpha));
        }
    }
}

} // namespace

bool CompositeTextOnLayer(const UBYTE *coverage, LONG sx, LONG sy, ULONG format, LONG bytesPerRow, RastPort *rp,
                          LONG x, LONG y, LONG w, LONG h) {
    Layer *layer = rp->Layer;
    if (!layer) return false;
    BitMap *colours = ILayers->GetLayerBitMap(layer, 1, nullptr);
    BitMap *alphaMap = ILayers->GetLayerBitMap(layer, 2, nullptr);
    if (!alphaMap) {
        ILayers->UpdateLayerAlpha(layer, nullptr, kMakeCoverage, 0, 0, 0, 1, 1, 0);
        alphaMap = ILayers->GetLayerBitMap(layer, 2, nullptr);
    }
    BitMap *own = layer->OwnBitMap;
    if (!own || !colours || !alphaMap || w <= 0 || h <= 0 || bytesPerRow <= 0) return false;
    if (sx < 0 || sy < 0 || int64_t(sx) + w > bytesPerRow) return false;
    if (format != kCoverageFormat || ULONG(h) * 2 > 0x7FFF) return false;

    // No friend: a friend's format would replace the 32 bits the blend needs.
    const TagItem tags[] = {{kTagBitMapFormat, PIXFMT_ARGB32}, {TAG_DONE, 0}};
    BitMap *work = IGraphics->AllocBitMap(ULONG(w), ULONG(2 * h), 32, kTagListAlloc,
                                          reinterpret_cast<const BitMap *>(tags));
    if (!work) return false;

    // Top half: the pen's colour (the rastport's pens, mode and pattern), the coverage as alpha.
    RastPort copy = *rp;
    copy.Layer = nullptr;
    copy.BitMap = work;
    IGraphics->FillRastRect(&copy, 0, 0, WORD(w - 1), WORD(h - 1));
    BitMapAccess a{};
    if (LockBitMapForCpu(work, &a)) {
        pixelengine::SurfaceInfo source{};
        source.Memory = ULONG(uintptr_t(coverage));
        source.BytesPerRow = WORD(bytesPerRow);
        source.Format = kCoverageFormat;
        const pixelengine::SurfaceInfo target = SurfaceOf(a);
        pixelengine::WriteAlphaChannel(&source, &target, sx, sy, 0, 0, w, h, 12);
        UnlockBitMapForCpu(work);
    }
    // Bottom half: what the layer holds under the text.
    IGraphics->BltBitMap(own, WORD(x), WORD(y), work, 0, WORD(h), WORD(w), WORD(h), 0xC0, 0xFF, nullptr);
    IGraphics->BltBitMap(colours, WORD(x), WORD(y), work, 0, WORD(h), WORD(w), WORD(h), 0xC0, 0xFF, nullptr);
    IGraphics->CompositeTags(CMPOP_SourceOver, work, work, CMP_SourceLeft, 0, CMP_SourceTop, 0, CMP_SourceWidth, w,
                             CMP_SourceHeight, h, CMP_ClipLeft, 0, CMP_ClipTop, h, CMP_ClipWidth, w, CMP_ClipHeight, h,
                             CMP_DestLeft, 0, CMP_DestTop, h, TAG_DONE);
    if (LockBitMapForCpu(work, &a)) {
        Unpremultiply(a, h, w, h);
        UnlockBitMapForCpu(work);
    }
    IGraphics->BltBitMap(work, 0, WORD(h), own, WORD(x), WORD(y), WORD(w), WORD(h), 0xC0, 0xFF, nullptr);
    IGraphics->BltBitMap(work, 0, WORD(h), colours, WORD(x), WORD(y), WORD(w), WORD(h), 0xC0, 0xFF, nullptr);
    IGraphics->WaitNativeBlitter();
    IGraphics->FreeBitMap(work);

    // The coverage itself into the layer's coverage bitmap.
    const TagItem blit[] = {{BLITA_Source, ULONG(uintptr_t(coverage))},
                            {BLITA_SrcType, BLITT_CHUNKY},
                            {BLITA_SrcX, ULONG(sx)},
                            {BLITA_SrcY, ULONG(sy)},
                            {BLITA_SrcBytesPerRow, ULONG(bytesPerRow)},
                            {BLITA_Dest, ULONG(uintptr_t(alphaMap))},
                            {BLITA_DestX, ULONG(x)},
                            {BLITA_DestY, ULONG(y)},
                            {BLITA_Width, ULONG(w)},
                            {BLITA_Height, ULONG(h)},
                            {TAG_DONE, 0}};
    IGraphics->BlitBitMapTagList(blit);
    return true;
}

} // namespace vidcore

