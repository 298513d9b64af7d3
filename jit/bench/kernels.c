/* Kernels of the translator's benchmark, compiled twice from this one source:
   for the 68k (run through the JIT) and for the PowerPC (run natively). Each takes its
   repetition count, so that one call does a measurable amount of work. */
#include "kernels.h"

unsigned kernel_checksum(const unsigned char *p, int n, int reps) {
    unsigned a = 1, b = 0;
    while (reps-- > 0) {
        for (int i = 0; i < n; i++) {
            a += p[i];
            b += a;
        }
    }
    return b ^ a;
}

unsigned kernel_sort(int *v, int n, int reps) {
    unsigned sum = 0;
    while (reps-- > 0) {
        for (int i = 0; i < n; i++) v[i] = n - i + reps;
        for (int i = 1; i < n; i++) {
            int x = v[i], j = i - 1;
            while (j >= 0 && v[j] > x) {
                v[j + 1] = v[j];
                j--;
            }
            v[j + 1] = x;
        }
        sum += (unsigned)v[0] + (unsigned)v[n - 1];
    }
    return sum;
}

unsigned kernel_strings(char *buffer, const char *text, int reps) {
    unsigned same = 0;
    while (reps-- > 0) {
        char *d = buffer;
        const char *s = text;
        while ((*d++ = *s++) != 0) {
        }
        const char *a = buffer, *b = text;
        while (*a && *a == *b) {
            a++;
            b++;
        }
        same += (unsigned)(*a == *b);
    }
    return same;
}

unsigned kernel_interpret(const unsigned char *program, int steps) {
    int acc = 0, pc = 0, counter = 0;
    while (steps-- > 0) {
        const unsigned char op = program[pc], arg = program[pc + 1];
        switch (op) {
        case 0: acc += arg; pc += 2; break;
        case 1: acc -= arg; pc += 2; break;
        case 2: acc ^= counter; pc += 2; break;
        case 3: counter++; pc += 2; break;
        case 4: pc = (acc & 1) ? arg : pc + 2; break;
        default: pc = 0; break;
        }
    }
    return (unsigned)(acc + counter);
}

/* Floating-point loops: a dot product, a Horner-style scaled sum, a count by comparison
   and a single-precision sum. The values are small integers and binary fractions, so
   every result is exact and the two builds agree to the bit. */
unsigned kernel_float(const double *v, int n, int reps) {
    double dot = 0, scaled = 0;
    float single = 0;
    int positive = 0;
    while (reps-- > 0) {
        for (int i = 0; i + 1 < n; i++) dot += v[i] * v[i + 1];
        for (int i = 0; i < n; i++) scaled = scaled * 0.5 + v[i];
        for (int i = 0; i < n; i++) positive += v[i] > 0.5;
        for (int i = 0; i < n; i++) single += (float)v[i] * 0.25f;
    }
    return (unsigned)(int)dot ^ (unsigned)(int)(scaled * 1024) ^ (unsigned)positive ^ (unsigned)(int)single;
}
