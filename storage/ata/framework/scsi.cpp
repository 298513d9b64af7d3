// SCSI pass-through (HD_SCSICMD): packets to ATAPI units, with the commands such drives do
// not take rewritten before and their answers reworked after, sense fetched on failure;
// a small emulated set on ATA units.
#include "ide_framework.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char kFn[] = "cmd_scsidirect";
constexpr UBYTE kGood = 0, kCheckCondition = 2;
constexpr ULONG kTocBytes = 804;

ULONG be32(const UBYTE *p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }
void put_be32(UBYTE *p, ULONG v) {
    p[0] = UBYTE(v >> 24);
    p[1] = UBYTE(v >> 16);
    p[2] = UBYTE(v >> 8);
    p[3] = UBYTE(v);
}

// Frames of a block address as 0x00MMSSFF; addresses past 255:59:74 stay as they are.
ULONG msf(ULONG block) {
    ULONG x = (block & 0xFFFFFF) + 150;
    if (x > 1151999) return x;
    return (x / 4500) << 16 | ((x / 75) % 60) << 8 | (x % 75);
}

void done(struct IOStdReq *io, struct SCSICmd *scsi, UBYTE status, BYTE error) {
    scsi->scsi_Status = status;
    io->io_Error = error;
}

// PLAY AUDIO TRACK/INDEX: the drive's table of contents gives the two addresses, played by
// time. Only tracks the table holds are taken (a track number past its last descriptor is
// refused rather than read from beyond the answer).
void play_track(struct IOStdReq *io, struct ide_unit *unit, struct SCSICmd *scsi) {
    struct ide_port *port = unit->port;
    UBYTE toc[kTocBytes] = {};
    UBYTE read_toc[10] = {0x43, 2, 0, 0, 0, 0, 0, UBYTE(kTocBytes >> 8), UBYTE(kTocBytes)};
    port->xfer_limit = kTocBytes;
    if (packet_cmd(unit, 10, read_toc, 0, kTocBytes, toc, 0) != 0) {
        ide_print(kFn, "   READ TOC error %d, failbits %08Xh, timeout %d\n", port->cmd.error_code,
                  unsigned(port->cmd.failbits), port->cmd.timed_out);
        io->io_Error = IOERR_NOCMD;
        return;
    }
    ULONG received = std::min<ULONG>(port->cmd.transferred, kTocBytes);
    ULONG descriptors = received > 4 ? (received - 4) / 8 : 0;
    UBYTE start = scsi->scsi_Command[4], end = scsi->scsi_Command[7];
    // Descriptor t - 1 sits at 4 + 8 (t - 1); its address at 8t + 1 .. 8t + 3.
    if (start < 1 || ULONG(end) + 1 > descriptors || start > end) {
        ide_print(kFn, "   PLAY AUDIO TRACK/INDEX %d to %d outside the table of %d descriptors\n", start, end,
                  int(descriptors));
        io->io_Error = IOERR_NOCMD;
        return;
    }
    const UBYTE *from = &toc[8 * start + 1], *to = &toc[8 * (end + 1) + 1];
    UBYTE play[12] = {0x47, 0, 0, from[0], from[1], from[2], to[0], to[1], to[2]};
    if (packet_cmd(unit, 12, play, 0, 0, nullptr, 0) != 0) {
        io->io_Error = IOERR_NOCMD;
        return;
    }
    scsi->scsi_CmdActual = scsi->scsi_CmdLength;
    done(io, scsi, kGood, 0);
}

// The packet's rewrite of a command ATAPI drives do not take; the data pointer and length
// may move to the conversion buffer.
void rewrite(struct ide_scsi_scratch *s, struct SCSICmd *scsi) {
    UBYTE *p = s->packet;
    UBYTE op = s->command[0];
    switch (op) {
    case 0x08:
    case 0x0A:
    case 0x0B: {
        UBYTE b1 = p[1], b2 = p[2], b3 = p[3], len = p[4], ctl = p[5];
        ULONG lba = ULONG(b1 & 0x1F) << 16 | ULONG(b2) << 8 | b3;
        p[0] = UBYTE(op | 0x20);
        p[1] = UBYTE(b1 & 0xE0);
        put_be32(&p[2], lba);
        p[6] = 0;
        if (op != 0x0B && len == 0) {
            p[7] = 1;
            p[8] = 0;
        } else {
            p[7] = 0;
            p[8] = len;
        }
        p[9] = ctl;
        break;
    }
    case 0x1A: {
        ULONG alloc = p[4];
        scsi->scsi_Data = reinterpret_cast<UWORD *>(s->mode);
        scsi->scsi_Length = std::min<ULONG>(s->data_length + 4, sizeof s->mode);
        p[0] = 0x5A;
        p[9] = p[5];
        p[4] = p[5] = 0;
        p[7] = UBYTE((alloc + 4) >> 8);
        p[8] = UBYTE(alloc + 4);
        break;
    }
    case 0x15: {
        ULONG list = p[4];
        if (s->data_length <= 3) {
            scsi->scsi_Length = 0;
        } else {
            memset(s->mode, 0, sizeof s->mode);
            ULONG n = std::min<ULONG>(s->data_length, 256);
            memcpy(s->mode + 4, s->data, n);
            UBYTE h0 = s->mode[4], h1 = s->mode[5], h2 = s->mode[6];
            s->mode[0] = UBYTE((h0 + 3) >> 8);
            s->mode[1] = UBYTE(h0 + 3);
            s->mode[2] = h1;
            s->mode[3] = h2;
            s->mode[4] = s->mode[5] = s->mode[6] = 0;
            scsi->scsi_Length = n + 4;
        }
        scsi->scsi_Data = reinterpret_cast<UWORD *>(s->mode);
        p[0] = 0x55;
        p[9] = p[5];
        p[4] = p[5] = 0;
        p[7] = UBYTE((list + 4) >> 8);
        p[8] = UBYTE(list + 4);
        break;
    }
    case 0xA5: {
        ULONG start = be32(&p[2]), n = be32(&p[6]), end = start + n;
        put_be32(&p[2], start == 0xFFFFFFFF ? 0xFFFFFFFF : msf(start));
        put_be32(&p[6], end == 0 ? 0xFFFFFF00 : msf(end - 1) << 8);
        p[0] = 0x47;
        break;
    }
    default: break;
    }
}

// The caller's values back, the mode answers converted, INQUIRY fixed up, the status set
// and, after a failure, sense fetched when asked for.
void rework_command_post(struct IOStdReq *io, struct ide_unit *unit, struct SCSICmd *scsi, int result) {
    struct ide_port *port = unit->port;
    struct ide_scsi_scratch *s = port->scsi_scratch;
    UBYTE op = s->command[0];
    if (op == 0x1A) {
        ULONG actual = scsi->scsi_Actual;
        if (actual <= 7) {
            scsi->scsi_Actual = 0;
        } else {
            if (s->data_length < actual - 4)
                ide_print("ReworkCommandPost", "MODE_SENSE_6 : caller's buffer too small to hold full data !\n");
            UBYTE h1 = s->mode[1], h2 = s->mode[2], h3 = s->mode[3];
            s->mode[4] = UBYTE(h1 - 3);
            s->mode[5] = h2;
            s->mode[6] = h3;
            // mode[7] is the block descriptor length, already in place.
            memset(s->data, 0, s->data_length);
            memcpy(s->data, s->mode + 4, std::min(actual - 4, s->data_length));
            if (result == 0) scsi->scsi_Actual = std::min(actual - 4, s->data_length);
        }
    } else if (op == 0x15 && result == 0 && scsi->scsi_Actual >= 4) {
        scsi->scsi_Actual -= 4;
    }
    scsi->scsi_Data = s->data;
    scsi->scsi_Length = s->data_length;
    if (op == 0x12 && scsi->scsi_Actual > 3) {
        auto *d = reinterpret_cast<UBYTE *>(s->data);
        if ((d[2] & 7) <= 1) d[2] = UBYTE((d[2] & 0xF8) | 2);
        if ((d[3] & 0x0F) == 1) d[3] = UBYTE((d[3] & 0xF0) | 2);
        d[3] &= 0x0F;
        if (scsi->scsi_Actual > 7) d[7] |= 0x20;
    }
    scsi->scsi_Command = s->command;
    scsi->scsi_CmdLength = s->command_length;
    if (result == 0) {
        scsi->scsi_CmdActual = scsi->scsi_CmdLength;
        done(io, scsi, kGood, 0);
        return;
    }
    scsi->scsi_CmdActual = 0;
    done(io, scsi, kCheckCondition, HFERR_BadStatus);
    if (op != 0x03 && (scsi->scsi_Flags & SCSIF_AUTOSENSE) && scsi->scsi_SenseData) {
        UBYTE length = UBYTE(scsi->scsi_SenseLength);
        UBYTE cdb[12] = {0x03, 0, 0, 0, length};
        port->xfer_limit = length;
        memset(scsi->scsi_SenseData, 0, length);
        packet_cmd(unit, 12, cdb, 0, length, scsi->scsi_SenseData, 0);
        scsi->scsi_SenseActual = UWORD(std::min<ULONG>(port->cmd.transferred, length));
    }
}

void atapi_command(struct IOStdReq *io, struct ide_unit *unit, struct SCSICmd *scsi) {
    struct ide_port *port = unit->port;
    if (scsi->scsi_Command[0] == 0x48) return play_track(io, unit, scsi);
    // A length with no buffer behind it: the drive's data could go nowhere.
    if (!scsi->scsi_Data && scsi->scsi_Length) {
        ide_print(kFn, "scsi cmd $%02X : %lu bytes without a data buffer\n", scsi->scsi_Command[0],
                  static_cast<unsigned long>(scsi->scsi_Length));
        scsi->scsi_Status = kCheckCondition;
        io->io_Error = IOERR_BADLENGTH;
        return;
    }
    struct ide_scsi_scratch *s = port->scsi_scratch;
    s->command = scsi->scsi_Command;
    s->command_length = scsi->scsi_CmdLength;
    s->data = scsi->scsi_Data;
    s->data_length = scsi->scsi_Length;
    memset(s->packet, 0, sizeof s->packet);
    memcpy(s->packet, s->command, std::min<ULONG>(s->command_length, sizeof s->packet));
    scsi->scsi_Command = s->packet;
    scsi->scsi_CmdLength = sizeof s->packet;
    rewrite(s, scsi);
    port->xfer_limit = scsi->scsi_Length;
    int r = packet_cmd(unit, sizeof s->packet, s->packet, !(scsi->scsi_Flags & SCSIF_READ), scsi->scsi_Length,
                       scsi->scsi_Data, 0);
    // What the drive sent never counts past the buffer it was given.
    scsi->scsi_Actual = std::min(port->cmd.transferred, scsi->scsi_Length);
    rework_command_post(io, unit, scsi, r);
}

void ata_command(struct IOStdReq *io, struct ide_unit *unit, struct SCSICmd *scsi) {
    const UBYTE *cdb = scsi->scsi_Command;
    auto *data = reinterpret_cast<UBYTE *>(scsi->scsi_Data);
    ULONG length = data ? scsi->scsi_Length : 0;
    switch (cdb[0]) {
    case 0x00:
        if (length) memset(data, 0, length);
        return done(io, scsi, kGood, 0);
    case 0x12:
        if (length) memset(data, 0, length);
        if (cdb[1] & 1) {
            ide_print(kFn, "   SCSI_INQUIRY asking for vital product data page %d\n", cdb[2]);
            if (cdb[1] & 2) ide_print(kFn, "   SCSI_INQUIRY asking for command support data %d\n", cdb[2]);
        } else if (length >= 36) {
            // The IDENTIFY model text stands for vendor, product and revision.
            memcpy(data + 8, unit->model, 8);
            memcpy(data + 16, unit->model + 8, 16);
            memcpy(data + 32, unit->firmware, 4);
        }
        return done(io, scsi, kGood, 0);
    case 0x1B:
        if (ide_set_powermode(unit, cdb[4] >> 4) == 0) return done(io, scsi, kGood, 0);
        return done(io, scsi, kCheckCondition, HFERR_BadStatus);
    case 0x25:
        // The answer is 8 bytes; a shorter buffer is refused rather than written past.
        if (length < 8) {
            ide_print(kFn, "   READ CAPACITY buffer of %lu bytes, 8 needed\n", static_cast<unsigned long>(length));
            io->io_Error = IOERR_BADLENGTH;
            return;
        }
        // The last block's address; a disk whose last address does not fit in 32 bits
        // answers 0xFFFFFFFF, as the command defines for them.
        put_be32(data, unit->capacity == 0 ? 0 : ULONG(std::min<UQUAD>(unit->capacity - 1, 0xFFFFFFFF)));
        put_be32(data + 4, unit->block_size);
        return done(io, scsi, kGood, 0);
    default: {
        char line[16 * 3 + 1] = "";
        for (ULONG i = 0; i < scsi->scsi_CmdLength; i++)
            snprintf(line + 3 * i, 4, " %02X", cdb[i]);
        ide_print(kFn, "   SCSI cmd%s not emulated on ATA\n", line);
        return;
    }
    }
}

} // namespace

void cmd_scsidirect(struct IOStdReq *io) {
    auto *unit = reinterpret_cast<struct ide_unit *>(io->io_Unit);
    auto *scsi = static_cast<struct SCSICmd *>(io->io_Data);
    io->io_Error = IOERR_NOCMD;
    if (!(unit->flags & UNITF_PRESENT)) {
        ide_print(kFn, "invalid unit %d\n", unit->unit_num);
        return;
    }
    if (!scsi || !scsi->scsi_Command || scsi->scsi_CmdLength < 6 || scsi->scsi_CmdLength > 16) {
        ide_print(kFn, "scsi cmd $%02X : invalid size (%d)\n", scsi && scsi->scsi_Command ? scsi->scsi_Command[0] : 0,
                  scsi ? scsi->scsi_CmdLength : 0);
        if (scsi) scsi->scsi_Status = kCheckCondition;
        io->io_Error = IOERR_BADLENGTH;
        return;
    }
    if (unit->flags & UNITF_ATAPI) atapi_command(io, unit, scsi);
    else ata_command(io, unit, scsi);
}
