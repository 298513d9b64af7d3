/* Entering translated code and leaving it again.
 *
 * While translated code runs, the 68k registers live in fixed PowerPC registers:
 * D0 r3, D1 r4, D2-D7 r22-r27, A0 r5, A1 r6, A2 r28, A3 r29, A4 r2, A5 r30, A6 r31,
 * A7 r1, FP0-FP7 f1-f8; N and Z in CR1 (LT, EQ); X, V, C in r20 (0x10, 0x02, 0x01);
 * r17 = context, r18 = 68k PC, the count register = backward branches left before the
 * code leaves to the caller (exit code 7); f23-f31 hold constants.
 *
 * That takes r1, r2 (the thread pointer) and r13 (the small-data pointer) away from the
 * host, so JITEnter keeps the host's registers in a frame on the host's stack, records
 * that stack and the two pointers in the context, and the exit path puts everything
 * back: whoever called JITEnter, and every platform function called later, runs with its
 * own registers. Only the results of the register convention stay changed (r3, r10,
 * r11, r18, r14 when an exit code comes with it, and the volatile registers).
 */
#include <mirabel/layout.h>

#define FRAME 256             /* 16-aligned */
#define F_CR 8
#define F_R2 12
#define F_R13 16              /* r13-r31 by stmw: r13 at 16 ... r31 at 88 */
#define F_GPR(n) (F_R13 + 4 * ((n) - 13))
#define F_FPR(n) (96 + 8 * ((n) - 14))  /* f14-f31 */
#define F_FPSCR JIT_ENTER_FRAME_FPSCR

    .section ".text"
    .align 2

/* In: r3 = any value, r4 = 68k PC, r5 = context, r6 = D0-D7, r7 = A0-A7, r8 = FP0-FP7,
 * r9 = CCR byte, r16 = FPU constant table, LR = return address. */
    .globl JITEnter
    .hidden JITEnter
    .type JITEnter, @function
JITEnter:
    stwu    %r1, -FRAME(%r1)
    mflr    %r0
    stw     %r0, FRAME+4(%r1)
    mfcr    %r0
    stw     %r0, F_CR(%r1)
    stw     %r2, F_R2(%r1)
    stmw    %r13, F_R13(%r1)
    stfd    %f14, F_FPR(14)(%r1)
    stfd    %f15, F_FPR(15)(%r1)
    stfd    %f16, F_FPR(16)(%r1)
    stfd    %f17, F_FPR(17)(%r1)
    stfd    %f18, F_FPR(18)(%r1)
    stfd    %f19, F_FPR(19)(%r1)
    stfd    %f20, F_FPR(20)(%r1)
    stfd    %f21, F_FPR(21)(%r1)
    stfd    %f22, F_FPR(22)(%r1)
    stfd    %f23, F_FPR(23)(%r1)
    stfd    %f24, F_FPR(24)(%r1)
    stfd    %f25, F_FPR(25)(%r1)
    stfd    %f26, F_FPR(26)(%r1)
    stfd    %f27, F_FPR(27)(%r1)
    stfd    %f28, F_FPR(28)(%r1)
    stfd    %f29, F_FPR(29)(%r1)
    stfd    %f30, F_FPR(30)(%r1)
    stfd    %f31, F_FPR(31)(%r1)
    mffs    %f0
    stfd    %f0, F_FPSCR(%r1)
    stw     %r1, CTX_HOSTSTACK(%r5)
    stw     %r2, CTX_HOSTR2(%r5)
    stw     %r13, CTX_HOSTR13(%r5)

    mr      %r17, %r5
    lwz     %r0, CTX_FPSCR(%r17)      /* the 68k's FPCR and FPSR */
    stw     %r0, CTX_FPSCRATCH+8(%r17)
    lfd     %f0, CTX_FPSCRATCH+4(%r17)
    mtfsf   0xff, %f0
    stw     %r3, CTX_ENTRYR3(%r17)
    stw     %r6, CTX_DATAREGS(%r17)
    stw     %r7, CTX_ADDRREGS(%r17)
    stw     %r8, CTX_FPREGS(%r17)
    stw     %r9, CTX_CCR(%r17)
    stw     %r16, CTX_FPCONSTANTS(%r17)
    lis     %r0, JIT_BACKWARD_BRANCHES@h
    ori     %r0, %r0, JIT_BACKWARD_BRANCHES@l
    mtctr   %r0
    lwz     %r0, FRAME+4(%r1)
    stw     %r0, CTX_RETURNADDR(%r17)
    mr      %r18, %r4
    li      %r0, 0
    stw     %r0, CTX_PENDINGCHAIN(%r17)

    /* CCR byte c: r20 = c & 0x13; CR1.LT = N, CR1.EQ = Z, every other CR bit 0. */
    lbz     %r0, 0(%r9)
    andi.   %r20, %r0, 0x13
    rlwinm  %r12, %r0, 24, 4, 4
    rlwimi  %r12, %r0, 23, 6, 6
    mtcrf   0xff, %r12

    /* The constants of the whole run, found relative to this code. */
    bcl     20, 31, 1f
1:  mflr    %r12
    addis   %r12, %r12, (.Lconstants - 1b)@ha
    addi    %r12, %r12, (.Lconstants - 1b)@l
    lfd     %f24, 0(%r12)
    lfd     %f25, 8(%r12)
    lfd     %f26, 16(%r12)
    lfd     %f27, 24(%r12)
    lfd     %f28, 32(%r12)
    lfd     %f29, 40(%r12)
    lfd     %f30, 48(%r12)
    lfd     %f31, 56(%r12)
    lfd     %f23, 64(%r12)

    lfd     %f1, 0(%r8)
    lfd     %f2, 8(%r8)
    lfd     %f3, 16(%r8)
    lfd     %f4, 24(%r8)
    lfd     %f5, 32(%r8)
    lfd     %f6, 40(%r8)
    lfd     %f7, 48(%r8)
    lfd     %f8, 56(%r8)
    lwz     %r3, 0(%r6)
    lwz     %r4, 4(%r6)
    lwz     %r22, 8(%r6)
    lwz     %r23, 12(%r6)
    lwz     %r24, 16(%r6)
    lwz     %r25, 20(%r6)
    lwz     %r26, 24(%r6)
    lwz     %r27, 28(%r6)
    lwz     %r5, 0(%r7)
    lwz     %r28, 8(%r7)
    lwz     %r29, 12(%r7)
    lwz     %r2, 16(%r7)
    lwz     %r30, 20(%r7)
    lwz     %r31, 24(%r7)
    lwz     %r6, 4(%r7)
    lwz     %r1, 28(%r7)          /* A7 last: from here on the stack is the 68k one */
    b       JITDispatch
    .size JITEnter, . - JITEnter

/* The exit path. Every exit of translated code, the dispatcher and the helpers ends
 * here, with r17 = context and r18 = 0 (an exit with a code, stored in the context) or
 * the 68k PC at which the caller goes on. */
    .globl JITExitPath
    .hidden JITExitPath
    .type JITExitPath, @function
JITExitPath:
    lwz     %r7, CTX_DATAREGS(%r17)
    stw     %r3, 0(%r7)
    stw     %r4, 4(%r7)
    stw     %r22, 8(%r7)
    stw     %r23, 12(%r7)
    stw     %r24, 16(%r7)
    stw     %r25, 20(%r7)
    stw     %r26, 24(%r7)
    stw     %r27, 28(%r7)
    lwz     %r7, CTX_ADDRREGS(%r17)
    stw     %r5, 0(%r7)
    stw     %r6, 4(%r7)
    stw     %r28, 8(%r7)
    stw     %r29, 12(%r7)
    stw     %r2, 16(%r7)
    stw     %r30, 20(%r7)
    stw     %r31, 24(%r7)
    stw     %r1, 28(%r7)
    lwz     %r7, CTX_FPREGS(%r17)
    stfd    %f1, 0(%r7)
    stfd    %f2, 8(%r7)
    stfd    %f3, 16(%r7)
    stfd    %f4, 24(%r7)
    stfd    %f5, 32(%r7)
    stfd    %f6, 40(%r7)
    stfd    %f7, 48(%r7)
    stfd    %f8, 56(%r7)
    mffs    %f0
    stfd    %f0, CTX_FPSCRATCH+4(%r17)
    lwz     %r0, CTX_FPSCRATCH+8(%r17)
    stw     %r0, CTX_FPSCR(%r17)

    /* CCR byte = (r20 & 0x13) | N from CR1.LT | Z from CR1.EQ */
    mfcr    %r9
    andi.   %r8, %r20, 0x13
    rlwinm  %r0, %r9, 8, 28, 28
    or      %r8, %r8, %r0
    rlwinm  %r0, %r9, 9, 29, 29
    or      %r8, %r8, %r0
    lwz     %r7, CTX_CCR(%r17)
    stb     %r8, 0(%r7)

    /* r14 carries the exit PC only with an exit code; otherwise it is the host's. */
    cmpwi   %r18, 0
    bne     1f
    lwz     %r11, CTX_EXITCODE(%r17)
    lwz     %r14, CTX_EXITPC(%r17)
    addi    %r14, %r14, -2
    b       2f
1:  lwz     %r14, CTX_HOSTSTACK(%r17)
    lwz     %r14, F_GPR(14)(%r14)
2:
    lwz     %r3, CTX_ENTRYR3(%r17)
    lwz     %r0, CTX_RETURNADDR(%r17)
    mtlr    %r0
    lwz     %r1, CTX_HOSTSTACK(%r17)
    lfd     %f0, F_FPSCR(%r1)
    mtfsf   0xff, %f0
    lwz     %r0, F_CR(%r1)
    mtcrf   0x38, %r0             /* CR2-CR4 are the host's */
    lwz     %r2, F_R2(%r1)
    lwz     %r13, F_R13(%r1)
    lwz     %r15, F_GPR(15)(%r1)
    lwz     %r16, F_GPR(16)(%r1)
    lwz     %r17, F_GPR(17)(%r1)
    lmw     %r19, F_GPR(19)(%r1)
    lfd     %f14, F_FPR(14)(%r1)
    lfd     %f15, F_FPR(15)(%r1)
    lfd     %f16, F_FPR(16)(%r1)
    lfd     %f17, F_FPR(17)(%r1)
    lfd     %f18, F_FPR(18)(%r1)
    lfd     %f19, F_FPR(19)(%r1)
    lfd     %f20, F_FPR(20)(%r1)
    lfd     %f21, F_FPR(21)(%r1)
    lfd     %f22, F_FPR(22)(%r1)
    lfd     %f23, F_FPR(23)(%r1)
    lfd     %f24, F_FPR(24)(%r1)
    lfd     %f25, F_FPR(25)(%r1)
    lfd     %f26, F_FPR(26)(%r1)
    lfd     %f27, F_FPR(27)(%r1)
    lfd     %f28, F_FPR(28)(%r1)
    lfd     %f29, F_FPR(29)(%r1)
    lfd     %f30, F_FPR(30)(%r1)
    lfd     %f31, F_FPR(31)(%r1)
    addi    %r1, %r1, FRAME
    blr
    .size JITExitPath, . - JITExitPath

/* An exit with a code from the library's own assembly: r0 = code, r18 = exit PC. */
    .globl JITExitWithCode
    .hidden JITExitWithCode
    .type JITExitWithCode, @function
JITExitWithCode:
    stw     %r0, CTX_EXITCODE(%r17)
    stw     %r18, CTX_EXITPC(%r17)
    li      %r18, 0
    b       JITExitPath
    .size JITExitWithCode, . - JITExitWithCode

    .section ".rodata"
    .align 3
.Lconstants:
    .long 0x4C98E45E, 0x1DF3B012  /* f24: about 1e61 */
    .long 0x33B011C2, 0xEAABE7D9  /* f25: about 1e-59 */
    .long 0x3FE00000, 0x00000000  /* f26: 0.5 */
    .long 0x43300000, 0x80000000  /* f27: 2^52 + 2^31, signed integer conversion */
    .long 0x7FF80000, 0x00000000  /* f28: quiet NaN */
    .long 0x40F00000, 0x00000000  /* f29: 65536.0 */
    .long 0x41700000, 0x00000000  /* f30: 16777216.0 */
    .long 0x00000000, 0x00000000  /* f31: 0.0 */
    .long 0x3FF00000, 0x00000000  /* f23: 1.0, by which values are moved */

/* The exit with a code that translated code and run-time helpers carry: the code goes
 * into the low half of the first word, r18 holds the exit PC. It reaches the exit path
 * through the library base, so a copy works wherever it is placed. */
    .globl JITExitTemplate
    .hidden JITExitTemplate
    .type JITExitTemplate, @object
    .align 2
JITExitTemplate:
    li      %r0, 0
    stw     %r0, CTX_EXITCODE(%r17)
    stw     %r18, CTX_EXITPC(%r17)
    li      %r18, 0
    lwz     %r7, CTX_LIBBASE(%r17)
    lwz     %r7, LIB_EXITPATH(%r7)
    mtctr   %r7
    bctr
    .size JITExitTemplate, . - JITExitTemplate

    .section .note.GNU-stack, "", @progbits
