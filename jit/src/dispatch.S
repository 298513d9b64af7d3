/* The dispatcher: entered with r17 = context and r18 = 68k address (from JITEnter and
 * from block exits), with the 68k state live. It jumps to the translation of the
 * address or leaves through the exit path; it never returns.
 *
 * Translations are found in the page's PC map. Addresses that have none yet leave to
 * the caller without an exit code (r18 = the address), which then runs them itself; so
 * do addresses outside every registered segment. An odd address leaves with code 4.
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
    mtctr   %r7
    bctr
.Lslow:
    bl      JITLookup
    cmpwi   %r7, 0
    beq     .Lleave
    andi.   %r0, %r18, 1
    bne     .Lodd
.Lleave:
    li      %r0, 0
    stw     %r0, CTX_PENDINGCHAIN(%r17)
    b       JITExitPath
.Lodd:
    li      %r0, JITEXIT_ODDADDRESS
    b       JITExitWithCode
    .size JITDispatch, . - JITDispatch

    .section .note.GNU-stack, "", @progbits
