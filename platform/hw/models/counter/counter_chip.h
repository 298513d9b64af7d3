#ifndef TAVRO_HW_COUNTER_CHIP_H
#define TAVRO_HW_COUNTER_CHIP_H
// The sample counter chip's model (registers in counter_regs.h). Its fault switches:
// stuck busy (never finishes), error status (finishes with CNTRF_ERROR), short data (makes
// that many values fewer than asked and finishes as if all were there); the frame's own
// switches (no interrupt, spurious interrupts, a frozen register) apply as to any model.
#include <tavro/hw_registers.h>
#include "counter_regs.h"
#include <deque>

namespace tavro::hw {

class CounterChip : public RegisterModel {
public:
    struct Placement {
        UBYTE bus = 0, device = 0, function = 0;
        ULONG interrupt = 0; // 0: the bus chooses
    };
    CounterChip(const char *name, const Placement &where);
    ~CounterChip() override;
    PciFunction *Pci() const { return fn_; }
    // Values made since power-on (what the chip's counter shows).
    ULONG Made() const { return made_; }

protected:
    ULONG OnRead(int window, ULONG reg, bool whole) override;
    void OnWrite(int window, ULONG reg, ULONG value, ULONG mask) override;

private:
    void Start();
    void Step();
    void Finish(bool error);
    void UpdateLine();
    void Reset();

    PciFunction *fn_ = nullptr;
    ULONG control_ = 0, status_ = 0, count_ = 0, first_ = 0, period_ = 0, dmaAddress_ = 0;
    std::deque<ULONG> fifo_;
    std::vector<ULONG> dmaValues_;
    ULONG next_ = 0, left_ = 0, made_ = 0;
    EventId event_ = 0;
};

} // namespace tavro::hw

#endif
