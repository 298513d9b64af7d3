#ifndef MIRABEL_TESTS_JIT_CALLS_H
#define MIRABEL_TESTS_JIT_CALLS_H
// C-callable doors into JITEnter and JITLookup, which take and return their values in
// fixed registers. The doors leave the host's registers to JITEnter itself and report
// every one it failed to give back.
#include <interfaces/mirabel.h>

struct JITContext;

struct JITEnterResult {
    ULONG r3, r10, r11, r14, r18;
    ULONG lostGprs; // bit n: rn (2, 13, 15-17, 19-31) differed after the return
    ULONG lostFprs; // bit n: fn (14-31) differed
    ULONG lostCr;   // CR fields 2-4 that differed (as a 4-bit-per-field mask)
};

// What r14 holds when the door enters JITEnter; an exit without a code gives it back.
constexpr ULONG kJITCallR14 = 0x5A0E000E;

extern "C" {
// Calls the JITEnter entry with r3, r4 = pc, r5 = context, r6-r9 = the register file,
// r16 = the FPU constant table.
void JITEnterCall(void (*enter)(), ULONG r3, ULONG pc, JITContext *context, ULONG *d, ULONG *a, double *fp,
                  UBYTE *ccr, const double *fpTable, JITEnterResult *out);
// Calls the JITLookup entry with r17 = context and r18 = address; returns r7.
// *kept is 1 when r3-r6, r10-r12, r14-r16, r19-r31 and CR1-CR7 came back unchanged.
ULONG JITLookupCall(void (*lookup)(), JITContext *context, ULONG address, ULONG *kept);
}

#endif
