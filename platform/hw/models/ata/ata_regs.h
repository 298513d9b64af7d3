#ifndef TAVRO_HW_ATA_REGS_H
#define TAVRO_HW_ATA_REGS_H
// The ATA task file and the bus-master IDE registers as every parallel and serial ATA
// controller of the machine shows them: offsets, status and control bits, command codes.
// Drivers and models share this sheet.
#include <exec/types.h>

// Command block, from the channel's command base
#define ATA_REG_DATA 0
#define ATA_REG_ERROR 1    // read
#define ATA_REG_FEATURES 1 // write
#define ATA_REG_COUNT 2
#define ATA_REG_LBA_LOW 3
#define ATA_REG_LBA_MID 4
#define ATA_REG_LBA_HIGH 5
#define ATA_REG_DEVICE 6
#define ATA_REG_STATUS 7  // read
#define ATA_REG_COMMAND 7 // write
// Control block: alternate status (read) and device control (write) share one address.

// Status
#define ATA_SR_BSY 0x80
#define ATA_SR_DRDY 0x40
#define ATA_SR_DF 0x20
#define ATA_SR_DSC 0x10
#define ATA_SR_DRQ 0x08
#define ATA_SR_ERR 0x01

// Error
#define ATA_ER_ABRT 0x04

// Device control
#define ATA_DC_NIEN 0x02
#define ATA_DC_SRST 0x04
#define ATA_DC_HOB 0x80

// Device register
#define ATA_DEV_LBA 0x40
#define ATA_DEV_DEV 0x10

// Interrupt reason of packet devices (the count register)
#define ATAPI_IR_COD 0x01
#define ATAPI_IR_IO 0x02

// Commands
#define ATA_CMD_DEVICE_RESET 0x08
#define ATA_CMD_READ_SECTORS 0x20
#define ATA_CMD_READ_SECTORS_EXT 0x24
#define ATA_CMD_READ_DMA_EXT 0x25
#define ATA_CMD_READ_MULTIPLE_EXT 0x29
#define ATA_CMD_WRITE_SECTORS 0x30
#define ATA_CMD_WRITE_SECTORS_EXT 0x34
#define ATA_CMD_WRITE_DMA_EXT 0x35
#define ATA_CMD_WRITE_MULTIPLE_EXT 0x39
#define ATA_CMD_EXECUTE_DIAGNOSTIC 0x90
#define ATA_CMD_PACKET 0xA0
#define ATA_CMD_IDENTIFY_PACKET 0xA1
#define ATA_CMD_READ_MULTIPLE 0xC4
#define ATA_CMD_WRITE_MULTIPLE 0xC5
#define ATA_CMD_SET_MULTIPLE 0xC6
#define ATA_CMD_READ_DMA 0xC8
#define ATA_CMD_WRITE_DMA 0xCA
#define ATA_CMD_STANDBY_IMMEDIATE 0xE0
#define ATA_CMD_IDLE_IMMEDIATE 0xE1
#define ATA_CMD_SLEEP 0xE6
#define ATA_CMD_FLUSH_CACHE 0xE7
#define ATA_CMD_IDENTIFY 0xEC
#define ATA_CMD_SET_FEATURES 0xEF

// SET FEATURES subcommands (features register)
#define ATA_SF_WCACHE_ON 0x02
#define ATA_SF_XFER_MODE 0x03
#define ATA_SF_WCACHE_OFF 0x82
#define ATA_SF_RLA_ON 0xAA

// Transfer mode values of SET FEATURES 0x03 (the count register)
#define ATA_XFER_PIO(n) (0x08 + (n))
#define ATA_XFER_MWDMA(n) (0x20 + (n))
#define ATA_XFER_UDMA(n) (0x40 + (n))

// Bus-master IDE, per channel (the second channel at +8)
#define BM_COMMAND 0
#define BM_STATUS 2
#define BM_PRD 4
#define BM_CHANNEL_STRIDE 8
#define BM_CMD_START 0x01
#define BM_CMD_TO_MEMORY 0x08 // the device's data goes into memory (a read command)
#define BM_SR_ACTIVE 0x01
#define BM_SR_ERROR 0x02
#define BM_SR_INTERRUPT 0x04
#define BM_SR_DMA0 0x20 // drive 0 may do DMA
#define BM_SR_DMA1 0x40
#define BM_SR_SIMPLEX 0x80

// A physical region descriptor: little-endian in memory.
#define PRD_LAST 0x8000
#define PRD_ENTRY_SIZE 8

#endif
