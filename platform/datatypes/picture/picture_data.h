#ifndef TAVRO_DATATYPES_PICTURE_DATA_H
#define TAVRO_DATATYPES_PICTURE_DATA_H
// A decoded picture as the readers leave it: colour numbers and a palette, or direct
// colour (0xAARRGGBB) for deep pictures, with what its header says.
#include <datatypes/pictureclass.h>
#include <dos/dos.h>
#include <proto/exec.h>
#include <cstddef>
#include <vector>

namespace tavro::picture {

// The picture header's sides are 16 bits: a wider or taller picture is refused as damaged.
constexpr ULONG kMaxSide = 65535;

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

inline bool SizeAllowed(ULONG w, ULONG h) { return w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide; }

// Whether the pixels of a w x h picture, bytes each, can be held: counted in 64 bits (they
// can pass 2^32) against the largest block the system's memory has; ERROR_NO_FREE_STORE
// when they cannot, before anything is allocated for them.
inline ReadError PixelsFit(ULONG w, ULONG h, ULONG bytes) {
    return UQUAD(w) * h * bytes > IExec->AvailMem(MEMF_LARGEST) ? ERROR_NO_FREE_STORE : 0;
}

} // namespace tavro::picture

#endif
