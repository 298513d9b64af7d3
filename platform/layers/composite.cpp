// Composited layers. Until a compositor gives layers pixels of their own these calls keep
// their arguments in the layer's record (and the opacity in the layer) for it to take up.
#include "layers_internal.h"

namespace tavro::layers {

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

// The layer's own bitmap, when a compositor has given it one; the offset (x, y words) of
// the layer in it is then 0, 0.
BitMap *GetLayerBitMap(LayersIFace *, Layer *l, ULONG kind, WORD *offset) {
    if (!l) return nullptr;
    CompositeRecord &r = ExtraOf(l)->composite;
    r.bitMapQueries++;
    r.lastBitMapKind = kind;
    if (l->OwnBitMap && offset) offset[0] = offset[1] = 0;
    return l->OwnBitMap;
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
}

} // namespace tavro::layers
