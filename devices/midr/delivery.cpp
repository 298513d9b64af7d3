// Delivery between programs: short messages and SysEx blocks through a cluster into the
// receivers' nodes, each filtered by its link, and what a program takes out of its node.
#include "interface.h"

namespace midr {

namespace {

// Message types by status (high nibble of channel messages) and by controller number.
LONG ControllerType(UBYTE controller) {
    if (controller < 32) return CMB_CtrlMSB;
    if (controller < 64) return CMB_CtrlLSB;
    if (controller < 80) return CMB_CtrlSwitch;
    if (controller < 96) return CMB_CtrlByte;
    if (controller < 102) return CMB_CtrlParam;
    if (controller < 120) return CMB_CtrlUndef;
    return CMB_Mode;
}

UBYTE *Next(const SysExRing &ring, UBYTE *p) { return p + 1 == ring.end ? ring.start : p + 1; }

// Bytes from the block start up to the first byte with bit 7 set after it (0xF7 or the
// next block's start), counted along the ring.
ULONG BlockLength(const SysExRing &ring) {
    ULONG length = 1;
    for (UBYTE *p = Next(ring, ring.blockStart); p != ring.write && !(*p & 0x80); p = Next(ring, p)) length++;
    return length;
}

// The SysEx filter: flags 0 pass everything; flag bit 2 compares the first ID byte with
// the filter's second byte, otherwise with any of its three ID bytes.
bool FilterPasses(ULONG filter, UBYTE first) {
    const UBYTE flags = UBYTE(filter >> 24);
    if (!flags) return true;
    const UBYTE a = UBYTE(filter >> 16), b = UBYTE(filter >> 8), c = UBYTE(filter);
    if (flags & 4) return first == a;
    return first == a || first == b || first == c;
}

// Drops the block last written from the node's SysEx buffer.
void DropBlock(MidiNode *node) {
    IExec->ObtainSemaphore(&node->mn_SysExLock);
    node->mn_SysEx.write = node->mn_SysEx.blockStart;
    IExec->ReleaseSemaphore(&node->mn_SysExLock);
}

} // namespace

LONG TypeOf(UBYTE status, UBYTE data1) {
    if (status < 0x80) return CMB_SysEx; // a SysEx announcement
    switch (status & 0xF0) {
    case 0x80:
    case 0x90: return CMB_Note;
    case 0xA0: return CMB_PolyPress;
    case 0xB0: return ControllerType(data1);
    case 0xC0: return CMB_Prog;
    case 0xD0: return CMB_ChanPress;
    case 0xE0: return CMB_PitchBend;
    default: break;
    }
    if (status >= 0xF8) return CMB_RealTime;
    if (status == 0xF0) return CMB_SysEx;
    return CMB_SysCom;
}

// One message {status, data 1, data 2, length} to one receiver link, under its node's
// node lock (taken here).
void DeliverToLink(MidiLink *link, const UBYTE message[4], ULONG stamp) {
    MidiNode *node = link->ml_Owner;
    IExec->ObtainSemaphore(&node->mn_NodeLock);
    UBYTE status = message[0], data1 = message[1], data2 = message[2];
    const UBYTE length = message[3];
    bool dropped = node->mn_ErrorBits & CMEF_MsgErr;
    const LONG type = TypeOf(status, data1);
    const bool announcement = type == CMB_SysEx;
    if (!dropped && !(link->ml_EventMask & (1UL << type))) dropped = true;
    if (!dropped && link->ml_ChannelMask != 0xFFFF && type <= CMB_PolyPress &&
        !(link->ml_ChannelMask & (1U << (status & 0x0F))))
        dropped = true;
    if (!dropped && announcement) {
        if (!FilterPasses(link->ml_SysExFilter, status)) {
            DropBlock(node);
            IExec->ReleaseSemaphore(&node->mn_NodeLock);
            return;
        }
        data2 = data1;
        data1 = status;
        status = 0xF0;
    }
    if (dropped) {
        // A block whose announcement is dropped leaves the buffer too, so later reads stay
        // in step with the messages.
        if (announcement) DropBlock(node);
        IExec->ReleaseSemaphore(&node->mn_NodeLock);
        return;
    }
    MidiMsg msg = {status, UBYTE(length > 1 || announcement ? data1 : 0), UBYTE(length > 2 || announcement ? data2 : 0),
                   link->ml_PortID, stamp};
    if (Hook *hook = node->mn_ReceiveHook) {
        using Entry = ULONG (*)(Hook *, MidiLink *, MidiMsg *, ULONG, UBYTE *);
        if (announcement)
            reinterpret_cast<Entry>(hook->h_Entry)(hook, link, &msg, BlockLength(node->mn_SysEx), node->mn_SysEx.blockStart);
        else
            hook->h_Entry(hook, link, &msg);
        IExec->ReleaseSemaphore(&node->mn_NodeLock);
        return;
    }
    MessageQueue &q = node->mn_Queue;
    if (!q.start) {
        if (announcement) DropBlock(node);
    } else if (q.count + 1 >= node->mn_QueueSize - 1 || node->mn_QueueSize < 2) {
        node->mn_ErrorBits |= CMEF_MsgErr;
        if (announcement) DropBlock(node);
    } else {
        *q.write = msg;
        if (++q.write == q.end) q.write = q.start;
        q.count++;
        if (node->mn_ReceiveSignal != -1) IExec->Signal(node->mn_Task, 1UL << node->mn_ReceiveSignal);
    }
    IExec->ReleaseSemaphore(&node->mn_NodeLock);
}

namespace {

// The block this writer has open in the node ends: its block lock goes.
void CloseBlock(MidiNode *node) {
    node->mn_BlockWriter = nullptr;
    IExec->ReleaseSemaphore(&node->mn_BlockLock);
}

// Called with the node lock held (and, for 0xF0, the block lock just taken).
bool WriteSysExLocked(MidiLink *link, MidiNode *node, UBYTE b) {
    SysExRing &ring = node->mn_SysEx;
    Task *self = IExec->FindTask(nullptr);
    if (b == 0xF0) {
        if (!ring.start || (node->mn_ErrorBits & CMEF_BufferFull)) {
            IExec->ReleaseSemaphore(&node->mn_BlockLock);
            return false;
        }
        if (node->mn_BlockWriter == self) { // a new block before the end of our last one
            ring.write = ring.blockStart;
            IExec->ReleaseSemaphore(&node->mn_BlockLock);
        }
        IExec->ObtainSemaphore(&node->mn_SysExLock);
        ring.blockStart = ring.write;
        node->mn_SeenBlockStart = true;
        node->mn_BlockWriter = self;
    } else {
        if (!node->mn_SeenBlockStart) return true;
        // Bytes of a block whose start this node refused (or another writer's) are not ours.
        if (node->mn_BlockWriter != self) return false;
        if (b == 0xFF) { // the abort mark
            ring.write = ring.blockStart;
            CloseBlock(node);
            return false;
        }
        IExec->ObtainSemaphore(&node->mn_SysExLock);
    }
    *ring.write = b;
    ring.write = Next(ring, ring.write);
    if (ring.write == ring.read) {
        node->mn_ErrorBits |= CMEF_BufferFull;
        ring.write = ring.blockStart;
        IExec->ReleaseSemaphore(&node->mn_SysExLock);
        CloseBlock(node);
        return false;
    }
    IExec->ReleaseSemaphore(&node->mn_SysExLock);
    if (b != 0xF7) return true;
    UBYTE *p1 = Next(ring, ring.blockStart), *p2 = Next(ring, p1), *p3 = Next(ring, p2);
    if (*p1 == 0xF7) {
        // An empty block: its end byte is announced alone, and nothing of it stays to be
        // read in place of the next block.
        DropBlock(node);
        const UBYTE end[4] = {0xF7, 0, 0, 1};
        DeliverToLink(link, end, StampOf(node));
    } else {
        const UBYTE announce[4] = {*p1, *p2, *p3, 3};
        DeliverToLink(link, announce, StampOf(node));
    }
    CloseBlock(node);
    return false;
}

} // namespace

// One SysEx byte into the node of a receiver link; false: the writer stops. The block
// lock is held from a block's 0xF0 to its end. It is taken before the node lock: a writer
// that holds it needs the node lock for each further byte of its block.
bool WriteSysExByte(MidiLink *link, UBYTE b) {
    MidiNode *node = link->ml_Owner;
    if (b == 0xF0) IExec->ObtainSemaphore(&node->mn_BlockLock);
    IExec->ObtainSemaphore(&node->mn_NodeLock);
    const bool more = WriteSysExLocked(link, node, b);
    IExec->ReleaseSemaphore(&node->mn_NodeLock);
    return more;
}

void PutMidi(MidrIFace *, MidiLink *link, ULONG word) {
    const UBYTE status = UBYTE(word >> 24);
    const LONG code = LengthCode(status);
    if (code == 3 || !link) return;
    MidiCluster *cluster = link->ml_Cluster;
    if (!cluster) return;
    IExec->ObtainSemaphoreShared(&cluster->mcl_Lock);
    const UBYTE message[4] = {status, UBYTE((word >> 16) & 0x7F), UBYTE((word >> 8) & 0x7F), UBYTE((code & 3) + 1)};
    DriverData *waiting = nullptr;
    for (Node *n = cluster->mcl_Receivers.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        if (IsDriverEntry(n)) {
            auto *port = reinterpret_cast<DriverData *>(n);
            if (!Midi2Driver(port, word, 1024)) waiting = port;
            continue;
        }
        auto *receiver = reinterpret_cast<MidiLink *>(n);
        DeliverToLink(receiver, message, StampOf(receiver->ml_Owner));
        if (waiting && Midi2Driver(waiting, word, 1024)) waiting = nullptr;
    }
    IExec->ReleaseSemaphore(&cluster->mcl_Lock);
    while (waiting && !Midi2Driver(waiting, word, 1024)) MidrWait();
}

void PutSysEx(MidrIFace *, MidiLink *link, const UBYTE *block) {
    MidiCluster *cluster = link ? link->ml_Cluster : nullptr;
    if (!cluster || !block) return;
    IExec->ObtainSemaphoreShared(&cluster->mcl_Lock);
    DriverData *port = nullptr;
    for (Node *n = cluster->mcl_Receivers.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        if (IsDriverEntry(n)) {
            port = reinterpret_cast<DriverData *>(n);
            IExec->ObtainSemaphore(&port->dd_SysExSendLock);
            port->dd_SysExSource = block;
            port->dd_SysExIndex = 0;
            port->dd_SysExSending = 1;
            while (!SysEx2Driver(port, block)) MidrWait();
            continue;
        }
        auto *receiver = reinterpret_cast<MidiLink *>(n);
        for (const UBYTE *p = block; WriteSysExByte(receiver, *p) && *p != 0xF7; p++) {
        }
    }
    if (port) {
        while (port->dd_SysExSending) {
            MidrWait();
            IExec->DebugPrintF("=");
        }
        IExec->DebugPrintF("\ndone waiting issending_sx\n");
        IExec->ReleaseSemaphore(&port->dd_SysExSendLock);
    }
    IExec->ReleaseSemaphore(&cluster->mcl_Lock);
}

BOOL GetMidi(MidrIFace *, MidiNode *node, MidiMsg *msg) {
    IExec->ObtainSemaphore(&node->mn_NodeLock);
    MessageQueue &q = node->mn_Queue;
    if (!q.count) {
        IExec->ReleaseSemaphore(&node->mn_NodeLock);
        return FALSE;
    }
    *msg = *q.read;
    if (++q.read == q.end) q.read = q.start;
    q.count--;
    if (msg->mm_Status == 0xF0) node->mn_SysExDone = 0;
    node->mn_LastStatus = msg->mm_Status;
    IExec->ReleaseSemaphore(&node->mn_NodeLock);
    return TRUE;
}

// A leftover receive signal with nothing queued waits again, so a TRUE answer always
// comes with a message.
BOOL WaitMidi(MidrIFace *self, MidiNode *node, MidiMsg *msg) {
    for (;;) {
        if (node->mn_ErrorBits & 0xFF) return FALSE;
        if (GetMidi(self, node, msg)) return TRUE;
        if (node->mn_ReceiveSignal == -1) return FALSE; // nothing could ever wake us
        IExec->Wait(1UL << node->mn_ReceiveSignal);
    }
}

ULONG GetSysEx(MidrIFace *, MidiNode *node, UBYTE *buffer, ULONG length) {
    if (node->mn_SysExDone || !node->mn_SysEx.start) return 0;
    SysExRing &ring = node->mn_SysEx;
    IExec->ObtainSemaphore(&node->mn_SysExLock);
    ULONG copied = 0;
    // Stops at the write position too: nothing beyond it belongs to a delivered block.
    while (copied < length && ring.read != ring.write) {
        const UBYTE b = *ring.read;
        ring.read = Next(ring, ring.read);
        buffer[copied++] = b;
        if (b == 0xF7) {
            node->mn_SysExDone = 1;
            break;
        }
    }
    IExec->ReleaseSemaphore(&node->mn_SysExLock);
    return copied;
}

ULONG QuerySysEx(MidrIFace *, MidiNode *node) {
    if (node->mn_LastStatus != 0xF0 || !node->mn_SysEx.start) return 0;
    SysExRing &ring = node->mn_SysEx;
    IExec->ObtainSemaphore(&node->mn_SysExLock);
    ULONG length = 0;
    if (!node->mn_SysExDone) {
        for (UBYTE *p = ring.read; p != ring.write; p = Next(ring, p)) {
            length++;
            if (*p == 0xF7) break;
        }
    }
    IExec->ReleaseSemaphore(&node->mn_SysExLock);
    return length;
}

void SkipSysEx(MidrIFace *, MidiNode *node) {
    if (!node->mn_SysEx.start) return;
    SysExRing &ring = node->mn_SysEx;
    IExec->ObtainSemaphore(&node->mn_SysExLock);
    if (node->mn_LastStatus == 0xF0) {
        node->mn_SysExDone = 1;
        while (ring.read != ring.write) {
            const UBYTE b = *ring.read;
            ring.read = Next(ring, ring.read);
            if (b == 0xF7) break;
        }
    }
    IExec->ReleaseSemaphore(&node->mn_SysExLock);
}

void FlushMidi(MidrIFace *, MidiNode *node) {
    if (!node) return;
    IExec->ObtainSemaphore(gMidr.lock);
    IExec->ObtainSemaphore(&node->mn_NodeLock);
    node->mn_ErrorBits = 0;
    node->mn_Queue.count = 0;
    node->mn_Queue.read = node->mn_Queue.write = node->mn_Queue.start;
    IExec->ReleaseSemaphore(&node->mn_NodeLock);
    IExec->ObtainSemaphore(&node->mn_BlockLock);
    IExec->ObtainSemaphore(&node->mn_SysExLock);
    node->mn_SysEx.read = node->mn_SysEx.blockStart = node->mn_SysEx.write;
    IExec->ReleaseSemaphore(&node->mn_SysExLock);
    IExec->ReleaseSemaphore(&node->mn_BlockLock);
    IExec->ReleaseSemaphore(gMidr.lock);
}

UBYTE GetMidiErr(MidrIFace *, MidiNode *node) {
    IExec->ObtainSemaphore(&node->mn_NodeLock);
    const UBYTE bits = UBYTE(node->mn_ErrorBits);
    node->mn_ErrorBits = 0;
    IExec->ReleaseSemaphore(&node->mn_NodeLock);
    return bits;
}

LONG MidiMsgType(MidrIFace *, const MidiMsg *msg) {
    if (msg->mm_Status == 0xF7) return -1;
    return TypeOf(msg->mm_Status, msg->mm_Data1);
}

LONG MidiMsgLen(MidrIFace *, ULONG status) {
    if (status < 0x80 || status > 0xFF) return 0;
    if (status < 0xC0) return 3;
    if (status < 0xE0) return 2;
    if (status < 0xF0) return 3;
    static const LONG kSystem[16] = {0, 2, 3, 2, 0, 2, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1};
    return kSystem[status - 0xF0];
}

} // namespace midr
