// Mutexes on the kernel's mutex objects: plain, recursive (type 12) and try-only
// (type 10), made on their first lock when the word is still 0.
#include "threadlib_private.h"
#include <cstring>

namespace threadlib {
namespace {

void DefaultMutexAttributes(pthread_mutexattr_t *attr) {
    memset(attr, 0, sizeof *attr);
    attr->initialised = 1;
    attr->type = MutexPlain;
    attr->processShared = ProcessSharedDefault;
}

// How often the holder has the mutex locked, kept in the spare bytes of the record's
// attribute copy; only the holder changes it.
ULONG Depth(const ThreadMutexRecord *rec) {
    ULONG depth;
    memcpy(&depth, rec->attributes.reserved, sizeof depth);
    return depth;
}
void SetDepth(ThreadMutexRecord *rec, ULONG depth) { memcpy(rec->attributes.reserved, &depth, sizeof depth); }

// Counts a lock that was obtained.
bool Taken(ThreadMutexRecord *rec, bool obtained) {
    if (obtained) SetDepth(rec, Depth(rec) + 1);
    return obtained;
}

// A complete record, made before anyone can see it.
LONG MakeMutex(Context *ctx, const pthread_mutexattr_t *attr, ThreadMutexRecord **out) {
    LockRegistry(ctx);
    auto *rec = static_cast<ThreadMutexRecord *>(IExec->ItemPoolAlloc(ctx->mutexPool));
    UnlockRegistry(ctx);
    if (!rec) return ThreadNoMemory;
    if (attr) rec->attributes = *attr;
    else DefaultMutexAttributes(&rec->attributes);
    SetDepth(rec, 0);
    rec->mutex = IExec->AllocSysObjectTags(ASOT_MUTEX, ASOMUTEX_Recursive, rec->attributes.type == MutexRecursive,
                                           TAG_DONE);
    if (!rec->mutex) {
        LockRegistry(ctx);
        IExec->ItemPoolFree(ctx->mutexPool, rec);
        UnlockRegistry(ctx);
        return ThreadNoMemory;
    }
    *out = rec;
    return ThreadOK;
}

void FreeMutex(Context *ctx, ThreadMutexRecord *rec) {
    IExec->FreeSysObject(ASOT_MUTEX, rec->mutex);
    LockRegistry(ctx);
    IExec->ItemPoolFree(ctx->mutexPool, rec);
    UnlockRegistry(ctx);
}

// The record of a mutex word; a word of 0 gets one with default attributes. Two tasks
// doing this at once install exactly one: the word is tested again with switching off.
ThreadMutexRecord *MutexOf(Context *ctx, pthread_mutex_t *word) {
    if (*word) return *word;
    ThreadMutexRecord *rec;
    if (MakeMutex(ctx, nullptr, &rec) != ThreadOK) return nullptr;
    IExec->Forbid();
    bool installed = !*word;
    if (installed) *word = rec;
    IExec->Permit();
    if (!installed) FreeMutex(ctx, rec);
    return *word;
}

} // namespace

LONG Impl_pthread_mutexattr_init(ThreadlibIFace *, pthread_mutexattr_t *attr) {
    if (!attr) return ThreadInvalid;
    DefaultMutexAttributes(attr);
    return ThreadOK;
}

LONG Impl_pthread_mutexattr_destroy(ThreadlibIFace *, pthread_mutexattr_t *attr) {
    if (!attr) return ThreadInvalid;
    attr->initialised = 0;
    return ThreadOK;
}

LONG Impl_pthread_mutexattr_gettype(ThreadlibIFace *, const pthread_mutexattr_t *attr, LONG *type) {
    if (!attr || !type) return ThreadInvalid;
    *type = LONG(attr->type);
    return ThreadOK;
}

LONG Impl_pthread_mutexattr_settype(ThreadlibIFace *, pthread_mutexattr_t *attr, LONG type) {
    if (!attr) return ThreadInvalid;
    attr->type = ULONG(type);
    return ThreadOK;
}

LONG Impl_pthread_mutexattr_getpshared(ThreadlibIFace *, const pthread_mutexattr_t *attr, LONG *value) {
    if (!attr || !value) return ThreadInvalid;
    *value = LONG(attr->processShared);
    return ThreadOK;
}

LONG Impl_pthread_mutexattr_setpshared(ThreadlibIFace *, pthread_mutexattr_t *attr, LONG value) {
    if (!attr) return ThreadInvalid;
    attr->processShared = ULONG(value);
    return ThreadOK;
}

// Priority protocols are not part of the kernel's mutexes.
LONG Impl_pthread_mutexattr_getprioceiling(ThreadlibIFace *, const pthread_mutexattr_t *, LONG *) {
    return ThreadNotSupported;
}
LONG Impl_pthread_mutexattr_setprioceiling(ThreadlibIFace *, pthread_mutexattr_t *, LONG) { return ThreadNotSupported; }
LONG Impl_pthread_mutexattr_getprotocol(ThreadlibIFace *, const pthread_mutexattr_t *, LONG *) {
    return ThreadNotSupported;
}
LONG Impl_pthread_mutexattr_setprotocol(ThreadlibIFace *, pthread_mutexattr_t *, LONG) { return ThreadNotSupported; }
LONG Impl_pthread_mutex_getprioceiling(ThreadlibIFace *, const pthread_mutex_t *, LONG *) { return ThreadNotSupported; }
LONG Impl_pthread_mutex_setprioceiling(ThreadlibIFace *, pthread_mutex_t *, LONG, LONG *) { return ThreadNotSupported; }

// Attributes are copied as they are; destroying them only clears their flag.
LONG Impl_pthread_mutex_init(ThreadlibIFace *self, pthread_mutex_t *mutex, const pthread_mutexattr_t *attr) {
    if (!mutex) return ThreadInvalid;
    ThreadMutexRecord *rec;
    if (MakeMutex(ContextOf(self), attr, &rec) != ThreadOK) {
        *mutex = nullptr;
        return ThreadNoMemory;
    }
    IExec->Forbid();
    *mutex = rec;
    IExec->Permit();
    return ThreadOK;
}

LONG Impl_pthread_mutex_destroy(ThreadlibIFace *self, pthread_mutex_t *mutex) {
    if (!mutex) return ThreadInvalid;
    ThreadMutexRecord *rec = *mutex;
    if (!rec) return ThreadOK; // never used: nothing was made
    // A held or awaited mutex stays: its holder and waiters still use the record. The
    // attempt nests when the caller holds a recursive mutex: then it is held.
    if (!IExec->MutexAttempt(rec->mutex)) return ThreadBusy;
    bool held = Depth(rec) != 0;
    IExec->MutexRelease(rec->mutex);
    if (held) return ThreadBusy;
    *mutex = nullptr;
    FreeMutex(ContextOf(self), rec);
    return ThreadOK;
}

LONG Impl_pthread_mutex_lock(ThreadlibIFace *self, pthread_mutex_t *mutex, ULONG flags) {
    if (!mutex) return ThreadInvalid;
    Context *ctx = ContextOf(self);
    ThreadMutexRecord *rec = MutexOf(ctx, mutex);
    if (!rec) return ThreadInvalid;
    if (rec->attributes.type == MutexTryOnly) return Taken(rec, IExec->MutexAttempt(rec->mutex)) ? ThreadOK : ThreadDeadlock;
    if (flags & THREADLIB_LOCK_TIMED) {
        ThreadRecord *me = CurrentThread(ctx);
        if (!me) return ThreadInvalid; // no timer to give up on
        bool gaveUp = IExec->MutexAttemptWithSignal(rec->mutex, 1UL << me->port->mp_SigBit) != 0;
        return Taken(rec, !gaveUp) ? ThreadOK : ThreadTimedOut;
    }
    IExec->MutexObtain(rec->mutex);
    Taken(rec, true);
    return ThreadOK;
}

LONG Impl_pthread_mutex_trylock(ThreadlibIFace *self, pthread_mutex_t *mutex) {
    if (!mutex) return ThreadInvalid;
    ThreadMutexRecord *rec = MutexOf(ContextOf(self), mutex);
    if (!rec) return ThreadInvalid;
    return Taken(rec, IExec->MutexAttempt(rec->mutex)) ? ThreadOK : ThreadBusy;
}

// No owner check: any thread may unlock.
LONG Impl_pthread_mutex_unlock(ThreadlibIFace *, pthread_mutex_t *mutex) {
    if (!mutex || !*mutex) return ThreadInvalid;
    ThreadMutexRecord *rec = *mutex;
    if (ULONG depth = Depth(rec)) SetDepth(rec, depth - 1);
    IExec->MutexRelease(rec->mutex);
    return ThreadOK;
}

} // namespace threadlib
