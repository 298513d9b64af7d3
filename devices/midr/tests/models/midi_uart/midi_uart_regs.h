#ifndef MIDR_TESTS_MIDI_UART_REGS_H
#define MIDR_TESTS_MIDI_UART_REGS_H
// A two-port MIDI serial card for the MIDI library's tests: each port sends and receives
// bytes at the MIDI rate (31,250 baud, 320 microseconds a byte). Registers are 32-bit
// little-endian words in BAR 0, sixteen bytes per port.

#define MIDIUART_VENDOR_ID 0xA5A5
#define MIDIUART_DEVICE_ID 0x0D10
#define MIDIUART_CLASS 0x040100 // multimedia, audio
#define MIDIUART_PORTS 2
#define MIDIUART_BYTE_MICROS 320

#define MIDIUART_PORT(p) ((p) * 0x10)
#define MUART_DATA 0x00      // write: send a byte; read: take the oldest received byte
#define MUART_STATUS 0x04
#define MUART_CONTROL 0x08
#define MUART_IRQ 0x0C       // pending interrupts; write 1s to clear
#define MUART_ID 0x40        // read-only: MIDIUART_ID_VALUE
#define MUART_REGISTERS 0x80

#define MIDIUART_ID_VALUE 0x4D494449
#define MUART_FIFO_DEPTH 16

// MUART_STATUS
#define MUARTF_TXREADY 0x01  // a byte may be written
#define MUARTF_RXREADY 0x02  // a received byte waits
#define MUARTF_RXFAULT 0x04  // the waiting byte came with a framing error
#define MUARTF_PRESENT 0x80  // the port is fitted

// MUART_CONTROL and MUART_IRQ
#define MUARTF_TXDONE 0x01   // a byte went out
#define MUARTF_RXBYTE 0x02   // a byte came in

#endif
