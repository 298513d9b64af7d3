// The SiI0680 chip part: the controller's PCI set-up and the channel timing of each
// transfer mode. Everything else (discovery on PCI, the native ports of BARs 0-5,
// consecutive task-file ports, the transfer-mode rules) is the framework's.
#include "../framework/ide_framework.h"
#include <ata/ata_regs.h>
#include <sii0680/sii0680_regs.h>

namespace {

// One configuration write: width 1 writes a byte, and other widths write a 16-bit word, so a byte
// entry keeps just the low half of its value.
struct ConfigDefault {
    UBYTE offset;
    UBYTE width;
    UWORD value;
};

// Conservative timings until the first transfer mode is set.
constexpr ConfigDefault kDefaultTimings[] = {
    {0xA1, 1, 0x72},   {0xA2, 2, 0x328A}, {0xA4, 2, 0x62DD}, {0xA6, 2, 0x62DD}, {0xA8, 2, 0x4392},
    {0xAA, 2, 0x4392}, {0xAC, 2, 0x4009}, {0xAE, 2, 0x4009}, {0xB1, 1, 0x72},   {0xB2, 2, 0x328A},
    {0xB4, 2, 0x62DD}, {0xB6, 2, 0x62DD}, {0xB8, 2, 0x4392}, {0xBA, 2, 0x4392}, {0xBC, 2, 0x4009},
    {0xBE, 2, 0x4009},
};

// The register values for one transfer mode. The mode is the ATA SET FEATURES code: 0x08 + n for
// PIO n, 0x40 + n for Ultra DMA n.
struct ModeTiming {
    UBYTE mode;
    UWORD taskfile;
    UBYTE iordy;
    UWORD pio;
    // Two bits, 0 to 3. It is shifted into the mode register unmasked, so a larger value would
    // spill into neighbouring bits.
    UBYTE field;
    UBYTE udma;
};

// The Ultra DMA rows differ only in their last value; 0x42, for instance, puts 0x07 in the low six
// bits of the drive's UDMA register.
constexpr ModeTiming kTimings[] = {
    {0x08, 0x328A, 0, 0x328A, 0, 0x0F}, {0x09, 0x2283, 0, 0x2283, 0, 0x0F}, {0x0A, 0x1281, 0, 0x1104, 0, 0x0F},
    {0x0B, 0x10C3, 1, 0x10C3, 1, 0x0F}, {0x0C, 0x10C1, 1, 0x10C1, 1, 0x0F}, {0x40, 0x328A, 0, 0x10C1, 3, 0x0F},
    {0x41, 0x328A, 0, 0x10C1, 3, 0x0A}, {0x42, 0x328A, 0, 0x10C1, 3, 0x07}, {0x43, 0x328A, 0, 0x10C1, 3, 0x05},
    {0x44, 0x328A, 0, 0x10C1, 3, 0x03}, {0x45, 0x328A, 0, 0x10C1, 3, 0x02}, {0x46, 0x328A, 0, 0x10C1, 3, 0x01},
};

void ide_initchip(struct ide_chip *chip) {
    PCIIFace *pci = ide_g.pci;
    PCIDevice *dev = chip->pci_dev;
    // This 32-bit write also covers the PCI status half, whose error bits clear on writing 1; the
    // zeros there leave them alone.
    pci->WriteConfigLong(dev, PCI_COMMAND, PCI_COMMAND_IO | PCI_COMMAND_MEMORY | PCI_COMMAND_MASTER);
    UBYTE revision = pci->ReadConfigByte(dev, PCI_REVISION_ID);
    pci->WriteConfigByte(dev, PCI_CACHE_LINE_SIZE, revision == 0 ? 0xFF : 0x01);
    pci->WriteConfigByte(dev, SII_CFG_80, 0);
    pci->WriteConfigByte(dev, SII_CFG_84, 0);
    UBYTE clock = pci->ReadConfigByte(dev, SII_CFG_CLOCK);
    // The other bits of the register are kept: a masked value of 0x00 gains bit 0x10, and 0x30
    // loses 0x20, so both end as 0x10.
    switch (clock & SII_CLOCK_MASK) {
    case 0x00:
    case 0x20: pci->WriteConfigByte(dev, SII_CFG_CLOCK, UBYTE(clock | 0x10)); break;
    case 0x30: pci->WriteConfigByte(dev, SII_CFG_CLOCK, UBYTE(clock & ~0x20)); break;
    default: break;
    }
    // Read back because the chip may not take the setting; a failure is only reported and set-up
    // goes on.
    if ((pci->ReadConfigByte(dev, SII_CFG_CLOCK) & SII_CLOCK_MASK) != SII_CLOCK_133)
        ide_print("ide_initchip", "could not set IDE clock at 133 MHz\n");
    for (const ConfigDefault &d : kDefaultTimings) {
        if (d.width == 1) pci->WriteConfigByte(dev, d.offset, UBYTE(d.value));
        else pci->WriteConfigWord(dev, d.offset, d.value);
    }
}

// The channel timing of a mode the drive took; modes without a row keep the timing.
void ide_set_timing(struct ide_unit *unit, UBYTE code) {
    const ModeTiming *row = nullptr;
    for (const ModeTiming &t : kTimings)
        if (t.mode == code) row = &t;
    if (!row) return;
    const ModeTiming &t = *row;
    // Bit 1 of the unit number picks the channel and bit 0 the drive: unit 3 is drive 1 of channel
    // 1.
    auto *base = reinterpret_cast<UBYTE *>(unit->port->mmio_base + SII_MMIO_CHANNEL((unit->unit_num >> 1) & 1));
    int drive = unit->unit_num & 1;
    // Task-file timing and IORDY are held per channel, so the last mode set on either drive
    // decides them for both.
    HwWrite16Rev(base + SII_MMIO_TASKFILE_TIMING, t.taskfile, HWB_EIEIO);
    UBYTE config = HwRead8(base + SII_MMIO_CONFIG, HWB_EIEIO);
    HwWrite8(base + SII_MMIO_CONFIG, UBYTE(t.iordy ? config | SII_IORDY : config & ~SII_IORDY), HWB_EIEIO);
    HwWrite16Rev(base + SII_MMIO_PIO_TIMING(drive), t.pio, HWB_EIEIO);
    UWORD udma = HwRead16Rev(base + SII_MMIO_UDMA_TIMING(drive), HWB_EIEIO);
    HwWrite16Rev(base + SII_MMIO_UDMA_TIMING(drive), UWORD((udma & ~0x3F) | (t.udma & 0x3F)), HWB_EIEIO);
    UBYTE mode = HwRead8(base + SII_MMIO_MODE, HWB_EIEIO);
    int shift = drive ? 4 : 0;
    // Each drive has its own two bits, at 0 or 4: for drive 1 and field 3, 0x01 becomes 0x31.
    HwWrite8(base + SII_MMIO_MODE, UBYTE((mode & ~(3 << shift)) | (t.field << shift)), HWB_EIEIO);
}

} // namespace

// Hooks not named under ops are null.
const struct ide_driver_params ide_driver = {
    .device_name = "sii0680ata.device",
    .version_text = "$VER: sii0680ata.device 53.15 (19.2.2012)\r\n",
    .word = "sii0680ata",
    .pci_vendor = SII0680_VENDOR_ID,
    .pci_device = SII0680_DEVICE_ID,
    .max_chips = 4,
    .max_units = 16,
    .task_name = "sii0680ata.device - chip %ld port %ld",
    .irq_name = "sii0680ata IRQ handler",
    .dma_chunk_blocks = 256,
    .bounce_bytes = 128 * 1024,
    .ops = {
        .initchip = ide_initchip,
        .initport = ide_native_initport,
        .set_timing = ide_set_timing,
    },
};
