| ABCD, SBCD and NBCD: a decimal carry or borrow sets X and C, X comes in as a carry,
| a zero result keeps Z and a non-zero one clears it, digits above 9 adjust as on the
| 68k, and a data register's upper bytes stay. The CCR after each goes to memory at
| 0x40 without its undefined N and V.
| state: D0=12345699 D1=00000001 D2=AAAAAA00 D3=000000FA D4=0000000B A0=31000012 A1=31000022 A2=31000040
| data: 0010 4533
| data: 0020 3800
| expect: D0=12345600 D1=00000098 D2=AAAAAA98 D3=00000066 D4=0000008E A0=31000010 A1=31000020
| expect: MEM:31000020=9334 MEM:31000040=00150011001100110000001100110000
        bra.s   begin
keep:   move.w  %ccr,%d5
        andi.w  #0x15,%d5
        move.w  %d5,(%a2)+
        rts
begin:  move.w  #0x04,%ccr
        abcd    %d1,%d0
        bsr.s   keep
        move.w  #0x14,%ccr
        sbcd    %d1,%d2
        bsr.s   keep
        move.w  #0x10,%ccr
        abcd    %d4,%d3
        bsr.s   keep
        move.w  #0x14,%ccr
        nbcd    %d4
        bsr.s   keep
        move.w  #0x10,%ccr
        abcd    -(%a0),-(%a1)
        bsr.s   keep
        move.w  #0x04,%ccr
        sbcd    -(%a0),-(%a1)
        bsr.s   keep
        move.w  #0x14,%ccr
        nbcd    %d1
        bsr.s   keep
        jmp     0x33000000
