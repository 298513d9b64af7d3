#ifndef TAVRO_ICON_FILE_H
#define TAVRO_ICON_FILE_H
// The ".info" file format (docs/icons.md) read into a plain record and written from one.
// Reading checks every size and count against the bytes there are.
#include <desktop/desktop.h>
#include <optional>
#include <string>
#include <vector>

namespace tavro::icon {

struct PlanarImage {
    UWORD width = 0, height = 0;
    UBYTE depth = 0;
    std::vector<UWORD> planes; // depth planes of height rows of (width + 15) / 16 words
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
};

// Limits that make a file absurd rather than large.
constexpr size_t kMaxFileSize = 1 << 20;
constexpr size_t kMaxText = 4096;
constexpr size_t kMaxToolTypes = 256;
constexpr UWORD kMaxImageSide = 1024;
constexpr UBYTE kMaxImageDepth = 8;

inline size_t PlaneWords(UWORD width, UWORD height) { return size_t((width + 15) / 16) * height; }

// Empty on a damaged file (wrong magic or version, sizes or counts past the data or
// past the limits, bytes left over).
std::optional<IconRecord> DecodeIcon(const std::vector<UBYTE> &bytes);
std::vector<UBYTE> EncodeIcon(const IconRecord &icon);

} // namespace tavro::icon

#endif
