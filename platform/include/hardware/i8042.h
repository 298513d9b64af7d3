#ifndef HARDWARE_I8042_H
#define HARDWARE_I8042_H
// The i8042 keyboard controller: two I/O ports and one interrupt line, raised while a
// byte waits in the output buffer and the command byte enables the keyboard interrupt.
#define I8042_DATA_PORT 0x60
#define I8042_STATUS_PORT 0x64 // read: status; write: controller command
#define I8042_IRQ 65

// Status bits
#define I8042_STATUS_OUTPUT_FULL 0x01 // a byte waits at the data port
#define I8042_STATUS_INPUT_FULL 0x02  // the controller has not taken the last write yet
#define I8042_STATUS_SYSTEM 0x04

// Controller commands (written to the status port)
#define I8042_CMD_READ_COMMAND_BYTE 0x20
#define I8042_CMD_WRITE_COMMAND_BYTE 0x60 // the next data byte is the command byte
#define I8042_CMD_DISABLE_AUX 0xA7
#define I8042_CMD_ENABLE_AUX 0xA8
#define I8042_CMD_DISABLE_KEYBOARD 0xAD
#define I8042_CMD_ENABLE_KEYBOARD 0xAE

// Command byte bits
#define I8042_CB_KEYBOARD_IRQ 0x01
#define I8042_CB_AUX_IRQ 0x02
#define I8042_CB_SYSTEM 0x04
#define I8042_CB_TRANSLATE 0x40 // scan-code set 2 is delivered as set 1

// Keyboard commands and answers (through the data port)
#define PS2KBD_SET_LEDS 0xED
#define PS2KBD_ECHO 0xEE
#define PS2KBD_SCANCODE_SET 0xF0
#define PS2KBD_RESEND 0xFE
#define PS2KBD_RESET 0xFF
#define PS2KBD_ACK 0xFA
#define PS2KBD_SELF_TEST_OK 0xAA
#define PS2KBD_ECHO_ANSWER 0xEE

#endif
