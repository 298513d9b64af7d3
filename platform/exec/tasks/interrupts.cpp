// Interrupt server chains, software interrupts and reset callbacks. Servers run as
// interrupt work: on the processor, with interrupts disabled, one at a time.
#include "../kernel.h"
#include <tavro/host.h>
#include <atomic>
#include <vector>

namespace tavro {
namespace {

// A handler set by SetIntVector takes the place of the whole server list. The counters are atomic
// because UnclaimedInterrupts reads them without disabling interrupts.
struct ServerChain {
    List servers;
    Interrupt *handler = nullptr; // SetIntVector's single handler
    std::atomic<unsigned long> unclaimed{0};
    std::atomic<unsigned long> raised{0};
};
ServerChain gChains[TAVRO_MAX_INTERRUPTS];

ULONG CallInterruptCode(Interrupt *is) {
    // Zero means "not claimed" to RunServers, so a node without code lets the chain go on to the
    // next server.
    if (!is->is_Code) return 0;
    // Only nodes typed NT_INTERRUPT are checked for 68k code; any other type is called as a native
    // function.
    if (is->is_Node.ln_Type == NT_INTERRUPT && !gIExec->IsNative(is->is_Code)) {
        // A 68k server: A1 = data, A5 = code, A6 = kernel base, A0 = custom chip base.
        Regs68k regs{};
        regs.a[0] = 0xDFF000;
        regs.a[1] = reinterpret_cast<ULONG>(is->is_Data);
        regs.a[5] = reinterpret_cast<ULONG>(is->is_Code);
        regs.a[6] = reinterpret_cast<ULONG>(gSysBase);
        return gIExec->Emulate68k(is->is_Code, &regs);
    }
    return reinterpret_cast<InterruptCode>(is->is_Code)(nullptr, gSysBase, is->is_Data);
}

void RunServers(ULONG number) {
    ServerChain &chain = gChains[number];
    chain.raised++;
    // The handler's result is ignored: with a handler set, no server runs and the interrupt is not
    // counted as unclaimed.
    if (chain.handler) {
        CallInterruptCode(chain.handler);
        return;
    }
    // Enqueue keeps the list in falling priority, so with servers at 10, 0 and -5, a non-zero
    // result from the second means the third is not called. The loop stops at the list's tail
    // node, whose ln_Succ is null.
    for (Node *n = chain.servers.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (CallInterruptCode(reinterpret_cast<Interrupt *>(n))) return;
    chain.unclaimed++;
}

void AddIntServer(ExecIFace *self, ULONG number, Interrupt *is) {
    if (number >= TAVRO_MAX_INTERRUPTS || !is) return;
    self->Disable();
    self->Enqueue(&gChains[number].servers, &is->is_Node);
    self->Enable();
}

void RemIntServer(ExecIFace *self, ULONG number, Interrupt *is) {
    if (number >= TAVRO_MAX_INTERRUPTS || !is) return;
    self->Disable();
    // Remove unlinks a node without asking which list it is in, so the chain is searched first; a
    // server that is not in this chain is left alone.
    for (Node *n = gChains[number].servers.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        if (n == &is->is_Node) {
            self->Remove(n);
            break;
        }
    }
    self->Enable();
}

Interrupt *SetIntVector(ExecIFace *self, ULONG number, Interrupt *is) {
    if (number >= TAVRO_MAX_INTERRUPTS) return nullptr;
    self->Disable();
    Interrupt *old = gChains[number].handler;
    // A null handler gives the interrupt back to the server list.
    gChains[number].handler = is;
    self->Enable();
    return old;
}

// A software interrupt runs once however often it is caused before it gets to run.
void Cause(ExecIFace *, Interrupt *is) {
    if (!is) return;
    UBYTE kind = is->is_Node.ln_Type;
    if (kind == NT_SOFTINT) return; // already pending
    // The node type doubles as the pending mark, so the real type travels with the posted work.
    is->is_Node.ln_Type = NT_SOFTINT;
    PostInterrupt([is, kind] {
        // Restored before the call: the code may then cause itself again, and CallInterruptCode
        // needs the real type to recognise a 68k server.
        is->is_Node.ln_Type = kind;
        CallInterruptCode(is);
    });
}

BOOL AddResetCallback(ExecIFace *self, Interrupt *is) {
    if (!is) return FALSE;
    self->Disable();
    self->Enqueue(&gSysBase->ex_ResetCallbacks, &is->is_Node);
    self->Enable();
    return TRUE;
}

void RemResetCallback(ExecIFace *self, Interrupt *is) {
    if (!is) return;
    self->Disable();
    self->Remove(&is->is_Node);
    self->Enable();
}

} // namespace

void RaiseInterrupt(ULONG number) {
    if (number >= TAVRO_MAX_INTERRUPTS) return;
    // Only the number is captured; handler and servers are looked up when the posted work runs.
    PostInterrupt([number] { RunServers(number); });
}

unsigned long UnclaimedInterrupts(ULONG number) {
    return number < TAVRO_MAX_INTERRUPTS ? gChains[number].unclaimed.load() : 0;
}

void RunResetCallbacks() {
    // Interrupts stay disabled for the whole walk. Results are ignored, so no callback can stop
    // the ones after it.
    gIExec->Disable();
    for (Node *n = gSysBase->ex_ResetCallbacks.lh_Head; n->ln_Succ; n = n->ln_Succ)
        CallInterruptCode(reinterpret_cast<Interrupt *>(n));
    gIExec->Enable();
}

void InstallInterruptMethods(ExecIFace *i) {
    for (int n = 0; n < TAVRO_MAX_INTERRUPTS; n++) {
        ServerChain &c = gChains[n];
        // An empty list still needs its head and tail links set, since Enqueue and the walks above
        // follow them.
        i->NewList(&c.servers);
        c.servers.lh_Type = NT_INTERRUPT;
        // Code that runs a chain itself (an emulated vertical blank) finds it here.
        if (n < 16) gSysBase->IntVects[n].iv_Data = &c.servers;
    }
    i->AddIntServer.fn = AddIntServer;
    i->RemIntServer.fn = RemIntServer;
    i->SetIntVector.fn = SetIntVector;
    i->Cause.fn = Cause;
    i->AddResetCallback.fn = AddResetCallback;
    i->RemResetCallback.fn = RemResetCallback;
}

} // namespace tavro
