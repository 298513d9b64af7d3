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
    // ln x = 2 (u + u^3/3 + u^5/5 + ...) with u = (x - 1) / (x + 1): the terms from u^3.
    for (int k = 0; k < 4; k++) Put(table, 0x128 + 8 * k, 2.0 / (3 + 2 * k));
    Put(table, 0x190, kLn2);
    Put(table, 0x1A0, kPi / 2);
    Put(table, 0x1B0, 3 * kPi / 2);
    Put(table, 0x1B8, kPi);
    Put(table, 0x1C0, 2 * kPi);
    Put(table, 0x1C8, 1 / (2 * kPi));
    Put(table, 0x1D0, 1 / kLn2);
    Put(table, 0x1D8, 1.0 / 1024);
    // sin x = x - x^3/3! + x^5/5! - ...: ten coefficients from the x^3 term.
    for (int k = 0; k < 10; k++) Put(table, 0x1E0 + 8 * k, (k % 2 ? 1.0 : -1.0) / Factorial(3 + 2 * k));
    Put(table, 0x258, 1.0 / Factorial(4));
}
