// The laptop keyboard controller: key bytes wait in a FIFO until the host reads them.
#include "laptopkbd_chip.h"

namespace tavro::hw {

LaptopKeyboardChip::LaptopKeyboardChip() : RegisterModel("laptopkbd") {
    DeclareRegisters(0, {{LAPTOPKBD_CONTROL, 1, REGF_ACTION},
                         {LAPTOPKBD_COUNT, 1},
                         {LAPTOPKBD_ACK, 1, REGF_ACTION},
                         {LAPTOPKBD_FIFO, 1}});
    if (!MapWindow(Space::Io, LAPTOPKBD_PORT_BASE, LAPTOPKBD_WINDOW_SIZE, ByteOrder::Little, 0)) Note("ports taken");
    AttachLine(LAPTOPKBD_IRQ);
}

LaptopKeyboardChip::~LaptopKeyboardChip() {
    // The line is lowered before the window goes, so no interrupt is left standing for a device
    // that can no longer be read.
    SetLine(false);
    UnmapWindow(Space::Io, 0);
}

// Bytes are queued even while the controller is disabled; enabling it later raises the line for
// them.
void LaptopKeyboardChip::Send(std::initializer_list<UBYTE> bytes) {
    for (UBYTE b : bytes) fifo_.push_back(b);
    UpdateLine();
}

ULONG LaptopKeyboardChip::OnRead(int, ULONG offset, bool whole) {
    switch (offset) {
    // The count is held at 255 because the register is one byte wide: 256 waiting bytes would
    // otherwise look like 0. The error switch hides only the count, and the FIFO still delivers.
    case LAPTOPKBD_COUNT: return faults.errorStatus ? 0 : ULONG(fifo_.size() > 255 ? 255 : fifo_.size());
    case LAPTOPKBD_FIFO: {
        if (fifo_.empty()) return 0;
        UBYTE b = fifo_.front();
        if (whole) {
            fifo_.pop_front();
            UpdateLine();
        }
        return b;
    }
    case LAPTOPKBD_CONTROL: return enabled_ ? LAPTOPKBD_CONTROL_ENABLE : 0;
    default: return 0;
    }
}

void LaptopKeyboardChip::OnWrite(int, ULONG offset, ULONG value, ULONG) {
    if (offset == LAPTOPKBD_CONTROL) enabled_ = (value & LAPTOPKBD_CONTROL_ENABLE) != 0;
    else if (offset == LAPTOPKBD_ACK && UBYTE(value) == LAPTOPKBD_ACK_VALUE) acks_++;
    UpdateLine();
}

} // namespace tavro::hw
