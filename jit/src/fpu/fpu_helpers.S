/* Run-time helpers of the floating-point unit, called by translated code with link
 * (address in a register, then blrl) with the 68k register model live.
 *
 * The 68k keeps FP0-FP7 in 80-bit extended precision; here they are doubles in f1-f8,
 * converted at memory boundaries only. FPCR and FPSR live in the FPSCR and in the
 * context's enable and BSUN words; the FPSCR's own enables stay off. The helpers use r0, r10-r15, f0 and f10-f13
 * and CR0 unless their comment says more; r7, r8, r9 and r16 are theirs only where they
 * are inputs or results. Images of the FPSCR and converted doubles pass through the
 * context's FP scratch words 1-2 (4(r17)).
 */
#include <mirabel/layout.h>

#define SCRATCH 4             /* FP scratch words 1-2 */
#define FPSCR_LOW 8           /* the FPSCR's bits in the image at SCRATCH */

    .section ".text"
    .align 2

/* r_hi:r_lo <<= n (0-63), with t a temporary. */
    .macro shl64 hi, lo, n, t
    slw     \hi, \hi, \n
    subfic  \t, \n, 32
    srw     \t, \lo, \t
    or      \hi, \hi, \t
    addi    \t, \n, -32
    slw     \t, \lo, \t
    or      \hi, \hi, \t
    slw     \lo, \lo, \n
    .endm

/* r_hi:r_lo >>= n (0-63). */
    .macro shr64 hi, lo, n, t
    srw     \lo, \lo, \n
    subfic  \t, \n, 32
    slw     \t, \hi, \t
    or      \lo, \lo, \t
    addi    \t, \n, -32
    srw     \t, \hi, \t
    or      \lo, \lo, \t
    srw     \hi, \hi, \n
    .endm

/* The 53 significant bits of the mantissa r11:r12 (integer bit 63) into r14:r0, as
 * the high 21 and low 32 bits. */
    .macro top53
    rlwinm  %r14, %r11, 21, 11, 31
    rlwinm  %r0, %r12, 21, 11, 31
    rlwimi  %r0, %r11, 21, 0, 10
    .endm

/* Extended at r7 to the double at SCRATCH(r17); truncates the 11 bits a double has no
 * room for. Exponents below 0x3B80 give a zero of the sign, exponents past the double
 * range an infinity. The integer bit is ignored at the top exponent: a zero fraction
 * there is an infinity, any other a NaN (made quiet). */
    .globl JITFpuExtendedToDouble
    .hidden JITFpuExtendedToDouble
    .type JITFpuExtendedToDouble, @function
JITFpuExtendedToDouble:
    lwz     %r10, 0(%r7)
    lwz     %r11, 4(%r7)
    lwz     %r12, 8(%r7)
    rlwinm  %r13, %r10, 0, 0, 0         /* sign */
    rlwinm  %r15, %r10, 16, 17, 31      /* exponent */
    cmpwi   %r15, 0x7FFF
    beq     .Lx_special
    cmpwi   %r15, 0x3B80
    blt     .Lx_zero
    cmpwi   %r11, 0
    blt     .Lx_normal                  /* integer bit set */
    cntlzw  %r14, %r11
    cmpwi   %r11, 0
    bne     1f
    cmpwi   %r12, 0
    beq     .Lx_zero
    cntlzw  %r14, %r12
    addi    %r14, %r14, 32
1:  shl64   %r11, %r12, %r14, %r0
    subf    %r15, %r14, %r15
.Lx_normal:
    addi    %r15, %r15, -0x3FFF
    cmpwi   %r15, 1023
    bgt     .Lx_infinity
    cmpwi   %r15, -1022
    blt     .Lx_denormal
    addi    %r15, %r15, 1023
    slwi    %r15, %r15, 20
    top53
    rlwimi  %r15, %r14, 0, 12, 31       /* fraction without the integer bit */
    or      %r15, %r15, %r13
    stw     %r15, SCRATCH(%r17)
    stw     %r0, SCRATCH+4(%r17)
    blr
.Lx_denormal:
    subfic  %r15, %r15, -1022           /* shift: -1022 - exponent */
    cmpwi   %r15, 52
    bgt     .Lx_zero
    top53
    shr64   %r14, %r0, %r15, %r10
    or      %r14, %r14, %r13
    stw     %r14, SCRATCH(%r17)
    stw     %r0, SCRATCH+4(%r17)
    blr
.Lx_special:
    rlwinm  %r0, %r11, 0, 1, 31
    or.     %r0, %r0, %r12
    beq     .Lx_infinity
    top53
    rlwinm  %r14, %r14, 0, 12, 31
    or      %r14, %r14, %r13
    oris    %r14, %r14, 0x7FF8
    stw     %r14, SCRATCH(%r17)
    stw     %r0, SCRATCH+4(%r17)
    blr
.Lx_infinity:
    oris    %r13, %r13, 0x7FF0
.Lx_zero:
    stw     %r13, SCRATCH(%r17)
    li      %r0, 0
    stw     %r0, SCRATCH+4(%r17)
    blr
    .size JITFpuExtendedToDouble, . - JITFpuExtendedToDouble

/* The double at SCRATCH(r17) to 12 extended bytes at r8. Denormals come out
 * normalized; infinities and NaNs keep their fraction with the integer bit clear. */
    .globl JITFpuDoubleToExtended
    .hidden JITFpuDoubleToExtended
    .type JITFpuDoubleToExtended, @function
JITFpuDoubleToExtended:
    lwz     %r10, SCRATCH(%r17)
    lwz     %r11, SCRATCH+4(%r17)
    rlwinm  %r13, %r10, 0, 0, 0
    rlwinm  %r14, %r10, 12, 21, 31      /* exponent */
    rlwinm  %r12, %r10, 11, 1, 20       /* fraction to mantissa bits 62-11 */
    rlwimi  %r12, %r11, 11, 21, 31
    slwi    %r15, %r11, 11
    cmpwi   %r14, 0x7FF
    beq     .Ld_special
    cmpwi   %r14, 0
    bne     .Ld_normal
    or.     %r0, %r12, %r15
    beq     .Ld_zero
    cntlzw  %r10, %r12
    cmpwi   %r12, 0
    bne     1f
    cntlzw  %r10, %r15
    addi    %r10, %r10, 32
1:  shl64   %r12, %r15, %r10, %r0
    li      %r14, 0x3C01
    subf    %r14, %r10, %r14
    b       .Ld_store
.Ld_normal:
    oris    %r12, %r12, 0x8000
    addi    %r14, %r14, 0x3C00
.Ld_store:
    slwi    %r14, %r14, 16
    or      %r14, %r14, %r13
    stw     %r14, 0(%r8)
    stw     %r12, 4(%r8)
    stw     %r15, 8(%r8)
    blr
.Ld_special:
    oris    %r13, %r13, 0x7FFF
    stw     %r13, 0(%r8)
    stw     %r12, 4(%r8)
    stw     %r15, 8(%r8)
    blr
.Ld_zero:
    stw     %r13, 0(%r8)
    stw     %r0, 4(%r8)
    stw     %r0, 8(%r8)
    blr
    .size JITFpuDoubleToExtended, . - JITFpuDoubleToExtended

/* FMOVEM of FP0-FP7 as extended values. r9 = register mask; the return address is kept
 * in r16 across the conversions. Predecrement store and descending load: mask bit n is
 * FPn and FP7 goes first; the ascending forms: bit 7 - n is FPn and FP0 goes first. */
    .macro store_down n
    andi.   %r0, %r9, 1 << \n
    beq     1f
    addi    %r8, %r8, -12
    stfd    %f\n+1, SCRATCH(%r17)
    bl      JITFpuDoubleToExtended
1:
    .endm
    .macro store_up n
    andi.   %r0, %r9, 0x80 >> \n
    beq     1f
    stfd    %f\n+1, SCRATCH(%r17)
    bl      JITFpuDoubleToExtended
    addi    %r8, %r8, 12
1:
    .endm
    .macro load_down n
    andi.   %r0, %r9, 1 << \n
    beq     1f
    addi    %r7, %r7, -12
    bl      JITFpuExtendedToDouble
    lfd     %f\n+1, SCRATCH(%r17)
1:
    .endm
    .macro load_up n
    andi.   %r0, %r9, 0x80 >> \n
    beq     1f
    bl      JITFpuExtendedToDouble
    lfd     %f\n+1, SCRATCH(%r17)
    addi    %r7, %r7, 12
1:
    .endm

/* r8 = address just above the area; out: r8 = the lowest address written. */
    .globl JITFpuStoreDown
    .hidden JITFpuStoreDown
    .type JITFpuStoreDown, @function
JITFpuStoreDown:
    mflr    %r16
    .irp n, 7, 6, 5, 4, 3, 2, 1, 0
    store_down \n
    .endr
    mtlr    %r16
    blr
    .size JITFpuStoreDown, . - JITFpuStoreDown

/* r8 = first address; out: r8 = the address after the last. */
    .globl JITFpuStoreUp
    .hidden JITFpuStoreUp
    .type JITFpuStoreUp, @function
JITFpuStoreUp:
    mflr    %r16
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7
    store_up \n
    .endr
    mtlr    %r16
    blr
    .size JITFpuStoreUp, . - JITFpuStoreUp

/* r7 = address just above the area; out: r7 = the lowest address read. */
    .globl JITFpuLoadDown
    .hidden JITFpuLoadDown
    .type JITFpuLoadDown, @function
JITFpuLoadDown:
    mflr    %r16
    .irp n, 7, 6, 5, 4, 3, 2, 1, 0
    load_down \n
    .endr
    mtlr    %r16
    blr
    .size JITFpuLoadDown, . - JITFpuLoadDown

/* r7 = first address; out: r7 = the address after the last. */
    .globl JITFpuLoadUp
    .hidden JITFpuLoadUp
    .type JITFpuLoadUp, @function
JITFpuLoadUp:
    mflr    %r16
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7
    load_up \n
    .endr
    mtlr    %r16
    blr
    .size JITFpuLoadUp, . - JITFpuLoadUp

/* The FPSCR's bits in r10. */
    .macro read_fpscr
    mffs    %f0
    stfd    %f0, SCRATCH(%r17)
    lwz     %r10, FPSCR_LOW(%r17)
    .endm
    .macro write_fpscr
    stw     %r10, FPSCR_LOW(%r17)
    lfd     %f0, SCRATCH(%r17)
    mtfsf   0xFF, %f0
    .endm

/* FPCR from r7: the rounding mode (68k 2 and 3 are the PowerPC's 3 and 2) to the FPSCR;
 * the exception enables (bits 15-9, SNAN and OPERR as one) to the context, never to the
 * FPSCR: with an enable there the host would trap. A program that enables an exception
 * runs on with the exception's bit set in the FPSR. */
    .globl JITFpuWriteFPCR
    .hidden JITFpuWriteFPCR
    .type JITFpuWriteFPCR, @function
JITFpuWriteFPCR:
    rlwinm  %r0, %r7, 0, 16, 22
    andi.   %r11, %r7, 0x6000
    beq     1f
    ori     %r0, %r0, 0x6000
1:  stw     %r0, CTX_FPUENABLES(%r17)
    read_fpscr
    li      %r0, 0xFB                   /* VE OE UE ZE XE RN; NI stays */
    andc    %r10, %r10, %r0
    rlwinm  %r11, %r7, 28, 30, 31
    rlwinm  %r0, %r11, 31, 31, 31
    xor     %r11, %r11, %r0
    or      %r10, %r10, %r11
    write_fpscr
    blr
    .size JITFpuWriteFPCR, . - JITFpuWriteFPCR

/* FPCR into r8. */
    .globl JITFpuReadFPCR
    .hidden JITFpuReadFPCR
    .type JITFpuReadFPCR, @function
JITFpuReadFPCR:
    read_fpscr
    lwz     %r8, CTX_FPUENABLES(%r17)
    rlwinm  %r11, %r10, 0, 30, 31
    rlwinm  %r0, %r11, 31, 31, 31
    xor     %r11, %r11, %r0
    rlwimi  %r8, %r11, 4, 26, 27
    blr
    .size JITFpuReadFPCR, . - JITFpuReadFPCR

/* r11 = the address of the condition-code tables, found relative to this code. */
    .macro cc_tables
    mflr    %r12
    bcl     20, 31, 1f
1:  mflr    %r11
    mtlr    %r12
    addi    %r11, %r11, .Lcc_tables - 1b
    .endm

/* FPSR from r7: condition codes to the result class, BSUN to its word, SNAN, OPERR,
 * OVFL, UNFL, DZ and INEX2 to the FPSCR's exception bits. */
    .globl JITFpuWriteFPSR
    .hidden JITFpuWriteFPSR
    .type JITFpuWriteFPSR, @function
JITFpuWriteFPSR:
    rlwinm  %r0, %r7, 17, 31, 31
    stw     %r0, CTX_BSUNFLAG(%r17)
    read_fpscr
    lis     %r0, 0x1FF1
    ori     %r0, %r0, 0xF300
    andc    %r10, %r10, %r0
    cc_tables
    rlwinm  %r12, %r7, 8, 28, 31
    lbzx    %r12, %r11, %r12
    rlwimi  %r10, %r12, 12, 15, 19
    rlwinm  %r11, %r7, 10, 7, 7         /* SNAN */
    or      %r10, %r10, %r11
    andi.   %r0, %r7, 0x2000            /* OPERR: every invalid-operation bit */
    beq     1f
    oris    %r10, %r10, 0x00F0
    ori     %r10, %r10, 0x0300
1:  rlwinm  %r11, %r7, 16, 3, 6         /* OVFL UNFL DZ INEX2 */
    or      %r10, %r10, %r11
    write_fpscr
    blr
    .size JITFpuWriteFPSR, . - JITFpuWriteFPSR

/* FPSR into r8, the accrued byte worked out from the exception byte. */
    .globl JITFpuReadFPSR
    .hidden JITFpuReadFPSR
    .type JITFpuReadFPSR, @function
JITFpuReadFPSR:
    read_fpscr
    cc_tables
    addi    %r11, %r11, 16
    rlwinm  %r12, %r10, 20, 27, 31
    lbzx    %r12, %r11, %r12
    rlwinm  %r8, %r12, 24, 4, 7
    lwz     %r0, CTX_BSUNFLAG(%r17)
    rlwimi  %r8, %r0, 15, 16, 16
    rlwinm  %r11, %r10, 22, 17, 17      /* SNAN */
    or      %r8, %r8, %r11
    lis     %r0, 0x00F0
    ori     %r0, %r0, 0x0300
    and.    %r0, %r10, %r0
    beq     1f
    ori     %r8, %r8, 0x2000
1:  rlwinm  %r11, %r10, 16, 19, 22      /* OVFL UNFL DZ INEX2 */
    or      %r8, %r8, %r11
    andi.   %r0, %r8, 0xE000            /* IOP: BSUN, SNAN or OPERR */
    beq     1f
    ori     %r8, %r8, 0x80
1:  rlwinm  %r11, %r8, 26, 25, 25       /* OVFL */
    or      %r8, %r8, %r11
    rlwinm  %r11, %r8, 26, 26, 26       /* UNFL when INEX2 as well */
    rlwinm  %r0, %r8, 28, 26, 26
    and     %r11, %r11, %r0
    or      %r8, %r8, %r11
    rlwinm  %r11, %r8, 26, 27, 27       /* DZ */
    or      %r8, %r8, %r11
    rlwinm  %r11, %r8, 23, 28, 28       /* INEX: OVFL or INEX2 */
    rlwinm  %r0, %r8, 26, 28, 28
    or      %r11, %r11, %r0
    or      %r8, %r8, %r11
    blr
    .size JITFpuReadFPSR, . - JITFpuReadFPSR

/* Condition codes (N Z I NAN) to the result class, then the result class to the
 * condition codes. */
.Lcc_tables:
    .byte 0x04, 0x11, 0x05, 0x11, 0x02, 0x11, 0x11, 0x11
    .byte 0x08, 0x11, 0x09, 0x11, 0x12, 0x11, 0x11, 0x11
    .byte 0, 1, 4, 1, 0, 2, 1, 1, 8, 10, 1, 1, 1, 1, 1, 1
    .byte 1, 1, 12, 1, 0, 1, 1, 1, 8, 1, 1, 1, 1, 1, 1, 1
    .align 2

/* FRESTORE: r7 = frame, r18 = exit PC should it be refused. Out: r8 = the frame's
 * length. A null frame resets the unit: FPCR, FPSR and FPIAR cleared, FP0-FP7 the quiet
 * NaN. Frames of version 0x41 with size 0, 0x30 or 0x60 restore nothing; any other
 * leaves with exit code 5. Uses r7 too. */
    .globl JITFpuRestoreFrame
    .hidden JITFpuRestoreFrame
    .type JITFpuRestoreFrame, @function
JITFpuRestoreFrame:
    lbz     %r0, 0(%r7)
    cmpwi   %r0, 0
    beq     .Lnull_frame
    cmpwi   %r0, 0x41
    bne     .Lbad_frame
    lbz     %r0, 1(%r7)
    li      %r8, 4
    cmpwi   %r0, 0
    beqlr
    li      %r8, 52
    cmpwi   %r0, 0x30
    beqlr
    li      %r8, 100
    cmpwi   %r0, 0x60
    beqlr
.Lbad_frame:
    li      %r0, JITEXIT_BADFRAME
    b       JITExitWithCode
.Lnull_frame:
    mflr    %r16
    li      %r7, 0
    bl      JITFpuWriteFPCR
    bl      JITFpuWriteFPSR
    mtlr    %r16
    li      %r0, 0
    stw     %r0, CTX_FPUSTATE(%r17)
    fmr     %f1, %f28
    fmr     %f2, %f28
    fmr     %f3, %f28
    fmr     %f4, %f28
    fmr     %f5, %f28
    fmr     %f6, %f28
    fmr     %f7, %f28
    fmr     %f8, %f28
    li      %r8, 4
    blr
    .size JITFpuRestoreFrame, . - JITFpuRestoreFrame

/* A signaling predicate met an unordered result: BSUN set, and exit code 6 at r18
 * when BSUN is enabled. Uses r0 only. */
    .globl JITFpuBsunTrap
    .hidden JITFpuBsunTrap
    .type JITFpuBsunTrap, @function
JITFpuBsunTrap:
    li      %r0, 1
    stw     %r0, CTX_BSUNFLAG(%r17)
    lwz     %r0, CTX_FPUENABLES(%r17)
    andi.   %r0, %r0, 0x8000
    beqlr
    li      %r0, JITEXIT_BSUN
    b       JITExitWithCode
    .size JITFpuBsunTrap, . - JITFpuBsunTrap

/* The square root of f9 into f9, without the processor's square-root instruction: the
 * reciprocal square-root estimate y refined by y += (y / 2)(1 - y^2 x), then y x, and a
 * step on the root itself (r += (y / 2)(x - r^2)), all rounding to nearest, give the
 * correctly rounded root r. With the program's FPSCR back (its mode, and its exception
 * bits without the steps' own), one more such step, whose residual x - r^2 is exact,
 * rounds r as the program's mode says (r or a neighbour) and raises INEX2 only when the
 * root is inexact. NaNs and negative numbers give the quiet NaN, zeros and plus
 * infinity themselves. Uses f0, f10-f13, r11 and CR6. */
    .macro classify_root
    fadd    %f12, %f9, %f31
    mffs    %f0
    stfd    %f0, SCRATCH(%r17)
    lwz     %r11, FPSCR_LOW(%r17)
    rlwinm  %r11, %r11, 20, 27, 31
    cmpwi   %r11, 0x11
    beq     .Lroot_nan\@
    andi.   %r0, %r11, 0x02             /* a zero: itself, sign kept */
    bnelr
    andi.   %r0, %r11, 0x08             /* negative */
    bne     .Lroot_nan\@
    andi.   %r0, %r11, 0x01             /* plus infinity */
    bnelr
    cmpwi   %cr6, %r11, 0x14            /* a denormal: the estimate's square would */
    bne     %cr6, .Lroot_go\@           /* overflow; taken times 2^108 */
    lis     %r11, 0x46B0
    stw     %r11, SCRATCH(%r17)
    li      %r11, 0
    stw     %r11, SCRATCH+4(%r17)
    lfd     %f0, SCRATCH(%r17)
    fmul    %f9, %f9, %f0
    b       .Lroot_go\@
.Lroot_nan\@:
    fmr     %f9, %f28
    blr
.Lroot_go\@:
    .endm

/* The root of a denormal comes back times 2^54. */
    .macro unscale_root
    bnelr   %cr6
    lis     %r11, 0x3C90
    stw     %r11, SCRATCH(%r17)
    li      %r11, 0
    stw     %r11, SCRATCH+4(%r17)
    lfd     %f0, SCRATCH(%r17)
    fmul    %f9, %f9, %f0
    blr
    .endm

    .macro root_step
    fmul    %f13, %f12, %f12
    fnmsub  %f13, %f13, %f9, %f0
    fmul    %f10, %f12, %f26
    fmadd   %f12, %f10, %f13, %f12
    .endm

    .globl JITFpuSqrtDouble
    .hidden JITFpuSqrtDouble
    .type JITFpuSqrtDouble, @function
JITFpuSqrtDouble:
    classify_root
    mffs    %f11                        /* the program's FPSCR */
    mtfsfi  7, 0                        /* to nearest for the steps */
    frsqrte %f12, %f9
    fadd    %f0, %f26, %f26             /* 1.0 */
    root_step
    root_step
    root_step
    root_step
    fmul    %f13, %f12, %f9             /* r = y x */
    fmul    %f10, %f12, %f26
    fnmsub  %f0, %f13, %f13, %f9        /* x - r^2 */
    fmadd   %f13, %f10, %f0, %f13
    mtfsf   0xFF, %f11
    fnmsub  %f0, %f13, %f13, %f9
    fmadd   %f9, %f10, %f0, %f13        /* rounded by the program's mode */
    unscale_root
    .size JITFpuSqrtDouble, . - JITFpuSqrtDouble

/* FSSQRT: the root rounded to 24 significant bits by the program's mode, the exponent
 * kept (as in an extended register, a root never leaves the double range). The double
 * root first: rounding 53 bits to 24 gives the root's own rounding, to nearest as in the
 * directed modes. Then frsp on the root scaled into [1, 2), scaled back exactly. Uses
 * r12 as well. */
    .globl JITFpuSqrtSingle
    .hidden JITFpuSqrtSingle
    .type JITFpuSqrtSingle, @function
JITFpuSqrtSingle:
    mflr    %r12
    bl      JITFpuSqrtDouble
    mtlr    %r12
    stfd    %f9, SCRATCH(%r17)
    lwz     %r11, SCRATCH(%r17)
    rlwinm  %r11, %r11, 12, 21, 31      /* the biased exponent */
    cmpwi   %r11, 0                     /* a zero */
    beqlr
    cmpwi   %r11, 0x7FF                 /* plus infinity, the NaN */
    beqlr
    subfic  %r0, %r11, 2046             /* 2^-e */
    slwi    %r0, %r0, 20
    stw     %r0, SCRATCH(%r17)
    li      %r0, 0
    stw     %r0, SCRATCH+4(%r17)
    lfd     %f0, SCRATCH(%r17)
    fmul    %f9, %f9, %f0
    frsp    %f9, %f9
    slwi    %r11, %r11, 20              /* 2^e */
    stw     %r11, SCRATCH(%r17)
    lfd     %f0, SCRATCH(%r17)
    fmul    %f9, %f9, %f0
    blr
    .size JITFpuSqrtSingle, . - JITFpuSqrtSingle

/* The transcendental glue: f10 = x, r10 = the caller's constant table, result in f11.
 * They keep their return address in r14 and use what the math routines use, with f14
 * and f15. */

/* Tangent: with the sine and cosine (fpu_math.S), from one reduction of the argument. */
    .globl JITFpuTan
    .hidden JITFpuTan
    .type JITFpuTan, @function
JITFpuTan:
    li      %r11, 2
    b       JITMathTrig
    .size JITFpuTan, . - JITFpuTan

/* Arccosine: 2 atan(sqrt((1 - x) / (1 + x))); -1 gives pi, |x| > 1 and NaNs a NaN. */
    .globl JITFpuAcos
    .hidden JITFpuAcos
    .type JITFpuAcos, @function
JITFpuAcos:
    mflr    %r14
    lfd     %f12, 0(%r10)
    fsub    %f13, %f12, %f10
    fadd    %f9, %f12, %f10
    fdiv    %f9, %f13, %f9
    bl      JITFpuSqrtDouble
    fmr     %f10, %f9
    bl      JITMathAtan
    fadd    %f11, %f11, %f11
    mtlr    %r14
    blr
    .size JITFpuAcos, . - JITFpuAcos

/* Arcsine: atan(x / sqrt((1 - x)(1 + x))) below 1 in magnitude, pi/2 with the sign of
 * x at 1, a NaN beyond and for NaNs. */
    .globl JITFpuAsin
    .hidden JITFpuAsin
    .type JITFpuAsin, @function
JITFpuAsin:
    mflr    %r14
    fmr     %f15, %f10
    lfd     %f12, 0(%r10)
    fabs    %f13, %f10
    fcmpu   %cr0, %f13, %f12
    blt     1f
    beq     2f
    fmr     %f11, %f28                  /* beyond 1, or unordered */
    mtlr    %r14
    blr
2:  lfd     %f11, 0x1A0(%r10)
    fcmpu   %cr0, %f10, %f31
    bgtlr
    fneg    %f11, %f11
    blr
1:  fsub    %f13, %f12, %f10
    fadd    %f9, %f12, %f10
    fmul    %f9, %f13, %f9
    bl      JITFpuSqrtDouble
    fdiv    %f10, %f15, %f9
    bl      JITMathAtan
    mtlr    %r14
    blr
    .size JITFpuAsin, . - JITFpuAsin

/* FSCALE: f9 times 2^r9 (r9 an integer), in steps that stay within the double range;
 * zeros, infinities and NaNs stay what they are. Uses r10, f0, r9. */
    .globl JITFpuScale
    .hidden JITFpuScale
    .type JITFpuScale, @function
JITFpuScale:
    cmpwi   %r9, 2200                   /* past that every double overflows or vanishes */
    ble     1f
    li      %r9, 2200
1:  cmpwi   %r9, -2200
    bge     1f
    li      %r9, -2200
1:  li      %r10, 0
    stw     %r10, FPSCR_LOW(%r17)
1:  cmpwi   %r9, 1000
    ble     2f
    lis     %r10, (1000 + 1023) << 4
    stw     %r10, SCRATCH(%r17)
    lfd     %f0, SCRATCH(%r17)
    fmul    %f9, %f9, %f0
    addi    %r9, %r9, -1000
    b       1b
2:  cmpwi   %r9, -1000
    bge     3f
    lis     %r10, (-1000 + 1023) << 4
    stw     %r10, SCRATCH(%r17)
    lfd     %f0, SCRATCH(%r17)
    fmul    %f9, %f9, %f0
    addi    %r9, %r9, 1000
    b       2b
3:  addi    %r10, %r9, 1023
    slwi    %r10, %r10, 20
    stw     %r10, SCRATCH(%r17)
    lfd     %f0, SCRATCH(%r17)
    fmul    %f9, %f9, %f0
    blr
    .size JITFpuScale, . - JITFpuScale

    .section .note.GNU-stack, "", @progbits
