| ASL.W on memory, by the 68k's rule: V when bits 15 and 14 differ (the sign changes),
| not when bits two apart do. qemu-m68k leaves V clear here, so the case runs through
| the JIT alone. The CCR after each goes to memory at A0 onwards.
| state: A0=31000000 A1=31000100
| data: 0100 4000A000C00080003000 65C20000FFFF
| expect: MEM:31000000=0A131917000A0419 MEM:31000100=80004000800000006000CB840000FFFE A1=31000110
        .rept   8
        asl.w   (%a1)+
        move.w  %ccr,%d6
        move.b  %d6,(%a0)+
        .endr
        jmp     0x33000000
