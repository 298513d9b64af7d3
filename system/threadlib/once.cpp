// pthread_once: the one caller that finds the state word 0 runs the routine; the others
// wait until it has finished, or until it was cancelled, when the next one runs it. The state word alone cannot tell running from finished,
// so the opener keeps a list of the routines now running and of the threads waiting.
#include "threadlib_private.h"
#include <interfaces/dos.h>

namespace threadlib {
namespace {

OnceNode *RunningOnce(Context *ctx, const ULONG *control) {
    for (MinNode *n = ctx->onceRunning.mlh_Head; n->mln_Succ; n = n->mln_Succ)
        if (reinterpret_cast<OnceNode *>(n)->control == control) return reinterpret_cast<OnceNode *>(n);
    return nullptr;
}

// Registry held.
void WakeOnceWaiters(Context *ctx, const ULONG *control) {
    for (Node *n = AsList(&ctx->onceWaiters)->lh_Head; n->ln_Succ;) {
        auto *thread = reinterpret_cast<ThreadRecord *>(n->ln_Name);
        n = n->ln_Succ;
        if (thread->onceControl != control) continue;
        IExec->Remove(&thread->waiter);
        thread->onceControl = nullptr;
        IExec->Signal(thread->process, thread->wakeMask);
    }
}

// The routine's thread ended inside it (cancelled or exited): the control is as if
// pthread_once had never been called, and a waiter runs the routine instead.
void OnceAbandoned(void *argument) {
    auto *running = static_cast<OnceNode *>(argument);
    Context *ctx = ContextOf(running->runner->owner);
    LockRegistry(ctx);
    IExec->Remove(reinterpret_cast<Node *>(running));
    *running->control = 0;
    WakeOnceWaiters(ctx, running->control);
    GiveNode(ctx, running);
    UnlockRegistry(ctx);
}

// Runs the routine for the caller that took the control; registry held on entry and on
// return. A thread's run is guarded by a cleanup handler of its own, which gives the
// control back should the thread end inside the routine.
LONG RunOnce(Context *ctx, ThreadRecord *me, ULONG *state, void (*routine)(void)) {
    auto *running = static_cast<OnceNode *>(TakeNode(ctx));
    auto *guard = me ? static_cast<CleanupNode *>(TakeNode(ctx)) : nullptr;
    if (!running || (me && !guard)) {
        GiveNode(ctx, running);
        GiveNode(ctx, guard);
        *state = 0; // not run: a later call may try again
        WakeOnceWaiters(ctx, state);
        return ThreadNoMemory;
    }
    running->control = state;
    running->runner = me;
    IExec->AddTail(AsList(&ctx->onceRunning), reinterpret_cast<Node *>(running));
    if (guard) {
        guard->routine = OnceAbandoned;
        guard->argument = running;
        IExec->AddHead(AsList(&me->cleanupStack), reinterpret_cast<Node *>(guard));
    }
    UnlockRegistry(ctx);
    routine();
    LockRegistry(ctx);
    if (guard) {
        IExec->Remove(reinterpret_cast<Node *>(guard));
        GiveNode(ctx, guard);
    }
    IExec->Remove(reinterpret_cast<Node *>(running));
    GiveNode(ctx, running);
    WakeOnceWaiters(ctx, state);
    return ThreadOK;
}

} // namespace

LONG Impl_pthread_once(ThreadlibIFace *self, pthread_once_t *control, void (*routine)(void)) {
    if (!control || !routine) return ThreadInvalid;
    Context *ctx = ContextOf(self);
    ThreadRecord *me = CurrentThread(ctx);
    ULONG *state = &control->state;
    LockRegistry(ctx);
    for (;;) {
        if (IExec->AtomicExchange(state, 1) == 0) {
            LONG result = RunOnce(ctx, me, state, routine);
            UnlockRegistry(ctx);
            return result;
        }
        if (!RunningOnce(ctx, state)) break; // finished
        // Running elsewhere: wait, then look again, since a routine that was cancelled
        // leaves the control free for the next caller.
        if (!me) {
            // A task that is no thread has no wake signal: it looks again each tick.
            UnlockRegistry(ctx);
            gBase->idos->Delay(1);
            LockRegistry(ctx);
            continue;
        }
        IExec->SetSignal(0, me->wakeMask);
        me->onceControl = state;
        IExec->AddTail(AsList(&ctx->onceWaiters), &me->waiter);
        UnlockRegistry(ctx);
        IExec->Wait(me->wakeMask);
        LockRegistry(ctx);
        if (me->onceControl) { // woken by something else: still waiting
            IExec->Remove(&me->waiter);
            me->onceControl = nullptr;
        }
    }
    UnlockRegistry(ctx);
    return ThreadOK;
}

} // namespace threadlib
