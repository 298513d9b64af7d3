/*
 * Sets up the shared PCI ATA card as a SiI0680 by declaring each channel's timing registers in BAR
 * 5 and the power-on clock select. Timing reads back what those registers hold, and ConfigWrite
 * steps in only to keep a stuck clock select unchanged.
 */
#include "sii0680_card.h"

namespace tavro::hw {
namespace {
const IdePersonality kSii0680 = {"sii0680", SII0680_VENDOR_ID, SII0680_DEVICE_ID, SII0680_CLASS, 2, SII_MMIO_SIZE, false};
}

Sii0680Card::Sii0680Card(const char *name, const Placement &where, const Options &options)
    : PciIdeCard(name, kSii0680, where, options.revision), options_(options) {
    for (int c = 0; c < 2; c++) {
        ULONG base = SII_MMIO_CHANNEL(c);
        // Each pair is an offset and a width in bytes: the task file timing is 2 bytes at 0xA2 for
        // channel 0 and at 0xE2 for channel 1.
        DeclareRegisters(5, {{base + SII_MMIO_CONFIG, 1},
                             {base + SII_MMIO_TASKFILE_TIMING, 2},
                             {base + SII_MMIO_PIO_TIMING(0), 2},
                             {base + SII_MMIO_PIO_TIMING(1), 2},
                             {base + SII_MMIO_UDMA_TIMING(0), 2},
                             {base + SII_MMIO_UDMA_TIMING(1), 2},
                             {base + SII_MMIO_MODE, 1}});
    }
    if (Pci()) Pci()->SetConfigValue(SII_CFG_CLOCK, 1, options.clock);
}

ULONG Sii0680Card::Timing(ULONG offset) const {
    auto it = registers_.find(offset);
    return it == registers_.end() ? 0 : it->second;
}

// The clock select takes what is written unless the card's clock is stuck.
bool Sii0680Card::ConfigWrite(PciFunction &fn, ULONG offset, unsigned width, ULONG value) {
    // A wider write can cover the register without starting at it, as 4 bytes at 0x88 do.
    if (!options_.clockStuck || offset > SII_CFG_CLOCK || offset + width <= SII_CFG_CLOCK) return false;
    // The neighbouring bytes of such a write must still be stored, one by one.
    for (unsigned b = 0; b < width; b++)
        if (offset + b != SII_CFG_CLOCK) fn.SetConfigValue(offset + b, 1, (value >> (8 * b)) & 0xFF);
    Note("clock select write ignored");
    return true;
}

} // namespace tavro::hw
