| Ends with 42 in D0, over a branch into a second block; every instruction here has
| its translation.
start:  moveq   #1,%d0
        bra.w   done
        illegal
done:   moveq   #42,%d0
        nop
        rts
