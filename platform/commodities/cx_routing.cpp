// Routing input events through the brokers, on the input task. Each event becomes a
// message that visits the active brokers in priority order and, inside each, the
// objects of its list; filters and brokers take a message into their own list and it
// comes out behind them. What is not disposed on the way goes on down the input chain.
#include "cx_methods.h"
#include "cx_private.h"
#include "../exec/kernel.h"
#include "../input/input_client.h"
#include <deque>
#include <new>

namespace tavro::cx {
namespace {

std::deque<Msg *> gQueue;        // messages of this pass still to route
Msg *gCurrent = nullptr;         // the message being routed
std::deque<InputEvent> gPassed;  // what came through; valid until the next pass

struct Locked {
    Locked() { gIExec->ObtainSemaphore(&Lock()); }
    ~Locked() { gIExec->ReleaseSemaphore(&Lock()); }
};

Object *FirstOf(List &list) {
    Node *n = list.lh_Head;
    return n->ln_Succ ? reinterpret_cast<Object *>(n) : nullptr;
}

void EnterList(Msg *m, Object *o) {
    Object *first = FirstOf(o->children);
    if (!first) return;
    if (m->depth == kRouteDepth) {
        KernelLog("commodities: lists nested deeper than %d; the event stops here\n", kRouteDepth);
        m->disposed = true;
        return;
    }
    m->returnTo[m->depth++] = m->next;
    m->next = first;
}

void SendCopy(Object *sender, const Msg *m) {
    Msg *copy = NewSentMsg(m->type, sender->id);
    if (!copy) return;
    copy->event = m->event;
    copy->event.ie_NextEvent = nullptr;
    copy->data = m->data;
    PutSent(sender->port, copy);
}

// The message's event is replaced by the translator's list; the new events go on from
// where it was.
void Translate(Msg *m, Object *translator) {
    m->disposed = true;
    for (auto it = translator->events.rbegin(); it != translator->events.rend(); ++it) {
        auto *t = new (std::nothrow) Msg();
        if (!t) continue;
        t->type = CXM_IEVENT;
        t->event = *it;
        t->event.ie_NextEvent = nullptr;
        t->event.ie_TimeStamp = m->event.ie_TimeStamp;
        t->next = m->next;
        t->depth = m->depth;
        for (int i = 0; i < m->depth; i++) t->returnTo[i] = m->returnTo[i];
        gQueue.push_front(t);
    }
}

void CallCustom(Object *o, Msg *m) {
    if (!gIExec->IsNative(reinterpret_cast<APTR>(o->function))) {
        KernelLog("commodities: custom object %p has no native function\n", static_cast<void *>(o));
        return;
    }
    // Not under the lock: the function may wait for another task, which may be
    // using the library meanwhile.
    gIExec->ReleaseSemaphore(&Lock());
    o->function(Handle(m), Handle(o));
    gIExec->ObtainSemaphore(&Lock());
}

void RouteOne(Msg *m) {
    while (!m->disposed) {
        Object *o = m->next;
        if (!o) {
            if (m->depth == 0) {
                gPassed.push_back(m->event);
                return;
            }
            m->next = m->returnTo[--m->depth];
            continue;
        }
        m->next = Successor(o);
        if (!o->active) continue;
        switch (o->type) {
        case CX_BROKER: EnterList(m, o); break;
        case CX_FILTER:
            if (o->hasIX && m->type == CXM_IEVENT && MatchExpression(m->event, o->ix)) EnterList(m, o);
            break;
        case CX_TYPEFILTER:
            if (m->type & o->typeMask) EnterList(m, o);
            break;
        case CX_SEND:
            if (o->port) SendCopy(o, m);
            break;
        case CX_SIGNAL:
            if (o->task) gIExec->Signal(o->task, 1UL << (o->signalBit & 31));
            break;
        case CX_TRANSLATE: Translate(m, o); break;
        case CX_CUSTOM:
            if (o->function) CallCustom(o, m);
            break;
        case CX_DEBUG:
            KernelLog("commodities: debug object %p: class %u code 0x%04x qualifier 0x%04x\n", static_cast<void *>(o),
                      unsigned(m->event.ie_Class), unsigned(m->event.ie_Code), unsigned(m->event.ie_Qualifier));
            break;
        default: break;
        }
    }
}

void FixReference(Object *&ref, Object *gone, Object *next) {
    if (ref == gone) ref = next;
}

void FixMessage(Msg *m, Object *gone, Object *next) {
    FixReference(m->next, gone, next);
    for (int i = 0; i < m->depth; i++) FixReference(m->returnTo[i], gone, next);
}

} // namespace

void ForgetInFlight(Object *o) {
    Object *next = Successor(o);
    if (gCurrent) FixMessage(gCurrent, o, next);
    for (Msg *m : gQueue) FixMessage(m, o, next);
}

InputEvent *HandleEvents(InputEvent *events) {
    Locked lock;
    Object *first = FirstOf(Brokers());
    if (!first) return events; // nobody listens: the events go on as they are
    gPassed.clear();
    for (InputEvent *e = events; e; e = e->ie_NextEvent) {
        auto *m = new (std::nothrow) Msg();
        if (!m) {
            gPassed.push_back(*e);
            continue;
        }
        m->event = *e;
        m->event.ie_NextEvent = nullptr;
        m->next = first;
        gQueue.push_back(m);
    }
    while (!gQueue.empty()) {
        gCurrent = gQueue.front();
        gQueue.pop_front();
        RouteOne(gCurrent);
        delete gCurrent;
        gCurrent = nullptr;
    }
    if (gPassed.empty()) return nullptr;
    for (size_t i = 0; i + 1 < gPassed.size(); i++) gPassed[i].ie_NextEvent = &gPassed[i + 1];
    gPassed.back().ie_NextEvent = nullptr;
    return &gPassed.front();
}

void Route(Msg *m, Object *to) { m->next = to; }

void Divert(Msg *m, Object *head, Object *returnTo) {
    if (m->depth == kRouteDepth) {
        m->disposed = true;
        return;
    }
    m->returnTo[m->depth++] = returnTo;
    m->next = head ? FirstOf(head->children) : nullptr;
}

void Dispose(Msg *m) { m->disposed = true; }

Msg *MsgOf(const CxMsg *handle) { return reinterpret_cast<Msg *>(const_cast<CxMsg *>(handle)); }

ULONG CxMsgType(CommoditiesIFace *, const CxMsg *msg) { return msg ? MsgOf(msg)->type : 0; }

APTR CxMsgData(CommoditiesIFace *, const CxMsg *msg) {
    if (!msg) return nullptr;
    Msg *m = MsgOf(msg);
    return m->type == CXM_IEVENT ? static_cast<APTR>(&m->event) : m->data;
}

LONG CxMsgID(CommoditiesIFace *, const CxMsg *msg) { return msg ? MsgOf(msg)->id : 0; }

// Only messages being routed can be steered; a copy at a port is the receiver's to reply.
void DivertCxMsg(CommoditiesIFace *, CxMsg *msg, CxObj *head, CxObj *returnTo) {
    if (msg && !MsgOf(msg)->sent) Divert(MsgOf(msg), ObjectOf(head), ObjectOf(returnTo));
}

void RouteCxMsg(CommoditiesIFace *, CxMsg *msg, CxObj *to) {
    if (msg && !MsgOf(msg)->sent) Route(MsgOf(msg), ObjectOf(to));
}

void DisposeCxMsg(CommoditiesIFace *, CxMsg *msg) {
    if (msg && !MsgOf(msg)->sent) Dispose(MsgOf(msg));
}

// Written from the input task (a handler's custom object), the events follow the one
// being handled.
void AddIEvents(CommoditiesIFace *, InputEvent *events) { WriteInputEvents(events); }

} // namespace tavro::cx
