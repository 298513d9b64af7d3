#ifndef MIDR_TESTS_MIDI_UART_CHIP_H
#define MIDR_TESTS_MIDI_UART_CHIP_H
// The MIDI serial card's model (registers in midi_uart_regs.h). A byte written while the
// port is still sending is lost (noted); the receive FIFO drops bytes that find it full
// (noted). Fault switches: errorStatus marks every received byte faulty; stuckBusy keeps
// the transmitter busy for ever. A held transmitter finishes its byte only when let go,
// as a port whose receiver holds the line off.
#include <tavro/hw_registers.h>
#include "midi_uart_regs.h"
#include <deque>
#include <vector>

namespace tavro::hw {

class MidiUartCard : public RegisterModel {
public:
    struct Sent {
        UBYTE byte;
        UQUAD at; // virtual time the byte finished
    };
    explicit MidiUartCard(const char *name, UBYTE device = 4);
    ~MidiUartCard() override;
    // A byte arrives on a port's input (after the time a byte takes on the wire).
    void Receive(int port, UBYTE byte, bool faulty = false);
    const std::vector<Sent> &Sent(int port) const { return ports_[port].sent; }
    void SetFitted(int port, bool fitted) { ports_[port].fitted = fitted; }
    void HoldTransmit(int port, bool hold);
    size_t Waiting(int port) const { return ports_[port].rx.size(); }

protected:
    ULONG OnRead(int window, ULONG reg, bool whole) override;
    void OnWrite(int window, ULONG reg, ULONG value, ULONG mask) override;

private:
    struct Port {
        bool fitted = true, sending = false;
        bool held = false, doneWhileHeld = false;
        UBYTE heldByte = 0;
        ULONG control = 0, irq = 0;
        std::deque<UWORD> rx; // bit 8: faulty
        std::vector<struct Sent> sent;
    };
    void UpdateLine();
    void FinishSend(Port &p, UBYTE byte);
    Port ports_[MIDIUART_PORTS];
    PciFunction *fn_ = nullptr;
};

} // namespace tavro::hw

#endif
