#ifndef TAVRO_HW_PPC460SATA_REGS_H
#define TAVRO_HW_PPC460SATA_REGS_H
// The PPC460EX's own Serial ATA controller: one port, one drive, the task file memory
// mapped at a fixed address with the registers 4 bytes apart, and a fixed interrupt.
#include <exec/types.h>

#define PPC460SATA_BASE 0xE20D1000u
#define PPC460SATA_SIZE 0x100
#define PPC460SATA_IRQ 112
#define PPC460SATA_REG(n) ((n) * 4)  // task-file register n (ATA_REG_*); data is 16-bit
#define PPC460SATA_ALTSTATUS 0x20    // alternate status / device control
#define PPC460SATA_INTPENDING 0x78   // 32-bit
#define PPC460SATA_INT_DRIVE 0x80    // the drive's interrupt is pending

#endif
