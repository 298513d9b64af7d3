// Parts of graphics.library still being written: their slots answer as unfilled until
// they land, and each line here goes when its part is delivered.
#include "graphics_private.h"

namespace tavro::gfx {

void InstallTextMethods(GfxIFace *) {}
void InstallColorMethods(GfxIFace *) {}
void InstallRegionMethods(GfxIFace *) {}
void InstallDisplayDBMethods(GfxIFace *) {}
void InstallViewMethods(GfxIFace *) {}
void InstallSpriteMethods(GfxIFace *) {}
void StartText(GfxBase *) {}
void StartColors(GfxBase *) {}
void StartDisplayDB(GfxBase *) {}
void StartViews(GfxBase *) {}
void StartSprites(GfxBase *) {}

} // namespace tavro::gfx
