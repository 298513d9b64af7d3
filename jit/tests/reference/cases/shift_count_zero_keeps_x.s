| A shift by a register count of 0 keeps X, so the X of the shift before it still
| reaches the ROXL after it.
| state: D0=00000001 D1=00000000 D2=00000000 D3=80000000 CCR=00
| expect: D2=00000001
        lsl.l   #1,%d3                  | X = 1
        lsl.l   %d1,%d0                 | count 0: X stays 1
        roxl.l  #1,%d2                  | takes X
        jmp     0x33000000
