/* The model graphics board's 68k chip driver, built as a 68k library in a hunk file. It
   fills only SetPalette and FillRect; every other slot keeps what vidcore put there, the
   trap records leading to vidcore's native defaults. Its FillRect draws 8-bit pixels
   itself and hands everything else to FillRectFallback through its 68k call, as any 68k
   driver reaches the defaults. It touches no register window (68k code reaches only
   memory here) and calls no kernel function. Every call goes into the log at ChipData
   word 0. */
#include "modelboard_log.h"
#include <vidcore/board_offsets.h>

typedef unsigned long ULONG;
typedef unsigned short UWORD;
typedef unsigned char UBYTE;

#define U32(p, off) (*(volatile ULONG *)((char *)(p) + (off)))
#define U16(p, off) (*(volatile UWORD *)((char *)(p) + (off)))
#define LIB_FLAGS 14
#define LIB_OPENCNT 32
#define LIBF_DELEXP 0x08
#define SURFACE_MEMORY 0
#define SURFACE_BYTES_PER_ROW 4

/* The entry points (modelchip68k_entry.S). */
void LibInitEntry(void), LibOpenEntry(void), LibCloseEntry(void), LibExpungeEntry(void), LibNullEntry(void);
void InitChipEntry(void), SetPaletteEntry(void), FillRectEntry(void);

struct Resident {
    UWORD matchWord;
    const struct Resident *matchTag;
    const void *endSkip;
    UBYTE flags, version, type;
    signed char pri;
    const char *name, *idString;
    const void *init;
};

static void *const kVectors[] = {(void *)LibOpenEntry, (void *)LibCloseEntry, (void *)LibExpungeEntry,
                                 (void *)LibNullEntry, (void *)InitChipEntry, (void *)-1};
static const ULONG kInitTable[4] = {36, (ULONG)kVectors, 0, (ULONG)LibInitEntry};

__attribute__((used)) const struct Resident kResident = {
    0x4AFC, &kResident, &kResident + 1, 0x80 /* automatic initialisation */, 1, 9 /* library */, 0,
    "modelchip68k.chip", "modelchip68k.chip 1.0 (27.12.2026)\r\n", kInitTable};

static ULONG gSegList;
static struct ModelCallLog gLog;

static void Log(ULONG board, ULONG slot, const ULONG *args, int n) {
    struct ModelCallLog *log = (struct ModelCallLog *)U32(board, BOARD_CHIP_DATA);
    if (log->count < MODEL_LOG_CALLS) {
        struct ModelCall *c = &log->calls[log->count];
        c->slot = slot;
        c->board = board;
        for (int k = 0; k < n && k < MODEL_LOG_ARGS; k++) c->args[k] = args[k];
    }
    log->count++;
}

ULONG LibInit(ULONG lib, ULONG segList) {
    gSegList = segList;
    return lib;
}

ULONG LibOpen(char *lib) {
    U16(lib, LIB_OPENCNT)++;
    lib[LIB_FLAGS] &= ~LIBF_DELEXP;
    return (ULONG)lib;
}

/* Goes when nobody has it open: the segment list says so. */
ULONG LibExpunge(char *lib) {
    if (U16(lib, LIB_OPENCNT)) {
        lib[LIB_FLAGS] |= LIBF_DELEXP;
        return 0;
    }
    return gSegList;
}

ULONG LibClose(char *lib) {
    if (--U16(lib, LIB_OPENCNT) == 0 && (lib[LIB_FLAGS] & LIBF_DELEXP)) return LibExpunge(lib);
    return 0;
}

ULONG InitChip(ULONG board, ULONG toolTypes) {
    U32(board, BOARD_CHIP_DATA) = (ULONG)&gLog;
    Log(board, MODEL_LOG_INITCHIP, &toolTypes, 1);
    U16(board, BOARD_DAC_BITS) = 8;
    U16(board, BOARD_FORMAT_MASK) = 0x0403;
    U32(board, BOARD_SET_PALETTE) = (ULONG)SetPaletteEntry;
    U32(board, BOARD_FILL_RECT) = (ULONG)FillRectEntry;
    return 1;
}

void SetPalette(ULONG board, ULONG first, ULONG count) {
    const ULONG args[2] = {first, count};
    Log(board, BOARD_SET_PALETTE, args, 2);
}

/* The software twin through its slot, with the registers a board function takes. */
static void FillFallback(ULONG board, ULONG s, long x, long y, long w, long h, ULONG pen, ULONG mask, ULONG format) {
    register ULONG a0 __asm__("a0") = board;
    register ULONG a1 __asm__("a1") = s;
    register long d0 __asm__("d0") = x;
    register long d1 __asm__("d1") = y;
    register long d2 __asm__("d2") = w;
    register long d3 __asm__("d3") = h;
    register ULONG d4 __asm__("d4") = pen;
    register ULONG d5 __asm__("d5") = mask;
    register ULONG d7 __asm__("d7") = format;
    register ULONG a2 __asm__("a2") = U32(board, BOARD_FILL_RECT_FALLBACK);
    __asm__ volatile("jsr (%%a2)"
                     : "+r"(a0), "+r"(a1), "+r"(d0), "+r"(d1)
                     : "r"(d2), "r"(d3), "r"(d4), "r"(d5), "r"(d7), "r"(a2)
                     : "memory", "cc");
}

void FillRect(ULONG board, ULONG s, long x, long y, long w, long h, ULONG pen, ULONG mask, ULONG format) {
    const ULONG args[8] = {s, (ULONG)x, (ULONG)y, (ULONG)w, (ULONG)h, pen, mask, format};
    Log(board, BOARD_FILL_RECT, args, 8);
    if (format != 1 || mask != 0xFF) {
        FillFallback(board, s, x, y, w, h, pen, mask, format);
        return;
    }
    UBYTE *row = (UBYTE *)U32(s, SURFACE_MEMORY) + y * (short)U16(s, SURFACE_BYTES_PER_ROW) + x;
    for (long r = 0; r < h; r++, row += (short)U16(s, SURFACE_BYTES_PER_ROW))
        for (long c = 0; c < w; c++) row[c] = (UBYTE)pen;
}
