/* The 68k kernel image, linked at its fixed address, as data of the benchmark. */
        .section .rodata
        .balign 4
        .globl  kKernels68k
        .globl  kKernels68kEnd
kKernels68k:
        .incbin KERNELS68K_IMAGE
kKernels68kEnd:
        .section .note.GNU-stack,"",@progbits
