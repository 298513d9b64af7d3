| MOVEM to -(An) with An in the list stores An as it was less one operand size,
| both for A7 and for another address register, long and word.
| state: D0=11111111 A1=31000100 A2=31000200
| expect: A7=32007FF8 A1=310000FC MEM:32007FF8=1111111132007FFC
| expect: MEM:310000FC=111100FE A2=310001F8 MEM:310001F8=11111111310001FC
        movem.l %d0/%sp,-(%sp)
        movem.w %d0/%a1,-(%a1)
        movem.l %d0/%a2,-(%a2)
        jmp     0x33000000
