/* The math library of translated floating-point code: arctangent, sine, cosine,
 * tangent, exponential and natural logarithm of doubles (the C library's double
 * trigonometry is not usable here: translated code runs with the 68k register model live).
 *
 * Called with link: f10 = x, r10 = the caller's FPU constant table (coefficients and
 * constants at fixed offsets), result in f11. They use r0, r9, r11, r12, f0, f9, f12,
 * f13, CR0, CR6 and the context's FP scratch; every other register is left alone.
 */
#include <mirabel/layout.h>

/* Offsets of the caller's constant table. */
#define C_ONE 0x000
#define C_TWO 0x078
#define C_LOG_B1 0x128
#define C_LOG_B2 0x130
#define C_LOG_B3 0x138
#define C_LOG_B4 0x140
#define C_LN2 0x190
#define C_1_LN2 0x1D0
#define C_2_M10 0x1D8
#define C_EXP_A3 0x1E0
#define C_EXP_A4 0x258

#define BITS 8                /* scratch double whose words the routines take apart */

    .section ".text"
    .align 2

/* r11 = the address of `label`, found relative to this code; LR kept in r0. */
    .macro address_of label
    mflr    %r0
    bcl     20, 31, 1f
1:  mflr    %r11
    mtlr    %r0
    addis   %r11, %r11, (\label - 1b)@ha
    addi    %r11, %r11, (\label - 1b)@l
    .endm

/* f12 = the signed 32-bit integer in r9 as a double (the 2^52 + 2^31 method). */
    .macro int_to_double
    xoris   %r9, %r9, 0x8000
    stw     %r9, 4(%r17)
    lfd     %f12, 0(%r17)
    fsub    %f12, %f12, %f27
    .endm

/* f0 = the double with high word r9, low word 0. */
    .macro double_from_high
    stw     %r9, BITS(%r17)
    li      %r9, 0
    stw     %r9, BITS+4(%r17)
    lfd     %f0, BITS(%r17)
    .endm

/* Arctangent. Below 1/16: x + x z P(z); from 16 on: pi/2 + c + c w Q(w) with
 * c = -1/x; between: the table's value at the breakpoint y next to x plus the series of
 * t = (x - y) / (1 + x y). Worked on |x|, the sign put back at the end. */
    .globl JITMathAtan
    .hidden JITMathAtan
    .type JITMathAtan, @function
JITMathAtan:
    address_of .Latan_constants
    stfd    %f10, BITS(%r17)
    lwz     %r9, BITS(%r17)
    cmpwi   %cr6, %r9, 0                /* LT: x is negative */
    fabs    %f9, %f10
    rlwinm  %r12, %r9, 12, 21, 31       /* exponent field */
    cmpwi   %r12, 0x3FB
    blt     .Latan_small
    cmpwi   %r12, 0x403
    bge     .Latan_large
    addi    %r12, %r12, -0x3FB          /* table index: exponent * 16 + 4 mantissa bits */
    slwi    %r12, %r12, 7
    rlwinm  %r0, %r9, 19, 25, 28
    add     %r12, %r12, %r0
    rlwinm  %r9, %r9, 0, 1, 15          /* y: |x| cut after 4 mantissa bits, the 5th set */
    ori     %r9, %r9, 0x8000
    double_from_high
    lfd     %f13, .Latan_one - .Latan_constants(%r11)
    fmadd   %f12, %f9, %f0, %f13        /* 1 + x y */
    fsub    %f9, %f9, %f0
    fdiv    %f9, %f9, %f12              /* t */
    fmul    %f12, %f9, %f9              /* z */
    lfd     %f0, .Latan_k2 - .Latan_constants(%r11)
    fadd    %f13, %f12, %f0
    lfd     %f0, .Latan_k1 - .Latan_constants(%r11)
    fmadd   %f13, %f13, %f12, %f0
    lfd     %f0, .Latan_k0 - .Latan_constants(%r11)
    fmul    %f13, %f13, %f0
    fmul    %f13, %f13, %f12
    fmadd   %f13, %f13, %f9, %f9        /* t + k0 t z (z^2 + k2 z + k1) */
    addi    %r11, %r11, JITFpuAtanTable - .Latan_constants
    lfdx    %f0, %r11, %r12
    fadd    %f11, %f0, %f13
    b       .Latan_sign
.Latan_small:
    fmul    %f12, %f9, %f9
    addi    %r11, %r11, .Latan_p - .Latan_constants
    lfd     %f13, 40(%r11)
    .irp off, 32, 24, 16, 8, 0
    lfd     %f0, \off(%r11)
    fmadd   %f13, %f13, %f12, %f0
    .endr
    fmul    %f13, %f13, %f12
    fmadd   %f11, %f13, %f9, %f9
    b       .Latan_sign
.Latan_large:
    lfd     %f0, .Latan_one - .Latan_constants(%r11)
    fdiv    %f9, %f0, %f9
    fneg    %f9, %f9                    /* c */
    fmul    %f12, %f9, %f9              /* w */
    lfd     %f0, .Latan_pi_2 - .Latan_constants(%r11)
    addi    %r11, %r11, .Latan_q - .Latan_constants
    fadd    %f11, %f9, %f0
    lfd     %f13, 32(%r11)
    .irp off, 24, 16, 8, 0
    lfd     %f0, \off(%r11)
    fmadd   %f13, %f13, %f12, %f0
    .endr
    fmul    %f13, %f13, %f12
    fmul    %f13, %f13, %f9
    fadd    %f11, %f11, %f13
.Latan_sign:
    bgelr   %cr6
    fneg    %f11, %f11
    blr
    .size JITMathAtan, . - JITMathAtan

/* Sine, cosine and tangent: compiled code (fpu_trig.cpp), whose argument reduction
 * needs far more bits of pi than a double holds. Like the native-call glue this moves
 * to the host's stack below JITEnter's frame (r1 is the 68k stack pointer here) and
 * keeps every register but f11 and r11, the count register, XER and the FPSCR (the
 * 68k's rounding and enables are set aside: the routine rounds to nearest, traps off). */
#define T_SAVE 288            /* 16-aligned; 0 back link, 4 the callee's LR word */
#define T_LR 8
#define T_CR 12
#define T_CTR 16
#define T_XER 20
#define T_GPRS 24             /* r2-r31: 24 ... 143 */
#define T_RESULT 144
#define T_FPSCR 152
#define T_FPRS 160            /* f0-f13: 160 ... 271 */

    .globl JITMathSin
    .hidden JITMathSin
    .type JITMathSin, @function
JITMathSin:
    li      %r11, 0
    b       JITMathTrig
    .size JITMathSin, . - JITMathSin

    .globl JITMathCos
    .hidden JITMathCos
    .type JITMathCos, @function
JITMathCos:
    li      %r11, 1
    b       JITMathTrig
    .size JITMathCos, . - JITMathCos

/* r11 = 0 sine, 1 cosine, 2 tangent. */
    .globl JITMathTrig
    .hidden JITMathTrig
    .type JITMathTrig, @function
JITMathTrig:
    lwz     %r12, CTX_HOSTSTACK(%r17)
    addi    %r12, %r12, -16
    rlwinm  %r12, %r12, 0, 0, 27        /* the anchor: 16-aligned, below JITEnter's frame */
    stw     %r1, 0(%r12)                /* it holds the 68k stack pointer */
    addi    %r1, %r12, -T_SAVE
    stw     %r12, 0(%r1)
    stmw    %r2, T_GPRS(%r1)
    mflr    %r0
    stw     %r0, T_LR(%r1)
    mfcr    %r0
    stw     %r0, T_CR(%r1)
    mfctr   %r0
    stw     %r0, T_CTR(%r1)
    mfxer   %r0
    stw     %r0, T_XER(%r1)
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13
    stfd    %f\n, T_FPRS+8*\n(%r1)
    .endr
    mffs    %f0
    stfd    %f0, T_FPSCR(%r1)
    mtfsf   0xff, %f31                  /* +0.0: to nearest, no traps */
    fmr     %f1, %f10
    mr      %r3, %r11
    lwz     %r2, CTX_HOSTR2(%r17)
    lwz     %r13, CTX_HOSTR13(%r17)
    bl      JITMathTrigonometry
    stfd    %f1, T_RESULT(%r1)
    lfd     %f0, T_FPSCR(%r1)
    mtfsf   0xff, %f0
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,12,13
    lfd     %f\n, T_FPRS+8*\n(%r1)
    .endr
    lfd     %f11, T_RESULT(%r1)
    lwz     %r0, T_XER(%r1)
    mtxer   %r0
    lwz     %r0, T_CTR(%r1)
    mtctr   %r0
    lwz     %r0, T_CR(%r1)
    mtcrf   0xff, %r0
    lwz     %r0, T_LR(%r1)
    mtlr    %r0
    lmw     %r2, T_GPRS(%r1)
    lwz     %r1, T_SAVE(%r1)            /* the anchor's word: the 68k stack pointer */
    blr
    .size JITMathTrig, . - JITMathTrig

/* Exponential: k = trunc(x / ln 2), r = (x - k ln 2) 2^-10,
 * p = 1 + r + r^2/2 + a3 r^3 + a4 r^4 raised to the 2^10th power, times 2^k. The powers
 * are taken as q = p - 1, q <- q (q + 2), so that the rounding of p's leading 1 is not
 * raised with it. Past |x| = 709.78: 0 below, plus infinity above, a NaN for a NaN. */
    .globl JITMathExp
    .hidden JITMathExp
    .type JITMathExp, @function
JITMathExp:
    stfd    %f10, BITS(%r17)
    lwz     %r9, BITS(%r17)
    rlwinm  %r11, %r9, 0, 1, 31
    lis     %r12, 0x4086
    ori     %r12, %r12, 0x2E42
    cmplw   %r11, %r12
    bge     .Lexp_range
    lfd     %f0, C_1_LN2(%r10)
    fmul    %f12, %f10, %f0
    fctiwz  %f12, %f12
    stfd    %f12, BITS(%r17)
    lwz     %r9, BITS+4(%r17)
    mr      %r11, %r9                   /* k */
    int_to_double
    lfd     %f0, C_LN2(%r10)
    fneg    %f12, %f12
    fmadd   %f9, %f12, %f0, %f10
    lfd     %f0, C_2_M10(%r10)
    fmul    %f9, %f9, %f0               /* r */
    lfd     %f13, C_EXP_A4(%r10)
    lfd     %f0, C_EXP_A3(%r10)
    fmadd   %f13, %f13, %f9, %f0
    fmadd   %f13, %f13, %f9, %f26
    lfd     %f0, C_ONE(%r10)
    fmadd   %f13, %f13, %f9, %f0
    fmul    %f13, %f13, %f9             /* q = p - 1 */
    lfd     %f12, C_TWO(%r10)
    .rept 10
    fadd    %f0, %f13, %f12
    fmul    %f13, %f13, %f0
    .endr
    lfd     %f0, C_ONE(%r10)
    fadd    %f9, %f13, %f0
    srawi   %r12, %r11, 1               /* 2^k as two factors in range */
    subf    %r11, %r12, %r11
    addi    %r9, %r12, 1023
    slwi    %r9, %r9, 20
    double_from_high
    fmul    %f9, %f9, %f0
    addi    %r9, %r11, 1023
    slwi    %r9, %r9, 20
    double_from_high
    fmul    %f11, %f9, %f0
    blr
.Lexp_range:
    fcmpu   %cr0, %f10, %f10
    bun     1f
    cmpwi   %r9, 0
    fmr     %f11, %f31
    bltlr
    lis     %r9, 0x7FF0
    double_from_high
    fmr     %f11, %f0
    blr
1:  fadd    %f11, %f10, %f10
    blr
    .size JITMathExp, . - JITMathExp

/* Natural logarithm: x = 2^e m, c = m cut after 6 mantissa bits with the 7th set,
 * t = (m - c) / c, u = t / (2 + t), ln x = 2 (u + b1 u^3 + ... + b4 u^9) + e ln 2 + ln c.
 * Zeros give minus infinity, negative numbers the quiet NaN, plus infinity and NaNs
 * themselves; denormals are scaled up first. */
    .globl JITMathLog
    .hidden JITMathLog
    .type JITMathLog, @function
JITMathLog:
    address_of JITFpuLogTable
    stfd    %f10, BITS(%r17)
    lwz     %r9, BITS(%r17)
    lwz     %r0, BITS+4(%r17)
    rlwinm  %r12, %r9, 0, 1, 31
    or.     %r12, %r12, %r0
    bne     1f
    lis     %r9, 0xFFF0                 /* a zero */
    double_from_high
    fmr     %f11, %f0
    blr
1:  li      %r12, -1023                 /* exponent bias, less any scaling */
    cmpwi   %r9, 0
    blt     .Llog_nan
    rlwinm  %r0, %r9, 12, 21, 31
    cmpwi   %r0, 0x7FF
    beq     .Llog_self
    cmpwi   %r0, 0
    bne     2f
    lis     %r9, 0x4350                 /* a denormal: times 2^54 */
    double_from_high
    fmul    %f9, %f10, %f0
    stfd    %f9, BITS(%r17)
    lwz     %r9, BITS(%r17)
    rlwinm  %r0, %r9, 12, 21, 31
    li      %r12, -1023 - 54
2:  add     %r9, %r0, %r12              /* e */
    int_to_double
    fmr     %f13, %f12
    lwz     %r9, BITS(%r17)
    rlwinm  %r12, %r9, 22, 22, 27       /* 16 * the 6 mantissa bits */
    add     %r11, %r11, %r12
    rlwinm  %r9, %r9, 0, 12, 31         /* m: the mantissa with exponent 0 */
    oris    %r9, %r9, 0x3FF0
    stw     %r9, BITS(%r17)
    lfd     %f9, BITS(%r17)
    rlwinm  %r9, %r9, 0, 0, 17          /* c */
    ori     %r9, %r9, 0x2000
    double_from_high
    fsub    %f9, %f9, %f0
    fdiv    %f9, %f9, %f0               /* t */
    lfd     %f0, C_TWO(%r10)
    fadd    %f0, %f0, %f9
    fdiv    %f9, %f9, %f0               /* u */
    fmul    %f12, %f9, %f9
    lfd     %f11, C_LOG_B4(%r10)
    lfd     %f0, C_LOG_B3(%r10)
    fmadd   %f11, %f11, %f12, %f0
    lfd     %f0, C_LOG_B2(%r10)
    fmadd   %f11, %f11, %f12, %f0
    lfd     %f0, C_LOG_B1(%r10)
    fmadd   %f11, %f11, %f12, %f0
    fmul    %f11, %f11, %f12
    fmadd   %f11, %f11, %f9, %f9
    fadd    %f11, %f11, %f11
    lfd     %f0, C_LN2(%r10)
    fmadd   %f11, %f13, %f0, %f11
    lfd     %f0, 8(%r11)                /* ln c */
    fadd    %f11, %f11, %f0
    blr
.Llog_self:
    fadd    %f11, %f10, %f10
    blr
.Llog_nan:
    fmr     %f11, %f28
    blr
    .size JITMathLog, . - JITMathLog

    .align 3
.Latan_constants:
.Latan_one:
    .double 1.0
.Latan_pi_2:
    .long 0x3FF921FB, 0x54442D18
.Latan_k0:
    .double -0.14280501665350126
.Latan_k1:
    .double 2.3341850387639282
.Latan_k2:
    .double -1.4005109715731034
.Latan_p:                             /* constant term first */
    .double -0.3333333333333333, 0.19999999999992937, -0.14285714276856945
    .double 0.11111106131648585, -0.09089556329060804, 0.07526043046474319
.Latan_q:
    .double -0.3333333333333316, 0.19999999999372337, -0.14285713547911683
    .double 0.11110732475673575, -0.09002611607467662

#include "fpu_tables.inc"

    .section .note.GNU-stack, "", @progbits
