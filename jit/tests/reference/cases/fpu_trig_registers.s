| FSIN, FCOS, FTAN and FSINCOS, whose routine runs as compiled code on the host's
| stack, leave every other register as it was: the data and address registers, the
| CCR, the other FP registers, the FPCR's rounding mode (toward zero here) and the
| stack.
| state: D0=01234567 D1=89ABCDEF D2=FEDCBA98 D3=76543210 D4=0F1E2D3C D5=4B5A6978 D6=8796A5B4 D7=C3D2E1F0
| state: A0=31000000 A1=11111111 A2=22222222 A3=33333333 A4=44444444 A5=55555555 A6=66666666
| state: CCR=1F FP0=0.5 FP1=2 FP2=-3 FP3=100 FP4=1.25 FP5=-0.75 FP6=7 FP7=42
| expect: D0=01234567 D1=89ABCDEF D2=FEDCBA98 D3=76543210 D4=0F1E2D3C D5=4B5A6978 D6=8796A5B4 D7=C3D2E1F0
| expect: A1=11111111 A2=22222222 A3=33333333 A4=44444444 A5=55555555 A6=66666666 CCR=1F
| expect: FP3=100 FP6=7 FP7=42 MEM:31000000=00000010
        fmove.l #0x10,%fpcr
        fsin.x  %fp0,%fp0
        fcos.x  %fp1,%fp1
        ftan.x  %fp2,%fp2
        fsincos.x %fp4,%fp5:%fp4
        fmove.l %fpcr,(%a0)
        fmove.l #0,%fpcr
        jmp     0x33000000
