// Blits between bitmaps and rastports.
#include "graphics_private.h"

namespace tavro::gfx {

void InstallBlitMethods(GfxIFace *) {}

} // namespace tavro::gfx
