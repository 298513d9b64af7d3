// The transfer-mode rules every chip shares: PIO and UDMA modes only, up to the unit's
// best; the drive's DMA-capable bit follows the kind of mode; the drive takes the mode by
// SET FEATURES before the chip's timing follows it.
#include "ide_framework.h"
#include <ata/ata_regs.h>

int ide_set_xfermode(struct ide_unit *unit, UBYTE code) {
    static const char fn[] = "ide_set_xfermode";
    if ((code & 0xF0) && !(code & 0x40)) {
        ide_print(fn, "xfer mode %d not PIO or UDMA, aborting\n", code);
        return -1;
    }
    if (unit->xfer_mode == code) {
        ide_print(fn, "xfer mode %d is current, nothing changed\n", code);
        return 0;
    }
    if (!(code & 0xF0)) {
        if (code > unit->best_pio) {
            ide_print(fn, "PIO mode %d not supported by unit, aborting\n", code);
            return -1;
        }
        bm_clear_dma_capable(unit);
    } else {
        if (code > unit->best_udma) {
            ide_print(fn, "UDMA mode %d not supported by unit, aborting\n", code);
            return -1;
        }
        bm_set_dma_capable(unit);
    }
    if (exec_non_data_lba28(unit, ATA_CMD_SET_FEATURES, ATA_SF_XFER_MODE, code, 0) != 0) return -1;
    ide_ops.set_timing(unit, code);
    unit->xfer_mode = code;
    return 0;
}
