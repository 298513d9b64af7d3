/* Integer run-time handlers that translated code reaches with the 68k register model
 * live: the 64/32-bit divisions (called with link) and RTR and RTE (jumped to; they
 * leave through the dispatcher with r18 = the new PC). None saves any register.
 */
#include <mirabel/layout.h>

#define CCR_V 0x02

    .section ".text"
    .align 2

/* 32 restoring steps of r9:r10 (remainder:dividend) by r11; the divisor is above r9.
 * Leaves the quotient in r10 and the remainder in r9; uses r0 and r8, and the count
 * register, which holds translated code's count of backward branches and comes back. */
    .macro divide_steps
    mfctr   %r8
    li      %r0, 32
    mtctr   %r0
1:  srwi    %r0, %r9, 31          /* the bit shifted out of the remainder */
    rlwinm  %r9, %r9, 1, 0, 30
    rlwimi  %r9, %r10, 1, 31, 31
    slwi    %r10, %r10, 1
    cmpwi   %r0, 0
    bne     2f
    cmplw   %r9, %r11
    blt     3f
2:  subf    %r9, %r11, %r9
    ori     %r10, %r10, 1
3:  bdnz    1b
    mtctr   %r8
    .endm

/* Condition codes of a quotient in r12 that fits: N and Z in CR1, V and C cleared. */
    .macro quotient_flags
    cmpwi   %cr1, %r12, 0
    rlwinm  %r20, %r20, 0, 0, 29
    .endm

/* In: r9:r10 = dividend (r9 high), r11 = divisor. Out: r12 = quotient, r9 = remainder,
 * or V set in r20 on overflow (a zero divisor included; CR1 then as it was). */
    .globl JITDivS64
    .hidden JITDivS64
    .type JITDivS64, @function
JITDivS64:
    srwi    %r13, %r9, 31         /* r13: the dividend was negative */
    cmpwi   %r13, 0
    beq     1f
    subfic  %r10, %r10, 0
    subfze  %r9, %r9
1:  srwi    %r14, %r11, 31        /* r14: the quotient is negative */
    xor     %r14, %r14, %r13
    srawi   %r0, %r11, 31         /* r15 = |divisor| */
    xor     %r15, %r11, %r0
    subf    %r15, %r0, %r15
    cmplw   %r15, %r9
    ble     .Lsoverflow
    mr      %r16, %r11
    mr      %r11, %r15
    divide_steps
    mr      %r11, %r16
    lis     %r7, 0x8000           /* the largest magnitude that fits: 2^31 - 1, or 2^31 */
    add     %r7, %r7, %r14
    addi    %r7, %r7, -1
    cmplw   %r10, %r7
    bgt     .Lsoverflow
    mr      %r12, %r10
    cmpwi   %r14, 0
    beq     1f
    neg     %r12, %r12
1:  cmpwi   %r13, 0
    beq     1f
    neg     %r9, %r9
1:  quotient_flags
    blr
.Lsoverflow:
    ori     %r20, %r20, CCR_V
    blr
    .size JITDivS64, . - JITDivS64

    .globl JITDivU64
    .hidden JITDivU64
    .type JITDivU64, @function
JITDivU64:
    cmplw   %r11, %r9
    ble     .Luoverflow
    divide_steps
    mr      %r12, %r10
    quotient_flags
    blr
.Luoverflow:
    ori     %r20, %r20, CCR_V
    blr
    .size JITDivU64, . - JITDivU64

/* The status word at the stack pointer: r20 = it AND mask, N and Z into CR1 (every
 * other CR bit cleared); r18 = the PC behind it. */
    .macro pop_status mask
    lhz     %r0, 0(%r1)
    andi.   %r20, %r0, \mask
    rlwinm  %r7, %r0, 24, 4, 4
    rlwimi  %r7, %r0, 23, 6, 6
    mtcrf   0xff, %r7
    lwz     %r18, 2(%r1)
    .endm

/* RTR: pops the condition codes (a word) and the PC. */
    .globl JITReturnRTR
    .hidden JITReturnRTR
    .type JITReturnRTR, @function
JITReturnRTR:
    pop_status 0x13
    addi    %r1, %r1, 6
    b       JITDispatch
    .size JITReturnRTR, . - JITReturnRTR

/* RTE: pops the status word, the PC and the rest of the frame by its format. A format
 * it does not know leaves with code 5 and the frame's PC, the stack as it was. */
    .globl JITReturnRTE
    .hidden JITReturnRTE
    .type JITReturnRTE, @function
JITReturnRTE:
    pop_status 0xF713
    lbz     %r0, 6(%r1)
    srwi    %r0, %r0, 4
    bcl     20, 31, 1f
1:  mflr    %r7
    addi    %r7, %r7, .Lframe_lengths - 1b
    lbzx    %r0, %r7, %r0
    cmpwi   %r0, 0
    beq     1f
    add     %r1, %r1, %r0
    b       JITDispatch
1:  li      %r0, JITEXIT_BADFRAME
    b       JITExitWithCode
    .size JITReturnRTE, . - JITReturnRTE

/* Bytes of a stack frame by its format; 0 = not accepted. */
.Lframe_lengths:
    .byte 8, 8, 12, 12, 0, 0, 0, 60, 0, 0, 0, 0, 0, 0, 0, 0

    .section .note.GNU-stack, "", @progbits
