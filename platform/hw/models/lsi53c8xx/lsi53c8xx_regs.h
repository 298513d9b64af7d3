#ifndef TAVRO_HW_LSI53C8XX_REGS_H
#define TAVRO_HW_LSI53C8XX_REGS_H
// The 53C8xx PCI SCSI host adapter: PCI identity and the operating registers (byte
// offsets, little-endian). BAR 0 is the register block in I/O space, BAR 1 the same
// registers in memory space. The SCRIPTS instruction format is not part of this sheet:
// the driver's assembler and the model's interpreter each follow the chip's manual.
#include <exec/types.h>

#define LSI_VENDOR_ID 0x1000
#define LSI_DEVICE_ID 0x000F // the 53C875 family; 0x0001-0x001E are members of the line
#define LSI_CLASS 0x010000   // mass storage, SCSI
#define LSI_REGISTER_BYTES 0x80

#define LSI_SCNTL0 0x00
#define LSI_SCNTL1 0x01
#define LSI_SCNTL1_RST 0x08 // assert SCSI RST
#define LSI_SCNTL2 0x02
#define LSI_SCNTL2_SDU 0x80 // a disconnect now would be unexpected
#define LSI_SCNTL3 0x03
#define LSI_SCID 0x04
#define LSI_SCID_RRE 0x40   // respond to reselection
#define LSI_SXFER 0x05
#define LSI_SDID 0x06
#define LSI_GPREG 0x07
#define LSI_GPREG_LED 0x01  // 0: activity LED on
#define LSI_SFBR 0x08
#define LSI_SOCL 0x09
#define LSI_SSID 0x0A
#define LSI_SBCL 0x0B       // REQ 7, ACK 6, BSY 5, SEL 4, ATN 3, MSG 2, C/D 1, I/O 0
#define LSI_DSTAT 0x0C
#define LSI_DSTAT_DFE 0x80  // DMA FIFO empty
#define LSI_DSTAT_ABRT 0x10
#define LSI_DSTAT_SIR 0x04  // SCRIPTS interrupt instruction
#define LSI_DSTAT_IID 0x01  // illegal instruction
#define LSI_SSTAT0 0x0D
#define LSI_SSTAT1 0x0E
#define LSI_SSTAT2 0x0F
#define LSI_DSA 0x10        // 32 bits
#define LSI_ISTAT 0x14
#define LSI_ISTAT_ABRT 0x80
#define LSI_ISTAT_SRST 0x40
#define LSI_ISTAT_SIGP 0x20
#define LSI_ISTAT_CON 0x08
#define LSI_ISTAT_INTF 0x04
#define LSI_ISTAT_SIP 0x02
#define LSI_ISTAT_DIP 0x01
#define LSI_CTEST0 0x18
#define LSI_CTEST1 0x19
#define LSI_CTEST2 0x1A
#define LSI_CTEST3 0x1B
#define LSI_CTEST3_CLF 0x04 // clear the DMA FIFO
#define LSI_TEMP 0x1C       // 32 bits: the return address of CALL
#define LSI_DFIFO 0x20
#define LSI_CTEST4 0x21
#define LSI_CTEST5 0x22
#define LSI_CTEST6 0x23
#define LSI_DBC 0x24        // 24 bits, low byte first
#define LSI_DCMD 0x27
#define LSI_DNAD 0x28       // 32 bits
#define LSI_DSP 0x2C        // 32 bits; writing it starts SCRIPTS there
#define LSI_DSPS 0x30       // 32 bits
#define LSI_SCRATCHA 0x34   // 32 bits
#define LSI_DMODE 0x38
#define LSI_DIEN 0x39
#define LSI_SBR 0x3A
#define LSI_DCNTL 0x3B
#define LSI_DCNTL_IRQD 0x02 // interrupt line disabled
#define LSI_ADDER 0x3C      // 32 bits
#define LSI_SIEN0 0x40
#define LSI_SIEN1 0x41
#define LSI_SIST0 0x42
#define LSI_SIST0_MA 0x80   // phase mismatch
#define LSI_SIST0_CMP 0x40
#define LSI_SIST0_SEL 0x20
#define LSI_SIST0_RSL 0x10  // reselected
#define LSI_SIST0_SGE 0x08
#define LSI_SIST0_UDC 0x04  // unexpected disconnect
#define LSI_SIST0_RST 0x02  // SCSI reset
#define LSI_SIST0_PAR 0x01
#define LSI_SIST1 0x43
#define LSI_SIST1_STO 0x04  // selection time-out
#define LSI_SIST1_GEN 0x02
#define LSI_SIST1_HTH 0x01  // handshake-to-handshake time-out
#define LSI_SLPAR 0x44
#define LSI_SWIDE 0x45
#define LSI_MACNTL 0x46
#define LSI_GPCNTL 0x47     // a 0 bit makes that GPREG bit an output
#define LSI_STIME0 0x48     // bits 7-4 handshake timer, 3-0 selection time-out
#define LSI_STIME1 0x49
#define LSI_RESPID0 0x4A
#define LSI_RESPID1 0x4B
#define LSI_STEST0 0x4C
#define LSI_STEST1 0x4D
#define LSI_STEST2 0x4E
#define LSI_STEST3 0x4F
#define LSI_STEST3_CSF 0x02 // clear the SCSI FIFO
#define LSI_SIDL 0x50       // 16 bits
#define LSI_SODL 0x54       // 16 bits
#define LSI_SBDL 0x58       // 16 bits
#define LSI_SCRATCHB 0x5C   // 32 bits

// SCSI phases as the MSG, C/D and I/O lines give them.
#define LSI_PHASE_DATA_OUT 0
#define LSI_PHASE_DATA_IN 1
#define LSI_PHASE_COMMAND 2
#define LSI_PHASE_STATUS 3
#define LSI_PHASE_MSG_OUT 6
#define LSI_PHASE_MSG_IN 7

#endif
