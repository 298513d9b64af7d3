#ifndef PIXELENGINE_BOOT_IMAGE_H
#define PIXELENGINE_BOOT_IMAGE_H
// The boot picture's data: the descriptor the "bootimage" module points at, its palette
// list and its run-length packed 8-bit image, and the colours of one fade level.
#include <exec/types.h>

namespace pixelengine {

constexpr LONG kBootImageWidth = 640, kBootImageHeight = 480;
constexpr ULONG kBootImageKind = 1;

TAVRO_PACK_BEGIN
struct BootImageDescriptor {
    ULONG kind;      // kBootImageKind
    ULONG palette;   // address of the palette list
    ULONG image;     // address of the packed image: UWORD width, height, then the rows
};
TAVRO_PACK_END
TAVRO_LAYOUT(BootImageDescriptor, 12);

// Walks the palette list in its order: visit(context, entry, red, green, blue) for each
// colour of an entry 0..255 (the top bytes of its words); a visit answering false stops
// the walk, and the answer is false then. The list is read no further than bytes from its
// start: a group whose colours would pass that ends the walk before it, as the end mark does.
using BootColourVisit = bool (*)(void *context, ULONG entry, UBYTE red, UBYTE green, UBYTE blue);
bool EachBootColour(const ULONG *list, ULONG bytes, BootColourVisit visit, void *context);

// The most a palette list needs that sets each of the 256 entries once, each in a group of
// its own, with its end mark.
constexpr ULONG kBootPaletteMostBytes = 256 * (4 + 12) + 4;

// The palette list into 256 entries of R, G, B (each the top byte of its word): groups of a
// header (count << 16 | first entry) and count colours of three words, until a header that
// is 0 or negative, or the end of the bytes the list may take. Entries past 255 are
// dropped. The number of entries set.
ULONG ReadBootPalette(const ULONG *list, ULONG bytes, UBYTE (*palette)[3]);

// True when the descriptor can be shown: kind 1, both addresses set, at most 640 x 480.
bool BootImageFits(const BootImageDescriptor *descriptor);

// Unpacks the image into a 640 x 480 8-bit bitmap at base: a smaller image is centred on a
// cleared field (zero(base, bytesPerRow * 480) clears it). A run that would pass the end of
// a row ends the unpacking, and so does the end of the size bytes at image (its header
// included): the data carries no length of its own. Rows narrower than 640 bytes are
// refused. The number of complete rows.
ULONG UnpackBootImage(const UBYTE *image, ULONG size, UBYTE *base, LONG bytesPerRow, void (*zero)(APTR, ULONG));

// One channel of a fade level (0..256) as the 32-bit colour call takes it.
constexpr ULONG FadeChannel(UBYTE top, ULONG level) { return ((ULONG(top) * level) >> 8) * 0x01010101u; }

} // namespace pixelengine

#endif
