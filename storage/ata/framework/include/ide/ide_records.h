#ifndef IDE_IDE_RECORDS_H
#define IDE_IDE_RECORDS_H
// The disk controller drivers' records: the device base, the chips, ports and units below
// it, the engine's command block and the custom command's arguments. Every driver of the
// family and atatool (which reaches the records through an open request's unit) are built
// from this one header.
#include <exec/devices.h>
#include <exec/interrupts.h>
#include <exec/semaphores.h>
#include <devices/timer.h>
#include <devices/scsidisk.h>
#include <devices/trackdisk.h>
#include <tavro/frame.h>

#define IDE_MAXCHIPS 4
#define IDE_PORTS_PER_CHIP 2
#define IDE_DRIVES_PER_PORT 2
#define IDE_MAX_UNITS_PER_PORT 16 // a SCSI host adapter's port: one unit per SCSI ID
#define IDE_VERSION 53
#define IDE_REVISION 15

// Unit types
#define TYPE_NONE 0
#define TYPE_UNKN 1
#define TYPE_ATA 2
#define TYPE_ATAPI 3

// Unit flags
#define UNITF_PRESENT 0x1
#define UNITF_LBA48 0x2
#define UNITF_DMA 0x4
#define UNITF_REMOVABLE 0x8
#define UNITF_ATAPI 0x10
#define UNITF_ACOUSTIC 0x20
#define UNITF_POWERMGMT 0x40
#define UNITF_FLUSH 0x80
#define UNITF_IRQ 0x100

// Transfer mode codes
#define IDE_XFER_PIO(n) (8 + (n))
#define IDE_XFER_UDMA(n) (0x40 + (n))

// OpenDevice flag: open a drive position without a configured unit (tools)
#define IDEF_OPEN_ABSENT 0x10000

// Device commands beyond the standard and trackdisk ones
#define CMDIDE_CUSTOM 0x4100

// Custom command subcommands and direct command kinds
#define CMDIDE_SETXFERMODE 1
#define CMDIDE_SETPOWERMODE 2
#define CMDIDE_SETIRQMODE 3
#define CMDIDE_DIRECTATA 4
#define CMDIDE_DIRECTATAPI 5
#define IDE_DIRECT_DMA28 1
#define IDE_DIRECT_DMA48 2
#define IDE_DIRECT_NODATA28 3
#define IDE_DIRECT_NODATA48 4
#define IDE_DIRECT_PIOIN28 5
#define IDE_DIRECT_PIOIN48 6
#define IDE_DIRECT_PIOOUT28 7
#define IDE_DIRECT_PIOOUT48 8

// Engine failure bits
#define FAILBIT_MULTIPLE_IRQ 0x8000

#define IDE_PRD_ENTRIES 513
#define IDE_PRD_BYTES 4104

// The SCSI pass-through's scratch area of a port: the caller's command and data while a
// rewritten packet runs, the packet and the mode-page conversion buffer.
struct ide_scsi_scratch {
    UBYTE *command;
    UWORD command_length;
    UWORD *data;
    ULONG data_length;
    UBYTE packet[12];
    UBYTE mode[260];
};

TAVRO_PACK_BEGIN
// One ATA command: what the engine writes to the task file and what it observed.
struct ide_direct_cmd {
    UBYTE command;        // +0
    UBYTE pad1[3];
    ULONG features;       // +4 bits 0-7 current, 8-15 previous (48-bit) byte
    ULONG count;          // +8
    UBYTE lba_low;        // +12
    UBYTE lba_mid;        // +13
    UBYTE lba_high;       // +14
    UBYTE device;         // +15
    UBYTE control;        // +16
    UBYTE error_code;     // +17
    UBYTE timed_out;      // +18
    UBYTE pad19;
    ULONG transferred;    // +20
    ULONG drq_count;      // +24
    ULONG pad28;
    UWORD failbits;       // +32
    UWORD pad34;
    ULONG blocks;         // +36
    UBYTE addr_mode;      // +40 28, 48 or 32 (registers as given)
    UBYTE pad41[3];
    ULONG lba;            // +44
    ULONG lba_ext;        // +48
};

struct ide_custom_args {
    UBYTE subcommand; // +0
    UBYTE pad[3];
    ULONG arg1;       // +4
    ULONG arg2;       // +8
    ULONG arg3;       // +12
};

// A physical region descriptor as the bus master reads it: little-endian words.
struct ide_prd {
    ULONG address;
    UWORD count;
    UWORD flags;
};
TAVRO_PACK_END
TAVRO_LAYOUT(ide_direct_cmd, 52);
TAVRO_OFFSET(ide_direct_cmd, features, 4);
TAVRO_OFFSET(ide_direct_cmd, count, 8);
TAVRO_OFFSET(ide_direct_cmd, lba_low, 12);
TAVRO_OFFSET(ide_direct_cmd, device, 15);
TAVRO_OFFSET(ide_direct_cmd, control, 16);
TAVRO_OFFSET(ide_direct_cmd, error_code, 17);
TAVRO_OFFSET(ide_direct_cmd, timed_out, 18);
TAVRO_OFFSET(ide_direct_cmd, transferred, 20);
TAVRO_OFFSET(ide_direct_cmd, drq_count, 24);
TAVRO_OFFSET(ide_direct_cmd, failbits, 32);
TAVRO_OFFSET(ide_direct_cmd, blocks, 36);
TAVRO_OFFSET(ide_direct_cmd, addr_mode, 40);
TAVRO_OFFSET(ide_direct_cmd, lba, 44);
TAVRO_OFFSET(ide_direct_cmd, lba_ext, 48);
TAVRO_LAYOUT(ide_custom_args, 16);
TAVRO_OFFSET(ide_custom_args, arg1, 4);
TAVRO_OFFSET(ide_custom_args, arg3, 12);
TAVRO_LAYOUT(ide_prd, 8);

struct ide_base;
struct ide_chip;
struct ide_port;
struct PCIDevice;

struct ide_unit {
    struct Unit unit;          // only its open count is used
    UWORD unit_num;            // chip * 4 + port * 2 + drive
    struct ide_port *port;
    UBYTE type;                // TYPE_*
    UBYTE scsi_type;           // SCSI peripheral device type
    UBYTE forced_xfer;         // 0: automatic
    ULONG flags;               // UNITF_*
    UBYTE dev_bits;            // 0x00 drive 0, 0x10 drive 1
    UBYTE power_state;         // 0xE1, 0xE0 or 0xE6
    ULONG multi_count;
    UWORD cd_read_speed;
    UWORD cd_write_speed;
    struct List change_ints;   // held TD_ADDCHANGEINT requests
    ULONG change_count;        // odd: medium present
    char model[41];
    char serial[21];
    char firmware[9];
    UQUAD capacity;            // blocks
    ULONG block_size;
    UBYTE xfer_mode;           // current transfer mode code
    WORD best_pio;
    WORD best_udma;            // -1: none
    UWORD min_pio_cycle;       // IDENTIFY word 67
    UWORD min_pio_cycle_iordy; // word 68
    UWORD min_mwdma_cycle;     // word 65
    UBYTE packet_size;         // 12 or 16
};

struct ide_port {
    struct ide_chip *chip;
    UWORD port_num;
    struct Task *task;
    struct MsgPort request_port;   // BeginIO queues here
    ULONG atapi_units;
    UBYTE last_polled;             // 0xFF before the first poll
    struct TimeRequest *dc_timereq;
    struct MsgPort *dc_time_mp;
    UQUAD deadline;                // engine ticks
    struct TimeRequest *timeout_req;
    struct MsgPort *timeout_mp;
    ULONG timeout_sigmask;
    struct Interrupt irq_server;
    ULONG irq_number;
    ULONG irq_on;                  // the running command waits for interrupts
    volatile ULONG irq_expected;
    volatile ULONG irq_count;      // interrupts since the mark
    volatile ULONG irq_spurious;
    ULONG io_base, alt_base;
    ULONG reg_data, reg_error, reg_count, reg_lba_low, reg_lba_mid, reg_lba_high, reg_device, reg_status;
    ULONG reg_altstatus;
    ULONG bmcr_base;
    ULONG mmio_base;
    ULONG xfer_limit;
    struct ide_direct_cmd cmd;     // the engine's command block
    UBYTE identify_wait;           // IDENTIFY PACKET DEVICE under way
    UBYTE bm_command;              // shadow of the bus-master command
    UBYTE *bounce;                 // the driver's bounce size, physically contiguous, 64 KiB aligned
    ULONG bounce_misaligned_start;
    ULONG bounce_misaligned_end;
    ULONG bounce_noncontiguous;
    struct ide_prd *prd;           // IDE_PRD_ENTRIES entries
    struct ide_unit *units[IDE_MAX_UNITS_PER_PORT];
    struct ide_scsi_scratch scsi_scratch_area;
    struct ide_scsi_scratch *scsi_scratch;
    // The request's buffer as dma_ok found it, physically contiguous (bytes 0: none): its
    // chunks' descriptor tables need no second walk over its pages.
    ULONG dma_run_virt, dma_run_phys, dma_run_bytes;
};

struct ide_chip {
    struct ide_base *base;
    UWORD chip_num;
    struct PCIDevice *pci_dev;
    struct ide_port *ports[IDE_PORTS_PER_CHIP];
    ULONG irq_installed;
};

struct ide_base {
    struct FrameBase frame;    // the device node, open count, delayed-expunge flag
    ULONG version;             // 53
    ULONG revision;            // 15
    BPTR seglist;
    struct ide_chip *chips[IDE_MAXCHIPS];
};

#endif
