#ifndef GRAPHICS_LAYERS_PRIVATE_H
#define GRAPHICS_LAYERS_PRIVATE_H
// What layers.library adds to the layer records: the tags of CreateLayerTagList and what
// the composited-layer calls keep until a compositor gives those layers pixels.
#include <graphics/clip.h>
#include <utility/tagitem.h>

// CreateLayerTagList tags
#define LAYA_Dummy 0x80000020
#define LAYA_BitMap (LAYA_Dummy + 0x01)      // struct BitMap *: the bitmap the layers share
#define LAYA_Bounds (LAYA_Dummy + 0x02)      // const struct Rectangle *: where the layer lies (required)
#define LAYA_SuperBitMap (LAYA_Dummy + 0x03) // struct BitMap *: the super bitmap of a LAYERSUPER layer
#define LAYA_BackFill (LAYA_Dummy + 0x04)    // struct Hook *: LAYERS_BACKFILL (default), LAYERS_NOBACKFILL or a hook
#define LAYA_Behind (LAYA_Dummy + 0x05)      // BOOL: made behind the other layers of its kind
#define LAYA_InFrontOf (LAYA_Dummy + 0x06)   // struct Layer *: made directly in front of this layer
#define LAYA_Flags (LAYA_Dummy + 0x0B)       // LAYER* flags (default LAYERSIMPLE)
#define LAYA_StayTop (LAYA_Dummy + 0x0D)     // BOOL: kept in front of the layers without it
#define LAYA_Opacity (LAYA_Dummy + 0x0E)     // 0..255 (default 255)
#define LAYA_HitThreshold (LAYA_Dummy + 0x0F) // WhichLayer passes over a layer whose opacity is below this

#ifdef __cplusplus
namespace tavro::layers {

// The arguments of the composited-layer calls, kept per layer.
struct CompositeRecord {
    ULONG opacityCalls;         // SetLayerOpacity
    ULONG lastOpacity;
    ULONG changeReports;        // ReportLayerChange
    struct Rectangle lastChange; // layer coordinates; the whole layer for a NULL rectangle
    ULONG bitMapQueries;        // GetLayerBitMap
    ULONG lastBitMapKind;
    ULONG alphaUpdates;         // UpdateLayerAlpha
    const UBYTE *alpha;
    ULONG alphaModulo;
    ULONG alphaFormat;
    LONG alphaLeft, alphaTop, alphaWidth, alphaHeight;
    ULONG alphaFlags;
};

// The record of a layer made by CreateLayerTagList or the Create*Layer calls; NULL for NULL.
const CompositeRecord *CompositeRecordOf(const struct Layer *layer);

} // namespace tavro::layers
#endif

#endif
