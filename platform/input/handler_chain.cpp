// The handler chain: nodes in priority order, walked once per event. A handler may
// change, drop, add or reorder the events it is given; the next one gets its result.
#include "input_private.h"
#include "../exec/kernel.h"
#include <exec/emulation.h>
#include <interfaces/timer.h>

namespace tavro::input {
namespace {

using NativeHandler = InputEvent *(*)(InputEvent *events, APTR data);

InputEvent *CallHandler(Interrupt *node, InputEvent *events) {
    if (node->is_Node.ln_Type == NT_EXTINTERRUPT)
        return reinterpret_cast<NativeHandler>(node->is_Code)(events, node->is_Data);
    Regs68k regs{};
    regs.a[0] = ULONG(events);
    regs.a[1] = ULONG(node->is_Data);
    regs.a[2] = ULONG(node->is_Code);
    regs.a[6] = ULONG(gSysBase);
    return reinterpret_cast<InputEvent *>(gIExec->Emulate68k(node->is_Code, &regs));
}

void Walk(InputEvent *event) {
    InputState &s = State();
    event->ie_NextEvent = nullptr;
    event->ie_TimeStamp = SystemTime();
    InputEvent *events = event;
    for (Node *n = s.handlers.lh_Head; n->ln_Succ && events;) {
        Node *next = n->ln_Succ; // a handler may take itself out of the chain
        events = CallHandler(reinterpret_cast<Interrupt *>(n), events);
        n = next;
    }
}

} // namespace

TimeVal SystemTime() {
    TimeVal now{0, 0};
    if (State().timer) State().timer->GetSysTime(&now);
    return now;
}

void DispatchEvent(InputEvent *event) {
    InputState &s = State();
    if (s.dispatching) {
        // Injected by a handler: it follows the event being handled.
        s.deferred.push_back(*event);
        return;
    }
    s.dispatching = true;
    Walk(event);
    while (!s.deferred.empty()) {
        InputEvent next = s.deferred.front();
        s.deferred.pop_front();
        Walk(&next);
    }
    s.dispatching = false;
}

bool InChain(const Interrupt *node) {
    for (Node *n = State().handlers.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n == &node->is_Node) return true;
    return false;
}

void AddHandler(Interrupt *node) {
    if (InChain(node)) return;
    node->is_Node.ln_Type = gIExec->IsNative(node->is_Code) ? NT_EXTINTERRUPT : NT_INTERRUPT;
    gIExec->Enqueue(&State().handlers, &node->is_Node);
}

void RemoveHandler(Interrupt *node) {
    if (InChain(node)) gIExec->Remove(&node->is_Node);
}

} // namespace tavro::input
