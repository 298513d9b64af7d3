| ABCD adds decimal digits and X (45 + 38 + 1 = 84); N and V are undefined afterwards, so the
| comparison masks them.
| state: D0=00000045 D1=00000038 CCR=14
| expect: D1=00000084
        abcd    %d0,%d1
        jmp     0x33000000
