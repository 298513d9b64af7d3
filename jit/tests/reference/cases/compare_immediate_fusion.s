| Compares whose flags only the branch after them reads: bytes and words of registers
| and memory against immediates and registers, under signed and unsigned conditions.
| Each branch not taken sets a bit of D7.
| state: D0=000000F0 D1=00007FFF D2=12348000 A0=31000000
| data: 0000 80FF
| expect: D7=000002EB
        moveq   #0,%d7
        cmpi.b  #0x10,%d0
        bls.s   1f
        ori.l   #1,%d7
1:      cmpi.b  #0x10,%d0
        bge.s   2f
        ori.l   #2,%d7
2:      cmpi.w  #-1,%d1
        bgt.s   3f
        ori.l   #4,%d7
3:      cmpi.w  #0x8000,%d2
        bne.s   4f
        ori.l   #8,%d7
4:      cmpi.b  #0x7F,(%a0)
        blt.s   5f
        ori.l   #16,%d7
5:      cmpi.b  #0x7F,(%a0)
        bcs.s   6f
        ori.l   #32,%d7
6:      cmp.w   (%a0),%d1
        ble.s   7f
        ori.l   #64,%d7
7:      cmp.b   %d0,%d2
        bhi.s   8f
        ori.l   #128,%d7
8:      cmpi.l  #0x12348000,%d2
        beq.s   9f
        ori.l   #256,%d7
9:      cmpi.l  #0x20000,%d0
        bcc.s   10f
        ori.l   #512,%d7
10:     jmp     0x33000000
