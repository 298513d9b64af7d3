| Multiplies and divides: the 64-bit products and dividends, V from a 32-bit product
| that does not fit, signed quotients and remainders, and a word division that
| overflows leaving its register as it was.
| state: A0=31000000 D0=FFFFFFFE D1=7FFFFFFF D2=00010000 D3=FFFF8000 D4=00000007
| expect: MEM:31000000=FFFFFFFF00000002 D0=FFFFFFFE
        move.l  %d0,%d5
        muls.l  %d1,%d6:%d5             | -2 * 0x7FFFFFFF: 64 bits
        move.l  %d6,(%a0)+
        move.l  %d5,(%a0)+
        move.l  %d2,%d5
        mulu.l  %d2,%d5                 | 2^32: V
        svs     (%a0)+
        move.l  %d2,%d5
        mulu.l  %d2,%d6:%d5
        move.l  %d6,(%a0)+
        move.l  %d5,(%a0)+
        move.l  %d3,%d5
        muls.w  %d3,%d5
        move.l  %d5,(%a0)+
        move.l  %d3,%d5
        mulu.w  %d3,%d5
        smi     (%a0)+
        move.l  %d5,(%a0)+
        moveq   #-23,%d5
        divs.w  %d4,%d5                 | quotient -3, remainder -2
        move.l  %d5,(%a0)+
        move.l  #0x00070000,%d5
        divs.w  %d4,%d5                 | 0x10000: overflow, register kept
        svs     (%a0)+
        move.l  %d5,(%a0)+
        moveq   #-100,%d5
        divsl.l %d4,%d6:%d5             | -14 rem -2
        move.l  %d5,(%a0)+
        move.l  %d6,(%a0)+
        move.l  #0x00000003,%d6
        move.l  #0x00000005,%d5
        divu.l  %d4,%d6:%d5             | 64-bit dividend 0x3_00000005
        move.l  %d5,(%a0)+
        move.l  %d6,(%a0)+
        svs     (%a0)+
        moveq   #-1,%d6
        moveq   #-7,%d5
        divs.l  %d4,%d6:%d5             | -7 / 7 = -1 rem 0
        seq     (%a0)+
        move.l  %d5,(%a0)+
        move.l  %d6,(%a0)+
        moveq   #7,%d6
        moveq   #0,%d5
        divu.l  %d4,%d6:%d5             | quotient 2^32: overflow
        svs     (%a0)+
        move.l  %d5,(%a0)+
        move.l  %d6,(%a0)+
        divu.l  #3,%d1
        muls.l  #-5,%d2
        jmp     0x33000000
