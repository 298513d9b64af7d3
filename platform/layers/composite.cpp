// Composited layers. A layer made with LAYERCOMPOSITE on a layer info flagged
// LIFLG_COMPOSITED keeps its colours in a bitmap of its own and, once asked for, its
// coverage in a second one (a byte a pixel); there is no compositor here to show them, so
// the calls also keep their arguments in the layer's record for a test to look at.
#include "layers_internal.h"

namespace tavro::layers {

bool IsComposited(const Layer *l) {
    return l && l->LayerInfo && (l->LayerInfo->Flags & LIFLG_COMPOSITED) && (l->Flags & LAYERCOMPOSITE);
}

bool GiveOwnPixels(Layer *l) {
    l->OwnBitMap = NewLikeBitMap(l->LayerInfo, WidthOf(l), HeightOf(l));
    return l->OwnBitMap != nullptr;
}

void FreeOwnPixels(Layer *l) {
    FreeLikeBitMap(l->OwnBitMap);
    l->OwnBitMap = nullptr;
    if (ExtraOf(l)->alphaMap) Gfx()->FreeBitMap(ExtraOf(l)->alphaMap);
    ExtraOf(l)->alphaMap = nullptr;
}

LONG SetLayerOpacity(LayersIFace *, Layer *l, ULONG opacity) {
    if (!l) return FALSE;
    CompositeRecord &r = ExtraOf(l)->composite;
    r.opacityCalls++;
    r.lastOpacity = opacity;
    l->Opacity = opacity > 255 ? 255 : opacity;
    return TRUE;
}

void ReportLayerChange(LayersIFace *, Layer *l, const Rectangle *rect) {
    if (!l) return;
    CompositeRecord &r = ExtraOf(l)->composite;
    r.changeReports++;
    r.lastChange = rect ? *rect : Rectangle{0, 0, WORD(WidthOf(l) - 1), WORD(HeightOf(l) - 1)};
}

// Kind 0: the bitmap the layer draws into, with the offset (x, y words) that takes shared-bitmap
// coordinates into it; kind 1: the layer's colours; kind 2: its coverage, NULL until an alpha
// update asks for it. A layer that is not composited has none.
BitMap *GetLayerBitMap(LayersIFace *, Layer *l, ULONG kind, WORD *offset) {
    if (!l) return nullptr;
    CompositeRecord &r = ExtraOf(l)->composite;
    r.bitMapQueries++;
    r.lastBitMapKind = kind;
    switch (kind) {
    case 0:
        if (l->OwnBitMap && offset) offset[0] = WORD(OriginX(l)), offset[1] = WORD(OriginY(l));
        return l->OwnBitMap;
    case 1: return l->OwnBitMap;
    case 2: return ExtraOf(l)->alphaMap;
    default: return nullptr;
    }
}

void UpdateLayerAlpha(LayersIFace *, Layer *l, const UBYTE *alpha, ULONG modulo, ULONG format, LONG left, LONG top,
                      LONG width, LONG height, ULONG flags) {
    if (!l) return;
    CompositeRecord &r = ExtraOf(l)->composite;
    r.alphaUpdates++;
    r.alpha = alpha;
    r.alphaModulo = modulo;
    r.alphaFormat = format;
    r.alphaLeft = left;
    r.alphaTop = top;
    r.alphaWidth = width;
    r.alphaHeight = height;
    r.alphaFlags = flags;
    // No coverage with kind -1 (the third argument): the layer's coverage bitmap is wanted.
    constexpr ULONG kMakeCoverage = ~0UL;
    if (!alpha && modulo == kMakeCoverage && IsComposited(l) && !ExtraOf(l)->alphaMap)
        ExtraOf(l)->alphaMap = Gfx()->AllocBitMap(ULONG(WidthOf(l)), ULONG(HeightOf(l)), 8, BMF_CLEAR, nullptr);
}

} // namespace tavro::layers
