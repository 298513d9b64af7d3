// Doubles and floats to and from 64-bit integers through the compiler's helper
// routines (which call one another), signed and unsigned, across the 32-bit halves,
// with fractions cut toward zero and integers past 2^53 rounded to a double.
#include "output.h"

// Sends each table entry through one conversion and prints the outcome. The tables are volatile,
// so the compiler has to convert at run time instead of folding the results into constants.
// Doubles are printed as bit patterns, which shows an error in the last place, and the signed and
// unsigned integer results also feed the return code.
static volatile double values[] = {
    0.0, 0.75, -0.75, 1.5, -2.5, 4294967295.5, 4294967296.0, -4294967297.25, 123456789012.75,
    -123456789012.75, 9007199254740993.0, 1e18, -1e18, 9.2e18, -9.2e18,
};
static volatile double unsigned_values[] = {0.5, 4294967296.5, 1e19, 1.8e19, 9223372036854775808.0};
static volatile float single_values[] = {-3.75f, 1e10f, -1e15f, 6e18f};
static volatile long long integers[] = {
    0, -1, 4294967295LL, -4294967296LL, 9007199254740993LL, -9007199254740995LL, 0x7FFFFFFFFFFFFFFFLL,
    -0x7FFFFFFFFFFFFFFFLL - 1,
};
static volatile unsigned long long unsigned_integers[] = {0xFFFFFFFFFFFFFFFFULL, 0x8000000000000401ULL, 12345678901234567ULL};

// Prints the high half first, as the 68k stores it: -1.0 gives 3220176896:0.
static void put_bits(double x) {
    union {
        double d;
        unsigned long w[2];
    } u = {x};
    put_number((long long)u.w[0]);
    put_text(":");
    put_number((long long)u.w[1]);
}

int program(void) {
    __asm__ volatile("fmove.l %0,%%fpcr" : : "d"(0x80));   // double precision, to nearest
    long long check = 0;
    put_text("signed");
    for (unsigned i = 0; i < sizeof values / sizeof values[0]; i++) {
        // -2.5 becomes -2, not -3.
        const long long v = (long long)values[i];
        put_text(" ");
        put_number(v);
        check ^= v;
    }
    put_text("\nunsigned");
    for (unsigned i = 0; i < sizeof unsigned_values / sizeof unsigned_values[0]; i++) {
        const unsigned long long v = (unsigned long long)unsigned_values[i];
        put_text(" ");
        // put_number takes a signed value, so results from 2^63 up would print as negative if they
        // were not split. 4294967296.5 prints as 1:0.
        put_number((long long)(v >> 32));
        put_text(":");
        put_number((long long)(v & 0xFFFFFFFFu));
        check += (long long)v;
    }
    put_text("\nsingle");
    for (unsigned i = 0; i < sizeof single_values / sizeof single_values[0]; i++) {
        put_text(" ");
        put_number((long long)single_values[i]);
    }
    put_text("\nback");
    for (unsigned i = 0; i < sizeof integers / sizeof integers[0]; i++) {
        put_text(" ");
        put_bits((double)integers[i]);
    }
    for (unsigned i = 0; i < sizeof unsigned_integers / sizeof unsigned_integers[0]; i++) {
        put_text(" ");
        // Doubles of this size are 2048 apart, so 0x8000000000000401 lies just past the halfway
        // point and rounds up to 0x8000000000000800.
        put_bits((double)unsigned_integers[i]);
    }
    put_text("\n");
    return (int)(check & 0x3F);
}
