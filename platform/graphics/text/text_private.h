#ifndef TAVRO_GRAPHICS_TEXT_PRIVATE_H
#define TAVRO_GRAPHICS_TEXT_PRIVATE_H
// What the text parts of graphics.library share: the font list (fonts.cpp) and text
// measuring and drawing (text.cpp).
#include "../graphics_private.h"

namespace tavro::gfx {

// Font names match without case and without a path in front.
bool SameFontName(const char *a, const char *b);

void InstallFontMethods(GfxIFace *g); // fonts.cpp

} // namespace tavro::gfx

#endif
