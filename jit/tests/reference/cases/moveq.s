| MOVEQ sign-extends its byte into all of Dn and sets N, clears V and C, keeps X.
| state: D0=12345678 D1=0000FFFF CCR=13
| expect: D0=FFFFFF80 D1=00000000 CCR=14
        moveq   #-128,%d0
        moveq   #0,%d1
        jmp     0x33000000
