; Arithmetic, flags and control flow; results stored at 0x0100 onwards in external data.
        .org 0x0000
        ljmp start
        .org 0x000B
        inc 0x40                ; timer 0 overflows counted
        reti
        .org 0x0040
table:  .byte 0x11, 0x22, 0x33, 0x44
start:  mov sp, #0x60
        mov dptr, #0x0100
        mov a, #0x7F            ; ADD: 0x7F + 0x01 = 0x80, OV and AC set, CY clear
        add a, #0x01
        acall store
        mov a, psw
        anl a, #0xC4
        acall store
        mov a, #0x10            ; SUBB with borrow: 0x10 - 0x20 - 1 = 0xEF, CY set
        setb c
        subb a, #0x20
        acall store
        mov a, psw
        anl a, #0xC4
        acall store
        mov a, #200             ; MUL: 200 * 3 = 600 = 0x0258
        mov b, #3
        mul ab
        acall store
        mov a, b
        acall store
        mov a, #251             ; DIV: 251 / 7 = 35 rest 6
        mov b, #7
        div ab
        acall store
        mov a, b
        acall store
        mov a, #0x38            ; DA: 0x38 + 0x45 = 0x83 BCD
        add a, #0x45
        da a
        acall store
        mov r0, #0x30           ; XCHD: A 0x5A, @R0 0xC3 -> A 0x53, @R0 0xCA
        mov 0x30, #0xC3
        mov a, #0x5A
        xchd a, @r0
        acall store
        mov a, 0x30
        acall store
        mov r2, #5              ; DJNZ loop sums 5+4+3+2+1 = 15
        clr a
loop:   add a, r2
        djnz r2, loop
        acall store
        mov a, #3               ; MOVC through DPTR
        push dpl
        push dph
        mov dptr, #table
        movc a, @a+dptr
        pop dph
        pop dpl
        acall store
        mov a, #9               ; CJNE sets CY when less
        cjne a, #10, less
less:   clr a
        rlc a
        acall store
        setb 0x20.3             ; JBC clears the bit it jumps on
        jbc 0x20.3, taken
        sjmp fail
taken:  mov a, 0x20
        acall store
        mov 0x40, #0            ; timer 0, mode 1, from 0xFF00: 256 cycles to overflow
        mov tmod, #0x01
        mov th0, #0xFF
        mov tl0, #0x00
        setb et0
        setb ea
        setb tr0
wait:   mov a, 0x40
        jz wait
        clr tr0
        acall store
        mov a, #0xA5
        acall store
done:   sjmp done
fail:   mov a, #0xEE
        acall store
        sjmp done
store:  movx @dptr, a
        inc dptr
        ret
