#ifndef PIXELENGINE_SMOOTH_SCALE_H
#define PIXELENGINE_SMOOTH_SCALE_H
// The two further scalers: planar bitmaps plane by plane (replicating, like the chunky
// scaler), and true-colour surfaces with interpolation (bilinear, bilinear with alpha, or
// edge-directed).
#include <pixelengine/scaler.h>

namespace pixelengine {

constexpr ULONG kScaleEdgeDirected = 4; // ScaleArgs flags

// Samples of 0xAARRGGBB pixels (rows of bytesPerRow bytes) at a 16.16 position.
ULONG SampleBilinear(const ULONG *pixels, LONG bytesPerRow, LONG width, LONG height, ULONG x, ULONG y);
ULONG SampleBilinearAlpha(const ULONG *pixels, LONG bytesPerRow, LONG width, LONG height, ULONG x, ULONG y);
ULONG SampleEdgeDirected(const ULONG *pixels, LONG bytesPerRow, LONG width, LONG height, ULONG x, ULONG y);
// Each byte of the two pixels averaged, rounded down.
constexpr ULONG AveragePixels(ULONG a, ULONG b) { return (((a ^ b) & 0xFEFEFEFE) >> 1) + (a & b); }

// Scales args' source rectangle of one true-colour surface into another (formats 2-13); the
// destination size goes into args, 0 x 0 when refused.
void ScaleSmoothSurface(const SurfaceInfo *source, const SurfaceInfo *destination, ScaleArgs *args);

// Scales args' planar bitmaps (the planes both have, at most 8) bit by bit.
void ScalePlanarBitMap(ScaleArgs *args);

} // namespace pixelengine

#endif
