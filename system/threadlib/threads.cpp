// Threads: creation as a DOS process, the start code each process runs, its end (with
// joiners woken and detached records freed), pthread_exit, join, detach and identity.
#include "threadlib_private.h"
#include <dos/dostags.h>
#include <interfaces/dos.h>
#include <cstdlib>
#include <cstring>

namespace threadlib {
namespace {

constexpr ULONG kDefaultStack = 65536;
constexpr LONG kStartFailedCode = 10; // the return code of a process whose start failed

// The least stack a new thread gets: "threadlib.minstacksize" or 64 KiB, and at least
// what the creating task has itself.
ULONG StackBound() {
    ULONG bound = kDefaultStack;
    char value[100];
    if (gBase->idos->GetVar("threadlib.minstacksize", value, sizeof value, 0) > 0 && value[0]) {
        char *end = nullptr;
        long n = strtol(value, &end, 10);
        if (end != value && n > 0) bound = ULONG(n);
    }
    Task *me = IExec->FindTask(nullptr);
    ULONG own = me->tc_Node.ln_Type == NT_PROCESS && reinterpret_cast<Process *>(me)->pr_StackSize > 0
                    ? ULONG(reinterpret_cast<Process *>(me)->pr_StackSize)
                    : ULONG(static_cast<char *>(me->tc_SPUpper) - static_cast<char *>(me->tc_SPLower));
    return own > bound ? own : bound;
}

// The routine runs here; pthread_exit and cancellation come back to the exit point.
void RunRoutine(ThreadRecord *rec) {
    Context *ctx = ContextOf(rec->owner);
    if (setjmp(rec->exitPoint) == 0) {
        LockRegistry(ctx);
        rec->state = StateRunning;
        UnlockRegistry(ctx);
        rec->inRoutine = 1;
        rec->exitValue = rec->routine(rec->argument);
    }
    rec->inRoutine = 0; // cleanup handlers and destructors cannot leave to the exit point
}

// The end of a thread's run: joiners get the result; the record stays as a finished
// thread unless it is detached or was joined. True when the record is to be freed.
bool Finish(Context *ctx, ThreadRecord *rec) {
    bool release = false;
    LockRegistry(ctx);
    if (rec->state == StateRunning || rec->state == StateCancelled) {
        void *result = rec->state == StateCancelled ? THREADLIB_CANCELED : rec->exitValue;
        rec->state = StateFinished;
        bool joined = false;
        for (Node *n = ctx->joining.lh_Head; n->ln_Succ; n = n->ln_Succ) {
            auto *joiner = reinterpret_cast<ThreadRecord *>(n);
            if (joiner->joinTarget != rec->number || joiner->joinDone) continue;
            joiner->joinResult = result;
            joiner->joinDone = 1;
            IExec->Signal(joiner->process, joiner->wakeMask);
            joined = true;
        }
        if (rec->attributes.detachState == CreateDetached || joined) {
            IExec->Remove(&rec->node);
            release = true;
        }
    }
    UnlockRegistry(ctx);
    return release;
}

// The entry of every thread's process.
LONG ThreadStart(STRPTR, LONG, struct ExecBase *) {
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    Message *m;
    while (!(m = IExec->GetMsg(&me->pr_MsgPort))) IExec->WaitPort(&me->pr_MsgPort);
    auto *startup = reinterpret_cast<StartupMessage *>(m);
    ThreadRecord *rec = startup->record;
    ThreadlibIFace *self = rec->owner;
    Context *ctx = ContextOf(self);
    rec->process = &me->pr_Task;
    me->pr_Task.tc_UserData = rec;
    self->Obtain(self);
    IExec->ObtainSemaphoreShared(ctx->life);
    if (!OpenThreadServices(rec)) {
        me->pr_Task.tc_UserData = nullptr;
        IExec->ReleaseSemaphore(ctx->life);
        self->Release(self);
        startup->result = ThreadNotCreated;
        IExec->ReplyMsg(m); // the creator frees the record
        return kStartFailedCode;
    }
    startup->result = ThreadOK;
    IExec->ReplyMsg(m);

    if (rec->attributes.stackAddress) {
        rec->stack.stk_Lower = rec->attributes.stackAddress;
        rec->stack.stk_Upper = ULONG(rec->attributes.stackAddress) + rec->attributes.stackSize;
        rec->stack.stk_Pointer = reinterpret_cast<APTR>(rec->stack.stk_Upper);
        IExec->StackSwap(&rec->stack);
        rec->stackSwapped = 1;
    }
    RunRoutine(rec);
    self->DoCleanupStack(rec);
    self->DoDestructors(rec, kDestructorPasses);
    if (rec->stackSwapped) IExec->StackSwap(&rec->stack);
    FreeValues(ctx, rec);
    CloseThreadServices(rec);
    me->pr_Task.tc_UserData = nullptr;
    // Once finished, an unreleased record is its joiner's to free: it is not touched again.
    bool release = Finish(ctx, rec);
    // Nothing of this thread may run once Term has seen the life semaphore free: the
    // rest happens with switching off, up to the end of the process.
    IExec->Forbid();
    IExec->ReleaseSemaphore(ctx->life);
    if (release) IExec->ItemPoolFree(ctx->threadPool, rec);
    // The last reference to an opener's copy (its program dropped it already) frees it.
    IExec->DropInterface(reinterpret_cast<Interface *>(self));
    return 0;
}

void FreeStart(BPTR in, BPTR out, StartupMessage *msg, MsgPort *port) {
    if (in) gBase->idos->Close(in);
    if (out) gBase->idos->Close(out);
    if (msg) IExec->FreeVec(msg);
    if (port) IExec->DeleteMsgPort(port);
}

} // namespace

LONG Impl_pthread_create(ThreadlibIFace *self, pthread_t *out, const pthread_attr_t *attr, void *(*routine)(void *),
                         void *argument) {
    Context *ctx = ContextOf(self);
    // Nothing to run, or attributes that were destroyed: no thread is made.
    if (!routine || (attr && attr->initialised != 1)) return ThreadNotCreated;
    ThreadRecord *creator = CurrentThread(ctx);
    LockRegistry(ctx);
    auto *rec = static_cast<ThreadRecord *>(IExec->ItemPoolAlloc(ctx->threadPool));
    MsgPort *port = IExec->CreateMsgPort();
    auto *msg = static_cast<StartupMessage *>(IExec->AllocVec(sizeof(StartupMessage), MEMF_SHARED | MEMF_CLEAR));
    if (!rec || !port || !msg) {
        if (rec) IExec->ItemPoolFree(ctx->threadPool, rec);
        FreeStart(0, 0, msg, port);
        UnlockRegistry(ctx);
        return ThreadNotCreated;
    }
    PrepareRecord(rec, self);
    rec->argument = argument;
    rec->number = ctx->nextNumber++;
    rec->routine = routine;
    rec->state = StateStarting;
    if (attr) rec->attributes = *attr;
    else DefaultAttributes(&rec->attributes);
    rec->creator = creator;
    msg->msg.mn_ReplyPort = port;
    msg->msg.mn_Length = sizeof(StartupMessage);
    msg->record = rec;

    // A stack the caller gives is as large as it is: its top is where it starts.
    ULONG bound = StackBound();
    if (!rec->attributes.stackAddress && rec->attributes.stackSize < bound) rec->attributes.stackSize = bound;
    ULONG number = rec->number;
    IExec->SNPrintfVec(rec->name, sizeof rec->name, "pthread id %ld", &number);

    BPTR input = gBase->idos->Open("CONSOLE:", MODE_OLDFILE);
    BPTR output = gBase->idos->Open("CONSOLE:", MODE_OLDFILE);
    // Listed from the start, so that a join or cancel right after creation finds it.
    IExec->AddTail(&ctx->threads, &rec->node);
    Process *pr = nullptr;
    if (input && output) {
        pr = gBase->idos->CreateNewProcTags(
            NP_Entry, ULONG(ThreadStart), NP_Input, ULONG(input), NP_Output, ULONG(output), NP_CloseInput, TRUE,
            NP_CloseOutput, TRUE, rec->attributes.stackAddress ? TAG_IGNORE : NP_StackSize,
            rec->attributes.stackSize, NP_Name, ULONG(rec->name), NP_StartupMsg, ULONG(msg), NP_Child, TRUE, NP_Cli,
            TRUE, TAG_DONE);
    }
    if (!pr) {
        IExec->Remove(&rec->node);
        IExec->ItemPoolFree(ctx->threadPool, rec);
        FreeStart(input, output, msg, port);
        UnlockRegistry(ctx);
        return ThreadNotCreated;
    }
    // The handles are the process's now; it replies once its start has worked or failed.
    IExec->WaitPort(port);
    IExec->GetMsg(port);
    LONG result = msg->result;
    FreeStart(0, 0, msg, port);
    if (result != ThreadOK) {
        IExec->Remove(&rec->node);
        IExec->ItemPoolFree(ctx->threadPool, rec);
    } else if (out) {
        *out = number;
    }
    UnlockRegistry(ctx);
    return result;
}

void Impl_pthread_exit(ThreadlibIFace *self, void *value) {
    ThreadRecord *rec = CurrentThread(ContextOf(self));
    if (!rec) return;
    rec->exitValue = value;
    if (rec != &ContextOf(self)->primordial && rec->inRoutine) LeaveThread(rec);
}

void LeaveThread(ThreadRecord *rec) { longjmp(rec->exitPoint, 1); }

pthread_t Impl_pthread_self(ThreadlibIFace *self) {
    ThreadRecord *rec = CurrentThread(ContextOf(self));
    return rec ? rec->number : NoThread;
}

LONG Impl_pthread_equal(ThreadlibIFace *, pthread_t a, pthread_t b) { return a == b ? 1 : 0; }

LONG Impl_pthread_join(ThreadlibIFace *self, pthread_t thread, void **value) {
    Context *ctx = ContextOf(self);
    ThreadRecord *me = CurrentThread(ctx);
    if (!me) return ThreadNoSuchThread;
    LockRegistry(ctx);
    ThreadRecord *target = FindThread(ctx, thread);
    LONG refused = !target ? ThreadNoSuchThread
                   : target->attributes.detachState == CreateDetached ? ThreadInvalid
                   : target == me                                     ? ThreadDeadlock
                                                                      : ThreadOK;
    if (refused != ThreadOK) {
        UnlockRegistry(ctx);
        return refused;
    }
    if (target->state == StateFinished) {
        if (value) *value = target->exitValue;
        IExec->Remove(&target->node);
        IExec->ItemPoolFree(ctx->threadPool, target);
        UnlockRegistry(ctx);
        return ThreadOK;
    }
    ULONG oldState = me->state;
    IExec->Remove(&me->node);
    IExec->AddTail(&ctx->joining, &me->node);
    me->state = StateJoining;
    me->joinTarget = thread;
    me->joinDone = 0;
    IExec->SetSignal(0, me->wakeMask);
    UnlockRegistry(ctx);

    for (;;) {
        IExec->Wait(me->wakeMask | me->cancelMask);
        LockRegistry(ctx);
        bool done = me->joinDone;
        bool cancelled = !done && CancelEnds(ctx, me);
        if (cancelled) {
            // A cancellation point: back among the running, then the thread ends.
            IExec->Remove(&me->node);
            IExec->AddTail(&ctx->threads, &me->node);
            me->state = oldState;
        }
        UnlockRegistry(ctx);
        if (done) break;
        if (cancelled) self->pthread_testcancel();
    }
    LockRegistry(ctx);
    IExec->Remove(&me->node);
    IExec->AddTail(&ctx->threads, &me->node);
    me->state = oldState;
    void *result = me->joinResult;
    UnlockRegistry(ctx);
    if (value) *value = result;
    return ThreadOK;
}

LONG Impl_pthread_detach(ThreadlibIFace *self, pthread_t thread) {
    Context *ctx = ContextOf(self);
    LockRegistry(ctx);
    ThreadRecord *target = FindThread(ctx, thread);
    LONG result = !target ? ThreadNoSuchThread : target->attributes.detachState == CreateDetached ? ThreadInvalid : ThreadOK;
    if (result == ThreadOK) target->attributes.detachState = CreateDetached;
    UnlockRegistry(ctx);
    return result;
}

} // namespace threadlib
