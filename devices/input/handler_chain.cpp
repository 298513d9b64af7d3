// The handler chain: every event goes down it alone, from the highest priority; each
// handler gets what the one before returned, and NULL ends the walk.
#include "input_base.h"
#include <exec/emulation.h>
#include <interfaces/timer.h>
#include <proto/exec.h>

namespace input {
namespace {

using NativeHandler = InputEvent *(*)(InputEvent *events, APTR data);
constexpr ULONG kSaveParamRegs = 0x80000017;

InputEvent *CallHandler(Interrupt *node, InputEvent *events) {
    if (node->is_Node.ln_Type == NT_EXTINTERRUPT)
        return reinterpret_cast<NativeHandler>(node->is_Code)(events, node->is_Data);
    return reinterpret_cast<InputEvent *>(IExec->EmulateTags(
        node->is_Code, ET_RegisterA(0), ULONG(events), ET_RegisterA(1), ULONG(node->is_Data), ET_RegisterA(2),
        ULONG(node->is_Code), ET_RegisterA6, ULONG(SysBase), kSaveParamRegs, 1, TAG_DONE));
}

void Walk(InputBase *ib, InputEvent *event) {
    event->ie_NextEvent = nullptr;
    ib->ITimer->GetSysTime(&event->ie_TimeStamp);
    InputEvent *events = event;
    for (Node *n = ib->handlers.lh_Head; n->ln_Succ && events;) {
        Node *next = n->ln_Succ; // a handler may take itself out
        events = CallHandler(reinterpret_cast<Interrupt *>(n), events);
        n = next;
    }
}

} // namespace

void Dispatch(InputBase *ib, InputEvent *event) {
    if (ib->dispatching) {
        if (ib->deferredCount < sizeof ib->deferred / sizeof ib->deferred[0]) {
            ib->deferred[ib->deferredCount++] = *event;
            return;
        }
        Walk(ib, event); // more than the room for them: this one goes down at once
        return;
    }
    ib->dispatching = 1;
    Walk(ib, event);
    for (UWORD i = 0; i < ib->deferredCount; i++) {
        InputEvent next = ib->deferred[i];
        Walk(ib, &next);
    }
    ib->deferredCount = 0;
    ib->dispatching = 0;
}

bool InChain(InputBase *ib, const Node *node) {
    for (Node *n = ib->handlers.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n == node) return true;
    return false;
}

} // namespace input
