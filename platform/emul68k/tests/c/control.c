// Loops, a switch the compiler makes a jump table of, calls through function pointers
// and recursion.
#include "output.h"

// Boils each kind of control flow down to a number and prints it, so that a wrong branch, call
// target or return shows up in the output.
static int classify(int n) {
    // An argument of 40 leaves remainder 4 and returns 160; remainder 8 takes the default.
    switch (n % 9) {
    case 0: return n * 3;
    case 1: return n + 7;
    case 2: return n ^ 0x55;
    case 3: return n - 100;
    case 4: return n << 2;
    case 5: return n >> 1;
    case 6: return -n;
    case 7: return n & 0x3C;
    default: return 1;
    }
}

static int twice(int x) { return 2 * x; }
static int square(int x) { return x * x; }
static int negate(int x) { return -x; }
static int (*const operations[])(int) = {twice, square, negate};

// For m = 2 the result is 2n + 3, so the call with n = 3 prints 9.
static int ackermann(int m, int n) {
    if (m == 0) return n + 1;
    if (n == 0) return ackermann(m - 1, 1);
    return ackermann(m - 1, ackermann(m, n - 1));
}

static unsigned fibonacci(unsigned n) { return n < 2 ? n : fibonacci(n - 1) + fibonacci(n - 2); }

int program(void) {
    long sum = 0;
    for (int i = -40; i < 200; i++) sum += classify(i < 0 ? -i : i);
    put_text("switch ");
    put_number(sum);
    long folded = 0;
    for (int i = 0; i < 30; i++) folded = folded * 3 + operations[i % 3](i);
    put_text("\npointers ");
    put_number(folded);
    put_text("\nackermann ");
    put_number(ackermann(2, 3));
    put_text("\nfibonacci ");
    put_number(fibonacci(20));
    put_text("\n");
    // The mask keeps the return code between 0 and 127.
    return (int)(sum & 0x7F);
}
