#ifndef TAVRO_HW_SIISATA_REGS_H
#define TAVRO_HW_SIISATA_REGS_H
// The Serial ATA controllers SiI3114 (four ports) and SiI3512 / SiI3112 (two): PCI
// identities, the per-port transfer-mode registers in configuration space and the bytes
// of BAR 5 their drivers touch. Ports 0 and 1 are also the legacy task files of BARs 0-4.
#include <exec/types.h>

#define SIISATA_VENDOR_ID 0x1095
#define SII3114_DEVICE_ID 0x3114
#define SII3512_DEVICE_ID 0x3512
#define SII3112_DEVICE_ID 0x3112

// Configuration space: a port's transfer-mode double word, drive 0 at bits 1-0, drive 1
// at bits 5-4 (the SiI3512/3112's one drive: bits 1-0 only)
#define SIISATA_CFG_MODE(port) ((port) ? 0x84 : 0x80)
#define SIISATA_MODE_MASK_TWO 0x33
#define SIISATA_MODE_MASK_ONE 0x03

// BAR 5: each port's task file (data at +0 .. status/command at +7, alternate status /
// device control at +0x0A). Ports 2 and 3 exist on the SiI3114 only.
#define SIISATA_MMIO_TASKFILE(port) ((port) < 2 ? 0x80 + 0x40 * (port) : 0x280 + 0x40 * ((port) - 2))
#define SIISATA_MMIO_TASKFILE_BYTES 0x10
#define SIISATA_MMIO_ALTSTATUS 0x0A
// BAR 5 bytes of the SiI3512/3112 set-up: bits 1-0 of 0x14C and 0x1CC (SiI3512 only),
// bits 5, 4, 1 and 0 of 0xB4 and 0xF4
#define SII3512_MMIO_14C 0x14C
#define SII3512_MMIO_1CC 0x1CC
#define SIISATA_MMIO_B4 0xB4
#define SIISATA_MMIO_F4 0xF4

#endif
