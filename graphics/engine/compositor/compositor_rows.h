#ifndef PIXELENGINE_COMPOSITOR_ROWS_H
#define PIXELENGINE_COMPOSITOR_ROWS_H
// One pixel of a direct-colour format (2-13) as a working pixel, shared by the plain and
// the scaled row readers.
#include "../memory/pixel_read.h"

namespace pixelengine::compositor {

enum class AlphaMode { Plain, Map, Constant };

template <ULONG F> [[gnu::always_inline]] inline ULONG ReadPixel(const UBYTE *p) {
    const read::Colour c = read::Decode<F>(p);
    return c.a << 24 | c.r << 16 | c.g << 8 | c.b;
}

} // namespace pixelengine::compositor

#endif
