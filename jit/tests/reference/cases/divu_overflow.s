| DIVU.W with a quotient above 0xFFFF sets V and leaves the register as it was;
| N and Z are undefined after the overflow.
| state: D0=00100000 D2=00000001
| expect: D0=00100000 CCR=02
        divu.w  %d2,%d0
        jmp     0x33000000
