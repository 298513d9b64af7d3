#ifndef TAVRO_SOFT_TRIG_H
#define TAVRO_SOFT_TRIG_H
// Double-precision arc tangent computed here, by argument reduction and a short series:
// the C library's double trigonometry traps on some of the processors the system runs
// on, so code that turns pointer positions into angles takes this one.
#include <cmath>

namespace tavro {

inline double ArcTangent(double x) {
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

} // namespace tavro

#endif
