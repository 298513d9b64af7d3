// The floppy card's keyboard port: one key code at a time, each taken by a write of 0.
#include "kbdcard_chip.h"

namespace tavro::hw {

KeyboardCardChip::KeyboardCardChip() : Model("kbdcard") {
    FunctionSpec spec;
    spec.device = 6;
    spec.vendor = KBDCARD_VENDOR_ID;
    spec.deviceId = KBDCARD_DEVICE_ID;
    spec.bars[0] = BarSpec::Io(256);
    fn_ = AddPciFunction(spec, this);
    if (!fn_) Note("not on the bus");
}

KeyboardCardChip::~KeyboardCardChip() {
    if (fn_) RemovePciFunction(fn_);
}

void KeyboardCardChip::KeyboardSends(UBYTE code) { codes_.push_back(code); }

ULONG KeyboardCardChip::ReadRegister(int, ULONG offset, unsigned) {
    offset &= 0xFF;
    if (offset == KBDCARD_STATUS) {
        statusReads.push_back(Now());
        // The key bit drops once the code has been read, and stays low until the acknowledge even
        // if more codes wait.
        return (!codes_.empty() && !shown_) ? KBDCARD_STATUS_KEY : 0;
    }
    if (offset == KBDCARD_DATA) {
        if (codes_.empty()) return 0;
        // Reading does not remove the code, so repeated reads return the same one until it is
        // acknowledged.
        shown_ = true;
        return codes_.front();
    }
    return regs_[offset];
}

void KeyboardCardChip::WriteRegister(int, ULONG offset, unsigned, ULONG value) {
    offset &= 0xFF;
    regs_[offset] = UBYTE(value);
    // A 0 written before the code was read acknowledges nothing, so no code is lost unseen. With
    // two codes waiting, read then write 0 brings up the second.
    if (offset == KBDCARD_DATA && UBYTE(value) == 0 && shown_) {
        codes_.pop_front();
        shown_ = false;
        taken_++;
        acknowledges.push_back(Now());
    }
}

} // namespace tavro::hw
