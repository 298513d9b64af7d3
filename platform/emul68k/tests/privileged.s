| Sets the interrupt mask, which a program in the user state may not: the program ends
| at that instruction, and the ones after it never run.
        moveq   #5,%d0
        move.w  #0x2700,%sr
        moveq   #1,%d0
        rts
