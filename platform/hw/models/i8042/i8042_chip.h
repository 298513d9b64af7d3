#ifndef TAVRO_HW_I8042_CHIP_H
#define TAVRO_HW_I8042_CHIP_H
// The i8042 keyboard controller with a PS/2 keyboard behind it (ports and bits in
// <hardware/i8042.h>). The keyboard answers reset (0xFA, then the self-test byte 0xAA),
// set LEDs (0xFA after the command and after the LED byte), scan-code set selection and
// echo; it asks for a resend with 0xFE when told to (`refuseNext`). Keys are sent as the
// set-1 bytes the controller delivers with translation on. Fault switches:
// errorStatus - the keyboard never answers (no keyboard plugged in); stuckBusy - the
// controller never takes a write (input buffer full for good).
#include <tavro/hw_registers.h>
#include <hardware/i8042.h>
#include <deque>
#include <initializer_list>
#include <vector>

namespace tavro::hw {

class I8042Chip : public RegisterModel {
public:
    I8042Chip();
    ~I8042Chip() override;

    // The keyboard sends these bytes (a key's make or break sequence).
    void Send(std::initializer_list<UBYTE> bytes);
    void Send(const std::vector<UBYTE> &bytes);
    // Bytes the host wrote to the keyboard since the last take.
    std::vector<UBYTE> TakeKeyboardBytes();
    // Controller commands written to the status port since the last take.
    std::vector<UBYTE> TakeControllerCommands();
    UBYTE CommandByte() const { return commandByte_; }
    UBYTE Leds() const { return leds_; }
    UBYTE ScanCodeSet() const { return scanSet_; }
    // The next n bytes sent to the keyboard are refused with 0xFE (resend).
    unsigned refuseNext = 0;
    // After a reset's 0xFA the self-test byte follows after this much virtual time.
    UQUAD selfTestDelayMicros = 0;

protected:
    ULONG OnRead(int window, ULONG offset, bool whole) override;
    void OnWrite(int window, ULONG offset, ULONG value, ULONG mask) override;

private:
    void ToKeyboard(UBYTE value);
    void Answer(UBYTE value);
    void UpdateLine();

    std::deque<UBYTE> output_;
    std::vector<UBYTE> keyboardBytes_, commands_;
    UBYTE commandByte_ = I8042_CB_KEYBOARD_IRQ | I8042_CB_SYSTEM | I8042_CB_TRANSLATE;
    UBYTE leds_ = 0, scanSet_ = 2, lastSent_ = 0;
    enum class Expect : UBYTE { Nothing, CommandByte, LedByte, ScanSet } expect_ = Expect::Nothing;
    EventId selfTest_ = 0;
};

} // namespace tavro::hw

#endif
