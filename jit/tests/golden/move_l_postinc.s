# MOVE.L (A0)+,D1 whose flags nothing reads: the data path alone.
        mr      7,5
        addi    5,5,4
        lwz     4,0(7)
