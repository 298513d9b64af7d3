// 64-bit arithmetic: products, quotients and remainders through the compiler's helper
// routines, shifts across the halves, signed and unsigned.
#include "output.h"

// Volatile, so the operands are read at run time and the arithmetic cannot be folded while
// compiling.
static volatile long long seed = 0x123456789ABCDEFLL;
static volatile unsigned long long unsigned_seed = 18446744073709551557ULL;   // a prime below 2^64

int program(void) {
    unsigned long long x = (unsigned long long)seed;
    long long signed_sum = 0;
    for (int i = 1; i <= 40; i++) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        // Both shifts clear the sign bit before the casts, and the second term is never the
        // smaller, so y is never positive.
        const long long y = (long long)(x >> 7) - (long long)(x >> 3);
        // The divisor is never zero: it goes from -299 at i = 13 to 678 at i = 14, so both signs
        // are divided by.
        signed_sum += y / (i * 977 - 13000) + y % 1000003;
    }
    put_text("lcg ");
    put_number((long long)(x >> 1));
    put_text("\nsigned ");
    put_number(signed_sum);
    const unsigned long long big = unsigned_seed, divisor = unsigned_seed >> 34;
    put_text("\nunsigned ");
    put_number((long long)(big / divisor));
    put_text(" ");
    put_number((long long)(big % divisor));
    long long shifted = -0x7654321012345LL;
    put_text("\nshifts ");
    put_number(shifted >> 13);
    put_text(" ");
    // Shifted as unsigned, so zeros enter from the top, where the line above keeps the sign.
    put_number((long long)((unsigned long long)shifted << 21 >> 9));
    put_text("\n");
    // Between 1 and 64, so never zero.
    return (int)(x & 0x3F) + 1;
}
