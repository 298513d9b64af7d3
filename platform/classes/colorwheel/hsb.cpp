// Conversions between the colour wheel's two colour records.
#include "hsb.h"
#include <math.h>

namespace tavro::colorwheel {
namespace {

constexpr double kFull = 4294967295.0; // a component at its most
constexpr double kTurn = 4294967296.0; // once round the wheel

// Rounds to the nearest integer and limits the result to the 32-bit range, since converting a
// double outside it is undefined.
ULONG Component(double v) {
    if (v <= 0.0) return 0;
    if (v >= kFull) return 0xFFFFFFFFu;
    return ULONG(v + 0.5);
}

} // namespace

void RGBToHSB(const ColorWheelRGB &rgb, ColorWheelHSB *hsb) {
    const double r = rgb.cw_Red, g = rgb.cw_Green, b = rgb.cw_Blue;
    const double max = fmax(r, fmax(g, b)), min = fmin(r, fmin(g, b)), delta = max - min;
    hsb->cw_Brightness = Component(max);
    // Black has max 0; the test avoids dividing by it.
    hsb->cw_Saturation = max > 0.0 ? Component(delta / max * kFull) : 0;
    if (delta <= 0.0) {
        hsb->cw_Hue = 0; // grey has no hue
        return;
    }
    double sixths; // 0 .. 6 round the wheel
    // The largest component picks the third of the wheel, and the other two give the offset from
    // it. Full red and blue without green give (0 - 1) / 1 = -1, which wraps to 5 sixths, a hue of
    // 0xD5555555.
    if (max == r) sixths = (g - b) / delta;
    else if (max == g) sixths = 2.0 + (b - r) / delta;
    else sixths = 4.0 + (r - g) / delta;
    if (sixths < 0.0) sixths += 6.0;
    const double hue = floor(sixths / 6.0 * kTurn + 0.5);
    // Rounding can reach a whole turn, which does not fit in 32 bits and is the same hue as 0.
    hsb->cw_Hue = hue >= kTurn ? 0 : ULONG(hue);
}

void HSBToRGB(const ColorWheelHSB &hsb, ColorWheelRGB *rgb) {
    const double v = hsb.cw_Brightness, s = hsb.cw_Saturation / kFull;
    const double sixths = hsb.cw_Hue / kTurn * 6.0;
    const int sector = int(sixths) % 6;
    const double f = sixths - floor(sixths);
    // p is the lowest component, q falls and t rises across a sector. Hue 0x80000000 at full
    // saturation gives sector 3 and f = 0, so p = 0 and q = v: cyan.
    const double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
    double r, g, b;
    switch (sector) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
    rgb->cw_Red = Component(r);
    rgb->cw_Green = Component(g);
    rgb->cw_Blue = Component(b);
}

} // namespace tavro::colorwheel
