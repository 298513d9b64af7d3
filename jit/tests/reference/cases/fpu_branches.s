| FBcc and FBF: a backward FBLT loop, FBGT after FCMP, FBOR false and FBUN true after
| FTST of a NaN, FBcc.L, and FBF taken never.
| state: A0=31000000 FP0=1 FP1=0.5 FP2=3.5 FP4=0x7FF8000000000000 FP6=-1
| expect: FP6=1 D1=00000000 D2=00000000 D3=00000003 D6=00000000 D7=00000007
        fcmp.x  %fp0,%fp2
        fbgt    2f
        moveq   #1,%d1
2:      ftst.x  %fp4
        fbor    3f
        fbun    4f
3:      moveq   #2,%d2
4:      moveq   #3,%d3
6:      fadd.x  %fp1,%fp6
        fcmp.x  %fp0,%fp6
        fblt    6b
        fbt.l   7f
        moveq   #9,%d6
7:      fbf     8f
        moveq   #7,%d7
8:      jmp     0x33000000
