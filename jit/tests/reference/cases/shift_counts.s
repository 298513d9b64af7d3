| Shifts and rotates at the counts the 68k defines specially: a count of 0, counts at
| and above the width (register counts modulo 64), and the carry and extend bits they
| leave. After each shift C Z N V and X are stored as bytes at A0 onwards.
| state: A0=31000000 A1=31000100 D1=00000004 D2=00000020 D3=00000021 D4=00000000 D5=00000040 D7=00000009
| data: 0100 8001C0FF00030507
| expect: MEM:31000000=FFFF000001 MEM:31000005=0000FF0001 MEM:3100000A=00000008
        .macro  flags
        scs     (%a0)+
        seq     (%a0)+
        smi     (%a0)+
        svs     (%a0)+
        moveq   #0,%d6
        addx.b  %d6,%d6
        move.b  %d6,(%a0)+
        .endm
        move.l  #0x01000000,%d0
        lsl.l   #8,%d0                  | 0, C = X = 1, Z = 1
        flags
        moveq   #-1,%d6
        add.l   %d6,%d6                 | X = 1
        move.l  #0x000000F1,%d6
        lsr.b   %d4,%d6                 | count 0: C cleared, X kept
        flags
        move.l  #0x80000000,%d0
        rol.l   %d1,%d0                 | 8, C = 0
        move.l  %d0,(%a0)+
        flags
        moveq   #1,%d0
        ror.l   #1,%d0                  | 0x80000000, C = N = 1
        move.l  %d0,(%a0)+
        flags
        move.l  #0x80000001,%d0
        lsl.l   %d2,%d0                 | count 32: 0, C = X = bit 0
        move.l  %d0,(%a0)+
        flags
        move.l  #0xFFFFFFFF,%d0
        lsr.l   %d3,%d0                 | count 33: 0, C = X = 0
        move.l  %d0,(%a0)+
        flags
        move.l  #0x12348000,%d0
        asr.w   %d7,%d0                 | sign bits
        move.l  %d0,(%a0)+
        flags
        move.l  #0x40000000,%d0
        asl.l   %d3,%d0                 | V set, count 33
        move.l  %d0,(%a0)+
        flags
        moveq   #0,%d0
        asl.l   %d2,%d0                 | zero stays, V clear
        move.l  %d0,(%a0)+
        flags
        move.l  #0x123456C1,%d0
        rol.b   %d7,%d0                 | modulo 8
        move.l  %d0,(%a0)+
        flags
        move.l  #0x123456C1,%d0
        roxl.b  %d7,%d0                 | nine steps through X
        move.l  %d0,(%a0)+
        flags
        move.l  #0x1234ABCD,%d0
        roxr.w  %d2,%d0
        move.l  %d0,(%a0)+
        flags
        move.l  #0x1234ABCD,%d0
        ror.w   %d5,%d0                 | count 64 is 0
        move.l  %d0,(%a0)+
        flags
        move.l  #0x000000C0,%d0
        asl.b   #1,%d0
        move.l  %d0,(%a0)+
        flags
        asr.w   (%a1)
        lsl.w   8(%a1)
        roxr.w  6(%a1)
        jmp     0x33000000
