// Screen notification: clients register a port (or a task signal, or a hook) for screen
// events: a screen opened, about to close, closed, a public screen's state changed, and
// the desktop screen's own opening and closing. Registrations with SNOTIFY_WAIT_REPLY
// hold the event until they have replied, so a client can close its windows before the
// screen goes. A registration with a message still out cannot be ended yet.
#include "../windows/window_system.h"
#include "../../core/charcase.h"
#include "../../core/tagwalk.h"
#include "../../exec/kernel.h"
#include <cstdarg>
#include <cstring>

namespace tavro::intuition {
namespace {

// One client's registration. Its address is the handle StartScreenNotifyTagList returns and
// EndScreenNotify takes back. The node must stay the first member, because list nodes are cast
// straight to Registration.
struct Registration {
    Node node;            // ln_Pri: SNA_Priority
    ULONG magic;
    ULONG classes;        // SNOTIFY_*
    char *pubName;        // NULL: every screen
    APTR userData;
    Task *sigTask;
    LONG sigBit;
    MsgPort *port;
    Hook *hook;
    // Raised before a message is sent and lowered in ReclaimNotifyMessage. While it is above zero
    // the registration must not be freed, since each message out points back to it through
    // h.owner.
    ULONG outstanding;    // messages not yet replied
};
constexpr ULONG kRegistrationMagic = 0x534E5247; // "SNRG"

// The client sees only msg. A reply brings back that address, and stepping back by
// sizeof(PendingHeader) finds the whole record, so no padding may come between the two.
struct NotifyRecord {
    PendingHeader h;
    ScreenNotifyMessage msg;
};
static_assert(offsetof(NotifyRecord, msg) == sizeof(PendingHeader), "messages follow the header");

List gRegistrations;
SignalSemaphore gRegLock;
bool gReady = false;

// Runs the set-up once; a second NewList would lose the registrations already made.
void EnsureReady() {
    if (gReady) return;
    gIExec->NewList(&gRegistrations);
    gIExec->InitSemaphore(&gRegLock);
    gReady = true;
}

// An event without a name reaches only registrations without one: a client that asked for "Work"
// hears nothing of a screen that has no public name.
bool Wants(const Registration *r, ULONG cls, const char *name) {
    if (!(r->classes & cls)) return false;
    if (!r->pubName) return true;
    return name && Latin1Compare(r->pubName, name, MAXPUBSCREENNAME + 1) == 0;
}

// The caller counts the record as outstanding. The reply port given here decides whether the
// event's sender or the window system collects the reply.
NotifyRecord *NewRecord(Registration *r, ULONG cls, Screen *s, ULONG code, MsgPort *replyPort) {
    auto *rec = static_cast<NotifyRecord *>(gIExec->AllocVec(sizeof(NotifyRecord), MEMF_SHARED | MEMF_CLEAR));
    if (!rec) return nullptr;
    rec->h.kind = PENDING_NOTIFY;
    rec->h.owner = r;
    ScreenNotifyMessage *m = &rec->msg;
    m->snm_Message.mn_Node.ln_Type = NT_MESSAGE;
    m->snm_Message.mn_ReplyPort = replyPort;
    m->snm_Message.mn_Length = sizeof(ScreenNotifyMessage);
    m->snm_Class = cls;
    m->snm_Code = code;
    m->snm_Object = s;
    m->snm_UserData = r->userData;
    m->snm_Request = r;
    return rec;
}

APTR StartScreenNotifyTagList(IntuitionIFace *, const TagItem *tags) {
    EnsureReady();
    Registration spec{};
    // Bit 0 is a valid signal number, so "not given" has to be -1.
    spec.sigBit = -1;
    const char *name = nullptr;
    LONG pri = 0;
    const TagItem *cursor = tags;
    while (TagItem *t = NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case SNA_PubName: name = reinterpret_cast<const char *>(t->ti_Data); break;
        case SNA_Notify: spec.classes = t->ti_Data; break;
        case SNA_UserData: spec.userData = reinterpret_cast<APTR>(t->ti_Data); break;
        case SNA_SigTask: spec.sigTask = reinterpret_cast<Task *>(t->ti_Data); break;
        case SNA_SigBit: spec.sigBit = LONG(t->ti_Data); break;
        case SNA_MsgPort: spec.port = reinterpret_cast<MsgPort *>(t->ti_Data); break;
        case SNA_Priority: pri = LONG(t->ti_Data); break;
        case SNA_Hook: spec.hook = reinterpret_cast<Hook *>(t->ti_Data); break;
        default: break;
        }
    }
    const bool signalled = spec.sigTask && spec.sigBit >= 0 && spec.sigBit < 32;
    // A registration needs an event class and at least one way to be told. A task without
    // SNA_SigBit keeps -1 and does not count as one.
    if (!spec.classes || (!spec.port && !signalled && !(spec.hook && spec.hook->h_Entry))) return nullptr;
    const size_t nameLen = name ? strlen(name) : 0;
    // The name is copied behind the record, so the client's string may go away and one FreeVec
    // releases both.
    auto *r = static_cast<Registration *>(gIExec->AllocVec(sizeof(Registration) + nameLen + 1, MEMF_SHARED | MEMF_CLEAR));
    if (!r) return nullptr;
    *r = spec;
    // These fields are set after the copy from spec, which would overwrite them.
    r->magic = kRegistrationMagic;
    if (name) {
        r->pubName = reinterpret_cast<char *>(r + 1);
        memcpy(r->pubName, name, nameLen + 1);
    }
    // ln_Pri is a signed byte: a priority of 200 becomes 127 here, where a plain cast would give
    // -56.
    r->node.ln_Pri = BYTE(pri < -128 ? -128 : pri > 127 ? 127 : pri);
    gIExec->ObtainSemaphore(&gRegLock);
    gIExec->Enqueue(&gRegistrations, &r->node);
    gIExec->ReleaseSemaphore(&gRegLock);
    return r;
}

APTR StartScreenNotifyTags(IntuitionIFace *self, ULONG tag, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, tag);
    tags.collect(tag, ap);
    va_end(ap);
    return self->StartScreenNotifyTagList(tags.items);
}

// FALSE while a message to the client is still out: the client tries again later.
BOOL EndScreenNotify(IntuitionIFace *, APTR request) {
    EnsureReady();
    auto *r = static_cast<Registration *>(request);
    if (!r) return TRUE;
    gIExec->ObtainSemaphore(&gRegLock);
    bool found = false;
    // The address is looked for in the list before the record is read, so a handle that has
    // already ended is refused without touching its memory.
    for (Node *n = gRegistrations.lh_Head; n->ln_Succ; n = n->ln_Succ) found = found || n == &r->node;
    if (!found || r->magic != kRegistrationMagic) {
        gIExec->ReleaseSemaphore(&gRegLock);
        return FALSE;
    }
    gIExec->Disable();
    const bool busy = r->outstanding > 0;
    gIExec->Enable();
    if (busy) {
        gIExec->ReleaseSemaphore(&gRegLock);
        return FALSE;
    }
    gIExec->Remove(&r->node);
    r->magic = 0;
    gIExec->ReleaseSemaphore(&gRegLock);
    gIExec->FreeVec(r);
    return TRUE;
}

} // namespace

// The owner is still there, because EndScreenNotify refuses while messages are out. The header
// starts the allocation, so freeing from it frees the message too.
void ReclaimNotifyMessage(PendingHeader *h) {
    auto *r = static_cast<Registration *>(h->owner);
    if (r && r->outstanding) r->outstanding--;
    gIExec->FreeVec(reinterpret_cast<NotifyRecord *>(h));
}

// Returns how many registrations matched, even if a message could not be allocated. It can block
// on clients, so PubScreenStatus calls it after releasing its locks.
ULONG NotifyScreenEvent(ULONG cls, Screen *s, ULONG code, const char *pubName) {
    EnsureReady();
    char name[MAXPUBSCREENNAME + 1] = "";
    if (!pubName) {
        WindowSystemLock lock;
        if (ScreenExtra *se = OpenScreenRecord(s); se && se->pub) strncpy(name, se->pub->psn_Node.ln_Name, MAXPUBSCREENNAME);
        pubName = name;
    }
    MsgPort *waitPort = nullptr;
    ULONG told = 0, awaited = 0;
    gIExec->ObtainSemaphore(&gRegLock);
    for (Node *n = gRegistrations.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto *r = reinterpret_cast<Registration *>(n);
        if (!Wants(r, cls, *pubName ? pubName : nullptr)) continue;
        told++;
        if (r->hook && r->hook->h_Entry) {
            // The hook's message lives on the stack, so it is valid only during the call and needs
            // no reply. The hook runs on the caller's task with gRegLock held.
            ScreenNotifyMessage m{};
            m.snm_Class = cls;
            m.snm_Code = code;
            m.snm_Object = s;
            m.snm_UserData = r->userData;
            m.snm_Request = r;
            r->hook->h_Entry(r->hook, s, &m);
        }
        if (r->port) {
            const bool wait = (r->classes & SNOTIFY_WAIT_REPLY) != 0;
            // One port serves all waiting clients. If it cannot be made, the message goes out with
            // the window system's reply port and is not waited for.
            if (wait && !waitPort) waitPort = gIExec->CreateMsgPort();
            NotifyRecord *rec = NewRecord(r, cls, s, code, wait && waitPort ? waitPort : WindowSystemReplyPort());
            if (rec) {
                // Counted before PutMsg, because the client may reply at once.
                gIExec->Disable();
                r->outstanding++;
                gIExec->Enable();
                if (wait && waitPort) awaited++;
                gIExec->PutMsg(r->port, &rec->msg.snm_Message);
            }
        }
        if (r->sigTask && r->sigBit >= 0 && r->sigBit < 32) gIExec->Signal(r->sigTask, 1UL << r->sigBit);
    }
    // Released before the wait, so other tasks can use the list while clients are still answering.
    gIExec->ReleaseSemaphore(&gRegLock);
    // The event goes on only once every waiting client has answered.
    while (awaited) {
        gIExec->WaitPort(waitPort);
        // One wake-up may stand for several replies: with three awaited and two already in, this
        // loop leaves awaited at 1 and the outer one waits again.
        while (Message *m = gIExec->GetMsg(waitPort)) {
            ReclaimNotifyMessage(reinterpret_cast<PendingHeader *>(reinterpret_cast<char *>(m) - sizeof(PendingHeader)));
            awaited--;
        }
    }
    if (waitPort) gIExec->DeleteMsgPort(waitPort);
    return told;
}

void InstallScreenNotifyMethods(IntuitionIFace *i) {
    i->StartScreenNotifyTagList.fn = StartScreenNotifyTagList;
    i->StartScreenNotifyTags.fn = StartScreenNotifyTags;
    i->EndScreenNotify.fn = EndScreenNotify;
}

} // namespace tavro::intuition
