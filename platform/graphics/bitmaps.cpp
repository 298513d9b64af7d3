// Bitmaps: allocation (planar, interleaved, direct colour), attributes, planes.
#include "graphics_private.h"

namespace tavro::gfx {

void InstallBitMapMethods(GfxIFace *) {}
void StartBitMaps(GfxBase *) {}

} // namespace tavro::gfx
