// The task of one controller port: its DMA memory, timers and interrupt, the
// configuration of its units, then the requests BeginIO queues, one at a time.
#include "ide_framework.h"
#include <ata/ata_regs.h>

namespace {

const char kFn[] = "port_task";

// A bus master works with physical addresses and knows nothing of the MMU, so the memory must be
// contiguous and locked in place. It is aligned to 64 KiB both ways and starts zeroed; NULL comes
// back when there is none.
template <typename T> T *alloc_dma(ULONG size) {
    const TagItem tags[] = {{AVT_Type, MEMF_PRIVATE}, {AVT_Contiguous, TRUE},        {AVT_Lock, TRUE},
                            {AVT_Alignment, 0x10000}, {AVT_PhysicalAlignment, 0x10000}, {AVT_ClearWithValue, 0},
                            {TAG_DONE, 0}};
    return static_cast<T *>(IExec->AllocVecTagList(size, tags));
}

// Holds what the port's pointers cannot show: whether each timer device was really opened, and the
// signal number, with -1 for none.
struct PortSetup {
    BYTE signal = -1;
    bool dcOpen = false, timeoutOpen = false;
};

// Works from any point at which set_up gave up, since each step is released only if it was made.
// The order matters: a device is closed before its request is deleted, and the request before its
// reply port. The pointers are cleared so that nothing later uses freed memory.
void undo(struct ide_port *port, PortSetup &s) {
    if (s.timeoutOpen) IExec->CloseDevice(&port->timeout_req->Request);
    if (port->timeout_req) IExec->DeleteIORequest(&port->timeout_req->Request);
    if (port->timeout_mp) IExec->DeleteMsgPort(port->timeout_mp);
    if (s.dcOpen) IExec->CloseDevice(&port->dc_timereq->Request);
    if (port->dc_timereq) IExec->DeleteIORequest(&port->dc_timereq->Request);
    if (port->dc_time_mp) IExec->DeleteMsgPort(port->dc_time_mp);
    if (s.signal >= 0) IExec->FreeSignal(s.signal);
    IExec->FreeVec(port->bounce);
    IExec->FreeVec(port->prd);
    port->timeout_req = nullptr;
    port->timeout_mp = nullptr;
    port->dc_timereq = nullptr;
    port->dc_time_mp = nullptr;
    port->bounce = nullptr;
    port->prd = nullptr;
}

// A reply port and a timer request on it, opened on a unit of timer.device.
bool open_timer(struct MsgPort *&mp, struct TimeRequest *&req, ULONG unit, const char *mpName, const char *reqName,
                bool &opened) {
    mp = IExec->CreateMsgPort();
    if (!mp) {
        ide_print(kFn, "Error initializing %s\n", mpName);
        return false;
    }
    req = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(mp, sizeof(TimeRequest)));
    if (!req) {
        ide_print(kFn, "Error initializing %s\n", reqName);
        return false;
    }
    if (IExec->OpenDevice(TIMERNAME, unit, &req->Request, 0) != 0) {
        ide_print(kFn, "Error opening timer device\n");
        return false;
    }
    opened = true;
    return true;
}

bool set_up(struct ide_port *port, PortSetup &s) {
    if (ide_ops.dma_engine == IDE_DMA_BUS_MASTER) {
        port->prd = alloc_dma<struct ide_prd>(IDE_PRD_BYTES);
        if (!port->prd) {
            ide_print(kFn, "Could not allocate PRD buffer\n");
            return false;
        }
        // The engine takes the table's physical address, written once here; later transfers refill
        // the same table.
        ide_g.pci->OutLong(port->bmcr_base + BM_PRD,
                           ULONG(reinterpret_cast<uintptr_t>(ide_g.mmu->GetPhysicalAddress(port->prd))));
    }
    if (!ide_pio_only()) port->bounce = alloc_dma<UBYTE>(ide_driver.bounce_bytes);
    if (!ide_pio_only() && !port->bounce) {
        ide_print(kFn, "Could not allocate DMA buffer\n");
        return false;
    }
    s.signal = IExec->AllocSignal(-1);
    if (s.signal < 0) {
        ide_print(kFn, "No signal\n");
        return false;
    }
    // The second timer is opened only when the first succeeded. The opened flags are set as each
    // one opens, so undo knows which to close.
    return open_timer(port->dc_time_mp, port->dc_timereq, UNIT_MICROHZ, "dc_time_mp", "dc_timereq", s.dcOpen) &&
           open_timer(port->timeout_mp, port->timeout_req, UNIT_VBLANK, "timeout_mp", "timeout_req", s.timeoutOpen);
}

void init_unit(struct ide_port *port, UWORD drive) {
    // Units are numbered through all chips: with two ports per chip and two units per port, chip
    // 1, port 1, drive 1 gives (1 * 2 + 1) * 2 + 1 = 7.
    ULONG number = (ULONG(port->chip->chip_num) * ide_ports_per_chip() + port->port_num) * ide_units_per_port() + drive;
    struct ide_unit *unit = find_unit(port->chip->base, number);
    if (!unit || unit->type == TYPE_NONE) return;
    ide_verbose("init_unit", "Trying to configure unit %d\n", int(number));
    unit->unit_num = UWORD(number);
    unit->dev_bits = ide_dev_bits(drive);
    // Commands are sent while the unit is being configured, so the device bits and a basic PIO
    // mode must be in place before drive_properties runs.
    unit->xfer_mode = IDE_XFER_PIO(0);
    unit->flags = UNITF_PRESENT | (ide_g.forced_config.irq[number] == 1 ? UNITF_IRQ : 0);
    unit->forced_xfer = ide_g.forced_config.xfer[number];
    int configured = ide_ops.drive_properties(unit);
    if (configured) ide_verbose("init_unit", "Unit configured, flags $%04x\n", unsigned(unit->flags));
    else unit->flags = 0;
}

} // namespace

void port_task(ULONG port_arg, ULONG startup_arg) {
    auto *port = reinterpret_cast<struct ide_port *>(port_arg);
    auto *startup = reinterpret_cast<struct Task *>(startup_arg);
    port->task = IExec->FindTask(nullptr);
    port->request_port.mp_SigTask = port->task;
    PortSetup s;
    // The starting task gets one of two signals, failed or started. On failure everything is given
    // back before the signal, and this task ends.
    if (!set_up(port, s)) {
        undo(port, s);
        IExec->Signal(startup, SIGF_PORT_FAILED);
        return;
    }
    port->request_port.mp_SigBit = UBYTE(s.signal);
    port->request_port.mp_Flags = PA_SIGNAL;
    // irq_wait sleeps on this mask, so it is set before the handler is installed and the first
    // unit is configured.
    port->timeout_sigmask = 1UL << port->timeout_mp->mp_SigBit;
    // The time-out timer is left out, because irq_wait handles it within a command.
    ULONG wait_mask = (1UL << port->dc_time_mp->mp_SigBit) | (1UL << s.signal);
    ide_ops.install_handler(port);
    for (UWORD d = 0; d < ide_units_per_port(); d++) init_unit(port, d);
    // No data-segment-violation hook: the platform has no such trap, and a register
    // access that went wrong must fail its command rather than be skipped.
    IExec->Signal(startup, SIGF_PORT_STARTED);
    // Sends the first timer request if the port has ATAPI units; without them the task wakes for
    // queued requests alone.
    start_media_poll(port);
    for (;;) {
        IExec->Wait(wait_mask);
        bool lock = ide_ops.command_lock == IDE_LOCK_PORT_TASK;
        if (lock) IExec->ObtainSemaphore(&ide_g.port_sem);
        // Both sources are looked at on each wake-up, whichever signal came; poll_media returns at
        // once when its timer has not fired.
        poll_media(port);
        // The queue is emptied before sleeping again, because several messages may arrive under a
        // single signal.
        while (struct Message *m = IExec->GetMsg(&port->request_port))
            serve_request(reinterpret_cast<struct IOStdReq *>(m));
        if (lock) IExec->ReleaseSemaphore(&ide_g.port_sem);
    }
}
