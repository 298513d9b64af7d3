| MOVEM.L to -(A7) stores the registers in ascending order from the new A7; the
| data area is read through (d16,An) and written through (An)+.
| state: D0=11111111 D1=22222222 A0=31000010 A1=31000100
| data: 0010 0000000000000000CAFEF00D
| expect: A7=32007FF8 D3=CAFEF00D A1=31000108
| expect: MEM:32007FF8=1111111122222222 MEM:31000100=1111111122222222
        movem.l %d0-%d1,-(%sp)
        move.l  8(%a0),%d3
        move.l  (%sp),(%a1)+
        move.l  4(%sp),(%a1)+
        jmp     0x33000000
