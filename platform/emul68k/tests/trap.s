| Takes TRAP #3, which nothing serves: the program ends there.
        moveq   #5,%d0
        trap    #3
        moveq   #1,%d0
        rts
