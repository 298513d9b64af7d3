| ADD.B of 0x80 and 0x80: the low byte becomes 0 with X N Z V C = 1 0 1 1 1, and the
| upper 24 bits of the destination stay.
| state: D0=AABBCC80 D1=11223380 CCR=08
| expect: D0=AABBCC00 D1=11223380 CCR=17
        add.b   %d1,%d0
        jmp     0x33000000
