#ifndef TAVRO_HW_NATIVE_CHIPS_H
#define TAVRO_HW_NATIVE_CHIPS_H
// The native display chips' registers that the graphics side programs
// (<hardware/display_chips.h>): the programmable sync and vertical-blank registers, the
// beam position, the second copper list location, interrupt enable and request, and the
// second CIA's time-of-day counter. The beam does not run by itself: a test places it.
// Sync, blank, beam-control and list registers keep the last value written (a read gives
// it back); interrupt enable and request take set/clear writes (bit 15 chooses). The
// time-of-day bytes go to the counter while control register B's bit 7 is clear and to
// the alarm while it is set; the counter does not tick. No fault switch has a meaning
// here.
#include <tavro/hw_registers.h>
#include <hardware/display_chips.h>
#include <map>

namespace tavro::hw {

class NativeDisplayChips : public RegisterModel {
public:
    NativeDisplayChips();
    ~NativeDisplayChips() override;
    // Where the beam is: line 0-2047, horizontal position 0-255, and the frame kind.
    void PlaceBeam(UWORD line, UBYTE horizontal, bool longFrame);
    bool LongFrame() const { return longFrame_; }
    // The last value written to a chip register (offset from CHIPREGS_BASE); false when it
    // was never written.
    bool Written(ULONG offset, UWORD &value) const;
    // How many writes a chip register got.
    ULONG Writes(ULONG offset) const;
    UWORD InterruptsEnabled() const { return intena_; }
    UWORD InterruptsRequested() const { return intreq_; }
    ULONG TimeOfDay() const { return tod_; }
    ULONG Alarm() const { return alarm_; }
    UBYTE ControlB() const { return crb_; }

protected:
    ULONG OnRead(int window, ULONG offset, bool whole) override;
    void OnWrite(int window, ULONG offset, ULONG value, ULONG mask) override;

private:
    void WriteChip(ULONG offset, UWORD value);
    void WriteCia(int reg, UBYTE value);
    UWORD line_ = 0;
    UBYTE horizontal_ = 0;
    bool longFrame_ = false;
    UWORD intena_ = 0, intreq_ = 0;
    std::map<ULONG, UWORD> chip_;   // offset -> last value written
    std::map<ULONG, ULONG> writes_; // offset -> writes
    UBYTE cia_[16] = {};
    ULONG tod_ = 0, alarm_ = 0;
    UBYTE crb_ = 0;
};

} // namespace tavro::hw

#endif
