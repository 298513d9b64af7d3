/* The doors of jit_calls.h. Before the call the callee-saved registers get patterns;
 * after it they are compared, reported and put back from this frame. r2 and r13 keep
 * their real values, since the platform needs them, and are compared with those. */

#define FRAME 256
#define F_OUT 8
#define F_R2 12
#define F_GPR(n) (16 + 4 * ((n) - 13))   /* r13-r31: 16 ... 88 */
#define F_FPR(n) (96 + 8 * ((n) - 14))   /* f14-f31: 96 ... 232 */
#define F_CR 240
#define F_TMP 244                        /* 8 bytes */
#define PATTERN(n) (0x5A00 + (n))

    .section ".text"
    .align 2

    .macro save_host
    stwu    %r1, -FRAME(%r1)
    mflr    %r0
    stw     %r0, FRAME+4(%r1)
    mfcr    %r0
    stw     %r0, F_CR(%r1)
    stw     %r2, F_R2(%r1)
    stmw    %r13, F_GPR(13)(%r1)
    .irp n, 14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
    stfd    %f\n, F_FPR(\n)(%r1)
    .endr
    .endm

    .macro restore_host
    lwz     %r0, F_CR(%r1)
    mtcrf   0x38, %r0
    .irp n, 14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
    lfd     %f\n, F_FPR(\n)(%r1)
    .endr
    lwz     %r2, F_R2(%r1)
    lmw     %r13, F_GPR(13)(%r1)
    lwz     %r0, FRAME+4(%r1)
    mtlr    %r0
    addi    %r1, %r1, FRAME
    blr
    .endm

    .macro pattern_gpr n
    lis     %r\n, PATTERN(\n)
    ori     %r\n, %r\n, \n
    .endm

    .macro pattern_fpr n
    lis     %r0, PATTERN(\n)
    stw     %r0, F_TMP(%r1)
    stw     %r0, F_TMP+4(%r1)
    lfd     %f\n, F_TMP(%r1)
    .endm

    /* r12 accumulates lost GPRs, r11 lost FPRs; uses r0, r9, r10. */
    .macro check_gpr n
    lis     %r9, PATTERN(\n)
    ori     %r9, %r9, \n
    cmpw    %r\n, %r9
    beq     1f
    lis     %r0, (1 << \n) >> 16
    ori     %r0, %r0, (1 << \n) & 0xFFFF
    or      %r12, %r12, %r0
1:
    .endm

    .macro check_fpr n
    stfd    %f\n, F_TMP(%r1)
    lwz     %r9, F_TMP(%r1)
    lwz     %r10, F_TMP+4(%r1)
    lis     %r0, PATTERN(\n)
    cmpw    %r9, %r0
    bne     1f
    cmpw    %r10, %r0
    beq     2f
1:  lis     %r0, (1 << \n) >> 16
    ori     %r0, %r0, (1 << \n) & 0xFFFF
    or      %r11, %r11, %r0
2:
    .endm

    .globl JITEnterCall
    .type JITEnterCall, @function
JITEnterCall:
    save_host
    lwz     %r0, FRAME+12(%r1)      /* out */
    stw     %r0, F_OUT(%r1)
    lwz     %r16, FRAME+8(%r1)      /* FPU constant table */
    .irp n, 14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
    pattern_fpr \n
    .endr
    .irp n, 14,15,17,19,20,21,22,23,24,25,26,27,28,29,30,31
    pattern_gpr \n
    .endr
    lis     %r0, 0x2222             /* CR2-CR4 get a pattern too */
    ori     %r0, %r0, 0x2220
    mtcrf   0x38, %r0
    mtctr   %r3
    mr      %r3, %r4
    mr      %r4, %r5
    mr      %r5, %r6
    mr      %r6, %r7
    mr      %r7, %r8
    mr      %r8, %r9
    mr      %r9, %r10
    bctrl
    /* r1 must be this frame again, or nothing below can work. */
    lwz     %r9, F_OUT(%r1)
    stw     %r3, 0(%r9)
    stw     %r10, 4(%r9)
    stw     %r11, 8(%r9)
    stw     %r14, 12(%r9)
    stw     %r18, 16(%r9)
    li      %r12, 0
    li      %r11, 0
    .irp n, 15,17,19,20,21,22,23,24,25,26,27,28,29,30,31
    check_gpr \n
    .endr
    lwz     %r9, FRAME+8(%r1)       /* r16 carried the table in: it comes back as that */
    cmpw    %r16, %r9
    beq     1f
    oris    %r12, %r12, (1 << 16) >> 16
1:  lwz     %r9, F_R2(%r1)
    cmpw    %r2, %r9
    beq     1f
    ori     %r12, %r12, 1 << 2
1:  lwz     %r9, F_GPR(13)(%r1)
    cmpw    %r13, %r9
    beq     1f
    ori     %r12, %r12, 1 << 13
1:
    .irp n, 14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
    check_fpr \n
    .endr
    mfcr    %r0
    lis     %r9, 0x2222
    ori     %r9, %r9, 0x2220
    xor     %r0, %r0, %r9
    rlwinm  %r0, %r0, 0, 8, 19      /* CR2-CR4 */
    lwz     %r9, F_OUT(%r1)
    stw     %r12, 20(%r9)
    stw     %r11, 24(%r9)
    stw     %r0, 28(%r9)
    restore_host
    .size JITEnterCall, . - JITEnterCall

    .globl JITLookupCall
    .type JITLookupCall, @function
JITLookupCall:
    save_host
    stw     %r6, F_OUT(%r1)
    mtctr   %r3
    mr      %r17, %r4
    mr      %r18, %r5
    .irp n, 14,15,16,19,20,21,22,23,24,25,26,27,28,29,30,31
    pattern_gpr \n
    .endr
    .irp n, 3,4,5,6,10,11,12
    pattern_gpr \n
    .endr
    lis     %r0, 0x0765
    ori     %r0, %r0, 0x4321
    mtcrf   0x7f, %r0
    bctrl
    mfcr    %r0
    stw     %r0, F_TMP(%r1)
    stw     %r7, F_TMP+4(%r1)
    li      %r8, 1
    .irp n, 3,4,5,6,10,11,12,14,15,16,19,20,21,22,23,24,25,26,27,28,29,30,31
    lis     %r9, PATTERN(\n)
    ori     %r9, %r9, \n
    cmpw    %r\n, %r9
    beq     1f
    li      %r8, 0
1:
    .endr
    lwz     %r0, F_TMP(%r1)
    lis     %r9, 0x0765
    ori     %r9, %r9, 0x4321
    xor     %r0, %r0, %r9
    rlwinm. %r0, %r0, 0, 4, 31      /* CR1-CR7 */
    beq     1f
    li      %r8, 0
1:  lwz     %r9, F_OUT(%r1)
    stw     %r8, 0(%r9)
    lwz     %r3, F_TMP+4(%r1)
    restore_host
    .size JITLookupCall, . - JITLookupCall

    .section .note.GNU-stack, "", @progbits
