#ifndef TAVRO_HW_KBDCARD_CHIP_H
#define TAVRO_HW_KBDCARD_CHIP_H
// The floppy expansion card as its keyboard port sees it (PCI 0xE159:0x0001, I/O BAR 0):
// status +0xD4 bit 7 while a key code waits, data +0xD0 (read: the code, bit 7 released;
// write 0: taken, the next code may come). Other registers are plain storage, so the
// set-up writes can be read back. The floppy logic itself is not part of this model.
#include <tavro/hw.h>
#include <deque>
#include <vector>

#define KBDCARD_VENDOR_ID 0xE159
#define KBDCARD_DEVICE_ID 0x0001
#define KBDCARD_DATA 0xD0
#define KBDCARD_STATUS 0xD4
#define KBDCARD_STATUS_KEY 0x80

namespace tavro::hw {

class KeyboardCardChip : public Model {
public:
    KeyboardCardChip();
    ~KeyboardCardChip() override;
    void KeyboardSends(UBYTE code);
    PciFunction *Pci() const { return fn_; }
    UBYTE Register(ULONG offset) const { return regs_[offset & 0xFF]; }
    // Codes the host took (read, then acknowledged) since power-on.
    unsigned Taken() const { return taken_; }
    // Virtual times (microseconds) of the status reads and of the acknowledges.
    std::vector<UQUAD> statusReads, acknowledges;
    ULONG ReadRegister(int window, ULONG offset, unsigned width) override;
    void WriteRegister(int window, ULONG offset, unsigned width, ULONG value) override;

private:
    PciFunction *fn_ = nullptr;
    std::deque<UBYTE> codes_;
    bool shown_ = false; // the front code was read and waits for its acknowledge
    UBYTE regs_[256] = {};
    unsigned taken_ = 0;
};

} // namespace tavro::hw

#endif
