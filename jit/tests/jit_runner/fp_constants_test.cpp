// The runner's constant table holds what the floating-point math needs at each offset:
// the logarithm, sine and exponential, evaluated the way the math routines do from the
// table, give the functions' values.
#include "fp_constants.h"
#include <cmath>
#include <gtest/gtest.h>

namespace {

class FPConstants : public ::testing::Test {
protected:
    void SetUp() override { FillFPConstants(table_); }
    double At(unsigned offset) const { return table_[offset / 8]; }

    // ln x = 2 (u + b1 u^3 + ... + b4 u^9) + e ln 2 + ln c, with c the mantissa cut
    // after six bits (the seventh set), t = (m - c) / c and u = t / (2 + t).
    double Log(double x) const {
        int e;
        double m = 2 * std::frexp(x, &e);
        e -= 1;
        double c = 1 + std::floor((m - 1) * 64) / 64 + 1.0 / 128;
        double t = (m - c) / c, u = t / (At(0x078) + t), u2 = u * u;
        double series = At(0x140);
        for (unsigned off : {0x138u, 0x130u, 0x128u}) series = At(off) + u2 * series;
        return At(0x078) * (u + u * u2 * series) + e * At(0x190) + std::log(c);
    }
    // The sine: reduced by 2 pi, folded into [0, pi/2], then x (1 - z (c1 - z (c2 - ...))).
    double Sine(double x) const {
        double s = x < 0 ? -1 : 1;
        x = std::fabs(x);
        x -= std::trunc(x * At(0x1C8)) * At(0x1C0);
        if (x >= At(0x1B0)) x = At(0x1C0) - x, s = -s;
        else if (x >= At(0x1B8)) x = x - At(0x1B8), s = -s;
        else if (x >= At(0x1A0)) x = At(0x1B8) - x;
        double z = x * x, nested = At(0x1E0 + 8 * 9);
        for (int k = 8; k >= 0; k--) nested = At(0x1E0 + 8 * k) - z * nested;
        return x * s * (At(0x000) - z * nested);
    }
    // exp x = (1 + r + r^2/2 + a3 r^3 + a4 r^4)^(2^10) 2^k, r = (x - k ln 2) 2^-10.
    double Exp(double x) const {
        double k = std::trunc(x * At(0x1D0));
        double r = (x - k * At(0x190)) * At(0x1D8);
        double p = At(0x000) + r + r * r * 0.5 + r * r * r * At(0x1E0) + r * r * r * r * At(0x258);
        for (int i = 0; i < 10; i++) p *= p;
        return std::ldexp(p, int(k));
    }
    double table_[kFPConstantBytes / 8];
};

TEST_F(FPConstants, TheLogarithmSeries) {
    for (double x : {1.0, 1.5, 2.0, 3.0, 0.1, 1000.0, 1e-300, 123456.789})
        EXPECT_NEAR(Log(x), std::log(x), 1e-14 * std::fmax(1, std::fabs(std::log(x)))) << x;
}

TEST_F(FPConstants, TheSineSeriesAndItsReduction) {
    const double pi = At(0x1B8);
    EXPECT_NEAR(Sine(pi / 6), 0.5, 1e-15);
    EXPECT_NEAR(Sine(pi / 2), 1.0, 1e-15);
    EXPECT_NEAR(Sine(pi / 4), std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(Sine(-pi / 6), -0.5, 1e-15);
    // Every fold of the reduction, against the single-precision sine.
    for (double x : {0.3, 2.0, 3.5, 4.0, 5.5, 6.0, 10.0, 100.0, -2.5})
        EXPECT_NEAR(Sine(x), std::sin(float(x)), 2e-6) << x;
    EXPECT_NEAR(Sine(pi / 3 + At(0x1A0)), 0.5, 1e-15) << "the cosine: the sine of x + pi/2";
}

TEST_F(FPConstants, TheExponentialSeries) {
    for (double x : {0.0, 1.0, -1.0, 0.5, 10.0, -20.0, 100.0, 700.0})
        EXPECT_NEAR(Exp(x) / std::exp(x), 1.0, 1e-12) << x;
}

} // namespace
