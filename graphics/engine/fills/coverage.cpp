// Coverage drawing of one row of working pixels (A, R, G, B bytes): each pixel moves from
// its base toward its target by its coverage byte.
#include <pixelengine/coverage.h>
#include <pixelengine/engine.h>
#include <cstdint>

namespace pixelengine {

namespace {

// t over b by a in two lanes of two bytes each, all four bytes.
inline ULONG Toward(ULONG t, ULONG b, ULONG a) {
    const ULONG low = ((((t & 0xFF00FF) - (b & 0xFF00FF)) * a >> 8) + (b & 0xFF00FF)) & 0xFF00FF;
    const ULONG high = (((((t >> 8) & 0xFF00FF) - ((b >> 8) & 0xFF00FF)) * a >> 8) + ((b >> 8) & 0xFF00FF)) & 0xFF00FF;
    return low | high << 8;
}

} // namespace

void CoverageBlend(const UBYTE *coverage, const ULONG *base, ULONG *output, ULONG count, ULONG foreground,
                   ULONG background, ULONG drawMode) {
    const ULONG flip = (drawMode & DrawModeInverse) ? 0xFF : 0;
    const bool complement = drawMode & DrawModeComplement;
    for (ULONG i = 0; i < count; i++) {
        const ULONG a = coverage[i] ^ flip;
        if (!base) {
            output[i] = a == 0 ? background : a == 255 ? foreground : Toward(foreground, background, a);
            continue;
        }
        const ULONG b = base[i], t = complement ? ~b : foreground;
        output[i] = a == 0 ? b : a == 255 ? t : Toward(t, b, a);
    }
}

void DrawCoverageRow(const UBYTE *coverage, const ULONG *base, ULONG *output, ULONG count, ULONG foreground,
                     ULONG background, ULONG drawMode) {
    const bool aligned = !(uintptr_t(output) & 15) && !(uintptr_t(base) & 15);
    if ((Engine().Flags & VectorUnitEnabled) && count > 15 && aligned)
        return VectorCoverageBlend(coverage, base, output, count, foreground, background, drawMode);
    CoverageBlend(coverage, base, output, count, foreground, background, drawMode);
}

} // namespace pixelengine
