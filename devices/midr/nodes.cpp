// Nodes: a program's end points, their attributes and their buffers.
#include "midr_private.h"
#include "interface.h"
#include <string.h>

namespace midr {

namespace {

// Creates, configures, lists and deletes nodes, each owning a message queue and a SysEx buffer.
// CreateMidiA sets defaults and runs the tags through SetMidiAttrsA before the node goes on the
// shared list; DeleteMidi first takes its links out of their clusters, then unlists and frees it.
// The library lock guards the list and the attributes, while each buffer is swapped under the
// node's own locks. The search and walk calls take no lock.
bool SetQueueSize(MidiNode *node, ULONG n, ULONG *code) {
    // Allocated before the old queue is touched, so a failure leaves that one in use. One entry
    // more than asked: for n = 4 there are 5, and end points at the fifth, still inside the block.
    auto *queue = static_cast<MidiMsg *>(AllocCleared((n + 1) * sizeof(MidiMsg)));
    if (!queue) {
        SetError(code, MIDRERR_NoMemory);
        return false;
    }
    IExec->ObtainSemaphore(&node->mn_NodeLock);
    FreeBlock(node->mn_Queue.start);
    node->mn_QueueSize = n;
    // Write and read both start at the front with a count of 0, so messages not yet read are
    // dropped with the old queue.
    node->mn_Queue = {queue, queue, queue + n, 0, queue};
    IExec->ReleaseSemaphore(&node->mn_NodeLock);
    return true;
}

// Called with the library lock held exclusively; lets it go while the node's SysEx locks
// are taken, so a block being written is finished first.
bool SetSysExSize(MidiNode *node, ULONG n, ULONG *code) {
    auto *buffer = static_cast<UBYTE *>(AllocCleared(n + 1));
    if (!buffer) {
        SetError(code, MIDRERR_NoMemory);
        return false;
    }
    // Exec semaphores nest, so this lets the lock go only if the task holds it once, as in
    // SetMidiAttrsA. Other tasks may change the library's lists in the gap.
    IExec->ReleaseSemaphore(gMidr.lock);
    // Block lock before SysEx lock is the order set for node locks; the library lock is taken
    // again only after both are released, so the order holds there too.
    IExec->ObtainSemaphore(&node->mn_BlockLock);
    IExec->ObtainSemaphore(&node->mn_SysExLock);
    FreeBlock(node->mn_SysEx.start);
    node->mn_SysExSize = n;
    node->mn_SysEx = {buffer, buffer, buffer + n, buffer, buffer};
    // The new ring is empty, so a start seen earlier no longer has its bytes in the buffer.
    node->mn_SeenBlockStart = false;
    IExec->ReleaseSemaphore(&node->mn_SysExLock);
    IExec->ReleaseSemaphore(&node->mn_BlockLock);
    IExec->ObtainSemaphore(gMidr.lock);
    return true;
}

// Takes the head until the list is empty, since each pass frees the link it stands on. The library
// lock must be held exclusively, and the node must still exist, because LeaveCluster signals it.
void FreeLinks(MinList *list) {
    while (list->mlh_Head->mln_Succ) {
        auto *minNode = list->mlh_Head;
        auto *link = reinterpret_cast<MidiLink *>(reinterpret_cast<UBYTE *>(minNode) - offsetof(MidiLink, ml_OwnerNode));
        IExec->Remove(reinterpret_cast<Node *>(minNode));
        // False because the owner node was removed just above; true would remove it a second time.
        LeaveCluster(link, false);
        FreeParser(link->ml_Parser);
        FreeBlock(link);
    }
}

} // namespace

// Applies the tags in order and doesn't stop at a failure: later tags still take effect and
// earlier ones stay, while the result turns FALSE.
BOOL SetMidiAttrsA(MidrIFace *, MidiNode *node, const TagItem *tags) {
    auto *code = reinterpret_cast<ULONG *>(gUtility->GetTagData(MNA_ErrorCode, 0, tags));
    BOOL ok = TRUE;
    IExec->ObtainSemaphore(gMidr.lock);
    const TagItem *state = tags;
    while (const TagItem *tag = gUtility->NextTagItem(&state)) {
        const ULONG v = tag->ti_Data;
        switch (tag->ti_Tag) {
        case MNA_Name: node->mn_Node.ln_Name = reinterpret_cast<char *>(v); break;
        case MNA_Task: node->mn_Task = reinterpret_cast<Task *>(v); break;
        case MNA_ReceiveHook: node->mn_ReceiveHook = reinterpret_cast<Hook *>(v); break;
        case MNA_PartHook: node->mn_PartHook = reinterpret_cast<Hook *>(v); break;
        case MNA_ReceiveSignal: node->mn_ReceiveSignal = BYTE(v); break;
        case MNA_PartSignal: node->mn_PartSignal = BYTE(v); break;
        // The &= keeps an earlier failure, so a later buffer that succeeds can't hide it.
        case MNA_QueueSize: ok &= SetQueueSize(node, v, code); break;
        case MNA_SysExSize: ok &= SetSysExSize(node, v, code); break;
        case MNA_TimeStamp: node->mn_TimeStamp = reinterpret_cast<ULONG *>(v); break;
        case MNA_ErrorFilter: node->mn_ErrorFilter = UBYTE(v); break;
        case MNA_ClientType: node->mn_ClientType = UWORD(v); break;
        case MNA_Image: node->mn_Image = reinterpret_cast<APTR>(v); break;
        default: break;
        }
    }
    IExec->ReleaseSemaphore(gMidr.lock);
    return ok;
}

BOOL SetMidiAttrs(MidrIFace *self, MidiNode *node, ...) {
    TAVRO_COLLECT_TAGS(node, tags);
    return tags && SetMidiAttrsA(self, node, tags);
}

ULONG GetMidiAttrsA(MidrIFace *, MidiNode *node, const TagItem *tags) {
    ULONG answered = 0;
    IExec->ObtainSemaphoreShared(gMidr.lock);
    const TagItem *state = tags;
    while (const TagItem *tag = gUtility->NextTagItem(&state)) {
        auto *out = reinterpret_cast<ULONG *>(tag->ti_Data);
        ULONG v;
        switch (tag->ti_Tag) {
        case MNA_Name: v = reinterpret_cast<ULONG>(node->mn_Node.ln_Name); break;
        case MNA_Task: v = reinterpret_cast<ULONG>(node->mn_Task); break;
        case MNA_ReceiveHook: v = reinterpret_cast<ULONG>(node->mn_ReceiveHook); break;
        case MNA_PartHook: v = reinterpret_cast<ULONG>(node->mn_PartHook); break;
        // Widened with its sign, so "no signal" reads back as 0xFFFFFFFF and not as 255.
        case MNA_ReceiveSignal: v = ULONG(LONG(node->mn_ReceiveSignal)); break;
        case MNA_PartSignal: v = ULONG(LONG(node->mn_PartSignal)); break;
        case MNA_QueueSize: v = node->mn_QueueSize; break;
        case MNA_SysExSize: v = node->mn_SysExSize; break;
        case MNA_TimeStamp: v = reinterpret_cast<ULONG>(node->mn_TimeStamp); break;
        case MNA_ErrorFilter: v = node->mn_ErrorFilter; break;
        case MNA_ClientType: v = node->mn_ClientType; break;
        case MNA_Image: v = reinterpret_cast<ULONG>(node->mn_Image); break;
        // Goes on with the next tag, so an unknown one is left out of the count.
        default: continue;
        }
        if (out) *out = v;
        answered++;
    }
    IExec->ReleaseSemaphore(gMidr.lock);
    return answered;
}

ULONG GetMidiAttrs(MidrIFace *self, MidiNode *node, ...) {
    TAVRO_COLLECT_TAGS(node, tags);
    return tags ? GetMidiAttrsA(self, node, tags) : 0;
}

MidiNode *CreateMidiA(MidrIFace *self, const TagItem *tags) {
    auto *node = static_cast<MidiNode *>(AllocCleared(sizeof(MidiNode)));
    if (!node) return nullptr;
    IExec->NewList(reinterpret_cast<List *>(&node->mn_Senders));
    IExec->NewList(reinterpret_cast<List *>(&node->mn_Receivers));
    node->mn_Node.ln_Name = const_cast<char *>("unnamed");
    // The creating task gets the signals unless MNA_Task names another.
    node->mn_Task = IExec->FindTask(nullptr);
    node->mn_ReceiveSignal = node->mn_PartSignal = -1;
    // StampOf reads through this pointer without a test, so it needs a valid target from the
    // start; mn_Zero gives a stamp of 0.
    node->mn_TimeStamp = &node->mn_Zero;
    // The semaphores have to be ready before the tags are applied, since the buffer sizes take
    // them.
    IExec->InitSemaphore(&node->mn_NodeLock);
    IExec->InitSemaphore(&node->mn_BlockLock);
    IExec->InitSemaphore(&node->mn_SysExLock);
    // The node is on no list yet, so a failure needs no unlinking. One buffer may have been made
    // before the other failed, so both are freed.
    if (!SetMidiAttrsA(self, node, tags)) {
        FreeBlock(node->mn_Queue.start);
        FreeBlock(node->mn_SysEx.start);
        FreeBlock(node);
        return nullptr;
    }
    IExec->ObtainSemaphore(gMidr.lock);
    IExec->AddHead(&gMidr.nodes, &node->mn_Node);
    IExec->ReleaseSemaphore(gMidr.lock);
    return node;
}

MidiNode *CreateMidi(MidrIFace *self, ULONG tag1, ...) {
    tavro::VarTags<> tags;
    va_list ap;
    va_start(ap, tag1);
    // The first tag is a named parameter, so it is passed in apart from the rest of the argument
    // list.
    TagItem *items = tags.collect(tag1, ap);
    va_end(ap);
    return items ? CreateMidiA(self, items) : nullptr;
}

void DeleteMidi(MidrIFace *, MidiNode *node) {
    if (!node) return;
    IExec->ObtainSemaphore(gMidr.lock);
    // The links go while the node is still listed and allocated, as leaving a cluster signals its
    // participants and the owner. The buffers follow once the node can no longer be found.
    FreeLinks(&node->mn_Senders);
    FreeLinks(&node->mn_Receivers);
    IExec->Remove(&node->mn_Node);
    IExec->ReleaseSemaphore(gMidr.lock);
    FreeBlock(node->mn_Queue.start);
    FreeBlock(node->mn_SysEx.start);
    FreeBlock(node);
}

// Null starts at the newest node. The list must not change between calls, and the node passed in
// must still be on it.
MidiNode *NextMidi(MidrIFace *, MidiNode *node) {
    Node *next = node ? node->mn_Node.ln_Succ : gMidr.nodes.lh_Head;
    return next && next->ln_Succ ? reinterpret_cast<MidiNode *>(next) : nullptr;
}

// Nodes are added at the head, so among equal names the newest is found. A node whose name was set
// to null is passed over.
MidiNode *FindMidi(MidrIFace *, CONST_STRPTR name) {
    if (!name) return nullptr;
    for (Node *n = gMidr.nodes.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n->ln_Name && strcmp(n->ln_Name, name) == 0) return reinterpret_cast<MidiNode *>(n);
    return nullptr;
}

} // namespace midr
