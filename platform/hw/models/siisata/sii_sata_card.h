#ifndef TAVRO_HW_SII_SATA_CARD_H
#define TAVRO_HW_SII_SATA_CARD_H
// A SiI3114 ("sii3114", four ports) or SiI3512 / SiI3112 ("sii3512", "sii3112", two) card:
// one drive per port. Ports 0 and 1 are the PCI ATA card's legacy task files in BARs 0-4
// with their bus masters; every port's task file is also in BAR 5 at
// SIISATA_MMIO_TASKFILE(port), which is the only way to the SiI3114's ports 2 and 3. The
// other bytes of BAR 5 and the transfer-mode registers in configuration space are plain
// storage.
#include <ata/pci_ide_card.h>
#include "siisata_regs.h"

namespace tavro::hw {

class SiiSataCard : public PciIdeCard {
public:
    // kind: "sii3114", "sii3512" or "sii3112"; revision is the PCI revision ID.
    SiiSataCard(const std::string &kind, const Placement &where, UBYTE revision = 1);
    static bool Knows(const std::string &kind);
    // A BAR 5 byte outside the task files, as the driver left it, or as a test presets it.
    UBYTE Byte(ULONG offset) const;
    void SetByte(ULONG offset, UBYTE value) { registers_[offset] = value; }
    ULONG Config(ULONG offset) const { return Pci() ? Pci()->ConfigValue(offset, 4) : 0; }

    ULONG ReadRegister(int window, ULONG offset, unsigned width) override;
    void WriteRegister(int window, ULONG offset, unsigned width, ULONG value) override;

private:
    // The port whose BAR 5 task file holds offset, or -1; at is its offset in the block.
    int TaskFileAt(ULONG offset, ULONG &at) const;
};

} // namespace tavro::hw

#endif
