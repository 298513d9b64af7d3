#ifndef PIXELENGINE_VECTOR_RECT_H
#define PIXELENGINE_VECTOR_RECT_H
// Wide rectangle copy, XOR and fill with the vector unit. Callers use them only while
// VectorUnitEnabled is set, for rectangles wider than 63 pixels, on memory the vector unit
// may touch; the bytes written are those of the scalar paths.
#include <pixelengine/surface.h>

namespace pixelengine {

void VectorCopyRect(const SurfaceInfo *source, LONG sx, LONG sy, const SurfaceInfo *destination, LONG dx, LONG dy,
                    LONG width, LONG height);
void VectorXorRect(const SurfaceInfo *source, LONG sx, LONG sy, const SurfaceInfo *destination, LONG dx, LONG dy,
                   LONG width, LONG height);
// 1 when filled, 0 when the format is not one it fills (the scalar member fills then).
ULONG VectorFillRect(const SurfaceInfo *surface, LONG x, LONG y, LONG width, LONG height, ULONG value,
                     ULONG planeMask);

} // namespace pixelengine

#endif
