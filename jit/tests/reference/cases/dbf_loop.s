| A DBF loop runs its body counter + 1 times and leaves the low word at 0xFFFF,
| with the upper word of the counter untouched.
| state: D1=ABCD0000 A0=31000000
| data: 0000 FFFFFFFF
| expect: D0=0000002D D1=ABCDFFFF CCR=00 MEM:31000000=0000002D
        moveq   #0,%d0
        move.w  #9,%d1
loop:   add.w   %d1,%d0
        dbf     %d1,loop
        move.l  %d0,(%a0)
        jmp     0x33000000
