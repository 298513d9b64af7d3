| DBF with a counter of 0 falls through and leaves the low word 0xFFFF; with 1 it
| branches once and leaves 0.
| state: D0=12340000 D1=56780001 A0=31000000
| expect: D0=1234FFFF D1=56780000 MEM:31000000=0001
        dbf     %d0,1f
        addq.w  #1,(%a0)
1:      dbf     %d1,2f
        addq.w  #2,(%a0)
2:      jmp     0x33000000
