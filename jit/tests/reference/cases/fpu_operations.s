| FINT rounding to nearest even, FINTRZ, FGETEXP, FGETMAN keeping the sign, FMOD with
| the truncated quotient and FREM with the nearest one, FSCALE by an immediate, FMOVECR
| of 1, 10 and 0.0, FSINCOS of 0 leaving the other registers alone, FSMOVE rounding.
| state: A0=31000000 FP0=2.5 FP1=-2.7 FP2=12 FP3=-12 FP4=7.5 FP5=2 FP6=0.1
| data: 0000 3FB999999999999A
| expect: FP0=2 FP1=-2 FP2=96 FP3=-1.5 FP4=1.5 FP5=-0.5 FP6=0x3FB99999A0000000 FP7=3
| expect: MEM:31000010=3FF0000000000000402400000000000000000000000000000000000000000000
| expect: MEM:31000030=3FF000000000000000000000000000003FB99999A0000000
        fint.x  %fp0
        fintrz.x %fp1
        fgetexp.x %fp2,%fp7
        fgetman.x %fp3
        fmod.x  %fp5,%fp4
        fmove.s #0x40F00000,%fp6
        frem.x  %fp5,%fp6
        fmove.x %fp6,%fp5
        fscale.l #3,%fp2
        fmovecr #0x32,%fp6
        fmove.d %fp6,16(%a0)
        fmovecr #0x33,%fp6
        fmove.d %fp6,24(%a0)
        fmovecr #0x0F,%fp6
        fmove.d %fp6,32(%a0)
        fmove.x %fp6,%fp0
        fsincos.x %fp6,%fp0:%fp6
        fmove.d %fp0,48(%a0)
        fmove.d %fp6,56(%a0)
        fmove.l #2,%fp0
        fsmove.d (%a0),%fp6
        fmove.d %fp6,64(%a0)
        fmove.d (%a0),%fp6
        fsmove.x %fp6,%fp6
        fint.x %fp0
        jmp     0x33000000
