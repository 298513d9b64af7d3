#ifndef IDE_FRAMEWORK_H
#define IDE_FRAMEWORK_H
// What the framework's parts share: the operations record a chip part defines, the
// driver globals and the routines of each part. The seam's header comes
// first: it brings the host's headers, which know "timeval" as their own record.
#include <tavro/hw.h>
#include <ide/ide_records.h>
#include <interfaces/expansion.h>
#include <interfaces/mmu.h>
#include <interfaces/timer.h>
#include <interfaces/utility.h>

struct NonvolatileIFace;

// How the framework reaches a port's task file.
enum ide_taskfile_access {
    IDE_TASKFILE_PORTS = 0,  // I/O ports at the addresses the chip part's initport sets
    IDE_TASKFILE_MEMORY = 1, // memory: register at memory_base + the low 16 bits of its address,
                             // or (memory_base 0) at its address, as initport placed it
    IDE_TASKFILE_NONE = 2,   // a SCSI host adapter: no task file, no drive positions
};

// Where the task-file registers sit: data, error/features, count, LBA low, mid, high,
// device and status/command at io_base + stride * n, then alternate status at alt_base.
struct ide_taskfile_placement {
    UBYTE access;      // ide_taskfile_access
    UBYTE stride;      // bytes between registers; 0: 1 (consecutive ports)
    ULONG memory_base; // IDE_TASKFILE_MEMORY only
};

// Who moves a DMA command's data.
enum ide_dma_engine {
    IDE_DMA_BUS_MASTER = 0, // the port's bus master walks the framework's PRD table
    IDE_DMA_ADAPTER = 1,    // the adapter runs its own transfers: no PRD table
    IDE_DMA_NONE = 2,       // no DMA at all: every unit stays in PIO, no PRD table or bounce buffer
};

// Who serialises the drives' commands with port_sem.
enum ide_command_lock {
    IDE_LOCK_PORT_TASK = 0,   // each port task holds it while it serves a wake-up
    IDE_LOCK_PER_COMMAND = 1, // each command routine: shared for bus-master DMA, exclusive otherwise
    IDE_LOCK_NONE = 2,        // nobody: the ports run their commands side by side
};

static inline int ide_pio_only(void);

// The operations of a chip part: geometry and register placement as data, then the
// hooks. A zero field or NULL hook takes the framework's default, named beside it.
struct ide_chip_ops {
    UWORD ports_per_chip;      // 0: IDE_PORTS_PER_CHIP
    UWORD units_per_port;      // 0: IDE_DRIVES_PER_PORT (two drives: drive 1 selected by DEV)
    struct ide_taskfile_placement taskfile;
    UBYTE dma_engine;          // ide_dma_engine
    UBYTE address_bits;        // block addresses a request may reach; 0: by unit (28, 48, ATAPI 32)
    UBYTE command_lock;        // ide_command_lock
    UBYTE max_udma;            // the best UDMA mode a unit records; 0: UDMA 6

    // Discovery and set-up, on the start-up task.
    BOOL (*find_chip)(ULONG index, struct PCIDevice **device); // ide_find_pci_chip
    void (*read_settings)(struct NonvolatileIFace *nv);        // ide_read_unit_settings
    void (*initchip)(struct ide_chip *chip);                   // nothing
    void (*initport)(struct ide_port *port);                   // required: the port's addresses
    int (*find_units)(struct ide_port *port);                  // ide_find_units: forced or probed
    void (*probe_reset)(struct ide_port *port);                // ide_probe_reset: one soft reset
    // The port task's set-up.
    ULONG (*install_handler)(struct ide_port *port);           // int_install_handler
    int (*drive_properties)(struct ide_unit *unit);            // ata_read_drive_properties; 1: configured
    // Transfer modes.
    UBYTE (*mode_select)(struct ide_unit *unit, UBYTE requested); // mode_select
    int (*set_xfermode)(struct ide_unit *unit, UBYTE mode);    // ide_set_xfermode: the shared rules
    void (*set_timing)(struct ide_unit *unit, UBYTE mode);     // nothing; the chip's timing for a mode taken
    int (*set_powermode)(struct ide_unit *unit, ULONG mode);   // ide_set_powermode
    // The end of a bus-master ATA command's transfer; sets the engine's error code.
    void (*wait_dma_end)(struct ide_port *port);               // wait_dma_end_signal: the handler's signal
    // Requests, on the port task.
    BYTE (*rw_blocks)(struct IOStdReq *io, int write, UQUAD first, ULONG count, ULONG block_size); // ide_rw_blocks
    int (*packet)(struct ide_unit *unit, ULONG length, const UBYTE *cdb, int to_drive, ULONG data_length, APTR data,
                  ULONG block);                                // ide_packet_choice: DMA or PIO
    int (*pio_packet)(struct ide_unit *unit, ULONG length, const UBYTE *cdb, int to_drive, ULONG data_length,
                      APTR data, ULONG block);                 // reg_packet: the fixed packet commands
    void (*scsidirect)(struct IOStdReq *io);                   // cmd_scsidirect
    void (*custom)(struct IOStdReq *io);                       // cmd_custom; replies the request itself
};

// A chip part: the driver's identity and its operations. Each chip part defines one
// (ide_driver).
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
    struct ide_chip_ops ops;
};

extern const struct ide_driver_params ide_driver;
// The chip part's operations with every default filled in (resolve_chip_ops, at start-up).
extern struct ide_chip_ops ide_ops;
void resolve_chip_ops(void);
static inline int ide_pio_only(void) { return ide_driver.ops.dma_engine == IDE_DMA_NONE; }
// A transfer-mode code of a DMA mode (any of bits 4-7).
static inline int ide_dma_mode(UBYTE code) { return (code & 0xF0) != 0; }

// port_sem held for one command by a chip part that locks per command (released when it
// goes out of scope, on every path); nothing for the others.
class CommandLock {
public:
    explicit CommandLock(bool shared);
    ~CommandLock();
    CommandLock(const CommandLock &) = delete;
    CommandLock &operator=(const CommandLock &) = delete;

private:
    bool held_;
};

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
    return ide_driver.ops.ports_per_chip ? ide_driver.ops.ports_per_chip : IDE_PORTS_PER_CHIP;
}
static inline ULONG ide_units_per_port(void) {
    return ide_driver.ops.units_per_port ? ide_driver.ops.units_per_port : IDE_DRIVES_PER_PORT;
}
// The device-select bits of a drive position: only a two-drive ATA port selects with DEV.
static inline UBYTE ide_dev_bits(ULONG drive) {
    return ide_units_per_port() == IDE_DRIVES_PER_PORT && (drive & 1) ? 0x10 : 0x00;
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

// Native PCI ports: BARs 0-4 and the chip registers of BAR 5 (its base, low 8 bits clear)
void ide_native_initport(struct ide_port *port);
ULONG ide_bar5_base(struct ide_chip *chip);
// Frame
struct ide_unit *find_unit(struct ide_base *base, ULONG unit_num);
// Start-up
BOOL dev_init(struct FrameBase *frame);
BOOL ide_find_pci_chip(ULONG index, struct PCIDevice **device);
void ide_read_unit_settings(struct NonvolatileIFace *nv);
int ide_find_units(struct ide_port *port);
// Dispatch
void dev_beginio(struct FrameBase *frame, struct IORequest *io);
extern const UWORD ide_supported_commands[];
// Port task
void port_task(ULONG port, ULONG startup_task);
// Unit configuration
int ata_read_drive_properties(struct ide_unit *unit);
UBYTE mode_select(struct ide_unit *unit, UBYTE requested);
int ide_set_xfermode(struct ide_unit *unit, UBYTE mode);
int ide_set_powermode(struct ide_unit *unit, ULONG mode);
void serve_request(struct IOStdReq *io);
void media_check(struct ide_unit *unit);
void poll_media(struct ide_port *port);
void start_media_poll(struct ide_port *port);
// Block transfer
BYTE ide_rw_blocks(struct IOStdReq *io, int write, UQUAD first, ULONG count, ULONG block_size);
BYTE ata_rw_blocks(ULONG direction, struct IOStdReq *io, UQUAD first, ULONG count, ULONG block_size);
BYTE atapi_rw_blocks(UBYTE opcode, struct IOStdReq *io, ULONG first, ULONG count, ULONG block_size);
int dma_ok(struct ide_port *port, CONST_APTR address, ULONG length);
ULONG virt_to_phys(CONST_APTR address);
// ATAPI packet commands: packet_cmd through the chip's choice of DMA or PIO
int ide_packet_choice(struct ide_unit *unit, ULONG length, const UBYTE *cdb, int to_drive, ULONG data_length,
                      APTR data, ULONG block);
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
// A bus-master register (BM_COMMAND, BM_STATUS) of the port: I/O space, also where the
// task file is memory.
UBYTE bm_in8(struct ide_port *port, ULONG reg);
void bm_out8(struct ide_port *port, ULONG reg, UBYTE value);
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
void ide_probe_reset(struct ide_port *port);
void wait_dma_end_signal(struct ide_port *port);

#endif
