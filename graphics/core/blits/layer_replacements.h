#ifndef VIDCORE_LAYER_REPLACEMENTS_H
#define VIDCORE_LAYER_REPLACEMENTS_H
// The layers replacements and the graphics layer locks.
#include "../frame/vidcore_private.h"

namespace vidcore {

TAVRO_PACK_BEGIN
// What the picture-in-picture code keeps under a layer in the key-value registry: the
// overlay and its rectangle in screen coordinates, and how the rectangle follows a size
// change (horizontal: 2 moves, 4 grows, 6 both by halves; vertical: 1, 8, 9 likewise).
struct LayerOverlayLink {
    struct OverlayNode *overlay; // +0
    WORD x, y;                   // +4
    UWORD width, height;         // +8
    ULONG anchor;                // +12
};
TAVRO_PACK_END
TAVRO_LAYOUT(LayerOverlayLink, 16);

// The rectangle after a move by dx, dy and a size change by dw, dh (halves toward zero).
void ApplyOverlayAnchors(LayerOverlayLink &link, LONG dx, LONG dy, LONG dw, LONG dh);

LONG ShiftAndSizeLayerReplacement(LayersIFace *, Layer *layer, LONG dx, LONG dy, LONG dw, LONG dh);
LONG ShiftLayerReplacement(LayersIFace *, LONG, Layer *layer, LONG dx, LONG dy);
LONG ResizeLayerReplacement(LayersIFace *, LONG, Layer *layer, LONG dw, LONG dh);
Layer *CreateFrontLayerReplacement(LayersIFace *, Layer_Info *, BitMap *, LONG, LONG, LONG, LONG, LONG, BitMap *);
Layer *CreateBackLayerReplacement(LayersIFace *, Layer_Info *, BitMap *, LONG, LONG, LONG, LONG, LONG, BitMap *);
void LockLayerDirectReplacement(GfxIFace *, Layer *layer);
void UnlockLayerDirectReplacement(GfxIFace *, Layer *layer);
BOOL TryLockLayerDirectReplacement(GfxIFace *, Layer *layer);

} // namespace vidcore

#endif
