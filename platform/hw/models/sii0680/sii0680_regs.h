#ifndef TAVRO_HW_SII0680_REGS_H
#define TAVRO_HW_SII0680_REGS_H
// The SiI0680 parallel-ATA controller: PCI identity, its configuration registers and the
// channel timing block in the memory-mapped registers (BAR 5). BARs 0-3 are the two
// channels' command and control blocks, BAR 4 the bus master (second channel at +8).
#include <exec/types.h>

#define SII0680_VENDOR_ID 0x1095
#define SII0680_DEVICE_ID 0x0680
#define SII0680_CLASS 0x018000 // mass storage, other

// Configuration space
#define SII_CFG_80 0x80
#define SII_CFG_84 0x84
#define SII_CFG_CLOCK 0x8A      // bits 0x30: IDE clock select
#define SII_CLOCK_MASK 0x30
#define SII_CLOCK_133 0x10
#define SII_CFG_CH0_TIMING 0xA0 // 0xA1 config, 0xA2 task file, 0xA4/0xA6 PIO, 0xA8/0xAA, 0xAC/0xAE
#define SII_CFG_CH1_TIMING 0xB0

// BAR 5: channel timing blocks (little-endian), channel 0 at 0xA0, channel 1 at 0xE0
#define SII_MMIO_SIZE 256
#define SII_MMIO_CHANNEL(n) ((n) ? 0xE0 : 0xA0)
#define SII_MMIO_CONFIG 0x01        // bit 0: IORDY flow control
#define SII_MMIO_TASKFILE_TIMING 0x02
#define SII_MMIO_PIO_TIMING(d) (0x04 + 2 * (d))
#define SII_MMIO_UDMA_TIMING(d) (0x0C + 2 * (d)) // low 6 bits
#define SII_MMIO_MODE 0x14          // bits 0-1 drive 0, bits 4-5 drive 1
#define SII_IORDY 0x01

#endif
