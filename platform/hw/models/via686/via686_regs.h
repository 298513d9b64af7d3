#ifndef TAVRO_HW_VIA686_REGS_H
#define TAVRO_HW_VIA686_REGS_H
// The VIA 686B south bridge's IDE function and its ISA bridge: PCI identities, the fixed
// compatibility addresses and interrupt numbers, and the IDE timing registers in
// configuration space. BAR 4 is the bus master (second channel at +8); BARs 0-3 the
// channels' blocks where a board's firmware maps them there instead.
#include <exec/types.h>

#define VIA_VENDOR_ID 0x1106
#define VIA_IDE_DEVICE_ID 0x0571
#define VIA_ISA_DEVICE_ID 0x0686
#define VIA_IDE_CLASS 0x01018A // IDE, both channels programmable, bus master

// Compatibility addresses (I/O space) and interrupt numbers of the two channels
#define VIA_LEGACY_CMD(ch) ((ch) ? 0x170 : 0x1F0)
#define VIA_LEGACY_ALT(ch) ((ch) ? 0x376 : 0x3F6)
#define VIA_IRQ(ch) ((ch) ? 31 : 30)

// The ISA bridge's interval timer: counter 0 and control ports, and the interrupt its
// counter 0 raises
#define VIA_TIMER_PORTS 0x40
#define VIA_TIMER_IRQ 16

// IDE function configuration registers; drive n is unit n (channel n / 2, drive n % 2)
#define VIA_CFG_ENABLE 0x40
#define VIA_CFG_BUFFERS 0x41
#define VIA_CFG_MODE 0x42
#define VIA_CFG_MISC 0x44
#define VIA_CFG_FIFO 0x46
#define VIA_CFG_DATA_TIMING(n) (0x4B - (n))
#define VIA_CFG_ADDR_SETUP 0x4C
#define VIA_CFG_CMD_TIMING(ch) (0x4F - (ch))
#define VIA_CFG_UDMA_TIMING(n) (0x53 - (n))

// ISA bridge configuration registers the IDE set-up writes
#define VIA_ISA_CFG_46 0x46
#define VIA_ISA_CFG_47 0x47
#define VIA_ISA_CFG_4A 0x4A

#endif
