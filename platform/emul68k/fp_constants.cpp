// The constant table by role. The double-precision sin/cos of the C library cannot run
// here, and none is needed: every entry is a closed-form constant.
#include "fp_constants.h"
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLn2 = 0.69314718055994530942;

void Put(double *table, size_t offset, double value) { table[offset / 8] = value; }

double Factorial(int n) {
    double f = 1;
    for (int i = 2; i <= n; i++) f *= i;
    return f;
}

} // namespace

void FillFPConstants(double *table) {
    memset(table, 0, kFPConstantBytes);
    Put(table, 0x000, 1.0);
    Put(table, 0x078, 2.0);
    // ln(1 + t) = 2 (u + b1 u^3 + b2 u^5 + b3 u^7 + b4 u^9) with u = t / (2 + t): the
    // factor 2 stands outside, so bk = 1 / (2k + 1).
    for (int k = 0; k < 4; k++) Put(table, 0x128 + 8 * k, 1.0 / (3 + 2 * k));
    Put(table, 0x190, kLn2);
    Put(table, 0x1A0, kPi / 2);
    Put(table, 0x1B0, 3 * kPi / 2);
    Put(table, 0x1B8, kPi);
    Put(table, 0x1C0, 2 * kPi);
    Put(table, 0x1C8, 1 / (2 * kPi));
    Put(table, 0x1D0, 1 / kLn2);
    Put(table, 0x1D8, 1.0 / 1024);
    // sin x = x (1 - z (c1 - z (c2 - ... - z c10))), z = x^2: the signs are in the
    // nesting, so ck = 1 / (2k + 1)!. c1 = 1/3! is also the exponential's cubic term.
    for (int k = 0; k < 10; k++) Put(table, 0x1E0 + 8 * k, 1.0 / Factorial(3 + 2 * k));
    Put(table, 0x258, 1.0 / Factorial(4)); // the exponential's quartic term
}
