#ifndef HARDWARE_DMA4XX_H
#define HARDWARE_DMA4XX_H
// The on-chip DMA controller of the PPC440EP and PPC460EX, reached through device control
// registers: a block from 0x300 (PPC440EP) or 0x200 (PPC460EX), numbered here from the
// block's base. Channel 0 copies, channel 1 fills from a fixed source word.
#include <exec/types.h>

#define DMA4XX_DCR_BASE_440EP 0x300
#define DMA4XX_DCR_BASE_460EX 0x200

// One channel's registers, from the channel's first number.
#define DMA4XX_CONTROL 0x00
#define DMA4XX_COUNT 0x01      // copy: bytes; fill: 32-bit words (20 bits)
#define DMA4XX_SOURCE_HI 0x02
#define DMA4XX_SOURCE_LO 0x03
#define DMA4XX_DEST_HI 0x04
#define DMA4XX_DEST_LO 0x05
#define DMA4XX_CHANNEL_COPY 0x00
#define DMA4XX_CHANNEL_FILL 0x10
#define DMA4XX_STATUS 0x20     // shared by the channels
#define DMA4XX_REGISTERS 0x21  // numbers the block spans

#define DMA4XX_COUNT_MASK 0xFFFFF
#define DMA4XX_COPY_BUSY 0x800
#define DMA4XX_FILL_BUSY 0x200
// Status bits a channel sets when it ends (written back as 1 to clear them).
#define DMA4XX_COPY_DONE 0x88800000u
#define DMA4XX_FILL_DONE 0x22200000u
// Control words that start a transfer.
#define DMA4XX_COPY_START 0x81E001E0u
#define DMA4XX_FILL_START 0x85200180u
// PPC460EX: the high address word of the PCI memory space below and above 0xA0000000.
#define DMA4XX_PCI_HI_LOW 0xC
#define DMA4XX_PCI_HI_HIGH 0xD

#endif
