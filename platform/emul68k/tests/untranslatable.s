| The LSL.L has no translation yet: the run stops there.
        moveq   #7,%d0
        lsl.l   #1,%d0
        rts
