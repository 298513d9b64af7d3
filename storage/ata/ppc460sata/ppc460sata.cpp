// The PPC460EX SATA chip part: the controller on the processor (no PCI device) with one
// port and one drive, its task file in memory 4 bytes apart. It runs only on that
// processor and only when the board's "serdes" variable says the lane runs Serial ATA;
// the firmware brings the link up. Every transfer is PIO (no DMA engine, no bus-master
// registers): the framework's transfer-mode rules for such a chip hold, and with no timing
// registers SET FEATURES alone sets the mode.
#include "../framework/ide_framework.h"
#include <ata/ata_regs.h>
#include <interfaces/nonvolatile.h>
#include <ppc460sata/ppc460sata_regs.h>
#include <cstring>

namespace {

constexpr ULONG kCpuPpc460ex = 0x13;
bool sata_mode = false; // "serdes" read as "sata2" by the settings

// The single-character settings of the one drive position, and the lane's mode.
void read_settings(struct NonvolatileIFace *nv) {
    static const char fn[] = "dev_init";
    if (STRPTR v = nv->NVGetVariable("serdes")) {
        sata_mode = strcmp(v, "sata2") == 0;
        nv->NVFreeVariable(v);
    }
    if (STRPTR v = nv->NVGetVariable("ppc460sata_conf")) {
        if (strlen(v) == 1) {
            ide_verbose(fn, "Config forced in $%s : %s\n", "ppc460sata_conf", v);
            ide_g.forced_config.type[0] = v[0] == '1' ? TYPE_ATA : v[0] == '2' ? TYPE_ATAPI : TYPE_NONE;
            ide_g.forced_config.chip_forced[0] = 1;
        }
        nv->NVFreeVariable(v);
    }
    if (STRPTR v = nv->NVGetVariable("ppc460sata_xfer")) {
        if (strlen(v) == 1) {
            ide_verbose(fn, "Xfer modes forced in $%s : %s\n", "ppc460sata_xfer", v);
            char ch = v[0];
            if (ch >= 'a' && ch <= 'e') ide_g.forced_config.xfer[0] = UBYTE(IDE_XFER_PIO(ch - 'a'));
            else if (ch >= 'A' && ch <= 'G') ide_g.forced_config.xfer[0] = UBYTE(IDE_XFER_UDMA(ch - 'A'));
        }
        nv->NVFreeVariable(v);
    }
    if (STRPTR v = nv->NVGetVariable("ppc460sata_irq")) {
        if (strlen(v) == 1) {
            ide_verbose(fn, "IRQ modes forced in $%s : %s\n", "ppc460sata_irq", v);
            ide_g.forced_config.irq[0] = v[0] == '1' ? 1 : 0;
        }
        nv->NVFreeVariable(v);
    }
}

// Chip 0 is the processor's own controller, when the processor and the lane are right.
BOOL find_chip(ULONG index, struct PCIDevice **device) {
    static const char fn[] = "dev_init";
    *device = nullptr;
    if (index != 0) return FALSE;
    ULONG model = 0;
    IExec->GetCPUInfoTags(GCIT_Model, ULONG(&model), TAG_DONE);
    if (model != kCpuPpc460ex) {
        ide_print(fn, "Can't run without PPC460EX\n");
        return FALSE;
    }
    ide_verbose(fn, "Running on PPC460ex\n");
    if (!sata_mode) {
        ide_print(fn, "not in SATA mode\n");
        return FALSE;
    }
    ide_verbose(fn, "SATA mode enabled\n");
    return TRUE;
}

void initport(struct ide_port *port) {
    if (port->port_num == 0) {
        port->io_base = 0;
        port->alt_base = PPC460SATA_ALTSTATUS;
        port->bmcr_base = 0;
    } else {
        ide_print("ide_initport", "Don't know how to handle port %d\n", int(port->port_num));
    }
    port->irq_number = PPC460SATA_IRQ;
    port->mmio_base = PPC460SATA_BASE;
}

// The one drive: nothing on the bus, a drive that holds the test pattern, then its
// signature after a soft reset.
int probe(struct ide_port *port) {
    struct ide_unit *unit = port->units[0];
    unit->type = TYPE_NONE;
    if (ide_in8(port->reg_altstatus) == 0x7F) return 0;
    ide_out8(port->reg_altstatus, ATA_DC_NIEN);
    ide_out8(port->reg_device, 0);
    static const UBYTE kPattern[][2] = {{0x55, 0xAA}, {0xAA, 0x55}, {0x55, 0xAA}};
    for (const auto &p : kPattern) {
        ide_out8(port->reg_count, p[0]);
        ide_out8(port->reg_lba_low, p[1]);
    }
    if (ide_in8(port->reg_count) == 0x55 && ide_in8(port->reg_lba_low) == 0xAA) unit->type = TYPE_UNKN;
    ide_out8(port->reg_device, 0);
    memset(&port->cmd, 0, sizeof port->cmd);
    set_deadline(port, ide_g.ata_timeout);
    ide_out8(port->reg_altstatus, ATA_DC_NIEN | ATA_DC_SRST);
    timer_delay(port, 50000);
    ide_out8(port->reg_altstatus, ATA_DC_NIEN);
    if (unit->type != TYPE_NONE) {
        while (ide_in8(port->reg_status) & ATA_SR_BSY) {
            if (past_deadline(port)) {
                port->cmd.error_code = 1;
                port->cmd.timed_out = 1;
                break;
            }
        }
        ide_out8(port->reg_device, 0);
    }
    ide_out8(port->reg_device, 0);
    if (ide_in8(port->reg_lba_low) == 1) {
        unit->type = TYPE_UNKN;
        UBYTE mid = ide_in8(port->reg_lba_mid), high = ide_in8(port->reg_lba_high);
        if (mid == 0x14 && high == 0xEB) unit->type = TYPE_ATAPI;
        else if (mid == 0 && high == 0 && ide_in8(port->reg_status) != 0) unit->type = TYPE_ATA;
    }
    if (unit->type == TYPE_NONE) return 0;
    ide_out8(port->reg_device, 0);
    return unit->type == TYPE_ATA || unit->type == TYPE_ATAPI ? 1 : 0;
}

int find_units(struct ide_port *port) {
    if (!ide_g.forced_config.chip_forced[0]) return probe(port);
    port->units[0]->type = ide_g.forced_config.type[0];
    return port->units[0]->type != TYPE_NONE ? 1 : 0;
}

ULONG irq_handler(struct ExceptionContext *, struct ExecBase *, APTR data) {
    auto *port = static_cast<struct ide_port *>(data);
    HwBarrier(HWB_SYNC);
    if (!(HwRead32(reinterpret_cast<CONST_APTR>(uintptr_t(port->mmio_base + PPC460SATA_INTPENDING))) &
          PPC460SATA_INT_DRIVE))
        return 0;
    ide_in8(port->reg_status); // acknowledges the drive's interrupt
    port->irq_count = port->irq_count + 1;
    if (!port->irq_expected) port->irq_spurious = port->irq_spurious + 1;
    else if (port->task) IExec->Signal(port->task, SIGF_IRQ);
    return 1;
}

ULONG install_handler(struct ide_port *port) { return install_irq_server(port, reinterpret_cast<APTR>(irq_handler)); }

} // namespace

const struct ide_driver_params ide_driver = {
    .device_name = "ppc460sata.device",
    .version_text = "$VER: ppc460sata.device 53.15 (19.2.2012)\r\n",
    .word = "ppc460sata",
    .pci_vendor = 0,
    .pci_device = 0,
    .max_chips = 1,
    .max_units = 1,
    .task_name = "ppc460sata.device - chip %ld port %ld",
    .irq_name = "ppc460sata IRQ handler",
    .dma_chunk_blocks = 0,
    .bounce_bytes = 0,
    .ops = {
        .ports_per_chip = 1,
        .units_per_port = 1,
        .taskfile = {.access = IDE_TASKFILE_MEMORY, .stride = 4, .memory_base = PPC460SATA_BASE},
        .dma_engine = IDE_DMA_NONE,
        .find_chip = find_chip,
        .read_settings = read_settings,
        .initport = initport,
        .find_units = find_units,
        .install_handler = install_handler,
    },
};
