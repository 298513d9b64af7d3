| CLR.L Dn and a MOVE.B or MOVE.W into it: the move alone zero-extends; a branch to
| the move itself keeps Dn's upper bits; an index register that the CLR cleared is
| read as 0 by the move after it.
| state: A0=31000000 D3=1234ABCD
| data: 0000 8142
| expect: D2=FFFFFF81 D4=0000ABCD D1=00000081 D5=FFFFFFFF
        moveq   #1,%d5
        clr.l   %d2
1:      move.b  (%a0),%d2
        subq.l  #1,%d5
        bmi.s   2f
        moveq   #-1,%d2
        bra.s   1b
2:      clr.l   %d4
        move.w  %d3,%d4
        moveq   #-1,%d1
        clr.l   %d1
        move.b  (%a0,%d1.l),%d1
        jmp     0x33000000
