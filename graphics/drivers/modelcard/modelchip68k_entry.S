| The 68k chip driver's entry points: each takes its registers and calls the C
| function with them as stack arguments. The record of a board function is in A0.
        .section .text.start,"ax"
        .globl  _start
_start: moveq   #-1,%d0                 | run as a program, it fails
        rts

        .text
        .globl  LibInitEntry, LibOpenEntry, LibCloseEntry, LibExpungeEntry, LibNullEntry
        .globl  InitChipEntry, SetPaletteEntry, FillRectEntry

| D0 = the library, A0 = its segment list
LibInitEntry:
        move.l  %a0,-(%sp)
        move.l  %d0,-(%sp)
        jsr     LibInit
        addq.l  #8,%sp
        rts

| A6 = the library
LibOpenEntry:
        move.l  %a6,-(%sp)
        jsr     LibOpen
        addq.l  #4,%sp
        rts
LibCloseEntry:
        move.l  %a6,-(%sp)
        jsr     LibClose
        addq.l  #4,%sp
        rts
LibExpungeEntry:
        move.l  %a6,-(%sp)
        jsr     LibExpunge
        addq.l  #4,%sp
        rts
LibNullEntry:
        moveq   #0,%d0
        rts

| A0 = the record, A1 = the tool types
InitChipEntry:
        move.l  %a1,-(%sp)
        move.l  %a0,-(%sp)
        jsr     InitChip
        addq.l  #8,%sp
        rts

| D0 = first entry, D1 = count
SetPaletteEntry:
        move.l  %d1,-(%sp)
        move.l  %d0,-(%sp)
        move.l  %a0,-(%sp)
        jsr     SetPalette
        lea     12(%sp),%sp
        rts

| A1 = surface, D0-D3 = x, y, width, height, D4 = pen, D5 = mask, D7 = format
FillRectEntry:
        move.l  %d7,-(%sp)
        move.l  %d5,-(%sp)
        move.l  %d4,-(%sp)
        move.l  %d3,-(%sp)
        move.l  %d2,-(%sp)
        move.l  %d1,-(%sp)
        move.l  %d0,-(%sp)
        move.l  %a1,-(%sp)
        move.l  %a0,-(%sp)
        jsr     FillRect
        lea     36(%sp),%sp
        rts
