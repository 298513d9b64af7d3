| Enters a harness case with the 68k registers loaded from harness_entry_state and
| comes back when the case jumps to the sentinel page, which jumps to harness_dump.
| The CCR is loaded last and saved first, so nothing of the stub touches it.
| Offsets are those of struct HarnessState: CCR at 64, FPCR at 68, FP0-FP7 from 72.
    .text
    .globl harness_run
    .globl harness_dump
harness_run:
    movem.l %d2-%d7/%a2-%a6,-(%sp)
    fmovem.x %fp2-%fp7,-(%sp)
    fmove.l %fpcr,-(%sp)
    move.l %sp,harness_host_sp
    lea harness_entry_state,%a0
    fmove.d 72(%a0),%fp0
    fmove.d 80(%a0),%fp1
    fmove.d 88(%a0),%fp2
    fmove.d 96(%a0),%fp3
    fmove.d 104(%a0),%fp4
    fmove.d 112(%a0),%fp5
    fmove.d 120(%a0),%fp6
    fmove.d 128(%a0),%fp7
    fmove.l 68(%a0),%fpcr
    fmove.l #0,%fpsr
    movem.l (%a0),%d0-%d7/%a0-%a7
    move.w harness_entry_state+66,%ccr
    jmp 0x30000000

harness_dump:
    move.w %ccr,harness_exit_ccr
    movem.l %d0-%d7/%a0-%a7,harness_exit_regs
    fmovem.x %fp0-%fp7,harness_exit_fp
    fmove.l %fpsr,harness_exit_fpsr
    fmove.l %fpcr,harness_exit_fpcr
    move.l harness_host_sp,%sp
    fmove.l (%sp)+,%fpcr
    fmovem.x (%sp)+,%fp2-%fp7
    movem.l (%sp)+,%d2-%d7/%a2-%a6
    rts

    .section .note.GNU-stack,"",@progbits
