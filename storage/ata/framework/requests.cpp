// The port task's requests: block reads and writes with their range checks, the cache
// flush, protection, change interrupts, geometry, eject, SCSI and custom commands; and
// the medium poll of the port's ATAPI units.
#include "ide_framework.h"
#include <ata/ata_regs.h>
#include <devices/newstyle.h>
#include <cstring>

namespace {

constexpr UBYTE kPoweredUp = ATA_CMD_IDLE_IMMEDIATE;

void spin_up(struct ide_unit *unit) {
    // A unit already marked as powered up costs no command here.
    if (unit->power_state == kPoweredUp) return;
    ide_ops.set_powermode(unit, 2);
}

bool is_write(UWORD command) {
    switch (command) {
    case CMD_WRITE:
    case TD_WRITE64:
    case NSCMD_TD_WRITE64:
    case TD_FORMAT:
    case TD_FORMAT64:
    case NSCMD_TD_FORMAT64: return true;
    default: return false;
    }
}

bool is_64bit(UWORD command) {
    switch (command) {
    case TD_READ64:
    case NSCMD_TD_READ64:
    case TD_WRITE64:
    case NSCMD_TD_WRITE64:
    case TD_FORMAT64:
    case NSCMD_TD_FORMAT64: return true;
    default: return false;
    }
}

// The block addresses a 64-bit request may reach: the chip's, or what the unit's commands carry.
int address_bits(const struct ide_unit *unit) {
    // A limit set for the chip goes before the unit's own: 32 bits for packet commands, 48 or 28
    // for ATA.
    if (ide_ops.address_bits) return ide_ops.address_bits;
    return (unit->flags & UNITF_ATAPI) ? 32 : (unit->flags & UNITF_LBA48) ? 48 : 28;
}

void cause_change_ints(struct ide_unit *unit) {
    // The list ends at its tail node, the one whose ln_Succ is null, so an empty list causes
    // nothing. The requests stay in the list and are used again at the next change.
    for (struct Node *n = unit->change_ints.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto *io = reinterpret_cast<struct IOStdReq *>(n);
        if (io->io_Data) IExec->Cause(static_cast<struct Interrupt *>(io->io_Data));
    }
}

// Checks run from cheap to specific, and each failure leaves before any block moves: medium,
// alignment, address range, capacity, buffer.
void transfer(struct IOStdReq *io, struct ide_unit *unit) {
    if (unit->capacity == 0) {
        io->io_Error = IOERR_BADLENGTH;
        return;
    }
    spin_up(unit);
    ULONG bs = unit->block_size;
    // Testing the low 32 bits is enough for 64-bit requests too: a block size that is a power of
    // two divides 2^32, so the high half cannot disturb the alignment.
    if (io->io_Offset % bs) {
        io->io_Error = IOERR_BADADDRESS;
        return;
    }
    if (io->io_Length % bs) {
        io->io_Error = IOERR_BADLENGTH;
        return;
    }
    UQUAD first;
    if (is_64bit(io->io_Command)) {
        // On entry io_Actual carries the high half of the offset, so it must be read before it is
        // zeroed below. With io_Actual 1, io_Offset 0x800 and 2048-byte blocks, the offset is
        // 0x100000800 and the first block 0x200001.
        UQUAD offset = UQUAD(io->io_Actual) << 32 | io->io_Offset;
        UQUAD most = (1ull << address_bits(unit)) - 1;
        if (offset > UQUAD(bs) * most) {
            io->io_Error = IOERR_BADADDRESS;
            return;
        }
        first = offset / bs;
    } else {
        first = io->io_Offset / bs;
    }
    ULONG count = io->io_Length / bs;
    // The sum is made in 64 bits and cannot wrap. A request that ends exactly at the capacity
    // passes.
    if (first + count > unit->capacity) {
        io->io_Error = IOERR_BADLENGTH;
        return;
    }
    io->io_Actual = 0;
    if (count == 0) {
        io->io_Error = 0;
        return;
    }
    if (!io->io_Data) {
        io->io_Error = IOERR_BADADDRESS; // blocks to move and nowhere to put them
        return;
    }
    // Gives the packet functions the most bytes this request may move.
    unit->port->xfer_limit = io->io_Length;
    BYTE r = ide_ops.rw_blocks(io, is_write(io->io_Command), first, count, bs);
    io->io_Error = r;
    if (r == 0) io->io_Actual = io->io_Length;
}

void update(struct IOStdReq *io, struct ide_unit *unit) {
    spin_up(unit);
    io->io_Actual = 0;
    io->io_Error = 0;
    // A unit without the flush flag has its update answered as a success with no flush command
    // sent.
    if (!(unit->flags & UNITF_FLUSH)) return;
    int r = (unit->flags & UNITF_ATAPI) ? atapi_sync_cache(unit) : exec_non_data_lba28(unit, ATA_CMD_FLUSH_CACHE, 0, 0, 0);
    if (r != 0) io->io_Error = TDERR_NotSpecified;
}

void geometry(struct IOStdReq *io, struct ide_unit *unit) {
    if (io->io_Length < sizeof(struct DriveGeometry) || !io->io_Data) {
        io->io_Error = IOERR_BADLENGTH;
        return;
    }
    // A removable medium may have changed since the last look, so its capacity is read anew. If
    // that fails, the request still succeeds and reports 0 sectors.
    if ((unit->flags & UNITF_ATAPI) && (unit->flags & UNITF_REMOVABLE)) scsi_get_capacity(unit);
    auto *g = static_cast<struct DriveGeometry *>(io->io_Data);
    // A capacity past 32 bits shows as the most the record holds, not as its low bits.
    ULONG sectors = unit->capacity > 0xFFFFFFFFull ? 0xFFFFFFFF : ULONG(unit->capacity);
    g->dg_SectorSize = unit->block_size;
    g->dg_TotalSectors = sectors;
    // The geometry is flat: one head and one sector per track, so cylinders times heads times
    // sectors is the total.
    g->dg_Cylinders = sectors;
    g->dg_CylSectors = 1;
    g->dg_Heads = 1;
    g->dg_TrackSectors = 1;
    g->dg_BufMemType = 0;
    g->dg_DeviceType = unit->scsi_type;
    g->dg_Flags = (unit->flags & UNITF_REMOVABLE) ? DGF_REMOVABLE : 0;
    g->dg_Reserved = 0;
    io->io_Error = 0;
}

// After the transfer, the caches over what BeginIO prepared.
void finish_dma(struct IOStdReq *io) {
    if (io->io_Command == HD_SCSICMD && io->io_Data) {
        auto *scsi = static_cast<struct SCSICmd *>(io->io_Data);
        if (scsi->scsi_Data && scsi->scsi_Length) IExec->CacheClearE(scsi->scsi_Data, scsi->scsi_Length, CACRF_InvalidateD);
        if ((scsi->scsi_Flags & SCSIF_AUTOSENSE) && scsi->scsi_SenseData && scsi->scsi_SenseLength)
            IExec->CacheClearE(scsi->scsi_SenseData, scsi->scsi_SenseLength, CACRF_InvalidateD);
    }
    if (io->io_Data && io->io_Length) IExec->CacheClearE(io->io_Data, io->io_Length, CACRF_InvalidateD);
}

} // namespace

// Runs one request to its end and replies to it. Two cases leave early without the common reply: a
// change interrupt that is kept, and the custom command.
void serve_request(struct IOStdReq *io) {
    auto *unit = reinterpret_cast<struct ide_unit *>(io->io_Unit);
    bool atapi = unit->flags & UNITF_ATAPI;
    unit->port->dma_run_bytes = 0; // the MMU's map may have changed since the last request
    unit->port->irq_on = (unit->flags & UNITF_IRQ) ? 1 : 0;
    switch (io->io_Command) {
    case CMD_READ:
    case TD_READ64:
    case NSCMD_TD_READ64:
    case CMD_WRITE:
    case TD_WRITE64:
    case NSCMD_TD_WRITE64:
    case TD_FORMAT:
    case TD_FORMAT64:
    case NSCMD_TD_FORMAT64: transfer(io, unit); break;
    case CMD_UPDATE: update(io, unit); break;
    case TD_PROTSTATUS:
        io->io_Error = 0;
        io->io_Actual = 0;
        if (atapi && unit->block_size == 2048) {
            // The count is odd while a medium is in. Without one the request fails with
            // TDERR_DiskChanged and no command is sent.
            if (unit->change_count & 1) io->io_Actual = ULONG(atapi_disc_protected(unit));
            else io->io_Error = TDERR_DiskChanged;
        }
        break;
    case TD_ADDCHANGEINT:
        if (!atapi) {
            io->io_Error = IOERR_NOCMD;
            break;
        }
        IExec->AddTail(&unit->change_ints, &io->io_Message.mn_Node);
        return; // held until TD_REMCHANGEINT
    case TD_REMCHANGEINT:
        if (!atapi) {
            io->io_Error = IOERR_NOCMD;
            break;
        }
        // The held request with this interrupt leaves the list and is answered; the
        // request that asked is answered as any other.
        for (struct Node *n = unit->change_ints.lh_Head; n->ln_Succ; n = n->ln_Succ) {
            auto *held = reinterpret_cast<struct IOStdReq *>(n);
            if (held->io_Data != io->io_Data) continue;
            // The loop must end after this: once replied to, the node belongs to its sender again
            // and its link can no longer be followed.
            IExec->Remove(n);
            IExec->ReplyMsg(&held->io_Message);
            break;
        }
        io->io_Error = 0;
        break;
    case TD_GETGEOMETRY: geometry(io, unit); break;
    case TD_EJECT:
        if (!atapi || io->io_Length > 1) {
            io->io_Error = IOERR_NOCMD;
            break;
        }
        // Length 1 opens the tray (code 2) and length 0 closes it (code 3). When a medium is
        // already in, there is nothing to load and the change interrupts are caused instead.
        if (io->io_Length == 1) atapi_start_stop(unit, 2);
        else if (!(unit->change_count & 1)) atapi_start_stop(unit, 3);
        else cause_change_ints(unit);
        io->io_Error = 0;
        break;
    case HD_SCSICMD:
        spin_up(unit);
        ide_ops.scsidirect(io);
        break;
    case CMDIDE_CUSTOM: // replies by itself
        ide_ops.custom(io);
        return;
    default: io->io_Error = IOERR_NOCMD; break;
    }
    finish_dma(io);
    IExec->ReplyMsg(&io->io_Message);
}

// ATA drives by the ATA commands, packet units by READ(10) and WRITE(10).
BYTE ide_rw_blocks(struct IOStdReq *io, int write, UQUAD first, ULONG count, ULONG block_size) {
    auto *unit = reinterpret_cast<struct ide_unit *>(io->io_Unit);
    // The cast to 32 bits loses nothing for a request that transfer has checked: scsi_get_capacity
    // gives at most 2^32 blocks, so the highest first block is 0xFFFFFFFF.
    if (unit->flags & UNITF_ATAPI) return atapi_rw_blocks(write ? 0x2A : 0x28, io, ULONG(first), count, block_size);
    return ata_rw_blocks(write ? 3 : 2, io, first, count, block_size);
}

// Sends TEST UNIT READY, six zero bytes, and compares the answer with the state remembered in
// change_count. The request lives on the stack and goes straight to scsidirect, not through the
// queue, so it is not replied to.
void media_check(struct ide_unit *unit) {
    UBYTE cdb[6] = {};
    UBYTE sense[32] = {};
    struct SCSICmd scsi {};
    scsi.scsi_Command = cdb;
    scsi.scsi_CmdLength = 6;
    scsi.scsi_Flags = SCSIF_READ | SCSIF_AUTOSENSE;
    scsi.scsi_SenseData = sense;
    scsi.scsi_SenseLength = sizeof sense;
    struct IOStdReq io {};
    io.io_Unit = &unit->unit;
    io.io_Command = HD_SCSICMD;
    io.io_Data = &scsi;
    io.io_Length = sizeof scsi;
    ide_ops.scsidirect(&io);
    UBYTE key = sense[2] & 0x0F, asc = sense[12];
    bool checked = scsi.scsi_Status == 2;
    // Status 2 is CHECK CONDITION. No sense, a recovered error, or a medium error with code 0x57
    // (unreadable table of contents, as on a blank disc) still mean a medium is in. An answer that
    // is neither present nor absent, such as a drive becoming ready, changes nothing until the
    // next poll.
    bool present = scsi.scsi_Status == 0 || (checked && (key == 0 || key == 1 || (key == 3 && asc == 0x57)));
    bool absent = checked && key == 2 && asc == 0x3A;
    // Bit 0 of change_count is the state: even for empty, odd for loaded. An insertion takes 0 to
    // 1 and a removal 1 to 2, so a medium that simply stays in is not reported twice.
    if (present && !(unit->change_count & 1)) {
        // Leaving here keeps the count even, so the next poll tries the same medium again.
        if (scsi_get_capacity(unit) != 0) return;
        // Capacity and count are updated before the interrupts are caused, so that whoever asks on
        // being woken finds the new state.
        unit->change_count++;
        cause_change_ints(unit);
        atapi_set_cd_speed(unit, unit->cd_read_speed, unit->cd_write_speed);
    } else if (absent && (unit->change_count & 1)) {
        unit->block_size = 2048;
        unit->capacity = 0;
        unit->change_count++;
        cause_change_ints(unit);
    }
}

void start_media_poll(struct ide_port *port) {
    if (port->atapi_units == 0) return;
    // Spreads the units over about two seconds: one unit is polled every 2 s, two give a tick of 1
    // s, and three a tick of 0.666666 s.
    ULONG micros = 2000000 / port->atapi_units;
    port->dc_timereq->Request.io_Command = TR_ADDREQUEST;
    port->dc_timereq->Time.Seconds = 2 / port->atapi_units;
    port->dc_timereq->Time.Microseconds = micros % 1000000;
    IExec->SendIO(&port->dc_timereq->Request);
}

void poll_media(struct ide_port *port) {
    // No reply means the timer request is still under way, and it must not be sent a second time.
    // Once taken off the port it is free for the restart at the end.
    if (!IExec->GetMsg(port->dc_time_mp)) return;
    port->dma_run_bytes = 0;
    int units = int(ide_units_per_port());
    for (int step = 1; step <= units; step++) {
        // Starts after the unit polled last and goes round, one unit per tick; 0xFF means none has
        // been polled yet and starts at drive 0. With two units and drive 0 last, step 1 looks at
        // drive 1 and step 2 at drive 0.
        int d = port->last_polled == 0xFF ? step - 1 : (port->last_polled + step) % units;
        struct ide_unit *unit = port->units[d];
        if (unit && (unit->flags & UNITF_PRESENT) && (unit->flags & UNITF_ATAPI)) {
            port->last_polled = UBYTE(d);
            // The poll does not pass through serve_request, so the interrupt choice of this unit
            // has to be set here.
            port->irq_on = (unit->flags & UNITF_IRQ) ? 1 : 0;
            media_check(unit);
            break;
        }
    }
    start_media_poll(port);
}
