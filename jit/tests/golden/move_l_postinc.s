# MOVE.L (A0)+,D1 whose flags nothing reads: the data path alone, A0 stepped first and
# the long read behind the step.
        addi    5,5,4
        lwz     4,-4(5)
