/* The door from platform code into the JIT's entry point, which takes and returns its
 * values in fixed registers (r4-r9, r16 in; r10, r11, r14, r18 out).
 *
 * ULONG EnterJITDoor(void (*enter)(), ULONG pc, struct JITContext *context, ULONG *d,
 *                    ULONG *a, double *fp, UBYTE *ccr, const double *fpTable, ULONG *out)
 * out[0] = r18, out[1] = r11 (exit code), out[2] = r14 (exit PC - 2), out[3] = r10.
 */
/* JITEnter gives back everything the calling convention keeps except r14 and r18; the
 * door keeps all non-volatile general registers itself all the same. */
#define FRAME 96
#define F_OUT 8
#define F_CR 12
#define F_GPRS 16             /* r13-r31: 16 ... 91 */
#define F_R2 92

    .section ".text"
    .align 2
    .globl EnterJITDoor
    .type EnterJITDoor, @function
EnterJITDoor:
    stwu    %r1, -FRAME(%r1)
    mflr    %r0
    stw     %r0, FRAME+4(%r1)
    mfcr    %r0
    stw     %r0, F_CR(%r1)
    stmw    %r13, F_GPRS(%r1)
    stw     %r2, F_R2(%r1)
    lwz     %r0, FRAME+8(%r1)     /* out */
    stw     %r0, F_OUT(%r1)
    mr      %r16, %r10            /* pc, context, d, a, fp, ccr are in r4-r9 already */
    mtctr   %r3
    li      %r3, 0
    bctrl
    lwz     %r9, F_OUT(%r1)
    stw     %r18, 0(%r9)
    stw     %r11, 4(%r9)
    stw     %r14, 8(%r9)
    stw     %r10, 12(%r9)
    lwz     %r2, F_R2(%r1)
    lmw     %r13, F_GPRS(%r1)
    lwz     %r0, F_CR(%r1)
    mtcrf   0x38, %r0
    lwz     %r0, FRAME+4(%r1)
    mtlr    %r0
    addi    %r1, %r1, FRAME
    blr
    .size EnterJITDoor, . - EnterJITDoor

    .section .note.GNU-stack, "", @progbits
