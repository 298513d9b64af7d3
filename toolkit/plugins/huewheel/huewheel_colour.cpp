// The chooser's colour model: RGB to HSV in fractions, HSV to RGB in integers, each
// channel 0..255 and a hue of 256 steps to the turn; and the angles of its geometry.
#include "huewheel.h"
#include <math.h>
#include <tavro/soft_trig.h>

namespace kel::huewheel {

namespace {
constexpr double kPi = 3.14159265358979323846;
LONG Limit255(LONG v) { return v > 255 ? 255 : v; }
} // namespace

void HSVToRGB(LONG h, LONG s, LONG v, LONG *r, LONG *g, LONG *b) {
    const LONG h6 = h * 6, sector = h6 & ~0xff, f = h6 & 255;
    const LONG p = (v * (256 - s)) >> 8;
    const LONG q = (v * (256 - ((f * s) >> 8))) >> 8;
    const LONG t = (v * (256 - (((256 - f) * s) >> 8))) >> 8;
    switch (sector) {
    case 0: *r = v, *g = t, *b = p; break;
    case 256: *r = q, *g = v, *b = p; break;
    case 512: *r = p, *g = v, *b = t; break;
    case 768: *r = p, *g = q, *b = v; break;
    case 1024: *r = t, *g = p, *b = v; break;
    default: *r = v, *g = p, *b = q; break;
    }
}

void UpdateColour(ColourRecord *c, int fromRGB) {
    if (fromRGB) {
        auto frac = [](LONG v) { return v < 0 ? 0.0 : double(v > 255 ? 255 : v) / 256.0; };
        const double r = frac(c->r), g = frac(c->g), b = frac(c->b);
        const double mx = r >= g && r >= b ? r : g >= b ? g : b;
        const double mn = r <= g && r <= b ? r : g <= b ? g : b;
        if (mx == 0.0) {
            c->h = c->s = 0;
        } else {
            const double delta = mx - mn, s = delta / mx;
            double h = 0;
            if (s != 0.0) {
                if (mx == r) h = (g - b) / delta;
                else if (mx == g) h = (b - r) / delta + 2;
                else h = (r - g) / delta + 4;
                h /= 6;
                if (h < 0) h += 1;
                if (h > 1) h -= 1;
            }
            c->h = Limit255(LONG(h * 256));
            c->s = Limit255(LONG(s * 256));
        }
        c->v = Limit255(LONG(mx * 256));
    } else {
        HSVToRGB(c->h, c->s, c->v, &c->r, &c->g, &c->b);
    }
    c->packed = ULONG(c->r & 0xff) << 16 | ULONG(c->g & 0xff) << 8 | ULONG(c->b & 0xff);
}

double AngleFromUp(double dx, double up) {
    if (dx == 0.0 && up == 0.0) return 0.0;
    const double ax = fabs(dx), ay = fabs(up);
    // The angle from up towards the right, 0 .. pi/2 in the first quadrant.
    double a = ay >= ax ? tavro::ArcTangent(ax / ay) : kPi / 2 - tavro::ArcTangent(ay / ax);
    if (up < 0) a = kPi - a;
    if (dx < 0) a = 2 * kPi - a;
    return a >= 2 * kPi ? 0.0 : a;
}

void SinCos(double a, double *s, double *c) {
    // Single precision is far finer than a pixel of any ring.
    *s = double(sinf(float(a)));
    *c = double(cosf(float(a)));
}

} // namespace kel::huewheel
