// Rastport state: initialisation, pens, draw modes, write mask, attributes.
#include "graphics_private.h"

namespace tavro::gfx {

void InstallRastPortMethods(GfxIFace *) {}

} // namespace tavro::gfx
