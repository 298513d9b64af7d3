// Message ports and messages. Message lists are touched by interrupt code too, so every
// list change happens with interrupts disabled.
#include "../kernel.h"

namespace tavro {
namespace {

// Queues a message and performs the port's arrival action.
void Deliver(ExecIFace *self, MsgPort *port, Message *msg) {
    // The message is linked before the port's owner is told, so a task woken by the signal finds
    // it in the list.
    self->Disable();
    self->AddTail(&port->mp_MsgList, &msg->mn_Node);
    self->Enable();
    switch (port->mp_Flags & PF_ACTION) {
    case PA_SIGNAL:
        // The port stores a bit number while Signal takes a mask: bit 20 becomes 0x00100000.
        if (port->mp_SigTask) self->Signal(static_cast<Task *>(port->mp_SigTask), 1UL << port->mp_SigBit);
        break;
    case PA_SOFTINT:
        // For this action mp_SigTask holds an Interrupt, not a Task. Cause ignores one already
        // pending, so a single run may have several messages to fetch.
        if (port->mp_SigTask) self->Cause(static_cast<Interrupt *>(port->mp_SigTask));
        break;
    default: break; // PA_IGNORE: the message only queues
    }
}

MsgPort *CreateMsgPort(ExecIFace *self) {
    auto *port = static_cast<MsgPort *>(self->AllocVec(sizeof(MsgPort), MEMF_PUBLIC | MEMF_CLEAR));
    if (!port) return nullptr;
    BYTE bit = self->AllocSignal(-1);
    // AllocSignal gives -1 when the task has no free signal; the port is then freed again.
    if (bit < 0) {
        self->FreeVec(port);
        return nullptr;
    }
    port->mp_Node.ln_Type = NT_MSGPORT;
    port->mp_Flags = PA_SIGNAL;
    port->mp_SigBit = UBYTE(bit);
    port->mp_SigTask = self->FindTask(nullptr);
    self->NewList(&port->mp_MsgList);
    port->mp_MsgList.lh_Type = NT_MESSAGE;
    return port;
}

void DeleteMsgPort(ExecIFace *self, MsgPort *port) {
    if (!port) return;
    // Signal bits belong to a task and FreeSignal works on the caller's, so the bit is freed only
    // when the caller is the task the port signals.
    if ((port->mp_Flags & PF_ACTION) == PA_SIGNAL && port->mp_SigTask == self->FindTask(nullptr))
        self->FreeSignal(port->mp_SigBit);
    self->FreeVec(port);
}

void AddPort(ExecIFace *self, MsgPort *port) {
    port->mp_Node.ln_Type = NT_MSGPORT;
    self->Forbid();
    self->Enqueue(&gSysBase->PortList, &port->mp_Node);
    self->Permit();
}

void RemPort(ExecIFace *self, MsgPort *port) {
    self->Forbid();
    self->Remove(&port->mp_Node);
    // Cleared so that the removed port no longer points at its former neighbours.
    port->mp_Node.ln_Succ = port->mp_Node.ln_Pred = nullptr;
    self->Permit();
}

MsgPort *FindPort(ExecIFace *self, CONST_STRPTR name) {
    // No Forbid is taken here: a caller must hold it from the search until it has finished with
    // the port, or another task could remove it in between.
    return reinterpret_cast<MsgPort *>(self->FindName(&gSysBase->PortList, name));
}

void PutMsg(ExecIFace *self, MsgPort *port, Message *msg) {
    msg->mn_Node.ln_Type = NT_MESSAGE;
    Deliver(self, port, msg);
}

Message *GetMsg(ExecIFace *self, MsgPort *port) {
    self->Disable();
    // RemHead gives null for an empty list; with AddTail in Deliver, messages come out in order of
    // arrival.
    auto *msg = reinterpret_cast<Message *>(self->RemHead(&port->mp_MsgList));
    self->Enable();
    return msg;
}

void ReplyMsg(ExecIFace *self, Message *msg) {
    if (!msg) return;
    MsgPort *port = msg->mn_ReplyPort;
    // With nowhere to send the reply, the node type alone marks the message as done with.
    if (!port) {
        msg->mn_Node.ln_Type = NT_FREEMSG;
        return;
    }
    msg->mn_Node.ln_Type = NT_REPLYMSG;
    Deliver(self, port, msg);
}

Message *WaitPort(ExecIFace *self, MsgPort *port) {
    // The list decides, not the signal: the bit may still be set from a message already fetched,
    // so the wait repeats until something is queued.
    while (IsListEmpty(&port->mp_MsgList)) {
        if ((port->mp_Flags & PF_ACTION) == PA_SIGNAL) self->Wait(1UL << port->mp_SigBit);
        else self->Reschedule();
    }
    // The message stays queued; the caller takes it with GetMsg.
    return reinterpret_cast<Message *>(port->mp_MsgList.lh_Head);
}

} // namespace

void InstallPortMethods(ExecIFace *i) {
    i->CreateMsgPort.fn = CreateMsgPort;
    i->DeleteMsgPort.fn = DeleteMsgPort;
    i->AddPort.fn = AddPort;
    i->RemPort.fn = RemPort;
    i->FindPort.fn = FindPort;
    i->PutMsg.fn = PutMsg;
    i->GetMsg.fn = GetMsg;
    i->ReplyMsg.fn = ReplyMsg;
    i->WaitPort.fn = WaitPort;
}

} // namespace tavro
