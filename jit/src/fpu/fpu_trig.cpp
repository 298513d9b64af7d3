// The sine, cosine and tangent of translated floating-point code, called from the
// assembly glue in fpu_math.S (which saves the 68k register model around the call and
// runs it rounding to nearest).
//
// The argument is reduced by pi/2 against the bits of 2/pi (enough of them for any
// double, however large, and for the doubles closest to a multiple of pi/2, which a
// reduction by a rounded pi gets wholly wrong), to r = hi + lo in [-pi/4, pi/4] and the
// quadrant; then a sine or cosine series of r gives the result to within an ulp or so.
// This file is built without contraction: the exact steps below need their roundings
// where they are written.
#include <exec/types.h>
#include <cstdint>
#include <cstring>

extern "C" {
extern const ULONG JITFpuTwoOverPi[48]; // two zero words, then 2/pi from the binary point
double JITMathTrigonometry(double x, LONG which);
}

namespace {

constexpr LONG kSine = 0, kCosine = 1, kTangent = 2;

uint64_t Bits(double x) {
    uint64_t b;
    memcpy(&b, &x, 8);
    return b;
}

double FromBits(uint64_t b) {
    double x;
    memcpy(&x, &b, 8);
    return x;
}

// 2^e for a normal exponent.
double Pow2(int e) { return FromBits(uint64_t(e + 1023) << 52); }

constexpr double Factorial(int n) { return n <= 1 ? 1.0 : n * Factorial(n - 1); }

// pi/2 as the sum of two doubles (hi rounded to nearest, lo the rest rounded).
constexpr double kPiOver2Hi = 1.5707963267948966;    // 0x3FF921FB54442D18
constexpr double kPiOver2Lo = 6.123233995736766e-17; // 0x3C91A62633145C07

// 32 bits of the padded 2/pi table from bit p (bit 0 the first zero word's top bit).
ULONG TableBits(int p) {
    int word = p >> 5, shift = p & 31;
    ULONG v = JITFpuTwoOverPi[word] << shift;
    if (shift) v |= JITFpuTwoOverPi[word + 1] >> (32 - shift);
    return v;
}

struct Reduced {
    double hi, lo; // r = hi + lo, |r| <= pi/4 (and a little)
    ULONG quadrant;
};

// |x| (finite, at least pi/4) as k pi/2 + r.
Reduced Reduce(double ax) {
    uint64_t b = Bits(ax);
    int e = int(b >> 52) - 1075; // ax = m 2^e, m of 53 bits
    uint64_t m = (b & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    // m 2^e 2/pi modulo 4: the bits of 2/pi worth 2^(e-i) >= 4 m add multiples of 4,
    // so the window starts at the bit worth 2^-(e-1) (the padding's zeros before the
    // point) and takes 256 bits. With y the product m * window, m 2^e 2/pi = y 2^-254 +
    // (a multiple of 4) + less than 2^-199.
    ULONG w[8]; // least significant first
    int start = e - 1 + 63;
    for (int k = 0; k < 8; k++) w[7 - k] = TableBits(start + 32 * k);
    ULONG m0 = ULONG(m), m1 = ULONG(m >> 32);
    ULONG y[10] = {};
    for (int i = 0; i < 8; i++) {
        uint64_t carry = 0;
        for (int j = 0; j < 2; j++) {
            uint64_t t = uint64_t(w[i]) * (j ? m1 : m0) + y[i + j] + carry;
            y[i + j] = ULONG(t);
            carry = t >> 32;
        }
        for (int k = i + 2; carry && k < 10; k++) {
            uint64_t t = uint64_t(y[k]) + carry;
            y[k] = ULONG(t);
            carry = t >> 32;
        }
    }
    // The quadrant is bits 254-255, the fraction f the 254 below them, taken as 256 bits
    // g = f 2^256 (most significant first).
    ULONG quadrant = y[7] >> 30;
    ULONG g[8];
    for (int k = 0; k < 8; k++) {
        ULONG word = y[7 - k], below = k < 7 ? y[6 - k] : 0;
        if (k == 0) word &= 0x3FFFFFFF;
        g[k] = (word << 2) | (below >> 30);
    }
    // From f = 1/2 on, the next quadrant with f - 1.
    bool negative = g[0] & 0x80000000;
    if (negative) {
        quadrant++;
        uint64_t borrow = 0;
        for (int k = 7; k >= 0; k--) {
            uint64_t t = uint64_t(0) - g[k] - borrow;
            g[k] = ULONG(t);
            borrow = (t >> 32) & 1;
        }
    }
    // Normalise: 106 bits of |f| from its leading one, as two doubles.
    int first = 0;
    while (first < 8 && !g[first]) first++;
    if (first == 8) return {0.0, 0.0, quadrant & 3}; // cannot happen for a double
    int lead = __builtin_clz(g[first]);
    ULONG n[4];
    for (int k = 0; k < 4; k++) {
        int at = first + k;
        ULONG hiWord = at < 8 ? g[at] : 0, loWord = at + 1 < 8 ? g[at + 1] : 0;
        n[k] = lead ? (hiWord << lead) | (loWord >> (32 - lead)) : hiWord;
    }
    int scale = 32 * first + lead; // |f| = n 2^-(scale + 128), n's top bit set
    double h = double(n[0]) * 2097152.0 + double(n[1] >> 11);                      // 53 bits
    double l = double(n[1] & 0x7FF) * 4398046511104.0 + double(n[2]) * 1024.0 + double(n[3] >> 22); // 53 more
    double fh = h * Pow2(-(scale + 53)), fl = l * Pow2(-(scale + 106));
    // r = f pi/2, its product's rounding error kept exactly.
    double rh = fh * kPiOver2Hi;
    double rl = __builtin_fma(fh, kPiOver2Hi, -rh) + (fh * kPiOver2Lo + fl * kPiOver2Hi);
    double s = rh + rl;
    rl -= s - rh;
    if (negative) s = -s, rl = -rl;
    return {s, rl, quadrant & 3};
}

// The series' coefficients with their signs, highest power first: sine x^19 ... x^3,
// cosine x^20 ... x^4.
constexpr double Term(int k) { return ((k / 2) % 2 ? -1.0 : 1.0) / Factorial(k); }
constexpr double kSineTerms[] = {Term(19), Term(17), Term(15), Term(13), Term(11), Term(9), Term(7), Term(5), Term(3)};
constexpr double kCosineTerms[] = {Term(20), Term(18), Term(16), Term(14), Term(12), Term(10), Term(8), Term(6), Term(4)};
static_assert(kSineTerms[8] < 0 && kSineTerms[7] > 0 && kCosineTerms[8] > 0 && kCosineTerms[7] < 0);

// sin(hi + lo) and cos(hi + lo) for |hi + lo| <= pi/4, by their Taylor series (whose
// first left-out terms are below 2^-60 of the result there).
double Sine(double hi, double lo) {
    double z = hi * hi;
    double p = 0;
    for (double c : kSineTerms) p = p * z + c;
    return hi + (hi * z * p + lo * (1.0 - 0.5 * z));
}

double Cosine(double hi, double lo) {
    double z = hi * hi;
    double zError = __builtin_fma(hi, hi, -z); // hi^2 = z + zError exactly
    double q = 0;
    for (double c : kCosineTerms) q = q * z + c;
    double half = 0.5 * z;
    double w = 1.0 - half;
    double tail = (1.0 - w) - half; // what the subtraction rounded away, exactly
    return w + (tail + (z * z * q - 0.5 * zError - hi * lo));
}

} // namespace

// which: 0 sine, 1 cosine, 2 tangent. Infinities give the default NaN, NaNs themselves.
double JITMathTrigonometry(double x, LONG which) {
    uint64_t b = Bits(x);
    bool negative = b >> 63;
    double ax = FromBits(b & ~(uint64_t(1) << 63));
    if ((b >> 52 & 0x7FF) == 0x7FF) return ax == ax ? FromBits(0x7FF8000000000000ull) : x + x;
    Reduced r = ax < 0.785 ? Reduced{ax, 0.0, 0} : Reduce(ax);
    double result;
    if (which == kTangent) {
        double s = Sine(r.hi, r.lo), c = Cosine(r.hi, r.lo);
        result = r.quadrant & 1 ? -c / s : s / c;
    } else {
        ULONG q = (r.quadrant + (which == kCosine ? 1 : 0)) & 3; // cos x = sin(x + pi/2)
        result = q & 1 ? Cosine(r.hi, r.lo) : Sine(r.hi, r.lo);
        if (q & 2) result = -result;
    }
    // The sine and tangent are odd, the cosine even.
    return negative && which != kCosine ? -result : result;
}
