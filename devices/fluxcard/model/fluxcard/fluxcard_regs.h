#ifndef FLUXCARD_REGS_H
#define FLUXCARD_REGS_H
// The floppy card's register sheet: PCI identity and the byte registers of its I/O range,
// shared by the driver and the card model.

#define FLUXCARD_VENDOR_ID 0xE159
#define FLUXCARD_DEVICE_ID 0x0001
#define FLUXCARD_SUBSYS_MK3 0x1212
#define FLUXCARD_SUBSYS_MK4 0x5213
#define FLUXCARD_SUBSYS_MK4_ALT 0x5200
#define FLUXCARD_PCI_SUBSYS_VENDOR 0x2C // configuration word
#define FLUXCARD_IO_SIZE 0x100

// Probe and configuration
#define FCR_PROBE0 0x00
#define FCR_PROBE1 0x01
#define FCR_PROBE2 0x02 // 0xE3 on the MK4, 0x00 on the MK3
#define FCR_BANK 0x03   // bank and configuration control
#define FCR_PROBE4 0x04
#define FCR_PROBE5 0x05
#define FCR_CONFIG_READY 0x07 // bit 3: the logic takes the next configuration byte
#define FCR_PROBE29 0x29
#define FCR_PROBE2B 0x2B
#define FCR_CONFIG_DATA 0xC0 // write: configuration byte; read: joystick port lines
#define FCR_JOY0_BUTTON 0xC8
#define FCR_SID_PULLUP 0xD0 // bank 0x81
#define FCR_SID_DATA 0xD8
#define FCR_SID_ADDRESS 0xDC

// Floppy controller
#define FCR_DATA 0xE0     // card memory; the address advances on every access
#define FCR_ADDRESS 0xE4  // write 0: address back to 0; read: ends a timed read or write
#define FCR_STATUS 0xE8   // read: status; write: control
#define FCR_CLOCK 0xEC    // sample clock and mode
#define FCR_START_A 0xF0  // read: read now; write: index-synchronised write
#define FCR_START_B 0xF4  // read: index-synchronised read; write: write now
#define FCR_RAW_READ 0xF8 // write 1: raw read now

#define FC_BANK_NORMAL 0x41
#define FC_BANK_SID 0x81
#define FC_BANK_CONFIG_RESET 0x00
#define FC_BANK_CONFIG_BIT 0x02
#define FC_CONFIG_READY_BIT 0x08
#define FC_CONFIG_BYTES 59217
#define FC_STATUS_UNCONFIGURED 0x0A // what the status reads before the MK4 logic is loaded

#define FC_CLOCK_28MHZ 0x80
#define FC_CLOCK_14MHZ 0x00
#define FC_CLOCK_56MHZ 0xC0
#define FC_CLOCK_WRITE_MODE 0x8A

// Control bits (all active low)
#define FCC_DENSITY 0x01
#define FCC_MOTOR0 0x02
#define FCC_SELECT0 0x04
#define FCC_SELECT1 0x08
#define FCC_DIRECTION 0x10 // set: towards track 0
#define FCC_MOTOR1 0x20
#define FCC_SIDE0 0x40     // set: side 0
#define FCC_STEP 0x80      // the step happens as the bit goes clear

// Status bits
#define FCS_HD_DISK 0x01
#define FCS_TRACK0 0x04      // clear: head at track 0
#define FCS_WRITE_ENABLE 0x08 // clear: write-protected
#define FCS_CHANGE 0x20      // clear: disk-change (or ready) line active
#define FCS_WRITE_IDLE 0x40  // clear while an index-synchronised write runs
#define FCS_READ_IDLE 0x80   // clear while an index-synchronised read runs

#endif
