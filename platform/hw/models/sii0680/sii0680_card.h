#ifndef TAVRO_HW_SII0680_CARD_H
#define TAVRO_HW_SII0680_CARD_H
// A SiI0680 card: the PCI ATA card with the IDE clock select in configuration register
// 0x8A and the channel timing block in BAR 5 (sii0680_regs.h). Besides the card's fault
// switches, clockStuck (Options) makes register 0x8A ignore writes.
#include <ata/pci_ide_card.h>
#include "sii0680_regs.h"

namespace tavro::hw {

class Sii0680Card : public PciIdeCard {
public:
    struct Options {
        UBYTE revision = 2;
        UBYTE clock = 0x00;      // power-on value of register 0x8A
        bool clockStuck = false; // register 0x8A keeps its value
    };
    Sii0680Card(const char *name, const Placement &where, const Options &options);
    Sii0680Card(const char *name, const Placement &where) : Sii0680Card(name, where, Options()) {}
    // A timing register of BAR 5 as the chip holds it.
    ULONG Timing(ULONG offset) const;
    bool ConfigWrite(PciFunction &fn, ULONG offset, unsigned width, ULONG value) override;

private:
    Options options_;
};

} // namespace tavro::hw

#endif
