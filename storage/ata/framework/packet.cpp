// ATAPI packet commands: a SCSI command block wrapped in PACKET, its data by PIO chunks or
// by bus-master DMA (in place or bounced), and the small fixed commands the port task,
// unit configuration and the custom command send.
#include "ide_framework.h"
#include <ata/ata_regs.h>
#include <algorithm>
#include <cstring>

namespace {

constexpr UBYTE kReasonCoD = 0x01, kReasonIO = 0x02;
constexpr ULONG kDmaPollMicros = 10000;

// Records the error without leaving the caller: the packet functions test error_code before each
// further phase and so still reach their common clean-up.
void fail(struct ide_port *port, UBYTE code, bool timed_out = false) {
    port->cmd.error_code = code;
    if (timed_out) port->cmd.timed_out = 1;
}

// The command block as the unit takes it (padded with zeros to its packet length); NULL
// (code 99) when it is longer.
const UBYTE *fit_packet(struct ide_unit *unit, ULONG length, const UBYTE *cdb, UBYTE *padded, const char *fn) {
    // A unit with no packet size set is taken to use 12 bytes. A 10-byte block then gets two zero
    // bytes behind it, while a 12-byte one is passed on without a copy.
    ULONG p = unit->packet_size ? unit->packet_size : 12;
    if (length == p) return cdb;
    if (length > p) {
        ide_print(fn, "unit %d cant handle CCB size %d (us %d)\n", unit->unit_num, int(length), int(p));
        fail(unit->port, 99);
        return nullptr;
    }
    memset(padded, 0, 16);
    memcpy(padded, cdb, length);
    return padded;
}

// Opcodes outside this list go by PIO whatever their length, since ide_packet_choice asks here
// before it picks DMA.
bool dma_opcode(UBYTE op) {
    static const UBYTE kOps[] = {0x28, 0x2A, 0xA8, 0xAA, 0xBE, 0xB9, 0x2F, 0xAF, 0x2E, 0xAE, 0x3C, 0x3B};
    return std::find(std::begin(kOps), std::end(kOps), op) != std::end(kOps);
}

// Zeroes the whole command record, so error code, failbits and transferred count start fresh. It
// has to run before fit_packet, whose code 99 it would otherwise wipe out.
void start_packet(struct ide_unit *unit, UBYTE features, ULONG limit, ULONG block, UBYTE control) {
    struct ide_port *port = unit->port;
    memset(&port->cmd, 0, sizeof port->cmd);
    port->cmd.command = ATA_CMD_PACKET;
    port->cmd.features = features;
    // The byte count limit per chunk is split over two registers: 2048 (0x0800) gives 0x00 in
    // lba_mid and 0x08 in lba_high.
    port->cmd.lba_mid = UBYTE(limit);
    port->cmd.lba_high = UBYTE(limit >> 8);
    port->cmd.device = unit->dev_bits;
    port->cmd.control = control;
    port->cmd.addr_mode = 32;
    port->cmd.lba = block;
}

// The drive's end of a phase, polled every 10 ms: by the counted interrupt, or by the
// alternate status showing ERR or DF without BSY, or neither BSY nor DRQ.
bool drive_finished(struct ide_port *port) {
    if (port->irq_expected) {
        if (!port->irq_count) return false;
        ide_in8(port->reg_altstatus);
        return true;
    }
    UBYTE st = ide_in8(port->reg_altstatus);
    return (st & (ATA_SR_ERR | ATA_SR_BSY)) == ATA_SR_ERR || (st & (ATA_SR_DF | ATA_SR_BSY)) == ATA_SR_DF ||
           !(st & (ATA_SR_BSY | ATA_SR_DRQ));
}

// For a packet command the sector count register holds the interrupt reason, and the two upper
// address registers hold the byte count of the coming chunk.
struct TaskFileState {
    UBYTE status, reason, low, high;
};
// The braces fix the order of the reads: status first, which also acknowledges the drive's
// interrupt, then the registers that describe the phase.
TaskFileState read_state(struct ide_port *port) {
    return {ide_in8(port->reg_status), ide_in8(port->reg_count), ide_in8(port->reg_lba_mid), ide_in8(port->reg_lba_high)};
}

// A fixed command: a zeroed CDB by PIO, reading `length` bytes into `answer`.
int fixed_packet(struct ide_unit *unit, const UBYTE *cdb, ULONG cdb_length, APTR answer, ULONG length) {
    // The data loop of reg_packet refuses a chunk that would pass this limit. A drive offering
    // more than the answer holds ends with code 61, and with length 0 the null answer is not
    // touched.
    unit->port->xfer_limit = length;
    return ide_ops.pio_packet(unit, cdb_length, cdb, 0, length, answer, 0);
}

} // namespace

int packet_cmd(struct ide_unit *unit, ULONG length, const UBYTE *cdb, int to_drive, ULONG data_length, APTR data,
               ULONG block) {
    return ide_ops.packet(unit, length, cdb, to_drive, data_length, data, block);
}

// DMA for the data commands of a unit in a DMA mode, of 2 KiB to 64 KiB; PIO for the rest.
int ide_packet_choice(struct ide_unit *unit, ULONG length, const UBYTE *cdb, int to_drive, ULONG data_length,
                      APTR data, ULONG block) {
    // For a unit in a DMA mode, a listed opcode with 2048 bytes goes to dma_packet and the same
    // one with 2047 bytes to reg_packet. The opcode is looked up last, after the cheaper tests.
    if (!ide_pio_only() && (unit->xfer_mode & 0xF0) && data_length >= 2048 && data_length <= 65536 && dma_opcode(cdb[0]))
        return dma_packet(unit, length, cdb, to_drive, data_length, data, block);
    return reg_packet(unit, length, cdb, to_drive, data_length, data, block);
}

// Sends the command, waits for the drive to ask for the packet, writes it, then moves one chunk
// per DRQ phase until the drive shows neither BSY nor DRQ. Errors set error_code and fall through
// to the end; failbits only note odd behaviour and do not stop the command.
int reg_packet(struct ide_unit *unit, ULONG length, const UBYTE *cdb, int to_drive, ULONG data_length, APTR data,
               ULONG block) {
    static const char fn[] = "reg_packet";
    struct ide_port *port = unit->port;
    UBYTE padded[16];
    // Without interrupts the drive is told by nIEN to keep its line quiet, and the phases are
    // followed by polling.
    start_packet(unit, 0, data_length, block, port->irq_on ? 0 : ATA_DC_NIEN);
    const UBYTE *packet = fit_packet(unit, length, cdb, padded, fn);
    if (!packet) return -1;
    ULONG p = unit->packet_size ? unit->packet_size : 12;
    CommandLock lock(false);
    set_deadline(port, ide_g.ata_timeout);
    if (wait_not_busy(unit)) return -1;
    write_taskfile(port);
    // The count starts at zero before the command is written, so that an interrupt arriving ahead
    // of the packet shows up below as failbit 0x2.
    irq_expect_clear(port);
    ide_out8(port->reg_status, ATA_CMD_PACKET);
    atapi_settle_delay(unit);
    if (!(ide_in8(port->reg_altstatus) & (ATA_SR_BSY | ATA_SR_DRQ | ATA_SR_ERR))) port->cmd.failbits |= 0x1;
    while (ide_in8(port->reg_altstatus) & ATA_SR_BSY)
        if (past_deadline(port)) {
            fail(port, 51, true);
            break;
        }
    // Expectation is switched on before the packet is written, because the drive may interrupt as
    // soon as it has taken the last word.
    if (port->irq_count) port->cmd.failbits |= 0x2;
    port->irq_count = 0;
    if (port->irq_on) irq_expect_set(port);
    UBYTE reason = 0;
    if (!port->cmd.error_code) {
        TaskFileState s = read_state(port);
        // The mask covers BSY, DRQ and ERR, and DRQ alone must be set: 0x58 passes (0x58 & 0x89 is
        // 0x08), 0x59 fails because of ERR.
        if ((s.status & 0x89) != ATA_SR_DRQ) {
            fail(port, 52);
        } else {
            if (s.reason != kReasonCoD) port->cmd.failbits |= 0x4;
            if (s.low != port->cmd.lba_mid || s.high != port->cmd.lba_high) port->cmd.failbits |= 0x8;
            // The packet goes out in 16-bit words, six for a 12-byte packet and eight for a
            // 16-byte one.
            pio_write_words(port, packet, p / 2);
        }
    }
    auto *at = static_cast<UBYTE *>(data);
    bool last_odd = false;
    while (!port->cmd.error_code) {
        pio_wait(unit, fn);
        if (port->cmd.error_code) break;
        TaskFileState s = read_state(port);
        reason = s.reason;
        // With neither BSY nor DRQ the drive has ended the command. The registers are read once
        // more so that the verdict and the final reason come from a settled state; ERR here gives
        // code 58.
        if (!(s.status & (ATA_SR_BSY | ATA_SR_DRQ))) {
            s = read_state(port);
            reason = s.reason;
            if (s.status & (ATA_SR_BSY | ATA_SR_DRQ | ATA_SR_ERR)) fail(port, 58);
            break;
        }
        if ((s.status & 0x88) != ATA_SR_DRQ) {
            fail(port, 55);
            break;
        }
        // During data the reason may hold the direction bit alone; the packet bit or any higher
        // one is noted as 0x10.
        if (s.reason & 0xFD) port->cmd.failbits |= 0x10;
        if ((s.reason & kReasonIO) && to_drive) port->cmd.failbits |= 0x20;
        ULONG n = ULONG(s.high) << 8 | s.low;
        // A chunk of zero bytes would move nothing and leave DRQ set, so the loop could not
        // advance.
        if (n == 0) {
            fail(port, 59);
            break;
        }
        if (n > data_length) port->cmd.failbits |= 0x40;
        // An odd count is expected in the last chunk alone, so a further chunk after an odd one is
        // noted.
        if (last_odd) port->cmd.failbits |= 0x80;
        last_odd = n & 1;
        // Tested before any word is moved, so that the drive's own count cannot carry the copy
        // past the limit the caller has set.
        if (port->cmd.transferred + n > port->xfer_limit) {
            fail(port, 61);
            break;
        }
        port->cmd.drq_count++;
        // An odd chunk's last word goes through a word of its own, so that its second
        // byte never lands past the caller's buffer (nor is read from past it).
        ULONG words = (n + 1) / 2, whole = n / 2;
        if (to_drive) pio_write_words(port, at, whole);
        else pio_read_words(port, at, whole);
        if (n & 1) {
            UBYTE last[2] = {to_drive ? at[n - 1] : UBYTE(0), 0};
            if (to_drive) pio_write_words(port, last, 1);
            else pio_read_words(port, last, 1), at[n - 1] = last[0];
        }
        // Counts whole words while the pointer advances by bytes: a chunk of 7 bytes adds 8 to
        // transferred and 7 to at.
        port->cmd.transferred += 2 * words;
        at += n;
    }
    if (port->irq_on) irq_expect_clear(port);
    // At the end of a command both reason bits should be set. An exit before the data loop has
    // read a reason leaves 0 and is noted here too.
    if (reason != (kReasonCoD | kReasonIO)) port->cmd.failbits |= 0x100;
    return port->cmd.error_code ? -1 : 0;
}

// The packet itself still goes out by PIO; the bus master carries the data alone. The table and
// direction are prepared first, the engine is started after the packet is written, and it is
// stopped before the final status is judged. The caller must have set xfer_limit and dealt with
// the caches over the data.
int dma_pci_packet(struct ide_unit *unit, ULONG length, const UBYTE *cdb, int to_drive, ULONG data_length, APTR data,
                   ULONG block) {
    static const char fn[] = "dma_pci_packet";
    struct ide_port *port = unit->port;
    UBYTE padded[16];
    // Feature bit 0 asks the drive for DMA. The byte count limit has no use then and is sent as
    // zero, which is what the check after the command expects back.
    start_packet(unit, 1, 0, block, 0);
    const UBYTE *packet = fit_packet(unit, length, cdb, padded, fn);
    if (!packet) return -1;
    ULONG p = unit->packet_size ? unit->packet_size : 12;
    if (data_length > 0x40000 || data_length > port->xfer_limit) {
        fail(port, 61);
        return -1;
    }
    CommandLock lock(true);
    bm_stop_and_clear(port);
    ULONG entries = 0;
    if (!build_prd(port, data, data_length, &entries)) {
        fail(port, 61);
        return -1;
    }
    // The engine reads the descriptor table from memory, so entries still in the data cache have
    // to be written out before it starts.
    IExec->CacheClearE(port->prd, (entries + 1) * sizeof(struct ide_prd), CACRF_ClearD);
    port->bm_command = to_drive ? 0 : BM_CMD_TO_MEMORY;
    bm_out8(port, BM_COMMAND, port->bm_command);
    set_deadline(port, ide_g.ata_timeout);
    if (wait_not_busy(unit)) return -1;
    write_taskfile(port);
    irq_expect_clear(port);
    ide_out8(port->reg_status, ATA_CMD_PACKET);
    atapi_settle_delay(unit);
    if (!(ide_in8(port->reg_altstatus) & (ATA_SR_BSY | ATA_SR_DRQ | ATA_SR_ERR))) port->cmd.failbits |= 0x1;
    while (ide_in8(port->reg_altstatus) & ATA_SR_BSY) {
        if (past_deadline(port)) {
            fail(port, 75, true);
            break;
        }
        timer_delay(port, kDmaPollMicros);
    }
    if (!port->cmd.error_code) {
        TaskFileState s = read_state(port);
        if ((s.status & 0x89) != ATA_SR_DRQ) {
            fail(port, 76);
        } else {
            if (s.reason != kReasonCoD) port->cmd.failbits |= 0x4;
            if (s.low != 0 || s.high != 0) port->cmd.failbits |= 0x8;
            pio_write_words(port, packet, p / 2);
        }
    }
    // Without data the engine is not started, and the command goes straight to the wait for the
    // drive's end.
    if (data_length && !port->cmd.error_code) {
        if (port->irq_on) irq_expect_set(port);
        bm_out8(port, BM_COMMAND, UBYTE(port->bm_command | BM_CMD_START));
        if (port->irq_on) {
            // The result is not needed: after an interrupt or a time-out alike, the loop below
            // judges by the bus-master status and the deadline.
            irq_wait(port, ide_g.ata_timeout);
            // With the expectation cleared, drive_finished goes by the alternate status. Left set
            // after a time-out, it would wait for a count that may not come.
            irq_expect_clear(port);
        }
        UQUAD t0 = engine_now();
        for (;;) {
            UBYTE bm = bm_in8(port, BM_STATUS);
            if (bm & BM_SR_ERROR) {
                fail(port, 78);
                break;
            }
            // The bus-master status is read on each pass, the drive's own state only once 18 units
            // of engine_now have gone by. This catches a drive that ended the command while the
            // engine still shows itself active, as after a transfer shorter than the table.
            if (engine_now() >= t0 + 18) {
                if (drive_finished(port)) break;
                t0 = engine_now();
            }
            if (!(bm & BM_SR_ACTIVE)) break;
            if (past_deadline(port)) {
                fail(port, 80, true);
                break;
            }
            timer_delay(port, kDmaPollMicros);
        }
        // Reached on success and on each failure in the loop, so the engine is stopped before the
        // buffer goes back to the caller.
        bm_out8(port, BM_COMMAND, 0);
    }
    if (!port->cmd.error_code) {
        while (!drive_finished(port)) {
            if (past_deadline(port)) {
                fail(port, 81, true);
                break;
            }
            timer_delay(port, kDmaPollMicros);
        }
    }
    // Reading the status register also acknowledges an interrupt still pending at the drive. Its
    // bits become code 74 only when no earlier error was recorded, so the first cause is kept.
    UBYTE st = ide_in8(port->reg_status);
    if (!port->cmd.error_code && (st & 0x89)) fail(port, 74);
    if (ide_in8(port->reg_count) != (kReasonCoD | kReasonIO)) port->cmd.failbits |= 0x100;
    // All or nothing: after an error the count is zero, and dma_packet then copies nothing out of
    // the bounce buffer.
    port->cmd.transferred = port->cmd.error_code ? 0 : data_length;
    return port->cmd.error_code ? -1 : 0;
}

int dma_packet(struct ide_unit *unit, ULONG length, const UBYTE *cdb, int to_drive, ULONG data_length, APTR data,
               ULONG block) {
    struct ide_port *port = unit->port;
    ULONG limit = ide_driver.bounce_bytes;
    // Memory the engine cannot reach directly goes through the port's own buffer. The size limit
    // holds for both ways, so a direct transfer is not allowed more than a bounced one.
    bool bounce = !dma_ok(port, data, data_length);
    if (data_length > limit) {
        ide_print("dma_packet", "Cannot handle DMA packet command for buffer size %lu, larger than %lu\n",
                  static_cast<unsigned long>(data_length), static_cast<unsigned long>(limit));
        return -1;
    }
    port->xfer_limit = limit;
    APTR buffer = bounce ? port->bounce : data;
    if (to_drive) {
        if (bounce) memcpy(buffer, data, data_length);
        // Data for the drive is flushed from the cache after the copy into the bounce buffer;
        // flushed before it, the engine could read old memory.
        if (data_length) IExec->CacheClearE(buffer, data_length, CACRF_ClearD);
        return dma_pci_packet(unit, length, cdb, to_drive, data_length, buffer, block);
    }
    if (data_length) IExec->CacheClearE(buffer, data_length, IDE_CACHE_FOR_DEVICE_WRITES);
    int r = dma_pci_packet(unit, length, cdb, to_drive, data_length, buffer, block);
    // start_packet zeroes transferred, so a command refused before its data phase leaves the
    // caller's buffer as it was.
    if (bounce && port->cmd.transferred) memcpy(data, buffer, port->cmd.transferred);
    return r;
}

int atapi_start_stop(struct ide_unit *unit, UBYTE code) {
    UBYTE cdb[12] = {0x1B, 0, 0, 0, code};
    return fixed_packet(unit, cdb, 12, nullptr, 0);
}

int atapi_set_cd_speed(struct ide_unit *unit, UWORD read_speed, UWORD write_speed) {
    // The speeds are kept as given because media_check sends them again when a new medium arrives.
    unit->cd_read_speed = read_speed;
    unit->cd_write_speed = write_speed;
    // One speed step counts as 177 kB/s and 0xFFFF passes unchanged as the request for the
    // maximum. Speed 24 gives 4248, or 0x1098, sent as 0x10 and 0x98.
    auto kbps = [](UWORD speed) { return speed == 0xFFFF ? UWORD(0xFFFF) : UWORD(ULONG(speed) * 177); };
    UWORD r = kbps(read_speed), w = kbps(write_speed);
    UBYTE cdb[12] = {0xBB, 0, UBYTE(r >> 8), UBYTE(r), UBYTE(w >> 8), UBYTE(w)};
    return fixed_packet(unit, cdb, 12, nullptr, 0);
}

int scsi_get_capacity(struct ide_unit *unit) {
    // The defaults are set before the command, so a failure leaves capacity 0, which transfer
    // takes as no medium.
    unit->block_size = 2048;
    unit->capacity = 0;
    UBYTE cdb[10] = {0x25};
    UBYTE answer[8] = {};
    int r = fixed_packet(unit, cdb, 10, answer, 8);
    // The answer is big-endian: bytes 0 to 3 hold the last block's address, bytes 4 to 7 the block
    // size. 00 00 08 00 gives 2048.
    ULONG size = ULONG(answer[4]) << 24 | ULONG(answer[5]) << 16 | ULONG(answer[6]) << 8 | answer[7];
    // Every request check divides by the block size: an answer with none, or one no drive
    // has (not a power of two from 512 bytes to 64 KiB), leaves the default and no medium.
    if (r == 0 && (size < 512 || size > 65536 || (size & (size - 1)))) {
        ide_print("scsi_get_capacity", "unit %d reported block size %lu, refused\n", unit->unit_num,
                  (unsigned long)size);
        return -1;
    }
    if (r == 0) {
        unit->block_size = size;
        // The last block's address + 1 in 64 bits: 0xFFFFFFFF (the answer of a disk whose
        // last address does not fit) gives the 2^32 blocks these commands reach.
        unit->capacity = UQUAD(ULONG(answer[0]) << 24 | ULONG(answer[1]) << 16 | ULONG(answer[2]) << 8 | answer[3]) + 1;
    } else {
        ide_verbose("scsi_get_capacity", "cant get drive capacity from unit %d\n", unit->unit_num);
    }
    return r;
}

int atapi_prevent_removal(struct ide_unit *unit, int prevent) {
    UBYTE cdb[12] = {0x1E, 0, 0, 0, UBYTE(prevent ? 1 : 0)};
    return fixed_packet(unit, cdb, 12, nullptr, 0);
}

int atapi_sync_cache(struct ide_unit *unit) {
    UBYTE cdb[10] = {0x35};
    return fixed_packet(unit, cdb, 10, nullptr, 0);
}

// A failed READ DISC INFORMATION leaves the answer zero: reported as write-protected
// (erasable bit clear) rather than from bytes nobody wrote.
int atapi_disc_protected(struct ide_unit *unit) {
    UBYTE cdb[10] = {0x51, 0, 0, 0, 0, 0, 0, 0, 32};
    UBYTE answer[32] = {};
    fixed_packet(unit, cdb, 10, answer, 32);
    // Bit 0x10 of byte 2 is the erasable bit. The command's result is not looked at, since the
    // zeroed answer already covers failure.
    return (answer[2] & 0x10) ? 0 : 1;
}
