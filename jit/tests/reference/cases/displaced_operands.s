| Memory operands reached through their address register: the register as the
| destination of its own (An)+ or d16(An) source, ADDA of its own (An)+, a
| read-modify-write through -(An), a byte to (A7)+, an indexed load whose index is the
| destination, an immediate ORed into d16(An).
| state: A0=31000000 A1=31000010 A2=31000020 A3=31000030 D0=00000005 D1=00000004
| data: 0000 31000100
| data: 0010 0000000100000002
| data: 0020 1122334455667788
| data: 0030 000000FF0000000F
| expect: A0=31000100 A1=00000002 A2=42223368 A3=3100002C D1=000000FF A7=32008002
| expect: MEM:3100002C=00800005
        movea.l (%a0)+,%a0
        movea.l 4(%a1),%a1
        adda.l  (%a2)+,%a2
        add.l   %d0,-(%a3)
        move.l  (%a3,%d1.l),%d1
        move.b  %d0,(%sp)+
        ori.b   #0x80,1(%a3)
        jmp     0x33000000
