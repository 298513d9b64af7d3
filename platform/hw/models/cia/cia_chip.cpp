// The first CIA: its serial port and interrupt control, with the keyboard behind it.
#include "cia_chip.h"

namespace tavro::hw {
namespace {
// Registers sit on the odd byte of each 256-byte step of the window.
ULONG RegisterAt(int reg) { return ULONG(CIAA_BASE - CIAA_WINDOW_START) + ULONG(reg) * 0x100; }
}

// Only the serial data, interrupt control and control A registers get the action flag. The other
// thirteen fall through to regs_ in OnRead and OnWrite.
CiaChip::CiaChip() : RegisterModel("ciaa") {
    for (int reg = 0; reg < 16; reg++) {
        UBYTE flags = (reg == 0xD || reg == 0xE || reg == 0xC) ? REGF_ACTION : 0;
        DeclareRegisters(0, {{RegisterAt(reg), 1, flags}});
    }
    if (!MapWindow(Space::Memory, CIAA_WINDOW_START, CIAA_WINDOW_SIZE, ByteOrder::Big, 0)) Note("addresses taken");
    AttachLine(CIAA_IRQ);
}

CiaChip::~CiaChip() {
    SetLine(false);
    UnmapWindow(Space::Memory, 0);
}

void CiaChip::KeyboardSends(UBYTE code) {
    // Code 0x45 rotates to 0x8A and goes out as 0x75. Its release, 0xC5, goes out as 0x74, so the
    // released bit ends up in bit 0.
    UBYTE rotated = UBYTE((code << 1) | (code >> 7));
    sdr_ = UBYTE(~rotated);
    pending_ |= 1 << CIAICRB_SP;
    UpdateLine();
}

std::vector<UQUAD> CiaChip::TakeHandshakes() {
    std::vector<UQUAD> out;
    out.swap(handshakes_);
    return out;
}

ULONG CiaChip::OnRead(int, ULONG offset, bool whole) {
    int reg = int((offset - RegisterAt(0)) / 0x100);
    switch (reg) {
    case 0xC: return sdr_;
    case 0xD: {
        UBYTE v = pending_;
        // The summary bit goes into the returned copy only, and only a whole read clears the
        // sources and so drops the line.
        if (v & mask_) v |= CIAICRF_IR;
        if (whole) {
            pending_ = 0;
            UpdateLine();
        }
        return v;
    }
    case 0xE: return cra_;
    default: return regs_[reg & 15];
    }
}

void CiaChip::OnWrite(int, ULONG offset, ULONG value, ULONG) {
    int reg = int((offset - RegisterAt(0)) / 0x100);
    UBYTE v = UBYTE(value);
    switch (reg) {
    case 0xC: sdr_ = v; break;
    case 0xD:
        // Bit 7 chooses between adding and removing the named sources: 0x88 enables source 3, 0x08
        // disables it. Enabling a source that is already pending raises the line at once.
        if (v & CIAICRF_SETCLR) mask_ |= UBYTE(v & 0x1F);
        else mask_ &= UBYTE(~v);
        UpdateLine();
        break;
    case 0xE: {
        // Comparing the line before and after the write catches only real edges, so rewriting the
        // same level neither restarts nor ends a handshake. Held at 1000 and released at 1085, it
        // records 85.
        bool wasHeld = LineHeld();
        cra_ = v;
        if (!wasHeld && LineHeld()) heldSince_ = Now();
        if (wasHeld && !LineHeld()) handshakes_.push_back(Now() - heldSince_);
        break;
    }
    default: regs_[reg & 15] = v; break;
    }
}

} // namespace tavro::hw
