| Bit fields: a register field that wraps past bit 0, a memory field across five
| bytes, width 0 meaning 32, BFEXTS of a negative field and BFFFO of a zero field.
| state: A0=31000000 D0=F000000F D1=00000000
| data: 0000 123456789ABCDEF0
| expect: D2=000000FF D3=FFFFFF89 D4=00000028 MEM:31000000=13C1C0003C
        bfextu  %d0{#28:#8},%d2          | wraps: 0xFF
        bfexts  (%a0){#28:#8},%d3        | 0x89 from two bytes
        bfffo   %d1{#8:#0},%d4           | nothing set: 8 + 32
        bfclr   (%a0){#28:#12}
        bfins   %d0,(%a0){#6:#0}
        bfchg   1(%a0){#7:#3}
        bftst   %d0{#0:#4}
        jmp     0x33000000
