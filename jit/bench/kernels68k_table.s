| The start of the 68k kernel image: the kernels' addresses, in the order the
| benchmark names them.
        .text
        .long   kernel_checksum, kernel_sort, kernel_strings, kernel_interpret, kernel_float
        .section .note.GNU-stack,"",@progbits
