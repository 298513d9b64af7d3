| Conversions to integers saturate at the destination's range, as a 68040 stores them
| with the operand error disabled (the reference CPU model keeps the low bits instead):
| FMOVE.W of 100000.0 gives 0x7FFF and of -100000.0 0x8000, FMOVE.B -128 and 127, the
| long form the 32-bit bounds, and FINT of 3.0e9 the largest 32-bit integer.
| state: A0=31000000 D4=11111111 D5=22222222 D6=33333333 D7=44444444 FP0=100000 FP1=-100000 FP2=3.0e9 FP3=-1e300
| expect: D4=11117FFF D5=22228000 D6=3333337F D7=44444480 D0=7FFFFFFF D1=80000000
| expect: FP4=2147483647 MEM:31000000=7FFF800080
        fmove.w %fp0,%d4
        fmove.w %fp1,%d5
        fmove.b %fp0,%d6
        fmove.b %fp1,%d7
        fmove.l %fp2,%d0
        fmove.l %fp3,%d1
        fmove.w %fp0,(%a0)+
        fmove.w %fp1,(%a0)+
        fmove.b %fp3,(%a0)+
        fint.x %fp2,%fp4
        jmp     0x33000000
