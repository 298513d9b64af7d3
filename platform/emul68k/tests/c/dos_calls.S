| Calls into the platform's libraries through their 68k jump tables: A6 holds the base,
| the arguments go in D0, D1, D2 in order, the result comes back in D0 (and is copied to
| A0 where the C compiler takes a pointer result from there). The entry of main-interface
| slot k lies at -6 * (k + 1) from the base.
        .set    OpenLibrary, -6 * (116 + 1)
        .set    CloseLibrary, -6 * (117 + 1)
        .set    Write, -6 * (7 + 1)
        .set    Output, -6 * (33 + 1)
        .set    AbsExecBase, 4

        .text
| struct Library *open_library(const char *name, unsigned long version)
        .globl  open_library
open_library:
        move.l  %a6,-(%sp)
        movea.l AbsExecBase.w,%a6
        move.l  8(%sp),%d0
        move.l  12(%sp),%d1
        jsr     OpenLibrary(%a6)
        movea.l %d0,%a0
        movea.l (%sp)+,%a6
        rts

| void close_library(struct Library *library)
        .globl  close_library
close_library:
        move.l  %a6,-(%sp)
        movea.l AbsExecBase.w,%a6
        move.l  8(%sp),%d0
        jsr     CloseLibrary(%a6)
        movea.l (%sp)+,%a6
        rts

| long dos_output(struct Library *dos)
        .globl  dos_output
dos_output:
        move.l  %a6,-(%sp)
        movea.l 8(%sp),%a6
        jsr     Output(%a6)
        movea.l (%sp)+,%a6
        rts

| long dos_write(struct Library *dos, long file, const void *buffer, long length)
        .globl  dos_write
dos_write:
        movem.l %d2/%a6,-(%sp)
        movea.l 12(%sp),%a6
        move.l  16(%sp),%d0
        move.l  20(%sp),%d1
        move.l  24(%sp),%d2
        jsr     Write(%a6)
        movem.l (%sp)+,%d2/%a6
        rts
