// The knob's angle arithmetic.
#include "knob_turn.h"
#include <cmath>
#include <cstdint>

namespace knob {

double ArcTangent(double x) {
    constexpr double kHalfPi = 1.5707963267948966, kSixthPi = 0.5235987755982988;
    constexpr double kTanTwelfthPi = 0.2679491924311227;
    if (x < 0) return -ArcTangent(-x);
    if (x > 1) return kHalfPi - ArcTangent(1 / x);
    // atan x = pi/6 + atan((x - 1/sqrt3) / (1 + x/sqrt3)) brings x below tan(pi/12),
    // where the series converges fast.
    double offset = 0;
    if (x > kTanTwelfthPi) {
        const double root3 = std::sqrt(3.0);
        x = (x * root3 - 1) / (x + root3);
        offset = kSixthPi;
    }
    const double x2 = x * x;
    double term = x, sum = 0;
    for (int k = 1; k <= 27; k += 2) {
        sum += term / k;
        term *= -x2;
    }
    return offset + sum;
}

LONG ValueAt(LONG dx, LONG dy, LONG min, LONG max, LONG current) {
    const int64_t mid = (int64_t(min) + max) / 2;
    int64_t v;
    if (dx == 0) {
        if (dy <= 0) return current;
        v = mid;
    } else {
        const double centre = (double(min) + double(max)) * 0.5;
        const double half = dx > 0 ? double(max) - centre : double(min) - centre;
        const double a = ArcTangent(double(dy) / double(dx > 0 ? dx : -dx));
        v = mid + int64_t(std::trunc((1.570796326 - a) * half / 2.617993878));
    }
    if (v > max) v = max;
    if (v < min) v = min;
    return LONG(v);
}

} // namespace knob
