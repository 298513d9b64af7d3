// The VIA 686B chip part: the IDE function's set-up (and its ISA bridge's), the two
// channels' addresses, a timing computation per transfer mode, one interrupt server per
// channel on its fixed line, and the end of a bus-master transfer read from the bus
// master's status by the port task. The channels run their commands side by side: no
// port_sem. Built twice: via686ata for a board decoding the compatibility addresses,
// peg2ata (VIA686_BOARD_BARS) for one whose firmware maps the function by its BARs.
#include "../framework/ide_framework.h"
#include <ata/ata_regs.h>
#include <via686/via686_regs.h>

#ifdef VIA686_BOARD_BARS
#define VIA_WORD "peg2ata"
#else
#define VIA_WORD "via686ata"
#endif

namespace {

#ifdef VIA686_BOARD_BARS
constexpr bool kCompatibilityAddresses = false;
#else
constexpr bool kCompatibilityAddresses = true;
#endif
constexpr ULONG kCpuModelBoard = 3; // the board whose firmware wants the board-specific set-up
constexpr ULONG kClockPs = 30000, kUdmaClockPs = 10000;

// Times in nanoseconds, or, once computed for a drive, in clocks.
struct via_timing {
    WORD mode;
    WORD setup;
    WORD cmd_active, cmd_recovery, cmd_cycle;
    WORD data_active, data_recovery, data_cycle;
    WORD udma_cycle;
};

constexpr via_timing via_timing_table[] = {
    {0x46, 0, 0, 0, 0, 0, 0, 0, 15},          {0x45, 0, 0, 0, 0, 0, 0, 0, 20},
    {0x44, 0, 0, 0, 0, 0, 0, 0, 30},          {0x43, 0, 0, 0, 0, 0, 0, 0, 45},
    {0x42, 0, 0, 0, 0, 0, 0, 0, 60},          {0x41, 0, 0, 0, 0, 0, 0, 0, 80},
    {0x40, 0, 0, 0, 0, 0, 0, 0, 120},         {0x48, 0, 0, 0, 0, 0, 0, 0, 150},
    {0x22, 25, 0, 0, 0, 70, 25, 120, 0},      {0x21, 45, 0, 0, 0, 80, 50, 150, 0},
    {0x20, 60, 0, 0, 0, 215, 215, 480, 0},    {0x12, 60, 0, 0, 0, 120, 120, 240, 0},
    {0x11, 90, 0, 0, 0, 240, 240, 480, 0},    {0x10, 120, 0, 0, 0, 480, 480, 960, 0},
    {0x0D, 20, 50, 30, 100, 50, 30, 100, 0},  {0x0C, 25, 70, 25, 120, 70, 25, 120, 0},
    {0x0B, 30, 80, 70, 180, 80, 70, 180, 0},  {0x0A, 30, 290, 40, 330, 100, 90, 240, 0},
    {0x09, 50, 290, 93, 383, 125, 100, 383, 0}, {0x08, 70, 290, 240, 600, 165, 150, 600, 0},
    {0x00, 120, 290, 240, 960, 290, 240, 960, 0}, {-1, 0, 0, 0, 0, 0, 0, 0, 0},
};

// The eight times of a record, in order.
constexpr WORD via_timing::*kFields[] = {&via_timing::setup,         &via_timing::cmd_active,   &via_timing::cmd_recovery,
                                         &via_timing::cmd_cycle,     &via_timing::data_active,  &via_timing::data_recovery,
                                         &via_timing::data_cycle,    &via_timing::udma_cycle};

const via_timing *timing_row(UBYTE mode) {
    for (const via_timing *t = via_timing_table; t->mode != -1; t++)
        if (t->mode == mode) return t;
    return nullptr;
}

// Rounded up to whole clocks of `period` picoseconds.
WORD clocks(WORD ns, ULONG period) { return ns <= 0 ? 0 : WORD((ULONG(ns) * 1000 - 1) / period + 1); }

// Steps of a mode's own row: the drive's slower cycles, then clock counts.
bool timing_counts(struct ide_unit *unit, UBYTE mode, via_timing &t, ULONG clock, ULONG udma_clock) {
    const via_timing *row = timing_row(mode);
    if (!row) return false;
    t = *row;
    if (!ide_dma_mode(mode)) {
        WORD drive = WORD(mode <= IDE_XFER_PIO(2) ? unit->min_pio_cycle : unit->min_pio_cycle_iordy);
        if (drive > t.cmd_cycle) t.cmd_cycle = drive;
        if (drive > t.data_cycle) t.data_cycle = drive;
    } else if ((mode & 0xF0) == 0x20 && WORD(unit->min_mwdma_cycle) > t.data_cycle) {
        t.data_cycle = WORD(unit->min_mwdma_cycle);
    }
    for (WORD via_timing::*f : kFields) t.*f = clocks(t.*f, f == &via_timing::udma_cycle ? udma_clock : clock);
    return true;
}

// Active and recovery together last at least the cycle: half the shortfall to each.
void fill_cycle(WORD &active, WORD &recovery, WORD cycle) {
    if (active + recovery >= cycle) return;
    active = WORD(active + (cycle - active - recovery) / 2);
    recovery = WORD(cycle - active);
}

int via_timing_compute(struct ide_unit *unit, UBYTE mode, via_timing &t, ULONG clock, ULONG udma_clock) {
    if (!timing_counts(unit, mode, t, clock, udma_clock)) return -1;
    if (ide_dma_mode(mode)) {
        via_timing pio4;
        timing_counts(unit, IDE_XFER_PIO(4), pio4, clock, udma_clock);
        for (WORD via_timing::*f : kFields)
            if (pio4.*f > t.*f) t.*f = pio4.*f;
    }
    fill_cycle(t.cmd_active, t.cmd_recovery, t.cmd_cycle);
    fill_cycle(t.data_active, t.data_recovery, t.data_cycle);
    return 0;
}

WORD clamp(WORD v, WORD low, WORD high) { return v < low ? low : v > high ? high : v; }
UBYTE active_recovery(WORD active, WORD recovery) {
    return UBYTE((clamp(active, 1, 16) - 1) << 4 | (clamp(recovery, 1, 16) - 1));
}

// The address-setup register holds a field of every drive of both channels.
struct SignalSemaphore setup_sem;

struct ConfigWrite {
    UBYTE offset;
    UBYTE width;
    ULONG value;
};

constexpr ConfigWrite kChipSetUp[] = {
    {PCI_LATENCY_TIMER, 1, 0x80}, {VIA_CFG_ENABLE, 1, 0x0B}, {VIA_CFG_BUFFERS, 1, 0xF2}, {VIA_CFG_MODE, 1, 0xC9},
    {0x43, 1, 0x05},              {VIA_CFG_MISC, 1, 0x18},   {0x45, 1, 0x10},           {VIA_CFG_FIFO, 1, 0xC0},
    {0x48, 4, 0xA8A8A8A8},        {VIA_CFG_ADDR_SETUP, 1, 0xFF}, {0x4E, 2, 0xFFFF},     {0x54, 1, 0x04},
};
// The board that decodes the compatibility addresses and runs the CPU of model 3: the
// primary channel's post-write buffer only, both channels in compatibility mode.
constexpr ConfigWrite kBoardSetUp[] = {
    {PCI_LATENCY_TIMER, 1, 0x10}, {VIA_CFG_BUFFERS, 1, 0x42}, {VIA_CFG_MODE, 1, 0x09}};

void write_config(PCIDevice *dev, const ConfigWrite &w) {
    PCIIFace *pci = ide_g.pci;
    if (w.width == 1) pci->WriteConfigByte(dev, w.offset, UBYTE(w.value));
    else if (w.width == 2) pci->WriteConfigWord(dev, w.offset, UWORD(w.value));
    else pci->WriteConfigLong(dev, w.offset, w.value);
}

void ide_initchip(struct ide_chip *chip) {
    PCIIFace *pci = ide_g.pci;
    IExec->InitSemaphore(&setup_sem);
    if (PCIDevice *isa = pci->FindDeviceTags(FDT_VendorID, VIA_VENDOR_ID, FDT_DeviceID, VIA_ISA_DEVICE_ID, TAG_DONE)) {
        pci->WriteConfigByte(isa, VIA_ISA_CFG_46, 0x62);
        pci->WriteConfigByte(isa, VIA_ISA_CFG_47, 0x66);
        pci->WriteConfigByte(isa, VIA_ISA_CFG_4A, 0x84);
        pci->FreeDevice(isa);
    }
    for (const ConfigWrite &w : kChipSetUp) write_config(chip->pci_dev, w);
    if (!kCompatibilityAddresses) return;
    ULONG model = 0;
    IExec->GetCPUInfoTags(GCIT_Model, ULONG(&model), TAG_DONE);
    if (model != kCpuModelBoard) return;
    ide_print("ide_initchip", "board with CPU model %lu detected, using its own VIA settings\n", (unsigned long)model);
    for (const ConfigWrite &w : kBoardSetUp) write_config(chip->pci_dev, w);
}

void ide_initport(struct ide_port *port) {
    PCIIFace *pci = ide_g.pci;
    PCIDevice *dev = port->chip->pci_dev;
    port->mmio_base = 0;
    if (port->port_num > 1) {
        ide_print("ide_initport", "Don't know how to handle port %d\n", int(port->port_num));
        return;
    }
    ULONG ch = port->port_num;
    if (kCompatibilityAddresses) {
        port->io_base = VIA_LEGACY_CMD(ch);
        port->alt_base = VIA_LEGACY_ALT(ch);
    } else {
        ULONG cmd = ch ? PCI_BASE_ADDRESS_2 : PCI_BASE_ADDRESS_0;
        port->io_base = pci->ReadConfigLong(dev, cmd) & ~7u;
        port->alt_base = (pci->ReadConfigLong(dev, cmd + 4) & ~3u) + 2;
    }
    port->bmcr_base = (pci->ReadConfigLong(dev, PCI_BASE_ADDRESS_4) & ~0xFu) + (ch ? BM_CHANNEL_STRIDE : 0);
    port->irq_number = VIA_IRQ(ch);
}

// Counts and wakes; the port task reads the drive's and the bus master's status itself.
ULONG via_irq_handler(struct ExceptionContext *, struct ExecBase *, APTR data) {
    auto *port = static_cast<struct ide_port *>(data);
    port->irq_count = port->irq_count + 1;
    if (port->irq_expected) {
        if (port->task) IExec->Signal(port->task, SIGF_IRQ);
    } else {
        port->irq_spurious = port->irq_spurious + 1;
    }
    return 1;
}

// One server per channel, on the channel's own line.
ULONG via_install_handler(struct ide_port *port) {
    struct Interrupt *node = &port->irq_server;
    *node = Interrupt();
    node->is_Node.ln_Type = NT_EXTINTERRUPT;
    node->is_Node.ln_Pri = 5;
    node->is_Node.ln_Name = const_cast<char *>(ide_driver.irq_name);
    node->is_Data = port;
    node->is_Code = reinterpret_cast<APTR>(via_irq_handler);
    IExec->AddIntServer(port->irq_number, node);
    return 0;
}

// The end of the transfer as the bus master's status shows it, with interrupts on or off.
void wait_dma_end(struct ide_port *port) {
    for (;;) {
        UBYTE st = bm_in8(port, BM_STATUS);
        if (st & BM_SR_ERROR) {
            port->cmd.error_code = 78;
            break;
        }
        if ((st & (BM_SR_INTERRUPT | BM_SR_ACTIVE)) == BM_SR_INTERRUPT) break;
        if (past_deadline(port)) {
            port->cmd.error_code = 73;
            port->cmd.timed_out = 1;
            break;
        }
    }
    bm_out8(port, BM_COMMAND, 0);
}

int via_set_xfermode(struct ide_unit *unit, UBYTE mode) {
    if (!timing_row(mode)) {
        ide_print("ide_set_xfermode", "xfer mode %d invalid, aborting\n", mode);
        return -1;
    }
    return ide_set_xfermode(unit, mode);
}

// The drive took the mode: its timing registers follow.
void set_timing(struct ide_unit *unit, UBYTE mode) {
    via_timing t;
    if (via_timing_compute(unit, mode, t, kClockPs, kUdmaClockPs) != 0) return;
    PCIIFace *pci = ide_g.pci;
    PCIDevice *dev = unit->port->chip->pci_dev;
    ULONG n = unit->unit_num & 3, shift = (3 - n) * 2;
    IExec->ObtainSemaphore(&setup_sem);
    UBYTE setup = pci->ReadConfigByte(dev, VIA_CFG_ADDR_SETUP);
    setup = UBYTE((setup & ~(3u << shift)) | ULONG(clamp(t.setup, 1, 4) - 1) << shift);
    pci->WriteConfigByte(dev, VIA_CFG_ADDR_SETUP, setup);
    IExec->ReleaseSemaphore(&setup_sem);
    pci->WriteConfigByte(dev, VIA_CFG_CMD_TIMING(n / 2), active_recovery(t.cmd_active, t.cmd_recovery));
    pci->WriteConfigByte(dev, VIA_CFG_DATA_TIMING(n), active_recovery(t.data_active, t.data_recovery));
    pci->WriteConfigByte(dev, VIA_CFG_UDMA_TIMING(n),
                         t.udma_cycle == 0 ? 0x07 : UBYTE(0xE0 | (clamp(t.udma_cycle, 2, 9) - 2)));
}

} // namespace

const struct ide_driver_params ide_driver = {
    .device_name = VIA_WORD ".device",
    .version_text = "$VER: " VIA_WORD ".device 53.15 (19.2.2012)\r\n",
    .word = VIA_WORD,
    .pci_vendor = VIA_VENDOR_ID,
    .pci_device = VIA_IDE_DEVICE_ID,
    .max_chips = 1,
    .max_units = 4,
    .task_name = VIA_WORD ".device - chip %ld port %ld",
    .irq_name = VIA_WORD " IRQ handler",
    .dma_chunk_blocks = 128,
    .bounce_bytes = 64 * 1024,
    .ops = {
        .command_lock = IDE_LOCK_NONE,
        .max_udma = IDE_XFER_UDMA(5),
        .initchip = ide_initchip,
        .initport = ide_initport,
        .install_handler = via_install_handler,
        .set_xfermode = via_set_xfermode,
        .set_timing = set_timing,
        .wait_dma_end = wait_dma_end,
    },
};
