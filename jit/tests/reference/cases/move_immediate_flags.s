| MOVE.W #-1 sets N and clears Z, MOVE.W #0 sets Z, MOVEQ #0 sets Z; X stays.
| state: D0=12340000 D2=5678FFFF CCR=13
| expect: D0=1234FFFF D1=000000FF D2=56780000 D3=000000FF D4=00000000 CCR=14
        move.w  #-1,%d0
        smi     %d1
        move.w  #0,%d2
        seq     %d3
        moveq   #0,%d4
        jmp     0x33000000
