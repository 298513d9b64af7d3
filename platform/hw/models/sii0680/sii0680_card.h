#ifndef TAVRO_HW_SII0680_CARD_H
#define TAVRO_HW_SII0680_CARD_H
// A SiI0680 card on the PCI bus: two ATA channels with their bus masters, one interrupt
// line for both (high while either channel's selected device interrupts), the IDE clock
// select in configuration register 0x8A and the channel timing block in BAR 5.
//
// Fault switches: the card's stuckBusy keeps every device busy after its next command;
// errorStatus makes every DMA transfer end with the bus-master error bit; shortData moves
// that many bytes fewer by DMA; clockStuck (Options) makes register 0x8A ignore writes.
#include <tavro/hw_registers.h>
#include <ata/ata_channel.h>
#include "sii0680_regs.h"
#include <map>
#include <memory>

namespace tavro::hw {

class Sii0680Card : public RegisterModel {
public:
    struct Placement {
        UBYTE bus = 0, device = 0, function = 0;
        ULONG interrupt = 0; // 0: the bus chooses
    };
    struct Options {
        UBYTE revision = 2;
        UBYTE clock = 0x00;      // power-on value of register 0x8A
        bool clockStuck = false; // register 0x8A keeps its value
    };
    Sii0680Card(const char *name, const Placement &where, const Options &options);
    Sii0680Card(const char *name, const Placement &where) : Sii0680Card(name, where, Options()) {}
    ~Sii0680Card() override;
    PciFunction *Pci() const { return fn_; }
    AtaChannel &Channel(int n) { return *channels_[n & 1]; }
    void Attach(int channel, int position, std::unique_ptr<AtaDevice> device);
    // A timing register of BAR 5 as the chip holds it.
    ULONG Timing(ULONG offset) const;

    ULONG ReadRegister(int window, ULONG offset, unsigned width) override;
    void WriteRegister(int window, ULONG offset, unsigned width, ULONG value) override;
    bool ConfigWrite(PciFunction &fn, ULONG offset, unsigned width, ULONG value) override;

protected:
    ULONG OnRead(int window, ULONG offset, bool whole) override;
    void OnWrite(int window, ULONG offset, ULONG value, ULONG mask) override;

private:
    ULONG ReadBusMaster(ULONG offset, unsigned width);
    void WriteBusMaster(ULONG offset, unsigned width, ULONG value);
    void UpdateLine();
    PciFunction *fn_ = nullptr;
    Options options_;
    std::unique_ptr<AtaChannel> channels_[2];
    std::map<ULONG, ULONG> mmio_;
};

} // namespace tavro::hw

#endif
