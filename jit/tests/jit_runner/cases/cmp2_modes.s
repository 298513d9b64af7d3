| CMP2 and CHK2 through the operand decoders: bounds by (d16,An), abs.L and an index,
| each CCR kept without its undefined N and V. The reference CPU model lacks these
| two, so the case runs through the JIT alone.
| state: D0=00000015 D1=FFFF8000 D2=00000004 A0=31000000
| data: 0000 1020000080007FFF000000000000001000000015
| expect: D5=00000000 D6=00000004 D7=00000004
        cmp2.b  (0,%a0),%d0
        move.w  %ccr,%d5
        cmp2.w  0x31000004,%d1
        move.w  %ccr,%d6
        chk2.l  (8,%a0,%d2.w),%d0
        move.w  %ccr,%d7
        andi.w  #5,%d5
        andi.w  #5,%d6
        andi.w  #5,%d7
        jmp     0x33000000
