| BSR pushes the address of the next instruction and RTS returns to it; the stack
| pointer comes back to where it started.
| state: D0=00000000 CCR=04
| expect: D0=00000002 D2=3000000C A7=32008000 CCR=00
        bra.s   main
sub:    move.l  (%sp),%d2
        addq.l  #1,%d0
        rts
main:   bsr.s   sub
        bsr.s   sub
        jmp     0x33000000
