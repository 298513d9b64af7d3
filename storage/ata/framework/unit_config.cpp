// Unit configuration from the IDENTIFY data: kind, capacity, addressing, capabilities,
// texts and best transfer modes; the drive features the driver uses switched on; the
// transfer mode set through the chip part.
#include "ide_framework.h"
#include <ata/ata_regs.h>
#include <cstring>

namespace {

// Every message of the static functions below carries this name, so the debug output names the
// public entry point; trim_mode takes its name as an argument because mode_select reports under
// its own.
const char kFn[] = "ata_read_drive_properties";

// Position of the highest set bit plus one, and 0 for 0: 0x3F gives 6. Only the top bit counts, so
// a gap in a mode mask goes unnoticed.
int bit_length(ULONG v) {
    int n = 0;
    while (v) {
        n++;
        v >>= 1;
    }
    return n;
}

// IDENTIFY strings hold two characters per word, the first in the high byte.
void copy_text(char *to, const UWORD *words, int first, int count) {
    // Writes 2 * count + 1 bytes, the closing zero included, so a model of 20 words needs room for
    // 41. Padding spaces are kept.
    for (int i = 0; i < count; i++) {
        to[2 * i] = char(words[first + i] >> 8);
        to[2 * i + 1] = char(words[first + i]);
    }
    to[2 * count] = 0;
}

void take_texts(struct ide_unit *unit, const UWORD *w) {
    copy_text(unit->model, w, 27, 20);
    copy_text(unit->serial, w, 10, 10);
    copy_text(unit->firmware, w, 23, 4);
}

// Needs UNITF_DMA already taken from word 49, since without it best_udma stays -1, the mark for no
// UDMA at all.
void take_best_modes(struct ide_unit *unit, const UWORD *w) {
    unit->min_mwdma_cycle = w[65];
    unit->min_pio_cycle = w[67];
    unit->min_pio_cycle_iordy = w[68];
    // Word 64 lists the modes above PIO 2: 0 leaves PIO 2, 1 gives PIO 3 and 3 gives PIO 4.
    unit->best_pio = WORD(IDE_XFER_PIO(2) + bit_length(w[64] & 7));
    unit->best_udma = -1;
    if (ide_pio_only() && (unit->flags & UNITF_DMA) && (w[88] & 0xFF)) {
        unit->best_udma = 0; // recorded, never used: a forced UDMA mode trims to 0
    } else if ((unit->flags & UNITF_DMA) && (w[88] & 0xFF)) {
        // A mask of 0x7F has length 7 and so means UDMA 6 (0x46); where the chip part's max_udma
        // is 0x45, the unit records 0x45.
        int mode = IDE_XFER_UDMA(0) + bit_length(w[88] & 0xFF) - 1;
        unit->best_udma = WORD(mode > ide_ops.max_udma ? ide_ops.max_udma : mode);
    }
}

// Decides only the mode chosen without a request. A forced or requested mode goes through
// trim_mode instead, which doesn't look at the machine type. The PIO-only test comes first because
// best_udma may then be 0, which the test against -1 would let through.
bool automatic_udma(struct ide_unit *unit) {
    if (ide_pio_only()) return false;
    return (unit->flags & UNITF_DMA) && unit->best_udma != -1 && ide_g.machine_type >= 4 && ide_g.machine_type <= 7;
}

// The request trimmed to what the unit does; says so when it had to.
UBYTE trim_mode(struct ide_unit *unit, UBYTE requested, const char *fn) {
    UBYTE result = requested;
    // Bit 6 marks the UDMA codes. Within a kind a higher code is a faster mode, so a plain
    // comparison trims: 0x46 against a best of 0x45 becomes 0x45, and 0x0C against 0x0A becomes
    // 0x0A. UDMA asked of a unit without it falls back to the best PIO mode.
    if (requested & 0x40) {
        if (!(unit->flags & UNITF_DMA) || unit->best_udma == -1) result = UBYTE(unit->best_pio);
        else if (requested > unit->best_udma) result = UBYTE(unit->best_udma);
    } else if (requested > unit->best_pio) {
        result = UBYTE(unit->best_pio);
    }
    if (result != requested)
        ide_print(fn, "xfer mode %d asked not supported by unit %d, trimmed to %d\n", requested, unit->unit_num, result);
    return result;
}

void set_transfer_mode(struct ide_unit *unit) {
    UBYTE target;
    // A forced_xfer of 0 means no forced mode. A refusal by the chip part is only reported; the
    // unit stays configured.
    if (unit->forced_xfer) target = trim_mode(unit, unit->forced_xfer, kFn);
    else target = UBYTE(automatic_udma(unit) ? unit->best_udma : unit->best_pio);
    ide_verbose(kFn, "Adjusting unit %d to xfer mode %d\n", unit->unit_num, target);
    if (ide_ops.set_xfermode(unit, target) != 0) ide_print(kFn, "unit refused SETFEATURES_XFER(%d)\n", target);
}

void swap_words(const UBYTE *bytes, UWORD *w) {
    // The low byte comes first in the buffer whatever the CPU's byte order: bytes 8A 84 make
    // 0x848A.
    for (int i = 0; i < 256; i++) w[i] = UWORD(bytes[2 * i] | bytes[2 * i + 1] << 8);
}

// Returns 1 for a usable unit and 0 for a rejected one. The steps build on each other: the flags
// from the IDENTIFY words come before the capacity and the best modes, and the transfer mode is
// set last.
int configure_ata(struct ide_unit *unit) {
    struct ide_port *port = unit->port;
    UBYTE raw[512];
    UWORD w[256];
    if (exec_pio_data_in_lba28(unit, ATA_CMD_IDENTIFY, 0, 1, 0, raw, 1, 1) != 0) {
        ide_print(kFn, "Unit %d returned error %d, failbits %08Xh, timeout %d\n", unit->unit_num, port->cmd.error_code,
                  unsigned(port->cmd.failbits), port->cmd.timed_out);
        unit->type = TYPE_NONE;
        return 0;
    }
    swap_words(raw, w);
    // Bit 15 set normally means a packet device, but 0x848A is the CompactFlash signature and
    // belongs to an ATA drive.
    if (w[0] != 0x848A && (w[0] & 0x8000)) {
        ide_print(kFn, "Unit %d has ATA signature but claims ATAPI\n", unit->unit_num);
        return 0;
    }
    unit->scsi_type = 0;
    if (w[0] & 0x80) unit->flags |= UNITF_REMOVABLE;
    take_texts(unit, w);
    if (!(w[49] & 0x0200)) {
        ide_print(kFn, "Unit %d disabled : does not support LBA\n", unit->unit_num);
        return 0;
    }
    if (w[49] & 0x0100) unit->flags |= UNITF_DMA;
    if (w[86] & 0x0008) unit->flags |= UNITF_POWERMGMT;
    if (w[86] & 0x0200) unit->flags |= UNITF_ACOUSTIC;
    if (w[86] & 0x0400) unit->flags |= UNITF_LBA48;
    unit->block_size = 512;
    unit->capacity = UQUAD(w[61]) << 16 | w[60];
    if (unit->flags & UNITF_LBA48) {
        // For LBA48 drives the 64-bit count in words 100-103 replaces the one from words 60-61,
        // which can't express sizes beyond LBA28.
        unit->capacity = UQUAD(w[103]) << 48 | UQUAD(w[102]) << 32 | UQUAD(w[101]) << 16 | w[100];
        if (unit->capacity == 0 || unit->capacity >= (1ull << 48)) {
            ide_print(kFn, "Unit %d has invalid capacity\n", unit->unit_num);
            return 0;
        }
        // From here on UNITF_LBA48 on a disk means more than 0x0FFFFFFF sectors, not merely that
        // the drive knows the commands.
        if (unit->capacity <= 0x0FFFFFFF) {
            unit->flags &= ~ULONG(UNITF_LBA48);
            ide_verbose(kFn, "Unit %d : LBA48-capable but LBA28 size\n", unit->unit_num);
        }
    } else if (unit->capacity == 0 || unit->capacity > 0x0FFFFFFF) {
        ide_print(kFn, "Unit %d has invalid capacity\n", unit->unit_num);
        return 0;
    }
    take_best_modes(unit, w);
    unit->change_count = 1;
    // The low byte of word 47 is the most sectors per block the drive takes. Whether it is 0 or
    // the drive refuses the command, multi_count ends as 1, so it is never 0 after this step.
    unit->multi_count = w[47] & 0xFF;
    if (unit->multi_count) {
        if (exec_non_data_lba28(unit, ATA_CMD_SET_MULTIPLE, 0, unit->multi_count, 0) != 0) {
            ide_print(kFn, "unit refused ATACMD_SET_MULTIPLE_MODE %ld\n", long(unit->multi_count));
            unit->multi_count = 1;
        } else {
            ide_verbose(kFn, "multi_count %ld\n", long(unit->multi_count));
        }
    } else {
        unit->multi_count = 1;
    }
    if (exec_non_data_lba28(unit, ATA_CMD_SET_FEATURES, ATA_SF_RLA_ON, 0, 0) != 0)
        ide_print(kFn, "unit refused ATACMD_SET_FEATURES, SETFEATURES_EN_RLA\n");
    // The flush is a trial: write caching is switched on only for a drive that accepts it, and
    // otherwise switched off, as cached data couldn't be forced to the medium. Refusals here don't
    // reject the unit.
    if (exec_non_data_lba28(unit, ATA_CMD_FLUSH_CACHE, 0, 0, 0) == 0) {
        unit->flags |= UNITF_FLUSH;
        if (exec_non_data_lba28(unit, ATA_CMD_SET_FEATURES, ATA_SF_WCACHE_ON, 0, 0) != 0)
            ide_print(kFn, "unit refused ATACMD_SET_FEATURES, SETFEATURES_EN_WCACHE\n");
    } else {
        ide_print(kFn, "unit refused ATACMD_FLUSH_CACHE\n");
        if (exec_non_data_lba28(unit, ATA_CMD_SET_FEATURES, ATA_SF_WCACHE_OFF, 0, 0) != 0)
            ide_print(kFn, "unit refused ATACMD_SET_FEATURES, SETFEATURES_DIS_WCACHE\n");
    }
    set_transfer_mode(unit);
    unit->power_state = ATA_CMD_IDLE_IMMEDIATE;
    return 1;
}

// Packet devices: what IDENTIFY PACKET DEVICE tells, then the medium found as it is.
int configure_atapi(struct ide_unit *unit) {
    struct ide_port *port = unit->port;
    UBYTE raw[512];
    UWORD w[256];
    // Set only around the identify command and its possible wait; both the failure and the success
    // path must clear it.
    port->identify_wait = 1;
    int r = exec_pio_data_in_lba28(unit, ATA_CMD_IDENTIFY_PACKET, 0, 1, 0, raw, 1, 1);
    // Error 33 after all 512 bytes have arrived is not final: the data is kept if the drive then
    // becomes ready. The old code is cleared first because the wait's outcome is read from the
    // same field.
    if (r != 0 && port->cmd.error_code == 33 && port->cmd.transferred == 512) {
        port->cmd.error_code = 0;
        wait_drive_ready(port, 0, 54);
        if (!port->cmd.error_code) r = 0;
    }
    if (r != 0) {
        port->identify_wait = 0;
        ide_print(kFn, "unit %d returned error %d, failbits %08Xh, timeout %d\n", unit->unit_num, port->cmd.error_code,
                  unsigned(port->cmd.failbits), port->cmd.timed_out);
        unit->type = TYPE_NONE;
        return 0;
    }
    port->identify_wait = 0;
    swap_words(raw, w);
    if (!(w[0] & 0x8000)) {
        ide_print(kFn, "unit %d has ATAPI signature but claims ATA\n", unit->unit_num);
        return 0;
    }
    unit->flags |= UNITF_ATAPI;
    if (w[0] & 0x80) unit->flags |= UNITF_REMOVABLE;
    // Bits 12-8 hold the SCSI device type: 0x85C0 gives 5, a CD drive, and its low bits 00 mean
    // 12-byte packets.
    unit->scsi_type = UBYTE((w[0] >> 8) & 0x1F);
    if ((w[0] & 3) >= 2) {
        ide_print(kFn, "Wrong packet size reported by unit %d\n", unit->unit_num);
        return 0;
    }
    unit->packet_size = (w[0] & 3) == 1 ? 16 : 12;
    take_texts(unit, w);
    if (w[49] & 0x0100) unit->flags |= UNITF_DMA;
    if (w[86] & 0x0200) unit->flags |= UNITF_ACOUSTIC;
    if (w[86] & 0x0400) unit->flags |= UNITF_LBA48;
    if (w[86] & 0x1000) unit->flags |= UNITF_FLUSH;
    unit->block_size = 2048;
    take_best_modes(unit, w);
    set_transfer_mode(unit);
    port->atapi_units++;
    // The list header must be initialised before anything adds to the list or walks it.
    IExec->NewList(&unit->change_ints);
    unit->change_count = 0;
    unit->cd_read_speed = 0xFFFF;
    unit->cd_write_speed = 0xFFFF;
    atapi_prevent_removal(unit, 0);
    for (int i = 0; i < 3; i++) media_check(unit);
    unit->power_state = ATA_CMD_IDLE_IMMEDIATE;
    return 1;
}

} // namespace

int ata_read_drive_properties(struct ide_unit *unit) {
    struct ide_port *port = unit->port;
    // Set on the port before the unit's first command, from this unit's own interrupt flag; 512
    // bytes is exactly one IDENTIFY block.
    port->irq_on = (unit->flags & UNITF_IRQ) ? 1 : 0;
    port->xfer_limit = 512;
    switch (unit->type) {
    case TYPE_ATA: return configure_ata(unit);
    case TYPE_ATAPI: return configure_atapi(unit);
    default: ide_print(kFn, "After-reset signature invalid for unit %d\n", unit->unit_num); return 0;
    }
}

// Only computes a mode and sets nothing. A request of 0 asks for the automatic choice, the same
// one set_transfer_mode makes for a unit without a forced mode.
UBYTE mode_select(struct ide_unit *unit, UBYTE requested) {
    if (requested == 0) return UBYTE(automatic_udma(unit) ? unit->best_udma : unit->best_pio);
    return trim_mode(unit, requested, "mode_select");
}

int ide_set_powermode(struct ide_unit *unit, ULONG mode) {
    static const UBYTE kCommand[8] = {0, ATA_CMD_IDLE_IMMEDIATE, ATA_CMD_IDLE_IMMEDIATE, ATA_CMD_STANDBY_IMMEDIATE,
                                      0xFF, ATA_CMD_SLEEP, 0xFF, 0};
    // The table must be indexed only after the range test. 0xFF marks modes that are refused with
    // -1, while 0 marks those that succeed without a command: mode 3 sends STANDBY IMMEDIATE, mode
    // 4 returns -1 and mode 7 returns 0.
    if (mode > 7 || kCommand[mode] == 0xFF) return -1;
    if (kCommand[mode] == 0) return 0;
    unit->power_state = kCommand[mode];
    return exec_non_data_lba28(unit, kCommand[mode], 0, 0, 0);
}
