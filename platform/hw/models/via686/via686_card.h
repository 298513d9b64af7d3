#ifndef TAVRO_HW_VIA686_CARD_H
#define TAVRO_HW_VIA686_CARD_H
// The VIA 686B's IDE function with its ISA bridge beside it (function 0 of the same PCI
// device, configuration space only). Each channel interrupts on its own fixed line (30,
// 31), not on the function's PCI line: an edge when its selected drive's INTRQ rises. A
// board that decodes the compatibility addresses (legacy) shows the channels at
// 0x1F0/0x3F6 and 0x170/0x376; otherwise only through BARs 0-3. The timing registers in
// configuration space are plain storage; the bus master is the card's.
#include <ata/pci_ide_card.h>
#include "via686_regs.h"
#include "interval_timer.h"
#include <memory>

namespace tavro::hw {

class Via686Card : public PciIdeCard {
public:
    struct Options {
        bool legacy = true; // the compatibility addresses are decoded
        bool isaBridge = true;
        UBYTE revision = 6;
        bool intervalTimer = false; // the ISA bridge's interval timer at its ports (a machine's only one)
    };
    // where.function is the IDE function's; the ISA bridge takes function 0.
    Via686Card(const char *name, const Placement &where, const Options &options);
    Via686Card(const char *name, const Placement &where) : Via686Card(name, where, Options()) {}
    ~Via686Card() override;
    PciFunction *IsaBridge() const { return isa_; }
    IntervalTimer *Timer() const { return timer_.get(); }
    // An IDE timing or ISA bridge register as the driver left it.
    ULONG Config(ULONG offset) const { return Pci() ? Pci()->ConfigValue(offset, 1) : 0; }
    ULONG IsaConfig(ULONG offset) const { return isa_ ? isa_->ConfigValue(offset, 1) : 0; }

protected:
    void UpdateLine() override;

private:
    class ChannelPort;
    std::unique_ptr<ChannelPort> ports_[2];
    PciFunction *isa_ = nullptr;
    std::unique_ptr<IntervalTimer> timer_;
};

} // namespace tavro::hw

#endif
