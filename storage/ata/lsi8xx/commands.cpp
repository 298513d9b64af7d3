// The SCSI host adapter's commands: one command with sense and NOT READY retries, the
// pass-through, block transfers through the bounce buffer, the bus scan and the units it
// makes, power modes, the error dump and the custom command; and the driver's parameters.
#include "lsi8xx.h"
#include <interfaces/nonvolatile.h>
#include <lsi53c8xx/lsi53c8xx_regs.h>
#include <cstdio>
#include <cstring>

namespace {

// Turns the framework's requests into SCSI commands for execute_script and turns its results back
// into device errors. At start-up ide_initport scans the bus into lsi.targets; scsi_mark_units and
// scsi_config_unit then make units from the filled rows. Block transfers and the scan go through
// execute_cmd, which fetches sense data and retries, while scsi_direct and scsi_packet run the
// caller's command once. All of these fill the single record lsi.ccb, and many use the port's one
// bounce buffer, so requests have to come one after another.
void copy_text(char *to, const char *from, size_t size) {
    size_t n = strnlen(from, size - 1);
    memcpy(to, from, n);
    to[n] = 0;
}

constexpr ULONG kUnitScsi = 0x200;
// 0x20000 is 131072, the same as .bounce_bytes = 128 * 1024 in ide_driver. The two must change
// together, or copies would run past the buffer.
constexpr ULONG kBounceLimit = 0x20000;
// The IDENTIFY message with the disconnect privilege, which is why execute_script must handle a
// DISCONNECT message. Its LUN bits stay 0; the LUN travels in the top three bits of CDB byte 1
// instead.
constexpr UBYTE kMsgIdentify = 0xC0;

// Fills in the command part only; target, data buffer and data length are the caller's to set. The
// LUN sits in bits 5 to 7, so LUN 2 gives 0x40.
void request_sense_cdb(struct scsi_ccb *ccb, UBYTE lun, UBYTE length) {
    memset(ccb->cdb, 0, sizeof ccb->cdb);
    ccb->cdb[0] = 0x03;
    ccb->cdb[1] = UBYTE(lun << 5);
    ccb->cdb[4] = length;
    ccb->cdb_length = 6;
    ccb->msg_out = kMsgIdentify;
}

// alloc_size is set once, at allocation, and execute_script flushes that many bytes from the
// cache. Losing it here would leave the chip reading stale memory.
void clear_ccb(struct scsi_ccb *ccb) {
    ULONG size = ccb->alloc_size;
    memset(ccb, 0, sizeof *ccb);
    ccb->alloc_size = size;
}

// INQUIRY text: leading and trailing blanks dropped, inner ones kept.
void take_text(char *to, const UBYTE *from, ULONG length) {
    // The destination needs length + 1 bytes. For the eight bytes "  ABC   " first ends at 2 and
    // end at 5, so three characters are copied; a field of blanks gives an empty string. Zero
    // bytes are dropped at the end but not at the start.
    ULONG first = 0, end = length;
    while (first < end && from[first] == ' ') first++;
    while (end > first && (from[end - 1] == ' ' || from[end - 1] == 0)) end--;
    memcpy(to, from + first, end - first);
    to[end - first] = 0;
}

// Returns either a constant name or the caller's buffer, so the result lives no longer than that
// buffer. It needs 8 bytes: type 0x0A has no name and gives "# 0A #", six characters and the
// terminator.
const char *type_name(UBYTE type, char *buffer) {
    static const char *const kNames[] = {"Hard Disk",
                                         "Tape",
                                         "Printer",
                                         "Processor (scanner, ...)",
                                         "WORM Disk",
                                         "CD ROM",
                                         "Scanner",
                                         "Optical Disk",
                                         "Medium Changer",
                                         "Comm Device",
                                         nullptr,
                                         nullptr,
                                         "Storage array controller device",
                                         "Enclosure services device",
                                         "Simplified direct-access device",
                                         "Optical card reader/writer device",
                                         "Bridge Controller Commands",
                                         "Object-based Storage Device"};
    if (type < sizeof kNames / sizeof kNames[0] && kNames[type]) return kNames[type];
    snprintf(buffer, 8, "# %02X #", unsigned(type));
    return buffer;
}

// Picks the device types that the scan asks for readiness before it lists them.
bool disk_like(UBYTE type) { return type == 0 || type == 4 || type == 5 || type == 7 || type == 0x0E; }

struct scsi_target *row_of(struct ide_unit *unit) {
    return unit->unit_num % 16 < 16 ? &lsi.targets[unit->unit_num % 16] : nullptr;
}

UBYTE *alloc_inquiry_buffer() {
    ULONG a = ide_g.cache_line_size;
    const TagItem tags[] = {{AVT_Type, MEMF_SHARED}, {AVT_Contiguous, TRUE},    {AVT_Lock, TRUE},
                            {AVT_Alignment, a},      {AVT_PhysicalAlignment, a}, {AVT_ClearWithValue, 0},
                            {TAG_DONE, 0}};
    return static_cast<UBYTE *>(IExec->AllocVecTagList((254 + a - 1) / a * a, tags));
}

// Rebuilds lsi.targets from nothing, one row per SCSI ID, with LUN 0 alone being asked. A row
// whose type is still 0x1F at the end means no usable device; scsi_mark_units and scsi_config_unit
// rely on that mark.
void scsi_scan(struct ide_port *port) {
    static const char fn[] = "scsi_scan";
    UBYTE *inquiry = alloc_inquiry_buffer();
    ide_print(fn, "Scanning SCSI bus...\n");
    for (struct scsi_target &row : lsi.targets) {
        memset(&row, 0, sizeof row);
        row.target = 0xFF;
        row.lun = 0xFF;
        row.type = 0x1F;
    }
    lsi.device_count = 0;
    struct scsi_ccb *ccb = lsi.ccb;
    // The rows are already marked empty at this point, so a failed allocation, here or in
    // ide_initchip, looks like a bus without devices.
    if (!inquiry || !ccb) {
        IExec->FreeVec(inquiry);
        return;
    }
    for (UBYTE id = 0; id < 16; id++) {
        clear_ccb(ccb);
        memset(inquiry, 0, 254); // no earlier answer shows through a short one
        ccb->direction = 1;
        ccb->data_length = 254;
        ccb->target = id;
        ccb->data = inquiry;
        // INQUIRY, asking for 254 bytes; the fifth byte must agree with data_length and the buffer
        // size.
        const UBYTE cdb[6] = {0x12, 0, 0, 0, 254, 0};
        memcpy(ccb->cdb, cdb, sizeof cdb);
        ccb->msg_out = kMsgIdentify;
        ccb->cdb_length = 6;
        if (!execute_cmd(port, ccb)) {
            // A selection time-out just means that nobody has this ID, so it isn't reported.
            if (ccb->status_code != LSI_STATUS_SEL_TIMEOUT) scsi_print_error(ccb);
            continue;
        }
        UBYTE type = inquiry[0] & 0x1F;
        // Peripheral type 0x1F is the standard's answer for no device, and the row keeps the same
        // value as its empty mark.
        if (type == 0x1F) continue;
        struct scsi_target &row = lsi.targets[id];
        row.removable = (inquiry[1] & 0x80) ? 1 : 0;
        take_text(row.vendor, inquiry + 8, 8);
        take_text(row.product, inquiry + 16, 16);
        take_text(row.revision, inquiry + 32, 4);
        row.target = id;
        row.lun = 0;
        if (disk_like(type)) {
            // An all-zero six-byte CDB is TEST UNIT READY. execute_cmd repeats it while the drive
            // reports that it is becoming ready, so a slow disk has time to start.
            clear_ccb(ccb);
            ccb->target = id;
            ccb->cdb[1] = UBYTE(row.lun << 5);
            ccb->cdb_length = 6;
            ccb->msg_out = kMsgIdentify;
            // A fixed disk that fails here is left out. A removable drive is kept, since it may
            // simply have no medium.
            if (!execute_cmd(port, ccb) && !row.removable) {
                scsi_print_error(ccb);
                continue;
            }
        }
        // Set last on purpose: a disk rejected above has its names filled in, but its type is
        // still 0x1F and so it counts as absent.
        row.type = type;
        char name[8];
        IExec->DebugPrintF("  Device %d: ", int(id));
        IExec->DebugPrintF("(%d:%d) ", int(row.target), int(row.lun));
        IExec->DebugPrintF("Vendor: %s Prod.: %s Rev: %s\n", row.vendor, row.product, row.revision);
        IExec->DebugPrintF("            Type: ");
        if (row.removable) IExec->DebugPrintF("Removable ");
        IExec->DebugPrintF("%s", type_name(type, name));
        IExec->DebugPrintF("\n");
        lsi.device_count++;
    }
    IExec->FreeVec(inquiry);
}

// Sends nothing to the drive; it just records the state in the unit. Modes 0 and 7 succeed without
// a change, and modes not listed, such as 4, return -1.
int scsi_set_powermode(struct ide_unit *unit, ULONG mode) {
    switch (mode) {
    case 0:
    case 7: return 0;
    case 1:
    case 2: unit->power_state = 0xE1; return 0;
    case 3: unit->power_state = 0xE0; return 0;
    case 5: unit->power_state = 0xE6; return 0;
    default: return -1;
    }
}

// Runs a caller's SCSICmd once, without the retries of execute_cmd. Limits are checked before
// lsi.ccb is touched. The result goes to io_Error, scsi_Status and scsi_Actual, and sense data is
// fetched if the caller asked for autosense. It does not reply the request, which lets scsi_packet
// call it with a request on its own stack.
void scsi_direct(struct IOStdReq *io) {
    static const char fn[] = "cmd_scsidirect";
    auto *unit = reinterpret_cast<struct ide_unit *>(io->io_Unit);
    auto *scsi = static_cast<struct SCSICmd *>(io->io_Data);
    // Stands as the result on the paths that return without setting another error: a bad unit, a
    // command that did not complete on the bus, or a status other than good and CHECK CONDITION.
    io->io_Error = IOERR_NOCMD;
    if (!unit || !(unit->flags & UNITF_PRESENT) || !scsi) {
        ide_print(fn, "invalid unit %d\n", unit ? int(unit->unit_num) : -1);
        return;
    }
    struct ide_port *port = unit->port;
    struct scsi_target *row = row_of(unit);
    UBYTE opcode = scsi->scsi_Command && scsi->scsi_CmdLength ? scsi->scsi_Command[0] : 0;
    if (scsi->scsi_CmdLength > 12 || !scsi->scsi_Command) {
        ide_print(fn, "scsi cmd $%02X : invalid size (%d > 12)\n", unsigned(opcode), int(scsi->scsi_CmdLength));
        scsi->scsi_Status = 2;
        io->io_Error = IOERR_BADLENGTH;
        return;
    }
    // The chip's byte count has 24 bits: a longer transfer cannot be one command.
    if (scsi->scsi_Length > 0xFFFFFF) {
        ide_print(fn, "scsi cmd $%02X : data size (%d) > %d, not supported yet\n", unsigned(opcode),
                  int(scsi->scsi_Length), 0xFFFFFF);
        scsi->scsi_Status = 2;
        io->io_Error = IOERR_BADLENGTH;
        return;
    }
    if (!scsi->scsi_Data && scsi->scsi_Length) {
        ide_print(fn, "scsi cmd $%02X : %d bytes without a data buffer\n", unsigned(opcode), int(scsi->scsi_Length));
        scsi->scsi_Status = 2;
        io->io_Error = IOERR_BADLENGTH;
        return;
    }
    APTR data = scsi->scsi_Data;
    bool bounced = !dma_ok(port, data, scsi->scsi_Length);
    if (bounced) {
        // A caller's command can't be cut into pieces as block transfers can, so one that needs
        // the bounce buffer must fit into it whole. Memory the chip reaches directly is bound by
        // the 24-bit limit alone.
        if (scsi->scsi_Length > kBounceLimit || !port->bounce) {
            ide_print(fn, "scsi cmd $%02X : data size (%d) > %d, not supported yet\n", unsigned(opcode),
                      int(scsi->scsi_Length), int(kBounceLimit));
            scsi->scsi_Status = 2;
            io->io_Error = IOERR_BADLENGTH;
            return;
        }
        data = port->bounce;
    }
    struct scsi_ccb *ccb = lsi.ccb;
    clear_ccb(ccb);
    memcpy(ccb->cdb, scsi->scsi_Command, scsi->scsi_CmdLength);
    ccb->target = row->target;
    ccb->lun = row->lun;
    ccb->cdb_length = UBYTE(scsi->scsi_CmdLength);
    ccb->data_length = scsi->scsi_Length;
    ccb->data = data;
    ccb->msg_out = kMsgIdentify;
    ccb->direction = scsi->scsi_Flags;
    // Has to happen before execute_script, which flushes the data buffer from the cache for the
    // chip to read.
    if (bounced && !(scsi->scsi_Flags & SCSIF_READ) && scsi->scsi_Length) memcpy(data, scsi->scsi_Data, scsi->scsi_Length);
    execute_script(port, ccb);
    if (ccb->status_code != LSI_STATUS_COMPLETE) return;
    // What the target really sent or took: a data phase may end early.
    ULONG moved = ccb->data_short ? ccb->transferred : ccb->data_length;
    // What came, also before a CHECK CONDITION, reaches the caller's buffer whether or not
    // the transfer went through the bounce buffer (a buffer reached directly holds it anyway).
    bool answered = ccb->status_byte == 0 || ccb->status_byte == 2;
    if (answered && bounced && (scsi->scsi_Flags & SCSIF_READ) && moved) memcpy(scsi->scsi_Data, data, moved);
    if (ccb->status_byte == 0) {
        scsi->scsi_Status = 0;
        io->io_Error = 0;
        scsi->scsi_Actual = moved;
        return;
    }
    // Status 2 is CHECK CONDITION, the one status that has sense data to fetch.
    if (ccb->status_byte != 2) return;
    scsi->scsi_Status = 2;
    io->io_Error = HFERR_BadStatus;
    scsi->scsi_Actual = 0;
    // A failed REQUEST SENSE is not followed by another one, and without a buffer or the flag the
    // caller just gets the bad status.
    if (opcode == 0x03 || !(scsi->scsi_Flags & SCSIF_AUTOSENSE) || !scsi->scsi_SenseLength || !scsi->scsi_SenseData)
        return;
    UWORD length = scsi->scsi_SenseLength;
    // The record is reused for the sense command, so moved and the data copy had to be finished
    // before this.
    clear_ccb(ccb);
    request_sense_cdb(ccb, row->lun, UBYTE(length > 255 ? 255 : length));
    ccb->target = row->target;
    ccb->lun = row->lun;
    ccb->direction = 1;
    ccb->data_length = length;
    bool direct = dma_ok(port, scsi->scsi_SenseData, length);
    // Reusing the bounce buffer is possible because any read data in it has already been copied
    // out.
    ccb->data = direct ? static_cast<APTR>(scsi->scsi_SenseData) : static_cast<APTR>(port->bounce);
    execute_script(port, ccb);
    // Only the sense bytes that really came count.
    ULONG got = ccb->status_code != LSI_STATUS_COMPLETE || ccb->status_byte != 0 ? 0
                : ccb->data_short                                            ? ccb->transferred
                                                                             : length;
    if (!direct && got) memcpy(scsi->scsi_SenseData, port->bounce, got);
    // 0 tells the caller that no sense data arrived, although the command itself still reports
    // CHECK CONDITION.
    scsi->scsi_SenseActual = UWORD(got);
}

// Wraps the packet in a temporary request so that scsi_direct's checks and bounce handling apply
// here too. SCSIF_AUTOSENSE isn't set, so a CHECK CONDITION comes back as a plain -1 without sense
// data.
int scsi_packet(struct ide_unit *unit, ULONG length, const UBYTE *cdb, int to_drive, ULONG data_length, APTR data,
                ULONG) {
    struct SCSICmd scsi {};
    scsi.scsi_Command = const_cast<UBYTE *>(cdb);
    scsi.scsi_CmdLength = UWORD(length);
    scsi.scsi_Data = static_cast<UWORD *>(data);
    scsi.scsi_Length = data_length;
    scsi.scsi_Flags = to_drive ? SCSIF_WRITE : SCSIF_READ;
    struct IOStdReq io {};
    io.io_Unit = &unit->unit;
    io.io_Command = HD_SCSICMD;
    io.io_Data = &scsi;
    io.io_Length = sizeof scsi;
    scsi_direct(&io);
    return io.io_Error == 0 ? 0 : -1;
}

// Splits a transfer into commands that fit the bounce buffer and copies every piece through it,
// whatever memory the caller uses. Returns 0, or -1 at the first failure, when earlier pieces have
// already been transferred. A count of 0 succeeds without a command, provided there is a block
// size and a bounce buffer.
int scsi_rw_blocks(UBYTE opcode, struct IOStdReq *io, ULONG block, ULONG count, ULONG block_size) {
    auto *unit = reinterpret_cast<struct ide_unit *>(io->io_Unit);
    struct ide_port *port = unit->port;
    struct scsi_target *row = row_of(unit);
    struct scsi_ccb *ccb = lsi.ccb;
    auto *at = static_cast<UBYTE *>(io->io_Data);
    if (!block_size || !port->bounce) return -1;
    while (count > 0) {
        ULONG n = count;
        if (n > 256) n = 256;
        // With 512-byte blocks the limit is 131072 / 512 = 256, the same as the cap above; with
        // 2048-byte blocks it is 64.
        if (n > kBounceLimit / block_size) n = kBounceLimit / block_size;
        if (n == 0) return -1; // a block larger than the bounce buffer
        ULONG bytes = n * block_size;
        clear_ccb(ccb);
        ccb->target = row->target;
        ccb->lun = row->lun;
        ccb->data = port->bounce;
        ccb->data_length = bytes;
        // The READ(10) and WRITE(10) layout, high byte first: block 0x00012345 is sent as 00 01 23
        // 45, and a count of 256 as 01 00.
        const UBYTE cdb[10] = {opcode, UBYTE(row->lun << 5), UBYTE(block >> 24), UBYTE(block >> 16), UBYTE(block >> 8),
                               UBYTE(block),  0,                    UBYTE(n >> 8),      UBYTE(n),           0};
        memcpy(ccb->cdb, cdb, sizeof cdb);
        ccb->cdb_length = 10;
        ccb->msg_out = kMsgIdentify;
        ccb->direction = opcode == 0x28 ? 1 : 0;
        // Write data must be in the bounce buffer before the command starts; read data is copied
        // out only after the command succeeded, so a failed piece leaves its part of the caller's
        // buffer untouched.
        if (opcode == 0x2A) memcpy(port->bounce, at, bytes);
        if (!execute_cmd(port, ccb)) {
            scsi_print_error(ccb);
            return -1;
        }
        if (opcode == 0x28) memcpy(at, port->bounce, bytes);
        block += n;
        count -= n;
        at += bytes;
    }
    return 0;
}

// Unit number and SCSI ID are the same here. Type follows the removable bit, not the device type,
// so a removable disk is marked TYPE_ATAPI as well.
int scsi_mark_units(struct ide_port *port) {
    for (ULONG i = 0; i < 16; i++)
        if (lsi.targets[i].type != 0x1F) port->units[i]->type = lsi.targets[i].removable ? TYPE_ATAPI : TYPE_ATA;
    return int(lsi.device_count);
}

// Returns 1 for a unit with a device behind it and 0 for an empty row. Needs the table that
// scsi_scan filled.
int scsi_config_unit(struct ide_unit *unit) {
    ULONG index = unit->unit_num;
    if (index >= 16 || lsi.targets[index].type == 0x1F) return 0;
    struct scsi_target &row = lsi.targets[index];
    unit->flags |= kUnitScsi;
    unit->scsi_type = row.type;
    // SCSI has no direct match for these fields: vendor goes into model and product into serial.
    // copy_text cuts what is too long and terminates the result.
    copy_text(unit->model, row.vendor, sizeof unit->model);
    copy_text(unit->serial, row.product, sizeof unit->serial);
    copy_text(unit->firmware, row.revision, sizeof unit->firmware);
    // An Exec list header must be initialised before nodes are added to it or the list is walked.
    IExec->NewList(&unit->change_ints);
    // Fixed disks get their capacity read once, here. Removable ones start with a change count of
    // 0 and leave the medium to media_check.
    if (!row.removable) {
        unit->change_count = 1;
        scsi_get_capacity(unit);
    } else {
        unit->flags |= UNITF_REMOVABLE | UNITF_ATAPI;
        unit->port->atapi_units++;
        unit->change_count = 0;
        unit->cd_read_speed = 0xFFFF;
        unit->cd_write_speed = 0xFFFF;
        for (int i = 0; i < 3; i++) media_check(unit);
    }
    unit->power_state = 0xE1;
    return 1;
}

// Replies the request itself, on every path, unlike scsi_direct. After ReplyMsg the request
// belongs to the sender again, so io must not be used below that call.
void scsi_custom(struct IOStdReq *io) {
    static const char fn[] = "cmd_custom";
    auto *unit = reinterpret_cast<struct ide_unit *>(io->io_Unit);
    auto *args = static_cast<struct ide_custom_args *>(io->io_Data);
    io->io_Error = IOERR_NOCMD;
    if (!args) {
        ide_print(fn, "no command attached to ior\n");
    } else if (args->subcommand == 0) {
        io->io_Error = 15;
    } else if (args->subcommand == CMDIDE_SETPOWERMODE) {
        // scsi_set_powermode gives 0 or -1, and both fit the signed byte of io_Error.
        io->io_Error = BYTE(scsi_set_powermode(unit, args->arg1));
    } else {
        ide_print(fn, "subcommand %d (args %d, %d, %d) not handled\n", int(args->subcommand), int(args->arg1),
                  int(args->arg2), int(args->arg3));
    }
    IExec->ReplyMsg(&io->io_Message);
}

// lsi8xxscsi_override: the PCI device ID in hexadecimal; an 'x' starts the value again (so
// "0x0C" is read as 0x0C), anything else ends it.
void read_settings(struct NonvolatileIFace *nv) {
    STRPTR v = nv->NVGetVariable("lsi8xxscsi_override");
    if (!v) return;
    if (*v) {
        // For "0x0C" the first 0 gives 0, x resets to 0, the next 0 leaves 0 and C gives 12, which
        // is 0x0C.
        ULONG id = 0;
        for (const char *p = v; *p; p++) {
            char c = *p;
            if (c == 'x' || c == 'X') id = 0;
            else if (c >= '0' && c <= '9') id = id * 16 + ULONG(c - '0');
            else if (c >= 'a' && c <= 'f') id = id * 16 + ULONG(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') id = id * 16 + ULONG(c - 'A' + 10);
            else break;
            // Without the cap a long value could wrap around 32 bits: "100000001" would end as 1
            // and pass the range check.
            if (id > 0xFFFF) id = 0xFFFF; // far out of range either way
        }
        // An ID out of range leaves the driver's default in place. The message below prints
        // whichever ID is then in force.
        if (id >= 0x01 && id <= 0x1E) ide_g.pci_device = UWORD(id);
        ide_verbose("dev_init", "Adjusted pci_prodid to %04X\n", unsigned(ide_g.pci_device));
    }
    // The variable's text belongs to the nonvolatile library and is freed on the empty-value path
    // too.
    nv->NVFreeVariable(v);
}

// Block requests by READ(10) and WRITE(10); a failure is the transfer's.
BYTE scsi_transfer(struct IOStdReq *io, int write, UQUAD first, ULONG count, ULONG block_size) {
    // The block number is cut to 32 bits, which goes with .address_bits = 32 in ide_driver and
    // with the four address bytes of the 10-byte commands.
    return scsi_rw_blocks(write ? 0x2A : 0x28, io, ULONG(first), count, block_size) ? TDERR_NotSpecified : 0;
}

} // namespace

// Runs the command in ccb and returns 1 for success and 0 for failure, with the record still
// describing the caller's command for scsi_print_error. On CHECK CONDITION it fetches the sense
// data through the same record and decides whether to retry, so ccb->sense is filled by the time
// it returns.
int execute_cmd(struct ide_port *port, struct scsi_ccb *ccb) {
    static const char fn[] = "execute_cmd";
    for (ULONG retries = 0;; retries++) {
        execute_script(port, ccb);
        if (ccb->status_code != LSI_STATUS_COMPLETE) return 0;
        if (ccb->status_byte == 0) return 1;
        if (ccb->status_byte != 2) return 0;
        // REQUEST SENSE overwrites these fields. They are saved so that a retry repeats the
        // original command, and so that error output shows it instead of the sense command.
        UBYTE cdb[16];
        memcpy(cdb, ccb->cdb, sizeof cdb);
        APTR data = ccb->data;
        ULONG length = ccb->data_length, transferred = ccb->transferred;
        UBYTE cdb_length = ccb->cdb_length, data_short = ccb->data_short;
        request_sense_cdb(ccb, ccb->lun, sizeof ccb->sense);
        ccb->data = ccb->sense;
        ccb->data_length = sizeof ccb->sense;
        memset(ccb->sense, 0, sizeof ccb->sense); // a failed REQUEST SENSE leaves no stale key
        execute_script(port, ccb);
        // Worked out before the restore below, which sets status_code and status_byte back to the
        // values of the original command.
        bool sensed = ccb->status_code == LSI_STATUS_COMPLETE && ccb->status_byte == 0;
        memcpy(ccb->cdb, cdb, sizeof cdb);
        ccb->cdb_length = cdb_length;
        ccb->data = data;
        ccb->data_length = length;
        ccb->transferred = transferred;
        ccb->data_short = data_short;
        ccb->status_byte = 2;
        ccb->status_code = LSI_STATUS_COMPLETE;
        // Positions in fixed-format sense data: the key is the low half of byte 2, ASC is byte 12
        // and ASCQ byte 13.
        UBYTE key = ccb->sense[2] & 0x0F, asc = ccb->sense[12], ascq = ccb->sense[13];
        ide_print(fn, "Request_sense sense key %x ASC %x ASCQ %x\n", unsigned(key), unsigned(asc), unsigned(ascq));
        if (!sensed) return 0; // without sense the CHECK CONDITION stands
        // No sense and recovered error both mean that the command did its work. status_byte stays
        // 2 in this case, so callers must go by the return value.
        if (key == 0 || key == 1) return 1;
        // Two cases are worth repeating: not ready with 04/01, a drive in the process of becoming
        // ready, and unit attention, which a target raises after a reset or a medium change and
        // drops once reported.
        if (!((key == 2 && asc == 0x04 && ascq == 0x01) || key == 6)) return 0;
        // The command is sent at most eleven times, with ten waits of half a second between, so a
        // drive gets about five seconds plus the time of the commands.
        if (retries == 10) {
            ide_print(fn, "Target %d not ready, %d retried\n", int(ccb->target), 10);
            return 0;
        }
        ide_print(fn, "Target %d not ready, retry %d\n", int(ccb->target), int(retries));
        lsi_delay(port, 500 * 1000);
    }
}

// Prints the command, the adapter's outcome, the sense data and the target's status. It relies on
// execute_cmd having put the original CDB back. The sense key shown is whatever ccb->sense holds:
// zeros, and so "No Sense", when the command failed before sense was requested.
void scsi_print_error(const struct scsi_ccb *ccb) {
    static const char *const kSense[] = {"No Sense)",       "Recovered Error)",   "Not Ready)",       "Medium Error)",
                                         "Hardware Error)", "Illegal request)",   "Unit Attention)",  "Data Protect)",
                                         "Blank check)",    "Vendor specific)",   "Copy aborted)",    "Aborted Command)",
                                         "Illegal Sensecode\n", "Volume overflow)", "Miscompare\n",    "Illegal Sensecode\n"};
    static const struct {
        ULONG code;
        const char *text;
    } kCodes[] = {{1, "Selected with ATN no MSG out phase\n"},
                  {2, "Command out illegal phase\n"},
                  {4, "MSG received Error\n"},
                  {5, "Data in Error\n"},
                  {6, "Data out Error\n"},
                  {7, "Script Error\n"},
                  {8, "MSG out no Command phase\n"},
                  {9, "MSG in over 7 bytes\n"},
                  {LSI_STATUS_COMPLETE, "Complete (no Error)\n"},
                  {LSI_STATUS_INTFLY, "Interrupt on fly\n"},
                  {LSI_STATUS_SEL_TIMEOUT, "SCSI Selection Timeout\n"},
                  {LSI_STATUS_HANDSHAKE, "SCSI Handshake Timeout\n"},
                  {LSI_STATUS_PHASE, "SCSI Phase Error\n"},
                  {LSI_STATUS_DISCONNECT, "SCSI unexpected disconnect\n"}};
    static const struct {
        UBYTE status;
        const char *text;
    } kStatus[] = {{0, "Good\n"},          {2, "Check condition\n"},
                   {4, "Condition Met\n"}, {8, "Busy\n"},
                   {0x10, "Intermediate\n"}, {0x14, "Intermediate condition met\n"},
                   {0x18, "Reservation conflict\n"}, {0x22, "Command terminated\n"},
                   {0x28, "Task set full\n"}};
    ide_print("scsi_print_error", "SCSI Error: Target %d LUN %d Command %02X\n", int(ccb->target), int(ccb->lun),
              unsigned(ccb->cdb[0]));
    IExec->DebugPrintF("       CCB: ");
    for (ULONG i = 0; i < ccb->cdb_length && i < sizeof ccb->cdb; i++) IExec->DebugPrintF("%02X ", unsigned(ccb->cdb[i]));
    IExec->DebugPrintF("(len = %d)\n", int(ccb->cdb_length));
    IExec->DebugPrintF("     Cntrl: ");
    const char *text = nullptr;
    for (const auto &c : kCodes)
        if (c.code == ccb->status_code) text = c.text;
    if (text) IExec->DebugPrintF("%s", text);
    else IExec->DebugPrintF("unknown status %lx\n", (unsigned long)ccb->status_code);
    // Masked to four bits, so the key can't exceed 15, the last entry of kSense.
    UBYTE key = ccb->sense[2] & 0x0F;
    IExec->DebugPrintF("     Sense: SK %x (", unsigned(key));
    IExec->DebugPrintF("%s", kSense[key]);
    IExec->DebugPrintF(" ASC %x ASCQ %x\n", unsigned(ccb->sense[12]), unsigned(ccb->sense[13]));
    IExec->DebugPrintF("    Status: ");
    for (const auto &s : kStatus)
        if (s.status == ccb->status_byte) {
            IExec->DebugPrintF("%s", s.text);
            return;
        }
    IExec->DebugPrintF("unknown: %02X\n", unsigned(ccb->status_byte));
}

// Port 0 is the one port of this adapter. The scan runs here because the units are made from its
// table afterwards, and execute_cmd may wait during it.
void ide_initport(struct ide_port *port) {
    if (port->port_num != 0) {
        ide_print("ide_initport", "Don't know how to handle port %d\n", int(port->port_num));
        return;
    }
    port->irq_number = ide_g.pci->MapInterrupt(port->chip->pci_dev);
    scsi_scan(port);
    // Comes after the scan, whose retries may use or open this timer. Closing it here keeps it
    // with the task that opened it and frees that task's signal.
    lsi_close_startup_timer();
}

// Ties this driver to the framework. packet and pio_packet are the same function, since the
// adapter moves the data either way. scsi_rw_blocks depends on a bounce buffer being allocated and
// refuses to work without one, so .bounce_bytes can't be 0 here.
const struct ide_driver_params ide_driver = {
    .device_name = "lsi8xxscsi.device",
    .version_text = "$VER: lsi8xxscsi.device 53.15 (19.2.2012)\r\n",
    .word = "lsi8xxscsi",
    .pci_vendor = LSI_VENDOR_ID,
    .pci_device = LSI_DEVICE_ID,
    .max_chips = 1, // one adapter: the program, command record and target table are driver-wide
    .max_units = 64,
    .task_name = "lsi8xxscsi.device - chip %ld port %ld",
    .irq_name = "lsi8xxscsi IRQ handler",
    .dma_chunk_blocks = 256,
    .bounce_bytes = 128 * 1024,
    // One port of sixteen SCSI targets, whose commands the adapter runs itself: 32-bit
    // block addresses and no task file.
    .ops = {
        .ports_per_chip = 1,
        .units_per_port = 16,
        .taskfile = {.access = IDE_TASKFILE_NONE},
        .dma_engine = IDE_DMA_ADAPTER,
        .address_bits = 32,
        .read_settings = read_settings,
        .initchip = ide_initchip,
        .initport = ide_initport,
        .find_units = scsi_mark_units,
        .install_handler = lsi_install_handler,
        .drive_properties = scsi_config_unit,
        .set_powermode = scsi_set_powermode,
        .rw_blocks = scsi_transfer,
        .packet = scsi_packet,
        .pio_packet = scsi_packet,
        .scsidirect = scsi_direct,
        .custom = scsi_custom,
    },
};
