#ifndef TAVRO_DISKFONT_OUTLINE_FONTS_H
#define TAVRO_DISKFONT_OUTLINE_FONTS_H
// Outline fonts: a FONTS: file that names an outline font file instead of holding glyphs.
//
//   tavrooutline 1
//   file <path of the outline font, relative to FONTS:>
//   [index <face number in the file>]
//
// Lines starting with ';' are comments; blank lines are skipped. The outline is rendered
// at the height asked for by fontengine.library into a coverage font.
#include <graphics/text.h>
#include <string>

namespace tavro::diskfont {

struct OutlineSpec {
    std::string file;
    unsigned long index = 0;
};

// True when the text is an outline description (its first line says so).
bool IsOutlineDescription(const std::string &text);
// Parses an outline description. On failure returns false and names the line and the fault.
bool ParseOutlineDescription(const std::string &text, OutlineSpec &spec, std::string &error);
// Renders the outline of the description at the height; NULL when the engine or the file
// is missing or refuses it. The font is not yet on the graphics library's list.
struct TextFont *RenderOutlineFont(const OutlineSpec &spec, const char *fontName, UWORD height);

// Outline font files larger than this are refused before they are read.
constexpr size_t kMaxOutlineFileBytes = 32u << 20;

} // namespace tavro::diskfont

#endif
