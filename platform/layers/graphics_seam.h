#ifndef TAVRO_LAYERS_GRAPHICS_SEAM_H
#define TAVRO_LAYERS_GRAPHICS_SEAM_H
// What graphics.library takes from layers.library. Drawing reads a layer's clip list itself
// (graphics/pieces.h): visible parts on the layer info's bitmap, obscured parts in their
// backing store, a super-bitmap layer's obscured parts in its super bitmap. layer->ClipRect
// is the list drawing uses; while a clip region is installed or an update runs it is a
// narrowed copy, and the layer's own full list is layer->_cliprects.
#include <interfaces/graphics.h>

namespace tavro::layers {

// For ScrollRaster on a layer: records as damage what moving the pixels of `rect`
// (rastport coordinates) by (-dx, -dy) brings in from parts a simple-refresh layer does not
// keep, and moves the damage already there along with the pixels.
void AddScrollDamage(struct Layer *layer, const struct Rectangle &rect, LONG dx, LONG dy);

} // namespace tavro::layers

#endif
