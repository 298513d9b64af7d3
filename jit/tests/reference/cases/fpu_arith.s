| Floating-point moves and arithmetic on values a double holds exactly: integer
| sources of every size from data registers, memory and immediates, single and double
| operands, the FD and FS forms, -0.0 kept through a move, and stores to memory and
| data registers, rounded to nearest.
| state: A0=31000000 A1=31000100 D0=00000003 D1=FFFFFF80 D2=00012345 FP7=2.25
| data: 0000 3FF8000000000000C000000000000000
| data: 0010 40490FDB800000000000000000000000
| data: 0020 FFFFFFF9FFF9
| expect: FP0=3 FP1=128 FP2=-902900 FP3=-1.5 FP4=0.1415927410125732421875 FP5=-128 FP6=0x8000000000000000
| expect: FP7=0.5 D3=FFFFFFFE D4=00002345 D5=FFF2390C D6=00000080 D7=00000003
| expect: MEM:31000100=BFF80000000000003E10FDB080FE03
        fmove.l %d0,%fp0
        fmove.b %d1,%fp1
        fmove.w %d2,%fp2
        fmove.d (%a0),%fp3
        fadd.d 8(%a0),%fp3
        fmul.x %fp0,%fp3
        fmove.s 16(%a0),%fp4
        fsub.x %fp0,%fp4
        fabs.x %fp1
        fneg.x %fp1,%fp5
        fsqrt.x %fp7
        fdiv.x %fp0,%fp7
        fmul.x %fp0,%fp7
        fsdiv.x %fp0,%fp7
        fdmul.b 0x23(%a0),%fp7
        fddiv.w 0x24(%a0),%fp7
        fmove.d 20(%a0),%fp6
        fmove.d %fp3,(%a1)+
        fmove.s %fp4,(%a1)+
        fmove.l %fp3,%d3
        fmove.w %fp2,%d4
        fmove.b %fp5,(%a1)+
        fmove.b %fp3,(%a1)+
        fmove.b %fp0,(%a1)+
        fmul.w #-100,%fp2
        fmove.l %fp2,%d5
        fmove.w %fp1,%d6
        fmove.b %fp0,%d7
        jmp     0x33000000
