// The reset sequence: the reset handlers are caused, and the machine restarts through the
// kernel's reboot entry once every handler reported or ten seconds passed. The kernel's
// two reboot entries are replaced by ones that go through this sequence.
#include "keyboard_base.h"
#include <hardware/cia.h>
#include <interfaces/timer.h>
#include <proto/exec.h>
#include <tavro/hw.h>

namespace keyboard {
namespace {

constexpr LONG kRebootOffset[2] = {732, 824};
constexpr ULONG kResetTimeoutSeconds = 10;

using RebootEntry = void (*)(ExecIFace *);

// The kernel's entries lead here: the request reaches the device's reset sequence.
void RebootThroughDevice(UWORD command) {
    MsgPort *port = IExec->CreateMsgPort();
    auto *io = port ? reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port, sizeof(IOStdReq))) : nullptr;
    if (io && IExec->OpenDevice(KEYBOARDNAME, 0, reinterpret_cast<IORequest *>(io), 0) == 0) {
        io->io_Command = command;
        IExec->DoIO(reinterpret_cast<IORequest *>(io));
        IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
    }
    IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
    IExec->DeleteMsgPort(port);
}

void ColdRebootEntry(ExecIFace *) { RebootThroughDevice(KBDCMD_REBOOT); }
void IceColdRebootEntry(ExecIFace *) { RebootThroughDevice(KBDCMD_REBOOT2); }

// Calls the kernel's own reboot entry of the kind, once. On this platform the entry
// returns (there is no machine to restart), so the request that asked for the reboot is
// completed then and its sender goes on.
void Reboot(KeyboardBase *kb, UWORD kind) {
    IExec->Disable();
    bool first = !kb->rebooted;
    kb->rebooted = 1;
    IORequest *asked = kb->rebootRequest;
    kb->rebootRequest = nullptr;
    IExec->Enable();
    if (!first) return;
    reinterpret_cast<RebootEntry>(kb->savedReboot[kind & 1])(IExec);
    if (asked) Complete(kb, asked, 0);
}

// The classic keyboard sees the data line released, then has a second before the reboot.
void ReleaseClassicKeyboard(KeyboardBase *kb) {
    if (!kb->classic) return;
    APTR cra = reinterpret_cast<APTR>(CIAA_CRA_ADDRESS);
    HwWrite8(cra, UBYTE(HwRead8(cra) & ~CIACRAF_SPMODE));
    ULONG frequency = reinterpret_cast<ExecBase *>(IExec->Data.LibBase)->ex_EClockFrequency;
    WaitEClock(kb, ReadEClock(kb) + frequency);
}

} // namespace

UQUAD ReadEClock(KeyboardBase *kb) {
    EClockVal v{};
    kb->timer->ReadEClock(&v);
    return UQUAD(v.ev_hi) << 32 | v.ev_lo;
}

void WaitEClock(KeyboardBase *kb, UQUAD deadline) {
    ULONG frequency = reinterpret_cast<ExecBase *>(IExec->Data.LibBase)->ex_EClockFrequency;
    for (;;) {
        kb->eclock = ReadEClock(kb);
        if (kb->eclock >= deadline) return;
        UQUAD left = (deadline - kb->eclock) * 1000000 / (frequency ? frequency : 1);
        kb->timer->MicroDelay(ULONG(left ? left : 1));
    }
}

bool ReplaceRebootEntries(KeyboardBase *kb) {
    auto *exec = reinterpret_cast<Interface *>(IExec);
    kb->savedReboot[0] = IExec->SetMethod(exec, kRebootOffset[0], reinterpret_cast<APTR>(ColdRebootEntry));
    if (!kb->savedReboot[0]) return false;
    kb->savedReboot[1] = IExec->SetMethod(exec, kRebootOffset[1], reinterpret_cast<APTR>(IceColdRebootEntry));
    if (!kb->savedReboot[1]) {
        IExec->SetMethod(exec, kRebootOffset[0], kb->savedReboot[0]);
        kb->savedReboot[0] = nullptr;
        return false;
    }
    return true;
}

void RestoreRebootEntries(KeyboardBase *kb) {
    auto *exec = reinterpret_cast<Interface *>(IExec);
    for (int k = 0; k < 2; k++)
        if (kb->savedReboot[k]) IExec->SetMethod(exec, kRebootOffset[k], kb->savedReboot[k]);
}

void StartReset(KeyboardBase *kb, UWORD kind) {
    IExec->Disable();
    kb->resetting = 1;
    bool none = kb->resetHandlers.lh_Head->ln_Succ == nullptr;
    if (!none) {
        // A handler that never reports holds the reboot back ten seconds at most. The
        // handlers run once interrupts are on again, so the timer is out before any reports.
        kb->rebootKind = kind;
        kb->resetTimer->Request.io_Command = TR_ADDREQUEST;
        kb->resetTimer->Time.Seconds = kResetTimeoutSeconds;
        kb->resetTimer->Time.Microseconds = 0;
        IExec->SendIO(&kb->resetTimer->Request);
        for (Node *n = kb->resetHandlers.lh_Head; n->ln_Succ; n = n->ln_Succ) {
            kb->handlersRunning++;
            IExec->Cause(reinterpret_cast<Interrupt *>(n));
        }
    }
    IExec->Enable();
    if (none) {
        ReleaseClassicKeyboard(kb);
        Reboot(kb, kind);
    }
}

void ResetHandlerDone(KeyboardBase *kb) {
    IExec->Disable();
    bool last = kb->handlersRunning && --kb->handlersRunning == 0;
    IExec->Enable();
    if (!last) return;
    IExec->AbortIO(&kb->resetTimer->Request); // its soft interrupt sees it aborted
    ReleaseClassicKeyboard(kb);
    Reboot(kb, kb->rebootKind);
}

ULONG ResetTimeoutCode(ExceptionContext *, ExecBase *, APTR data) {
    auto *kb = static_cast<KeyboardBase *>(data);
    Message *m = IExec->GetMsg(&kb->resetPort);
    if (!m || m != &kb->resetTimer->Request.io_Message || kb->resetTimer->Request.io_Error) return 0;
    Reboot(kb, kb->rebootKind);
    return 0;
}

} // namespace keyboard
