// The compositor's scalar alpha kernels, fill and modulation, and the alpha picker.
#include <pixelengine/compositor.h>
#include <pixelengine/engine.h>
#include "compositor_kernels.h"

namespace pixelengine {

using namespace compositor;

namespace {

void Opaque(ULONG count, ULONG *row, ULONG) {
    for (ULONG i = 0; i < count; i++) row[i] |= 0xFF000000;
}
void Clear(ULONG count, ULONG *row, ULONG) {
    for (ULONG i = 0; i < count; i++) row[i] = 0;
}
// By the pixel's own alpha; opaque pixels are left as they are.
void Premultiply(ULONG count, ULONG *row, ULONG) {
    for (ULONG i = 0; i < count; i++) {
        const ULONG a = row[i] >> 24;
        if (a != 255) row[i] = MulColours(row[i], a, a);
    }
}
// The constant alpha in place of the pixel's.
void Constant(ULONG count, ULONG *row, ULONG alpha) {
    for (ULONG i = 0; i < count; i++) row[i] = MulColours(row[i], alpha, alpha);
}
// The pixel's alpha times the constant, then the colours by the result (a power of two:
// no exception for opaque pixels).
void ScaleAlphaPow2(ULONG count, ULONG *row, ULONG alpha) {
    for (ULONG i = 0; i < count; i++) {
        const ULONG a = ((row[i] >> 24) * alpha) >> 8;
        row[i] = MulColours(row[i], a, a);
    }
}
// The same for any constant; an opaque pixel takes the constant itself.
void ScaleAlpha(ULONG count, ULONG *row, ULONG alpha) {
    for (ULONG i = 0; i < count; i++) {
        const ULONG own = row[i] >> 24;
        const ULONG a = own == 255 ? alpha : (own * alpha) >> 8;
        row[i] = MulColours(row[i], a, a);
    }
}

constexpr bool PowerOfTwo(ULONG a) { return a && !(a & (a - 1)); }

} // namespace

namespace compositor {
bool VectorEnabled() { return Engine().Flags & VectorUnitEnabled; }
} // namespace compositor

AlphaKernel PickAlphaApply(bool enable, bool override, ULONG alpha) {
    const bool vector = VectorEnabled();
    alpha &= 0xFF;
    if (!enable || (alpha == 255 && override)) return vector ? VectorOpaque : Opaque;
    if (alpha == 255) return vector ? VectorPremultiply : Premultiply;
    if (alpha == 0) return Clear;
    if (override) return vector ? VectorConstant : Constant;
    if (PowerOfTwo(alpha)) return vector ? VectorScaleAlpha : ScaleAlphaPow2;
    return vector ? VectorScaleAlpha : ScaleAlpha;
}

void FillRow(ULONG count, ULONG *row, ULONG value) {
    for (ULONG i = 0; i < count; i++) row[i] = value;
}

void ModulateRow(ULONG count, ULONG *row, ULONG colour) {
    if (VectorEnabled()) return VectorModulateRow(count, row, colour);
    const ULONG fa = colour >> 24, fr = (colour >> 16) & 0xFF, fg = (colour >> 8) & 0xFF, fb = colour & 0xFF;
    for (ULONG i = 0; i < count; i++) {
        const ULONG p = row[i];
        row[i] = ((p >> 24) * fa >> 8) << 24 | (((p >> 16) & 0xFF) * fr >> 8) << 16 |
                 (((p >> 8) & 0xFF) * fg >> 8) << 8 | ((p & 0xFF) * fb >> 8);
    }
}

} // namespace pixelengine
