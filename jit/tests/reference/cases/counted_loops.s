| Loops closed by a compare of two address registers, one stepped by (An)+ in the loop
| and the other left alone: a byte checksum, a word sum whose last carry (X) is read
| after the loop, a long copy with a second stepped register, a loop of one round,
| and four passes of 0x8000 rounds, in which the backward-branch count runs out inside
| a loop (it resumes at the compare).
| state: D0=00000001 D1=00000000 D5=00000055 A0=31000000 A1=31000010 A2=31000000 A3=31000010 A4=31000000 A5=31000100 A6=31000010
| data: 0000 0102 0304 0506 0708 F9FA FBFC FDFE FF80 7F00
| expect: D0=000045C5 D1=5CBC4440 D4=00000388 D5=000000D4 D6=00000001 D7=0000FFFF A0=31008000 A2=31000010 A4=31000010 A5=31000110 MEM:31000100=01020304 MEM:31000104=05060708 MEM:31000108=F9FAFBFC MEM:3100010C=FDFEFF80
1:      clr.l   %d2
        move.b  (%a0)+,%d2
        add.l   %d2,%d0
        add.l   %d0,%d1
        cmpa.l  %a1,%a0
        bne.s   1b
        moveq   #0,%d4
2:      move.w  (%a2)+,%d3
        add.w   %d3,%d4
        cmpa.l  %a3,%a2
        bne.s   2b
        moveq   #0,%d6
        addx.l  %d6,%d6
3:      move.l  (%a4)+,(%a5)+
        cmpa.l  %a6,%a4
        bne.s   3b
        lea     1(%a0),%a1
4:      add.b   (%a0)+,%d5
        cmpa.l  %a1,%a0
        bne.s   4b
        move.w  #3,%d7
5:      lea     0x31000000,%a0
        lea     0x31008000,%a1
6:      clr.l   %d2
        move.b  (%a0)+,%d2
        add.l   %d2,%d0
        add.l   %d0,%d1
        cmpa.l  %a1,%a0
        bne.s   6b
        dbf     %d7,5b
        jmp     0x33000000
