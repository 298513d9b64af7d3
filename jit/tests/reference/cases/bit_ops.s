| Bit instructions: register bit numbers modulo 32, memory bit numbers modulo 8, Z the
| old bit inverted and the other flags left as they were.
| state: A0=31000000 D0=80000001 D1=00000027 D2=0000000F CCR=13
| data: 0000 0F00
| expect: D0=00008080
        btst    %d1,%d0                 | bit 7: 0
        seq     %d3
        bset    %d1,%d0
        bchg    #31,%d0
        bclr    #0,%d0
        bchg    %d2,%d0
        sne     %d4
        bset    %d1,(%a0)               | bit 7 of the byte
        bclr    #8+3,(%a0)
        btst    #1,1(%a0)
        seq     %d5
        bchg    %d2,1(%a0)
        jmp     0x33000000
