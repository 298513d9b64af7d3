// IDCMP: messages from the window system to a window's user port. Each message is a
// record the window system allocates; it comes back to one reply port whose soft interrupt
// frees it, so a program only has to reply. Several windows may share a user port; a window
// that closes takes only its own messages off it. Ticks reach the active window with the
// input path's timer events, about ten a second.
#include "../windows/window_system.h"
#include "../../core/tagwalk.h"
#include "../../exec/kernel.h"
#include "../../timer/clock.h"
#include <cstring>

namespace tavro::intuition {
namespace {

// One allocation per message. The program sees the address of msg, and the window system finds the
// rest by stepping back over the header. What IAddress points to in here lives exactly as long as
// the message does.
struct IMsgRecord {
    PendingHeader h;
    ExtIntuiMessage msg;
    UBYTE prevKeys[4];      // RAWKEY: IAddress points here
    IntuiWheelData wheel;   // EXTENDEDMOUSE: IAddress points here
    // A separate allocation owned by the record, or null; FreeRecord releases both together.
    TagItem *tags;          // IDCMPUPDATE: the copied attribute list
    UBYTE counted;          // which queue limit the message counts against (COUNTED_*)
};
enum : UBYTE { COUNTED_NONE, COUNTED_MOUSE, COUNTED_REPEAT, COUNTED_TICK };
// RecordOf subtracts sizeof(PendingHeader) from the message's address, so padding or a new field
// between the two would make it land in the wrong place.
static_assert(offsetof(IMsgRecord, msg) == sizeof(PendingHeader), "messages follow the header");

constexpr ULONG kDoubleClickMicros = 500000;

MsgPort gReplyPort;
Interrupt gReplyInterrupt;
// Records sent and not yet back, linked through their headers. The reply interrupt removes
// entries, so code outside it changes or walks the list under Disable.
MinList gOutstanding;
bool gReady = false;

ULONG gEventSeconds = 0, gEventMicros = 0;
// While this is set, messages carry the time of the input event being handled instead of the time
// they are sent.
bool gEventTimeValid = false;

IMsgRecord *RecordOf(Message *m) {
    return reinterpret_cast<IMsgRecord *>(reinterpret_cast<char *>(m) - sizeof(PendingHeader));
}

// Gives the window back the queue place its message took. A null owner means ForgetWindowMessages
// has already let the message go, and the window may no longer exist.
void Uncount(IMsgRecord *rec) {
    auto *we = static_cast<WindowExtra *>(rec->h.owner);
    if (!we) return;
    switch (rec->counted) {
    case COUNTED_MOUSE: if (we->mouseOutstanding) we->mouseOutstanding--; break;
    case COUNTED_REPEAT: if (we->repeatOutstanding) we->repeatOutstanding--; break;
    case COUNTED_TICK:
        we->tickOutstanding = false;
        we->window.Flags &= ~WFLG_WINDOWTICKED;
        break;
    default: break;
    }
}

void FreeRecord(IMsgRecord *rec) {
    if (rec->tags) gIExec->FreeVec(rec->tags);
    gIExec->FreeVec(rec);
}

// The reply port's soft interrupt: every message that comes back is freed here.
ULONG ReplyArrived(ExceptionContext *, ExecBase *, APTR) {
    // Empties the port, because several replies can be waiting by the time the interrupt runs.
    while (Message *m = gIExec->GetMsg(&gReplyPort)) {
        auto *h = reinterpret_cast<PendingHeader *>(reinterpret_cast<char *>(m) - sizeof(PendingHeader));
        // The kind is looked at before the message is treated as an IMsgRecord: notify messages
        // share this port and have another record behind the same header.
        if (h->kind == PENDING_NOTIFY) {
            ReclaimNotifyMessage(h);
            continue;
        }
        if (h->kind != PENDING_IDCMP) {
            KernelLog("intuition: a message %p came back that the window system did not send\n", static_cast<void *>(m));
            continue;
        }
        IMsgRecord *rec = RecordOf(m);
        // Unlinked and uncounted while the record still exists; FreeRecord has to be the last
        // step.
        gIExec->Remove(reinterpret_cast<Node *>(&rec->h.node));
        Uncount(rec);
        FreeRecord(rec);
    }
    return 0;
}

// Sets up the port on first use and returns at once afterwards. It has to run before gOutstanding
// is used, since an exec list needs NewList before anything is added or walked.
void EnsureReplyPort() {
    if (gReady) return;
    gIExec->NewList(reinterpret_cast<List *>(&gOutstanding));
    gReplyInterrupt.is_Node.ln_Type = NT_EXTINTERRUPT;
    gReplyInterrupt.is_Node.ln_Name = const_cast<char *>("intuition replies");
    gReplyInterrupt.is_Code = reinterpret_cast<APTR>(&ReplyArrived);
    gReplyInterrupt.is_Data = nullptr;
    gReplyPort.mp_Node.ln_Type = NT_MSGPORT;
    gReplyPort.mp_Node.ln_Name = const_cast<char *>("intuition reply port");
    // With PA_SOFTINT the port causes the interrupt in mp_SigTask when a message arrives, so no
    // task has to wait here for replies.
    gReplyPort.mp_Flags = PA_SOFTINT;
    gReplyPort.mp_SigTask = &gReplyInterrupt;
    gIExec->NewList(&gReplyPort.mp_MsgList);
    gReady = true;
}

void CurrentTimeNow(ULONG *seconds, ULONG *micros) {
    const UQUAD t = ReadClock().systemTime;
    *seconds = ULONG(t / kMicrosPerSecond);
    *micros = ULONG(t % kMicrosPerSecond);
}

// Walks the list twice with NextTag, first to count and then to copy, so the result is one flat
// array without the control tags. An empty list still gives an array, holding just TAG_DONE.
TagItem *CopyTags(const TagItem *tags) {
    ULONG count = 0;
    for (const TagItem *c = tags; NextTag(&c);) count++;
    auto *copy = static_cast<TagItem *>(gIExec->AllocVec((count + 1) * sizeof(TagItem), MEMF_SHARED));
    if (!copy) return nullptr;
    ULONG i = 0;
    for (const TagItem *c = tags; TagItem *t = NextTag(&c);) copy[i++] = *t;
    copy[i].ti_Tag = TAG_DONE;
    copy[i].ti_Data = 0;
    return copy;
}

// ---- methods ---------------------------------------------------------------------------

BOOL ModifyIDCMP(IntuitionIFace *, Window *w, ULONG flags) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    if (!we) return FALSE;
    if (flags == 0) {
        w->IDCMPFlags = 0;
        if (we->ownedPort && w->UserPort == we->ownedPort) {
            // Must come before the port is deleted and while UserPort is still set: it finds the
            // window's messages through that port and unlinks them from it.
            ForgetWindowMessages(we);
            // Another window may have been given the same port: it stays for that one.
            bool shared = false;
            for (Window *o = w->WScreen ? w->WScreen->FirstWindow : nullptr; o; o = o->NextWindow)
                shared = shared || (o != w && o->UserPort == we->ownedPort);
            if (!shared) gIExec->DeleteMsgPort(we->ownedPort);
            we->ownedPort = nullptr;
            w->UserPort = nullptr;
        }
        return TRUE;
    }
    // A port already there, the window's own or one the program supplied, is kept, and just the
    // classes change. If a new port cannot be made, the old flags stay as they were.
    if (!w->UserPort) {
        MsgPort *port = gIExec->CreateMsgPort();
        if (!port) return FALSE;
        we->ownedPort = port;
        w->UserPort = port;
    }
    w->IDCMPFlags = flags;
    return TRUE;
}

void CurrentTime(IntuitionIFace *, ULONG *seconds, ULONG *micros) {
    ULONG s, m;
    CurrentTimeNow(&s, &m);
    if (seconds) *seconds = s;
    if (micros) *micros = m;
}

// Two clicks make a double click when the second comes within the interval of the first.
BOOL DoubleClick(IntuitionIFace *, ULONG s1, ULONG m1, ULONG s2, ULONG m2) {
    const QUAD first = QUAD(s1) * QUAD(kMicrosPerSecond) + QUAD(m1);
    const QUAD second = QUAD(s2) * QUAD(kMicrosPerSecond) + QUAD(m2);
    // The signed 64-bit difference handles a change of second: 10 s 900000 and 11 s 300000 are
    // 400000 apart and count as double. A second click stamped before the first gives a negative
    // gap and does not.
    const QUAD gap = second - first;
    return gap >= 0 && gap <= QUAD(kDoubleClickMicros) ? TRUE : FALSE;
}

// There is no sound or flash here: the screen is marked and the beep counted.
void DisplayBeep(IntuitionIFace *, Screen *) { CountBeep(); }

unsigned long gBeeps = 0;

} // namespace

void CountBeep() { gBeeps++; }

MsgPort *WindowSystemReplyPort() {
    EnsureReplyPort();
    return &gReplyPort;
}

// True means the message was put on the port and now owns d.tags. False means nothing was sent or
// counted, and the tags still belong to the caller.
bool SendIDCMP(Window *w, ULONG cls, UWORD code, UWORD qualifier, APTR address, const MessageDetails &d) {
    WindowExtra *we = OpenWindowRecord(w);
    if (!we || !(w->IDCMPFlags & cls) || !w->UserPort) return false;
    EnsureReplyPort();
    UBYTE counted = COUNTED_NONE;
    if (cls == IDCMP_MOUSEMOVE) {
        // A program that is slow to reply loses further moves instead of piling them up: with a
        // limit of 5, the sixth move is dropped while five are unanswered. The next one sent
        // carries the pointer's position at that time.
        if (we->mouseOutstanding >= we->mouseQueue) return false;
        counted = COUNTED_MOUSE;
    } else if (cls == IDCMP_RAWKEY && d.repeat) {
        if (we->repeatOutstanding >= we->repeatQueue) return false;
        counted = COUNTED_REPEAT;
    } else if (cls == IDCMP_INTUITICKS) {
        // One tick at a time: until the program replies to the last one, later ticks are dropped.
        if (we->tickOutstanding) return false;
        counted = COUNTED_TICK;
    }
    auto *rec = static_cast<IMsgRecord *>(gIExec->AllocVec(sizeof(IMsgRecord), MEMF_SHARED | MEMF_CLEAR));
    if (!rec) return false;
    rec->h.kind = PENDING_IDCMP;
    rec->h.owner = we;
    rec->counted = counted;
    IntuiMessage *im = &rec->msg.eim_IntuiMessage;
    im->ExecMessage.mn_Node.ln_Type = NT_MESSAGE;
    im->ExecMessage.mn_ReplyPort = &gReplyPort;
    im->ExecMessage.mn_Length = sizeof(ExtIntuiMessage);
    im->Class = cls;
    im->Code = code;
    im->Qualifier = qualifier;
    im->IAddress = address;
    if (cls == IDCMP_RAWKEY && d.prevKeys) {
        // The caller's bytes are copied into the record because the program reads them later,
        // after this call has returned.
        memcpy(rec->prevKeys, d.prevKeys, sizeof rec->prevKeys);
        im->IAddress = rec->prevKeys;
    }
    rec->tags = d.tags;
    if (cls == IDCMP_EXTENDEDMOUSE && d.wheel) {
        rec->wheel = *d.wheel;
        im->IAddress = &rec->wheel;
    }
    if (d.positioned) {
        im->MouseX = d.mouseX;
        im->MouseY = d.mouseY;
    } else {
        im->MouseX = w->MouseX;
        im->MouseY = w->MouseY;
    }
    if (d.timed) {
        im->Seconds = d.seconds;
        im->Micros = d.micros;
    } else {
        EventTime(&im->Seconds, &im->Micros);
    }
    im->IDCMPWindow = w;
    // Counted after the last point of failure, so a message that could not be allocated takes no
    // queue place for good.
    switch (counted) {
    case COUNTED_MOUSE: we->mouseOutstanding++; break;
    case COUNTED_REPEAT: we->repeatOutstanding++; break;
    case COUNTED_TICK:
        we->tickOutstanding = true;
        w->Flags |= WFLG_WINDOWTICKED;
        break;
    default: break;
    }
    // The count and this link have to be in place before PutMsg. The program may reply at once,
    // and ReplyArrived then removes the node and lowers the count. Disable keeps that interrupt
    // out while the list changes.
    gIExec->Disable();
    gIExec->AddTail(reinterpret_cast<List *>(&gOutstanding), reinterpret_cast<Node *>(&rec->h.node));
    gIExec->Enable();
    gIExec->PutMsg(w->UserPort, &im->ExecMessage);
    return true;
}

// Cuts the tie between a window and its messages. Of three unanswered moves, two still on the port
// are freed here; the one the program holds loses its owner, and ReplyArrived frees it later
// without touching the window.
void ForgetWindowMessages(WindowExtra *we) {
    EnsureReplyPort();
    Window *w = &we->window;
    // Forbid keeps other tasks off the port and Disable keeps out the reply interrupt, which works
    // on the same records.
    gIExec->Forbid();
    gIExec->Disable();
    if (MsgPort *port = w->UserPort) {
        Node *n = port->mp_MsgList.lh_Head;
        // The successor is fetched before the node can be removed and freed. The list's tail has
        // none, which ends the loop.
        while (Node *next = n->ln_Succ) {
            auto *m = reinterpret_cast<Message *>(n);
            // Other senders may use the same port, and their messages have no PendingHeader in
            // front. The reply port tells which ones do, so it is tested before stepping back.
            if (m->mn_ReplyPort == &gReplyPort) {
                auto *h = reinterpret_cast<PendingHeader *>(reinterpret_cast<char *>(m) - sizeof(PendingHeader));
                if (h->kind == PENDING_IDCMP && h->owner == we) {
                    IMsgRecord *rec = RecordOf(m);
                    gIExec->Remove(n);
                    gIExec->Remove(reinterpret_cast<Node *>(&rec->h.node));
                    FreeRecord(rec);
                }
            }
            n = next;
        }
    }
    // Messages the program still holds come back later; they no longer count for the window.
    for (MinNode *n = gOutstanding.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        auto *rec = reinterpret_cast<IMsgRecord *>(n);
        if (rec->h.owner == we) rec->h.owner = nullptr;
    }
    // Set to zero outright, since the records freed above did not pass through Uncount.
    we->mouseOutstanding = we->repeatOutstanding = 0;
    we->tickOutstanding = false;
    gIExec->Enable();
    gIExec->Permit();
}

void EventTime(ULONG *seconds, ULONG *micros) {
    if (gEventTimeValid) {
        *seconds = gEventSeconds;
        *micros = gEventMicros;
    } else {
        CurrentTimeNow(seconds, micros);
    }
}

// The input code sets the time of the event it handles (valid until it clears it).
void SetEventTime(const TimeVal *stamp) {
    if (stamp) {
        gEventSeconds = stamp->Seconds;
        gEventMicros = stamp->Microseconds;
        gEventTimeValid = true;
        // The public base keeps the time of the last event even after a null stamp ends its use
        // for messages.
        Base()->Seconds = stamp->Seconds;
        Base()->Micros = stamp->Microseconds;
    } else {
        gEventTimeValid = false;
    }
}

// A null stamp leaves the time to EventTime. The gadget timer runs on each tick, even with no
// active window or with the window's last tick unanswered.
void DeliverTick(const TimeVal *stamp) {
    MessageDetails d;
    if (stamp) {
        d.timed = true;
        d.seconds = stamp->Seconds;
        d.micros = stamp->Microseconds;
    }
    if (Window *w = ActiveWindow()) SendIDCMP(w, IDCMP_INTUITICKS, 0, CurrentQualifier(), nullptr, d);
    GadgetTimerTick(stamp);
}

void PostIDCMP(Window *w, ULONG cls, UWORD code, UWORD qualifier, APTR iaddress) {
    SendIDCMP(w, cls, code, qualifier, iaddress);
}

void PostIDCMPUpdate(Window *w, const TagItem *tags, UWORD code, UWORD qualifier) {
    WindowExtra *we = OpenWindowRecord(w);
    // SendIDCMP tests the same conditions; testing here saves copying a tag list for a window that
    // did not ask for updates.
    if (!we || !(w->IDCMPFlags & IDCMP_IDCMPUPDATE) || !w->UserPort) return;
    // The caller's list may be gone by the time the program reads the message, so it gets its own
    // copy through IAddress.
    TagItem *copy = CopyTags(tags);
    if (!copy) return;
    MessageDetails d;
    d.tags = copy; // the message owns the copy from here on
    // Freed here only if nothing was sent. After a successful send the program may already have
    // replied, and the copy may be gone, so it must not be touched.
    if (!SendIDCMP(w, IDCMP_IDCMPUPDATE, code, qualifier, copy, d)) gIExec->FreeVec(copy);
}

} // namespace tavro::intuition

namespace tavro {
unsigned long DisplayBeepCount() { return intuition::gBeeps; }
} // namespace tavro

namespace tavro::intuition {

void InstallIDCMPMethods(IntuitionIFace *i) {
    i->ModifyIDCMP.fn = ModifyIDCMP;
    i->CurrentTime.fn = CurrentTime;
    i->DoubleClick.fn = DoubleClick;
    i->DisplayBeep.fn = DisplayBeep;
}

} // namespace tavro::intuition
