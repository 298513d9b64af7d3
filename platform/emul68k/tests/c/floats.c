// Floating point in float and double as the compiler's 68881 code does it: arithmetic,
// conversions to and from integers, comparisons that branch, a Newton square root, a
// series, single-precision rounding, and values printed through their bit patterns.
// The program rounds every result to double precision (FPCR), as a program must that
// wants the same doubles from a 68881 and from a processor without extended registers.
#include "output.h"

static volatile double seed = 1.0 / 3.0;
static volatile float single_seed = 0.1f;

static void put_bits(double x) {
    union {
        double d;
        unsigned long w[2];
    } u = {x};
    put_text(" ");
    put_number((long long)u.w[0]);
    put_text(":");
    put_number((long long)u.w[1]);
}

static double newton_root(double x) {
    double y = x > 1 ? x / 2 : 1;
    for (int i = 0; i < 60 && y * y != x; i++) y = (y + x / y) / 2;
    return y;
}

int program(void) {
    __asm__ volatile("fmove.l %0,%%fpcr" : : "d"(0x80));   // double precision, to nearest
    double sum = 0;
    for (int i = 1; i <= 200; i++) sum += 1.0 / ((double)i * i);
    put_text("basel");
    put_bits(sum);
    float fsum = 0;
    for (int i = 0; i < 100; i++) fsum += single_seed * (float)i;
    put_text("\nsingle");
    put_bits(fsum);
    put_text("\nroots");
    for (int n = 2; n < 40; n += 7) put_bits(newton_root(n));
    put_text("\nconvert");
    int truncated = 0, negatives = 0;
    for (int i = -50; i < 50; i++) {
        const double x = i * seed * 7.25;
        truncated += (int)x;
        negatives += x < 0;
        if (x >= 3.5 && x < 12) truncated ^= 0x40;
    }
    put_text(" ");
    put_number(truncated);
    put_text(" ");
    put_number(negatives);
    // An alternating series, divisions and a product rounded to single precision.
    double pi4 = 0;
    for (int k = 0; k < 500; k++) pi4 += (k & 1 ? -1.0 : 1.0) / (2 * k + 1);
    put_text("\nleibniz");
    put_bits(pi4 * 4);
    const float product = (float)(seed * 3.0e8);
    put_text("\nproduct");
    put_bits(product);
    // Kept in memory as a double, so that it overflows where a double does.
    volatile double big = 1;
    int doublings = 0;
    while (big * 2 > big && doublings < 2000) {
        big *= 2;
        doublings++;
    }
    put_text("\ndoublings ");
    put_number(doublings);
    put_text("\n");
    return (int)(sum * 10) + doublings % 7;
}
