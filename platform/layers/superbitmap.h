#ifndef TAVRO_LAYERS_SUPERBITMAP_H
#define TAVRO_LAYERS_SUPERBITMAP_H
// The super-bitmap calls of graphics.library's interface, which layers.library provides:
// graphics fills its SyncSBitMap and CopySBitMap slots with these.
#include <interfaces/graphics.h>

namespace tavro::layers {

// Copies the layer's visible parts into its super bitmap.
void SyncSBitMap(GfxIFace *, struct Layer *layer);
// Copies the super bitmap into the layer's visible parts.
void CopySBitMap(GfxIFace *, struct Layer *layer);

} // namespace tavro::layers

#endif
