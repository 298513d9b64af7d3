| Flags that a branch's target reads are produced before the branch, whichever way it
| goes: X of ADD read by ADDX after a BRA, C of CMP read where a BEQ and a BNE lead,
| N and V of a compare in a loop read after the loop, and X carried round a loop whose
| body does not write it.
| state: D0=FFFFFFFF D1=00000001 D2=00000000 D3=00000003 D4=00000005 D5=00000002 A0=31000000
| expect: D0=00000000 D2=00000001 D3=00000000 D5=0000FFFF D6=00000004 D7=00000000
| expect: MEM:31000000=FFFFFFFF00
        add.l   %d1,%d0
        bra.s   1f
        nop
1:      addx.l  %d2,%d2
        cmp.l   %d4,%d3
        beq.s   2f
        scs     (%a0)+
        bra.s   3f
2:      moveq   #9,%d7
3:      cmp.l   %d3,%d4
        bne.s   4f
        moveq   #8,%d7
4:      scc     (%a0)+
5:      subq.l  #1,%d3
        cmp.l   %d1,%d3
        bge.s   5b
        slt     (%a0)+
        smi     (%a0)+
        add.l   %d0,%d0
        move.l  %d1,%d6
        neg.l   %d6
6:      addq.l  #1,%d6
        tst.l   %d6
        dbf     %d5,6b
        scs     (%a0)+
        addx.l  %d6,%d6
        jmp     0x33000000
