| The FPCR's rounding modes (to nearest, toward zero, toward minus and toward plus
| infinity, in double precision) on a division rounding down, one rounding up and an
| integer conversion of a half each way, and the FPCR's mode read back. The expected
| values are 1/3, -5/3, 2.5 and -2.5 rounded by each mode's definition.
| state: A0=31000000
| expect: MEM:31000000=3FD5555555555555BFFAAAAAAAAAAAAB00000002FFFFFFFE00000000
| expect: MEM:31000020=3FD5555555555555BFFAAAAAAAAAAAAA00000002FFFFFFFE00000010
| expect: MEM:31000040=3FD5555555555555BFFAAAAAAAAAAAAB00000002FFFFFFFD00000020
| expect: MEM:31000060=3FD5555555555556BFFAAAAAAAAAAAAA00000003FFFFFFFE00000030
| expect: FPCR=00000000
        lea     0x31000000,%a0
        fmove.l #0x80,%fpcr
        fmove.l #1,%fp0
        fdiv.l  #3,%fp0
        fmove.d %fp0,(%a0)+
        fmove.l #-5,%fp1
        fdiv.l  #3,%fp1
        fmove.d %fp1,(%a0)+
        fmove.l #5,%fp2
        fdiv.l  #2,%fp2
        fmove.l %fp2,(%a0)+
        fneg.x  %fp2
        fmove.l %fp2,(%a0)+
        fmove.l %fpcr,%d0
        andi.l  #0x30,%d0
        move.l  %d0,(%a0)+
        lea     0x31000020,%a0
        fmove.l #0x90,%fpcr
        fmove.l #1,%fp0
        fdiv.l  #3,%fp0
        fmove.d %fp0,(%a0)+
        fmove.l #-5,%fp1
        fdiv.l  #3,%fp1
        fmove.d %fp1,(%a0)+
        fmove.l #5,%fp2
        fdiv.l  #2,%fp2
        fmove.l %fp2,(%a0)+
        fneg.x  %fp2
        fmove.l %fp2,(%a0)+
        fmove.l %fpcr,%d0
        andi.l  #0x30,%d0
        move.l  %d0,(%a0)+
        lea     0x31000040,%a0
        fmove.l #0xA0,%fpcr
        fmove.l #1,%fp0
        fdiv.l  #3,%fp0
        fmove.d %fp0,(%a0)+
        fmove.l #-5,%fp1
        fdiv.l  #3,%fp1
        fmove.d %fp1,(%a0)+
        fmove.l #5,%fp2
        fdiv.l  #2,%fp2
        fmove.l %fp2,(%a0)+
        fneg.x  %fp2
        fmove.l %fp2,(%a0)+
        fmove.l %fpcr,%d0
        andi.l  #0x30,%d0
        move.l  %d0,(%a0)+
        lea     0x31000060,%a0
        fmove.l #0xB0,%fpcr
        fmove.l #1,%fp0
        fdiv.l  #3,%fp0
        fmove.d %fp0,(%a0)+
        fmove.l #-5,%fp1
        fdiv.l  #3,%fp1
        fmove.d %fp1,(%a0)+
        fmove.l #5,%fp2
        fdiv.l  #2,%fp2
        fmove.l %fp2,(%a0)+
        fneg.x  %fp2
        fmove.l %fp2,(%a0)+
        fmove.l %fpcr,%d0
        andi.l  #0x30,%d0
        move.l  %d0,(%a0)+
        fmove.l #0,%fpcr
        jmp     0x33000000
