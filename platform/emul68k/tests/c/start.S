| The hunk program's entry, at the start of its code: the program's result in D0.
        .section .text.start,"ax"
        .globl  _start
_start: jmp     program
