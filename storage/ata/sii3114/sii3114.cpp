// The SiI3114 chip part: four Serial ATA ports, of which the driver sets up the two of
// the legacy task files (BARs 0-4, as any native PCI ATA chip); ports 2 and 3 carry no
// units. A port's two drive codes share one transfer-mode register; the probe resets
// device 1 a second time; each command holds port_sem for itself (shared by bus-master
// DMA, exclusive by the rest), so the ports' DMA transfers overlap.
#include "../framework/ide_framework.h"
#include "sii_mode_code.h"
#include <ata/ata_regs.h>
#include <siisata/siisata_regs.h>

namespace {

void ide_initchip(struct ide_chip *chip) {
    ide_g.pci->WriteConfigLong(chip->pci_dev, PCI_COMMAND, PCI_COMMAND_IO | PCI_COMMAND_MEMORY | PCI_COMMAND_MASTER);
}

// Codes from the units' current modes, the unit just set at the mode it took.
void set_timing(struct ide_unit *unit, UBYTE mode) {
    struct ide_port *port = unit->port;
    ULONG code[2];
    for (int d = 0; d < 2; d++) {
        struct ide_unit *u = port->units[d];
        code[d] = sii_mode_code(u, u == unit ? mode : u ? u->xfer_mode : 0, "get_transfer_mode");
    }
    ULONG reg = SIISATA_CFG_MODE(port->port_num);
    PCIDevice *dev = port->chip->pci_dev;
    ULONG v = ide_g.pci->ReadConfigLong(dev, reg);
    ide_g.pci->WriteConfigLong(dev, reg, (v & ~ULONG(SIISATA_MODE_MASK_TWO)) | code[1] << 4 | code[0]);
}

// The framework's reset, then the same with device 1 selected.
void probe_reset(struct ide_port *port) {
    ide_probe_reset(port);
    ide_out8(port->reg_device, ATA_DEV_DEV);
    ide_probe_reset(port);
    ide_out8(port->reg_device, 0);
}

} // namespace

const struct ide_driver_params ide_driver = {
    .device_name = "sii3114ata.device",
    .version_text = "$VER: sii3114ata.device 53.15 (19.2.2012)\r\n",
    .word = "sii3114ata",
    .pci_vendor = SIISATA_VENDOR_ID,
    .pci_device = SII3114_DEVICE_ID,
    .max_chips = 4,
    .max_units = 16,
    .task_name = "sii3114ata.device - chip %ld port %ld",
    .irq_name = "sii3114ata IRQ handler",
    .dma_chunk_blocks = 256,
    .bounce_bytes = 128 * 1024,
    .ops = {
        .command_lock = IDE_LOCK_PER_COMMAND,
        .initchip = ide_initchip,
        .initport = ide_native_initport,
        .probe_reset = probe_reset,
        .set_timing = set_timing,
    },
};
