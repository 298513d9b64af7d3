| Branches, DBcc, calls and returns inside and across blocks: Bcc taken and not, a
| DBEQ loop, BSR, JSR through a register and absolute, RTD, LINK and UNLK, PEA and
| JMP through a register, Scc to memory.
| state: D0=00000004 A1=31000000
| expect: D0=00000000 D1=0000000C D2=0000FFFF D3=00000006 D4=11111111 D5=00000016
| expect: D6=00001234 D7=00000000 A7=32008000 MEM:31000000=FF CCR=00
        bra.w   main
sub1:   link    %a6,#-8
        move.l  #0x11111111,-4(%a6)
        move.l  -4(%a6),%d4
        unlk    %a6
        rts
sub2:   moveq   #22,%d5
        rts
sub3:   move.l  4(%sp),%d6
        rtd     #4
main:   moveq   #0,%d1
1:      addq.l  #3,%d1
        subq.w  #1,%d0
        bne.s   1b
        cmpi.l  #12,%d1
        beq.w   2f
        moveq   #-1,%d7
2:      moveq   #5,%d2
3:      addq.w  #1,%d3
        dbeq    %d2,3b
        bsr.w   sub1
        lea     sub2,%a2
        jsr     (%a2)
        pea     0x1234.w
        .word   0x4EB9
        .long   sub3                            | jsr sub3 (abs.L)
        pea     4f
        move.l  (%sp)+,%a3
        jmp     (%a3)
        moveq   #-1,%d7
4:      sgt     (%a1)
        jmp     0x33000000
