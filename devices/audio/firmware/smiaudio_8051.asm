; The program of the multimedia chip's 8051: it owns the AC97 link, runs the host's
; mailbox commands (codec register access, start/stop of playback, start/stop of
; recording) and, while playback runs, sends one stereo frame per timer-1 tick from the
; playback window, interrupting the host each time half of the window has been played.
; While recording runs, each tick also stores the frame the link brought from the codec's
; ADC in the recording window (16-bit samples, low byte first), interrupting the host each
; time half of that window has filled. Event bytes tell the host which half is ready.

        .equ MB_CMD,     0x3FF0
        .equ MB_STATUS,  0x3FF1
        .equ MB_DATA0,   0x3FF2
        .equ MB_DATA1,   0x3FF6
        .equ MB_BUSY,    0x3FFD
        .equ MB_READY,   0x3FFF
        .equ EV_PLAY,    0x3FFA         ; 1: a playback half was played
        .equ EV_REC,     0x3FFB         ; 1 or 2: that recording half has filled
        .equ MB_COPY,    0x3F00
        .equ X_HOSTINT,  0x9008
        .equ X_DOORBELL, 0x900C
        .equ X_LINK,     0x9100
        .equ X_SLOTF,    0x9101
        .equ X_SLOT1,    0x9104
        .equ X_SLOT2,    0x9108
        .equ X_SLOT3,    0x910C
        .equ X_INTAG,    0x9141
        .equ X_RXSLOT2,  0x9148
        .equ X_RXSLOT3,  0x914C         ; received PCM left and right, 20 bits LSB first
        .equ X_RXSLOT4,  0x9150
        .equ X_START,    0x9180
        .equ CHIPCTL,    0xE8

        .flag DBPEND,   0x20.0          ; doorbell rang
        .flag RDCMD,    0x20.1          ; the codec command is a read
        .flag FAILED,   0x20.2          ; the codec command failed
        .flag PLAYING,  0x20.3
        .flag RECORDING, 0x20.4
        .flag HALFDONE, 0x20.5          ; half of the window was played
        .flag RETRY,    0x20.6          ; one more try of a codec write allowed
        .flag RECHALF,  0x20.7          ; half of the recording window has filled

        .equ WPL,  0x22                 ; window pointer
        .equ WPH,  0x23
        .equ FR0,  0x24                 ; the fetched frame, 4 bytes
        .equ AD0,  0x28                 ; slot 1 (command address), 3 bytes LSB first
        .equ DA0,  0x2B                 ; slot 2 (command data), 3 bytes LSB first
        .equ RPL,  0x10                 ; recording pointer (register bank 2)
        .equ RPH,  0x11
        .equ RF0,  0x12                 ; the recorded frame, 4 bytes
        .equ RHALF, 0x16                ; the recording half that filled: 1 or 2

        .org 0x0000
        ljmp main
        .org 0x0003
        reti
        .org 0x000B
        reti
        .org 0x0013
        reti
        .org 0x001B
        ljmp tick
        .org 0x0023
        reti
        .org 0x002B
        reti
        .org 0x0033
        reti
        .org 0x003B
        ljmp doorbell

; Timer 1: one frame to the link's PCM slots.
        .org 0x0100
tick:   push acc
        push psw
        ; Reload first, counting the cycles since the overflow and the 7 the timer stands
        ; still here, so a tick comes every 576 cycles whatever the work below takes.
        clr tr1
        mov a, tl1
        add a, #0xC7
        mov tl1, a
        mov a, #0xFD
        addc a, #0
        mov th1, a
        setb tr1
        push dpl
        push dph
        mov psw, #0x08
        jnb PLAYING, t_rec
        mov dpl, WPL
        mov dph, WPH
        mov r0, #FR0
        mov r1, #4
t_get:  movx a, @dptr
        mov @r0, a
        inc r0
        inc dptr
        djnz r1, t_get
        mov WPL, dpl
        mov WPH, dph
        mov dptr, #X_SLOTF
        movx a, @dptr
        anl a, #0xE7
        movx @dptr, a
        mov r2, FR0
        mov r3, FR0+1
        mov dptr, #X_SLOT3
        acall put_pcm
        mov r2, FR0+2
        mov r3, FR0+3
        mov dptr, #X_SLOT3+4
        acall put_pcm
        mov dptr, #X_SLOTF
        movx a, @dptr
        orl a, #0x18
        movx @dptr, a
        acall wrap
t_half: jnb HALFDONE, t_rec
        clr HALFDONE
        mov dptr, #EV_PLAY
        mov a, #1
        movx @dptr, a
        mov dptr, #X_HOSTINT
        movx @dptr, a
t_rec:  jnb RECORDING, t_reload
        lcall rec_frame
t_reload:
        pop dph
        pop dpl
        pop psw
        pop acc
        reti

; The doorbell: reading its status clears it; the main loop runs the command.
        .org 0x0180
doorbell:
        push acc
        push dpl
        push dph
        mov dptr, #X_DOORBELL
        movx a, @dptr
        setb DBPEND
        pop dph
        pop dpl
        pop acc
        reti

; A 16-bit sample (r2 high, r3 low) as the 20-bit slot value sample << 4, LSB first, at dptr.
put_pcm:
        mov a, r3
        swap a
        anl a, #0xF0
        movx @dptr, a
        inc dptr
        mov a, r3
        swap a
        anl a, #0x0F
        mov r4, a
        mov a, r2
        swap a
        anl a, #0xF0
        orl a, r4
        movx @dptr, a
        inc dptr
        mov a, r2
        swap a
        anl a, #0x0F
        movx @dptr, a
        ret

; The window pointer goes round at its end; each half played sets the half-finished flag.
wrap:
        mov a, WPH
        cjne a, #0x37, t_mid
        mov a, WPL
        cjne a, #0x80, t_mid
        mov WPL, #0x00
        mov WPH, #0x30
        setb HALFDONE
t_mid:  mov a, WPH
        cjne a, #0x33, w_end
        mov a, WPL
        cjne a, #0xC0, w_end
        setb HALFDONE
w_end:  ret

        .org 0x0200
main:   mov sp, #0x2F
        mov psw, #0
        mov CHIPCTL, #2
        mov ie, #0
        mov 0x20, #0
        mov WPL, #0x00
        mov WPH, #0x30
        mov tmod, #0x11
        mov dptr, #X_LINK
        clr a
        movx @dptr, a
        inc dptr
        mov a, #0x80
        movx @dptr, a
        clr a
        mov dptr, #X_SLOT1
        mov r7, #3
m_c1:   movx @dptr, a
        inc dptr
        djnz r7, m_c1
        mov dptr, #X_SLOT2
        mov r7, #11
m_c2:   movx @dptr, a
        inc dptr
        djnz r7, m_c2
        mov dptr, #X_START
        mov a, #1
        movx @dptr, a
        mov dptr, #MB_READY
        movx @dptr, a
        mov dptr, #X_INTAG
m_link: movx a, @dptr
        jz m_link
        mov dptr, #MB_READY
        mov a, #2
        movx @dptr, a
        setb ea
m_loop: jnb DBPEND, m_loop
        clr DBPEND
        mov dptr, #MB_STATUS
        clr a
        movx @dptr, a
        mov dptr, #MB_BUSY
        inc a
        movx @dptr, a
        mov dptr, #MB_CMD
        movx a, @dptr
        cjne a, #15, m_n15
        lcall codec_access
        sjmp m_done
m_n15:  cjne a, #7, m_n7
        lcall startstop
        sjmp m_done
m_n7:   cjne a, #8, m_done
        lcall recstartstop
m_done: mov dptr, #MB_CMD
        clr a
        movx @dptr, a
        mov dptr, #MB_BUSY
        movx @dptr, a
        sjmp m_loop

; Slot flags shared with the tick, changed bit by bit with interrupts held off.
slotf_or:
        mov r7, a
        clr ea
        mov dptr, #X_SLOTF
        movx a, @dptr
        orl a, r7
        movx @dptr, a
        setb ea
        ret
slotf_and:
        mov r7, a
        clr ea
        mov dptr, #X_SLOTF
        movx a, @dptr
        anl a, r7
        movx @dptr, a
        setb ea
        ret

; Slot 1 from AD0-AD0+2, the read flag ORed into its top byte from a.
put_slot1:
        mov r6, a
        mov dptr, #X_SLOT1
        mov a, AD0
        movx @dptr, a
        inc dptr
        mov a, AD0+1
        movx @dptr, a
        inc dptr
        mov a, AD0+2
        orl a, r6
        movx @dptr, a
        ret

wait_rx:
        mov dptr, #X_INTAG
w_rx:   movx a, @dptr
        anl a, #0x60
        jz w_rx
        ret

; About 591 machine cycles on timer 0.
wait591:
        clr tr0
        clr tf0
        mov tl0, #0xB1
        mov th0, #0xFD
        setb tr0
w_591:  jnb tf0, w_591
        clr tr0
        clr tf0
        ret

; Command 15: read or write one codec register; a write is read back and tried twice.
codec_access:
        setb RETRY
        clr FAILED
        clr RDCMD
        mov AD0, #0
        mov dptr, #MB_DATA0+1
        movx a, @dptr
        anl a, #0xF0
        mov AD0+1, a
        inc dptr
        movx a, @dptr
        jnb acc.3, ca_wr
        setb RDCMD
ca_wr:  anl a, #0x0F
        mov AD0+2, a
        jb RDCMD, ca_slot
        mov dptr, #MB_DATA1
        movx a, @dptr
        anl a, #0xF0
        mov DA0, a
        inc dptr
        movx a, @dptr
        mov DA0+1, a
        inc dptr
        movx a, @dptr
        anl a, #0x0F
        mov DA0+2, a
ca_slot:
        jb RDCMD, ca_read
        clr a
        acall put_slot1
        mov dptr, #X_SLOT2
        mov a, DA0
        movx @dptr, a
        inc dptr
        mov a, DA0+1
        movx @dptr, a
        inc dptr
        mov a, DA0+2
        movx @dptr, a
        mov dptr, #MB_COPY
        mov a, AD0+1
        movx @dptr, a
        inc dptr
        mov a, AD0+2
        movx @dptr, a
        inc dptr
        mov a, DA0
        movx @dptr, a
        inc dptr
        mov a, DA0+1
        movx @dptr, a
        inc dptr
        mov a, DA0+2
        movx @dptr, a
        mov a, #0xE0
        acall slotf_or
        acall wait591
        mov a, #0x9F
        acall slotf_and
        mov a, #0x08
        acall put_slot1
        clr a
        mov dptr, #X_SLOT2
        movx @dptr, a
        inc dptr
        movx @dptr, a
        inc dptr
        movx @dptr, a
        mov a, #0xC0
        acall slotf_or
        acall wait_rx
        mov dptr, #X_RXSLOT2
        movx a, @dptr
        anl a, #0xF0
        cjne a, DA0, ca_diff
        inc dptr
        movx a, @dptr
        cjne a, DA0+1, ca_diff
        inc dptr
        movx a, @dptr
        anl a, #0x0F
        cjne a, DA0+2, ca_diff
        sjmp ca_end
ca_diff:
        jnb RETRY, ca_fail
        clr RETRY
        mov a, #0x9F
        acall slotf_and
        sjmp ca_slot
ca_fail:
        setb FAILED
        sjmp ca_end
ca_read:
        mov a, #0x08
        acall put_slot1
        mov a, #0xC0
        acall slotf_or
        acall wait_rx
        mov dptr, #X_RXSLOT2
        movx a, @dptr
        anl a, #0xF0
        mov r2, a
        inc dptr
        movx a, @dptr
        mov r3, a
        inc dptr
        movx a, @dptr
        anl a, #0x0F
        mov r4, a
        mov dptr, #MB_DATA1
        mov a, r2
        movx @dptr, a
        inc dptr
        mov a, r3
        movx @dptr, a
        inc dptr
        mov a, r4
        movx @dptr, a
ca_end: mov a, #0x9F
        acall slotf_and
        mov dptr, #MB_STATUS
        mov a, #1
        jnb FAILED, ca_st
        mov a, #0xFF
ca_st:  movx @dptr, a
        ret

; Command 7: start playback when stopped, stop it when playing; the window pointer stays.
startstop:
        jnb PLAYING, ss_on
        clr PLAYING
        clr a
        mov dptr, #X_SLOT3
        mov r7, #7
ss_clr: movx @dptr, a
        inc dptr
        djnz r7, ss_clr
        mov a, #0xE7
        acall slotf_and
        sjmp ss_tmr
ss_on:  setb PLAYING
        mov a, #0x98
        acall slotf_or
ss_tmr: acall timer_set
        mov dptr, #MB_STATUS
        mov a, #1
        movx @dptr, a
        ret

; Command 8: start recording (into the window's first half) when stopped, else stop it.
recstartstop:
        jnb RECORDING, rs_on
        clr RECORDING
        sjmp ss_tmr
rs_on:  mov RPL, #0x80
        mov RPH, #0x37
        setb RECORDING
        sjmp ss_tmr

; Timer 1 ticks while playback or recording runs.
timer_set:
        jb PLAYING, ts_on
        jb RECORDING, ts_on
        clr tr1
        clr et1
        ret
ts_on:  jb tr1, ts_end
        mov tl1, #0xC0
        mov th1, #0xFD
        setb et1
        setb tr1
ts_end: ret

; One recorded frame into the recording window (from the tick, register bank 1).
rec_frame:
        mov dptr, #X_RXSLOT3
        mov r0, #RF0
        acall get_pcm
        mov dptr, #X_RXSLOT4
        acall get_pcm
        mov dpl, RPL
        mov dph, RPH
        mov r0, #RF0
        mov r1, #4
t_put:  mov a, @r0
        movx @dptr, a
        inc r0
        inc dptr
        djnz r1, t_put
        mov RPL, dpl
        mov RPH, dph
        acall rwrap
        jnb RECHALF, rf_end
        clr RECHALF
        mov dptr, #EV_REC
        mov a, RHALF
        movx @dptr, a
        mov dptr, #X_HOSTINT
        mov a, #1
        movx @dptr, a
rf_end: ret

; A received 20-bit PCM slot at dptr as the 16-bit sample slot >> 4, low byte first at @r0.
get_pcm:
        movx a, @dptr
        swap a
        anl a, #0x0F
        mov r2, a
        inc dptr
        movx a, @dptr
        swap a
        mov r3, a
        anl a, #0xF0
        orl a, r2
        mov @r0, a
        inc r0
        mov a, r3
        anl a, #0x0F
        mov r2, a
        inc dptr
        movx a, @dptr
        swap a
        anl a, #0xF0
        orl a, r2
        mov @r0, a
        inc r0
        ret

; The recording window, 0x3780-0x3EFF in two halves of 960 bytes, goes round at its end.
rwrap:  mov a, RPH
        cjne a, #0x3F, r_mid
        mov RPL, #0x80
        mov RPH, #0x37
        mov RHALF, #2
        setb RECHALF
        ret
r_mid:  cjne a, #0x3B, r_end
        mov a, RPL
        cjne a, #0x40, r_end
        mov RHALF, #1
        setb RECHALF
r_end:  ret
