// A program that enables floating-point exceptions and meets them: division by zero,
// an inexact quotient, an operand error and an overflow. It runs on to its end and
// prints each result (a NaN as such: the units' default NaNs differ) with the condition
// codes of the status register and the exception enables and rounding mode of the
// control register as it reads them back.
#include "output.h"

static volatile double zero = 0.0, one = 1.0, three = 3.0, huge = 1e308;

static void set_fpcr(unsigned long value) { __asm__ volatile("fmove.l %0,%%fpcr" : : "d"(value)); }

// The status register just after the value was made (the value is the asm's input, so
// the compiler cannot move the operation past the read).
static unsigned long fpsr_after(double value) {
    unsigned long status;
    __asm__ volatile("fmove.l %%fpsr,%0" : "=d"(status) : "f"(value));
    return status;
}

static unsigned long fpcr(void) {
    unsigned long control;
    __asm__ volatile("fmove.l %%fpcr,%0" : "=d"(control));
    return control;
}

static void report(const char *name, double value) {
    union {
        double d;
        unsigned long w[2];
    } u = {value};
    put_text(name);
    if (value != value) {
        put_text(" NaN");
    } else {
        put_text(" ");
        put_number((long long)u.w[0]);
        put_text(":");
        put_number((long long)u.w[1]);
    }
    put_text(" condition codes ");
    put_number((long long)(fpsr_after(value) >> 24 & 15));
    put_text(" control ");
    put_number((long long)(fpcr() & 0xFE30));
    put_text("\n");
}

int program(void) {
    output_length = 0;
    set_fpcr(0x480); // divide by zero enabled, double precision
    report("1/0", one / zero);
    set_fpcr(0x280); // inexact
    report("1/3", one / three);
    set_fpcr(0x60A0); // operand error and signaling NaN, toward minus infinity
    report("0/0", zero / zero);
    set_fpcr(0x1080); // overflow
    report("1e308*10", huge * 10.0);
    set_fpcr(0x7E80); // all of them
    report("-1/0", -one / zero);
    set_fpcr(0);
    return 3;
}
