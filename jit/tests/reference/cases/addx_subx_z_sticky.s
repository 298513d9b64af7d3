| ADDX and SUBX leave Z as it was on a zero result: starting with Z clear, a zero
| result keeps it clear (a zero from a non-zero one is no reason to set it).
| state: D0=0000FFFF D1=00000000 D2=00000001 D3=00000001 D4=80000000 D5=80000000
| expect: D0=00000000 D2=00000000 D4=00000000 D6=000000FF D7=00000000 CCR=13
        move.w  #0x10,%ccr      | X set, Z clear
        addx.w  %d1,%d0         | FFFF + 0 + 1 = 0 (word): Z stays clear
        sne     %d6             | FF when Z is clear
        move.w  #0x00,%ccr      | X clear, Z clear
        subx.l  %d3,%d2         | 1 - 1 - 0 = 0: Z stays clear
        seq     %d7             | 00 when Z is clear
        move.w  #0x00,%ccr
        addx.l  %d5,%d4         | 80000000 + 80000000 = 0 with a carry: Z stays clear
        jmp     0x33000000
