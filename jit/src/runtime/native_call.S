/* The native-call glue: calls a platform function from the 68k register model.
 *
 * Translated code and the dispatcher run with r1 = the 68k stack pointer (aligned to
 * two bytes only), r2 = A4 and no PowerPC frame. The glue pushes r7 on the 68k stack
 * (one long, as a 68k push would), then moves to the host's stack, below the frame of
 * JITEnter: a 68k stack may have any size and end anywhere, and the translator alone
 * needs more than a kilobyte. There it builds a 16-byte aligned frame, saves r2-r31,
 * the link and condition registers, and calls the function with the host's own thread
 * and small-data pointers (r2, r13) and a second aligned frame, as the platform's
 * calling convention wants. Nothing of the 68k stack but the pushed long is touched.
 *
 * In: r12 = function, r8, r9, r10 = its arguments after the kernel interface (which
 * goes in r3), r17 = context. Out: r0 = the function's result; every other register as
 * it was, the floating-point registers, the count register and the FPSCR included (the dispatcher's slow
 * path is compiled code, which may use any volatile register). The function runs with
 * the host's FPSCR, as JITEnter found it, not the 68k's rounding and enables.
 */
#include <mirabel/layout.h>

#define SAVE 288              /* the glue's frame below the aligned anchor; 16-aligned */
#define S_GPRS 24             /* r2-r31: 24 ... 143 */
#define S_LR 148
#define S_CR 152
#define S_RESULT 156
#define S_FPRS 160            /* f0-f13: 160 ... 271 */
#define S_FPSCR 272
#define S_CTR 280

    .section ".text"
    .align 2
    .globl JITNativeCall
    .hidden JITNativeCall
    .type JITNativeCall, @function
JITNativeCall:
    stw     %r7, -4(%r1)          /* push r7 */
    addi    %r1, %r1, -4
    lwz     %r7, CTX_HOSTSTACK(%r17)
    addi    %r7, %r7, -16
    rlwinm  %r7, %r7, 0, 0, 27    /* the anchor: 16-aligned, below JITEnter's frame */
    stw     %r1, 0(%r7)           /* back link: the 68k stack pointer after the push */
    addi    %r1, %r7, -SAVE
    stw     %r7, 0(%r1)           /* the callee's frame links to the anchor */
    stmw    %r2, S_GPRS(%r1)
    mflr    %r0
    stw     %r0, S_LR(%r1)
    mfcr    %r0
    stw     %r0, S_CR(%r1)
    mfctr   %r0
    stw     %r0, S_CTR(%r1)
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13
    stfd    %f\n, S_FPRS+8*\n(%r1)
    .endr
    mffs    %f0
    stfd    %f0, S_FPSCR(%r1)

    mtctr   %r12
    lwz     %r12, CTX_HOSTSTACK(%r17) /* the host's FPSCR for the call */
    lfd     %f0, JIT_ENTER_FRAME_FPSCR(%r12)
    mtfsf   0xff, %f0
    lwz     %r3, CTX_LIBBASE(%r17)
    lwz     %r3, LIB_KERNELIFACE(%r3)
    mr      %r4, %r8
    mr      %r5, %r9
    mr      %r6, %r10
    lwz     %r2, CTX_HOSTR2(%r17)
    lwz     %r13, CTX_HOSTR13(%r17)
    bctrl

    stw     %r3, S_RESULT(%r1)
    lfd     %f0, S_FPSCR(%r1)
    mtfsf   0xff, %f0
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13
    lfd     %f\n, S_FPRS+8*\n(%r1)
    .endr
    lwz     %r0, S_CR(%r1)
    mtcrf   0xff, %r0
    lwz     %r0, S_CTR(%r1)
    mtctr   %r0
    lwz     %r0, S_LR(%r1)
    mtlr    %r0
    lmw     %r2, S_GPRS(%r1)
    lwz     %r0, S_RESULT(%r1)
    lwz     %r1, SAVE(%r1)        /* the anchor's back link */
    lwz     %r7, 0(%r1)           /* pop r7 */
    addi    %r1, %r1, 4
    blr
    .size JITNativeCall, . - JITNativeCall

    .section .note.GNU-stack, "", @progbits
