| Edges of the arithmetic family, each flag taken by an Scc: NEG of 0x80000000 (V and
| C), NEG.B of 0 (C clear), SUBX.B between memory operands with a borrow, NEGX.W with
| X set, CMP.B on the low bytes only, SUB.W with a borrow, and EXT.W, EXTB.L, SWAP,
| EXG on the way.
| state: D0=80000000 D1=00000000 D2=1234AB80 D3=00000001 A0=31000012 A1=31000022 CCR=04
| expect: D0=80000000 D1=0000FFFF D2=00000000 D3=FFFE0000 D4=000000FF D5=000000FF
| expect: D6=FFFFFFFF D7=000000FF A0=31000011 A1=31000021 A2=1234FF80 CCR=18
| expect: MEM:31000021=FE
| data: 0010 0005
| data: 0020 0003
        neg.l   %d0
        svs     %d4
        scs     %d5
        neg.b   %d1
        scc     %d6
        subx.b  -(%a0),-(%a1)
        smi     %d7
        negx.w  %d3
        scs     %d4
        ext.w   %d2
        cmp.b   #0x80,%d2
        seq     %d5
        exg     %d2,%a2
        sub.w   #1,%d1
        scs     %d6
        extb.l  %d6
        swap    %d3
        jmp     0x33000000
