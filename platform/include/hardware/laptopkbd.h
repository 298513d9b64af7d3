#ifndef HARDWARE_LAPTOPKBD_H
#define HARDWARE_LAPTOPKBD_H
// The system-on-chip board's keyboard controller: a byte FIFO of key bytes with the
// prefixes 0xF0 and 0xE0, reached through "psc.resource" by register number. Its
// registers sit in an I/O window of 256 ports; its interrupt is level, raised while
// bytes wait and the controller is enabled.
#define LAPTOPKBD_PORT_BASE 0x0700
#define LAPTOPKBD_WINDOW_SIZE 0x100
#define LAPTOPKBD_IRQ 66

#define LAPTOPKBD_CONTROL 0xD0 // write 0x20: key interrupts on
#define LAPTOPKBD_COUNT 0xD4   // read: bytes waiting in the FIFO
#define LAPTOPKBD_ACK 0xCC     // write 0xFF: the bytes read so far are taken
#define LAPTOPKBD_FIFO 0xFC    // read: the next byte

#define LAPTOPKBD_CONTROL_ENABLE 0x20
#define LAPTOPKBD_ACK_VALUE 0xFF
#define LAPTOPKBD_PREFIX_PRESS 0xF0   // before the Fn byte: Fn on
#define LAPTOPKBD_PREFIX_RELEASE 0xE0 // before the Fn byte: Fn off
#define LAPTOPKBD_FN_KEY 0x01

#endif
