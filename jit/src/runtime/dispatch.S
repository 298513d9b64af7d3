/* The dispatcher: entered with r17 = context and r18 = 68k address (from JITEnter and
 * from block exits), with the 68k state live. It jumps to the translation of the
 * address or leaves through the exit path; it never returns.
 *
 * The fast path finds a translation in the page's PC map. Otherwise JITLookup decides
 * whether the address may be translated at all (if not, it leaves to the caller without
 * an exit code, r18 = the address), JMP abs.L is followed, and the slow path finds or
 * makes the translation and patches the chain stub that asked for it. An odd address
 * leaves with code 4.
 */
#include <mirabel/layout.h>

    .section ".text"
    .align 2
    .globl JITDispatch
    .hidden JITDispatch
    .type JITDispatch, @function
JITDispatch:
    lwz     %r0, CTX_PENDINGCHAIN(%r17)
    cmpwi   %r0, 0
    beq     .Lfast
    mflr    %r7                       /* entered from a chain stub: note where it is */
    addi    %r7, %r7, -28
    stw     %r7, CTX_CHAINSITE(%r17)
    b       .Lslow
.Lfast:
    lwz     %r8, CTX_LIBBASE(%r17)
    lwz     %r8, LIB_PAGEDIRECTORY(%r8)
    rlwinm  %r9, %r18, 18, 14, 29
    lwzx    %r8, %r8, %r9
    cmpwi   %r8, 0
    beq     .Lslow
    lwz     %r9, PAGE_PCMAP(%r8)
    cmpwi   %r9, 0
    beq     .Lslow
    andi.   %r0, %r18, 1
    bne     .Lodd
    rlwinm  %r0, %r18, 1, 15, 29
    lwzx    %r7, %r9, %r0
    cmpwi   %r7, 0
    beq     .Lslow
    mtlr    %r7                       /* the count register holds the count */
    blr
.Lslow:
    bl      JITLookup
    cmpwi   %r7, 0
    beq     .Lleave
    /* JMP abs.L: go straight on at its target, so that jump tables are never
     * translated; a chain request that led here is dropped. */
    lhz     %r0, 0(%r18)
    cmplwi  %r0, 0x4EF9
    bne     .Lmiss
    lwz     %r18, 2(%r18)
    li      %r0, 0
    stw     %r0, CTX_PENDINGCHAIN(%r17)
    b       .Lfast
.Lmiss:
    /* The rest (PC map, translation, code store, chain patch) runs as platform code. */
    mr      %r8, %r17
    mr      %r9, %r18
    lwz     %r12, CTX_LIBBASE(%r17)
    lwz     %r12, LIB_DISPATCHMISS(%r12)
    bl      JITNativeCall
    cmpwi   %r0, 0
    beq     .Lcoded
    li      %r7, 0
    stw     %r7, CTX_PENDINGCHAIN(%r17)
    mtlr    %r0
    blr
.Lcoded:
    li      %r18, 0                   /* the exit code and PC are in the context */
    b       JITExitPath
.Lleave:
    li      %r0, 0
    stw     %r0, CTX_PENDINGCHAIN(%r17)
    b       JITExitPath
.Lodd:
    li      %r0, JITEXIT_ODDADDRESS
    b       JITExitWithCode
    .size JITDispatch, . - JITDispatch

    .section .note.GNU-stack, "", @progbits
