// Fonts named by the toolkit's font descriptions ("name/size/b/i/u/cRRGGBB"), with fallbacks.
#include "../render/render.h"
#include <interfaces/diskfont.h>
#include <tavro/library_interface.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Turns a description into a TextAttr and opens it, first among the fonts in memory and then
// through diskfont.library; when the description names no font or its font cannot be opened, the
// caller's fallback takes the same path. A colour is read before any font is tried, so it arrives
// even when the result is null.
constexpr size_t kMaxFontName = 106;
constexpr UWORD kDefaultFontSize = 8;

// The colour word after "/c", when the description has one.
void ReadColour(CONST_STRPTR spec, ULONG *colour) {
    if (const char *c = strstr(spec, "/c")) *colour = htol(c + 2);
}

UBYTE StyleOf(CONST_STRPTR options) {
    UBYTE style = 0;
    if (strstr(options, "/u")) style |= FSF_UNDERLINED;
    if (strstr(options, "/b")) style |= FSF_BOLD;
    if (strstr(options, "/i")) style |= FSF_ITALIC;
    return style;
}

TextFont *OpenFromDisk(const TextAttr *attr) {
    tavro::LibraryInterface<DiskfontIFace> diskfont("diskfont.library", 34);
    return diskfont ? diskfont->OpenDiskFont(attr) : nullptr;
}

} // namespace

TextFont *xOpenFont(const TextAttr *attr) {
    if (TextFont *font = IGraphics->OpenFont(attr)) {
        // OpenFont may answer with the nearest size in memory, so a font of another height is
        // closed again before the disk is asked.
        if (font->tf_YSize == attr->ta_YSize) return font;
        IGraphics->CloseFont(font);
    }
    return OpenFromDisk(attr);
}

TextFont *KELP_OpenFont(CONST_STRPTR spec, const TextAttr *fallback, ULONG *colour) {
    if (colour && spec) ReadColour(spec, colour);
    if (!spec || !spec[0] || spec[0] == '/') return fallback ? xOpenFont(fallback) : nullptr;
    // Holds 106 name bytes, the five of ".font" and the NUL, 112 in all, so the strcat below fits
    // even after a cut.
    char name[kMaxFontName + sizeof ".font"];
    const char *slash = strchr(spec, '/');
    size_t nameLength = slash ? size_t(slash - spec) : strlen(spec);
    if (nameLength > kMaxFontName) nameLength = kMaxFontName;
    memcpy(name, spec, nameLength);
    name[nameLength] = 0;
    if (!strstr(name, ".font")) strcat(name, ".font");
    UWORD size = kDefaultFontSize;
    UBYTE style = 0;
    if (slash) {
        long asked = strtol(slash + 1, nullptr, 10);
        // A missing, unreadable or too large size leaves 8: "sans/b" gives 8, bold.
        if (asked > 0 && asked <= 0xffff) size = UWORD(asked);
        style = StyleOf(slash);
    }
    TextAttr attr = {name, size, style, 0};
    if (TextFont *font = xOpenFont(&attr)) return font;
    return fallback ? xOpenFont(fallback) : nullptr;
}

void KELP_CloseFont(TextFont *font) {
    if (font) IGraphics->CloseFont(font);
}

void KELP_SetFont(RastPort *rp, TextFont *font) {
    if (font) IGraphics->SetFont(rp, font);
}
