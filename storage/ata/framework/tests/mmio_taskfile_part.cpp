// A chip part of the framework's tests: the Serial ATA card's task files reached through
// its memory-mapped registers (BAR 5, one drive a port) while its bus masters stay in the
// I/O ports of BAR 4, as a driver of a chip's memory-mapped registers reaches them.
#include "../ide_framework.h"
#include <ata/ata_regs.h>
#include <siisata/siisata_regs.h>

namespace {

void initchip(struct ide_chip *chip) {
    ide_g.pci->WriteConfigLong(chip->pci_dev, PCI_COMMAND, PCI_COMMAND_IO | PCI_COMMAND_MEMORY | PCI_COMMAND_MASTER);
}

void initport(struct ide_port *port) {
    PCIDevice *dev = port->chip->pci_dev;
    port->mmio_base = ide_bar5_base(port->chip);
    port->io_base = port->mmio_base + SIISATA_MMIO_TASKFILE(port->port_num);
    port->alt_base = port->io_base + SIISATA_MMIO_ALTSTATUS;
    port->bmcr_base = (ide_g.pci->ReadConfigLong(dev, PCI_BASE_ADDRESS_4) & ~0xFu) + (port->port_num ? BM_CHANNEL_STRIDE : 0);
    port->irq_number = ide_g.pci->MapInterrupt(dev);
}

} // namespace

const struct ide_driver_params ide_driver = {
    .device_name = "mmiotaskfile.device",
    .version_text = "$VER: mmiotaskfile.device 53.15 (19.2.2012)\r\n",
    .word = "mmiotaskfile",
    .pci_vendor = SIISATA_VENDOR_ID,
    .pci_device = SII3512_DEVICE_ID,
    .max_chips = 1,
    .max_units = 2,
    .task_name = "mmiotaskfile.device - chip %ld port %ld",
    .irq_name = "mmiotaskfile IRQ handler",
    .dma_chunk_blocks = 256,
    .bounce_bytes = 128 * 1024,
    .ops = {
        .units_per_port = 1,
        .taskfile = {.access = IDE_TASKFILE_MEMORY, .stride = 1, .memory_base = 0},
        .initchip = initchip,
        .initport = initport,
    },
};
