| The MOVE.L has no translation yet: the run stops there.
        moveq   #7,%d0
        move.l  %d0,%d1
        rts
