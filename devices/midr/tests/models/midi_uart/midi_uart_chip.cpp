// The MIDI serial card's behaviour: a byte takes 320 microseconds on the wire each way; a
// level interrupt while a port has an enabled interrupt pending.
#include "midi_uart_chip.h"

namespace tavro::hw {

// A driver's register accesses come in through OnRead and OnWrite, and a test's incoming bytes
// through Receive. A byte in either direction ends in a timed callback, which changes the port's
// queue or transmitter state and sets a bit in its irq word. The ports share one interrupt line,
// worked out afresh from irq and control, so a change to either word has to be followed by
// UpdateLine.
MidiUartCard::MidiUartCard(const char *name, UBYTE device) : RegisterModel(name) {
    for (int p = 0; p < MIDIUART_PORTS; p++)
        DeclareRegisters(0, {{ULONG(MIDIUART_PORT(p) + MUART_DATA), 4, REGF_ACTION},
                             {ULONG(MIDIUART_PORT(p) + MUART_STATUS), 4},
                             {ULONG(MIDIUART_PORT(p) + MUART_CONTROL), 4},
                             {ULONG(MIDIUART_PORT(p) + MUART_IRQ), 4, REGF_ACTION}});
    DeclareRegisters(0, {{MUART_ID, 4}});
    FunctionSpec spec;
    spec.device = device;
    spec.vendor = MIDIUART_VENDOR_ID;
    spec.deviceId = MIDIUART_DEVICE_ID;
    spec.revision = 1;
    spec.classCode = MIDIUART_CLASS;
    spec.bars[0] = BarSpec::Registers(MUART_REGISTERS, ByteOrder::Little);
    fn_ = AddPciFunction(spec, this);
    if (!fn_) Note("not on the bus");
}

MidiUartCard::~MidiUartCard() {
    if (fn_) RemovePciFunction(fn_);
}

void MidiUartCard::Receive(int port, UBYTE byte, bool faulty) {
    After(MIDIUART_BYTE_MICROS, [this, port, byte, faulty] {
        Port &p = ports_[port];
        // The depth is checked when the byte arrives, not when Receive is called, so bytes read in
        // the meantime make room. With 16 waiting, the 17th is dropped and irq stays as it was.
        if (p.rx.size() >= MUART_FIFO_DEPTH) {
            Note("receive FIFO full: byte lost");
            return;
        }
        p.rx.push_back(UWORD(byte | ((faulty || faults.errorStatus) ? 0x100 : 0)));
        p.irq |= MUARTF_RXBYTE;
        UpdateLine();
    });
}

ULONG MidiUartCard::OnRead(int, ULONG reg, bool whole) {
    if (reg == MUART_ID) return MIDIUART_ID_VALUE;
    Port &p = ports_[reg / 0x10];
    switch (reg % 0x10) {
    case MUART_DATA: {
        if (p.rx.empty()) return 0;
        const UWORD v = p.rx.front();
        // Only a whole read consumes the byte; a partial one returns the same front byte again.
        // RXBYTE drops once the queue is empty.
        if (whole) {
            p.rx.pop_front();
            if (p.rx.empty()) {
                p.irq &= ~ULONG(MUARTF_RXBYTE);
                UpdateLine();
            }
        }
        return v & 0xFF;
    }
    case MUART_STATUS:
        if (!p.fitted) return 0;
        // An idle fitted port with nothing received reads 0x81; with a faulty byte at the front it
        // reads 0x87. The fault bit describes the front byte only.
        return MUARTF_PRESENT | (p.sending ? 0 : MUARTF_TXREADY) | (p.rx.empty() ? 0 : MUARTF_RXREADY) |
               (!p.rx.empty() && (p.rx.front() & 0x100) ? MUARTF_RXFAULT : 0);
    case MUART_CONTROL: return p.control;
    case MUART_IRQ: return p.irq;
    default: return 0;
    }
}

void MidiUartCard::OnWrite(int, ULONG reg, ULONG value, ULONG) {
    if (reg >= MUART_ID) return;
    Port &p = ports_[reg / 0x10];
    switch (reg % 0x10) {
    case MUART_DATA:
        if (!p.fitted) return;
        if (p.sending) {
            Note("byte written while sending: lost");
            return;
        }
        p.sending = true;
        // With no callback scheduled, sending stays true and later writes are lost.
        if (faults.stuckBusy) return;
        After(MIDIUART_BYTE_MICROS, [this, &p, value] {
            if (p.held) {
                p.doneWhileHeld = true;
                p.heldByte = UBYTE(value);
                return;
            }
            FinishSend(p, UBYTE(value));
        });
        break;
    case MUART_CONTROL:
        p.control = value & (MUARTF_TXDONE | MUARTF_RXBYTE);
        UpdateLine();
        break;
    case MUART_IRQ:
        // Writing 1s clears those bits: irq 0x03 written with 0x02 leaves 0x01.
        p.irq &= ~value;
        UpdateLine();
        break;
    default: break;
    }
}

void MidiUartCard::FinishSend(Port &p, UBYTE byte) {
    p.sending = false;
    p.sent.push_back({byte, Now()});
    p.irq |= MUARTF_TXDONE;
    UpdateLine();
}

void MidiUartCard::HoldTransmit(int port, bool hold) {
    Port &p = ports_[port];
    p.held = hold;
    // Letting go before the byte's time is up finishes nothing here; the callback then finds held
    // false and completes the byte itself.
    if (!hold && p.doneWhileHeld) {
        p.doneWhileHeld = false;
        FinishSend(p, p.heldByte);
    }
}

void MidiUartCard::UpdateLine() {
    bool high = false;
    for (const Port &p : ports_) high |= (p.irq & p.control) != 0;
    SetLine(high);
}

} // namespace tavro::hw
