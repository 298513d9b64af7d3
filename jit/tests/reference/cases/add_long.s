| ADD.L: a carry out of bit 31 sets X and C, a signed overflow sets V.
| state: D0=80000000 D1=80000000 D2=7FFFFFFF D3=00000001 CCR=00
| expect: D1=00000000 D3=80000000 CCR=0A
| expect: MEM:31000000=00000017
        add.l   %d0,%d1         | 0x80000000 + 0x80000000: X Z V C
        move.w  %ccr,%d4
        move.l  %d4,0x31000000  | keep the flags of the first addition
        add.l   %d2,%d3         | 0x7FFFFFFF + 1: N V, X and C clear
        jmp     0x33000000
