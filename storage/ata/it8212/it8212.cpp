// The IT8212 chip part: the controller's PCI set-up, its two channels' register addresses
// and its interrupt server. The chip's bus master is never started (no DMA engine): every
// unit stays in a PIO mode, which the framework's transfer-mode rules set by SET FEATURES
// alone, as the IT8212 has no timing registers of its own to program.
#include "../framework/ide_framework.h"
#include <ata/ata_regs.h>

namespace {

constexpr ULONG kCfgControl = 0x41, kCfgMode = 0x50;

void ide_initchip(struct ide_chip *chip) {
    PCIIFace *pci = ide_g.pci;
    PCIDevice *dev = chip->pci_dev;
    pci->WriteConfigLong(dev, PCI_COMMAND, PCI_COMMAND_IO | PCI_COMMAND_MEMORY | PCI_COMMAND_MASTER);
    UWORD control = pci->ReadConfigWord(dev, kCfgControl);
    pci->WriteConfigWord(dev, kCfgControl, UWORD((control & 0x5FFF) | 0xA000));
    UWORD mode = pci->ReadConfigWord(dev, kCfgMode);
    pci->WriteConfigWord(dev, kCfgMode, UWORD(mode & 0xFEFE));
}

void ide_initport(struct ide_port *port) {
    PCIIFace *pci = ide_g.pci;
    PCIDevice *dev = port->chip->pci_dev;
    if (port->port_num == 0 || port->port_num == 1) {
        ULONG cmd = port->port_num ? PCI_BASE_ADDRESS_2 : PCI_BASE_ADDRESS_0;
        port->io_base = pci->ReadConfigLong(dev, cmd) & ~7u;
        port->alt_base = (pci->ReadConfigLong(dev, cmd + 4) & ~3u) + 2;
        port->bmcr_base = (pci->ReadConfigLong(dev, PCI_BASE_ADDRESS_4) & ~0xFu) + (port->port_num ? BM_CHANNEL_STRIDE : 0);
    } else {
        ide_print("ide_initport", "Don't know how to handle port %d\n", int(port->port_num));
    }
    port->irq_number = pci->MapInterrupt(dev);
}

// Passes over both ports until neither shows its interrupt bit; only that bit is cleared.
// The drive's status register is read (not the alternate one) so that the drive takes its
// interrupt back: the chip's line follows the drive's, and a line left high would come
// back at once and be masked as stuck.
ULONG irq_handler(struct ExceptionContext *, struct ExecBase *, APTR data) {
    struct ide_chip *chip = static_cast<struct ide_port *>(data)->chip;
    ULONG served = 0;
    for (;;) {
        bool any = false;
        for (struct ide_port *port : chip->ports) {
            if (!port) continue;
            if (!(bm_in8(port, BM_STATUS) & BM_SR_INTERRUPT)) continue;
            any = true;
            ide_in8(port->reg_status);
            bm_out8(port, BM_STATUS, BM_SR_INTERRUPT);
            port->irq_count = port->irq_count + 1;
            if (!port->irq_expected) port->irq_spurious = port->irq_spurious + 1;
            else if (port->task) IExec->Signal(port->task, SIGF_IRQ);
        }
        if (!any) break;
        served = 1;
    }
    return served;
}

ULONG install_handler(struct ide_port *port) { return install_irq_server(port, reinterpret_cast<APTR>(irq_handler)); }

} // namespace

const struct ide_driver_params ide_driver = {
    .device_name = "it8212ata.device",
    .version_text = "$VER: it8212ata.device 53.15 (19.2.2012)\r\n",
    .word = "it8212ata",
    .pci_vendor = 0x1283,
    .pci_device = 0x8212,
    .max_chips = 4,
    .max_units = 16,
    .task_name = "it8212ata.device - chip %ld port %ld",
    .irq_name = "it8212ata IRQ handler",
    .dma_chunk_blocks = 0,
    .bounce_bytes = 0,
    .ops = {
        .dma_engine = IDE_DMA_NONE,
        .initchip = ide_initchip,
        .initport = ide_initport,
        .install_handler = install_handler,
    },
};
