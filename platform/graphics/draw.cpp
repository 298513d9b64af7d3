// Lines, pixels and rectangles through a rastport.
#include "graphics_private.h"

namespace tavro::gfx {

void InstallDrawMethods(GfxIFace *) {}

} // namespace tavro::gfx
