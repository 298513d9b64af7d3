| An input handler in 68k code, entered through a jump as a 68k jump table leads to a
| routine (the jump's address is the body's offset; the loader of the test adds the
| code's base). The body counts its calls in the data block (A1) and notes the event
| chain (A0), its code (A2) and the kernel base (A6) it was given; it passes the chain on.
entry:  .word   0x4EF9
        .long   body - entry
body:   addq.l  #1,(%a1)
        move.l  %a0,4(%a1)
        move.l  %a2,8(%a1)
        move.l  %a6,12(%a1)
        move.l  %a0,%d0
        rts
