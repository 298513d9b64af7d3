| MOVEA.W from memory sign-extends the word into the whole address register, and
| leaves the flags alone; MOVEA.L takes the long as it is.
| state: A0=31000000 CCR=1F
| data: 0000 80001234FFFF7FFF
| expect: A1=FFFF8000 A2=00001234 A3=00007FFF A4=80001234 A5=FFFFFFFF CCR=1F
        movea.w (%a0),%a1
        movea.w 2(%a0),%a2
        movea.w 4(%a0),%a5
        movea.l (%a0),%a4
        movea.w 6(%a0),%a3
        jmp     0x33000000
