#include "via686_card.h"
#include <expansion/pci.h>

namespace tavro::hw {
namespace {
const IdePersonality kVia686 = {"via686", VIA_VENDOR_ID, VIA_IDE_DEVICE_ID, VIA_IDE_CLASS, 2, 0, true};
}

// One channel's own interrupt line and, on a legacy board, its compatibility addresses:
// the command block (window 0) and the alternate status / device control (window 1).
class Via686Card::ChannelPort : public Model {
public:
    ChannelPort(Via686Card &card, int channel, bool legacy)
        : Model((card.Name() + (channel ? ".secondary" : ".primary")).c_str()), card_(card), channel_(channel) {
        AttachLine(VIA_IRQ(channel));
        if (legacy && (!MapWindow(Space::Io, VIA_LEGACY_CMD(channel), 8, ByteOrder::Little, 0) ||
                       !MapWindow(Space::Io, VIA_LEGACY_ALT(channel), 1, ByteOrder::Little, 1)))
            Note("compatibility addresses taken");
    }
    ~ChannelPort() override {
        UnmapWindow(Space::Io, 0);
        UnmapWindow(Space::Io, 1);
    }
    ULONG ReadRegister(int window, ULONG offset, unsigned width) override {
        AtaChannel &ch = card_.Channel(channel_);
        return window == 0 ? ch.ReadCommandBlock(offset, width, true) : ch.ReadAltStatus();
    }
    void WriteRegister(int window, ULONG offset, unsigned width, ULONG value) override {
        AtaChannel &ch = card_.Channel(channel_);
        if (window == 0) ch.WriteCommandBlock(offset, width, value);
        else ch.WriteDeviceControl(UBYTE(value));
    }
    // The compatibility lines are edge-triggered: a rising INTRQ is one interrupt, and
    // nothing needs the drive acknowledged before the next command's edge.
    void Follow(bool high) {
        if (high && !high_ && !card_.faults.noInterrupt) PulseLine();
        high_ = high;
    }

private:
    Via686Card &card_;
    int channel_;
    bool high_ = false;
};

Via686Card::Via686Card(const char *name, const Placement &where, const Options &options)
    : PciIdeCard(name, kVia686, where, options.revision) {
    if (options.isaBridge) {
        FunctionSpec isa;
        isa.bus = where.bus;
        isa.device = where.device;
        isa.function = 0;
        isa.vendor = VIA_VENDOR_ID;
        isa.deviceId = VIA_ISA_DEVICE_ID;
        isa.classCode = 0x060100; // PCI-to-ISA bridge
        isa.multiFunction = true;
        isa.interruptPin = 0;
        isa_ = AddPciFunction(isa, nullptr);
        if (!isa_) Note("ISA bridge not on the bus");
        if (options.intervalTimer) timer_ = std::make_unique<IntervalTimer>((Name() + ".timer").c_str(), VIA_TIMER_IRQ);
    }
    for (int c = 0; c < 2; c++) ports_[c] = std::make_unique<ChannelPort>(*this, c, options.legacy);
    // The boards' firmware leaves the function decoding and bus-mastering; its drivers
    // never write the command register.
    if (Pci()) Pci()->SetConfigValue(PCI_COMMAND, 2, PCI_COMMAND_IO | PCI_COMMAND_MEMORY | PCI_COMMAND_MASTER);
}

Via686Card::~Via686Card() {
    for (auto &p : ports_) p.reset();
    timer_.reset();
    if (isa_) RemovePciFunction(isa_);
}

// The function's PCI line stays low: each channel raises its own.
void Via686Card::UpdateLine() {
    for (int c = 0; c < 2; c++)
        if (ports_[c]) ports_[c]->Follow(Channel(c).Interrupt());
}

} // namespace tavro::hw
