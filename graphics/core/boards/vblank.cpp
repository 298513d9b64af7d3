// Vertical blanks: the server vidcore puts into the graphics library's own node, and on
// machines without the native display chips the emulation that runs the kernel's whole
// vertical-blank chain once per frame of the current monitor: from the interval timer
// of the south bridge when there is one, else on the timer device.
#include "../frame/vidcore_private.h"
#include <exec/emulation.h>
#include <interfaces/expansion.h>
#include <graphics/gfxbase.h>
#include <graphics/monitor.h>
#include <graphics/view.h>
#include <hardware/display_chips.h>
#include <proto/exec.h>
#include <tavro/hw.h>

namespace vidcore {
namespace {

constexpr ULONG kFallbackRate = 50;
constexpr ULONG kSlowestRate = 23; // at or below this a monitor's figures are not believed

// The south bridge whose PC-style interval timer drives the emulation where it exists.
constexpr UWORD kBridgeVendor = 0x1106, kBridgeDevice = 0x0686;
constexpr ULONG kTimerInterrupt = 16; // counter 0's interrupt
constexpr ULONG kTimerCounter0 = 0x40, kTimerControl = 0x43;
constexpr UBYTE kRateGenerator = 0x34; // counter 0, low then high byte, rate generator
constexpr ULONG kTimerInputHz = 1193180;

Library *gExpansion = nullptr;
PCIIFace *gPci = nullptr;

VBlankEmulation gEmulation;

GfxBase *Gfx() { return reinterpret_cast<GfxBase *>(gBase->gfxBase); }

// One frame's bookkeeping of the graphics library: the frame counter, the vertical-blank
// byte, the frame waits, and the tasks waiting for the top of the frame (a waiting node
// names its task and carries the number of the signal bit it waits on as its priority).
void CountFrame(GfxBase *gfx) {
    gfx->VBCounter++;
    gfx->VBlank = 0;
    CountDownFrameWaits(&gfx->CountdownList);
    for (Node *n = gfx->TOF_WaitQ.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n->ln_Name) IExec->Signal(reinterpret_cast<Task *>(n->ln_Name), 1UL << (UBYTE(n->ln_Pri) & 31));
}

// Without the native chips there are no chip registers to serve.
ULONG PlainVBlankServer(ExceptionContext *, ExecBase *, APTR) {
    CountFrame(Gfx());
    return 0;
}

// The native chips' registers the server reloads each frame.
UWORD ReadChip(ULONG reg) { return HwRead16(reinterpret_cast<APTR>(CHIPREGS_BASE + reg), HWB_EIEIO); }
void WriteChip(ULONG reg, UWORD value) { HwWrite16(reinterpret_cast<APTR>(CHIPREGS_BASE + reg), value, HWB_EIEIO); }
void WriteChipList(ULONG reg, const UWORD *list) {
    HwWrite32(reinterpret_cast<APTR>(CHIPREGS_BASE + reg), ULONG(reinterpret_cast<uintptr_t>(list)), HWB_EIEIO);
}
APTR Cia(ULONG reg) { return reinterpret_cast<APTR>(CIAB_BASE + reg); }

constexpr UWORD kBoardFrameLines = 0x20C;
constexpr UWORD kBeamconSync = 0x2000; // held while the registers are reloaded
constexpr UBYTE kChipsKeepingSync = 0x01;

bool IsBoard(const void *display) {
    for (UBYTE k = 0; k < gBase->boardCount && k < VIDCORE_MAX_BOARDS; k++)
        if (gBase->boards[k] && gBase->boards[k] == display) return true;
    return false;
}

void ReloadFrame(UWORD start, UWORD stop, const UWORD *list) {
    WriteChip(CHIP_VBSTRT, start);
    WriteChip(CHIP_VBSTOP, stop);
    WriteChipList(CHIP_COP2LCH, list);
}

// The frame's sync and list registers, then the second CIA's clock restarted at the beam's
// horizontal position.
void ReloadNativeChips(GfxBase *gfx) {
    const bool beamconEveryFrame = (gfx->DisplayFlags & GFXF_DISPLAY_SYNC_BEAMCON) && (gfx->ChipRevBits0 & kChipsKeepingSync);
    UWORD beamcon = 0, start = 0, stop = 0;
    if (const MonitorSpec *m = gfx->current_monitor) {
        WriteChip(CHIP_VTOTAL, IsBoard(reinterpret_cast<const void *>(m->ms_Node.xln_Library)) ? kBoardFrameLines
                                                                                               : m->ms_TotalRows);
        beamcon = m->ms_BeamControl;
        if (beamconEveryFrame) {
            beamcon |= kBeamconSync;
            WriteChip(CHIP_BEAMCON0, beamcon);
            gfx->SyncPending &= UBYTE(~GFXF_SYNC_BEAMCON);
        } else if (gfx->SyncPending & GFXF_SYNC_BEAMCON) {
            WriteChip(CHIP_BEAMCON0, beamcon);
            gfx->SyncPending &= UBYTE(~GFXF_SYNC_BEAMCON);
        }
        start = gfx->VBlankStart;
        stop = gfx->VBlankStop;
    }
    const UWORD lateStart = UWORD(start + ((gfx->SyncPending & GFXF_SYNC_LATE_BLANK) ? 1 : 0));
    IExec->Disable();
    const UWORD vpos = ReadChip(CHIP_VPOSR);
    if (!(gfx->Modes & V_LACE)) {
        if (!(gfx->DisplayFlags & GFXF_DISPLAY_KEEP_FRAME) && !(vpos & CHIP_VPOSF_LOF))
            WriteChip(CHIP_VPOSW, UWORD(vpos | CHIP_VPOSF_LOF));
        ReloadFrame(lateStart, stop, gfx->LOFlist);
    } else {
        const ULONG line = (ULONG(vpos) << 16 | ReadChip(CHIP_VHPOSR)) >> 8 & 0x7FF;
        const bool checkLine = ((gfx->ChipRevBits0 | gfx->DisplayFlags) & 9) != 8;
        if (!(checkLine && line > gfx->ReloadLimitLine)) {
            if (vpos & CHIP_VPOSF_LOF) ReloadFrame(lateStart, stop, gfx->LOFlist);
            else ReloadFrame(start, stop, gfx->SHFlist);
        }
    }
    IExec->Enable();
    if (beamconEveryFrame) WriteChip(CHIP_BEAMCON0, UWORD(beamcon & ~kBeamconSync));
    const UBYTE crb = HwRead8(Cia(CIAB_CRB), HWB_EIEIO);
    HwWrite8(Cia(CIAB_CRB), UBYTE(crb & ~CIACRBF_ALARM), HWB_EIEIO);
    HwWrite8(Cia(CIAB_TODHI), 0, HWB_EIEIO);
    HwWrite8(Cia(CIAB_TODMID), 0, HWB_EIEIO);
    HwWrite8(Cia(CIAB_TODLOW), UBYTE(ReadChip(CHIP_VHPOSR)), HWB_EIEIO);
    HwWrite8(Cia(CIAB_CRB), UBYTE(crb | CIACRBF_ALARM), HWB_EIEIO);
}

// With entries on the chip queue: its chip interrupt raised again when it was held back,
// and every entry told that a new frame began.
void ServeChipQueue(GfxBase *gfx) {
    if (!gfx->ChipQueue) return;
    IExec->Disable();
    const bool held = gfx->ChipQueueFlags & GFXF_CHIPQ_INTERRUPT_HELD;
    if (held) gfx->ChipQueueFlags &= UWORD(~GFXF_CHIPQ_INTERRUPT_HELD);
    IExec->Enable();
    if (held) {
        WriteChip(CHIP_INTENA, CHIP_INTF_SETCLR | CHIP_INTF_CHIP_QUEUE);
        WriteChip(CHIP_INTREQ, CHIP_INTF_SETCLR | CHIP_INTF_CHIP_QUEUE);
    }
    for (ChipQueueEntry *e = gfx->ChipQueue; e; e = e->Next) e->Control &= UWORD(~CHIPQF_AWAIT_FRAME);
}

// The native chips' frame registers and chip queue, then the frame bookkeeping.
ULONG ChipsetVBlankServer(ExceptionContext *, ExecBase *, APTR) {
    GfxBase *gfx = Gfx();
    ReloadNativeChips(gfx);
    ServeChipQueue(gfx);
    CountFrame(gfx);
    return 0;
}

List *VBlankServers() { return static_cast<List *>(SysBase->IntVects[INTB_VERTB].iv_Data); }

void RunServerChain(ExceptionContext *context) {
    List *servers = VBlankServers();
    if (!servers) return;
    for (Node *n = servers->lh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto *is = reinterpret_cast<Interrupt *>(n);
        if (!is->is_Code) continue;
        if (n->ln_Type == NT_EXTINTERRUPT) {
            reinterpret_cast<InterruptCode>(is->is_Code)(context, SysBase, is->is_Data);
        } else {
            // 68k servers get the platform's interrupt-server registers.
            IExec->EmulateTags(is->is_Code, ET_RegisterA0, 0xDFF000, ET_RegisterA0 + 1, is->is_Data,
                               ET_RegisterA0 + 5, is->is_Code, ET_RegisterA6, SysBase, ET_SaveRegs, 1, TAG_DONE);
        }
    }
}

void ArmTimer() {
    gEmulation.request.Request.io_Command = TR_ADDREQUEST;
    gEmulation.request.Time.Seconds = 0;
    gEmulation.request.Time.Microseconds = gEmulation.period;
    IExec->SendIO(&gEmulation.request.Request);
}

ULONG VBlankEmulationServer(ExceptionContext *context, ExecBase *, APTR) {
    RunServerChain(context);
    return 1;
}

// Counter 0 with a new count (0: 65536), with interrupts disabled between the three bytes.
void ProgramIntervalTimer(UWORD count) {
    IExec->Disable();
    gPci->OutByte(kTimerControl, kRateGenerator);
    gPci->OutByte(kTimerCounter0, UBYTE(count));
    gPci->OutByte(kTimerCounter0, UBYTE(count >> 8));
    IExec->Enable();
}

// The south bridge's interval timer, when the machine has the bridge.
bool FindIntervalTimer() {
    gExpansion = IExec->OpenLibrary("expansion.library", 50);
    if (!gExpansion) return false;
    gPci = reinterpret_cast<PCIIFace *>(IExec->GetInterface(gExpansion, "pci", 1, nullptr));
    PCIDevice *bridge = gPci ? gPci->FindDeviceTags(FDT_VendorID, kBridgeVendor, FDT_DeviceID, kBridgeDevice,
                                                     FDT_Index, 0, TAG_DONE)
                             : nullptr;
    if (!bridge) {
        if (gPci) IExec->DropInterface(reinterpret_cast<Interface *>(gPci));
        IExec->CloseLibrary(gExpansion);
        gPci = nullptr;
        gExpansion = nullptr;
        return false;
    }
    gEmulation.mode = bridge;
    return true;
}

ULONG VBlankEmulationSoftInt(ExceptionContext *context, ExecBase *, APTR) {
    if (IExec->GetMsg(&gEmulation.port)) ArmTimer();
    RunServerChain(context);
    return 0;
}

// Frames per second of a monitor: 1e9 / (colour clocks x rows x 280 ns).
ULONG RateOf(const MonitorSpec *m) {
    if (!m) return SysBase->VBlankFrequency;
    const ULONG frame = ULONG(m->ms_TotalColorClocks) * m->ms_TotalRows * 280;
    return frame ? 1000000000UL / frame : 0;
}

} // namespace

void CountDownFrameWaits(FrameCountdown **list) {
    FrameCountdown **link = list;
    while (FrameCountdown *wait = *link) {
        if (LONG(wait->Count) > 1) {
            wait->Count--;
            link = &wait->Next;
            continue;
        }
        wait->Count = 0;
        *link = wait->Next;
        IExec->ReplyMsg(&wait->Message);
    }
}

ULONG VBlankRateFor(const MonitorSpec *monitor) {
    ULONG rate = RateOf(monitor);
    return rate <= kSlowestRate ? kFallbackRate : rate;
}

void UpdateVBlankRate() {
    MonitorSpec *m = Gfx()->current_monitor;
    if (!gEmulation.mode || m == gEmulation.monitor) return;
    const ULONG rate = VBlankRateFor(m);
    gEmulation.monitor = m;
    if (gEmulation.mode == VBLANK_EMULATION_TIMER) {
        gEmulation.period = SysBase->ex_EClockFrequency / rate;
    } else {
        // Above the timer's input rate the count would be 0, its slowest: take the fastest.
        const ULONG divisor = kTimerInputHz / rate;
        ProgramIntervalTimer(UWORD(divisor ? divisor : 1));
    }
}

BOOL IsVBlankEmulated() { return gEmulation.mode != nullptr; }

void InitVBlankEmulation(VidcoreBase *base) {
    base->vblankEmulation = &gEmulation;
    gEmulation.mode = nullptr;
    if (FindIntervalTimer()) {
        // Counting from 65536 until a monitor gives the rate.
        ProgramIntervalTimer(0);
        Interrupt &server = gEmulation.interrupt;
        server.is_Node.ln_Type = NT_EXTINTERRUPT;
        server.is_Node.ln_Pri = 0;
        server.is_Node.ln_Name = const_cast<char *>("Ombra INTB_VERTB emulation");
        server.is_Data = VBlankServers();
        server.is_Code = reinterpret_cast<APTR>(VBlankEmulationServer);
        UpdateVBlankRate();
        IExec->AddIntServer(kTimerInterrupt, &server);
        return;
    }
    Interrupt &soft = gEmulation.softInt;
    soft.is_Node.ln_Type = NT_UNKNOWN;
    soft.is_Node.ln_Pri = 32;
    soft.is_Node.ln_Name = const_cast<char *>("Ombra INTB_VERTB emulation (softint)");
    soft.is_Data = VBlankServers();
    soft.is_Code = reinterpret_cast<APTR>(VBlankEmulationSoftInt);
    MsgPort &port = gEmulation.port;
    port.mp_Node.ln_Type = NT_MSGPORT;
    port.mp_Node.ln_Name = soft.is_Node.ln_Name;
    port.mp_Flags = PA_SOFTINT;
    port.mp_SigTask = &soft;
    IExec->NewList(reinterpret_cast<List *>(&port.mp_MsgList));
    IORequest &io = gEmulation.request.Request;
    io.io_Message.mn_Node.ln_Type = NT_REPLYMSG;
    io.io_Message.mn_ReplyPort = &port;
    io.io_Message.mn_Length = sizeof(TimeRequest);
    if (IExec->OpenDevice("timer.device", UNIT_ECLOCK, &io, 0) != 0) return;
    gEmulation.monitor = nullptr;
    gEmulation.mode = VBLANK_EMULATION_TIMER;
    UpdateVBlankRate();
    // The first frames run at the fallback rate whatever the monitor; the rate follows
    // the monitor from its next change.
    gEmulation.period = SysBase->ex_EClockFrequency / kFallbackRate;
    ArmTimer();
}

void UseChipsetVBlankServer(VidcoreBase *base) {
    Interrupt &server = reinterpret_cast<GfxBase *>(base->gfxBase)->vbsrv;
    server.is_Node.ln_Type = NT_EXTINTERRUPT;
    server.is_Code = reinterpret_cast<APTR>(ChipsetVBlankServer);
}

void UsePlainVBlankServer(VidcoreBase *base) {
    reinterpret_cast<GfxBase *>(base->gfxBase)->vbsrv.is_Code = reinterpret_cast<APTR>(PlainVBlankServer);
}

} // namespace vidcore
