#ifndef TAVRO_HW_VIA686_INTERVAL_TIMER_H
#define TAVRO_HW_VIA686_INTERVAL_TIMER_H
// The south bridge's PC-style interval timer, counter 0: I/O port 0x40 (the counter) and
// 0x43 (control). A control byte for counter 0 with low-then-high access, then the
// count's two bytes (0 stands for 65536), starts it; it then pulses its interrupt line
// 1193180 / count times a second of virtual time. Counters 1 and 2 are not modelled.
#include <tavro/hw.h>

namespace tavro::hw {

class IntervalTimer : public Model {
public:
    static constexpr ULONG kInputHz = 1193180;
    IntervalTimer(const char *name, ULONG line);
    ~IntervalTimer() override;
    ULONG ReadRegister(int window, ULONG offset, unsigned width) override;
    void WriteRegister(int window, ULONG offset, unsigned width, ULONG value) override;

    ULONG Count() const { return count_; }      // the divisor counter 0 runs with (65536 for 0)
    UBYTE Control() const { return control_; }  // the last control byte for counter 0
    bool Running() const { return running_; }
    UQUAD Pulses() const { return pulses_; }    // interrupts raised so far

private:
    void Restart();
    void Schedule();
    ULONG count_ = 0x10000;
    UBYTE control_ = 0;
    bool lowNext_ = true;
    UBYTE low_ = 0;
    bool running_ = false;
    bool scheduled_ = false;
    EventId event_ = 0;
    UQUAD start_ = 0; // when the running count was loaded, in microseconds
    UQUAD periods_ = 0; // periods of it since then
    UQUAD pulses_ = 0;
};

} // namespace tavro::hw

#endif
