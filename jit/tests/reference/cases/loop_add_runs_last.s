| A loop whose ABCD comes after the ADD in the code but runs before it: the ADD is the
| last instruction to set N and V, so they are defined and compared.
| state: D0=00000001 D1=00000009 D2=7FFFFFFF D3=00000001 D7=00000001
| expect: D1=00000010 D3=FFFFFFFF D7=0000FFFF CCR=08
loop:   add.l   %d2,%d3
        dbf     %d7,next
        bra.s   done
next:   abcd    %d0,%d1
        bra.s   loop
done:   jmp     0x33000000
