#ifndef PIXELENGINE_DIRECT_BLIT_H
#define PIXELENGINE_DIRECT_BLIT_H
// The direct-colour blit (minterm blits between any two formats, converting on the way)
// and the transfers between an 8-bit surface and the alpha of a 32-bit or 15-bit surface.
#include <pixelengine/surface.h>

namespace pixelengine {

// The blit family member of every format that is not 8-bit; the minterm is a byte.
ULONG BlitDirectMinterm(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                        LONG width, LONG height, ULONG minterm);
// The converting copy (minterm 12 between two formats) without the vector unit: the fast
// converters, else the pair's reader row by row. The scaler converts its rows this way: for
// single rows the vector unit's converting copy measured slower than these.
void ConvertRectScalar(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                       LONG width, LONG height);
// Minterm 12 copies the bytes, any other one their complements.
void WriteAlphaChannel(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                       LONG width, LONG height, ULONG minterm);
void ReadAlphaChannel(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                      LONG width, LONG height, ULONG minterm);

// The vector unit's converting copy: false, touching nothing, when it has no routine for
// the pair of formats. Callers offer it rectangles wider than 63 pixels only while
// VectorUnitEnabled is set and the vector unit may touch both surfaces.
bool ConvertRectVector(const SurfaceInfo *source, LONG sx, LONG sy, const SurfaceInfo *destination, LONG dx, LONG dy,
                       LONG width, LONG height);
// The routine number of a pair (0: none), as the vector unit's dispatch matrix holds it.
UBYTE VectorConversionRoutine(ULONG sourceFormat, ULONG destinationFormat);

} // namespace pixelengine

#endif
