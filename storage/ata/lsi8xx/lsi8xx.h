#ifndef LSI8XX_H
#define LSI8XX_H
// The SCSI host adapter's chip part: the adapter (registers, interrupts, the SCRIPTS
// program that runs each command on the bus) and the commands built on it (sense and
// retries, pass-through, block transfers, the bus scan). Units are SCSI targets on LUN
// 0, one per SCSI ID; one adapter is served (its program, command record and target table
// are the driver's, not a chip's).
#include "../framework/ide_framework.h"

// One row per SCSI ID, filled by the bus scan.
struct scsi_target {
    UBYTE target;  // 0xFF: no answer recorded
    UBYTE lun;
    UBYTE type;    // peripheral device type; 0x1F: no usable device
    UBYTE removable;
    char vendor[41];
    char product[21];
    char revision[9];
};

// The one command record. The chip moves the first four fields and the data by DMA.
struct scsi_ccb {
    UBYTE cdb[16];
    UBYTE msg_out;      // IDENTIFY, disconnect allowed, LUN 0
    UBYTE msg_in[8];    // the message byte and up to 7 extended-message bytes
    UBYTE status_byte;  // from the STATUS phase
    UBYTE target;
    UBYTE lun;
    APTR data;
    UBYTE cdb_length;
    ULONG data_length;  // 24 bits reach the chip
    UBYTE sense[14];
    ULONG status_code;  // the outcome of execute_script (LSI_STATUS_*)
    ULONG transferred;  // data length less the chip's count left at the last phase mismatch
    UBYTE direction;    // 1: data in (the program follows the target's phase)
    UBYTE data_short;   // the data phase ended before its count: transferred holds what moved
    ULONG alloc_size;
};

// Status codes: a program interrupt's operand, or what the driver made of an interrupt.
#define LSI_STATUS_NO_MSG_OUT 1
#define LSI_STATUS_ILLEGAL_PHASE 2
#define LSI_STATUS_NO_MSG_IN 3
#define LSI_STATUS_BAD_MESSAGE 4
#define LSI_STATUS_DATA_IN 5
#define LSI_STATUS_DATA_OUT 6
#define LSI_STATUS_RESELECT 7
#define LSI_STATUS_NO_COMMAND 8
#define LSI_STATUS_LONG_MESSAGE 9
#define LSI_STATUS_COMPLETE 0x10000000
#define LSI_STATUS_INTFLY 0x80
#define LSI_STATUS_SEL_TIMEOUT 0x101
#define LSI_STATUS_HANDSHAKE 0x102
#define LSI_STATUS_PHASE 0x103
#define LSI_STATUS_DISCONNECT 0x104

struct lsi_adapter {
    struct scsi_target targets[16];
    ULONG device_count;
    ULONG mmio_base;
    volatile ULONG status[3];     // queued by the interrupt service; 0 = free
    ULONG *program;
    ULONG program_size;
    UWORD scsi_ien;               // SIEN1 << 8 | SIEN0
    UBYTE dma_ien;
    struct scsi_ccb *ccb;
    // Delays in the start-up task (the port task uses its own timer).
    struct MsgPort *startup_timer_port;
    struct TimeRequest *startup_timer;
};

extern struct lsi_adapter lsi;

// Adapter (adapter.cpp)
void lsi_delay(struct ide_port *port, ULONG micros);
void ide_initchip(struct ide_chip *chip);
ULONG lsi_install_handler(struct ide_port *port);
ULONG scsi_irq_service(struct ide_port *port);
void execute_script(struct ide_port *port, struct scsi_ccb *ccb);
void lsi_close_startup_timer(void);
// The program (scripts.cpp): written for a command, addresses physical.
struct lsi_program_addresses {
    ULONG program, cdb, msg_out, msg_in, status_byte, data;
};
void write_program(ULONG *program, const struct scsi_ccb *ccb, const struct lsi_program_addresses &at);
#define LSI_BLOCK_START 0x000
#define LSI_BLOCK_DISPATCH 0x208
#define LSI_BLOCK_DATA_IN 0x280
#define LSI_BLOCK_DATA_OUT 0x2E0
#define LSI_BLOCK_RESELECT 0x400
#define LSI_PROGRAM_BYTES 1248
// Commands (commands.cpp)
int execute_cmd(struct ide_port *port, struct scsi_ccb *ccb);
void scsi_print_error(const struct scsi_ccb *ccb);
void ide_initport(struct ide_port *port);

#endif
