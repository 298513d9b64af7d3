// Vertical blanks: the server vidcore puts into the graphics library's own node, and on
// machines without the native display chips the emulation that runs the kernel's whole
// vertical-blank chain once per frame of the current monitor, on the timer device.
#include "vidcore_private.h"
#include <exec/emulation.h>
#include <graphics/gfxbase.h>
#include <graphics/monitor.h>
#include <proto/exec.h>

namespace vidcore {
namespace {

constexpr ULONG kFallbackRate = 50;
constexpr ULONG kSlowestRate = 23; // at or below this a monitor's figures are not believed

VBlankEmulation gEmulation;

GfxBase *Gfx() { return reinterpret_cast<GfxBase *>(gBase->gfxBase); }

// One frame's bookkeeping of the graphics library: the frame counter, the vertical-blank
// byte, and the tasks waiting for the top of the frame.
void CountFrame(GfxBase *gfx) {
    gfx->VBCounter++;
    gfx->VBlank = 0;
    for (Node *n = gfx->TOF_WaitQ.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n->ln_Name) IExec->Signal(reinterpret_cast<Task *>(n->ln_Name), SIGF_SINGLE);
}

// Without the native chips there are no chip registers to serve.
ULONG PlainVBlankServer(ExceptionContext *, ExecBase *, APTR) {
    CountFrame(Gfx());
    return 0;
}

// The native chips' own registers have no model here; the frame bookkeeping is the
// same as without them.
ULONG ChipsetVBlankServer(ExceptionContext *, ExecBase *, APTR) {
    CountFrame(Gfx());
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

ULONG VBlankRateFor(const MonitorSpec *monitor) {
    ULONG rate = RateOf(monitor);
    return rate <= kSlowestRate ? kFallbackRate : rate;
}

void UpdateVBlankRate() {
    MonitorSpec *m = Gfx()->current_monitor;
    if (!gEmulation.mode || m == gEmulation.monitor) return;
    const ULONG rate = VBlankRateFor(m);
    gEmulation.monitor = m;
    gEmulation.period = SysBase->ex_EClockFrequency / rate;
}

BOOL IsVBlankEmulated() { return gEmulation.mode != nullptr; }

// The southbridge's interval timer needs I/O-port access the platform's PCI interface
// does not give, so the timer device drives the emulation.
void InitVBlankEmulation(VidcoreBase *base) {
    base->vblankEmulation = &gEmulation;
    gEmulation.mode = nullptr;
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
