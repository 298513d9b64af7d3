// Block transfer: the blocks of a checked read or write request, moved in chunks by DMA
// (in place, or through the port's bounce buffer, with retries) or by PIO on ATA drives,
// and as READ(10)/WRITE(10) through the SCSI pass-through on ATAPI units.
#include "ide_framework.h"
#include <ata/ata_regs.h>
#include <algorithm>
#include <cstring>

namespace {

// Moves the blocks of a request in chunks and reports the outcome as an io_Error code.
// ata_rw_blocks picks PIO or DMA by the unit's transfer mode, and the DMA path asks dma_ok once
// whether the caller's memory can be used in place or the bounce buffer must stand in. dma_ok
// leaves the physical run it found in the port, and dma_blocks clears it on both ways out. ATAPI
// units go through cmd_scsidirect on the caller's own request, whose fields are put back
// afterwards. A failed chunk ends the request, with earlier chunks already moved.
const char kFn[] = "ata_rw_blocks";
constexpr ULONG kRead = 2, kWrite = 3;
constexpr UQUAD kLba28End = 1ull << 28;
constexpr ULONG kRetries = 4;
constexpr ULONG kAtapiChunkBytes = 0xF000;

BYTE pio_blocks(ULONG direction, struct ide_unit *unit, UQUAD first, ULONG count, ULONG block_size, UBYTE *at) {
    struct ide_port *port = unit->port;
    while (count) {
        // With a multi_count of 1 blocks go singly. Otherwise 255 is the most an eight-bit sector
        // count holds: 600 blocks go as 255, 255 and 90.
        ULONG chunk = unit->multi_count == 1 ? 1 : std::min<ULONG>(count, 255);
        // The last block decides: two blocks from 0xFFFFFFF end at 2^28, which 28 bits cannot
        // address.
        bool lba48 = (unit->flags & UNITF_LBA48) && first + chunk - 1 >= kLba28End;
        UBYTE command;
        if (direction == kRead)
            command = chunk == 1 ? (lba48 ? ATA_CMD_READ_SECTORS_EXT : ATA_CMD_READ_SECTORS)
                                 : (lba48 ? ATA_CMD_READ_MULTIPLE_EXT : ATA_CMD_READ_MULTIPLE);
        else
            command = chunk == 1 ? (lba48 ? ATA_CMD_WRITE_SECTORS_EXT : ATA_CMD_WRITE_SECTORS)
                                 : (lba48 ? ATA_CMD_WRITE_MULTIPLE_EXT : ATA_CMD_WRITE_MULTIPLE);
        ULONG lba = ULONG(first), ext = ULONG(first >> 32);
        int r;
        if (direction == kRead)
            r = lba48 ? exec_pio_data_in_lba48(unit, command, 0, chunk, ext, lba, at, chunk, unit->multi_count)
                      : exec_pio_data_in_lba28(unit, command, 0, chunk, lba, at, chunk, unit->multi_count);
        else
            r = lba48 ? exec_pio_data_out_lba48(unit, command, 0, chunk, ext, lba, at, chunk, unit->multi_count)
                      : exec_pio_data_out_lba28(unit, command, 0, chunk, lba, at, chunk, unit->multi_count);
        // PIO has no retries, unlike DMA below.
        if (r != 0) {
            ide_print(kFn, "%d returned error %d, failbits %08Xh, timeout %d\n", int(direction), port->cmd.error_code,
                      unsigned(port->cmd.failbits), port->cmd.timed_out);
            return TDERR_NotSpecified;
        }
        first += chunk;
        at += chunk * block_size;
        count -= chunk;
    }
    return 0;
}

BYTE dma_blocks(ULONG direction, struct ide_unit *unit, UQUAD first, ULONG count, ULONG block_size, UBYTE *at,
                ULONG length) {
    struct ide_port *port = unit->port;
    // Decided once for the whole request: a single unfit page sends all its chunks through the
    // bounce buffer.
    bool bounce = !dma_ok(port, at, length);
    // The bounce buffer bounds a chunk as much as the driver's command size does.
    ULONG most = std::min(ide_driver.dma_chunk_blocks, ide_driver.bounce_bytes / block_size);
    while (count) {
        ULONG chunk = std::min(count, most), bytes = chunk * block_size;
        UBYTE *buffer = bounce ? port->bounce : at;
        if (direction == kWrite) {
            // The copy comes before the cache call, so that the call also covers the bytes just
            // copied and the device finds them in memory.
            if (bounce) memcpy(buffer, at, bytes);
            IExec->CacheClearE(buffer, bytes, CACRF_ClearD);
        } else {
            IExec->CacheClearE(buffer, bytes, IDE_CACHE_FOR_DEVICE_WRITES);
        }
        bool lba48 = first + chunk - 1 >= kLba28End;
        UBYTE command = direction == kRead ? (lba48 ? ATA_CMD_READ_DMA_EXT : ATA_CMD_READ_DMA)
                                           : (lba48 ? ATA_CMD_WRITE_DMA_EXT : ATA_CMD_WRITE_DMA);
        // Counts from 4 down to 0, so a chunk gets up to five attempts, all with the same blocks
        // and buffer.
        for (ULONG left = kRetries;; left--) {
            int r = lba48 ? dma_pci_lba48(unit, command, 0, chunk, ULONG(first >> 32), ULONG(first), buffer, chunk)
                          : dma_pci_lba28(unit, command, 0, chunk, ULONG(first), buffer, chunk);
            if (r == 0) break;
            if (left == 0) {
                ide_print(kFn, "unit %d dma_pci_lba/%d returned error %d, failbits %08Xh, timeout %d\n", unit->unit_num,
                          int(direction), port->cmd.error_code, unsigned(port->cmd.failbits), port->cmd.timed_out);
                port->dma_run_bytes = 0;
                return TDERR_NotSpecified;
            }
            ide_print(kFn, "unit %d lba%d %s error %d, retries left : %d\n", unit->unit_num, lba48 ? 48 : 28,
                      direction == kRead ? "read" : "write", port->cmd.error_code, int(left));
        }
        // Reached only after success, so a failed bounced chunk leaves the caller's memory for it
        // unchanged.
        if (direction == kRead && bounce) memcpy(at, buffer, bytes);
        first += chunk;
        at += bytes;
        count -= chunk;
    }
    port->dma_run_bytes = 0;
    return 0;
}

} // namespace

ULONG virt_to_phys(CONST_APTR address) {
    // The MMU lookup runs in supervisor state; UserState needs the stack pointer that SuperState
    // returned.
    APTR stack = IExec->SuperState();
    ULONG phys = ULONG(reinterpret_cast<uintptr_t>(ide_g.mmu->GetPhysicalAddress(address)));
    IExec->UserState(stack);
    return phys;
}

// Returns 1 when start and length are whole cache lines and the pages are physically contiguous;
// otherwise it returns 0 and counts the reason. A partly used line would expose neighbouring data
// to the cache handling around a transfer.
int dma_ok(struct ide_port *port, CONST_APTR address, ULONG length) {
    auto at = ULONG(reinterpret_cast<uintptr_t>(address));
    // Cleared first, so a refused or empty request leaves no run of an earlier one behind.
    port->dma_run_bytes = 0;
    if (at % ide_g.cache_line_size) {
        port->bounce_misaligned_start++;
        return 0;
    }
    if (length % ide_g.cache_line_size) {
        port->bounce_misaligned_end++;
        return 0;
    }
    if (length == 0) return 1;
    // The mask needs a power-of-two page size. With 4096, a start of 0x10F00 and length 0x200 span
    // the pages 0x10000 and 0x11000.
    ULONG page = ide_g.page_size, first = at & ~(page - 1), last = (at + length - 1) & ~(page - 1);
    APTR stack = IExec->SuperState();
    auto phys = [](ULONG a) { return ULONG(reinterpret_cast<uintptr_t>(ide_g.mmu->GetPhysicalAddress(reinterpret_cast<APTR>(uintptr_t(a))))); };
    ULONG base = phys(first);
    // p > first ends the walk if adding a page wraps past the top of the 32-bit address space.
    for (ULONG p = first + page; p <= last && p > first; p += page) {
        if (phys(p) != base + (p - first)) {
            IExec->UserState(stack);
            port->bounce_noncontiguous++;
            return 0;
        }
    }
    IExec->UserState(stack);
    port->dma_run_virt = at;
    // base belongs to the start of the page, so the offset into it is added: 0x10F00 with base
    // 0x7000 gives 0x7F00.
    port->dma_run_phys = base + (at - first);
    port->dma_run_bytes = length;
    return 1;
}

BYTE ata_rw_blocks(ULONG direction, struct IOStdReq *io, UQUAD first, ULONG count, ULONG block_size) {
    auto *unit = reinterpret_cast<struct ide_unit *>(io->io_Unit);
    auto *at = static_cast<UBYTE *>(io->io_Data);
    io->io_Error = 0;
    if (ide_pio_only() && ide_dma_mode(unit->xfer_mode)) {
        // Nothing goes to the drive: a chip without DMA cannot move a DMA mode's blocks.
        ide_verbose(kFn, "DMA attempted\n");
        return io->io_Error = TDERR_NotSpecified;
    }
    // Modes below 0x10 go by PIO, the rest by DMA.
    if (unit->xfer_mode < 0x10) io->io_Error = pio_blocks(direction, unit, first, count, block_size, at);
    else io->io_Error = dma_blocks(direction, unit, first, count, block_size, at, io->io_Length);
    return io->io_Error;
}

BYTE atapi_rw_blocks(UBYTE opcode, struct IOStdReq *io, ULONG first, ULONG count, ULONG block_size) {
    io->io_Error = 0;
    ULONG length = io->io_Length;
    APTR data = io->io_Data;
    // A larger block would make the division below yield a chunk of 0.
    if (block_size > kAtapiChunkBytes) return io->io_Error = TDERR_BadDriveType;
    auto *at = static_cast<UBYTE *>(data);
    while (count) {
        // With 2048-byte blocks a chunk holds 30, so 70 blocks go as 30, 30 and 10.
        ULONG chunk = count * block_size <= kAtapiChunkBytes ? count : kAtapiChunkBytes / block_size;
        // Block address and count are big-endian: block 0x12345 is stored as 00 01 23 45.
        UBYTE cdb[10] = {opcode, 0, UBYTE(first >> 24), UBYTE(first >> 16), UBYTE(first >> 8), UBYTE(first),
                         0, UBYTE(chunk >> 8), UBYTE(chunk), 0};
        struct SCSICmd scsi {};
        scsi.scsi_Data = reinterpret_cast<UWORD *>(at);
        scsi.scsi_Length = chunk * block_size;
        scsi.scsi_Command = cdb;
        scsi.scsi_CmdLength = 10;
        scsi.scsi_Flags = opcode == 0x28 ? SCSIF_READ : SCSIF_WRITE;
        // The request points at locals of this pass, so cmd_scsidirect must be finished with them
        // when it returns.
        io->io_Data = &scsi;
        io->io_Length = chunk * block_size;
        cmd_scsidirect(io);
        if (io->io_Error != 0) {
            io->io_Error = TDERR_NotSpecified;
            break;
        }
        first += chunk;
        at += chunk * block_size;
        count -= chunk;
    }
    // The break on an error also lands here, so the caller gets its own length and pointer back
    // either way.
    io->io_Length = length;
    io->io_Data = data;
    return io->io_Error;
}
