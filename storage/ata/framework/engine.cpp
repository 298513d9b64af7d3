// The ATA command engine: one command to one drive of a port, by bus-master DMA, by PIO
// or without data, with every wait measured against the command's deadline; and the probe
// of a port's drives by their reset signatures.
#include "ide_framework.h"
#include <ata/ata_regs.h>
#include <algorithm>
#include <cstring>

// The platform has no memory window onto PCI I/O space, so a task file on ports is always
// reached through the "pci" interface; bridge_found is kept for what it tells about the
// machine. A task file in memory (a controller on the processor, or a PCI chip's
// memory-mapped registers) is ordered by a full barrier before each read and after each
// write. The bus-master block is I/O space wherever the task file is.
namespace {

// Runs one ATA command at a time on a port and finds out which drives the port has. The entry
// functions fill the port's command block, and the matching exec function selects the drive,
// writes the task file, sends the command and moves the data. Failures are left as a code in that
// block, with -1 as the result, so the block must be filled anew for each command. Waits compare
// the engine clock with the port's deadline, which has to be set before them. Register access goes
// to memory or PCI I/O depending on the chip's task-file settings.
bool taskfile_in_memory() { return ide_ops.taskfile.access == IDE_TASKFILE_MEMORY; }
// Without a base the register value is itself the address. With one, only its low 16 bits are an
// offset: base 0x80000000 and register 0x101F7 give 0x800001F7.
APTR taskfile_address(ULONG reg) {
    ULONG base = ide_ops.taskfile.memory_base;
    return reinterpret_cast<APTR>(uintptr_t(base ? base + (reg & 0xFFFF) : reg));
}

} // namespace

UBYTE bm_in8(struct ide_port *port, ULONG reg) { return ide_g.pci->InByte(port->bmcr_base + reg); }
void bm_out8(struct ide_port *port, ULONG reg, UBYTE value) { ide_g.pci->OutByte(port->bmcr_base + reg, value); }

UBYTE ide_in8(ULONG port) {
    if (taskfile_in_memory()) return HwRead8(taskfile_address(port), HWB_SYNC);
    return ide_g.pci->InByte(port);
}
void ide_out8(ULONG port, UBYTE value) {
    if (taskfile_in_memory()) return HwWrite8(taskfile_address(port), value, HWB_SYNC | HWB_ISYNC);
    ide_g.pci->OutByte(port, value);
}

namespace {

// For the end of a command, when DRQ is wrong too because the drive should have no more data to
// move.
constexpr UBYTE kStatusBad = ATA_SR_BSY | ATA_SR_DF | ATA_SR_DRQ | ATA_SR_ERR; // 0xA9
// For data blocks, where DRQ is expected.
constexpr UBYTE kBsyDfErr = ATA_SR_BSY | ATA_SR_DF | ATA_SR_ERR;


// Replaces a code already there. timed_out is only ever set here; clearing the command block is
// what resets it.
void fail(struct ide_port *port, UBYTE code, bool timed_out = false) {
    port->cmd.error_code = code;
    if (timed_out) port->cmd.timed_out = 1;
}

// Polls the alternate status until BSY clears; false (with the code) at the deadline.
bool poll_not_busy(struct ide_port *port, UBYTE code) {
    // The alternate status is polled because reading the status register would acknowledge the
    // drive's interrupt. The deadline is looked at only while BSY is set, so a drive that is ready
    // passes even when time has run out.
    while (ide_in8(port->reg_altstatus) & ATA_SR_BSY) {
        if (past_deadline(port)) {
            fail(port, code, true);
            return false;
        }
    }
    return true;
}

// Waits until an interrupt was counted; false (with the code) at the deadline.
bool wait_counted(struct ide_port *port, UBYTE code) {
    while (port->irq_count == 0) {
        if (past_deadline(port)) {
            fail(port, code, true);
            return false;
        }
    }
    return true;
}

// More than one interrupt for a single wait is noted in failbits but does not fail the command.
// The count goes back to 0 so that the next wait starts fresh.
void count_rule(struct ide_port *port) {
    if (port->irq_count > 1) port->cmd.failbits |= FAILBIT_MULTIPLE_IRQ;
    port->irq_count = 0;
}

} // namespace

// The deadline tick itself still counts as in time; only a later one is past it.
int past_deadline(struct ide_port *port) { return engine_now() > port->deadline; }

// Does nothing unless the chip asks for a lock per command. The semaphore is one for the whole
// driver: DMA commands take it shared and may overlap on different ports, while PIO and non-data
// commands take it alone.
CommandLock::CommandLock(bool shared) : held_(ide_ops.command_lock == IDE_LOCK_PER_COMMAND) {
    if (!held_) return;
    if (shared) IExec->ObtainSemaphoreShared(&ide_g.port_sem);
    else IExec->ObtainSemaphore(&ide_g.port_sem);
}

// Runs on every way out of an exec function, early returns included, and releases only what the
// constructor obtained.
CommandLock::~CommandLock() {
    if (held_) IExec->ReleaseSemaphore(&ide_g.port_sem);
}

// Error and interrupt bits are cleared by writing 1 to them, while the two drive-capable bits are
// plain bits and must be written back as they were. The write is repeated while either bit still
// reads as set, at most 1000 times, so a chip that does not let go cannot hang the task.
void bm_stop_and_clear(struct ide_port *port) {
    bm_out8(port, BM_COMMAND, 0);
    UBYTE keep = UBYTE((bm_in8(port, BM_STATUS) & (BM_SR_DMA0 | BM_SR_DMA1)) | BM_SR_ERROR | BM_SR_INTERRUPT);
    for (int i = 0; i < 1000 && (bm_in8(port, BM_STATUS) & (BM_SR_ERROR | BM_SR_INTERRUPT)); i++)
        bm_out8(port, BM_STATUS, keep);
}

// Waiting for the drive between PIO blocks: by interrupt, or by the status.
void pio_wait(struct ide_unit *unit, const char *who) {
    struct ide_port *port = unit->port;
    // There is no result to return: callers must look at cmd.error_code after this wait.
    if (port->irq_on) {
        UBYTE r = irq_wait(port, ide_g.ata_timeout);
        if (r) {
            port->cmd.error_code = r;
            ide_print(who, "<- here\n");
        }
        return;
    }
    // Some packet drives need time before their status means anything; for other drives this
    // returns at once.
    atapi_settle_delay(unit);
    if (port->irq_expected) wait_counted(port, 53);
    else poll_not_busy(port, 54);
    count_rule(port);
}

// Data words in memory order: a task file in memory is read halfword by halfword.
void pio_read_words(struct ide_port *port, UBYTE *buffer, ULONG words) {
    if (taskfile_in_memory()) {
        for (ULONG i = 0; i < words; i++) {
            UWORD w = HwRead16(taskfile_address(port->reg_data), HWB_SYNC);
            // Copying through memcpy lets the caller's buffer have any alignment.
            memcpy(buffer + 2 * i, &w, 2);
        }
        return;
    }
    // An even count goes as longs: the 256 words of a sector are 128 longs. An odd count has to go
    // as words, or the last one would be lost.
    if (words % 2 == 0) ide_g.pci->InLongs(port->reg_data, reinterpret_cast<ULONG *>(buffer), words / 2);
    else ide_g.pci->InWords(port->reg_data, reinterpret_cast<UWORD *>(buffer), words);
}

void pio_write_words(struct ide_port *port, const UBYTE *buffer, ULONG words) {
    if (taskfile_in_memory()) {
        for (ULONG i = 0; i < words; i++) {
            UWORD w;
            memcpy(&w, buffer + 2 * i, 2);
            HwWrite16(taskfile_address(port->reg_data), w, HWB_SYNC | HWB_ISYNC);
        }
        return;
    }
    // The same split as for reading: pairs of words as longs, an odd count word by word.
    if (words % 2 == 0) ide_g.pci->OutLongs(port->reg_data, reinterpret_cast<const ULONG *>(buffer), words / 2);
    else ide_g.pci->OutWords(port->reg_data, reinterpret_cast<const UWORD *>(buffer), words);
}

namespace {

// One data-request block of a PIO command, by the status read before it: the block moves
// when the drive offers it (DRQ without BSY) and the buffer holds it; then a status with
// BSY, DF or ERR, or without DRQ, ends the command with its code. False when it ended.
bool pio_block(struct ide_port *port, UBYTE st, UBYTE *&buffer, ULONG &left, bool multi, ULONG multiple, bool write,
               UBYTE bad_code, UBYTE no_drq_code) {
    if ((st & (ATA_SR_BSY | ATA_SR_DRQ)) == ATA_SR_DRQ) {
        port->cmd.drq_count++;
        // A multiple command moves up to multiple sectors per block: 20 sectors with a multiple of
        // 16 go as 16 and then 4. A multiple of 0 counts as 1, and other commands move one sector
        // per block.
        ULONG n = multi ? std::min(left, multiple ? multiple : 1) : (left ? 1 : 0);
        // Checked before any data moves, so the buffer is not overrun. With a limit of 1024, two
        // sectors pass and a third fails, as 1024 + 512 exceeds it.
        if (port->cmd.transferred + n * 512 > port->xfer_limit) {
            fail(port, 61);
            return false;
        }
        port->cmd.transferred += n * 512;
        if (write) pio_write_words(port, buffer, n * 256);
        else pio_read_words(port, buffer, n * 256);
        buffer += n * 512;
        left -= n;
    }
    // Tested after the transfer, so a block that the drive offers together with ERR is still moved
    // before the command ends.
    if (st & kBsyDfErr) {
        fail(port, bad_code);
        return false;
    }
    if (!(st & ATA_SR_DRQ)) {
        fail(port, no_drq_code);
        return false;
    }
    return true;
}

// Zeroing the block also drops the error code, timeout mark, failbits and byte count of the last
// command. It therefore has to come before the exec function, which treats a leftover code as its
// own failure.
void fill_block(struct ide_unit *unit, UBYTE command, ULONG features, ULONG count, ULONG lba_ext, ULONG lba,
                ULONG blocks, UBYTE mode, UBYTE control) {
    struct ide_port *port = unit->port;
    memset(&port->cmd, 0, sizeof port->cmd);
    port->cmd.command = command;
    port->cmd.features = features;
    port->cmd.count = count;
    port->cmd.lba = lba;
    port->cmd.lba_ext = lba_ext;
    port->cmd.blocks = blocks;
    port->cmd.addr_mode = mode;
    port->cmd.device = UBYTE(unit->dev_bits | ATA_DEV_LBA);
    port->cmd.control = control;
}

// With interrupts off the drive is told through nIEN not to raise its line. The DMA entry
// functions pass 0 instead, because the end of their transfer is reported by interrupt.
UBYTE pio_control(struct ide_port *port) { return port->irq_on ? 0 : ATA_DC_NIEN; }

// The bus master reads its table in little-endian order, hence the swaps. A piece of 0x10000 bytes
// is stored as count 0, which is how the table format writes 64 KiB; 0x8000 marks the last entry.
void store_le_prd(struct ide_prd &e, ULONG address, ULONG bytes, bool last) {
    e.address = __builtin_bswap32(address);
    e.count = __builtin_bswap16(UWORD(bytes & 0xFFFF));
    e.flags = __builtin_bswap16(UWORD(last ? 0x8000 : 0));
}

// The descriptor table over the buffer's physical pages; no entry holds more than 64 KiB
// or runs over a 64 KiB boundary. False when the table would not hold the buffer.
} // namespace

// The entry count is stored only on success; after a failure the table may be partly rewritten and
// must not be started.
int build_prd(struct ide_port *port, APTR buffer, ULONG bytes, ULONG *entries) {
    ULONG n = 0;
    if (bytes == 0) {
        store_le_prd(port->prd[0], 0, 0, true);
        *entries = 1;
        return true;
    }
    auto *at = static_cast<UBYTE *>(buffer);
    ULONG left = bytes, run_phys = 0, run_len = 0;
    auto flush = [&](bool last) -> bool {
        while (run_len) {
            // Cuts the run at the next 64 KiB boundary: 0x3000 bytes at 0x1F000 become 0x1000
            // there and 0x2000 at 0x20000. The end mark goes only on the final piece.
            ULONG piece = std::min(run_len, 0x10000 - (run_phys & 0xFFFF));
            if (n == IDE_PRD_ENTRIES) return false;
            store_le_prd(port->prd[n++], run_phys, piece, last && piece == run_len);
            run_phys += piece;
            run_len -= piece;
        }
        return true;
    };
    // Inside the run dma_ok walked, the physical address follows from its start.
    const ULONG virt = ULONG(reinterpret_cast<uintptr_t>(buffer));
    // The sums are made in 64 bits, so a buffer that reaches the top of the 32-bit address space
    // does not wrap round and match wrongly. Setting left to 0 then skips the page walk.
    if (port->dma_run_bytes && virt >= port->dma_run_virt &&
        UQUAD(virt) + bytes <= UQUAD(port->dma_run_virt) + port->dma_run_bytes) {
        run_phys = port->dma_run_phys + (virt - port->dma_run_virt);
        run_len = bytes;
        left = 0;
    }
    while (left) {
        ULONG phys = ULONG(reinterpret_cast<uintptr_t>(ide_g.mmu->GetPhysicalAddress(at)));
        // Bytes from here to the end of the page: with 4096-byte pages, an address ending in 0xE00
        // gives 0x200 first and whole pages after that.
        ULONG in_page = ide_g.page_size - (ULONG(reinterpret_cast<uintptr_t>(at)) & (ide_g.page_size - 1));
        ULONG take = std::min(left, in_page);
        // Pages that follow each other physically are joined into one run, which keeps the entry
        // count low; a gap writes out the run so far.
        if (run_len && run_phys + run_len == phys) {
            run_len += take;
        } else {
            if (!flush(false)) return false;
            run_phys = phys;
            run_len = take;
        }
        at += take;
        left -= take;
    }
    if (!flush(true)) return false;
    *entries = n;
    return true;
}

// Waits 110 ms for a packet drive on a port with identify_wait set. Without a timer request it
// spins on the engine clock for up to four ticks, about 0.22 seconds.
void atapi_settle_delay(struct ide_unit *unit) {
    struct ide_port *port = unit->port;
    if (unit->type != TYPE_ATAPI || !port->identify_wait) return;
    if (timer_delay(port, 110000)) return;
    UQUAD start = engine_now();
    while (engine_now() < start + 4) {
    }
}

// Engine time counts in eighteenths of a second. At 709379 Hz one tick is 39409 E-clocks, so a
// second gives 18. A frequency below 18 would make the divisor 0, and then the raw count is
// returned.
UQUAD engine_now(void) {
    EClockVal v;
    ide_g.timer->ReadEClock(&v);
    UQUAD ticks = UQUAD(v.ev_hi) << 32 | v.ev_lo;
    UQUAD per_tick = ide_g.eclock_freq / 18;
    return per_tick ? ticks / per_tick : ticks;
}

// Ten seconds become 180 ticks from now. Zero seconds leaves the previous deadline in force.
void set_deadline(struct ide_port *port, ULONG seconds) {
    if (seconds) port->deadline = engine_now() + 18ull * seconds;
}

// Sleeps on the port's timer request and returns 1, or returns 0 at once when there is none, so
// that the caller can wait another way. The request must not be in use, because its fields are
// overwritten. 2500000 microseconds become 2 seconds and 500000.
int timer_delay(struct ide_port *port, ULONG micros) {
    struct TimeRequest *req = port->timeout_req;
    if (!req) return 0;
    // Drops a timeout signal left from earlier use of the request.
    IExec->SetSignal(0, port->timeout_sigmask);
    req->Request.io_Command = TR_ADDREQUEST;
    req->Time.Seconds = micros / 1000000;
    req->Time.Microseconds = micros % 1000000;
    IExec->DoIO(&req->Request);
    return 1;
}

// A count_code of 0 forces polling even when an interrupt is expected. A timeout shows only in
// cmd.error_code.
void wait_drive_ready(struct ide_port *port, UBYTE count_code, UBYTE busy_code) {
    if (count_code && port->irq_expected) wait_counted(port, count_code);
    else poll_not_busy(port, busy_code);
    count_rule(port);
}

// Loads all registers but the command itself, which the caller writes afterwards to start the
// drive. The drive must already be selected and not busy.
void write_taskfile(struct ide_port *port) {
    struct ide_direct_cmd &c = port->cmd;
    // Writing to the alternate status address reaches the device control register.
    ide_out8(port->reg_altstatus, c.control);
    UBYTE regs[6];
    if (c.addr_mode == 28 || c.addr_mode == 48) {
        // In 48-bit mode each register takes two writes, high byte first. For LBA 0x123456789ABC,
        // lba is 0x56789ABC and lba_ext 0x1234: 0x56, 0x34, 0x12 go first, then 0xBC, 0x9A, 0x78.
        // Reversing the order would swap the halves of the address.
        if (c.addr_mode == 48) {
            ide_out8(port->reg_error, UBYTE(c.features >> 8));
            ide_out8(port->reg_count, UBYTE(c.count >> 8));
            ide_out8(port->reg_lba_low, UBYTE(c.lba >> 24));
            ide_out8(port->reg_lba_mid, UBYTE(c.lba_ext));
            ide_out8(port->reg_lba_high, UBYTE(c.lba_ext >> 8));
        }
        c.lba_low = UBYTE(c.lba);
        c.lba_mid = UBYTE(c.lba >> 8);
        c.lba_high = UBYTE(c.lba >> 16);
        // A 28-bit address keeps its top four bits in the device register: LBA 0x0ABCDEF0 puts 0xA
        // there. A 48-bit one has them in the registers written above.
        UBYTE device = c.addr_mode == 28 ? UBYTE((c.device & 0xF0) | ((c.lba >> 24) & 0x0F)) : c.device;
        UBYTE v[6] = {UBYTE(c.features), UBYTE(c.count), c.lba_low, c.lba_mid, c.lba_high, device};
        memcpy(regs, v, 6);
    } else {
        // In other address modes the block's register bytes are sent just as the caller set them.
        UBYTE v[6] = {UBYTE(c.features), UBYTE(c.count), c.lba_low, c.lba_mid, c.lba_high, c.device};
        memcpy(regs, v, 6);
    }
    ULONG addr[6] = {port->reg_error, port->reg_count, port->reg_lba_low, port->reg_lba_mid, port->reg_lba_high, port->reg_device};
    for (int i = 0; i < 6; i++) ide_out8(addr[i], regs[i]);
}

// Selects the unit's drive and waits until it can take a command. Callers set the deadline first
// and give up on -1.
int wait_not_busy(struct ide_unit *unit) {
    struct ide_port *port = unit->port;
    // A port of one drive has nothing to select.
    if (ide_units_per_port() > 1) ide_out8(port->reg_device, unit->dev_bits);
    // A drive not yet identified has no status pattern to wait for, so it is only selected.
    if (unit->type == TYPE_NONE || unit->type == TYPE_UNKN) return 0;
    for (;;) {
        UBYTE st = ide_in8(port->reg_status);
        // An ATA drive must show 0x50, ready and seek complete with BSY clear; 0x40 or 0xD0 keeps
        // waiting. Packet drives may leave the ready bit clear, so for others only BSY counts.
        bool ready = unit->type == TYPE_ATA ? (st & 0xD0) == 0x50 : !(st & ATA_SR_BSY);
        if (ready) break;
        if (past_deadline(port)) {
            fail(port, 12, true);
            return -1;
        }
    }
    return port->cmd.error_code ? -1 : 0;
}

int is_dma_command(struct ide_port *port) {
    switch (port->cmd.command) {
    case ATA_CMD_READ_DMA_EXT:
    case ATA_CMD_WRITE_DMA_EXT:
    case ATA_CMD_READ_DMA:
    case ATA_CMD_WRITE_DMA: return 1;
    default: return 0;
    }
}

// Changes the bit of this drive alone; the other drive's bit is written back as it was read.
static void bm_dma_capable(struct ide_unit *unit, bool on) {
    struct ide_port *port = unit->port;
    if (!port->bmcr_base) return; // a port without bus-master registers has no such bit
    UBYTE bit = (unit->dev_bits & ATA_DEV_DEV) ? BM_SR_DMA1 : BM_SR_DMA0; // by drive position
    // Writing the interrupt and error bits back as read would clear them; keep them 0.
    UBYTE st = bm_in8(port, BM_STATUS) & UBYTE(~(BM_SR_ERROR | BM_SR_INTERRUPT));
    bm_out8(port, BM_STATUS, on ? UBYTE(st | bit) : UBYTE(st & ~bit));
}
void bm_clear_dma_capable(struct ide_unit *unit) { bm_dma_capable(unit, false); }
void bm_set_dma_capable(struct ide_unit *unit) { bm_dma_capable(unit, true); }

// ---- Bus-master DMA

int exec_pci_ata_cmd(struct ide_unit *unit, APTR buffer, ULONG sectors) {
    static const char fn[] = "exec_pci_ata_cmd";
    struct ide_port *port = unit->port;
    ULONG bytes = sectors * 512;
    // 65536 sectors are 32 MiB. The second test also catches counts so large that the
    // multiplication by 512 has wrapped to a small number.
    if (bytes > port->xfer_limit || sectors > 65536) {
        fail(port, 61);
        return -1;
    }
    CommandLock lock(true);
    bool write = port->cmd.command == ATA_CMD_WRITE_DMA || port->cmd.command == ATA_CMD_WRITE_DMA_EXT;
    // The bus master must stand still before its table is rewritten, and old error or interrupt
    // bits would be mistaken for this transfer's.
    bm_stop_and_clear(port);
    ULONG entries = 0;
    if (!build_prd(port, buffer, bytes, &entries)) {
        fail(port, 61); // more fragments than the descriptor table holds
        return -1;
    }
    // The bus master fetches the table from memory, so the entries have to leave the cache before
    // it starts.
    IExec->CacheClearE(port->prd, (entries + 1) * sizeof(struct ide_prd), CACRF_ClearD);
    // The direction is set ahead of the start bit and kept in the port, so that the start below
    // repeats it unchanged.
    port->bm_command = write ? 0 : BM_CMD_TO_MEMORY;
    bm_out8(port, BM_COMMAND, port->bm_command);
    set_deadline(port, ide_g.ata_timeout);
    if (wait_not_busy(unit)) return -1;
    write_taskfile(port);
    irq_expect_clear(port);
    // The expectation is set before the command is written; a fast drive could otherwise interrupt
    // before anyone counts it.
    if (port->irq_on) irq_expect_set(port);
    ide_out8(port->reg_status, port->cmd.command);
    // Started only after the drive has its command.
    bm_out8(port, BM_COMMAND, UBYTE(port->bm_command | BM_CMD_START));
    if (port->irq_on) {
        UBYTE r = irq_wait(port, ide_g.ata_timeout);
        if (r) {
            port->cmd.error_code = r;
            ide_print(fn, "<- here\n");
        }
        irq_expect_clear(port);
    }
    if (port->cmd.error_code) {
        // Reading the status acknowledges the drive's interrupt, so it does not stay pending into
        // the next command.
        ide_in8(port->reg_status);
        bm_stop_and_clear(port);
        port->cmd.transferred = 0;
        return -1;
    }
    // The default hook waits for a signal; a chip part may supply another. Either way a failure is
    // looked for in the command block.
    ide_ops.wait_dma_end(port);
    if (!port->cmd.error_code) {
        if (port->irq_expected) {
            if (wait_counted(port, 79)) ide_in8(port->reg_altstatus);
        } else {
            for (;;) {
                UBYTE st = ide_in8(port->reg_altstatus);
                // Finished means BSY is clear together with ERR or DF, or both BSY and DRQ are
                // clear. DRQ alone means that data is still moving.
                bool done = (st & (ATA_SR_ERR | ATA_SR_BSY)) == ATA_SR_ERR || (st & (ATA_SR_DF | ATA_SR_BSY)) == ATA_SR_DF ||
                            !(st & (ATA_SR_BSY | ATA_SR_DRQ));
                if (done) break;
                if (past_deadline(port)) {
                    fail(port, 79, true);
                    break;
                }
            }
        }
    }
    UBYTE st = ide_in8(port->reg_status);
    // DRQ still set here means that the drive wanted more data than the table described. A code
    // recorded earlier is kept, as it is nearer to the cause.
    if (!port->cmd.error_code && (st & kStatusBad)) port->cmd.error_code = 74;
    if (port->cmd.error_code) {
        bm_stop_and_clear(port);
        port->cmd.transferred = 0;
        return -1;
    }
    // DMA reports all or nothing: the full byte count here, 0 on the error paths.
    port->cmd.transferred = bytes;
    return 0;
}

// The interrupt server stops the bus master and signals the end of the transfer.
void wait_dma_end_signal(struct ide_port *port) {
    for (;;) {
        // SetSignal both tests and clears the signal without sleeping. A plain Wait would not
        // return if the interrupt failed to come, and the deadline would go unnoticed.
        if (IExec->SetSignal(0, SIGF_IRQ_DONE) & SIGF_IRQ_DONE) return;
        if (past_deadline(port)) {
            fail(port, 73, true);
            return;
        }
    }
}

int dma_pci_lba28(struct ide_unit *unit, UBYTE command, ULONG features, ULONG count, ULONG lba, APTR buffer,
                  ULONG sectors) {
    // Control 0 leaves the drive's interrupt enabled even while irq_on is off.
    fill_block(unit, command, features, count, 0, lba, sectors, 28, 0);
    return exec_pci_ata_cmd(unit, buffer, sectors);
}

int dma_pci_lba48(struct ide_unit *unit, UBYTE command, ULONG features, ULONG count, ULONG lba_ext, ULONG lba,
                  APTR buffer, ULONG sectors) {
    fill_block(unit, command, features, count, lba_ext, lba, sectors, 48, 0);
    return exec_pci_ata_cmd(unit, buffer, sectors);
}

// ---- PIO

static bool multiple_command(UBYTE c) {
    // These four move several sectors per data request; for other commands the multiple is
    // ignored.
    return c == ATA_CMD_READ_MULTIPLE || c == ATA_CMD_READ_MULTIPLE_EXT || c == ATA_CMD_WRITE_MULTIPLE ||
           c == ATA_CMD_WRITE_MULTIPLE_EXT;
}

int exec_pio_data_in_cmd(struct ide_unit *unit, APTR buffer, ULONG sectors, ULONG multiple) {
    static const char fn[] = "exec_pio_data_in_cmd";
    CommandLock lock(false);
    struct ide_port *port = unit->port;
    auto *to = static_cast<UBYTE *>(buffer);
    set_deadline(port, ide_g.ata_timeout);
    if (wait_not_busy(unit)) return -1;
    write_taskfile(port);
    irq_expect_clear(port);
    if (port->irq_on) irq_expect_set(port);
    ide_out8(port->reg_status, port->cmd.command);
    ULONG left = sectors;
    bool multi = multiple_command(port->cmd.command);
    for (;;) {
        // The order matters: wait, then read the status, which acknowledges the interrupt and
        // frees the line for the next block, and only then move data by that status.
        pio_wait(unit, fn);
        UBYTE st = ide_in8(port->reg_status);
        if (port->cmd.error_code) break;
        if (!pio_block(port, st, to, left, multi, multiple, false, 31, 32)) break;
        // With the last sector read, the drive may still report a fault, so the status is read
        // once more. DRQ is not tested here.
        if (left == 0) {
            atapi_settle_delay(unit);
            if (ide_in8(port->reg_status) & kBsyDfErr) fail(port, 33);
            break;
        }
    }
    if (port->irq_on) irq_expect_clear(port);
    return port->cmd.error_code ? -1 : 0;
}

int exec_pio_data_out_cmd(struct ide_unit *unit, APTR buffer, ULONG sectors, ULONG multiple) {
    static const char fn[] = "exec_pio_data_out_cmd";
    CommandLock lock(false);
    struct ide_port *port = unit->port;
    auto *from = static_cast<UBYTE *>(buffer);
    set_deadline(port, ide_g.ata_timeout);
    if (wait_not_busy(unit)) return -1;
    write_taskfile(port);
    irq_expect_clear(port);
    ide_out8(port->reg_status, port->cmd.command);
    atapi_settle_delay(unit);
    // The drive asks for the first block of a write without an interrupt, so this wait is polled
    // in either mode.
    if (!poll_not_busy(port, 47)) {
        if (port->irq_on) irq_expect_clear(port);
        return -1;
    }
    // Set only now but before the first block is sent, as the drive interrupts once it has taken
    // that block.
    if (port->irq_on) irq_expect_set(port);
    ULONG left = sectors;
    bool multi = multiple_command(port->cmd.command);
    UBYTE st = ide_in8(port->reg_altstatus);
    for (;;) {
        // The status read after one block decides about the next, so each block is sent on a fresh
        // one.
        if (!pio_block(port, st, from, left, multi, multiple, true, 41, 42)) break;
        pio_wait(unit, fn);
        st = ide_in8(port->reg_status);
        if (port->cmd.error_code) break;
        // After the last sector even DRQ is an error, since there is nothing left to send.
        if (left == 0) {
            if (st & kStatusBad) fail(port, 43);
            break;
        }
    }
    if (port->irq_on) irq_expect_clear(port);
    return port->cmd.error_code ? -1 : 0;
}

// count is what the drive is told and sectors is what the loop moves, so the two must agree. For
// 256 sectors the 28-bit register receives the low byte 0, which the drive reads as 256.
int exec_pio_data_in_lba28(struct ide_unit *unit, UBYTE command, ULONG features, ULONG count, ULONG lba,
                           APTR buffer, ULONG sectors, ULONG multiple) {
    fill_block(unit, command, features, count, 0, lba, sectors, 28, pio_control(unit->port));
    return exec_pio_data_in_cmd(unit, buffer, sectors, multiple);
}
int exec_pio_data_in_lba48(struct ide_unit *unit, UBYTE command, ULONG features, ULONG count, ULONG lba_ext,
                           ULONG lba, APTR buffer, ULONG sectors, ULONG multiple) {
    fill_block(unit, command, features, count, lba_ext, lba, sectors, 48, pio_control(unit->port));
    return exec_pio_data_in_cmd(unit, buffer, sectors, multiple);
}
int exec_pio_data_out_lba28(struct ide_unit *unit, UBYTE command, ULONG features, ULONG count, ULONG lba,
                            APTR buffer, ULONG sectors, ULONG multiple) {
    fill_block(unit, command, features, count, 0, lba, sectors, 28, pio_control(unit->port));
    return exec_pio_data_out_cmd(unit, buffer, sectors, multiple);
}
int exec_pio_data_out_lba48(struct ide_unit *unit, UBYTE command, ULONG features, ULONG count, ULONG lba_ext,
                            ULONG lba, APTR buffer, ULONG sectors, ULONG multiple) {
    fill_block(unit, command, features, count, lba_ext, lba, sectors, 48, pio_control(unit->port));
    return exec_pio_data_out_cmd(unit, buffer, sectors, multiple);
}

// ---- Non-data

int exec_non_data_cmd(struct ide_unit *unit) {
    static const char fn[] = "exec_non_data_cmd";
    CommandLock lock(false);
    struct ide_port *port = unit->port;
    UBYTE command = port->cmd.command;
    set_deadline(port, ide_g.ata_timeout);
    // A device reset is meant for a drive that may be stuck busy, so it goes out without waiting
    // for the drive or loading the task file.
    if (command != ATA_CMD_DEVICE_RESET) {
        if (wait_not_busy(unit)) return -1;
        write_taskfile(port);
        irq_expect_clear(port);
        if (port->irq_on) irq_expect_set(port);
    }
    ide_out8(port->reg_status, command);
    struct ide_unit *dev0 = port->units[0];
    // With no drive 0 to answer, drive 1 is selected and polled until count and LBA low both read
    // 1, the signature left by the diagnostic. The unit's own selection is then restored.
    if (command == ATA_CMD_EXECUTE_DIAGNOSTIC && dev0 && dev0->type == TYPE_NONE) {
        ide_out8(port->reg_device, ATA_DEV_DEV);
        while (!(ide_in8(port->reg_count) == 1 && ide_in8(port->reg_lba_low) == 1)) {
            if (past_deadline(port)) {
                fail(port, 24, true);
                break;
            }
        }
        ide_out8(port->reg_device, unit->dev_bits);
    } else if (command == ATA_CMD_DEVICE_RESET) {
        poll_not_busy(port, 23);
        count_rule(port);
    } else if (port->irq_on) {
        UBYTE r = irq_wait(port, ide_g.ata_timeout);
        if (r) {
            port->cmd.error_code = r;
            ide_print(fn, "<- here\n");
        }
    } else {
        atapi_settle_delay(unit);
        if (port->irq_expected) wait_counted(port, 22);
        else poll_not_busy(port, 23);
        count_rule(port);
    }
    // Read on failure as well, so that the interrupt is acknowledged before the expectation is
    // dropped.
    UBYTE st = ide_in8(port->reg_status);
    if (port->irq_on) irq_expect_clear(port);
    if (port->cmd.error_code) return -1;
    if (st & kStatusBad) {
        fail(port, 21);
        return -1;
    }
    return 0;
}

int exec_non_data_lba28(struct ide_unit *unit, UBYTE command, ULONG features, ULONG count, ULONG lba) {
    // No data moves, so the block count in the command block is simply the count register's value.
    fill_block(unit, command, features, count, 0, lba, count, 28, pio_control(unit->port));
    return exec_non_data_cmd(unit);
}

int exec_non_data_lba48(struct ide_unit *unit, UBYTE command, ULONG features, ULONG count, ULONG lba_ext, ULONG lba) {
    fill_block(unit, command, features, count, lba_ext, lba, count, 48, pio_control(unit->port));
    return exec_non_data_cmd(unit);
}

// ---- Probing

// One soft reset of the port's drives.
void ide_probe_reset(struct ide_port *port) {
    // Holds the reset bit for 50 ms and releases it with interrupts still off. It does not wait
    // for the drives; reg_config does that.
    ide_out8(port->reg_altstatus, ATA_DC_NIEN | ATA_DC_SRST);
    ide_g.timer->MicroDelay(50000);
    ide_out8(port->reg_altstatus, ATA_DC_NIEN);
}

// The drives of a port (one or two positions) by the test pattern and their signatures
// after a soft reset.
int reg_config(struct ide_port *port) {
    static const char fn[] = "reg_config";
    const int n = ide_units_per_port() > 1 ? 2 : 1;
    // The unit structures for the positions in use must exist before the call, since their type is
    // written without a test.
    struct ide_unit *u[2] = {port->units[0], n > 1 ? port->units[1] : nullptr};
    for (int d = 0; d < n; d++) {
        u[d]->type = TYPE_NONE;
        ide_verbose(fn, "assuming device %d is TYPE_NONE\n", d);
    }
    ide_out8(port->reg_altstatus, ATA_DC_NIEN);
    for (int d = 0; d < n; d++) {
        ide_out8(port->reg_device, UBYTE(d ? ATA_DEV_DEV : 0));
        // Alternating writes end with 0x55 in count and 0xAA in LBA low. A position that does not
        // hold both values has no drive.
        const UBYTE pattern[6] = {0x55, 0xAA, 0xAA, 0x55, 0x55, 0xAA};
        for (int i = 0; i < 6; i++) ide_out8(i % 2 ? port->reg_lba_low : port->reg_count, pattern[i]);
        UBYTE sc = ide_in8(port->reg_count), sn = ide_in8(port->reg_lba_low);
        if (sc == 0x55 && sn == 0xAA) {
            u[d]->type = TYPE_UNKN;
            ide_verbose(fn, "there seems to be a device %d, assuming TYPE_UNKN\n", d);
        } else {
            ide_verbose(fn, "there is no device %d (sc %02X sn %02X)\n", d, sc, sn);
        }
    }
    ide_out8(port->reg_device, 0);
    // The waits below test and set the error code, so one from an earlier command has to go first.
    memset(&port->cmd, 0, sizeof port->cmd);
    set_deadline(port, ide_g.ata_timeout);
    ide_ops.probe_reset(port);
    if (u[0]->type != TYPE_NONE) {
        while (ide_in8(port->reg_status) & ATA_SR_BSY) {
            if (past_deadline(port)) {
                fail(port, 1, true);
                break;
            }
        }
    }
    // Drive 1 is awaited by its signature, LBA low reading 1, and only then by BSY. On a timeout
    // drive 0 is selected again and the probe carries on.
    if (n > 1 && u[1]->type != TYPE_NONE) {
        ide_out8(port->reg_device, ATA_DEV_DEV);
        for (;;) {
            ide_in8(port->reg_count);
            if (ide_in8(port->reg_lba_low) == 1) break;
            if (past_deadline(port)) {
                fail(port, 2, true);
                ide_out8(port->reg_device, 0);
                break;
            }
        }
        if (!port->cmd.error_code && (ide_in8(port->reg_status) & ATA_SR_BSY)) fail(port, 3);
    }
    for (int d = 0; d < n; d++) {
        ide_out8(port->reg_device, UBYTE(d ? ATA_DEV_DEV : 0));
        UBYTE sc = ide_in8(port->reg_count), sn = ide_in8(port->reg_lba_low);
        // Without the signature the drive keeps the type that the pattern test gave it.
        if (sn != 1) continue;
        u[d]->type = TYPE_UNKN;
        UBYTE cl = ide_in8(port->reg_lba_mid), ch = ide_in8(port->reg_lba_high), st = ide_in8(port->reg_status);
        // 0x14 and 0xEB are the packet drive's signature, two zeros that of an ATA drive. A status
        // of 0 goes against a real ATA drive, so that one stays TYPE_UNKN.
        if (cl == 0x14 && ch == 0xEB) {
            u[d]->type = TYPE_ATAPI;
            ide_verbose(fn, "device %d is ATAPI\n", d);
        } else if (cl == 0 && ch == 0 && st != 0) {
            u[d]->type = TYPE_ATA;
            ide_verbose(fn, "device %d is ATA\n", d);
        } else {
            ide_verbose(fn, "device %d is unknown (sc %02X sn %02X cl %02X ch %02X st %02X\n", d, sc, sn, cl, ch, st);
        }
    }
    // Drive 0 comes second so that it ends up selected when both are there.
    if (n > 1 && u[1]->type != TYPE_NONE) ide_out8(port->reg_device, ATA_DEV_DEV);
    if (u[0]->type != TYPE_NONE) ide_out8(port->reg_device, 0);
    int count = 0;
    // Drives left as TYPE_UNKN are not counted, so the result is 0, 1 or 2 usable drives.
    for (int d = 0; d < n; d++) count += u[d]->type == TYPE_ATA || u[d]->type == TYPE_ATAPI;
    return count;
}
