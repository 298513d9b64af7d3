// Deferred cancellation and cleanup handlers.
#include "threadlib_private.h"

namespace threadlib {
namespace {

// Takes the newest handler off the record's stack; the node is back in the pool before
// the routine runs, so a routine that ends the thread loses nothing.
bool PopCleanup(Context *ctx, ThreadRecord *rec, bool execute) {
    auto *node = reinterpret_cast<CleanupNode *>(IExec->RemHead(AsList(&rec->cleanupStack)));
    if (!node) return false;
    void (*routine)(void *) = node->routine;
    void *argument = node->argument;
    LockRegistry(ctx);
    GiveNode(ctx, node);
    UnlockRegistry(ctx);
    if (execute && routine) routine(argument);
    return true;
}

} // namespace

bool CancelWanted(const ThreadRecord *rec) { return rec->cancelState == CancelEnable && rec->cancelPending; }

bool CancelEnds(Context *ctx, const ThreadRecord *rec) {
    return rec != &ctx->primordial && rec->inRoutine && CancelWanted(rec);
}

LONG Impl_pthread_cancel(ThreadlibIFace *self, pthread_t thread) {
    Context *ctx = ContextOf(self);
    LockRegistry(ctx);
    ThreadRecord *target = FindThread(ctx, thread);
    if (!target) {
        UnlockRegistry(ctx);
        return ThreadNoSuchThread;
    }
    target->cancelPending = 1;
    // A thread still starting has no signals yet, and a finished one no process: the
    // flag is what they act on.
    if (target->state != StateFinished && target->cancelMask) IExec->Signal(target->process, target->cancelMask);
    UnlockRegistry(ctx);
    return ThreadOK;
}

LONG Impl_pthread_setcancelstate(ThreadlibIFace *self, LONG state, LONG *old) {
    if (state != LONG(CancelEnable) && state != LONG(CancelDisable)) return ThreadInvalid;
    ThreadRecord *rec = CurrentThread(ContextOf(self));
    if (!rec) return ThreadInvalid;
    ULONG previous = IExec->AtomicExchange(&rec->cancelState, ULONG(state));
    if (old) *old = LONG(previous);
    return ThreadOK;
}

LONG Impl_pthread_setcanceltype(ThreadlibIFace *self, LONG type, LONG *old) {
    if (type != LONG(CancelDeferred)) return ThreadInvalid;
    ThreadRecord *rec = CurrentThread(ContextOf(self));
    if (!rec) return ThreadInvalid;
    ULONG previous = IExec->AtomicExchange(&rec->cancelType, ULONG(type));
    if (old) *old = LONG(previous);
    return ThreadOK;
}

LONG Impl_pthread_testcancel(ThreadlibIFace *self) {
    Context *ctx = ContextOf(self);
    ThreadRecord *rec = CurrentThread(ctx);
    if (!rec || !CancelWanted(rec)) return 0;
    LockRegistry(ctx);
    rec->state = StateCancelled;
    rec->exitValue = THREADLIB_CANCELED;
    UnlockRegistry(ctx);
    if (rec != &ctx->primordial && rec->inRoutine) LeaveThread(rec);
    // The primordial thread cannot be ended (nor one already ending): it is told, and
    // the cancel counts as seen.
    rec->cancelPending = 0;
    return 1;
}

void Impl_pthread_cleanup_push(ThreadlibIFace *self, void (*routine)(void *), void *argument) {
    Context *ctx = ContextOf(self);
    ThreadRecord *rec = CurrentThread(ctx);
    if (!rec) return;
    LockRegistry(ctx);
    auto *node = static_cast<CleanupNode *>(TakeNode(ctx));
    UnlockRegistry(ctx);
    if (!node) return;
    node->routine = routine;
    node->argument = argument;
    IExec->AddHead(AsList(&rec->cleanupStack), reinterpret_cast<Node *>(node));
}

void Impl_pthread_cleanup_pop(ThreadlibIFace *self, LONG execute) {
    Context *ctx = ContextOf(self);
    if (ThreadRecord *rec = CurrentThread(ctx)) PopCleanup(ctx, rec, execute != 0);
}

void Impl_DoCleanupStack(ThreadlibIFace *self, ThreadRecord *rec) {
    if (!rec) return;
    Context *ctx = ContextOf(self);
    while (PopCleanup(ctx, rec, true)) {
    }
}

} // namespace threadlib
