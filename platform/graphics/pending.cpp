// Parts of graphics.library still being written: their slots answer as unfilled until
// they land, and each line here goes when its part is delivered.
#include "graphics_private.h"

namespace tavro::gfx {

void InstallTextMethods(GfxIFace *) {}
void StartText(GfxBase *) {}

} // namespace tavro::gfx
