// The opener's context: its private interface copy with the data area below it, the
// registry that guards its lists and pools, the per-thread services (signals, port,
// wait-until timer), and Init and Term, which make and end the primordial thread.
#include "threadlib_private.h"
#include <cstring>
#include <initializer_list>

namespace threadlib {

// The mutex nests, so each LockRegistry needs its own UnlockRegistry before other tasks can get
// in.
void LockRegistry(Context *ctx) { IExec->MutexObtain(ctx->registry); }
void UnlockRegistry(Context *ctx) { IExec->MutexRelease(ctx->registry); }

namespace {

bool InList(struct List *list, const ThreadRecord *rec) {
    // Only addresses are compared and rec is never read, so a wild pointer can be tested. The node
    // whose ln_Succ is null is the list's end marker, not an entry.
    for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n == &rec->node) return true;
    return false;
}

// Copes with a half-built context: CloneInterface calls it when some of these allocations failed,
// and null entries are skipped.
void FreeContextParts(Context *ctx) {
    for (APTR *pool : {&ctx->threadPool, &ctx->nodePool, &ctx->mutexPool, &ctx->condPool})
        if (*pool) IExec->FreeSysObject(ASOT_ITEMPOOL, *pool);
    if (ctx->life) IExec->FreeSysObject(ASOT_SEMAPHORE, ctx->life);
    if (ctx->registry) IExec->FreeSysObject(ASOT_MUTEX, ctx->registry);
}

APTR NewPool(ULONG itemSize, ULONG batch) {
    return IExec->AllocSysObjectTags(ASOT_ITEMPOOL, ASOITEM_MFlags, MEMF_SHARED, ASOITEM_ItemSize, itemSize,
                                     ASOITEM_BatchSize, batch, TAG_DONE);
}

} // namespace

// Gives null for a task that is not one of this opener's threads, which callers must check.
ThreadRecord *CurrentThread(Context *ctx) {
    Task *me = IExec->FindTask(nullptr);
    auto *rec = static_cast<ThreadRecord *>(me->tc_UserData);
    if (!rec) return nullptr;
    // The per-task pointer of a foreign task may point anywhere: it is only trusted once
    // it is found among this opener's records. Lists change only between switches.
    IExec->Forbid();
    bool ours = InList(&ctx->threads, rec) || InList(&ctx->joining, rec);
    IExec->Permit();
    // Being listed is not enough: a task whose user data points at another thread's record is
    // turned away by the process test. It comes second because rec may be read only once it is
    // known to be ours.
    return ours && rec->process == me ? rec : nullptr;
}

// The caller holds the registry lock, as pthread_cancel does, and keeps it while using the result,
// since the record could otherwise leave the lists. Number 0 finds the primordial thread.
ThreadRecord *FindThread(Context *ctx, pthread_t number) {
    for (struct List *list : {&ctx->threads, &ctx->joining})
        for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ)
            if (reinterpret_cast<ThreadRecord *>(n)->number == number) return reinterpret_cast<ThreadRecord *>(n);
    return nullptr;
}

// Called with the registry locked, because the pool has no lock of its own here. The node comes
// back zeroed, or null when memory is short.
APTR TakeNode(Context *ctx) {
    APTR node = IExec->ItemPoolAlloc(ctx->nodePool);
    if (node) memset(node, 0, kNodeSize);
    return node;
}

void GiveNode(Context *ctx, APTR node) {
    if (node) IExec->ItemPoolFree(ctx->nodePool, node);
}

// Buckets are plain null-ended chains without the end markers of an Exec list, so Exec's own list
// calls must not be used on them.
void BucketInsert(Bucket *bucket, MinNode *node) {
    node->mln_Pred = nullptr;
    node->mln_Succ = bucket->head;
    if (bucket->head) bucket->head->mln_Pred = node;
    bucket->head = node;
}

void BucketRemove(Bucket *bucket, MinNode *node) {
    // A node without a predecessor is the head, so the bucket itself must move on. With A, B, C
    // chained, removing A makes B the head and clears B's back link; removing B joins A and C.
    if (node->mln_Pred) node->mln_Pred->mln_Succ = node->mln_Succ;
    else bucket->head = node->mln_Succ;
    if (node->mln_Succ) node->mln_Succ->mln_Pred = node->mln_Pred;
    node->mln_Succ = node->mln_Pred = nullptr;
}

// Frees the nodes only; no destructor runs here, so DoDestructors has to come first, as in
// Impl_Term.
void FreeValues(Context *ctx, ThreadRecord *rec) {
    LockRegistry(ctx);
    for (Bucket &b : rec->values)
        while (MinNode *n = b.head) {
            // Unlinking the head moves b.head to the next node, which is what ends the loop, and
            // it must precede GiveNode because the links lie inside the node.
            BucketRemove(&b, n);
            GiveNode(ctx, n);
        }
    UnlockRegistry(ctx);
}

// Must run on the thread that will use the record, since signals and the port's signal bit are
// allotted to the calling task. It either opens everything or leaves nothing open.
bool OpenThreadServices(ThreadRecord *rec) {
    rec->cancelSignal = IExec->AllocSignal(-1);
    rec->wakeSignal = IExec->AllocSignal(-1);
    rec->port = IExec->CreateMsgPort();
    if (rec->port)
        rec->timer = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(rec->port, sizeof(TimeRequest)));
    // The device is tried last, only when all else succeeded, so a failure here never leaves it
    // open and the clean-up below need not close it.
    bool ok = rec->cancelSignal >= 0 && rec->wakeSignal >= 0 && rec->timer &&
              IExec->OpenDevice(TIMERNAME, UNIT_WAITUNTIL, &rec->timer->Request, 0) == 0;
    if (ok) {
        rec->itimer = reinterpret_cast<TimerIFace *>(
            IExec->GetInterface(reinterpret_cast<Library *>(rec->timer->Request.io_Device), "main", 1, nullptr));
        if (!rec->itimer) {
            // The one failure that comes after the device was opened, so it is closed here before
            // the shared clean-up deletes its request.
            IExec->CloseDevice(&rec->timer->Request);
            ok = false;
        }
    }
    if (!ok) {
        if (rec->timer) IExec->DeleteIORequest(&rec->timer->Request);
        if (rec->port) IExec->DeleteMsgPort(rec->port);
        if (rec->cancelSignal >= 0) IExec->FreeSignal(rec->cancelSignal);
        if (rec->wakeSignal >= 0) IExec->FreeSignal(rec->wakeSignal);
        rec->timer = nullptr;
        rec->port = nullptr;
        rec->cancelSignal = rec->wakeSignal = -1;
        return false;
    }
    // A signal number becomes its bit: signal 20 gives the mask 0x00100000.
    rec->cancelMask = 1UL << rec->cancelSignal;
    rec->wakeMask = 1UL << rec->wakeSignal;
    return true;
}

void CloseThreadServices(ThreadRecord *rec) {
    // A null timer means the services never opened or are already closed, so a repeated call does
    // nothing.
    if (!rec->timer) return;
    if (rec->timerPending) {
        if (!IExec->CheckIO(&rec->timer->Request)) IExec->AbortIO(&rec->timer->Request);
        // The device may still own the request, so it must be back before being freed; WaitIO also
        // takes the reply off the port, even after an abort.
        IExec->WaitIO(&rec->timer->Request);
        rec->timerPending = 0;
    }
    // Taken down in reverse of the opening: the interface comes from the device, the device was
    // opened through the request, and the request replies to the port.
    IExec->DropInterface(reinterpret_cast<Interface *>(rec->itimer));
    IExec->CloseDevice(&rec->timer->Request);
    IExec->DeleteIORequest(&rec->timer->Request);
    IExec->DeleteMsgPort(rec->port);
    IExec->FreeSignal(rec->cancelSignal);
    IExec->FreeSignal(rec->wakeSignal);
    rec->itimer = nullptr;
    rec->timer = nullptr;
    rec->port = nullptr;
    // With a zero mask, pthread_cancel sets its flag but sends no signal.
    rec->cancelMask = rec->wakeMask = 0;
    rec->cancelSignal = rec->wakeSignal = -1;
}

// Every opener's GetInterface lands here: a copy of the interface with a fresh context.
Interface *CloneInterface(ThreadlibIFace *self) {
    ULONG pos = self->Data.PositiveSize;
    // One block holds both parts: the context at its start and the interface THREADLIB_DATA_SIZE
    // bytes further on. Only the positive part is copied from the source, so the data area starts
    // out zeroed.
    auto *mem = static_cast<char *>(IExec->AllocVec(THREADLIB_DATA_SIZE + pos, MEMF_SHARED | MEMF_CLEAR));
    if (!mem) return nullptr;
    auto *copy = reinterpret_cast<ThreadlibIFace *>(mem + THREADLIB_DATA_SIZE);
    memcpy(static_cast<void *>(copy), self, pos);
    // The memcpy brought along the source's list links and count, which do not apply to the copy.
    copy->Data.Link.ln_Succ = copy->Data.Link.ln_Pred = nullptr;
    copy->Data.Flags = IFLF_PRIVATE | IFLF_CLONED;
    copy->Data.RefCount = 0;
    copy->Data.NegativeSize = THREADLIB_DATA_SIZE;

    auto *ctx = reinterpret_cast<Context *>(mem);
    ctx->allocation = mem;
    IExec->NewList(&ctx->threads);
    IExec->NewList(&ctx->joining);
    InitMinList(&ctx->onceRunning);
    InitMinList(&ctx->onceWaiters);
    ctx->concurrency = 100;
    // Number 0 is kept for the primordial thread.
    ctx->nextNumber = 1;
    ctx->life = static_cast<SignalSemaphore *>(IExec->AllocSysObjectTags(ASOT_SEMAPHORE, TAG_DONE));
    // Recursive, so that a helper may take it again inside a call that holds it.
    ctx->registry = IExec->AllocSysObjectTags(ASOT_MUTEX, ASOMUTEX_Recursive, TRUE, TAG_DONE);
    ctx->threadPool = NewPool(kThreadRecordSize, 3);
    ctx->nodePool = NewPool(kNodeSize, 256);
    ctx->mutexPool = NewPool(sizeof(ThreadMutexRecord), 73);
    ctx->condPool = NewPool(sizeof(ThreadCondRecord), 60);
    // The results are checked together, since FreeContextParts can undo any mixture of them.
    if (!ctx->life || !ctx->registry || !ctx->threadPool || !ctx->nodePool || !ctx->mutexPool || !ctx->condPool) {
        FreeContextParts(ctx);
        IExec->FreeVec(mem);
        return nullptr;
    }
    return reinterpret_cast<Interface *>(copy);
}

// The last reference to a copy is gone: its context goes with it.
void ExpungeInterface(ThreadlibIFace *self) {
    // Only copies made by CloneInterface carry this flag and own a context; another interface is
    // left alone.
    if (!(self->Data.Flags & IFLF_CLONED)) return;
    Context *ctx = ContextOf(self);
    FreeContextParts(ctx);
    // The interface lies in the same block, so self is gone after this call too.
    IExec->FreeVec(ctx->allocation);
}

void PrepareRecord(ThreadRecord *rec, ThreadlibIFace *owner) {
    memset(static_cast<void *>(rec), 0, sizeof *rec);
    // WakeWaiters gets only the list node and finds its way back to the thread through this name
    // pointer.
    rec->waiter.ln_Name = reinterpret_cast<char *>(rec);
    rec->owner = owner;
    rec->cancelState = CancelEnable;
    rec->cancelType = CancelDeferred;
    // Signal 0 is a valid number, so the cleared memory would not read as "none"; -1 does.
    rec->cancelSignal = rec->wakeSignal = -1;
    InitMinList(&rec->cleanupStack);
}

// Returns 1 only when this call did the set-up; 0 means it was already done or the services could
// not be opened.
ULONG Impl_Init(ThreadlibIFace *self, const TimeVal *now) {
    Context *ctx = ContextOf(self);
    if (ctx->initialised) return 0;
    ThreadRecord *rec = &ctx->primordial;
    PrepareRecord(rec, self);
    rec->number = 0;
    rec->state = StateRunning;
    strcpy(rec->name, "Primordial thread");
    DefaultAttributes(&rec->attributes);
    rec->process = IExec->FindTask(nullptr);
    // Done before the task's user data is touched, so a failure leaves the task as it was and Init
    // may be tried again.
    if (!OpenThreadServices(rec)) return 0;
    // CurrentThread finds the record through tc_UserData; the program's former value is kept for
    // Impl_Term to put back.
    rec->formerUserData = rec->process->tc_UserData;
    rec->process->tc_UserData = rec;
    // The program's clock may differ from the system's: timed waits add the difference.
    // Without a time the program keeps the system's.
    QUAD diff = 0;
    if (now) {
        TimeVal sys;
        rec->itimer->GetSysTime(&sys);
        // System time minus program time, positive when the system's clock is ahead.
        diff = QUAD(sys.Seconds) * 1000000 + sys.Microseconds - (QUAD(now->Seconds) * 1000000 + now->Microseconds);
    }
    QUAD seconds = diff / 1000000;
    QUAD micros = diff % 1000000;
    // Division rounds towards zero, so a negative difference needs a borrow to keep the
    // microseconds in 0 to 999999: -1500000 splits into -1 and -500000, and becomes -2 seconds
    // plus 500000.
    if (micros < 0) micros += 1000000, seconds--;
    ctx->offsetSeconds = LONG(seconds);
    ctx->offsetMicros = ULONG(micros);
    LockRegistry(ctx);
    IExec->AddTail(&ctx->threads, &rec->node);
    UnlockRegistry(ctx);
    // The primordial thread's own shared hold, given up in Impl_Term.
    IExec->ObtainSemaphoreShared(ctx->life);
    ctx->initialised = 1;
    return 1;
}

void Impl_Term(ThreadlibIFace *self) {
    Context *ctx = ContextOf(self);
    if (!ctx->initialised) return;
    ThreadRecord *rec = &ctx->primordial;
    // Handlers and destructors are program code that may call back into the library, so they run
    // while the record is still listed and its services are open.
    self->DoCleanupStack(rec);
    self->DoDestructors(rec, kDestructorPasses);
    // Every other live thread holds the life semaphore shared: this waits for them all.
    IExec->ReleaseSemaphore(ctx->life);
    // Its own shared hold had to go first, or this exclusive request would wait for itself.
    IExec->ObtainSemaphore(ctx->life);
    LockRegistry(ctx);
    // The primordial record is part of the context, not of threadPool, so it must be off the list
    // before the loop below frees what remains there.
    IExec->Remove(&rec->node);
    CloseThreadServices(rec);
    // Finished threads that nobody joined.
    while (Node *n = IExec->RemHead(&ctx->threads)) IExec->ItemPoolFree(ctx->threadPool, n);
    UnlockRegistry(ctx);
    // Collects values still set after the last destructor pass.
    FreeValues(ctx, rec);
    rec->process->tc_UserData = rec->formerUserData;
    // From here Impl_Init may start the context afresh.
    ctx->initialised = 0;
    IExec->ReleaseSemaphore(ctx->life);
}

} // namespace threadlib
