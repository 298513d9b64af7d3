#ifndef TAVRO_GRAPHICS_FONTFILE_H
#define TAVRO_GRAPHICS_FONTFILE_H
// The platform's font files (FONTS:<name>.font and the fonts built into the library).
//
// A font file is text, so glyphs can be drawn and reviewed in an editor. One file holds
// one family in one or more sizes. Lines starting with ';' are comments; blank lines are
// skipped.
//
//   tavrofont 1
//   face <height> baseline <row> [xsize <n>] [smear <n>] [kind bitmap|color|alpha]
//        [depth <planes>] [proportional] [designed] [bold] [italic] [underlined]
//   colors <0xRGB> ...               (color faces: the palette, 4 bits per gun)
//   colorrange <low> <high> [foreground <n>] [mapcolor]
//   glyph <code> [advance <n>] [kern <n>] [blank <width>]
//   <height rows of pixels>
//
// A face line starts a size; the glyphs after it belong to it. <code> is a number
// (decimal or 0x hex), a quoted character such as 'A', or "default" for the glyph drawn
// for characters the face lacks. Unless "blank" is given, exactly <height> rows of pixels
// follow, all of the same length (the glyph's width). Pixels are '.' (clear), '#' (set or
// full) or a hex digit: the colour index in color faces, the coverage in sixteenths of
// full in alpha faces. "advance" is how far the pen moves for the glyph and "kern" where
// its ink starts against the pen; the advance defaults to the face's xsize in fixed faces
// and to kern + width + 1 in proportional ones.
#include <cstdint>
#include <string>
#include <vector>

namespace tavro::gfx {

enum class FontKind { Bitmap, Color, Alpha };

struct FontGlyph {
    int code = -1;        // 0..255, or -1 for the default glyph
    int width = 0;
    int advance = 0;      // pen movement
    int kern = 0;         // ink offset from the pen
    // width x height values: 0/1 (bitmap), colour index (color), coverage 0..255 (alpha)
    std::vector<uint8_t> pixels;
    // Alpha glyphs: width x height values 0/1, the shape drawn on bitmaps of pens; empty:
    // the pixels at least half covered.
    std::vector<uint8_t> shape;
};

struct FontFace {
    int height = 0;
    int baseline = 0;
    int xsize = 0;
    int smear = 1;
    int depth = 1;
    FontKind kind = FontKind::Bitmap;
    bool proportional = false;
    bool designed = false;
    uint8_t style = 0;    // intrinsic styles: 1 underlined, 2 bold, 4 italic
    std::vector<uint16_t> colors;
    int colorLow = 0, colorHigh = 0, foreground = 0;
    bool mapColor = false;
    std::vector<FontGlyph> glyphs; // sorted by code
    bool hasDefault = false;
    FontGlyph fallback;            // the default glyph (empty when the file has none)
};

struct FontFamily {
    std::vector<FontFace> faces;   // in file order
};

// Parses a font file. On failure returns false and names the line and the fault.
bool ParseFontFile(const std::string &text, FontFamily &family, std::string &error);

// Font files larger than this are refused before they are read.
constexpr size_t kMaxFontFileBytes = 4u << 20;

} // namespace tavro::gfx

#endif
