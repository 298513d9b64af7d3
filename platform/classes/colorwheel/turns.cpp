// Fractions of a turn to sines and cosines and back, by argument reduction and short
// series: far finer than a pixel of any wheel.
#include "turns.h"
#include <math.h>
#include <tavro/soft_trig.h>

namespace tavro::colorwheel {
namespace {

constexpr double kPi = 3.14159265358979323846;

// sin and cos of a in [-pi/4, pi/4].
void SinCosSmall(double a, double *s, double *c) {
    const double a2 = a * a;
    double ts = a, tc = 1.0, ss = a, sc = 1.0;
    for (int n = 1; n <= 9; n++) {
        ts *= -a2 / ((2 * n) * (2 * n + 1));
        tc *= -a2 / ((2 * n - 1) * (2 * n));
        ss += ts;
        sc += tc;
    }
    *s = ss;
    *c = sc;
}

} // namespace

double TurnOf(double dx, double dy) {
    if (dx == 0.0 && dy == 0.0) return 0.0;
    const double ax = fabs(dx), ay = fabs(dy);
    double a = ax >= ay ? tavro::ArcTangent(ay / ax) : kPi / 2 - tavro::ArcTangent(ax / ay); // 0 .. pi/2
    if (dx < 0) a = kPi - a;
    if (dy < 0) a = 2 * kPi - a;
    double t = a / (2 * kPi);
    return t >= 1.0 ? 0.0 : t;
}

void SinCosOfTurn(double t, double *s, double *c) {
    t -= floor(t);
    // Eighths of the turn: each octant maps onto the first by symmetry.
    const double eighths = t * 8.0;
    const int octant = int(eighths);
    const double rest = (eighths - octant) * (kPi / 4);
    double ss, cc;
    switch (octant & 7) {
    case 0: SinCosSmall(rest, &ss, &cc); *s = ss; *c = cc; break;
    case 1: SinCosSmall(kPi / 4 - rest, &ss, &cc); *s = cc; *c = ss; break;
    case 2: SinCosSmall(rest, &ss, &cc); *s = cc; *c = -ss; break;
    case 3: SinCosSmall(kPi / 4 - rest, &ss, &cc); *s = ss; *c = -cc; break;
    case 4: SinCosSmall(rest, &ss, &cc); *s = -ss; *c = -cc; break;
    case 5: SinCosSmall(kPi / 4 - rest, &ss, &cc); *s = -cc; *c = -ss; break;
    case 6: SinCosSmall(rest, &ss, &cc); *s = -cc; *c = ss; break;
    default: SinCosSmall(kPi / 4 - rest, &ss, &cc); *s = -ss; *c = cc; break;
    }
}

} // namespace tavro::colorwheel
