/*
 * Puts ATA channels on the PCI bus: each access to a window is turned into calls on the channel,
 * its bus master or the chip's own register map. The constructor builds the channels before it
 * registers the function, and the destructor undoes this in reverse. Channels report interrupt
 * changes through a callback to UpdateLine, which derives the card's line from all of them.
 * Windows 0 to 4 reach just the first two channels.
 */
#include "pci_ide_card.h"

namespace tavro::hw {
namespace {

// The values are the BAR numbers, and their order matters: window / 2 turns 0 and 1 into channel
// 0, and 2 and 3 into channel 1.
enum Window : int { kCommand0 = 0, kControl0 = 1, kCommand1 = 2, kControl1 = 3, kBusMaster = 4, kRegisters = 5 };
constexpr ULONG kAltStatus = 2; // in a control block

// The serial chips show one device per channel; the SiI3114 has four, its third and
// fourth reached only through BAR 5 (their model, siisata/, maps the task files there).
const IdePersonality kPersonalities[] = {
    {"sii3114", 0x1095, 0x3114, 0x018000, 1, 1024, true, 4},
    {"sii3512", 0x1095, 0x3512, 0x018000, 1, 512},
    {"sii3112", 0x1095, 0x3112, 0x018000, 1, 512},
    {"it8212", 0x1283, 0x8212, 0x018000, 2, 16},
};

} // namespace

// Returns a pointer into the static table, which stays valid for the program's life, or null for
// an unknown name. The card keeps a reference to its personality, so one from elsewhere must
// outlive the card.
const IdePersonality *FindIdePersonality(const std::string &name) {
    for (const IdePersonality &p : kPersonalities)
        if (name == p.name) return &p;
    return nullptr;
}

PciIdeCard::PciIdeCard(const char *name, const IdePersonality &personality, const Placement &where, UBYTE revision)
    : RegisterModel(name), personality_(personality) {
    // The bound of 4 is the size of channels_. Slots past the personality's count stay null.
    for (int c = 0; c < personality.channels && c < 4; c++)
        channels_[c] = std::make_unique<AtaChannel>(*this, faults, [this] { UpdateLine(); });
    if (personality.plainRegisters && personality.registerBytes) DeclareBank(kRegisters, 0, personality.registerBytes, 1);
    FunctionSpec spec;
    spec.bus = where.bus;
    spec.device = where.device;
    spec.function = where.function;
    spec.vendor = personality.vendor;
    spec.deviceId = personality.device;
    spec.revision = revision;
    spec.classCode = personality.classCode;
    spec.bars[0] = BarSpec::Io(8);
    spec.bars[1] = BarSpec::Io(4);
    spec.bars[2] = BarSpec::Io(8);
    spec.bars[3] = BarSpec::Io(4);
    // Two bus-master blocks of 8 bytes, one for each of the first two channels.
    spec.bars[4] = BarSpec::Io(16);
    if (personality.registerBytes) spec.bars[5] = BarSpec::Registers(personality.registerBytes, ByteOrder::Little);
    spec.interrupt = where.interrupt;
    fn_ = AddPciFunction(spec, this);
    // The object stays usable without a PCI function; Pci() then returns null.
    if (!fn_) Note("not on the bus");
}

PciIdeCard::~PciIdeCard() {
    // The function leaves the bus before the channels are destroyed, because the register methods
    // use them without a null check.
    if (fn_) RemovePciFunction(fn_);
    for (auto &c : channels_) c.reset();
}

bool PciIdeCard::Attach(int channel, int position, std::unique_ptr<AtaDevice> device) {
    // Checked before indexing, as an unused slot holds no channel. The device was passed by value,
    // so a refused one is destroyed on return.
    if (channel < 0 || channel >= personality_.channels) {
        Note("no channel " + std::to_string(channel) + " on this chip");
        return false;
    }
    if (position < 0 || position >= personality_.drivesPerChannel) {
        Note("no device position " + std::to_string(position) + " on this chip");
        return false;
    }
    channels_[channel]->Attach(position, std::move(device));
    return true;
}

void PciIdeCard::UpdateLine() {
    bool high = false;
    for (int c = 0; c < personality_.channels; c++) {
        if (!channels_[c]) return; // still being built
        // The level is worked out from all channels each time, so one channel dropping its
        // interrupt cannot lower the line while another still holds it.
        high = high || channels_[c]->Interrupt();
    }
    SetLine(high);
}

ULONG PciIdeCard::ReadRegister(int window, ULONG offset, unsigned width) {
    switch (window) {
    case kCommand0:
    case kCommand1: return channels_[window / 2]->ReadCommandBlock(offset, width, true);
    case kControl0:
    case kControl1: {
        ULONG v = 0;
        // Only the byte at offset 2 has content; the others read as 0. A 4-byte read at offset 0
        // therefore returns the status in bits 16-23.
        for (unsigned b = 0; b < width; b++)
            if (offset + b == kAltStatus) v |= ULONG(channels_[window / 2]->ReadAltStatus()) << (8 * b);
        return v;
    }
    case kBusMaster: return ReadBusMaster(offset, width);
    default: return RegisterModel::ReadRegister(window, offset, width);
    }
}

void PciIdeCard::WriteRegister(int window, ULONG offset, unsigned width, ULONG value) {
    switch (window) {
    case kCommand0:
    case kCommand1: channels_[window / 2]->WriteCommandBlock(offset, width, value); return;
    case kControl0:
    case kControl1:
        // Picks out the byte meant for offset 2 and ignores the rest: a 4-byte write of 0x00020000
        // at offset 0 sends 0x02 to device control.
        for (unsigned b = 0; b < width; b++)
            if (offset + b == kAltStatus) channels_[window / 2]->WriteDeviceControl(UBYTE(value >> (8 * b)));
        return;
    case kBusMaster: WriteBusMaster(offset, width, value); return;
    default: RegisterModel::WriteRegister(window, offset, width, value); return;
    }
}

bool PciIdeCard::ReadString(int window, ULONG offset, unsigned width, UBYTE *bytes, ULONG count) {
    if ((window != kCommand0 && window != kCommand1) || offset != ATA_REG_DATA || (width != 2 && width != 4))
        return false;
    // The channel counts 16-bit words: 128 items of width 4 become 256 words, or 512 bytes.
    channels_[window / 2]->ReadDataString(bytes, size_t(count) * (width / 2));
    return true;
}

bool PciIdeCard::WriteString(int window, ULONG offset, unsigned width, const UBYTE *bytes, ULONG count) {
    if ((window != kCommand0 && window != kCommand1) || offset != ATA_REG_DATA || (width != 2 && width != 4))
        return false;
    channels_[window / 2]->WriteDataString(bytes, size_t(count) * (width / 2));
    return true;
}

ULONG PciIdeCard::ReadBusMaster(ULONG offset, unsigned width) {
    ULONG v = 0;
    for (unsigned b = 0; b < width; b++) {
        ULONG at = offset + b;
        // Chosen for each byte, so an access may start at any offset. With the second block at +8,
        // offset 10 is register 2 of channel 1.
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

void PciIdeCard::WriteBusMaster(ULONG offset, unsigned width, ULONG value) {
    // Bytes go in ascending order, each to its own register. A table pointer byte carries a mask
    // for its own lane, so a narrow write leaves the pointer's other bytes as they were.
    for (unsigned b = 0; b < width; b++) {
        ULONG at = offset + b;
        AtaChannel &ch = *channels_[at >= BM_CHANNEL_STRIDE ? 1 : 0];
        ULONG reg = at % BM_CHANNEL_STRIDE;
        UBYTE byte = UBYTE(value >> (8 * b));
        if (reg == BM_COMMAND) ch.WriteBusMasterCommand(byte);
        else if (reg == BM_STATUS) ch.Bm().WriteStatus(byte);
        else if (reg >= BM_PRD) ch.Bm().WriteTablePointer(ULONG(byte) << (8 * (reg - BM_PRD)), 0xFFu << (8 * (reg - BM_PRD)));
    }
    // Runs once after the last byte, whichever registers were written.
    UpdateLine();
}

// An offset never written reads as 0, and reading it adds no entry to the map.
ULONG PciIdeCard::OnRead(int, ULONG offset, bool) {
    auto it = registers_.find(offset);
    return it == registers_.end() ? 0 : it->second;
}

void PciIdeCard::OnWrite(int, ULONG offset, ULONG value, ULONG) { registers_[offset] = value; }

} // namespace tavro::hw
