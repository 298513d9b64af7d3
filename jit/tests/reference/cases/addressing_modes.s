| Effective addresses: (d8,PC,Xn) with d8 = -4 and a word index; the full format with
| base and index suppressed (kinds 24 and 25 alike), PC-relative with a base, and with
| a scaled long index; abs.W 0x8000; MOVE.L A1,-(A1) stores A1 from before the
| decrement; (A7)+ in byte size steps by 2, (A0)+ by 1; memory indirect, with an
| outer displacement and post-indexed.
| state: D1=0000FFF0 D2=00000003 A0=31000040 A1=31000020
| data: 0040 5A
| data: 0050 31000070
| data: 0070 11223344CAFEBABE
| expect: A2=2FFFFFEE A3=12345678 A4=0BADF00D A5=30000124 A6=31000054
| expect: MEM:3100001C=31000020 A1=FFFF8000 A0=31000041 A7=32008002 D0=00000000 D3=0000005A
| expect: D6=CAFEBABE D7=44CAFEBA
        .word   0x45FB, 0x10FC                  | lea (-4,%pc,%d1.w),%a2
        .word   0x2C30, 0x0162, 0x0010, 0x0004  | move.l ([0x10,%a0],4),%d6
        .word   0x2E30, 0x2925, 0x0010          | move.l ([0x10,%a0],%d2.l),%d7
        .word   0x47F3, 0x01F0, 0x1234, 0x5678  | lea ([0x12345678].l) suppressed, %a3
        .word   0x49FB, 0x01F0, 0x0BAD, 0xF00D  | the same PC-relative, into %a4
        .word   0x4BFB, 0x0170, 0x0000, 0x0100  | lea (0x100.l,%pc),%a5, index suppressed
        .word   0x4DF0, 0x2D20, 0x0008          | lea (8.w,%a0,%d2.l*4),%a6
        move.l  %a1,-(%a1)
        .word   0x43F8, 0x8000                  | lea 0x8000.w,%a1
        move.b  (%sp)+,%d0
        move.b  (%a0)+,%d3
        jmp     0x33000000
