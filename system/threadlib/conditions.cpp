// Condition variables: a waiter list per condition (newest first) woken by each thread's
// own wake signal, and timed waits on the thread's wait-until timer. A waiter decides
// how its wait ended by whether a signaller took its node out of the list, so a wake-up
// that arrives together with the time-out, or before the waiter sleeps, is never lost.
#include "threadlib_private.h"
#include <cstring>

namespace threadlib {
namespace {

constexpr QUAD kMicros = 1000000;

void DefaultCondAttributes(pthread_condattr_t *attr) {
    memset(attr, 0, sizeof *attr);
    attr->initialised = 1;
    attr->processShared = ProcessSharedDefault;
}

LONG MakeCond(Context *ctx, const pthread_condattr_t *attr, ThreadCondRecord **out) {
    LockRegistry(ctx);
    auto *rec = static_cast<ThreadCondRecord *>(IExec->ItemPoolAlloc(ctx->condPool));
    UnlockRegistry(ctx);
    if (!rec) return ThreadNoMemory;
    rec->lock = IExec->AllocSysObjectTags(ASOT_MUTEX, TAG_DONE);
    if (!rec->lock) {
        LockRegistry(ctx);
        IExec->ItemPoolFree(ctx->condPool, rec);
        UnlockRegistry(ctx);
        return ThreadNoMemory;
    }
    IExec->MutexObtain(rec->lock);
    if (attr) rec->attributes = *attr;
    else DefaultCondAttributes(&rec->attributes);
    InitMinList(&rec->waiters);
    rec->mutexWord = nullptr;
    IExec->MutexRelease(rec->lock);
    *out = rec;
    return ThreadOK;
}

void FreeCond(Context *ctx, ThreadCondRecord *rec) {
    IExec->FreeSysObject(ASOT_MUTEX, rec->lock);
    LockRegistry(ctx);
    IExec->ItemPoolFree(ctx->condPool, rec);
    UnlockRegistry(ctx);
}

// The record of a condition word, made with default attributes when the word is 0
// (exactly one even when two tasks get there at once).
LONG CondOf(Context *ctx, pthread_cond_t *word, ThreadCondRecord **out) {
    if (!*word) {
        ThreadCondRecord *rec;
        if (LONG error = MakeCond(ctx, nullptr, &rec)) return error;
        IExec->Forbid();
        bool installed = !*word;
        if (installed) *word = rec;
        IExec->Permit();
        if (!installed) FreeCond(ctx, rec);
    }
    ThreadCondRecord *rec = *word;
    if (!rec->lock && !(rec->lock = IExec->AllocSysObjectTags(ASOT_MUTEX, TAG_DONE))) return ThreadInvalid;
    *out = rec;
    return ThreadOK;
}

// Wakes the newest waiter (all of them with every set); lock held.
void WakeWaiters(ThreadCondRecord *rec, bool every) {
    while (Node *n = IExec->RemHead(AsList(&rec->waiters))) {
        auto *thread = reinterpret_cast<ThreadRecord *>(n->ln_Name);
        thread->condWaiting = 0;
        IExec->Signal(thread->process, thread->wakeMask);
        if (!every) break;
    }
}

// Steps into the waiter list and lets the mutex go.
void EnterWait(ThreadlibIFace *self, ThreadCondRecord *rec, ThreadRecord *me, pthread_mutex_t *mutex) {
    // A wake-up left over from an earlier wait must not end this one.
    IExec->SetSignal(0, me->wakeMask);
    IExec->MutexObtain(rec->lock);
    IExec->AddHead(AsList(&rec->waiters), &me->waiter);
    me->condWaiting = 1;
    rec->mutexWord = mutex;
    self->pthread_mutex_unlock(mutex);
    IExec->MutexRelease(rec->lock);
}

// Leaves the list (when no signaller took the node out) and takes the mutex again. True
// when a signaller woke this waiter.
bool LeaveWait(ThreadlibIFace *self, ThreadCondRecord *rec, ThreadRecord *me, pthread_mutex_t *mutex) {
    IExec->MutexObtain(rec->lock);
    rec->mutexWord = nullptr;
    bool woken = !me->condWaiting;
    if (!woken) {
        IExec->Remove(&me->waiter);
        me->condWaiting = 0;
    }
    IExec->MutexRelease(rec->lock);
    // Not under the condition's lock: the mutex's holder may be signalling it.
    self->pthread_mutex_lock(mutex, 0);
    return woken;
}

bool Woken(ThreadCondRecord *rec, ThreadRecord *me) {
    IExec->MutexObtain(rec->lock);
    bool woken = !me->condWaiting;
    IExec->MutexRelease(rec->lock);
    return woken;
}

void CollectTimer(ThreadRecord *me) {
    if (!me->timerPending) return;
    if (!IExec->CheckIO(&me->timer->Request)) IExec->AbortIO(&me->timer->Request);
    IExec->WaitIO(&me->timer->Request);
    me->timerPending = 0;
}

} // namespace

LONG Impl_pthread_condattr_init(ThreadlibIFace *, pthread_condattr_t *attr) {
    if (!attr) return ThreadInvalid;
    DefaultCondAttributes(attr);
    return ThreadOK;
}

LONG Impl_pthread_condattr_destroy(ThreadlibIFace *, pthread_condattr_t *attr) {
    if (!attr) return ThreadInvalid;
    attr->initialised = 0;
    return ThreadOK;
}

LONG Impl_pthread_condattr_getpshared(ThreadlibIFace *, const pthread_condattr_t *attr, LONG *value) {
    if (!attr || attr->initialised != 1 || !value) return ThreadInvalid;
    *value = LONG(attr->processShared);
    return ThreadOK;
}

// Conditions are never shared between programs.
LONG Impl_pthread_condattr_setpshared(ThreadlibIFace *, pthread_condattr_t *, LONG) { return ThreadInvalid; }

LONG Impl_pthread_cond_init(ThreadlibIFace *self, pthread_cond_t *cond, const pthread_condattr_t *attr) {
    if (!cond || (attr && attr->initialised != 1)) return ThreadInvalid;
    ThreadCondRecord *rec;
    if (MakeCond(ContextOf(self), attr, &rec) != ThreadOK) {
        *cond = nullptr;
        return ThreadNoMemory;
    }
    IExec->Forbid();
    *cond = rec;
    IExec->Permit();
    return ThreadOK;
}

LONG Impl_pthread_cond_destroy(ThreadlibIFace *self, pthread_cond_t *cond) {
    if (!cond) return ThreadInvalid;
    ThreadCondRecord *rec = *cond;
    if (!rec) return ThreadOK;
    if (rec->lock) {
        // Waiters' nodes sit in the record: it stays while anyone waits.
        IExec->MutexObtain(rec->lock);
        bool waited = !IsMinListEmpty(&rec->waiters);
        IExec->MutexRelease(rec->lock);
        if (waited) return ThreadBusy;
    }
    *cond = nullptr;
    if (rec->lock) IExec->FreeSysObject(ASOT_MUTEX, rec->lock);
    Context *ctx = ContextOf(self);
    LockRegistry(ctx);
    IExec->ItemPoolFree(ctx->condPool, rec);
    UnlockRegistry(ctx);
    return ThreadOK;
}

LONG Impl_pthread_cond_signal(ThreadlibIFace *self, pthread_cond_t *cond) {
    if (!cond) return ThreadInvalid;
    ThreadCondRecord *rec;
    if (LONG error = CondOf(ContextOf(self), cond, &rec)) return error;
    IExec->MutexObtain(rec->lock);
    WakeWaiters(rec, false);
    IExec->MutexRelease(rec->lock);
    return ThreadOK;
}

LONG Impl_pthread_cond_broadcast(ThreadlibIFace *self, pthread_cond_t *cond) {
    if (!cond) return ThreadInvalid;
    ThreadCondRecord *rec;
    if (LONG error = CondOf(ContextOf(self), cond, &rec)) return error;
    IExec->MutexObtain(rec->lock);
    WakeWaiters(rec, true);
    IExec->MutexRelease(rec->lock);
    return ThreadOK;
}

LONG Impl_pthread_cond_wait(ThreadlibIFace *self, pthread_cond_t *cond, pthread_mutex_t *mutex) {
    if (!cond || !mutex || !*mutex) return ThreadInvalid;
    Context *ctx = ContextOf(self);
    ThreadCondRecord *rec;
    if (LONG error = CondOf(ctx, cond, &rec)) return error;
    ThreadRecord *me = CurrentThread(ctx);
    if (!me) return ThreadInvalid;
    EnterWait(self, rec, me, mutex);
    for (;;) {
        IExec->Wait(me->wakeMask | me->cancelMask);
        if (Woken(rec, me)) break;
        if (CancelEnds(ctx, me)) {
            // A cancellation point: the thread ends holding the mutex, out of the list.
            LeaveWait(self, rec, me, mutex);
            self->pthread_testcancel();
        }
    }
    LeaveWait(self, rec, me, mutex);
    return ThreadOK;
}

LONG Impl_pthread_cond_timedwait(ThreadlibIFace *self, pthread_cond_t *cond, pthread_mutex_t *mutex,
                                 const timespec *until) {
    if (!until || !cond || !mutex || !*mutex) return ThreadInvalid;
    if (until->tv_nsec < 0 || until->tv_nsec >= 1000000000) return ThreadInvalid;
    Context *ctx = ContextOf(self);
    ThreadCondRecord *rec;
    if (LONG error = CondOf(ctx, cond, &rec)) return error;
    ThreadRecord *me = CurrentThread(ctx);
    if (!me) return ThreadInvalid;

    // The program's time to the system's, with the microseconds carried into seconds.
    QUAD at = QUAD(until->tv_sec) * kMicros + until->tv_nsec / 1000 + QUAD(ctx->offsetSeconds) * kMicros +
              ctx->offsetMicros;
    if (at < 0) at = 0;
    EnterWait(self, rec, me, mutex);
    me->timer->Request.io_Command = TR_ADDREQUEST;
    me->timer->Time.Seconds = ULONG(at / kMicros);
    me->timer->Time.Microseconds = ULONG(at % kMicros);
    ULONG timerMask = 1UL << me->port->mp_SigBit;
    IExec->SetSignal(0, timerMask);
    IExec->SendIO(&me->timer->Request);
    me->timerPending = 1;
    for (;;) {
        IExec->Wait(me->wakeMask | me->cancelMask | timerMask);
        if (Woken(rec, me) || IExec->CheckIO(&me->timer->Request)) break;
        if (CancelEnds(ctx, me)) {
            LeaveWait(self, rec, me, mutex);
            CollectTimer(me);
            self->pthread_testcancel();
        }
    }
    // Whatever else arrived, a waiter that a signaller took out of the list was woken.
    bool woken = LeaveWait(self, rec, me, mutex);
    CollectTimer(me);
    return woken ? ThreadOK : ThreadTimedOut;
}

} // namespace threadlib
