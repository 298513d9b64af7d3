// pthread_once: the one caller that finds the state word 0 runs the routine; the others
// wait until it has finished. The state word alone cannot tell running from finished,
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

} // namespace

LONG Impl_pthread_once(ThreadlibIFace *self, pthread_once_t *control, void (*routine)(void)) {
    if (!control || !routine) return ThreadInvalid;
    Context *ctx = ContextOf(self);
    ThreadRecord *me = CurrentThread(ctx);
    ULONG *state = &control->state;
    LockRegistry(ctx);
    if (IExec->AtomicExchange(state, 1) == 0) {
        auto *running = static_cast<OnceNode *>(TakeNode(ctx));
        if (!running) {
            *state = 0; // not run: a later call may try again
            UnlockRegistry(ctx);
            return ThreadNoMemory;
        }
        running->control = state;
        running->runner = me;
        IExec->AddTail(AsList(&ctx->onceRunning), reinterpret_cast<Node *>(running));
        UnlockRegistry(ctx);
        routine();
        LockRegistry(ctx);
        IExec->Remove(reinterpret_cast<Node *>(running));
        GiveNode(ctx, running);
        WakeOnceWaiters(ctx, state);
        UnlockRegistry(ctx);
        return ThreadOK;
    }
    while (RunningOnce(ctx, state)) {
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
