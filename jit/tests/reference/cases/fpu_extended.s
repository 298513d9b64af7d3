| Extended values in and out of the FP registers: normals, the smallest double denormal,
| infinities with and without the integer bit, a NaN, values below the double range
| (exponents 0x3B7F and 0x3BCC); doubles back out as extended bytes, a double denormal
| normalized to exponent 0x3BCD on the way. FMOVEM.X (An)+ and FMOVE.X (An)+ step by
| 12 bytes a register.
| state: A0=31000000 A1=31000100
| data: 0000 3FFF000080000000000000003FFE0000C000000000000000
| data: 0018 3BCD00008000000000000000BFFF0000C000000000000000
| data: 0030 7FFF00000000000000000000FFFF00008000000000000000
| data: 0048 3B7F0000FFFFFFFFFFFFFFFF7FFF0000C000000000000000
| data: 0060 3BCC0000800000000000000000000000
| data: 0078 0000000000000001
| expect: FP0=1.0 FP1=0.75 FP2=0x0000000000000001 FP3=-1.5 FP4=0x7FF0000000000000
| expect: FP5=0xFFF0000000000000 FP6=0 FP7=0x7FF8000000000000 A0=31000060 A1=31000148
| expect: MEM:31000100=3FFF000080000000000000003FFE0000C0000000000000003BCD00008000000000000000
| expect: MEM:31000124=BFFF0000C0000000000000007FFF000000000000000000003BCD00008000000000000000
        fmovem.x (%a0)+,%fp0-%fp7
        fmove.x %fp0,(%a1)+
        fmove.x %fp1,(%a1)+
        fmove.x %fp2,(%a1)+
        fmove.x %fp3,(%a1)+
        fmove.x %fp4,(%a1)+
        fmove.d 0x18(%a0),%fp6
        fmove.x %fp6,(%a1)+
        fmove.x (%a0),%fp6
        jmp     0x33000000
