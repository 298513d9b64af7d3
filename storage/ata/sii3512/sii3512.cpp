// The SiI3512 / SiI3112 chip part: two Serial ATA ports of one drive each (unit chip x 2
// + port) on the legacy task files of BARs 0-4; PCI and BAR 5 set-up; the drive's code in
// its port's transfer-mode register; each command holds port_sem for itself, as on the
// SiI3114. Built twice: sii3512ata, and sii3112ata (SII_CHIP_3112), which leaves two bytes
// of BAR 5 alone.
#include "../framework/ide_framework.h"
#include "../sii3114/sii_mode_code.h"
#include <ata/ata_regs.h>
#include <siisata/siisata_regs.h>

#ifdef SII_CHIP_3112
#define SII_WORD "sii3112ata"
#define SII_DEVICE SII3112_DEVICE_ID
#else
#define SII_WORD "sii3512ata"
#define SII_DEVICE SII3512_DEVICE_ID
#endif

namespace {

#ifdef SII_CHIP_3112
constexpr bool kClearLinkBytes = false;
#else
constexpr bool kClearLinkBytes = true;
#endif

void clear_bits(ULONG base, ULONG offset, UBYTE bits) {
    APTR at = reinterpret_cast<APTR>(uintptr_t(base + offset));
    HwWrite8(at, UBYTE(HwRead8(at, HWB_EIEIO) & ~bits), HWB_EIEIO);
}

void ide_initchip(struct ide_chip *chip) {
    PCIIFace *pci = ide_g.pci;
    PCIDevice *dev = chip->pci_dev;
    pci->WriteConfigLong(dev, PCI_COMMAND, PCI_COMMAND_IO | PCI_COMMAND_MEMORY | PCI_COMMAND_MASTER);
    UBYTE revision = UBYTE(pci->ReadConfigLong(dev, PCI_REVISION_ID));
    pci->WriteConfigByte(dev, PCI_CACHE_LINE_SIZE, revision == 0 ? 0xFF : 0x01);
    ULONG base = ide_bar5_base(chip);
    if (!base) return;
    if (kClearLinkBytes) {
        clear_bits(base, SII3512_MMIO_14C, 0x03);
        clear_bits(base, SII3512_MMIO_1CC, 0x03);
    }
    for (int port = 0; port < 2; port++)
        HwRead8(reinterpret_cast<APTR>(uintptr_t(base + SIISATA_MMIO_TASKFILE(port) + ATA_REG_STATUS)), HWB_EIEIO);
    clear_bits(base, SIISATA_MMIO_B4, 0x33);
    clear_bits(base, SIISATA_MMIO_F4, 0x33);
}

// The port's one drive: its code from the mode it took, in bits 1-0.
void set_timing(struct ide_unit *unit, UBYTE mode) {
    struct ide_port *port = unit->port;
    ULONG code = sii_mode_code(unit, mode, "ide_set_xfermode");
    ULONG reg = SIISATA_CFG_MODE(port->port_num);
    PCIDevice *dev = port->chip->pci_dev;
    ULONG v = ide_g.pci->ReadConfigLong(dev, reg);
    ide_g.pci->WriteConfigLong(dev, reg, (v & ~ULONG(SIISATA_MODE_MASK_ONE)) | code);
}

} // namespace

const struct ide_driver_params ide_driver = {
    .device_name = SII_WORD ".device",
    .version_text = "$VER: " SII_WORD ".device 53.15 (19.2.2012)\r\n",
    .word = SII_WORD,
    .pci_vendor = SIISATA_VENDOR_ID,
    .pci_device = SII_DEVICE,
    .max_chips = 4,
    .max_units = 8,
    .task_name = SII_WORD ".device - chip %ld port %ld",
    .irq_name = SII_WORD " IRQ handler",
    .dma_chunk_blocks = 256,
    .bounce_bytes = 128 * 1024,
    .ops = {
        .units_per_port = 1,
        .command_lock = IDE_LOCK_PER_COMMAND,
        .initchip = ide_initchip,
        .initport = ide_native_initport,
        .set_timing = set_timing,
    },
};
