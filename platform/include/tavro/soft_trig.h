#ifndef TAVRO_SOFT_TRIG_H
#define TAVRO_SOFT_TRIG_H
// Double-precision trigonometry computed here: the C library's double trigonometry traps on
// some of the processors the system runs on. ArcTangent, by argument reduction and a short
// series, serves code that turns pointer positions into angles.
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

// The C library's five in full, for code that needs them exact (the Python runtime's math):
// correctly rounded (but in the rarest hard cases) for every double, with the C library's
// answers for zeros, infinities and NaNs. platform/core/soft_trig.cpp.
double Sine(double x);
double Cosine(double x);
void SineCosine(double x, double *sine, double *cosine);
double Tangent(double x);
double ArcTangentRounded(double x);
double ArcTangent2(double y, double x);

} // namespace tavro

#endif
