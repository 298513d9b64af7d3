# MOVE.L (A0)+,D1 where the flags are needed: A0 stepped, the load behind the step,
# then N and Z from a record form and V, C cleared.
        addi    5,5,4
        lwz     4,-4(5)
        or.     4,4,4
        mcrf    1,0
        li      0,-4
        and     20,20,0
