#ifndef TAVRO_GRAPHICS_FONTBUILD_H
#define TAVRO_GRAPHICS_FONTBUILD_H
// Font records made from font files: one block holding the record (TextFont, ColorTextFont
// or AlphaTextFont), its name, tables and glyph data. Shared by graphics.library (the
// system font) and diskfont.library (fonts from FONTS:).
#include <interfaces/graphics.h>
#include "fontfile.h"

namespace tavro::gfx {

enum class FontOrigin { Rom, Disk };

// Builds the record of one face, named name ("garnet.font"); NULL when out of memory.
TextFont *BuildFont(const FontFace &face, const char *name, FontOrigin origin);
// True for a record BuildFont made with this origin and that is not yet freed.
bool IsBuiltFont(const TextFont *font, FontOrigin origin);
// Frees a record BuildFont made (it must no longer be on the font list).
void FreeBuiltFont(TextFont *font);

} // namespace tavro::gfx

#endif
