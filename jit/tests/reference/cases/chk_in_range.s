| CHK with the register inside 0..bound does not trap; it leaves Z, V and C
| undefined and N clear.
| state: D0=00000005 D1=0000000A CCR=00
| expect: D0=00000005 CCR=00
        chk.w   %d1,%d0
        jmp     0x33000000
