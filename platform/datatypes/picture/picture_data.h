#ifndef TAVRO_DATATYPES_PICTURE_DATA_H
#define TAVRO_DATATYPES_PICTURE_DATA_H
// A decoded picture as the readers leave it: colour numbers and a palette, or direct
// colour (0xAARRGGBB) for deep pictures, with what its header says.
#include <datatypes/pictureclass.h>
#include <cstddef>
#include <vector>

namespace tavro::picture {

// Pictures larger than this are refused as damaged rather than tried.
constexpr ULONG kMaxSide = 16384;
constexpr ULONG kMaxPixels = 16u << 20;

struct Picture {
    ULONG width = 0, height = 0;
    bool deep = false;                  // argb holds the pixels, else index
    bool alpha = false;                 // argb's alpha bytes mean something
    std::vector<UBYTE> index;           // width x height colour numbers
    std::vector<ULONG> argb;            // width x height 0xAARRGGBB
    std::vector<ColorRegister> palette; // the colours index refers to
    std::vector<UBYTE> opaque;          // width x height 0/1 from an ILBM mask plane, else empty
    UBYTE depth = 0;                    // planes, or 24/32 for deep pictures
    UBYTE masking = mskNone;
    UWORD transparent = 0;
    UBYTE xAspect = 1, yAspect = 1;
    ULONG modeID = 0;
};

// A reader's answer: 0, or the error (a DTERROR_* or a dos error) the object's
// creation fails with.
using ReadError = LONG;

inline bool SizeAllowed(ULONG w, ULONG h) {
    return w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide && size_t(w) * h <= kMaxPixels;
}

} // namespace tavro::picture

#endif
