| ADDX.W: a zero result keeps Z (set here), a non-zero one clears it; X comes in as
| the carry.
| state: D0=1234FFFF D1=00000000 D2=00000001 D3=00000000 CCR=14
| expect: D0=12340000 D2=00000002 D4=000000FF D5=000000FF CCR=00
        addx.w  %d1,%d0         | FFFF + 0 + 1 = 0 with a carry: Z kept, X and C set
        seq     %d4
        scs     %d5             | the carry is there
        addx.w  %d3,%d2         | 1 + 0 + 1 = 2: Z cleared, X and C clear
        jmp     0x33000000
