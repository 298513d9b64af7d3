#ifndef HARDWARE_DISPLAY_CHIPS_H
#define HARDWARE_DISPLAY_CHIPS_H
// The native display chips at their absolute addresses: 16-bit registers from the chip
// register base, and the second CIA (registers on the even byte of each 256-byte step).
#define CHIPREGS_BASE 0xDFF000
#define CHIPREGS_SIZE 0x200

#define CHIP_VPOSR 0x004    // read: bit 15 long frame, bits 2-0 beam line bits 10-8
#define CHIP_VHPOSR 0x006   // read: bits 15-8 beam line bits 7-0, bits 7-0 horizontal position
#define CHIP_VPOSW 0x02A    // write: the first beam-position word
#define CHIP_COP2LCH 0x084  // second copper list location, high and low word
#define CHIP_COP2LCL 0x086
#define CHIP_DMACON 0x096
#define CHIP_INTENA 0x09A
#define CHIP_INTREQ 0x09C
#define CHIP_HTOTAL 0x1C0
#define CHIP_HSSTOP 0x1C2
#define CHIP_VTOTAL 0x1C8
#define CHIP_VSSTOP 0x1CA
#define CHIP_VBSTRT 0x1CC
#define CHIP_VBSTOP 0x1CE
#define CHIP_BEAMCON0 0x1DC
#define CHIP_HSSTRT 0x1DE
#define CHIP_VSSTRT 0x1E0
#define CHIP_HCENTER 0x1E2

#define CHIP_VPOSF_LOF 0x8000 // the long-frame bit of the first beam-position word
// Interrupt enable and request writes: bit 15 set sets the other bits given, clear clears them.
#define CHIP_INTF_SETCLR 0x8000
#define CHIP_INTF_CHIP_QUEUE 0x0040 // the chips finished an entry of the graphics base's chip queue

#define CIAB_BASE 0xBFD000
#define CIAB_WINDOW_START 0xBFD000
#define CIAB_WINDOW_SIZE 0x1000
// Time-of-day counter bytes and control register B, from CIAB_BASE.
#define CIAB_TODLOW 0x800
#define CIAB_TODMID 0x900
#define CIAB_TODHI 0xA00
#define CIAB_CRB 0xF00
#define CIACRBF_ALARM 0x80 // set: time-of-day writes set the alarm, clear: the counter

#endif
