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

// Where the vector routines beat the scalar ones (the engine benchmark shows both). A copy
// or XOR wins only when every source row shares its destination row's place in 16 bytes:
// otherwise each vector is realigned by a permute, and the scalar copy, which realigns by
// words, runs about three times as fast. A fill of 2- or 4-byte pixels wins only where
// every row reaches a 16-byte boundary on a whole pixel; the others store the pattern
// through the scalar unit, at half the scalar fill's speed.
inline bool VectorRowsTogether(const SurfaceInfo *source, LONG sx, const SurfaceInfo *destination, LONG dx,
                               ULONG bytesPerPixel) {
    const ULONG s = source->Memory + ULONG(sx) * bytesPerPixel, d = destination->Memory + ULONG(dx) * bytesPerPixel;
    return ((s ^ d) & 15) == 0 && ((ULONG(source->BytesPerRow) ^ ULONG(destination->BytesPerRow)) & 15) == 0;
}
inline bool VectorFillPays(const SurfaceInfo *surface, LONG x, ULONG bytesPerPixel) {
    if (bytesPerPixel != 2 && bytesPerPixel != 4) return true;
    const ULONG start = surface->Memory + ULONG(x) * bytesPerPixel;
    return (start & (bytesPerPixel - 1)) == 0 && (ULONG(surface->BytesPerRow) & (bytesPerPixel - 1)) == 0;
}

} // namespace pixelengine

#endif
