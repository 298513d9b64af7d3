| ASL's V on registers, by the 68k's rule: set when the sign bit changes at any time
| during the shift, i.e. the top count + 1 bits of the operand (zeros below it) are not
| all equal; neighbours that agree while bits two apart differ, and the reverse, count
| 0, counts at, above and one below the width, a count taken modulo 64, and zero
| shifted by 33 to 63 bits (no bit changes, so no V) as against a one. The CCR
| after each goes to memory at A0 onwards.
| state: A0=31000000
| expect: MEM:31000000=0A13190A19191319171719180A04060404040406 D0=00000000 D2=12340000 D3=FFFFFF00
        .macro  keep
        move.w  %ccr,%d6
        move.b  %d6,(%a0)+
        .endm
        move.l  #0x40,%d0
        asl.b   #1,%d0                  | 01: V
        keep
        move.l  #0xA0,%d0
        asl.b   #1,%d0                  | 10: V, C, X
        keep
        move.l  #0xC0,%d0
        asl.b   #1,%d0                  | 11: no V
        keep
        move.l  #0x2000,%d0
        asl.w   #2,%d0                  | 001: V
        keep
        move.l  #0xF000,%d0
        asl.w   #3,%d0                  | 1111: no V
        keep
        move.l  #0xFF800000,%d0
        asl.l   #8,%d0                  | nine ones: no V
        keep
        move.l  #0xFF400000,%d0
        asl.l   #8,%d0                  | eight ones and a zero: V
        keep
        moveq   #-1,%d0
        moveq   #31,%d1
        asl.l   %d1,%d0                 | all ones: no V
        keep
        moveq   #-1,%d0
        moveq   #32,%d1
        asl.l   %d1,%d0                 | and a zero shifted in: V
        keep
        move.l  #0x1234FFFF,%d2
        moveq   #16,%d1
        asl.w   %d1,%d2                 | the same in a word, the upper word kept
        keep
        move.l  #0xFFFF,%d0
        moveq   #15,%d1
        asl.w   %d1,%d0
        keep
        move.l  #0x80,%d0
        moveq   #0,%d1
        asl.b   %d1,%d0                 | count 0: C and V clear, X kept
        keep
        move.l  #0x40000000,%d0
        moveq   #65,%d1
        asl.l   %d1,%d0                 | count 1
        keep
        moveq   #0,%d0
        moveq   #9,%d1
        asl.b   %d1,%d0                 | zero: no V
        keep
        moveq   #1,%d0
        asl.b   %d1,%d0                 | past the width: V, C = X = 0
        keep
        moveq   #0,%d0
        moveq   #33,%d1
        asl.l   %d1,%d0                 | zero past 32 bits: no bit changes, no V
        keep
        moveq   #63,%d1
        asl.w   %d1,%d0
        keep
        move.l  #0xFFFFFF00,%d3
        moveq   #40,%d1
        asl.b   %d1,%d3                 | a zero byte, the bits above it kept
        keep
        moveq   #-1,%d1
        asl.l   %d1,%d0                 | a count of 0xFFFFFFFF is 63
        keep
        moveq   #1,%d0
        moveq   #33,%d1
        asl.l   %d1,%d0                 | a one shifted out past 32 bits: V
        keep
        jmp     0x33000000
