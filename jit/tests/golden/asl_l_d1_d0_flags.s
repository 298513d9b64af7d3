# ASL.L D1,D0 where the flags are needed: the count modulo 64, the shift, the last bit
# out (shifting by count - 1 gives 0 for counts above 32), X kept for a count of 0,
# and V from the leading run of equal bits of the old value (none for a zero value,
# whose 32 equal bits never change).
        rlwinm  7,4,0,26,31
        rlwinm  10,3,0,0,31
        slw.    3,10,7
        mcrf    1,0
        addi    11,7,-1
        slw     11,10,11
        srwi    11,11,31
        cmplwi  7,0
        rlwinm  9,20,0,27,27
        beq     1f
        rlwimi  9,11,4,27,27
        or      9,9,11
1:      mr      20,9
        slwi    0,10,1
        xor     0,0,10
        cntlzw  0,0
        rlwinm  9,0,26,0,0
        subf    0,7,0
        andc    0,0,9
        rlwimi  20,0,2,30,30
