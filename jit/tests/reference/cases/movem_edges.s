| MOVEM: word loads sign-extend into the whole register, (An)+ with An in the list
| ends with the incremented address, and lists stored to memory in register order.
| state: A0=31000000 A1=31000100 A2=31000200 D0=11111111 D1=22222222 D7=77777777
| data: 0000 8000123480017FFF
| data: 0100 AAAAAAAABBBBBBBB
| expect: D0=FFFF8000 D1=00001234 A1=31000102
        movem.w (%a0)+,%d0-%d1
        movem.w (%a0),%d2/%a3
        movem.l (%a1)+,%d3/%a1
        movem.l %d0-%d3/%d7/%a3,4(%a2)
        movem.w %d0-%d2,-(%a1)
        movem.l %d7/%a3,-(%sp)
        movem.l (%sp)+,%d5-%d6
        jmp     0x33000000
