// The native display chips' sync, beam and list registers and the second CIA's clock.
#include "native_chips.h"

namespace tavro::hw {
namespace {
// Serves two register windows, and OnRead and OnWrite split on the window first. A chip write is
// recorded in chip_ and counted in writes_, then may also move the beam or change interrupt bits;
// reads of those take the live fields, and other chip reads come from chip_. CIA accesses turn
// into a register number, and control register B decides where time-of-day writes land.
constexpr int kChipWindow = 0, kCiaWindow = 1;
constexpr ULONG kChipRegisters[] = {CHIP_VPOSR,   CHIP_VHPOSR,  CHIP_VPOSW,  CHIP_COP2LCH, CHIP_COP2LCL,
                                    CHIP_DMACON,  CHIP_INTENA,  CHIP_INTREQ, CHIP_HTOTAL,  CHIP_HSSTOP,
                                    CHIP_VTOTAL,  CHIP_VSSTOP,  CHIP_VBSTRT, CHIP_VBSTOP,  CHIP_BEAMCON0,
                                    CHIP_HSSTRT,  CHIP_VSSTRT,  CHIP_HCENTER};
constexpr UWORD kSetClear = 0x8000;
// CIA registers sit on the even byte of each 256-byte step.
ULONG CiaRegisterAt(int reg) { return ULONG(CIAB_BASE - CIAB_WINDOW_START) + ULONG(reg) * 0x100; }
// Which of the counter's bytes a time-of-day register holds.
int TodShift(int reg) { return (reg - CIAB_TODLOW / 0x100) * 8; }
} // namespace

NativeDisplayChips::NativeDisplayChips() : RegisterModel("nativechips") {
    for (ULONG offset : kChipRegisters) {
        // Writes to these two set or clear bits, so the word written is not the value held
        // afterwards.
        const bool action = offset == CHIP_INTENA || offset == CHIP_INTREQ;
        DeclareRegisters(kChipWindow, {{offset, 2, UBYTE(action ? REGF_ACTION : 0)}});
    }
    for (int reg = 0; reg < 16; reg++) DeclareRegisters(kCiaWindow, {{CiaRegisterAt(reg), 1}});
    if (!MapWindow(Space::Memory, CHIPREGS_BASE, CHIPREGS_SIZE, ByteOrder::Big, kChipWindow))
        Note("chip register addresses taken");
    if (!MapWindow(Space::Memory, CIAB_WINDOW_START, CIAB_WINDOW_SIZE, ByteOrder::Big, kCiaWindow))
        Note("second CIA addresses taken");
}

NativeDisplayChips::~NativeDisplayChips() {
    UnmapWindow(Space::Memory, kCiaWindow);
    UnmapWindow(Space::Memory, kChipWindow);
}

void NativeDisplayChips::PlaceBeam(UWORD line, UBYTE horizontal, bool longFrame) {
    // Eleven bits are kept, so line_ >> 8 fits the three line bits of CHIP_VPOSR: 0x90F becomes
    // 0x10F.
    line_ = UWORD(line & 0x7FF);
    horizontal_ = horizontal;
    longFrame_ = longFrame;
}

// For the interrupt registers this is the raw word, bit 15 included, not the resulting bits. When
// it returns false, value is left untouched.
bool NativeDisplayChips::Written(ULONG offset, UWORD &value) const {
    auto it = chip_.find(offset);
    if (it == chip_.end()) return false;
    value = it->second;
    return true;
}

ULONG NativeDisplayChips::Writes(ULONG offset) const {
    auto it = writes_.find(offset);
    return it == writes_.end() ? 0 : it->second;
}

ULONG NativeDisplayChips::OnRead(int window, ULONG offset, bool) {
    if (window == kCiaWindow) {
        const int reg = int((offset - CiaRegisterAt(0)) / 0x100);
        if (reg * 0x100 == CIAB_CRB) return crb_;
        // Reads give the counter even while control register B sends writes to the alarm. The
        // register two steps above CIAB_TODLOW shifts by 16, so a count of 0x0A0B0C gives 0x0A
        // there.
        if (reg * 0x100 >= CIAB_TODLOW && reg * 0x100 <= CIAB_TODHI) return (tod_ >> TodShift(reg)) & 0xFF;
        return cia_[reg & 15];
    }
    switch (offset) {
    case CHIP_VPOSR: return (longFrame_ ? CHIP_VPOSF_LOF : 0) | (line_ >> 8);
    case CHIP_VHPOSR: return ULONG(line_ & 0xFF) << 8 | horizontal_;
    case CHIP_INTENA: return intena_;
    case CHIP_INTREQ: return intreq_;
    default: {
        auto it = chip_.find(offset);
        return it == chip_.end() ? 0 : it->second;
    }
    }
}

void NativeDisplayChips::OnWrite(int window, ULONG offset, ULONG value, ULONG) {
    if (window == kCiaWindow) WriteCia(int((offset - CiaRegisterAt(0)) / 0x100), UBYTE(value));
    else WriteChip(offset, UWORD(value));
}

void NativeDisplayChips::WriteChip(ULONG offset, UWORD value) {
    chip_[offset] = value;
    writes_[offset]++;
    switch (offset) {
    case CHIP_VPOSW:
        longFrame_ = (value & CHIP_VPOSF_LOF) != 0;
        line_ = UWORD((line_ & 0xFF) | (value & 7) << 8);
        break;
    case CHIP_INTENA:
    case CHIP_INTREQ: {
        UWORD &bits = offset == CHIP_INTENA ? intena_ : intreq_;
        // Bit 15 itself is never stored. From 0x0041, writing 0x8008 gives 0x0049, and then
        // writing 0x0001 gives 0x0048.
        if (value & kSetClear) bits = UWORD(bits | (value & ~kSetClear));
        else bits = UWORD(bits & ~value);
        break;
    }
    default: break;
    }
}

void NativeDisplayChips::WriteCia(int reg, UBYTE value) {
    const ULONG at = ULONG(reg) * 0x100;
    if (at == CIAB_CRB) {
        crb_ = value;
    } else if (at >= CIAB_TODLOW && at <= CIAB_TODHI) {
        // The choice is made anew for each byte, so control register B must be written before the
        // time bytes it is to steer.
        ULONG &target = (crb_ & CIACRBF_ALARM) ? alarm_ : tod_;
        const int shift = TodShift(reg);
        // One byte changes at once and the others stay: 0x99 at shift 8 turns 0x112233 into
        // 0x119933.
        target = (target & ~(0xFFUL << shift)) | ULONG(value) << shift;
    } else {
        cia_[reg & 15] = value;
    }
}

} // namespace tavro::hw
