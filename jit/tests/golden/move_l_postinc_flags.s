# MOVE.L (A0)+,D1 where the flags are needed: the address into r7 and A0 stepped, the
# load, then N and Z from a record form and V, C cleared.
        mr      7,5
        addi    5,5,4
        lwz     4,0(7)
        or.     4,4,4
        mcrf    1,0
        li      0,-4
        and     20,20,0
