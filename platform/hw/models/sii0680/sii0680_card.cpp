#include "sii0680_card.h"

namespace tavro::hw {
namespace {
enum Window : int { kCommand0 = 0, kControl0 = 1, kCommand1 = 2, kControl1 = 3, kBusMaster = 4, kMmio = 5 };
constexpr ULONG kAltStatus = 2; // in a control block
} // namespace

Sii0680Card::Sii0680Card(const char *name, const Placement &where, const Options &options)
    : RegisterModel(name), options_(options) {
    for (int c = 0; c < 2; c++) channels_[c] = std::make_unique<AtaChannel>(*this, faults, [this] { UpdateLine(); });
    for (int c = 0; c < 2; c++) {
        ULONG base = SII_MMIO_CHANNEL(c);
        DeclareRegisters(kMmio, {{base + SII_MMIO_CONFIG, 1},
                                 {base + SII_MMIO_TASKFILE_TIMING, 2},
                                 {base + SII_MMIO_PIO_TIMING(0), 2},
                                 {base + SII_MMIO_PIO_TIMING(1), 2},
                                 {base + SII_MMIO_UDMA_TIMING(0), 2},
                                 {base + SII_MMIO_UDMA_TIMING(1), 2},
                                 {base + SII_MMIO_MODE, 1}});
    }
    FunctionSpec spec;
    spec.bus = where.bus;
    spec.device = where.device;
    spec.function = where.function;
    spec.vendor = SII0680_VENDOR_ID;
    spec.deviceId = SII0680_DEVICE_ID;
    spec.revision = options.revision;
    spec.classCode = SII0680_CLASS;
    spec.bars[0] = BarSpec::Io(8);
    spec.bars[1] = BarSpec::Io(4);
    spec.bars[2] = BarSpec::Io(8);
    spec.bars[3] = BarSpec::Io(4);
    spec.bars[4] = BarSpec::Io(16);
    spec.bars[5] = BarSpec::Registers(SII_MMIO_SIZE, ByteOrder::Little);
    spec.interrupt = where.interrupt;
    fn_ = AddPciFunction(spec, this);
    if (!fn_) {
        Note("not on the bus");
        return;
    }
    fn_->SetConfigValue(SII_CFG_CLOCK, 1, options.clock);
}

Sii0680Card::~Sii0680Card() {
    if (fn_) RemovePciFunction(fn_);
    channels_[0].reset();
    channels_[1].reset();
}

void Sii0680Card::Attach(int channel, int position, std::unique_ptr<AtaDevice> device) {
    channels_[channel & 1]->Attach(position, std::move(device));
}

ULONG Sii0680Card::Timing(ULONG offset) const {
    auto it = mmio_.find(offset);
    return it == mmio_.end() ? 0 : it->second;
}

void Sii0680Card::UpdateLine() {
    if (!channels_[0] || !channels_[1]) return;
    SetLine(channels_[0]->Interrupt() || channels_[1]->Interrupt());
}

ULONG Sii0680Card::ReadRegister(int window, ULONG offset, unsigned width) {
    switch (window) {
    case kCommand0:
    case kCommand1: return channels_[window / 2]->ReadCommandBlock(offset, width, true);
    case kControl0:
    case kControl1: {
        ULONG v = 0;
        for (unsigned b = 0; b < width; b++)
            if (offset + b == kAltStatus) v |= ULONG(channels_[window / 2]->ReadAltStatus()) << (8 * b);
        return v;
    }
    case kBusMaster: return ReadBusMaster(offset, width);
    default: return RegisterModel::ReadRegister(window, offset, width);
    }
}

void Sii0680Card::WriteRegister(int window, ULONG offset, unsigned width, ULONG value) {
    switch (window) {
    case kCommand0:
    case kCommand1: channels_[window / 2]->WriteCommandBlock(offset, width, value); return;
    case kControl0:
    case kControl1:
        for (unsigned b = 0; b < width; b++)
            if (offset + b == kAltStatus) channels_[window / 2]->WriteDeviceControl(UBYTE(value >> (8 * b)));
        return;
    case kBusMaster: WriteBusMaster(offset, width, value); return;
    default: RegisterModel::WriteRegister(window, offset, width, value); return;
    }
}

ULONG Sii0680Card::ReadBusMaster(ULONG offset, unsigned width) {
    ULONG v = 0;
    for (unsigned b = 0; b < width; b++) {
        ULONG at = offset + b;
        BusMaster &bm = channels_[at >= BM_CHANNEL_STRIDE ? 1 : 0]->Bm();
        ULONG reg = at % BM_CHANNEL_STRIDE;
        UBYTE byte = 0;
        if (reg == BM_COMMAND) byte = bm.Command();
        else if (reg == BM_STATUS) byte = bm.Status();
        else if (reg >= BM_PRD) byte = UBYTE(bm.TablePointer() >> (8 * (reg - BM_PRD)));
        v |= ULONG(byte) << (8 * b);
    }
    return v;
}

void Sii0680Card::WriteBusMaster(ULONG offset, unsigned width, ULONG value) {
    for (unsigned b = 0; b < width; b++) {
        ULONG at = offset + b;
        AtaChannel &ch = *channels_[at >= BM_CHANNEL_STRIDE ? 1 : 0];
        ULONG reg = at % BM_CHANNEL_STRIDE;
        UBYTE byte = UBYTE(value >> (8 * b));
        if (reg == BM_COMMAND) ch.WriteBusMasterCommand(byte);
        else if (reg == BM_STATUS) ch.Bm().WriteStatus(byte);
        else if (reg >= BM_PRD) ch.Bm().WriteTablePointer(ULONG(byte) << (8 * (reg - BM_PRD)), 0xFFu << (8 * (reg - BM_PRD)));
    }
    UpdateLine();
}

ULONG Sii0680Card::OnRead(int, ULONG offset, bool) { return Timing(offset); }

void Sii0680Card::OnWrite(int, ULONG offset, ULONG value, ULONG) { mmio_[offset] = value; }

// The clock select takes what is written unless the card's clock is stuck.
bool Sii0680Card::ConfigWrite(PciFunction &fn, ULONG offset, unsigned width, ULONG value) {
    if (!options_.clockStuck || offset > SII_CFG_CLOCK || offset + width <= SII_CFG_CLOCK) return false;
    for (unsigned b = 0; b < width; b++)
        if (offset + b != SII_CFG_CLOCK) fn.SetConfigValue(offset + b, 1, (value >> (8 * b)) & 0xFF);
    Note("clock select write ignored");
    return true;
}

} // namespace tavro::hw
