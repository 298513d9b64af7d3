// The i8042 and its keyboard: a byte queue towards the host, commands from it.
#include "i8042_chip.h"

namespace tavro::hw {
namespace {
constexpr int kDataWindow = 0, kStatusWindow = 1;
}

I8042Chip::I8042Chip() : RegisterModel("i8042") {
    DeclareRegisters(kDataWindow, {{0, 1, REGF_ACTION}});
    DeclareRegisters(kStatusWindow, {{0, 1, REGF_ACTION}});
    if (!MapWindow(Space::Io, I8042_DATA_PORT, 1, ByteOrder::Little, kDataWindow) ||
        !MapWindow(Space::Io, I8042_STATUS_PORT, 1, ByteOrder::Little, kStatusWindow))
        Note("ports taken");
    AttachLine(I8042_IRQ);
}

I8042Chip::~I8042Chip() {
    SetLine(false);
    UnmapWindow(Space::Io, kDataWindow);
    UnmapWindow(Space::Io, kStatusWindow);
}

void I8042Chip::Send(std::initializer_list<UBYTE> bytes) { Send(std::vector<UBYTE>(bytes)); }

void I8042Chip::Send(const std::vector<UBYTE> &bytes) {
    // Key bytes join the same queue as command replies, so the host reads both in the order they
    // were queued.
    for (UBYTE b : bytes) Answer(b);
}

std::vector<UBYTE> I8042Chip::TakeKeyboardBytes() {
    std::vector<UBYTE> out;
    out.swap(keyboardBytes_);
    return out;
}

std::vector<UBYTE> I8042Chip::TakeControllerCommands() {
    std::vector<UBYTE> out;
    out.swap(commands_);
    return out;
}

void I8042Chip::Answer(UBYTE value) {
    output_.push_back(value);
    // This is the last byte queued, not the last one read. Both a resend request and a read of the
    // empty buffer give it back.
    lastSent_ = value;
    UpdateLine();
}

// The line is a level: it stays high until the queue is empty or the interrupt bit is cleared.
// Bytes queued with the bit off can still be polled, and setting it later raises the line at once.
void I8042Chip::UpdateLine() { SetLine(!output_.empty() && (commandByte_ & I8042_CB_KEYBOARD_IRQ)); }

ULONG I8042Chip::OnRead(int window, ULONG, bool whole) {
    if (window == kStatusWindow) {
        UBYTE status = I8042_STATUS_SYSTEM;
        if (!output_.empty()) status |= I8042_STATUS_OUTPUT_FULL;
        if (faults.stuckBusy) status |= I8042_STATUS_INPUT_FULL;
        return status;
    }
    if (output_.empty()) return lastSent_; // the buffer still shows the last byte
    UBYTE value = output_.front();
    if (whole) {
        output_.pop_front();
        UpdateLine();
    }
    return value;
}

void I8042Chip::OnWrite(int window, ULONG, ULONG value, ULONG) {
    UBYTE v = UBYTE(value);
    // The write is dropped before it is recorded, so neither Take method will report it.
    if (faults.stuckBusy) {
        Note("write ignored: the input buffer never empties");
        return;
    }
    if (window == kStatusWindow) {
        commands_.push_back(v);
        switch (v) {
        // The next data byte now belongs to the controller, replacing any argument the keyboard
        // was waiting for.
        case I8042_CMD_WRITE_COMMAND_BYTE: expect_ = Expect::CommandByte; break;
        case I8042_CMD_READ_COMMAND_BYTE: Answer(commandByte_); break;
        default: break; // aux and keyboard enables have no effect on the keyboard port here
        }
        return;
    }
    if (expect_ == Expect::CommandByte) {
        expect_ = Expect::Nothing;
        commandByte_ = v;
        UpdateLine();
        return;
    }
    ToKeyboard(v);
}

void I8042Chip::ToKeyboard(UBYTE v) {
    keyboardBytes_.push_back(v);
    if (faults.errorStatus) return; // no keyboard: nothing answers
    // A refusal returns before expect_ is touched, so a refused argument can simply be sent again.
    // If the LED byte is refused once, the repeated byte still sets the LEDs.
    if (refuseNext) {
        refuseNext--;
        Answer(PS2KBD_RESEND);
        return;
    }
    Expect was = expect_;
    // The expectation is used up by one byte. That byte is taken as the argument even if its value
    // is also a command code.
    expect_ = Expect::Nothing;
    if (was == Expect::LedByte) {
        leds_ = v;
        Answer(PS2KBD_ACK);
        return;
    }
    if (was == Expect::ScanSet) {
        Answer(PS2KBD_ACK);
        // An argument of 0 asks for the current set, so after a reset the host reads the
        // acknowledge and then 2. Values 1 to 3 select a set; higher ones are acknowledged but
        // change nothing.
        if (v == 0) Answer(scanSet_);
        else if (v <= 3) scanSet_ = v;
        return;
    }
    switch (v) {
    case PS2KBD_RESET:
        // Unread bytes are thrown away first, so the acknowledge is the next byte the host reads.
        output_.clear();
        leds_ = 0;
        scanSet_ = 2;
        Answer(PS2KBD_ACK);
        // A second reset during the delay replaces the first one's self-test, so only one result
        // byte arrives.
        Cancel(selfTest_);
        if (selfTestDelayMicros) selfTest_ = After(selfTestDelayMicros, [this] { Answer(PS2KBD_SELF_TEST_OK); });
        else Answer(PS2KBD_SELF_TEST_OK);
        break;
    case PS2KBD_SET_LEDS:
        expect_ = Expect::LedByte;
        Answer(PS2KBD_ACK);
        break;
    case PS2KBD_SCANCODE_SET:
        expect_ = Expect::ScanSet;
        Answer(PS2KBD_ACK);
        break;
    case PS2KBD_ECHO: Answer(PS2KBD_ECHO_ANSWER); break;
    case PS2KBD_RESEND: Answer(lastSent_); break;
    default: Answer(PS2KBD_ACK); break;
    }
}

} // namespace tavro::hw
