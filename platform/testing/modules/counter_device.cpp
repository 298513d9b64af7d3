// counter.device: a small driver of the sample counter chip, written as any driver is:
// the chip is found through the expansion library's "pci" interface, its registers are
// reached only through the register-access seam, its interrupt through a server on the
// function's line, memory for DMA through the kernel's "mmu" interface, and every wait
// has a deadline.
// The seam's header comes first: it brings the host's headers, which know "timeval" as
// their own record.
#include <tavro/hw.h>
#include "counter.h"
#include <counter/counter_regs.h>
#include <devices/timer.h>
#include <interfaces/expansion.h>
#include <interfaces/mmu.h>
#include <interfaces/timer.h>
#include <tavro/frame.h>

namespace {

// Drives up to four counter chips, one per unit, and moves their values into the caller's buffer
// by FIFO or DMA. DevOpen obtains the common services and creates a unit on its first open;
// DevClose undoes both. BeginIO runs a request to its end in the calling task, through ReadFifo or
// ReadDma, which cut it into operations that RunWithInterrupt or RunPolled start and wait out.
// CounterServer hands the outcome from interrupt to task through fields of the unit.
constexpr ULONG kUnits = 4;
constexpr ULONG kMaxDmaBytes = 65536;

// One chip, shared by everyone who opened the same unit number. The volatile fields are written by
// the interrupt server or read by it while a task is working with them.
struct CounterUnit {
    struct PCIDevice *dev;
    UBYTE *regs;             // BAR 0
    ULONG opens;
    struct Interrupt server;
    // Task to signal on completion, or null when nobody waits; the server then records the status
    // without signalling.
    struct Task *volatile waiter;
    volatile ULONG waitMask;
    volatile ULONG irqStatus; // the status the server acknowledged
    volatile BOOL irqSeen;
    volatile ULONG spurious;
};

// The frame must stay the first member, because the device entry points cast the FrameBase pointer
// they get to CounterBase.
struct CounterBase {
    struct FrameBase frame;
    struct Library *expansion;
    struct PCIIFace *pci;
    struct MMUIFace *mmu;
    struct MsgPort *timerPort;
    struct TimeRequest *timerReq; // keeps timer.device open for its interface
    struct TimerIFace *timer;
    CounterUnit *units[kUnits];
};

// Register access is byte-reversed because the chip's words are little-endian, and the barrier
// keeps device accesses in program order.
ULONG Reg(CounterUnit *u, ULONG reg) { return HwRead32Rev(u->regs + reg, HWB_EIEIO); }
void SetReg(CounterUnit *u, ULONG reg, ULONG value) { HwWrite32Rev(u->regs + reg, value, HWB_EIEIO); }

// Claims the interrupt only when this chip has one pending; acknowledging it lowers the line.
ULONG CounterServer(ExceptionContext *, ExecBase *, APTR data) {
    auto *u = static_cast<CounterUnit *>(data);
    ULONG st = Reg(u, CNTR_STATUS);
    // A read from a device that has left the bus gives all ones, which would otherwise look like
    // every status bit set, the interrupt bit included.
    if (st == 0xFFFFFFFFu || !(st & CNTRF_IRQ)) { // gone from the bus, or not ours
        u->spurious = u->spurious + 1;
        return 0;
    }
    // Only the bits found set are written back, so a condition that arises after the read is not
    // acknowledged unseen.
    SetReg(u, CNTR_STATUS, st & (CNTRF_DONE | CNTRF_ERROR | CNTRF_IRQ));
    u->irqStatus = st;
    // Set after irqStatus, so whoever sees irqSeen true finds the matching status already stored.
    u->irqSeen = TRUE;
    if (u->waiter) IExec->Signal(u->waiter, u->waitMask);
    // Nonzero claims the interrupt; the zero above lets other servers on the same line have their
    // turn.
    return 1;
}

bool OpenServices(CounterBase *b) {
    // A stored pci interface marks the services as open. CloseServices clears it, so a later open
    // obtains everything anew.
    if (b->pci) return true;
    b->expansion = IExec->OpenLibrary("expansion.library", 50);
    if (b->expansion)
        b->pci = reinterpret_cast<PCIIFace *>(IExec->GetInterface(b->expansion, "pci", 1, nullptr));
    b->mmu = reinterpret_cast<MMUIFace *>(IExec->GetInterface(&SysBase->LibNode, "mmu", 1, nullptr));
    b->timerPort = IExec->CreateMsgPort();
    if (b->timerPort)
        b->timerReq = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(b->timerPort, sizeof(TimeRequest)));
    if (b->timerReq && IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, &b->timerReq->Request, 0) == 0)
        b->timer = reinterpret_cast<TimerIFace *>(
            IExec->GetInterface(reinterpret_cast<Library *>(b->timerReq->Request.io_Device), "main", 1, nullptr));
    if (b->pci && b->mmu && b->timer) return true;
    IExec->DebugPrintF("counter.device: cannot reach expansion, mmu or timer\n");
    return false;
}

// Releases in the reverse order of OpenServices. Each step checks its own pointer, so a set that
// was only partly obtained can be given back too, and the pointers are cleared for the next
// attempt.
void CloseServices(CounterBase *b) {
    if (b->timer) IExec->DropInterface(reinterpret_cast<Interface *>(b->timer));
    if (b->timerReq && b->timerReq->Request.io_Device) IExec->CloseDevice(&b->timerReq->Request);
    if (b->timerReq) IExec->DeleteIORequest(&b->timerReq->Request);
    if (b->timerPort) IExec->DeleteMsgPort(b->timerPort);
    if (b->mmu) IExec->DropInterface(reinterpret_cast<Interface *>(b->mmu));
    if (b->pci) IExec->DropInterface(reinterpret_cast<Interface *>(b->pci));
    if (b->expansion) IExec->CloseLibrary(b->expansion);
    b->timer = nullptr;
    b->timerReq = nullptr;
    b->timerPort = nullptr;
    b->mmu = nullptr;
    b->pci = nullptr;
    b->expansion = nullptr;
}

// The n-th counter chip, locked, decoding, mastering, reset and with its server in place.
CounterUnit *OpenUnit(CounterBase *b, ULONG n) {
    PCIDevice *dev = b->pci->FindDeviceTags(FDT_VendorID, COUNTER_VENDOR_ID, FDT_DeviceID, COUNTER_DEVICE_ID,
                                            FDT_Index, n, TAG_DONE);
    if (!dev) return nullptr;
    if (!b->pci->LockDevice(dev, PCI_LOCK_EXCLUSIVE)) {
        b->pci->FreeDevice(dev);
        return nullptr;
    }
    PCIResourceRange *range = b->pci->GetResourceRange(dev, 0);
    // Zero stands for a missing or non-memory BAR 0 and is rejected below together with a failed
    // allocation.
    ULONG base = range && (range->Flags & PCI_RANGEF_MEMORY) ? range->BaseAddress : 0;
    if (range) b->pci->FreeResourceRange(range);
    // Cleared memory matters: opens starts at 0 and waiter at null, which the server relies on.
    auto *u = static_cast<CounterUnit *>(IExec->AllocVec(sizeof(CounterUnit), MEMF_CLEAR | MEMF_SHARED));
    if (!base || !u) {
        IExec->FreeVec(u);
        b->pci->UnlockDevice(dev);
        b->pci->FreeDevice(dev);
        return nullptr;
    }
    u->dev = dev;
    u->regs = reinterpret_cast<UBYTE *>(base);
    // Memory decoding must be on before the first register read, the ID check below; bus mastering
    // is needed for DMA. The other command bits are kept.
    UWORD cmd = b->pci->ReadConfigWord(dev, PCI_COMMAND);
    b->pci->WriteConfigWord(dev, PCI_COMMAND, UWORD(cmd | PCI_COMMAND_MEMORY | PCI_COMMAND_MASTER));
    if (Reg(u, CNTR_ID) != COUNTER_ID_VALUE) {
        IExec->DebugPrintF("counter.device: unit %lu is no counter chip\n", n);
        b->pci->UnlockDevice(dev);
        b->pci->FreeDevice(dev);
        IExec->FreeVec(u);
        return nullptr;
    }
    SetReg(u, CNTR_CONTROL, CNTRF_RESET);
    u->server.is_Node.ln_Type = NT_EXTINTERRUPT;
    u->server.is_Node.ln_Pri = 5;
    u->server.is_Node.ln_Name = const_cast<char *>("counter.device IRQ handler");
    u->server.is_Data = u;
    u->server.is_Code = reinterpret_cast<APTR>(CounterServer);
    // The server goes in last, since it may be called at once and needs regs and is_Data filled
    // in.
    IExec->AddIntServer(b->pci->MapInterrupt(dev), &u->server);
    return u;
}

void CloseUnit(CounterBase *b, CounterUnit *u) {
    // The chip is reset while its server is still in place, and the server is removed before its
    // is_Data memory is freed.
    SetReg(u, CNTR_CONTROL, CNTRF_RESET);
    IExec->RemIntServer(b->pci->MapInterrupt(u->dev), &u->server);
    b->pci->UnlockDevice(u->dev);
    b->pci->FreeDevice(u->dev);
    IExec->FreeVec(u);
}

void DevOpen(FrameBase *fb, IORequest *io, ULONG unit, ULONG) {
    auto *b = reinterpret_cast<CounterBase *>(fb);
    // Failure is assumed from the start, so the early returns need not set it; only a complete
    // open clears it.
    io->io_Error = IOERR_OPENFAIL;
    if (unit >= kUnits || !OpenServices(b)) {
        if (fb->lib.lib_OpenCnt == 1) CloseServices(b);
        return;
    }
    // Later opens of the same unit reuse the existing CounterUnit and only raise its count.
    if (!b->units[unit]) b->units[unit] = OpenUnit(b, unit);
    if (!b->units[unit]) {
        if (fb->lib.lib_OpenCnt == 1) CloseServices(b);
        return;
    }
    b->units[unit]->opens++;
    io->io_Unit = reinterpret_cast<Unit *>(b->units[unit]);
    io->io_Error = 0;
}

void DevClose(FrameBase *fb, IORequest *io) {
    auto *b = reinterpret_cast<CounterBase *>(fb);
    auto *u = reinterpret_cast<CounterUnit *>(io->io_Unit);
    for (ULONG n = 0; n < kUnits; n++) {
        // The null test keeps a request without a unit from matching the empty slots.
        if (b->units[n] != u || !u) continue;
        if (--u->opens == 0) {
            CloseUnit(b, u);
            b->units[n] = nullptr;
        }
    }
    if (fb->lib.lib_OpenCnt == 1) CloseServices(b);
}

// Starts one operation of count values and waits for its interrupt, with a deadline.
BYTE RunWithInterrupt(CounterUnit *u, ULONG first, ULONG count, ULONG extraControl) {
    BYTE sig = IExec->AllocSignal(-1);
    MsgPort *port = IExec->CreateMsgPort();
    auto *treq = port ? reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port, sizeof(TimeRequest))) : nullptr;
    BYTE err = 0;
    if (sig < 0 || !treq || IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, &treq->Request, 0) != 0) {
        err = IOERR_NOCMD;
    } else {
        ULONG irqMask = 1UL << sig;
        // The server reads these fields at interrupt level, so they change together with
        // interrupts off.
        IExec->Disable();
        u->irqSeen = FALSE;
        u->irqStatus = 0;
        u->waitMask = irqMask;
        u->waiter = IExec->FindTask(nullptr);
        IExec->Enable();
        // Drops a leftover signal on this bit before the chip is started, so it is not taken for
        // this operation's.
        IExec->SetSignal(0, irqMask);
        SetReg(u, CNTR_COUNT, count);
        SetReg(u, CNTR_FIRST, first);
        SetReg(u, CNTR_PERIOD, COUNTER_PERIOD_MICROS);
        treq->Request.io_Command = TR_ADDREQUEST;
        treq->Time.Seconds = COUNTER_TIMEOUT_SECONDS;
        treq->Time.Microseconds = 0;
        // The deadline is running before the chip starts, so the wait below ends even if no
        // interrupt ever comes.
        IExec->SendIO(&treq->Request);
        SetReg(u, CNTR_CONTROL, CNTRF_START | CNTRF_IRQENABLE | extraControl);
        for (;;) {
            IExec->Wait(irqMask | (1UL << port->mp_SigBit));
            // A wakeup alone proves nothing; the loop ends only when the interrupt was recorded or
            // the timer request is finished.
            if (u->irqSeen || IExec->CheckIO(&treq->Request)) break;
        }
        IExec->Disable();
        // The flag is sampled and the waiter withdrawn in one step. An interrupt that arrived just
        // as the timer expired still counts as completion, and a later one can no longer signal
        // this task.
        bool seen = u->irqSeen;
        u->waiter = nullptr;
        IExec->Enable();
        if (!IExec->CheckIO(&treq->Request)) IExec->AbortIO(&treq->Request);
        // Needed whether the timer expired or was aborted: the request must be back and off the
        // port before both are deleted.
        IExec->WaitIO(&treq->Request);
        if (!seen) {
            SetReg(u, CNTR_CONTROL, CNTRF_RESET);
            err = CNTERR_TIMEOUT;
        } else if (u->irqStatus & CNTRF_ERROR) {
            err = CNTERR_DEVICE;
        }
        IExec->CloseDevice(&treq->Request);
    }
    if (treq) IExec->DeleteIORequest(&treq->Request);
    if (port) IExec->DeleteMsgPort(port);
    if (sig >= 0) IExec->FreeSignal(sig);
    return err;
}

// Starts one operation and polls its status against a deadline on the E-clock.
BYTE RunPolled(CounterBase *b, CounterUnit *u, ULONG first, ULONG count) {
    SetReg(u, CNTR_COUNT, count);
    SetReg(u, CNTR_FIRST, first);
    SetReg(u, CNTR_PERIOD, COUNTER_PERIOD_MICROS);
    SetReg(u, CNTR_CONTROL, CNTRF_START);
    EClockVal ev;
    ULONG freq = b->timer->ReadEClock(&ev);
    // The sum is 64 bits wide, so a wrap of the low word does no harm. At 700000 ticks per second,
    // for example, the deadline lies 14000000 ticks ahead.
    UQUAD deadline = ((UQUAD(ev.ev_hi) << 32) | ev.ev_lo) + UQUAD(freq) * COUNTER_TIMEOUT_SECONDS;
    for (;;) {
        ULONG st = Reg(u, CNTR_STATUS);
        if (st & (CNTRF_DONE | CNTRF_ERROR)) {
            SetReg(u, CNTR_STATUS, st & (CNTRF_DONE | CNTRF_ERROR | CNTRF_IRQ));
            return (st & CNTRF_ERROR) ? BYTE(CNTERR_DEVICE) : BYTE(0);
        }
        b->timer->ReadEClock(&ev);
        if (((UQUAD(ev.ev_hi) << 32) | ev.ev_lo) >= deadline) {
            SetReg(u, CNTR_CONTROL, CNTRF_RESET);
            return CNTERR_TIMEOUT;
        }
    }
}

// Takes count values out of the FIFO; fewer there is a short transfer.
BYTE Drain(CounterUnit *u, ULONG *to, ULONG count, ULONG *got) {
    ULONG level = Reg(u, CNTR_LEVEL);
    // With a level of 3 and a count of 8, three values are copied, got becomes 3 and the result is
    // CNTERR_SHORT.
    ULONG n = level < count ? level : count;
    for (ULONG i = 0; i < n; i++) to[i] = Reg(u, CNTR_FIFO);
    *got = n;
    return n < count ? BYTE(CNTERR_SHORT) : BYTE(0);
}

BYTE ReadFifo(CounterBase *b, CounterUnit *u, IOStdReq *io, bool polled) {
    auto *to = static_cast<ULONG *>(io->io_Data);
    ULONG values = io->io_Length / 4, done = 0;
    BYTE err = 0;
    while (done < values && !err) {
        // No operation asks for more than the FIFO holds, because it is emptied only after the
        // operation has finished. The next one starts at io_Offset + done, so the values run on
        // without a gap.
        ULONG n = values - done > CNTR_FIFO_DEPTH ? CNTR_FIFO_DEPTH : values - done, got = 0;
        err = polled ? RunPolled(b, u, io->io_Offset + done, n) : RunWithInterrupt(u, io->io_Offset + done, n, 0);
        if (!err) err = Drain(u, to + done, n, &got);
        // Values from a short drain count too: 3 of 10 wanted in the first operation end the loop
        // with io_Actual at 12 bytes.
        done += got;
    }
    // Whatever went wrong, nothing of it may linger in the chip for the next request.
    if (err) SetReg(u, CNTR_CONTROL, CNTRF_RESET);
    io->io_Actual = done * 4;
    return err;
}

BYTE ReadDma(CounterBase *b, CounterUnit *u, IOStdReq *io) {
    auto *buf = static_cast<ULONG *>(io->io_Data);
    ULONG len = io->io_Length;
    if (reinterpret_cast<uintptr_t>(buf) & 3) return IOERR_BADADDRESS;
    if (len > kMaxDmaBytes) return IOERR_BADLENGTH;
    // Every path from here on must call EndDMA with the same buffer and length. The result is the
    // number of list entries to allocate.
    ULONG n = b->mmu->StartDMA(buf, len, 0);
    if (n == 0) {
        b->mmu->EndDMA(buf, len, DMAF_NoModify);
        return CNTERR_DMA;
    }
    auto *list = static_cast<DMAEntry *>(IExec->AllocVec(n * sizeof(DMAEntry), MEMF_SHARED));
    if (!list) {
        b->mmu->EndDMA(buf, len, DMAF_NoModify);
        return CNTERR_DMA;
    }
    b->mmu->GetDMAList(buf, len, 0, list);
    BYTE err = 0;
    ULONG done = 0;
    for (ULONG i = 0; i < n && !err; i++) {
        // Each physically contiguous block is an operation of its own. Blocks of 4096 and 512
        // bytes give counts of 1024 and 128, the second starting 1024 values further on.
        ULONG count = list[i].BlockLength / 4;
        SetReg(u, CNTR_DMA_ADDRESS, ULONG(reinterpret_cast<uintptr_t>(list[i].PhysicalAddress)));
        err = RunWithInterrupt(u, io->io_Offset + done, count, CNTRF_DMA);
        // A block that fails adds nothing, so io_Actual covers only blocks that completed.
        if (!err) done += count;
    }
    IExec->FreeVec(list);
    if (err) SetReg(u, CNTR_CONTROL, CNTRF_RESET);
    // The transfer has to be ended before the CPU touches the buffer in the swap below.
    b->mmu->EndDMA(buf, len, 0);
    // The chip writes little-endian words.
    for (ULONG i = 0; i < done; i++) buf[i] = __builtin_bswap32(buf[i]);
    io->io_Actual = done * 4;
    return err;
}

// Runs wholly in the caller's context, so an interrupt-driven or DMA read can put the caller to
// sleep even when it asked for quick I/O.
void BeginIO(FrameBase *fb, IORequest *io) {
    auto *b = reinterpret_cast<CounterBase *>(fb);
    auto *std = reinterpret_cast<IOStdReq *>(io);
    auto *u = reinterpret_cast<CounterUnit *>(io->io_Unit);
    io->io_Error = 0;
    std->io_Actual = 0;
    io->io_Message.mn_Node.ln_Type = NT_MESSAGE;
    switch (io->io_Command) {
    case CNTCMD_READ:
    case CNTCMD_READPOLLED:
    case CNTCMD_READDMA:
        // Lengths must be whole 32-bit values: 8 passes, while 0 and 6 are refused, as is a null
        // buffer, all with the same error.
        if (!std->io_Data || std->io_Length == 0 || std->io_Length % 4) {
            io->io_Error = IOERR_BADLENGTH;
            break;
        }
        io->io_Error = io->io_Command == CNTCMD_READDMA ? ReadDma(b, u, std)
                                                        : ReadFifo(b, u, std, io->io_Command == CNTCMD_READPOLLED);
        break;
    case CNTCMD_SPURIOUS: std->io_Actual = u->spurious; break;
    default: io->io_Error = IOERR_NOCMD; break;
    }
    // A quick request is finished on return and gets no reply; any other is replied to, after its
    // error and count are set.
    if (!(io->io_Flags & IOF_QUICK)) IExec->ReplyMsg(&io->io_Message);
}

const FrameSpecRecord kSpec = {
    .name = COUNTER_DEVICE_NAME,
    .versionText = "$VER: counter.device 1.0 (21.12.2026)",
    .version = 1,
    .revision = 0,
    .baseSize = sizeof(CounterBase),
    .type = NT_DEVICE,
    .priority = 0,
    .residentFlags = 0,
    .devOpen = DevOpen,
    .devClose = DevClose,
    .beginIO = BeginIO,
};

} // namespace

TAVRO_MODULE(kSpec);
