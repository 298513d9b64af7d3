| A loop whose ADD comes after the ABCD in the code but runs before it: the ABCD is the
| last instruction to set N and V, so they are undefined and masked.
| state: D0=00000001 D1=00000009 D2=7FFFFFFF D3=00000001 D7=00000001
| expect: D1=00000011 D3=80000000 D7=0000FFFF CCR=00
loop:   abcd    %d0,%d1
        dbf     %d7,next
        bra.s   done
next:   add.l   %d2,%d3
        bra.s   loop
done:   jmp     0x33000000
