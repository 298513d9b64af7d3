#ifndef TAVRO_ICON_FILE_H
#define TAVRO_ICON_FILE_H
// The ".info" file format (docs/services.md) read into a plain record and written from one.
// Reading checks every size and count against the bytes there are.
#include <desktop/desktop.h>
#include <desktop/icon.h>
#include <optional>
#include <string>
#include <vector>

namespace tavro::icon {

struct PlanarImage {
    UWORD width = 0, height = 0;
    UBYTE depth = 0;
    std::vector<UWORD> planes; // depth planes of height rows of (width + 15) / 16 words
};

// A palette-mapped or direct image (ICONIMAGE_*), pixels row after row.
struct ChunkyImage {
    UWORD width = 0, height = 0;
    LONG transparent = -1;       // palette-mapped only
    UBYTE aspect = 17;
    std::vector<UBYTE> palette;  // red, green, blue per entry (palette-mapped only)
    std::vector<UBYTE> pixels;   // one byte per pixel, or alpha, red, green, blue
};
struct ChunkyImages {
    UBYTE kind = 0;              // ICONIMAGE_PALETTEMAPPED or ICONIMAGE_DIRECT
    std::optional<ChunkyImage> normal, selected;
};

struct IconRecord {
    UBYTE type = WBPROJECT;
    UWORD gadgetWidth = 0, gadgetHeight = 0, gadgetFlags = 0;
    LONG currentX = NO_ICON_POSITION, currentY = NO_ICON_POSITION;
    LONG stackSize = 0;
    std::optional<std::string> defaultTool, toolWindow;
    std::vector<std::string> toolTypes;
    bool hasToolTypes = false;          // an empty array differs from none
    std::optional<DrawerData> drawer;
    std::optional<PlanarImage> normal, selected;
    std::optional<ChunkyImages> chunky;
};

// Limits that make a file absurd rather than large.
constexpr size_t kMaxFileSize = 1 << 20;
constexpr size_t kMaxText = 4096;
constexpr size_t kMaxToolTypes = 256;
constexpr UWORD kMaxImageSide = 1024;
constexpr UBYTE kMaxImageDepth = 8;

constexpr UWORD kMaxChunkySide = ICON_MAX_CHUNKY_SIDE;

inline size_t PlaneWords(UWORD width, UWORD height) { return size_t((width + 15) / 16) * height; }

inline size_t BytesPerPixel(UBYTE kind) { return kind == ICONIMAGE_DIRECT ? 4 : 1; }
// What a chunky image must hold: a side of 1 to kMaxChunkySide, pixels and palette of
// their sizes, colour numbers and the transparent one inside the palette.
bool ValidChunky(UBYTE kind, const ChunkyImage &image);

// Empty on a damaged file (wrong magic or version, sizes or counts past the data or
// past the limits, bytes left over).
std::optional<IconRecord> DecodeIcon(const std::vector<UBYTE> &bytes);
std::vector<UBYTE> EncodeIcon(const IconRecord &icon);

} // namespace tavro::icon

#endif
