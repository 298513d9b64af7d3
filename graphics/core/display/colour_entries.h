#ifndef VIDCORE_COLOUR_ENTRIES_H
#define VIDCORE_COLOUR_ENTRIES_H
// The main interface's colour encoders, for the programming libraries: a colour as the
// pixel value of a format.
#include <interfaces/vidcore.h>

namespace vidcore {

// Slot 22: red, green and blue bytes with alpha 255.
ULONG EncodeColorComponents(VidcoreIFace *, ULONG red, ULONG green, ULONG blue, ULONG format);
// Slot 73: a colour 0xAARRGGBB, its alpha from the top byte.
ULONG EncodeColor(VidcoreIFace *, ULONG colour, ULONG format);

} // namespace vidcore

#endif
