// Double-precision sine, cosine, tangent and arc tangents, correctly rounded but in the
// rarest cases: the C library's own trap on some of the processors the system runs on.
// Everything is worked in double-double arithmetic (a value as the unrounded sum of two
// doubles, about 106 bits) and rounded once at the end. Large arguments are reduced by pi/2
// with the bits of 2/pi as a long integer product, so that no argument loses its angle.
// Built without floating-point contraction: the exact sums and products below depend on
// each operation being rounded as written.
#include <tavro/soft_trig.h>
#include <cmath>
#include <cstdint>

namespace tavro {
namespace {

struct DD {
    double hi, lo;
};

DD TwoSum(double a, double b) {
    const double s = a + b, bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}
// |a| >= |b|, or a == 0.
DD FastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}
DD TwoProduct(double a, double b) {
    const double p = a * b;
    return {p, std::fma(a, b, -p)};
}
DD Add(DD x, DD y) {
    DD s = TwoSum(x.hi, y.hi);
    const DD t = TwoSum(x.lo, y.lo);
    s = FastTwoSum(s.hi, s.lo + t.hi);
    return FastTwoSum(s.hi, s.lo + t.lo);
}
DD Negative(DD x) { return {-x.hi, -x.lo}; }
DD Multiply(DD x, DD y) {
    const DD p = TwoProduct(x.hi, y.hi);
    return FastTwoSum(p.hi, p.lo + (x.hi * y.lo + x.lo * y.hi));
}
DD Divide(DD x, DD y) {
    const double q1 = x.hi / y.hi;
    DD r = Add(x, Negative(Multiply(y, {q1, 0})));
    const double q2 = r.hi / y.hi;
    r = Add(r, Negative(Multiply(y, {q2, 0})));
    const double q3 = r.hi / y.hi;
    return Add(FastTwoSum(q1, q2), {q3, 0});
}

constexpr DD kHalfPi = {1.5707963267948966, 6.123233995736766e-17};
constexpr DD kPi = {3.141592653589793, 1.2246467991473532e-16};
constexpr DD kQuarterPi = {0.7853981633974483, 3.061616997868383e-17};
constexpr DD kThreeQuarterPi = {2.356194490192345, 9.184850993605148e-17};
// Below this the sine, tangent and arc tangent of x round to x, the cosine to 1.
constexpr double kTiny = 0x1p-27;

// 2/pi in 32-bit words, the most significant first (word k holds the bits of weight
// 2^-(32k + 1) to 2^-(32k + 32)): enough for the largest doubles.
constexpr uint32_t kTwoOverPi[40] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041,
    0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C,
    0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484, 0xE99C7026, 0xB45F7E41,
    0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D,
    0x7527BAC7, 0xEBE5F17B, 0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08,
    0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D
};

// (-1)^n / (2n + 1)! and (-1)^n / (2n)!: the series of sin r / r and cos r for |r| <= pi/4.
constexpr DD kSineSeries[16] = {
    {1.0, 0.0},
    {-0.16666666666666666, -9.25185853854297e-18},
    {0.008333333333333333, 1.1564823173178714e-19},
    {-0.0001984126984126984, -1.7209558293420705e-22},
    {2.7557319223985893e-06, -1.858393274046472e-22},
    {-2.505210838544172e-08, 1.448814070935912e-24},
    {1.6059043836821613e-10, 1.2585294588752098e-26},
    {-7.647163731819816e-13, -7.03872877733453e-30},
    {2.8114572543455206e-15, 1.6508842730861433e-31},
    {-8.22063524662433e-18, -2.2141894119604265e-34},
    {1.9572941063391263e-20, -1.3643503830087908e-36},
    {-3.868170170630684e-23, 8.843177655482344e-40},
    {6.446950284384474e-26, -1.9330404233703465e-42},
    {-9.183689863795546e-29, -1.4303150396787322e-45},
    {1.1309962886447716e-31, 1.0498015412959506e-47},
    {-1.216125041553518e-34, -5.586290567888806e-51},
};
constexpr DD kCosineSeries[16] = {
    {1.0, 0.0},
    {-0.5, 0.0},
    {0.041666666666666664, 2.3129646346357427e-18},
    {-0.001388888888888889, 5.300543954373577e-20},
    {2.48015873015873e-05, 2.1511947866775882e-23},
    {-2.755731922398589e-07, -2.3767714622250297e-23},
    {2.08767569878681e-09, -1.20734505911326e-25},
    {-1.1470745597729725e-11, -2.0655512752830745e-28},
    {4.779477332387385e-14, 4.399205485834081e-31},
    {-1.5619206968586225e-16, -1.1910679660273754e-32},
    {4.110317623312165e-19, 1.4412973378659527e-36},
    {-8.896791392450574e-22, 7.911402614872376e-38},
    {1.6117375710961184e-24, -3.6846573564509766e-41},
    {-2.4795962632247976e-27, 1.2953730964765229e-43},
    {3.279889237069838e-30, 1.5117542744029879e-46},
    {-3.7699876288159054e-33, -2.5870347832750324e-49},
};
// (-1)^n / (2n + 1): the series of atan t / t for |t| <= 1/128.
constexpr DD kArcTangentSeries[10] = {
    {1.0, 0.0},
    {-0.3333333333333333, -1.850371707708594e-17},
    {0.2, -1.1102230246251566e-17},
    {-0.14285714285714285, -7.93016446160826e-18},
    {0.1111111111111111, 6.1679056923619804e-18},
    {-0.09090909090909091, 2.523234146875356e-18},
    {0.07692307692307693, -4.270088556250602e-18},
    {-0.06666666666666667, -9.251858538542971e-19},
    {0.058823529411764705, 8.163404592832033e-19},
    {-0.05263157894736842, -2.921639538487254e-18},
};
// atan(i / 64), i = 0 ... 64.
constexpr DD kArcTangentTable[65] = {
    {0.0, 0.0},
    {0.015623728620476831, -4.913600136566304e-19},
    {0.031239833430268277, -1.188442711587748e-18},
    {0.046840712915969654, -1.655677442254952e-19},
    {0.06241880999595735, -1.5490756308295046e-18},
    {0.0779666338315423, 5.804551873143357e-18},
    {0.09347678115858947, -6.2844725995420954e-18},
    {0.10894195698986579, 6.8267122072409585e-18},
    {0.12435499454676144, -3.1253241424539383e-18},
    {0.13970887428916365, -2.9579864247315813e-18},
    {0.15499674192394097, 9.585415594114324e-18},
    {0.1702119252854744, -3.541164079802125e-18},
    {0.18534794999569476, 4.180692268843079e-18},
    {0.2003985538258785, 3.1399542871844493e-18},
    {0.21535769969773805, 4.738160130078733e-19},
    {0.23021958727684372, 1.2313404529142703e-17},
    {0.24497866312686414, 1.0698755618734451e-17},
    {0.2596296294082575, 1.9238754924615304e-17},
    {0.2741674511196588, 8.261353575163773e-18},
    {0.2885873618940774, -1.428369957377257e-17},
    {0.3028848683749714, -1.1010827903001369e-17},
    {0.31705575320914703, -1.893928924292642e-17},
    {0.3310960767041321, -7.952610375793799e-18},
    {0.34500217720710513, -2.2938804755578304e-17},
    {0.35877067027057225, -2.4623815582638635e-17},
    {0.3723984466767542, 1.9612311504845653e-17},
    {0.38588266939807375, 2.378822732491941e-17},
    {0.39922076957525254, 2.246598105617042e-17},
    {0.4124104415973873, -1.587652227770689e-17},
    {0.42544963737004227, 2.3315530741892885e-17},
    {0.43833655985795783, -2.494277030626541e-17},
    {0.4510696559885235, -2.2703795229420475e-17},
    {0.4636476090008061, 2.2698777452961687e-17},
    {0.4760693303227612, 1.4654487332256713e-17},
    {0.48833395105640554, -1.1373236189329585e-17},
    {0.5004408131472942, -4.7181675085518756e-17},
    {0.5123894603107377, -2.5462781472855804e-17},
    {0.5241796287829132, 5.520094119641666e-18},
    {0.5358112379604637, -4.0637956834825575e-18},
    {0.5472843809874369, 4.923709671396255e-17},
    {0.5585993153435624, -5.4556305485916264e-18},
    {0.5697564534829784, 1.2255062085054184e-17},
    {0.5807563535676704, -1.441464378193067e-17},
    {0.5915997103351114, 4.920495453686772e-17},
    {0.6022873461349642, 2.950430737228402e-17},
    {0.6128202021652414, -3.1552061848586226e-17},
    {0.6231993299340659, 2.672403885140095e-17},
    {0.6334258829691446, -2.7290767436015276e-17},
    {0.6435011087932844, 1.5834785051444286e-17},
    {0.6534263411807619, 3.5800634857340095e-17},
    {0.6632029927060933, -3.076054864429649e-17},
    {0.6728325475937632, -1.899315009714705e-17},
    {0.6823165548747481, 6.943223671560008e-18},
    {0.6916566218531999, -8.117151192285796e-18},
    {0.7008544078844502, -1.987626234335816e-17},
    {0.7099116184635249, -4.597166450584887e-17},
    {0.7188299996216245, -2.1478388444456983e-17},
    {0.7276113326265107, 2.569325697391839e-18},
    {0.7362574289814281, 3.473937648299457e-17},
    {0.7447701257160751, 3.708315849135547e-17},
    {0.7531512809621944, -2.4256934659182068e-17},
    {0.7614027698055784, 9.850030332752822e-18},
    {0.7695264804056583, -3.704991905602721e-17},
    {0.7775243103733478, -2.6676490951944502e-17},
    {0.7853981633974483, 3.061616997868383e-17},
};

// The series sum c[0] + c[1] z + c[2] z^2 ... by Horner's rule.
template <size_t N> DD Series(const DD (&c)[N], DD z) {
    DD sum = c[N - 1];
    for (size_t n = N - 1; n-- > 0;) sum = Add(Multiply(sum, z), c[n]);
    return sum;
}

DD SineSmall(DD r) { return Multiply(r, Series(kSineSeries, Multiply(r, r))); }
DD CosineSmall(DD r) { return Series(kCosineSeries, Multiply(r, r)); }

// Bits [from, from + count) of the little-endian word array (count <= 53); those below
// bit 0 read as zeros.
uint64_t BitsOf(const uint32_t *words, int from, int count) {
    uint64_t bits = 0;
    for (int b = from + count - 1; b >= from; b--) bits = (bits << 1) | (b >= 0 ? (words[b / 32] >> (b % 32)) & 1 : 0);
    return bits;
}

// x (finite, x > pi/4) as q pi/2 + r with |r| <= pi/4 about; answers q mod 4. The product
// of x's 53-bit integer with the words of 2/pi that reach its fraction is worked exactly.
int Reduce(double x, DD *r) {
    int exponent;
    const double fraction = std::frexp(x, &exponent);
    const uint64_t mantissa = uint64_t(std::ldexp(fraction, 53));
    const int e = exponent - 53; // x = mantissa * 2^e
    // Words whose every bit gives a multiple of 4 once multiplied are left out.
    constexpr int kWords = 9;
    const int first = e >= 2 ? (e - 2) / 32 : 0;
    uint32_t product[kWords + 2] = {};
    const uint32_t m[2] = {uint32_t(mantissa), uint32_t(mantissa >> 32)};
    for (int i = 0; i < kWords; i++) {
        const uint64_t w = kTwoOverPi[first + kWords - 1 - i];
        uint64_t carry = 0;
        for (int k = 0; k < 2; k++) {
            const uint64_t t = w * m[k] + product[i + k] + carry;
            product[i + k] = uint32_t(t);
            carry = t >> 32;
        }
        for (int k = i + 2; carry && k < kWords + 2; k++) {
            const uint64_t t = uint64_t(product[k]) + carry;
            product[k] = uint32_t(t);
            carry = t >> 32;
        }
    }
    // The product has s bits of fraction: its two bits above them are the quadrant.
    const int s = 32 * (first + kWords) - e;
    int quadrant = int(BitsOf(product, s, 2));
    const bool up = BitsOf(product, s - 1, 1) != 0;
    // The fraction, or its distance to 1 when it rounds up, as an integer of s bits.
    uint32_t rest[kWords + 2];
    for (int i = 0; i < kWords + 2; i++) rest[i] = i * 32 < s ? product[i] : 0;
    if (s % 32) rest[s / 32] &= (uint32_t(1) << (s % 32)) - 1;
    if (up) {
        quadrant++;
        uint64_t borrow = 1;
        for (int i = 0; i < kWords + 2; i++) {
            const uint64_t t = uint64_t(~rest[i]) + borrow;
            rest[i] = uint32_t(t);
            borrow = t >> 32;
        }
        if (s % 32) rest[s / 32] &= (uint32_t(1) << (s % 32)) - 1;
        for (int i = (s + 31) / 32; i < kWords + 2; i++) rest[i] = 0;
    }
    int top = s - 1;
    while (top >= 0 && !((rest[top / 32] >> (top % 32)) & 1)) top--;
    if (top < 0) {
        *r = {0, 0};
        return quadrant & 3;
    }
    // Three runs of 53 bits from the top: the fraction to far more than double-double.
    const double a = std::ldexp(double(BitsOf(rest, top - 52, 53)), top - 52 - s);
    const double b = std::ldexp(double(BitsOf(rest, top - 105, 53)), top - 105 - s);
    const double c = std::ldexp(double(BitsOf(rest, top - 158, 53)), top - 158 - s);
    DD f = Add(FastTwoSum(a, b), {c, 0});
    if (up) f = Negative(f);
    *r = Multiply(f, kHalfPi);
    return quadrant & 3;
}

// atan u for 0 <= u <= 1: atan(c) of the nearest table point and atan of the rest,
// (u - c) / (1 + u c), which is below 1/128.
DD ArcTangentUnit(DD u) {
    const int i = int(u.hi * 64 + 0.5);
    const double c = i / 64.0;
    const DD t = Divide(Add(u, {-c, 0}), Add({1, 0}, Multiply(u, {c, 0})));
    return Add(kArcTangentTable[i], Multiply(t, Series(kArcTangentSeries, Multiply(t, t))));
}

// sin (which = 0) or cos (which = 1) of x by its quadrant.
double SineOrCosine(double x, int which) {
    if (!std::isfinite(x)) return x - x;
    const double ax = std::fabs(x);
    if (ax < kTiny) return which ? 1.0 : x;
    DD r = {ax, 0};
    const int quadrant = ax <= kQuarterPi.hi ? 0 : Reduce(ax, &r);
    // sin(q pi/2 + r) for q = 0 ... 3: sin r, cos r, -sin r, -cos r; cos is sin a quadrant on.
    const int q = (quadrant + which) & 3;
    double v = (q & 1 ? CosineSmall(r) : SineSmall(r)).hi;
    if (q & 2) v = -v;
    return which == 0 && x < 0 ? -v : v;
}

} // namespace

double Sine(double x) { return SineOrCosine(x, 0); }

double Cosine(double x) { return SineOrCosine(x, 1); }

void SineCosine(double x, double *s, double *c) {
    *s = Sine(x);
    *c = Cosine(x);
}

double Tangent(double x) {
    if (!std::isfinite(x)) return x - x;
    const double ax = std::fabs(x);
    if (ax < kTiny) return x;
    DD r = {ax, 0};
    const int quadrant = ax <= kQuarterPi.hi ? 0 : Reduce(ax, &r);
    // tan(r + pi/2) = -cos r / sin r.
    const double v = quadrant & 1 ? -Divide(CosineSmall(r), SineSmall(r)).hi : Divide(SineSmall(r), CosineSmall(r)).hi;
    return x < 0 ? -v : v;
}

double ArcTangent2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const bool negativeX = std::signbit(x);
    double angle;
    if (std::isinf(y)) {
        angle = std::isinf(x) ? (negativeX ? kThreeQuarterPi.hi : kQuarterPi.hi) : kHalfPi.hi;
    } else if (std::isinf(x) || y == 0) {
        angle = negativeX ? kPi.hi : 0.0;
    } else if (x == 0) {
        angle = kHalfPi.hi;
    } else {
        double ay = std::fabs(y), ax = std::fabs(x);
        const bool steep = ay > ax;
        double num = steep ? ax : ay, den = steep ? ay : ax; // num / den <= 1
        // Small operands are brought up (the quotient stays) so that the division's
        // remainder is exact.
        if (den < 0x1p-500) {
            num = std::ldexp(num, 600);
            den = std::ldexp(den, 600);
        }
        const double q = num / den;
        DD theta;
        if (q < 0x1p-400) {
            // atan q rounds to the quotient itself here.
            theta = {q, 0};
        } else {
            const DD u = FastTwoSum(q, std::fma(-q, den, num) / den);
            theta = ArcTangentUnit(u);
        }
        if (steep) theta = Add(kHalfPi, Negative(theta));
        if (negativeX) theta = Add(kPi, Negative(theta));
        angle = theta.hi;
    }
    return std::signbit(y) ? -angle : angle;
}

double ArcTangentRounded(double x) {
    if (std::isnan(x)) return x + x;
    const double ax = std::fabs(x);
    if (ax < kTiny) return x;
    double v;
    if (std::isinf(x))
        v = kHalfPi.hi;
    else if (ax <= 1)
        v = ArcTangentUnit({ax, 0}).hi;
    else
        v = Add(kHalfPi, Negative(ArcTangentUnit(Divide({1, 0}, {ax, 0})))).hi;
    return x < 0 ? -v : v;
}

} // namespace tavro
