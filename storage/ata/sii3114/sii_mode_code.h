#ifndef SII_MODE_CODE_H
#define SII_MODE_CODE_H
// The code of a transfer mode in the Silicon Image SATA chips' mode registers: PIO 0-2 0,
// PIO 3-5 1, UDMA 0-7 3; 2 for a drive position without a drive and for any other mode,
// which is said (under the name of the asking function).
#include "../framework/ide_framework.h"

static inline ULONG sii_mode_code(const struct ide_unit *unit, UBYTE mode, const char *function) {
    if (!unit || !(unit->flags & UNITF_PRESENT)) return 2;
    if (mode > IDE_XFER_PIO(5) && mode >= IDE_XFER_UDMA(0) && mode <= IDE_XFER_UDMA(7)) return 3;
    if (mode >= IDE_XFER_PIO(3) && mode <= IDE_XFER_PIO(5)) return 1;
    if (mode >= IDE_XFER_PIO(0) && mode <= IDE_XFER_PIO(2)) return 0;
    ide_print(function, "Don't know how to handle speed %d\n", mode);
    return 2;
}

#endif
