// CMDIDE_CUSTOM on the port task: transfer, power and interrupt modes, and one ATA
// command sent directly, with the task-file registers read back.
#include "ide_framework.h"
#include <ata/ata_regs.h>

namespace {

// Carries out one custom request on a unit and replies to it. The subcommand picks the action: a
// mode change goes to a hook or helper, while a direct ATA command is handed to the engine
// function for its transfer kind. The engine works on the port's command block, and its outcome is
// copied from there into the caller's record along with the registers. The port's transfer limit
// is set before a direct command, because the engine checks data against it.
const char kFn[] = "cmd_custom";

// arg1 points to the command record, arg2 is the transfer kind and arg3 the data buffer; io_Length
// says how many bytes that buffer holds. With io_Length 1024 and 4 blocks, the 2048 bytes exceed
// the limit and the command ends with code 61.
void direct_ata(struct IOStdReq *io, struct ide_unit *unit, struct ide_custom_args *args) {
    struct ide_port *port = unit->port;
    auto *rec = reinterpret_cast<struct ide_direct_cmd *>(args->arg1);
    auto *buffer = reinterpret_cast<APTR>(args->arg3);
    ULONG kind = args->arg2;
    // A missing buffer holds nothing: a command that would move data is refused (61).
    port->xfer_limit = buffer ? io->io_Length : 0;
    if (!rec) return; // nothing to send
    // The inputs are taken out first because the same record receives the results: features and
    // count hold register values afterwards, so a caller must fill them in again before reusing
    // the record.
    ULONG f = rec->features, c = rec->count, lba = rec->lba, ext = rec->lba_ext, blocks = rec->blocks;
    UBYTE cmd = rec->command;
    bool dma = kind == IDE_DIRECT_DMA28 || kind == IDE_DIRECT_DMA48;
    // A chip without DMA has no bus master to start: its DMA kinds are refused as unknown ones.
    ULONG run = kind;
    // Clearing dma as well skips the cache call after the command; the message in the default case
    // still prints the kind that was asked for.
    if (dma && ide_pio_only()) run = 0, dma = false;
    // The caller's buffer goes to the bus master as it is: its cache lines are written
    // back before and dropped after.
    if (dma && buffer && io->io_Length) IExec->CacheClearE(buffer, io->io_Length, CACRF_ClearD);
    int r = 0;
    switch (run) {
    case IDE_DIRECT_DMA28: r = dma_pci_lba28(unit, cmd, f, c, lba, buffer, blocks); break;
    case IDE_DIRECT_DMA48: r = dma_pci_lba48(unit, cmd, f, c, ext, lba, buffer, blocks); break;
    case IDE_DIRECT_NODATA28: r = exec_non_data_lba28(unit, cmd, f, c, lba); break;
    case IDE_DIRECT_NODATA48: r = exec_non_data_lba48(unit, cmd, f, c, ext, lba); break;
    case IDE_DIRECT_PIOIN28: r = exec_pio_data_in_lba28(unit, cmd, f, c, lba, buffer, blocks, unit->multi_count); break;
    case IDE_DIRECT_PIOIN48: r = exec_pio_data_in_lba48(unit, cmd, f, c, ext, lba, buffer, blocks, unit->multi_count); break;
    case IDE_DIRECT_PIOOUT28: r = exec_pio_data_out_lba28(unit, cmd, f, c, lba, buffer, blocks, unit->multi_count); break;
    case IDE_DIRECT_PIOOUT48: r = exec_pio_data_out_lba48(unit, cmd, f, c, ext, lba, buffer, blocks, unit->multi_count); break;
    default: ide_print(kFn, "CMDIDE_DIRECTATA %d has invalid cmd xfer mode %d\n", cmd, int(kind)); r = IOERR_NOCMD; break;
    }
    // The engine functions return 0 or -1 here; the detailed reason is the error_code copied
    // below.
    io->io_Error = BYTE(r);
    if (dma && buffer && io->io_Length) IExec->CacheClearE(buffer, io->io_Length, CACRF_InvalidateD);
    rec->error_code = port->cmd.error_code;
    rec->timed_out = port->cmd.timed_out;
    rec->transferred = port->cmd.transferred;
    rec->drq_count = port->cmd.drq_count;
    rec->failbits = port->cmd.failbits;
    if (rec->error_code) ide_print(kFn, "direct command %d returned %d, ec %d\n", cmd, io->io_Error, rec->error_code);
    // Reading the features address gives the drive's error register.
    rec->features = ide_in8(port->reg_error);
    rec->count = ide_in8(port->reg_count);
    rec->lba_low = ide_in8(port->reg_lba_low);
    rec->lba_mid = ide_in8(port->reg_lba_mid);
    rec->lba_high = ide_in8(port->reg_lba_high);
    rec->device = ide_in8(port->reg_device);
    // The alternate status is read because, unlike the status register, it leaves a pending
    // interrupt of the drive alone.
    rec->control = ide_in8(port->reg_altstatus);
}

} // namespace

void cmd_custom(struct IOStdReq *io) {
    auto *unit = reinterpret_cast<struct ide_unit *>(io->io_Unit);
    auto *args = static_cast<struct ide_custom_args *>(io->io_Data);
    // This is the answer unless a case below replaces it, so unknown subcommands and a direct
    // command without a record end with it.
    io->io_Error = IOERR_NOCMD;
    if (!args) {
        ide_print(kFn, "no command attached to ior\n");
        IExec->ReplyMsg(&io->io_Message);
        return;
    }
    switch (args->subcommand) {
    case 0: io->io_Error = 15; break;
    case CMDIDE_SETXFERMODE:
        // The requested mode goes through mode_select first, and what that returns is what gets
        // set.
        io->io_Error = BYTE(ide_ops.set_xfermode(unit, ide_ops.mode_select(unit, UBYTE(args->arg1))));
        break;
    case CMDIDE_SETPOWERMODE: io->io_Error = BYTE(ide_set_powermode(unit, args->arg1)); break;
    case CMDIDE_SETIRQMODE:
        // Only the value 1 turns interrupts on. The flag belongs to the unit but irq_on to the
        // port, and irq_on is what the engine tests.
        if (args->arg1 == 1) unit->flags |= UNITF_IRQ;
        else unit->flags &= ~ULONG(UNITF_IRQ);
        unit->port->irq_on = (unit->flags & UNITF_IRQ) ? 1 : 0;
        io->io_Error = 0;
        break;
    case CMDIDE_DIRECTATA: direct_ata(io, unit, args); break;
    case CMDIDE_DIRECTATAPI:
        unit->port->xfer_limit = io->io_Length;
        // Kinds other than 2 and 3 are only logged and keep the IOERR_NOCMD set at the top.
        if (args->arg1 == 2) io->io_Error = BYTE(atapi_start_stop(unit, UBYTE(args->arg2)));
        else if (args->arg1 == 3) io->io_Error = BYTE(atapi_set_cd_speed(unit, UWORD(args->arg2), UWORD(args->arg3)));
        else
            ide_print(kFn, "CMDIDE_DIRECTATAPI %d has invalid cmd xfer mode %d\n", int(args->subcommand), int(args->arg1));
        break;
    default:
        ide_print(kFn, "subcommand %d (args %d, %d, %d) not handled\n", args->subcommand, int(args->arg1),
                  int(args->arg2), int(args->arg3));
        break;
    }
    IExec->ReplyMsg(&io->io_Message);
}
