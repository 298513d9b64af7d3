| Zeros keep their sign as the mode defines it: under rounding toward minus infinity
| only a sum or difference of opposite values is -0 (moves, FABS, products, quotients,
| conversions of 0 and zero results of FINT, FGETEXP, FREM and FSQRT are +0); a zero
| result of FINT, FINTRZ, FMOD and FREM has the sign of the operand or dividend. Each
| result goes to memory with the FPSR's condition codes.
| state: A0=31000000 A1=31000100
| data: 0000 0000000000000000 3FF0000000000000 3FE0000000000000 BFE0000000000000
| data: 0020 BFD3333333333333 8000000000000000 C01A000000000000
| expect: MEM:31000100=000000000000000004000000000000000000000004000000000000000000000004000000000000000000000004000000
| expect: MEM:31000130=000000000000000004000000000000000000000004000000000000000000000004000000000000000000000004000000
| expect: MEM:31000160=00000000000000000400000000000000000000000400000000000000000000000400000080000000000000000C000000
| expect: MEM:31000190=80000000000000000C00000080000000000000000C00000080000000000000000C00000080000000000000000C000000
| expect: MEM:310001C0=80000000000000000C000000C01800000000000008000000
        .macro  keep
        fmove.d %fp0,(%a1)+
        fmove.l %fpsr,%d0
        andi.l  #0x0F000000,%d0
        move.l  %d0,(%a1)+
        .endm
        fmove.l #0xA0,%fpcr
        fmove.l #0,%fp0                 | an integer 0
        keep
        fmove.d (%a0),%fp0              | a move
        keep
        fmove.d (%a0),%fp0
        fabs.x  %fp0                    | FABS
        keep
        fmove.l #0,%fp0
        fneg.x  %fp0
        fneg.x  %fp0                    | FNEG twice
        keep
        fmove.d 8(%a0),%fp0
        fmul.l  #0,%fp0                 | 1.0 x 0
        keep
        fmove.l #0,%fp0
        fadd.l  #0,%fp0                 | 0 + 0
        keep
        fmove.l #0,%fp0
        fdiv.d  8(%a0),%fp0             | 0 / 1.0
        keep
        fmove.d 16(%a0),%fp0
        fint.x  %fp0                    | FINT(0.5), rounded down
        keep
        fmove.d 8(%a0),%fp0
        fgetexp.x %fp0                  | FGETEXP(1.0)
        keep
        fmove.l #6,%fp0
        frem.l  #3,%fp0                 | FREM(6, 3)
        keep
        fmove.l #0,%fp0
        fsqrt.x %fp0                    | FSQRT(+0)
        keep
        fmove.d 8(%a0),%fp0
        fsub.d  8(%a0),%fp0             | 1.0 - 1.0: the one -0 of the mode
        keep
        fmove.l #0x80,%fpcr
        fmove.d 24(%a0),%fp0
        fint.x  %fp0                    | FINT(-0.5)
        keep
        fmove.d 32(%a0),%fp0
        fintrz.x %fp0                   | FINTRZ(-0.3)
        keep
        fmove.l #-6,%fp0
        fmod.l  #3,%fp0                 | FMOD(-6, 3)
        keep
        fmove.l #-6,%fp0
        frem.l  #3,%fp0                 | FREM(-6, 3)
        keep
        fmove.d 40(%a0),%fp1
        fmove.x %fp1,%fp0               | a move of -0
        keep
        fmove.d 48(%a0),%fp0
        fint.x  %fp0                    | FINT(-6.5), to even
        keep
        fmove.l #0,%fpcr
        jmp     0x33000000
