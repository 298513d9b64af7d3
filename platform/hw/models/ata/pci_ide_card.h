#ifndef TAVRO_HW_PCI_IDE_CARD_H
#define TAVRO_HW_PCI_IDE_CARD_H
// A PCI ATA controller in native mode: BARs 0-3 are two channels' command and control
// blocks, BAR 4 their bus masters (the second at +8), BAR 5 the chip's own registers; one
// interrupt line for both channels, high while either channel's selected device
// interrupts. What differs between chips is a personality: identity, devices per
// channel, the size of BAR 5. A chip with registers of its own derives from the card.
//
// Fault switches: stuckBusy keeps every device busy after its next command; errorStatus
// ends every DMA transfer with the bus-master error bit; shortData moves that many bytes
// fewer by DMA.
#include <tavro/hw_registers.h>
#include "ata_channel.h"
#include <map>
#include <memory>

namespace tavro::hw {

struct IdePersonality {
    const char *name;
    UWORD vendor, device;
    ULONG classCode;
    int drivesPerChannel = 2; // serial chips have one device per channel
    ULONG registerBytes = 256; // BAR 5 (0: none); plain bytes unless the chip's model declares them
    bool plainRegisters = true;
    int channels = 2; // channels 2 and 3 (a four-port chip) are reached only through BAR 5
};

// The personalities of the framework's PCI chips that need no registers of their own.
const IdePersonality *FindIdePersonality(const std::string &name);

class PciIdeCard : public RegisterModel {
public:
    struct Placement {
        UBYTE bus = 0, device = 0, function = 0;
        ULONG interrupt = 0; // 0: the bus chooses
    };
    PciIdeCard(const char *name, const IdePersonality &personality, const Placement &where, UBYTE revision = 1);
    ~PciIdeCard() override;
    PciFunction *Pci() const { return fn_; }
    const IdePersonality &Personality() const { return personality_; }
    int Channels() const { return personality_.channels; }
    AtaChannel &Channel(int n) { return *channels_[n >= 0 && n < personality_.channels ? n : n & 1]; }
    // False (and nothing attached) for a position the chip does not have.
    bool Attach(int channel, int position, std::unique_ptr<AtaDevice> device);

    ULONG ReadRegister(int window, ULONG offset, unsigned width) override;
    void WriteRegister(int window, ULONG offset, unsigned width, ULONG value) override;
    // The data registers of channels 0 and 1 move strings at once.
    bool ReadString(int window, ULONG offset, unsigned width, UBYTE *bytes, ULONG count) override;
    bool WriteString(int window, ULONG offset, unsigned width, const UBYTE *bytes, ULONG count) override;

protected:
    // BAR 5 as plain bytes; chips with registers there override these.
    ULONG OnRead(int window, ULONG offset, bool whole) override;
    void OnWrite(int window, ULONG offset, ULONG value, ULONG mask) override;
    std::map<ULONG, ULONG> registers_; // BAR 5 contents by offset
    // A channel's interrupt changed: the card's one line follows both channels. Chips
    // with a line per channel override it.
    virtual void UpdateLine();

private:
    ULONG ReadBusMaster(ULONG offset, unsigned width);
    void WriteBusMaster(ULONG offset, unsigned width, ULONG value);
    const IdePersonality &personality_;
    PciFunction *fn_ = nullptr;
    std::unique_ptr<AtaChannel> channels_[4];
};

} // namespace tavro::hw

#endif
