| A compare whose flags only the branch after it reads is decided by that branch
| alone: a signed and an unsigned pair, a backward loop long enough to leave to the
| caller midway (it resumes at the compare), and a jump straight to such a branch,
| which must see the flags as they are there (V set by SUBQ: GE false).
| state: D0=00000000 D1=00012000 D2=00000005 D3=00000003 D5=FFFFFFF0 A0=31000000
| expect: D0=00012000 D4=00000001 D7=00000001 MEM:31000000=FFFF
1:      addq.l  #1,%d0
        cmp.l   %d1,%d0
        blt.s   1b
        cmp.l   %d3,%d5
        shi     (%a0)+
        cmp.l   %d5,%d3
        bhi.s   7f
        st      (%a0)+
7:      bra.s   3f
5:      move.l  #0x80000000,%d6
        subq.l  #1,%d6
        bra.s   2f
3:      cmp.l   %d3,%d2
2:      bge.s   4f
        moveq   #1,%d4
        bra.s   6f
4:      addq.l  #1,%d7
        cmp.l   #2,%d7
        bne.s   5b
6:      jmp     0x33000000
