| CAS and CAS2: equal operands take the update registers, a difference loads the
| compare registers (both of CAS2's, whichever differed) and leaves memory alone.
| state: A0=31000000 A1=31000010 D0=11111111 D1=22222222 D2=AAAAAAAA D3=BBBBBBBB
| data: 0000 11111111
| data: 0010 22222222
| expect: MEM:31000000=AAAAAABB D6=AAAABBBB D7=BBBBBBBB
        cas2.l  %d0:%d1,%d2:%d3,(%a0):(%a1)     | both equal: stored
        cas2.l  %d2:%d0,%d0:%d0,(%a0):(%a1)     | second differs: D2, D0 loaded
        move.l  %d2,%d6
        move.l  %d0,%d7
        moveq   #5,%d4
        cas2.w  %d4:%d1,%d4:%d4,(%a0):(%a1)     | first differs
        cas.b   %d4,%d3,3(%a0)
        cas.w   %d6,%d3,2(%a1)
        jmp     0x33000000
