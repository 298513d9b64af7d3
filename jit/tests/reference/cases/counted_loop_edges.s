| Loops of the counted shape that must run as written: the bound moved in the body
| (SUBQ to A1), the body reading the compare's C on entry (SCS), both compare operands
| the same register; and loops that run counted (their fast rounds two at a time, an
| odd one first): the body reading the carry its own ADD left (SCS), byte steps on A7
| (two bytes a round; three rounds, so two fast ones and no odd one), steps of eight
| bytes with a memory destination. The compare's flags are read after the first loop.
| state: D0=00000000 A0=31000000 A1=31000010
| data: 0000 FFFFFFFF 00000001 80000000 80000000 11111111 22222222 33333333 44444444
| expect: D0=000003FD D1=00000000 D2=77777777 D3=00000002 D4=000000F1 D5=000001FE D6=00000004 D7=000000FF A0=31000020 A1=31000020 A2=31000010 A3=31000010 A4=31000001 A6=31000006 MEM:31000100=AAAAAAAA
1:      move.b  (%a0)+,%d2
        add.l   %d2,%d0
        subq.l  #1,%a1
        cmpa.l  %a1,%a0
        bne.s   1b
        move.w  %ccr,%d6
        lea     0x31000000,%a2
        lea     0x31000010,%a3
        moveq   #0,%d4
2:      scs     %d5
        move.b  (%a2)+,%d3
        add.b   %d5,%d4
        cmpa.l  %a3,%a2
        bne.s   2b
        lea     0x31000000,%a4
        moveq   #0,%d7
3:      move.b  (%a4)+,%d7
        cmpa.l  %a4,%a4
        bne.s   3b
        lea     0x31000000,%a0
        lea     0x31000010,%a1
        moveq   #0,%d1
        moveq   #0,%d3
4:      move.l  (%a0)+,%d2
        add.l   %d2,%d1
        scs     %d2
        sub.b   %d2,%d3
        cmpa.l  %a1,%a0
        bne.s   4b
        movea.l %a7,%a5
        lea     0x31000000,%a7
        lea     0x31000006,%a6
        moveq   #0,%d5
        moveq   #0,%d2
5:      move.b  (%a7)+,%d2
        add.l   %d2,%d5
        cmpa.l  %a6,%a7
        bne.s   5b
        movea.l %a5,%a7
        lea     0x31000020,%a1
6:      move.l  (%a0)+,%d2
        add.l   (%a0)+,%d2
        add.l   %d2,0x31000100
        cmpa.l  %a1,%a0
        bne.s   6b
        jmp     0x33000000
