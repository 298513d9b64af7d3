// A chip part of the framework's tests: one drive whose task file is memory, 4 bytes
// apart, as on the processor's own SATA controller (the model at PPC460SATA_BASE). It
// moves data by PIO only and waits by polling, so it needs no bus master and no
// interrupt server; everything else is the framework's.
#include "../ide_framework.h"
#include <ata/ata_regs.h>
#include <ppc460sata/ppc460sata_regs.h>

namespace {

// The controller sits on the processor: chip 0 is there, no PCI device behind it.
BOOL find_chip(ULONG index, struct PCIDevice **device) {
    *device = nullptr;
    return index == 0;
}

void initport(struct ide_port *port) {
    port->io_base = 0;
    port->alt_base = PPC460SATA_ALTSTATUS;
    port->irq_number = PPC460SATA_IRQ;
    port->mmio_base = PPC460SATA_BASE;
}

ULONG no_interrupts(struct ide_port *) { return 0; }

// PIO modes only, taken by SET FEATURES; there is no DMA-capable bit to keep.
int set_xfermode(struct ide_unit *unit, UBYTE mode) {
    if (mode & 0xF0) return -1;
    if (exec_non_data_lba28(unit, ATA_CMD_SET_FEATURES, ATA_SF_XFER_MODE, mode, 0) != 0) return -1;
    unit->xfer_mode = mode;
    return 0;
}

} // namespace

const struct ide_driver_params ide_driver = {
    .device_name = "memtaskfile.device",
    .version_text = "$VER: memtaskfile.device 53.15 (19.2.2012)\r\n",
    .word = "memtaskfile",
    .pci_vendor = 0,
    .pci_device = 0,
    .max_chips = 1,
    .max_units = 1,
    .task_name = "memtaskfile.device - chip %ld port %ld",
    .irq_name = "memtaskfile IRQ handler",
    .dma_chunk_blocks = 256,
    .bounce_bytes = 128 * 1024,
    .ops = {
        .ports_per_chip = 1,
        .units_per_port = 1,
        .taskfile = {.access = IDE_TASKFILE_MEMORY, .stride = 4, .memory_base = PPC460SATA_BASE},
        .dma_engine = IDE_DMA_ADAPTER, // no bus master: no PRD table to set up
        .find_chip = find_chip,
        .initport = initport,
        .install_handler = no_interrupts,
        .set_xfermode = set_xfermode,
    },
};
