// The application's queues (return IDs, buffered IDs, pushed methods), its input handlers
// and its tick timer.
#include "classes/application/application.h"
#include <exec/sysobjects.h>
#include <string.h>
#include <kel/ids/application.h>
#include <kel/ids/notify.h>

// Header and entries share one block, so a single FreeVec in FreeAppQueue releases both.
// MEMF_CLEAR makes the queue start with aq_Count at zero. Answers null without memory.
KEL_AppQueue *NewAppQueue(ULONG elementSize, ULONG capacity) {
    auto *q = static_cast<KEL_AppQueue *>(IExec->AllocVec(sizeof(KEL_AppQueue) + elementSize * capacity, MEMF_SHARED | MEMF_CLEAR));
    if (!q) return nullptr;
    q->aq_ElementSize = elementSize;
    q->aq_Capacity = capacity;
    IExec->InitSemaphore(&q->aq_Lock);
    return q;
}

void FreeAppQueue(KEL_AppQueue *q) { IExec->FreeVec(q); }

// Copies aq_ElementSize bytes from entry, so the caller's data must be at least that large. A full
// queue is left unchanged and answers false.
bool AppQueuePut(KEL_AppQueue *q, const void *entry) {
    IExec->ObtainSemaphore(&q->aq_Lock);
    bool room = ULONG(q->aq_Count) < q->aq_Capacity;
    if (room) memcpy(AppQueueEntry(q, q->aq_Count++), entry, q->aq_ElementSize);
    IExec->ReleaseSemaphore(&q->aq_Lock);
    return room;
}

bool AppQueueTake(KEL_AppQueue *q, void *entry) {
    IExec->ObtainSemaphore(&q->aq_Lock);
    bool any = q->aq_Count > 0;
    if (any) {
        memcpy(entry, AppQueueEntry(q, 0), q->aq_ElementSize);
        // Closes the gap so that slot 0 holds the oldest entry again. With three entries two are
        // moved; with one, zero bytes are. The ranges overlap, hence memmove.
        memmove(AppQueueEntry(q, 0), AppQueueEntry(q, 1), (q->aq_Count - 1) * q->aq_ElementSize);
        q->aq_Count--;
    }
    IExec->ReleaseSemaphore(&q->aq_Lock);
    return any;
}

namespace {

// Removes every push entry the test accepts; answers the handle of the last one removed.
template <typename Test> ULONG RemovePushed(KEL_AppQueue *q, Test test) {
    ULONG last = 0;
    IExec->ObtainSemaphore(&q->aq_Lock);
    // Compacts in place, keeping the order. With A, B, C and a test that accepts B, C is copied to
    // slot 1 and the count becomes 2. The test runs with the queue locked.
    LONG kept = 0;
    for (LONG k = 0; k < q->aq_Count; k++) {
        auto *e = static_cast<KEL_PushEntry *>(AppQueueEntry(q, k));
        if (test(*e)) {
            last = e->pe_Handle;
            continue;
        }
        if (kept != k) memcpy(AppQueueEntry(q, kept), e, sizeof *e);
        kept++;
    }
    q->aq_Count = kept;
    IExec->ReleaseSemaphore(&q->aq_Lock);
    return last;
}

void Signal(ApplicationData *d) { SignalPort(d->port); }

void RecomputeHandlerSignals(ApplicationData *d) {
    // Built afresh from the whole list because handlers may share a signal bit; clearing the bits
    // of a removed node could cut off another. Timer handlers contribute nothing.
    ULONG signals = 0;
    for (MinNode *n = d->handlers.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        auto *h = reinterpret_cast<KEL_InputHandlerNode *>(n);
        if (!(h->ihn_Flags & KELF_IHN_TIMER)) signals |= h->ihn_Signals;
    }
    d->handlerSignals = signals;
}

} // namespace

ULONG AppReturnID(ApplicationData *d, ULONG id) {
    bool queued = AppQueuePut(d->returnQueue, &id);
    if (id == KELV_Application_ReturnID_Quit) {
        d->quitRequested = true;
        // A quit that found the queue full is remembered here, as it has no entry there.
        if (!queued) d->quitPending = true;
    }
    return 0;
}

ULONG AppInputBuffered(Object *app) {
    // Takes one ID out through the Input method, so a subclass's version is honoured, and moves it
    // to the buffered queue. Zero means there was no ID and isn't stored.
    ULONG id = kel::DoMethod(app, KELM_Application_Input, 0);
    if (id) AppQueuePut(AppData(app)->bufferedQueue, &id);
    return 0;
}

// msg[1] is the destination, msg[2] the packed count and msg[3] onwards the method. In the count,
// bits 0 to 3 give the number of words, at most 8, bits 8 to 27 the delay in milliseconds and bits
// 28 to 31 the flags. Answers the entry's handle, or 0 when nothing was queued.
ULONG AppPushMethod(ApplicationData *d, const ULONG *msg) {
    ULONG count = msg[2];
    ULONG words = count & 0xf;
    if (words > 8) return 0;
    KEL_PushEntry e{};
    e.pe_Destination = reinterpret_cast<Object *>(msg[1]);
    e.pe_Flags = count & 0xf0000000;
    memcpy(e.pe_Method, msg + 3, words * 4);
    e.pe_Handle = IExec->GetUniqueID();
    // Uptime counts in 20 ms ticks: a delay of 1000 becomes 50 ticks. Anything below 20 ms rounds
    // to 0 and leaves pe_Due at 0, as for a push without delay.
    ULONG ticks = ((count >> 8) & 0xfffff) / 20;
    e.pe_Due = ticks ? Uptime(d) + ticks : 0;
    // Earlier entries with the same destination and method ID go before the new one is put in, so
    // it can't remove itself, and their slots are free for it.
    if (e.pe_Flags & KELV_Push_Single)
        RemovePushed(d->pushQueue, [&](const KEL_PushEntry &o) {
            return o.pe_Destination == e.pe_Destination && o.pe_Method[0] == e.pe_Method[0];
        });
    if (!AppQueuePut(d->pushQueue, &e)) return 0;
    Signal(d);
    return e.pe_Handle;
}

// An entry goes if any one of the given criteria matches. A zero criterion matches nothing, so
// three zeros remove nothing and answer 0.
ULONG AppUnpushMethod(ApplicationData *d, Object *destination, ULONG handle, ULONG method) {
    return RemovePushed(d->pushQueue, [&](const KEL_PushEntry &e) {
        return (destination && e.pe_Destination == destination) || (handle && e.pe_Handle == handle) ||
               (method && e.pe_Method[0] == method);
    });
}

ULONG AppSetPushMethodDelay(ApplicationData *d, ULONG handle, ULONG delayMs) {
    // The new delay counts from now, not from the original push. 50 ms gives 2 ticks.
    ULONG found = 0, due = Uptime(d) + delayMs / 20;
    KEL_AppQueue *q = d->pushQueue;
    IExec->ObtainSemaphore(&q->aq_Lock);
    for (LONG k = 0; k < q->aq_Count; k++) {
        auto *e = static_cast<KEL_PushEntry *>(AppQueueEntry(q, k));
        if (e->pe_Handle == handle) {
            e->pe_Due = due;
            found = handle;
        }
    }
    IExec->ReleaseSemaphore(&q->aq_Lock);
    return found;
}

// The 3 counts the words of the pushed method: the Set ID, the attribute and the value.
void AppPushSet(ApplicationData *d, Object *app, ULONG attr, ULONG value) {
    ULONG msg[] = {KELM_Application_PushMethod, reinterpret_cast<ULONG>(app), 3, KELM_Notify_Set, attr, value};
    AppPushMethod(d, msg);
}

ULONG AppAddInputHandler(ApplicationData *d, KEL_InputHandlerNode *node) {
    if (!node || (node->ihn_Flags & KELF_IHN_ADDED)) return 0;
    // While the handlers are being walked, a new node waits in the pending list so that the walk
    // doesn't meet it, and its signals aren't counted yet. It is flagged as added either way,
    // which keeps it from being linked twice.
    if (d->handlerCursor) {
        IExec->AddTail(reinterpret_cast<List *>(&d->pendingHandlers), reinterpret_cast<Node *>(&node->ihn_Node));
    } else {
        IExec->AddTail(reinterpret_cast<List *>(&d->handlers), reinterpret_cast<Node *>(&node->ihn_Node));
        RecomputeHandlerSignals(d);
    }
    node->ihn_Flags |= KELF_IHN_ADDED;
    return 0;
}

ULONG AppRemInputHandler(ApplicationData *d, KEL_InputHandlerNode *node) {
    if (!node || !(node->ihn_Flags & KELF_IHN_ADDED)) return 0;
    // The walk goes on from the predecessor, so it still meets the right successor.
    if (d->handlerCursor == node)
        d->handlerCursor = reinterpret_cast<KEL_InputHandlerNode *>(node->ihn_Node.mln_Pred);
    // Remove unlinks through the node's neighbours, so this works for a node in the pending list
    // too.
    IExec->Remove(reinterpret_cast<Node *>(&node->ihn_Node));
    node->ihn_Flags &= ~ULONG(KELF_IHN_ADDED);
    RecomputeHandlerSignals(d);
    return 0;
}

namespace {

// Both request fields are set again for each tick, as the device may alter them. 50000
// microseconds is a twentieth of a second. The previous request must have been collected before
// this one is sent.
void StartTickRequest(ApplicationData *d) {
    d->timer->Request.io_Command = TR_ADDREQUEST;
    d->timer->Time.Seconds = 0;
    d->timer->Time.Microseconds = 50000;
    IExec->SendIO(&d->timer->Request);
    d->timerPending = true;
}

} // namespace

void StartTick(ApplicationData *d) {
    if (d->timer) return;
    d->timer = KELP_CreateTimer(UNIT_MICROHZ);
    if (d->timer) StartTickRequest(d);
}

void StopTick(ApplicationData *d) {
    if (!d->timer) return;
    if (d->timerPending) {
        // The request is still with the device and can't be freed until it returns, so this may
        // block for the rest of the 50 ms.
        IExec->WaitIO(&d->timer->Request);
        d->timerPending = false;
    }
    KELP_DeleteTimer(d->timer);
    d->timer = nullptr;
}

// Collects a completed tick: answers whether one came; starts the next or stops the
// timer once its life is over.
bool CollectTick(ApplicationData *d) {
    if (!d->timer || !d->timerPending || !IExec->CheckIO(&d->timer->Request)) return false;
    // CheckIO only reports completion; WaitIO takes the reply off the port and returns at once
    // here.
    IExec->WaitIO(&d->timer->Request);
    d->timerPending = false;
    return true;
}

void RestartOrEndTick(ApplicationData *d) {
    // Call this only after CollectTick answered true, because the same request is sent again. A
    // life of 1 drops to 0 and ends the timer.
    if (--d->timerLife <= 0) StopTick(d);
    else StartTickRequest(d);
}

// Time in ticks of 1/50 s since the first successful reading, which sets clockBase and answers 0.
// It starts the tick timer if needed, since the timer interface comes from that request's device.
ULONG Uptime(ApplicationData *d) {
    if (!d->timer) StartTick(d);
    if (!d->timer) return 0;
    EClockVal now{};
    if (!d->timerIface) {
        d->timerIface = reinterpret_cast<TimerIFace *>(
            IExec->GetInterface(reinterpret_cast<Library *>(d->timer->Request.io_Device), "main", 1, nullptr));
        if (!d->timerIface) return 0;
        d->timerIface->ReadEClock(&now);
        d->clockBase[0] = now.ev_hi;
        d->clockBase[1] = now.ev_lo;
        return 0;
    }
    ULONG frequency = d->timerIface->ReadEClock(&now);
    int64_t elapsed = int64_t((uint64_t(now.ev_hi) << 32 | now.ev_lo) - (uint64_t(d->clockBase[0]) << 32 | d->clockBase[1]));
    // At a frequency of 709379 a tick is 14187 counts, so 1418700 elapsed counts give 100. A
    // frequency below 50 would make this zero, which the next line keeps out of the division.
    int64_t perTick = frequency / 50;
    return perTick ? ULONG(elapsed / perTick) : 0;
}
