#ifndef TAVRO_HW_LAPTOPKBD_CHIP_H
#define TAVRO_HW_LAPTOPKBD_CHIP_H
// The system-on-chip board's keyboard controller (registers in <hardware/laptopkbd.h>):
// a FIFO of key bytes, its count, an acknowledge and an enable. The line is high while
// the controller is enabled and bytes wait. Fault switch: errorStatus - the count reads
// 0 whatever waits (a controller that lost its bytes).
#include <tavro/hw_registers.h>
#include <hardware/laptopkbd.h>
#include <deque>
#include <initializer_list>

namespace tavro::hw {

class LaptopKeyboardChip : public RegisterModel {
public:
    LaptopKeyboardChip();
    ~LaptopKeyboardChip() override;
    void Send(std::initializer_list<UBYTE> bytes);
    bool Enabled() const { return enabled_; }
    // Acknowledges written since power-on.
    unsigned Acknowledged() const { return acks_; }

protected:
    ULONG OnRead(int window, ULONG offset, bool whole) override;
    void OnWrite(int window, ULONG offset, ULONG value, ULONG mask) override;

private:
    void UpdateLine() { SetLine(enabled_ && !fifo_.empty()); }
    std::deque<UBYTE> fifo_;
    bool enabled_ = false;
    unsigned acks_ = 0;
};

} // namespace tavro::hw

#endif
