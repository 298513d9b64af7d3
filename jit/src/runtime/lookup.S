/* JITLookup: may the 68k address in r18 be translated and run?
 * In: r17 = context, r18 = 68k address, LR = return address.
 * Out: r7 = 0xFFFFFFFF (yes) or 0; the context's segment and segment flags are set
 * (flags 0 when the answer is 0). Changes only r0, r7, r8, r9 and CR0, so translated
 * code may call it with the whole 68k state live.
 */
#include <mirabel/layout.h>

    .section ".text"
    .align 2
    .globl JITLookup
    .hidden JITLookup
    .type JITLookup, @function
JITLookup:
    lwz     %r7, CTX_ENABLED(%r17)
    cmpwi   %r7, 0
    beq     .Lrefuse
    lwz     %r8, CTX_LIBBASE(%r17)
    lwz     %r8, LIB_PAGEDIRECTORY(%r8)
    rlwinm  %r9, %r18, 18, 14, 29     /* (address >> 16) * 4 */
    lwzx    %r8, %r8, %r9             /* the page descriptor */
    cmpwi   %r8, 0
    beq     .Lrefuse
    /* Task switching being off (Forbid) does not matter: there is no other way to run
     * the code, and translating under it keeps it unless a semaphore of the library is
     * busy, when the wait breaks it as any wait does. */
.Lfind:
    /* The first segment of the page's chain with start <= address <= end. */
    lwz     %r8, PAGE_CHAIN(%r8)
.Lnext:
    cmpwi   %r8, 0
    beq     .Lrefuse
    lwz     %r9, LINK_SEGMENT(%r8)
    lwz     %r8, LINK_NEXT(%r8)
    lwz     %r0, SEG_START(%r9)
    cmplw   %r0, %r18
    bgt     .Lnext
    lwz     %r0, SEG_END(%r9)
    cmplw   %r0, %r18
    blt     .Lnext
    stw     %r9, CTX_SEGMENT(%r17)
    lwz     %r0, SEG_FLAGS(%r9)
    stw     %r0, CTX_SEGFLAGS(%r17)
    cmpwi   %r0, 0
    blt     .Lrefuse                  /* bit 31: never translated */
    li      %r7, -1
    blr
.Lrefuse:
    li      %r7, 0
    stw     %r7, CTX_SEGFLAGS(%r17)
    blr
    .size JITLookup, . - JITLookup

    .section .note.GNU-stack, "", @progbits
