// Links and clusters: joining and leaving, priorities, the participants' part signal and
// the cluster watchers.
#include "interface.h"
#include <string.h>

namespace midr {

namespace {

// Keeps each link in two lists, one of its owner node and, once joined, one of its cluster, and
// makes or frees clusters as links come and go. The attribute calls lead to JoinCluster, which
// leaves the old cluster, finds or makes the new one, claims a facing driver port and then lists
// the link; LeaveCluster undoes this and may free the cluster. Both need the library lock held
// exclusively, and the public calls here take it around them. Receiver lists also change under the
// cluster's own lock, sender lists under the library lock alone. Part signals and watcher signals
// report the changes.
MidiLink *LinkOfOwnerNode(MinNode *n) {
    return reinterpret_cast<MidiLink *>(reinterpret_cast<UBYTE *>(n) - offsetof(MidiLink, ml_OwnerNode));
}

// Takes no lock itself, so the caller must hold the library lock; StartClusterNotify and
// EndClusterNotify change the same list under it. The cast to ClusterWatch needs cw_Node to be the
// first member.
void SignalWatches() {
    for (MinNode *n = gMidr.watches.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        auto *w = reinterpret_cast<ClusterWatch *>(n);
        IExec->Signal(w->cw_Task, 1UL << w->cw_Signal);
    }
}

// Walks the node's own lists rather than the cluster's, so a link counts only while it hangs on
// its owner and its ml_Cluster is set.
bool NodeUses(MidiNode *node, MidiCluster *cluster) {
    for (MinList *list : {&node->mn_Senders, &node->mn_Receivers})
        for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ)
            if (LinkOfOwnerNode(n)->ml_Cluster == cluster) return true;
    return false;
}

// The input entry is the second member of DriverData, so its address has to be moved back by the
// offset; a plain cast would give a wrong record.
DriverData *PortOfInputEntry(Node *n) {
    return reinterpret_cast<DriverData *>(reinterpret_cast<UBYTE *>(n) - offsetof(DriverData, dd_InputEntry));
}

// Puts a link's cluster-side node into the cluster's list for its kind, by priority.
void EnterClusterList(MidiLink *link, MidiCluster *cluster) {
    // Receivers need the cluster lock because they are also read under that lock alone, as
    // MidiLinkConnected does. Enqueue puts higher priorities first and an equal one behind those
    // already there: a new 0 in a list of 10, 0, -5 lands between 0 and -5.
    if (link->ml_Node.ln_Type == kReceiverLinkType) {
        IExec->ObtainSemaphore(&cluster->mcl_Lock);
        IExec->Enqueue(&cluster->mcl_Receivers, &link->ml_Node);
        IExec->ReleaseSemaphore(&cluster->mcl_Lock);
    } else {
        IExec->Enqueue(&cluster->mcl_Senders, &link->ml_Node);
    }
}

void LeaveClusterList(MidiLink *link) {
    // The link must still have its ml_Cluster here, since the lock to take comes from it;
    // LeaveCluster clears the field afterwards.
    MidiCluster *cluster = link->ml_Cluster;
    if (link->ml_Node.ln_Type == kReceiverLinkType) {
        IExec->ObtainSemaphore(&cluster->mcl_Lock);
        IExec->Remove(&link->ml_Node);
        IExec->ReleaseSemaphore(&cluster->mcl_Lock);
    } else {
        IExec->Remove(&link->ml_Node);
    }
}

// A new priority moves the link within its cluster list in one step, so a sender walking
// the receivers never misses it.
void Reorder(MidiLink *link, BYTE priority) {
    MidiCluster *cluster = link->ml_Cluster;
    const bool receiver = link->ml_Node.ln_Type == kReceiverLinkType;
    if (receiver) IExec->ObtainSemaphore(&cluster->mcl_Lock);
    // Enqueue sorts by ln_Pri, so the link comes out before its priority changes; changed in
    // place, it would leave the list out of order. The cluster lock spans both steps for a
    // receiver.
    IExec->Remove(&link->ml_Node);
    link->ml_Node.ln_Pri = priority;
    IExec->Enqueue(receiver ? &cluster->mcl_Receivers : &cluster->mcl_Senders, &link->ml_Node);
    if (receiver) IExec->ReleaseSemaphore(&cluster->mcl_Lock);
}

} // namespace

// Finds the port that feeds this cluster: its input entry stands among the senders, since what the
// port receives is sent into the cluster. The first such entry wins, and null means no port.
DriverData *DriverInput(MidiCluster *cluster) {
    for (Node *n = cluster->mcl_Senders.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (IsDriverEntry(n)) return PortOfInputEntry(n);
    return nullptr;
}

DriverData *DriverOutput(MidiCluster *cluster) {
    // dd_OutputEntry is the first member of DriverData, so here the entry's address is the port's
    // address and a cast is enough.
    for (Node *n = cluster->mcl_Receivers.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (IsDriverEntry(n)) return reinterpret_cast<DriverData *>(n);
    return nullptr;
}

// Every node with a link in the cluster gets its part signal.
void SignalParticipants(MidiCluster *cluster) {
    // JoinCluster and LeaveCluster arrive here already holding this lock exclusively; Exec lets
    // the same task nest a shared request inside that, so this doesn't block on itself.
    IExec->ObtainSemaphoreShared(gMidr.lock);
    for (Node *n = gMidr.nodes.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto *node = reinterpret_cast<MidiNode *>(n);
        IExec->ObtainSemaphore(&node->mn_NodeLock);
        const bool uses = NodeUses(node, cluster);
        IExec->ReleaseSemaphore(&node->mn_NodeLock);
        // The node lock is already released, but the library lock still keeps the node on its
        // list. The test for -1 also keeps the shift count valid.
        if (uses && node->mn_PartSignal != -1) IExec->Signal(node->mn_Task, 1UL << node->mn_PartSignal);
    }
    IExec->ReleaseSemaphore(gMidr.lock);
}

MidiCluster *NewCluster(CONST_STRPTR name) {
    auto *cluster = static_cast<MidiCluster *>(AllocCleared(sizeof(MidiCluster)));
    size_t length = strnlen(name, 255);
    auto *copy = static_cast<char *>(AllocCleared(ULONG(length + 1)));
    // Either allocation may have failed alone, so both blocks are handed back; this relies on
    // FreeBlock accepting null.
    if (!cluster || !copy) {
        FreeBlock(cluster);
        FreeBlock(copy);
        return nullptr;
    }
    // Only the characters are copied; the end mark is the spare byte, which AllocCleared left at
    // zero. A name of 5 characters gets 6 bytes.
    memcpy(copy, name, length);
    cluster->mcl_Node.ln_Name = copy;
    IExec->InitSemaphore(&cluster->mcl_Lock);
    IExec->NewList(&cluster->mcl_Receivers);
    IExec->NewList(&cluster->mcl_Senders);
    // The locks and lists are ready before the cluster becomes visible, and the watchers are
    // signalled after it. The caller must hold the library lock exclusively.
    IExec->AddTail(&gMidr.clusters, &cluster->mcl_Node);
    SignalWatches();
    return cluster;
}

void RemoveClusterIfEmpty(MidiCluster *cluster) {
    // In an empty Exec list the head points at the tail node, whose successor is null. Driver
    // entries count as members, so a cluster with a port stays even without links.
    if (cluster->mcl_Receivers.lh_Head->ln_Succ || cluster->mcl_Senders.lh_Head->ln_Succ) return;
    IExec->Remove(&cluster->mcl_Node);
    SignalWatches();
    // The name goes before the cluster, since the pointer to it is in the cluster. After this call
    // the caller must not touch the cluster unless it knows a list still had an entry.
    FreeBlock(cluster->mcl_Node.ln_Name);
    FreeBlock(cluster);
}

// Called with the library lock held exclusively. A failed join leaves the link in no
// cluster.
bool JoinCluster(MidiLink *link, CONST_STRPTR name, ULONG *errorCode) {
    // The old cluster is left before the new one is looked up, so a later failure doesn't bring
    // the old membership back. A link that was its cluster's last member takes that cluster down,
    // even when it rejoins under the same name.
    if (link->ml_Cluster) LeaveCluster(link, false);
    MidiCluster *cluster = FindCluster(nullptr, name);
    if (!cluster && !(cluster = NewCluster(name))) {
        SetError(errorCode, MIDRERR_NoMemory);
        return false;
    }
    const bool receiver = link->ml_Node.ln_Type == kReceiverLinkType;
    // The port sits on the opposite side from the link: a receiver needs the port's input, a
    // sender its output. It is claimed before the link is listed, so a refused port leaves nothing
    // to unlink.
    DriverData *port = receiver ? DriverInput(cluster) : DriverOutput(cluster);
    if (port && !(receiver ? UsePortInput(port, errorCode) : UsePortOutput(port, errorCode))) {
        RemoveClusterIfEmpty(cluster);
        return false;
    }
    link->ml_Cluster = cluster;
    // The link is listed before the signal goes out, so a woken participant can find it in the
    // cluster.
    EnterClusterList(link, cluster);
    SignalParticipants(cluster);
    return true;
}

// Called with the library lock held exclusively.
void LeaveCluster(MidiLink *link, bool ownerSide) {
    MidiCluster *cluster = link->ml_Cluster;
    if (!cluster) {
        if (ownerSide) IExec->Remove(reinterpret_cast<Node *>(&link->ml_OwnerNode));
        return;
    }
    // The last receiver of a port's input closes the port while it is still listed, so the
    // port's process can end a block it has open in the receiver's node.
    if (link->ml_Node.ln_Type == kReceiverLinkType && cluster->mcl_Receivers.lh_Head == &link->ml_Node &&
        !link->ml_Node.ln_Succ->ln_Succ)
        if (DriverData *in = DriverInput(cluster)) ReleasePortInput(in);
    LeaveClusterList(link);
    link->ml_Cluster = nullptr;
    if (ownerSide) IExec->Remove(reinterpret_cast<Node *>(&link->ml_OwnerNode));
    // A port is used while a link of ours faces its entry.
    if (DriverData *out = DriverOutput(cluster); out && !cluster->mcl_Senders.lh_Head->ln_Succ)
        ReleasePortOutput(out);
    if (DriverData *in = DriverInput(cluster); in && !cluster->mcl_Receivers.lh_Head->ln_Succ)
        ReleasePortInput(in);
    SignalParticipants(cluster);
    MidiNode *owner = link->ml_Owner;
    // The link no longer names the cluster, so SignalParticipants passes over the owner unless
    // another of its links is there. In that case the owner is signalled twice, which just sets
    // the same bit again.
    if (owner->mn_PartSignal != -1) IExec->Signal(owner->mn_Task, 1UL << owner->mn_PartSignal);
    // Comes last because it may free the cluster that the steps above still read.
    RemoveClusterIfEmpty(cluster);
}

// Plain attributes are stored as the tags are walked, while a join waits for the end. The result
// is FALSE when a parser can't be made or the join fails; attributes already stored stay as they
// are.
BOOL SetMidiLinkAttrsA(MidrIFace *, MidiLink *link, const TagItem *tags) {
    auto *code = reinterpret_cast<ULONG *>(gUtility->GetTagData(MLA_ErrorCode, 0, tags));
    BOOL ok = TRUE;
    CONST_STRPTR join = nullptr;
    bool joinAsked = false;
    DriverData *parser = nullptr;
    const TagItem *state = tags;
    while (const TagItem *tag = gUtility->NextTagItem(&state)) {
        const ULONG v = tag->ti_Data;
        switch (tag->ti_Tag) {
        case MLA_Cluster: join = reinterpret_cast<CONST_STRPTR>(v); joinAsked = true; break;
        // The pointer is kept, not a copy, so the string must last as long as the link uses it. A
        // cluster's name, by contrast, is copied by NewCluster.
        case MLA_Name: link->ml_Node.ln_Name = reinterpret_cast<char *>(v); break;
        case MLA_ChannelMask: link->ml_ChannelMask = UWORD(v); break;
        case MLA_EventMask: link->ml_EventMask = v; break;
        case MLA_UserData: link->ml_UserData = v; break;
        case MLA_PortID: link->ml_PortID = UBYTE(v); break;
        case MLA_UserFlag: link->ml_Flags |= UBYTE(v << 2); break;
        // This form clears the top byte and the next one sets its lowest bit, which tells them
        // apart: 0x00123456 is stored unchanged here and as 0x01123456 there.
        case MLA_SysExFilter: link->ml_SysExFilter = v & 0x00FFFFFF; break;
        case MLA_SysExFilterWord: link->ml_SysExFilter = v | 0x01000000; break;
        case MLA_Priority:
            // Outside a cluster there is no order to keep, so the value is just stored and Enqueue
            // uses it at the next join.
            if (!link->ml_Cluster) {
                link->ml_Node.ln_Pri = BYTE(v);
            } else {
                IExec->ObtainSemaphore(gMidr.lock);
                Reorder(link, BYTE(v));
                IExec->ReleaseSemaphore(gMidr.lock);
            }
            break;
        case MLA_Parse:
            FreeParser(parser); // a second MLA_Parse in one list replaces the first
            if (!(parser = NewParser())) {
                SetError(code, MIDRERR_NoMemory);
                ok = FALSE;
            }
            break;
        default: break;
        }
    }
    // Joining after the loop makes the tag order irrelevant: a priority given after MLA_Cluster
    // still decides the link's place. A null name asks for no join and leaves the membership
    // alone.
    if (ok && joinAsked && join) {
        IExec->ObtainSemaphore(gMidr.lock);
        ok = JoinCluster(link, join, code);
        IExec->ReleaseSemaphore(gMidr.lock);
    }
    // The link's parser is the one this call made, while the link is in a cluster; an
    // earlier one is freed, not dropped.
    FreeParser(link->ml_Parser);
    link->ml_Parser = nullptr;
    if (parser && link->ml_Cluster) {
        // The parser delivers into a cluster, so it is attached only when the link has one. After
        // a failed join the link has none and the new parser is freed.
        parser->dd_InputCluster = link->ml_Cluster;
        link->ml_Parser = parser;
    } else {
        FreeParser(parser);
    }
    return ok;
}

BOOL SetMidiLinkAttrs(MidrIFace *self, MidiLink *link, ...) {
    TAVRO_COLLECT_TAGS(link, tags);
    return tags && SetMidiLinkAttrsA(self, link, tags);
}

MidiLink *AddMidiLinkA(MidrIFace *self, MidiNode *node, LONG type, const TagItem *tags) {
    if (!node) return nullptr;
    auto *link = static_cast<MidiLink *>(AllocCleared(sizeof(MidiLink)));
    if (!link) return nullptr;
    link->ml_Owner = node;
    // Any type other than MLTYPE_Receiver makes a sender; the list chosen below follows the same
    // rule.
    link->ml_Node.ln_Type = type == MLTYPE_Receiver ? kReceiverLinkType : kSenderLinkType;
    link->ml_Node.ln_Name = const_cast<char *>("noname");
    link->ml_ChannelMask = 0xFFFF;
    link->ml_EventMask = 0xFFFFFFFF;
    MinList *list = type == MLTYPE_Receiver ? &node->mn_Receivers : &node->mn_Senders;
    IExec->ObtainSemaphore(gMidr.lock);
    // The link goes on its owner's list before the attributes are set: a join inside them finds
    // participants through these lists, so the owner is signalled for its own join. LeaveCluster
    // with ownerSide true also counts on it being there.
    IExec->AddHead(reinterpret_cast<List *>(list), reinterpret_cast<Node *>(&link->ml_OwnerNode));
    IExec->ReleaseSemaphore(gMidr.lock);
    if (!SetMidiLinkAttrsA(self, link, tags)) {
        IExec->ObtainSemaphore(gMidr.lock);
        LeaveCluster(link, true);
        IExec->ReleaseSemaphore(gMidr.lock);
        FreeParser(link->ml_Parser);
        FreeBlock(link);
        return nullptr;
    }
    return link;
}

MidiLink *AddMidiLink(MidrIFace *self, MidiNode *node, LONG type, ...) {
    TAVRO_COLLECT_TAGS(type, tags);
    return tags ? AddMidiLinkA(self, node, type, tags) : nullptr;
}

void RemoveMidiLink(MidrIFace *, MidiLink *link) {
    if (!link) return;
    IExec->ObtainSemaphore(gMidr.lock);
    // The link must be off both lists before its memory goes, and LeaveCluster does that even when
    // the link is in no cluster.
    LeaveCluster(link, true);
    IExec->ReleaseSemaphore(gMidr.lock);
    FreeParser(link->ml_Parser);
    FreeBlock(link);
}

ULONG GetMidiLinkAttrsA(MidrIFace *, MidiLink *link, const TagItem *tags) {
    ULONG answered = 0;
    IExec->ObtainSemaphoreShared(gMidr.lock);
    const TagItem *state = tags;
    while (const TagItem *tag = gUtility->NextTagItem(&state)) {
        ULONG v;
        switch (tag->ti_Tag) {
        // Hands out the cluster's own string, which is freed with the cluster, so the pointer must
        // not be kept beyond that.
        case MLA_Cluster: v = link->ml_Cluster ? reinterpret_cast<ULONG>(link->ml_Cluster->mcl_Node.ln_Name) : 0; break;
        case MLA_ChannelMask: v = link->ml_ChannelMask; break;
        case MLA_EventMask: v = link->ml_EventMask; break;
        case MLA_UserData: v = link->ml_UserData; break;
        case MLA_PortID: v = link->ml_PortID; break;
        case MLA_UserFlag: v = link->ml_Flags & 4; break;
        // Widening through LONG keeps the sign: a priority of -5 is answered as 0xFFFFFFFB, not
        // 251.
        case MLA_Priority: v = ULONG(LONG(link->ml_Node.ln_Pri)); break;
        case MLA_SysExFilter:
        case MLA_SysExFilterWord: v = link->ml_SysExFilter; break;
        case MLA_Parse: v = link->ml_Parser ? 1 : 0; break;
        case MLA_Name: v = reinterpret_cast<ULONG>(link->ml_Node.ln_Name); break;
        // Continues the while loop, so unknown tags are neither written nor counted. A known tag
        // with a null address is counted without a write.
        default: continue;
        }
        if (auto *out = reinterpret_cast<ULONG *>(tag->ti_Data)) *out = v;
        answered++;
    }
    IExec->ReleaseSemaphore(gMidr.lock);
    return answered;
}

ULONG GetMidiLinkAttrs(MidrIFace *self, MidiLink *link, ...) {
    TAVRO_COLLECT_TAGS(link, tags);
    return tags ? GetMidiLinkAttrsA(self, link, tags) : 0;
}

// Starts at the head for a null link, otherwise just behind the given one, and skips driver
// entries, which aren't MidiLinks. With a port entry, A and B listed, the calls give A, B, then
// null. No lock is taken, so the list must stay unchanged during the walk.
MidiLink *NextClusterLink(MidrIFace *, MidiCluster *cluster, MidiLink *link, LONG type) {
    if (!cluster) return nullptr;
    List *list = type == MLTYPE_Receiver ? &cluster->mcl_Receivers : &cluster->mcl_Senders;
    Node *n = list->lh_Head;
    if (link) {
        while (n->ln_Succ && n != &link->ml_Node) n = n->ln_Succ;
        if (!n->ln_Succ) return nullptr;
        n = n->ln_Succ;
    }
    for (; n->ln_Succ; n = n->ln_Succ)
        if (!IsDriverEntry(n)) return reinterpret_cast<MidiLink *>(n);
    return nullptr;
}

MidiLink *NextMidiLink(MidrIFace *, MidiNode *node, MidiLink *link, LONG type) {
    MinNode *n;
    // With a link given, its own list is followed, and node and type don't matter.
    if (link) n = link->ml_OwnerNode.mln_Succ;
    else if (!node) return nullptr;
    else n = (type == MLTYPE_Receiver ? node->mn_Receivers : node->mn_Senders).mlh_Head;
    return n && n->mln_Succ ? LinkOfOwnerNode(n) : nullptr;
}

BOOL MidiLinkConnected(MidrIFace *, MidiLink *link) {
    MidiCluster *cluster = link ? link->ml_Cluster : nullptr;
    if (!cluster) return FALSE;
    BOOL connected;
    // Each kind looks at the opposite list under the lock that guards it: receivers under the
    // cluster lock, senders under the library lock. A driver entry counts as a connection.
    if (link->ml_Node.ln_Type == kSenderLinkType) {
        IExec->ObtainSemaphoreShared(&cluster->mcl_Lock);
        connected = cluster->mcl_Receivers.lh_Head->ln_Succ != nullptr;
        IExec->ReleaseSemaphore(&cluster->mcl_Lock);
    } else {
        IExec->ObtainSemaphoreShared(gMidr.lock);
        connected = cluster->mcl_Senders.lh_Head->ln_Succ != nullptr;
        IExec->ReleaseSemaphore(gMidr.lock);
    }
    return connected;
}

MidiCluster *NextCluster(MidrIFace *, MidiCluster *cluster) {
    Node *next = cluster ? cluster->mcl_Node.ln_Succ : gMidr.clusters.lh_Head;
    return next && next->ln_Succ ? reinterpret_cast<MidiCluster *>(next) : nullptr;
}

// Takes no lock; JoinCluster calls it with the library lock held, and the cluster returned lasts
// only as long as it has members. Upper and lower case differ.
MidiCluster *FindCluster(MidrIFace *, CONST_STRPTR name) {
    if (!name) return nullptr;
    for (Node *n = gMidr.clusters.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (strcmp(n->ln_Name, name) == 0) return reinterpret_cast<MidiCluster *>(n);
    return nullptr;
}

void StartClusterNotify(MidrIFace *, ClusterWatch *watch) {
    if (!watch) return;
    IExec->ObtainSemaphore(gMidr.lock);
    // The caller's own record is linked in, so it must stay valid, with its task and signal, until
    // EndClusterNotify takes it off.
    IExec->AddTail(reinterpret_cast<List *>(&gMidr.watches), reinterpret_cast<Node *>(&watch->cw_Node));
    IExec->ReleaseSemaphore(gMidr.lock);
}

void EndClusterNotify(MidrIFace *, ClusterWatch *watch) {
    if (!watch) return;
    IExec->ObtainSemaphore(gMidr.lock);
    IExec->Remove(reinterpret_cast<Node *>(&watch->cw_Node));
    IExec->ReleaseSemaphore(gMidr.lock);
}

} // namespace midr
