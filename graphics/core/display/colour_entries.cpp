// The colour encoders of the main interface: the pixel engine's, with a format past the
// last one answered with 0 rather than read out of its tables.
#include "colour_entries.h"
#include <vidcore/pixel_format.h>
#include <pixelengine/colour.h>

namespace vidcore {

ULONG EncodeColorComponents(VidcoreIFace *, ULONG red, ULONG green, ULONG blue, ULONG format) {
    if (format > kLastPixelFormat) return 0;
    return pixelengine::EncodeColorComponents(red & 0xFF, green & 0xFF, blue & 0xFF, format);
}

ULONG EncodeColor(VidcoreIFace *, ULONG colour, ULONG format) {
    if (format > kLastPixelFormat) return 0;
    return pixelengine::EncodeColor(colour, format);
}

} // namespace vidcore
