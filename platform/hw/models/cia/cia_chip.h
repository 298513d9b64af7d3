#ifndef TAVRO_HW_CIA_CHIP_H
#define TAVRO_HW_CIA_CHIP_H
// The first CIA of the classic chip set at its absolute addresses (<hardware/cia.h>),
// with the keyboard on its serial port. The keyboard sends a raw key code as the chip's
// serial byte (rotated one bit left and inverted), which raises the serial-port source;
// the host answers with a handshake: control register A bit 6 set, then cleared. The
// model records each handshake with its virtual-time length. Registers other than the
// serial data, interrupt control and control registers are plain storage.
#include <tavro/hw_registers.h>
#include <hardware/cia.h>
#include <vector>

namespace tavro::hw {

class CiaChip : public RegisterModel {
public:
    CiaChip();
    ~CiaChip() override;
    // The keyboard sends one raw key code (bit 7: released).
    void KeyboardSends(UBYTE code);
    // The host holds the keyboard's data line (control register A bit 6).
    bool LineHeld() const { return (cra_ & CIACRAF_SPMODE) != 0; }
    // Lengths in microseconds of the handshakes ended since the last take.
    std::vector<UQUAD> TakeHandshakes();
    UBYTE InterruptMask() const { return mask_; }

protected:
    ULONG OnRead(int window, ULONG offset, bool whole) override;
    void OnWrite(int window, ULONG offset, ULONG value, ULONG mask) override;

private:
    void UpdateLine() { SetLine((pending_ & mask_) != 0); }
    UBYTE regs_[16] = {};
    UBYTE sdr_ = 0xFF, pending_ = 0, mask_ = 0, cra_ = 0;
    UQUAD heldSince_ = 0;
    std::vector<UQUAD> handshakes_;
};

} // namespace tavro::hw

#endif
