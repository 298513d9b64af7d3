; Timer 1, 16-bit, reloaded with 0xFDC0 in its interrupt: counts ticks at xdata 0x0200.
        .org 0x0000
        ljmp start
        .org 0x001B
        ljmp tick
        .org 0x0040
start:  mov sp, #0x60
        mov r7, #0
        mov tmod, #0x10
        mov th1, #0xFD
        mov tl1, #0xC0
        setb et1
        setb ea
        setb tr1
idle:   sjmp idle
tick:   mov tl1, #0xC0
        mov th1, #0xFD
        inc r7
        mov a, r7
        mov dptr, #0x0200
        movx @dptr, a
        reti
