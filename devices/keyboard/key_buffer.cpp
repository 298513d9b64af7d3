// The core of keyboard.device: the ring of key entries, the key matrix, the queue of
// reads and the commands. The buffer, the queue and the request flags are touched only
// with interrupts off, since the key sources store entries from interrupt code.
#include "keyboard_base.h"
#include <devices/newstyle.h>
#include <proto/exec.h>
#include <cstring>
#include <vector>

namespace keyboard {
namespace {

const UWORD kSupportedCommands[] = {CMD_RESET,           CMD_STOP,           CMD_START,
                                    CMD_FLUSH,           CMD_CLEAR,          KBD_READMATRIX,
                                    KBD_READEVENT,       KBD_ADDRESETHANDLER, KBD_REMRESETHANDLER,
                                    KBD_RESETHANDLERDONE, NSCMD_DEVICEQUERY, 0};

constexpr ULONG kEventSize = sizeof(InputEvent);

bool Active(const KeyboardBase *kb) { return kb->unitFlags & 1; }
bool BufferEmpty(const KeyboardBase *kb) { return kb->readIndex == kb->writeIndex; }

IORequest *QueueHead(KeyboardBase *kb) {
    Node *n = kb->unit.mp_MsgList.lh_Head;
    return n->ln_Succ ? reinterpret_cast<IORequest *>(n) : nullptr;
}

// Serves the reads at the head of the queue while entries are there.
void ServeReads(KeyboardBase *kb) {
    IExec->Disable();
    while (IORequest *head = QueueHead(kb)) {
        auto *io = reinterpret_cast<IOStdReq *>(head);
        io->io_Flags |= kBeingServed;
        if (io->io_Length < kEventSize) {
            Complete(kb, head, IOERR_BADLENGTH);
            continue;
        }
        if (!io->io_Data) {
            Complete(kb, head, IOERR_BADADDRESS);
            continue;
        }
        if (BufferEmpty(kb)) {
            io->io_Flags &= UBYTE(~(kBeingServed | IOF_QUICK));
            break;
        }
        auto *events = static_cast<InputEvent *>(io->io_Data);
        ULONG room = io->io_Length / kEventSize, n = 0;
        io->io_Actual = 0;
        while (n < room && !BufferEmpty(kb)) {
            const KeyEntry &k = kb->buffer[kb->readIndex];
            InputEvent &e = events[n];
            e.ie_NextEvent = nullptr;
            if (n) events[n - 1].ie_NextEvent = &e;
            e.ie_Class = k.set ? IECLASS_EXTENDEDRAWKEY : IECLASS_RAWKEY;
            e.ie_SubClass = UBYTE(k.set);
            e.ie_Code = k.code;
            e.ie_Qualifier = k.qualifier;
            e.ie_EventAddress = nullptr;
            kb->readIndex = (kb->readIndex + 1) & (kBufferEntries - 1);
            io->io_Actual += kEventSize;
            n++;
        }
        Complete(kb, head, 0);
    }
    IExec->Enable();
}

void ReadEvent(KeyboardBase *kb, IORequest *io) {
    IExec->Disable();
    bool only = QueueHead(kb) == nullptr;
    IExec->AddTail(&kb->unit.mp_MsgList, &io->io_Message.mn_Node);
    io->io_Flags |= only ? kQueueHead : kQueuedBehind;
    if (only && Active(kb)) ServeReads(kb);
    else io->io_Flags &= UBYTE(~IOF_QUICK);
    IExec->Enable();
}

// The reads queued now, taken out of the queue in order.
std::vector<IORequest *> TakeQueue(KeyboardBase *kb) {
    std::vector<IORequest *> reads;
    IExec->Disable();
    for (Node *n = kb->unit.mp_MsgList.lh_Head; n->ln_Succ; n = n->ln_Succ) reads.push_back(reinterpret_cast<IORequest *>(n));
    IExec->Enable();
    return reads;
}

void Start(KeyboardBase *kb) {
    IExec->Disable();
    kb->unitFlags |= 1;
    std::vector<IORequest *> reads = TakeQueue(kb);
    IExec->NewList(&kb->unit.mp_MsgList);
    for (IORequest *io : reads) {
        io->io_Flags &= UBYTE(~(kQueueHead | kQueuedBehind | kBeingServed));
        ReadEvent(kb, io);
    }
    IExec->Enable();
}

void Flush(KeyboardBase *kb) {
    for (IORequest *io : TakeQueue(kb)) Complete(kb, io, IOERR_ABORTED);
}

bool InList(List *list, Node *node) {
    for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n == node) return true;
    return false;
}

} // namespace

// Ends a request once: it leaves the queue (its successor becomes the head) and is
// replied unless it was asked for quick.
void Complete(KeyboardBase *kb, IORequest *io, BYTE error) {
    IExec->Disable();
    if (io->io_Flags & kCompleted) {
        IExec->Enable();
        return;
    }
    io->io_Error = error;
    io->io_Flags |= kCompleted;
    if (io->io_Flags & kQueueHead) {
        IExec->Remove(&io->io_Message.mn_Node);
        if (IORequest *next = QueueHead(kb)) next->io_Flags = UBYTE((next->io_Flags & ~kQueuedBehind) | kQueueHead);
    } else if (io->io_Flags & kQueuedBehind) {
        IExec->Remove(&io->io_Message.mn_Node);
    }
    io->io_Flags &= UBYTE(~(kQueueHead | kQueuedBehind));
    IExec->Enable();
    if (!(io->io_Flags & IOF_QUICK)) IExec->ReplyMsg(&io->io_Message);
}

bool IsNumericPadKey(UWORD raw) {
    switch (raw) {
    case 0x0F: case 0x1D: case 0x1E: case 0x1F: case 0x2D: case 0x2E: case 0x2F: case 0x3C: case 0x3D:
    case 0x3E: case 0x3F: case 0x43: case 0x4A: case 0x5A: case 0x5B: case 0x5C: case 0x5D: case 0x5E:
        return true;
    default: return false;
    }
}

void UpdateMatrix(KeyboardBase *kb, UWORD raw, bool released) {
    if (raw > 0x71) return;
    UBYTE bit = UBYTE(1 << (raw & 7));
    if (released) kb->matrix[raw >> 3] &= UBYTE(~bit);
    else kb->matrix[raw >> 3] |= bit;
    if (raw >= 0x60 && raw <= 0x67) kb->qualifier = kb->matrix[12];
}

bool KeysHeld(const KeyboardBase *kb, std::initializer_list<UWORD> raws) {
    for (UWORD raw : raws)
        if (!(kb->matrix[raw >> 3] & (1 << (raw & 7)))) return false;
    return true;
}

void StoreKey(KeyboardBase *kb, UWORD set, UWORD code, UWORD numericPad) {
    IExec->Disable();
    ULONG next = (kb->writeIndex + 1) & (kBufferEntries - 1);
    UWORD qualifier = UWORD(numericPad | kb->qualifier);
    if (next == kb->readIndex) {
        // Full: the reader learns from the newest entry that keys were lost.
        kb->buffer[(kb->writeIndex - 1) & (kBufferEntries - 1)] = {0, RAWKEY_BUFFER_OVERFLOW, qualifier};
    } else {
        kb->buffer[kb->writeIndex] = {set, code, qualifier};
        kb->writeIndex = next;
    }
    if (Active(kb) && QueueHead(kb)) ServeReads(kb);
    IExec->Enable();
}

void BeginIO(FrameBase *fb, IORequest *req) {
    auto *kb = reinterpret_cast<KeyboardBase *>(fb);
    auto *io = reinterpret_cast<IOStdReq *>(req);
    io->io_Message.mn_Node.ln_Type = NT_MESSAGE;
    io->io_Error = 0;
    io->io_Flags &= 0x0F;
    switch (io->io_Command) {
    case KBD_READEVENT: ReadEvent(kb, req); return;
    case KBDCMD_REBOOT:
    case KBDCMD_REBOOT2:
        kb->rebootRequest = req;
        StartReset(kb, io->io_Command == KBDCMD_REBOOT ? 0 : 1);
        return;
    case CMD_RESET:
        kb->unitFlags &= UBYTE(~1);
        if (kb->classic) StartHandshake(kb);
        Flush(kb);
        if (kb->classic) FinishHandshake(kb);
        Start(kb);
        break;
    case CMD_CLEAR:
        IExec->Disable();
        kb->readIndex = kb->writeIndex = 0;
        IExec->Enable();
        break;
    case CMD_STOP: kb->unitFlags &= UBYTE(~1); break;
    case CMD_START: Start(kb); break;
    case CMD_FLUSH: Flush(kb); break;
    case KBD_READMATRIX: {
        if (!io->io_Data) {
            io->io_Error = IOERR_BADADDRESS;
            break;
        }
        ULONG n = io->io_Length < KBD_MATRIX_SIZE ? io->io_Length : KBD_MATRIX_SIZE;
        IExec->Disable();
        memcpy(io->io_Data, kb->matrix, n);
        IExec->Enable();
        io->io_Actual = n;
        break;
    }
    case KBD_ADDRESETHANDLER:
    case KBD_REMRESETHANDLER: {
        if (!io->io_Data) {
            io->io_Error = IOERR_BADADDRESS;
            break;
        }
        auto *node = static_cast<Node *>(io->io_Data);
        IExec->Forbid();
        bool there = InList(&kb->resetHandlers, node);
        if (io->io_Command == KBD_ADDRESETHANDLER && !there) IExec->Enqueue(&kb->resetHandlers, node);
        if (io->io_Command == KBD_REMRESETHANDLER && there) IExec->Remove(node);
        IExec->Permit();
        break;
    }
    case KBD_RESETHANDLERDONE: ResetHandlerDone(kb); break;
    case NSCMD_DEVICEQUERY: {
        if (!io->io_Data) {
            io->io_Error = IOERR_BADADDRESS;
            break;
        }
        if (io->io_Length < sizeof(NSDeviceQueryResult)) {
            io->io_Error = IOERR_BADLENGTH;
            break;
        }
        auto *q = static_cast<NSDeviceQueryResult *>(io->io_Data);
        q->SizeAvailable = sizeof(NSDeviceQueryResult);
        q->DeviceType = NSDEVTYPE_KEYBOARD;
        q->DeviceSubType = 0;
        q->SupportedCommands = kSupportedCommands;
        io->io_Actual = sizeof(NSDeviceQueryResult);
        break;
    }
    default: io->io_Error = IOERR_NOCMD; break;
    }
    Complete(kb, req, io->io_Error);
}

LONG AbortIO(FrameBase *fb, IORequest *io) {
    Complete(reinterpret_cast<KeyboardBase *>(fb), io, IOERR_ABORTED);
    return 0;
}

} // namespace keyboard
