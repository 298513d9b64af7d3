#ifndef PIXELENGINE_COMPOSITOR_KERNELS_H
#define PIXELENGINE_COMPOSITOR_KERNELS_H
// The compositor's alpha, fill and modulation kernels in their two forms: scalar (exactly
// count pixels) and vector (vector_compositor.cpp, whole groups of four from the row's
// start, built for the vector unit).
#include <exec/types.h>

namespace pixelengine::compositor {

// c * f >> 8 on the two lanes (A, G) or (R, B) of a word masked with 0x00FF00FF.
constexpr ULONG kLanes = 0x00FF00FF;
constexpr ULONG MulLanes(ULONG lanes, ULONG f) { return ((lanes * f) >> 8) & kLanes; }
// Every channel of a working pixel times f, >> 8.
constexpr ULONG MulPixel(ULONG p, ULONG f) { return MulLanes(p & kLanes, f) | MulLanes((p >> 8) & kLanes, f) << 8; }
// The colour channels times f with the alpha byte replaced by a.
constexpr ULONG MulColours(ULONG p, ULONG f, ULONG a) { return (MulPixel(p, f) & 0x00FFFFFF) | a << 24; }

void VectorOpaque(ULONG count, ULONG *row, ULONG alpha);
void VectorPremultiply(ULONG count, ULONG *row, ULONG alpha);
void VectorConstant(ULONG count, ULONG *row, ULONG alpha);
void VectorScaleAlpha(ULONG count, ULONG *row, ULONG alpha);
void VectorFillRow(ULONG count, ULONG *row, ULONG value);
void VectorModulateRow(ULONG count, ULONG *row, ULONG colour);

bool VectorEnabled();

} // namespace pixelengine::compositor

#endif
