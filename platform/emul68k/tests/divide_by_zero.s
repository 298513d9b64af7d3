| Divides by zero: the program ends there, and the instructions after it never run.
        moveq   #9,%d0
        moveq   #0,%d1
        divu.w  %d1,%d0
        moveq   #1,%d0
        rts
