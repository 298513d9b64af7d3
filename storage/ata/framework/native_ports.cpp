// The ports of a PCI ATA controller in native mode: BARs 0-3 the two channels' command
// and control blocks, BAR 4 their bus masters (the second at +8), BAR 5 the chip's own
// registers, one PCI interrupt for both.
#include "ide_framework.h"
#include <ata/ata_regs.h>

void ide_native_initport(struct ide_port *port) {
    PCIIFace *pci = ide_g.pci;
    PCIDevice *dev = port->chip->pci_dev;
    ULONG bm = pci->ReadConfigLong(dev, PCI_BASE_ADDRESS_4) & ~0xFu;
    if (port->port_num == 0 || port->port_num == 1) {
        ULONG cmd = port->port_num ? PCI_BASE_ADDRESS_2 : PCI_BASE_ADDRESS_0;
        port->io_base = pci->ReadConfigLong(dev, cmd) & ~7u;
        port->alt_base = (pci->ReadConfigLong(dev, cmd + 4) & ~3u) + 2;
        port->bmcr_base = bm + (port->port_num ? BM_CHANNEL_STRIDE : 0);
    } else {
        ide_print("ide_initport", "Don't know how to handle port %d\n", int(port->port_num));
    }
    port->irq_number = pci->MapInterrupt(dev);
    port->mmio_base = ide_bar5_base(port->chip);
}

ULONG ide_bar5_base(struct ide_chip *chip) {
    ULONG base = 0;
    if (PCIResourceRange *r = ide_g.pci->GetResourceRange(chip->pci_dev, 5)) {
        base = r->BaseAddress & ~0xFFu;
        ide_g.pci->FreeResourceRange(r);
    }
    return base;
}
