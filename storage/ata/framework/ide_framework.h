#ifndef IDE_FRAMEWORK_H
#define IDE_FRAMEWORK_H
// What the framework's parts share: the per-driver parameters a chip part fixes, the
// chip hooks, the driver globals and the routines of each part. The seam's header comes
// first: it brings the host's headers, which know "timeval" as their own record.
#include <tavro/hw.h>
#include <ide/ide_records.h>
#include <interfaces/expansion.h>
#include <interfaces/mmu.h>
#include <interfaces/timer.h>
#include <interfaces/utility.h>

// The parameters in which the drivers of the family differ. Each chip part defines one
// (ide_driver), with its hooks.
struct ide_chip_hooks {
    void (*initchip)(struct ide_chip *chip);
    void (*initport)(struct ide_port *port);
    int (*set_xfermode)(struct ide_unit *unit, UBYTE mode);
    ULONG (*install_handler)(struct ide_port *port);
};

struct NonvolatileIFace;

// A SCSI host adapter's driver: its units are SCSI targets, whose commands it runs
// itself; the frame, dispatch, port task and requests stay the framework's.
struct ide_scsi_host {
    UWORD ports_per_chip;
    UWORD units_per_port;
    void (*read_settings)(struct NonvolatileIFace *nv); // instead of the conf, xfer and irq settings
    int (*mark_units)(struct ide_port *port);           // devices found, instead of the probe
    int (*config_unit)(struct ide_unit *unit);          // 1: configured
    void (*scsidirect)(struct IOStdReq *io);
    void (*custom)(struct IOStdReq *io);                // replies the request itself
    int (*set_powermode)(struct ide_unit *unit, ULONG mode);
    int (*packet)(struct ide_unit *unit, ULONG length, const UBYTE *cdb, int to_drive, ULONG data_length, APTR data,
                  ULONG block);
    int (*rw_blocks)(UBYTE opcode, struct IOStdReq *io, ULONG first, ULONG count, ULONG block_size); // 0 or -1
};

struct ide_driver_params {
    const char *device_name;   // "sii0680ata.device"
    const char *version_text;  // "$VER: ..."
    const char *word;          // driver word in messages, variables, task and handler names
    UWORD pci_vendor, pci_device;
    ULONG max_chips;           // PCI search indexes 0 .. max_chips - 1
    ULONG max_units;           // IDE_MAXUNITS
    const char *task_name;     // format with chip and port index
    const char *irq_name;      // "<word> IRQ handler"
    ULONG dma_chunk_blocks;    // blocks per DMA command of a block transfer
    ULONG bounce_bytes;        // DMA bounce buffer, and the largest DMA packet
    struct ide_chip_hooks hooks;
    const struct ide_scsi_host *scsi_host; // NULL: ATA and ATAPI drives
};

extern const struct ide_driver_params ide_driver;

// Driver globals, one set per loaded driver.
struct ide_globals {
    struct ide_base *base;
    ULONG verbose;
    ULONG ata_timeout;         // seconds
    ULONG cache_line_size, page_size;
    ULONG machine_type;
    UBYTE bridge_found;
    UQUAD eclock_freq;
    UWORD pci_device;          // the device ID searched for
    struct {
        UBYTE chip_forced[IDE_MAXCHIPS];
        UBYTE type[IDE_MAXCHIPS * IDE_MAX_UNITS_PER_PORT];
        UBYTE xfer[IDE_MAXCHIPS * IDE_MAX_UNITS_PER_PORT];
        UBYTE irq[IDE_MAXCHIPS * IDE_MAX_UNITS_PER_PORT];
    } forced_config;
    struct SignalSemaphore port_sem;
    struct PCIIFace *pci;      // held for the driver's lifetime (register I/O)
    struct Library *expansion;
    struct MMUIFace *mmu;
    struct TimerIFace *timer;
    struct TimeRequest *eclock_req; // keeps timer.device open
    struct MsgPort *eclock_port;
    struct Task *startup_task;
};

extern struct ide_globals ide_g;

static inline ULONG ide_ports_per_chip(void) {
    return ide_driver.scsi_host ? ide_driver.scsi_host->ports_per_chip : IDE_PORTS_PER_CHIP;
}
static inline ULONG ide_units_per_port(void) {
    return ide_driver.scsi_host ? ide_driver.scsi_host->units_per_port : IDE_DRIVES_PER_PORT;
}

// The cache operation over a buffer a device is about to write: its lines written back
// and dropped, so that what the device writes is what the processor reads. (Data buffers
// hold no code: the instruction cache is left alone.)
#define IDE_CACHE_FOR_DEVICE_WRITES (CACRF_ClearD | CACRF_InvalidateD)

// Signals between the start-up task, the port tasks and the interrupt server.
#define SIGF_PORT_STARTED 0x1000
#define SIGF_PORT_FAILED 0x2000
#define SIGF_IRQ 0x4000
#define SIGF_IRQ_DONE 0x8000

// Debug lines "[word/function] ...": ide_print always, ide_verbose only with verbose on.
void ide_print(const char *function, const char *format, ...) __attribute__((format(printf, 2, 3)));
#define ide_verbose(function, ...)                                                                             \
    do {                                                                                                       \
        if (ide_g.verbose) ide_print(function, __VA_ARGS__);                                                   \
    } while (0)

// Frame
struct ide_unit *find_unit(struct ide_base *base, ULONG unit_num);
// Start-up
BOOL dev_init(struct FrameBase *frame);
// Dispatch
void dev_beginio(struct FrameBase *frame, struct IORequest *io);
extern const UWORD ide_supported_commands[];
// Port task
void port_task(ULONG port, ULONG startup_task);
// Unit configuration
int ata_read_drive_properties(struct ide_unit *unit);
UBYTE mode_select(struct ide_unit *unit, UBYTE requested);
int ide_set_powermode(struct ide_unit *unit, ULONG mode);
void serve_request(struct IOStdReq *io);
void media_check(struct ide_unit *unit);
void poll_media(struct ide_port *port);
void start_media_poll(struct ide_port *port);
// Block transfer
BYTE ata_rw_blocks(ULONG direction, struct IOStdReq *io, UQUAD first, ULONG count, ULONG block_size);
BYTE atapi_rw_blocks(UBYTE opcode, struct IOStdReq *io, ULONG first, ULONG count, ULONG block_size);
int dma_ok(struct ide_port *port, CONST_APTR address, ULONG length);
ULONG virt_to_phys(CONST_APTR address);
// ATAPI packet commands
int packet_cmd(struct ide_unit *unit, ULONG length, const UBYTE *cdb, int to_drive, ULONG data_length, APTR data,
               ULONG block);
int reg_packet(struct ide_unit *unit, ULONG length, const UBYTE *cdb, int to_drive, ULONG data_length, APTR data,
               ULONG block);
int dma_packet(struct ide_unit *unit, ULONG length, const UBYTE *cdb, int to_drive, ULONG data_length, APTR data,
               ULONG block);
int dma_pci_packet(struct ide_unit *unit, ULONG length, const UBYTE *cdb, int to_drive, ULONG data_length, APTR data,
                   ULONG block);
int atapi_start_stop(struct ide_unit *unit, UBYTE code);
int atapi_set_cd_speed(struct ide_unit *unit, UWORD read_speed, UWORD write_speed);
int scsi_get_capacity(struct ide_unit *unit);
int atapi_prevent_removal(struct ide_unit *unit, int prevent);
int atapi_sync_cache(struct ide_unit *unit);
int atapi_disc_protected(struct ide_unit *unit);
// SCSI pass-through and emulation
void cmd_scsidirect(struct IOStdReq *io);
// Custom command
void cmd_custom(struct IOStdReq *io);
// Interrupts and waiting
ULONG int_install_handler(struct ide_port *port);
ULONG install_irq_server(struct ide_port *port, APTR code); // once per chip
ULONG irq_handler(struct ExceptionContext *ctx, struct ExecBase *sys, APTR data);
void irq_expect_set(struct ide_port *port);
void irq_expect_clear(struct ide_port *port);
UBYTE irq_wait(struct ide_port *port, ULONG seconds);
// ATA command engine
UBYTE ide_in8(ULONG port);
void ide_out8(ULONG port, UBYTE value);
void write_taskfile(struct ide_port *port);
void pio_read_words(struct ide_port *port, UBYTE *buffer, ULONG words);
void pio_write_words(struct ide_port *port, const UBYTE *buffer, ULONG words);
void pio_wait(struct ide_unit *unit, const char *who);
int past_deadline(struct ide_port *port);
void bm_stop_and_clear(struct ide_port *port);
int build_prd(struct ide_port *port, APTR buffer, ULONG bytes, ULONG *entries);
int wait_not_busy(struct ide_unit *unit);
void atapi_settle_delay(struct ide_unit *unit);
int is_dma_command(struct ide_port *port);
void bm_clear_dma_capable(struct ide_unit *unit);
void bm_set_dma_capable(struct ide_unit *unit);
UQUAD engine_now(void);
void set_deadline(struct ide_port *port, ULONG seconds);
int timer_delay(struct ide_port *port, ULONG micros);
void wait_drive_ready(struct ide_port *port, UBYTE count_code, UBYTE busy_code);
int exec_pci_ata_cmd(struct ide_unit *unit, APTR buffer, ULONG sectors);
int dma_pci_lba28(struct ide_unit *unit, UBYTE command, ULONG features, ULONG count, ULONG lba, APTR buffer,
                  ULONG sectors);
int dma_pci_lba48(struct ide_unit *unit, UBYTE command, ULONG features, ULONG count, ULONG lba_ext, ULONG lba,
                  APTR buffer, ULONG sectors);
int exec_pio_data_in_cmd(struct ide_unit *unit, APTR buffer, ULONG sectors, ULONG multiple);
int exec_pio_data_out_cmd(struct ide_unit *unit, APTR buffer, ULONG sectors, ULONG multiple);
int exec_pio_data_in_lba28(struct ide_unit *unit, UBYTE command, ULONG features, ULONG count, ULONG lba,
                           APTR buffer, ULONG sectors, ULONG multiple);
int exec_pio_data_in_lba48(struct ide_unit *unit, UBYTE command, ULONG features, ULONG count, ULONG lba_ext,
                           ULONG lba, APTR buffer, ULONG sectors, ULONG multiple);
int exec_pio_data_out_lba28(struct ide_unit *unit, UBYTE command, ULONG features, ULONG count, ULONG lba,
                            APTR buffer, ULONG sectors, ULONG multiple);
int exec_pio_data_out_lba48(struct ide_unit *unit, UBYTE command, ULONG features, ULONG count, ULONG lba_ext,
                            ULONG lba, APTR buffer, ULONG sectors, ULONG multiple);
int exec_non_data_cmd(struct ide_unit *unit);
int exec_non_data_lba28(struct ide_unit *unit, UBYTE command, ULONG features, ULONG count, ULONG lba);
int exec_non_data_lba48(struct ide_unit *unit, UBYTE command, ULONG features, ULONG count, ULONG lba_ext, ULONG lba);
int reg_config(struct ide_port *port);

#endif
