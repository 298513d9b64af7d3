| The status register as a whole: MOVE to and from SR, the logic immediates on SR, MOVE
| USP and MOVEC. User mode refuses them, so the reference CPU cannot run this case;
| the expected values are the 68040's: bits 11 and 7-5 of SR read as 0, and CACR keeps
| only its two cache enables.
| state: D0=FFFFFFFF A0=31000040
| expect: D1=00002715 D2=00002710 D3=00002718 D4=00002018 D5=0000F71F D6=80008000 D7=31000040 A1=31000040 CCR=1F
        move.w  #0x2715,%sr
        move.w  %sr,%d1
        andi.w  #0xFFFA,%sr
        move.w  %sr,%d2
        ori.w   #0x0008,%sr
        move.w  %sr,%d3
        eori.w  #0x0700,%sr
        move.w  %sr,%d4
        move.w  %d0,%sr
        move.w  %sr,%d5
        move.l  %a0,%usp
        move.l  %usp,%a1
        movec   %d0,%cacr
        movec   %cacr,%d6
        movec   %a0,%vbr
        movec   %vbr,%d7
        jmp     0x33000000
