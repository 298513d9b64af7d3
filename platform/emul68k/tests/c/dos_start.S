| The entry of the programs run as commands: the program, then its output through dos.
        .section .text.start,"ax"
        .globl  _start
_start: jmp     run_as_command
