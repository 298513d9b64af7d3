// Tasks on host threads, scheduled as on the single-processor platform: one task holds
// the processor at a time; a switch happens only where the running task waits, signals
// a ready task of higher priority (with switching allowed), yields, changes priorities,
// ends, or has used up its time slice. Interrupt work runs on the processor too, never
// beside a task.
//
// Time slices: host threads can only be switched where they call the kernel, so a slice
// is counted in kernel calls (the outermost Permit and Enable, Signal and SetSignal). On
// the virtual clock of the tests that is all, which keeps runs the same; on real time a
// slice also ends once it has lasted its time, as the shell's own work between commands
// can take long on few such calls.
// A task whose slice is spent goes behind the ready tasks of its own priority at its next
// such call outside Forbid and Disable.
#include "../kernel.h"
#include "semaphore_private.h"
#include "../memory/arena.h"
#include "containment.h"
#include <dos/dos.h>
#include "../../core/tagwalk.h"
#include <tavro/host.h>
#include <tavro/hostcall.h>
#include <csetjmp>
#include <cstring>
#include <sys/mman.h>
#include <deque>
#include <unordered_set>

namespace tavro {

std::mutex gSchedLock;
bool (*gIdleAdvance)() = nullptr;
void (*gTaskAbandoned)(Task *) = nullptr;

namespace {

// Marks the processor as taken by interrupt context that arrived while it was idle.
Task *const kInterruptOwner = reinterpret_cast<Task *>(1);

std::deque<std::function<void()>> gPending; // interrupt work waiting for the processor
int gInterruptDepth = 0;                    // > 0 while interrupt work runs
bool gReschedule = false;                   // a higher-priority task became ready
thread_local Task *tCurrent = nullptr;      // the task this host thread is
int gHostCalls = 0;                         // tasks inside a blocking host call
bool gIdleAdvancing = false;                // the idle processor is moving virtual time on

// Kernel calls in a time slice: short enough that a background program gets on while
// the shell works, long enough that switching costs little.
constexpr int kSliceCalls = 200;
constexpr UQUAD kSliceMicros = 20000;       // a slice's length on real time
constexpr int kClockCheckCalls = 16;        // the clock is read every this many calls
int gSliceLeft = kSliceCalls;               // the running task's calls left in its slice
UQUAD gSliceStart = 0;                      // real time: when the running task's slice began

// A fresh slice for the task given the processor.
void StartSlice() {
    gSliceLeft = kSliceCalls;
    gSliceStart = VirtualClock() ? 0 : ClockMicros();
}

// Called at a counted kernel call: whether the running task's slice is spent.
bool SliceSpent() {
    if (gSliceLeft > 0) gSliceLeft--;
    if (gSliceLeft == 0) return true;
    if (gSliceLeft % kClockCheckCalls != 0 || VirtualClock()) return false;
    return ClockMicros() - gSliceStart >= kSliceMicros;
}

Task *Running() { return gSysBase->ThisTask; }

void RunAsIdleInterrupt(std::unique_lock<std::mutex> &lk);

void ReadyTask(Task *t) {
    t->tc_State = TS_READY;
    gIExec->Enqueue(&gSysBase->TaskReady, &t->tc_Node);
}

// Gives the processor to a ready task taken off the ready list, with a fresh slice.
void Dispatch(Task *next) {
    next->tc_State = TS_RUN;
    gSysBase->ThisTask = next;
    gSysBase->IDNestCnt = next->tc_IDNestCnt;
    gSysBase->TDNestCnt = next->tc_TDNestCnt;
    StartSlice();
    PrivateOf(next)->cv.notify_one();
}

// A plain task's record ends where a barred page begins: code that takes the task for a
// process and touches a process field stops there at once, instead of quietly changing
// whatever memory follows the record.
// The records come from address space of their own, taken early and used again: under the
// emulator a mapping given back is not handed out again soon, so records mapped afresh for
// each task would, after some thousands of tasks, lie above 0x80000000.
constexpr size_t kPage = 4096;
std::mutex gRecordLock;
MappedArena &RecordArena() {
    static MappedArena arena("task record", 16 * 1024 * 1024, true, PROT_NONE);
    return arena;
}

// Bars the pages again (their contents go, so the next record starts zero) and gives the
// range back.
void FreeGuardedRecord(void *mapping, size_t mapped) {
    mmap(mapping, mapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
    std::lock_guard<std::mutex> g(gRecordLock);
    RecordArena().Give(reinterpret_cast<uintptr_t>(mapping), ULONG(mapped));
}

char *AllocGuardedRecord(size_t size, void **mapping, size_t *mapped) {
    const size_t used = (size + kPage - 1) / kPage * kPage;
    uintptr_t at;
    {
        std::lock_guard<std::mutex> g(gRecordLock);
        at = RecordArena().Take(ULONG(used + kPage), ULONG(kPage));
    }
    if (!at) return nullptr;
    char *base = reinterpret_cast<char *>(at);
    if (mprotect(base, used, PROT_READ | PROT_WRITE) != 0) {
        FreeGuardedRecord(base, used + kPage);
        return nullptr;
    }
    *mapping = base;
    *mapped = used + kPage;
    // The pages are zero, as MEMF_CLEAR asks; the bookkeeping in front keeps its
    // alignment, which may leave a few bytes between the record and the barred page.
    char *start = base + used - size;
    return start - reinterpret_cast<uintptr_t>(start) % alignof(TaskPrivate);
}

// Every task record that is there (made and not yet freed): a signal or a deletion that
// names a record which has gone does nothing rather than write into freed memory.
// Guarded by gSchedLock.
std::unordered_set<Task *> gRecords;

bool RecordThere(Task *t) { return gRecords.count(t) != 0; }

// Frees a task record nobody needs any more: its task has ended, its host thread has left
// it and no hold is left. Called with gSchedLock held.
void FreeIfUnused(TaskPrivate *p) {
    if (!p->removed || !p->threadDone || p->holds > 0) return;
    Task *t = p->task;
    gRecords.erase(t);
    KernelFree(p->nameCopy);
    void *mapping = p->guardedMapping;
    const size_t mapped = p->guardedSize;
    p->~TaskPrivate();
    if (mapping) FreeGuardedRecord(mapping, mapped);
    else KernelFree(reinterpret_cast<char *>(t) - sizeof(TaskPrivate));
}

// Signalled whenever a deleted task's thread has left its record.
std::condition_variable gThreadLeft;

// Where a task's thread goes once its task has ended: back to the bottom of ThreadMain,
// over the task's frames without running any of them. By then another task holds the
// processor, so a destructor there (pthread_exit's unwinding would run them) would call
// the kernel beside it.
thread_local jmp_buf *tLeave = nullptr;

// The thread may be on a command's fresh stack: what it leaves is given back from
// ThreadMain's own frame.
[[noreturn]] void LeaveThread() {
    LeaveContainedRuns();
    if (jmp_buf *leave = tLeave) longjmp(*leave, 1);
    pthread_exit(nullptr); // a thread the kernel did not start (the boot task's)
}

// The host thread of a task another one deleted: it leaves without running any more of
// the task's code and gives back its record.
[[noreturn]] void LeaveDeletedThread(std::unique_lock<std::mutex> &lk, TaskPrivate *p) {
    p->threadDone = true;
    gThreadLeft.notify_all();
    FreeIfUnused(p);
    tCurrent = nullptr;
    lk.unlock();
    LeaveThread();
}

// Gives the processor to the best ready task, or leaves it idle; the caller then sleeps
// until its own task is chosen again. Called with gSchedLock held.
void HandOff(std::unique_lock<std::mutex> &lk, Task *self, bool willReturn) {
    self->tc_IDNestCnt = gSysBase->IDNestCnt;
    self->tc_TDNestCnt = gSysBase->TDNestCnt;
    Node *n = gIExec->RemHead(&gSysBase->TaskReady);
    Task *next = reinterpret_cast<Task *>(n);
    gSysBase->DispCount++;
    if (next) {
        Dispatch(next);
    } else {
        gSysBase->ThisTask = nullptr;
        gSysBase->IDNestCnt = -1;
        gSysBase->TDNestCnt = -1;
        gSysBase->IdleCount++;
        // Interrupt work held off by the task that now sleeps (a Wait inside Disable)
        // runs as soon as the processor is idle.
        if (!gPending.empty()) RunAsIdleInterrupt(lk);
        // Every task waits (the last runnable one may just have ended): virtual time moves
        // on to the next event, as it does inside Wait, unless a task is in a host call.
        else if (gIdleAdvance && gHostCalls == 0) {
            lk.unlock();
            gIdleAdvance();
            lk.lock();
        }
    }
    if (!willReturn) return;
    TaskPrivate *p = PrivateOf(self);
    p->cv.wait(lk, [&] { return gSysBase->ThisTask == self || p->removed; });
    if (gSysBase->ThisTask != self) LeaveDeletedThread(lk, p);
    gSysBase->IDNestCnt = self->tc_IDNestCnt;
    gSysBase->TDNestCnt = self->tc_TDNestCnt;
}

// Runs queued interrupt work while the calling context holds the processor.
void DrainPending(std::unique_lock<std::mutex> &lk) {
    while (!gPending.empty() && gSysBase->IDNestCnt < 0) {
        auto work = std::move(gPending.front());
        gPending.pop_front();
        gInterruptDepth++;
        gSysBase->IDNestCnt++;
        lk.unlock();
        work();
        lk.lock();
        gSysBase->IDNestCnt--;
        gInterruptDepth--;
    }
}

// After interrupt work or a signal: switch to a better ready task when allowed (not
// inside Forbid or Disable: the outermost Permit or Enable does it).
void MaybePreempt(std::unique_lock<std::mutex> &lk) {
    Task *self = Running();
    if (!self || self == kInterruptOwner || gInterruptDepth > 0) return;
    if (gSysBase->TDNestCnt >= 0 || gSysBase->IDNestCnt >= 0) {
        if (gReschedule) gSysBase->SysFlags |= 0x2000; // remembered for Permit
        return;
    }
    gReschedule = false;
    Node *best = gSysBase->TaskReady.lh_Head;
    if (best->ln_Succ && best->ln_Pri > self->tc_Node.ln_Pri) {
        ReadyTask(self);
        HandOff(lk, self, true);
    }
}

// A kernel call of the running task (outside interrupt work): a better ready task takes
// over, and so does an equal one once the caller's slice is spent. A slice that runs out
// inside Forbid or Disable ends at the Permit or Enable that allows the switch.
void AtKernelCall(std::unique_lock<std::mutex> &lk) {
    Task *self = Running();
    if (!self || self == kInterruptOwner || self != tCurrent || gInterruptDepth > 0) return;
    // Work another host thread posted (a clock event, a device's interrupt) runs here at
    // the latest: a task that polls its signals without ever waiting would hold it off
    // for good, and with it every timer of the system.
    DrainPending(lk);
    MaybePreempt(lk);
    if (!SliceSpent()) return;
    if (gSysBase->TDNestCnt >= 0 || gSysBase->IDNestCnt >= 0) {
        gSliceLeft = 0; // ends at the Permit or Enable that allows the switch
        return;
    }
    Node *next = gSysBase->TaskReady.lh_Head;
    if (next->ln_Succ && next->ln_Pri >= self->tc_Node.ln_Pri) {
        ReadyTask(self); // behind the others of its priority
        HandOff(lk, self, true);
    } else {
        StartSlice();
    }
}

// An outside host thread takes the idle processor to run interrupt work, then hands it
// to whatever became ready.
void RunAsIdleInterrupt(std::unique_lock<std::mutex> &lk) {
    for (;;) {
        gSysBase->ThisTask = kInterruptOwner;
        gSysBase->IDNestCnt = -1;
        DrainPending(lk);
        if (Node *n = gIExec->RemHead(&gSysBase->TaskReady)) {
            Dispatch(reinterpret_cast<Task *>(n));
            return;
        }
        gSysBase->ThisTask = nullptr;
        // The work woke nobody and every task still waits: virtual time moves on to the
        // next event, as it does inside Wait (else the system would stand still).
        // The interrupts it posts are run by this loop, not by a nested one.
        if (!gIdleAdvance || gHostCalls != 0 || gIdleAdvancing) return;
        gIdleAdvancing = true;
        lk.unlock();
        const bool fired = gIdleAdvance();
        lk.lock();
        gIdleAdvancing = false;
        if (gSysBase->ThisTask || (!fired && gPending.empty())) return;
    }
}

void *ThreadMain(void *arg) {
    jmp_buf leave;
    if (setjmp(leave) != 0) { // the task has ended (LeaveThread)
        ReleaseThreadFaultStack();
        return nullptr;
    }
    tLeave = &leave;
    Task *t = static_cast<Task *>(arg);
    TaskPrivate *p = PrivateOf(t);
    tCurrent = t;
    PrepareThreadForFaults();
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void *lo;
        size_t size;
        pthread_attr_getstack(&attr, &lo, &size);
        t->tc_SPLower = lo;
        t->tc_SPUpper = static_cast<char *>(lo) + size;
        pthread_attr_destroy(&attr);
    }
    {
        std::unique_lock<std::mutex> lk(gSchedLock);
        p->cv.wait(lk, [&] { return gSysBase->ThisTask == t || p->removed; });
        if (gSysBase->ThisTask != t) LeaveDeletedThread(lk, p);
        gSysBase->IDNestCnt = t->tc_IDNestCnt;
        gSysBase->TDNestCnt = t->tc_TDNestCnt;
    }
    p->launch(t);
    EndCurrentTask();
}

Task *CreateTask(ExecIFace *, CONST_STRPTR name, LONG pri, APTR entry, ULONG stack, const TagItem *tags) {
    return NewTask(name, pri, entry, stack, tags, sizeof(Task), NT_TASK, RunTaskEntry);
}

Task *CreateTaskTags(ExecIFace *self, CONST_STRPTR name, LONG pri, APTR entry, ULONG stack, ...) {
    VarTags<40> tags;
    va_list ap;
    va_start(ap, stack);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return CreateTask(self, name, pri, entry, stack, tags.items);
}

Task *FindTask(ExecIFace *, CONST_STRPTR name) {
    if (!name) return tCurrent;
    std::lock_guard<std::mutex> g(gSchedLock);
    Task *r = Running();
    if (r && r != kInterruptOwner && r->tc_Node.ln_Name && !strcmp(r->tc_Node.ln_Name, name)) return r;
    if (Node *n = gIExec->FindName(&gSysBase->TaskReady, name)) return reinterpret_cast<Task *>(n);
    if (Node *n = gIExec->FindName(&gSysBase->TaskWait, name)) return reinterpret_cast<Task *>(n);
    return nullptr;
}

ULONG Wait(ExecIFace *, ULONG mask) {
    Task *self = tCurrent;
    std::unique_lock<std::mutex> lk(gSchedLock);
    for (;;) {
        DrainPending(lk);
        MaybePreempt(lk);
        if (ULONG got = self->tc_SigRecvd & mask) {
            self->tc_SigRecvd &= ~got;
            self->tc_SigWait = 0;
            return got;
        }
        // Nothing can run and virtual time has an event due: move time on to it.
        Node *readyHead = gSysBase->TaskReady.lh_Head;
        if (!readyHead->ln_Succ && gIdleAdvance && gPending.empty() && gHostCalls == 0) {
            lk.unlock();
            bool fired = gIdleAdvance();
            lk.lock();
            if (fired) continue;
        }
        self->tc_SigWait = mask;
        self->tc_State = TS_WAIT;
        gIExec->AddTail(&gSysBase->TaskWait, &self->tc_Node);
        HandOff(lk, self, true);
    }
}

// Wakes the task if it waits for one of its received signals. Called with the lock held.
void SignalLocked(Task *t, ULONG mask) {
    t->tc_SigRecvd |= mask;
    TaskPrivate *p = PrivateOf(t);
    if (p->inHostCall && (mask & p->hostBreakMask) && p->hostBreak) p->hostBreak(p->hostBreakData);
    if (t->tc_State == TS_WAIT && (t->tc_SigRecvd & t->tc_SigWait)) {
        gIExec->Remove(&t->tc_Node);
        ReadyTask(t);
        Task *r = Running();
        if (!r || r == kInterruptOwner || t->tc_Node.ln_Pri > r->tc_Node.ln_Pri) gReschedule = true;
    }
}

// Signals t if its record is still there and, unless id is 0, still belongs to the task
// of that ID (the record may serve a newer task by then). A task that has gone hears
// nothing: a clock event or a reply may outlive it.
void SignalIfThere(Task *t, ULONG id, ULONG mask) {
    if (!t) return;
    std::unique_lock<std::mutex> lk(gSchedLock);
    if (!RecordThere(t) || (id && PrivateOf(t)->uniqueId != id)) return;
    SignalLocked(t, mask);
    Task *r = Running();
    if (!r) {
        // Signalled from outside while every task waits: start the woken one.
        RunAsIdleInterrupt(lk);
        return;
    }
    if (tCurrent && r == tCurrent) AtKernelCall(lk);
}

void Signal(ExecIFace *, Task *t, ULONG mask) { SignalIfThere(t, 0, mask); }

ULONG SetSignal(ExecIFace *, ULONG newSignals, ULONG mask) {
    Task *self = tCurrent;
    std::unique_lock<std::mutex> lk(gSchedLock);
    ULONG old = self->tc_SigRecvd;
    self->tc_SigRecvd = (old & ~mask) | (newSignals & mask);
    // A task that polls its signals lets the others of its priority on in turn.
    AtKernelCall(lk);
    return old;
}

BYTE AllocSignal(ExecIFace *, LONG wanted) {
    Task *self = tCurrent;
    ULONG alloc = self->tc_SigAlloc | SIG_SYSTEM_MASK;
    if (wanted >= 0) {
        if (wanted > 31 || (alloc & (1UL << wanted))) return -1;
    } else {
        for (wanted = 31; wanted >= 0 && (alloc & (1UL << wanted)); wanted--) {}
        if (wanted < 0) return -1;
    }
    std::lock_guard<std::mutex> g(gSchedLock);
    self->tc_SigAlloc |= 1UL << wanted;
    self->tc_SigRecvd &= ~(1UL << wanted);
    return BYTE(wanted);
}

void FreeSignal(ExecIFace *, LONG bit) {
    if (bit < 16 || bit > 31) return; // system signals stay allocated
    Task *self = tCurrent;
    std::lock_guard<std::mutex> g(gSchedLock);
    self->tc_SigAlloc &= ~(1UL << bit);
}

BYTE SetTaskPri(ExecIFace *, Task *t, LONG pri) {
    std::unique_lock<std::mutex> lk(gSchedLock);
    BYTE old = t->tc_Node.ln_Pri;
    t->tc_Node.ln_Pri = BYTE(pri);
    if (t->tc_State == TS_READY) {
        gIExec->Remove(&t->tc_Node);
        ReadyTask(t);
    }
    if (tCurrent && Running() == tCurrent) {
        gReschedule = true;
        MaybePreempt(lk);
    }
    return old;
}

// The nesting bytes hold 127 Forbids and 127 Disables; deeper ones are counted by the
// task's own thread.
thread_local ULONG tForbidsBeyondByte = 0;
thread_local ULONG tDisablesBeyondByte = 0;

void Forbid(ExecIFace *) {
    if (gSysBase->TDNestCnt == 127) tForbidsBeyondByte++;
    else gSysBase->TDNestCnt++;
}

void Permit(ExecIFace *) {
    if (tForbidsBeyondByte) return void(tForbidsBeyondByte--);
    if (--gSysBase->TDNestCnt < 0 && gInterruptDepth == 0 && tCurrent && gSysBase->ThisTask == tCurrent) {
        std::unique_lock<std::mutex> lk(gSchedLock);
        DrainPending(lk);
        if (gReschedule || (gSysBase->SysFlags & 0x2000)) {
            gSysBase->SysFlags &= ~0x2000;
            gReschedule = true;
        }
        AtKernelCall(lk);
    }
}

void Disable(ExecIFace *) {
    if (gSysBase->IDNestCnt == 127) tDisablesBeyondByte++;
    else gSysBase->IDNestCnt++;
}

void Enable(ExecIFace *) {
    if (tDisablesBeyondByte) return void(tDisablesBeyondByte--);
    if (--gSysBase->IDNestCnt < 0 && gInterruptDepth == 0 && tCurrent && gSysBase->ThisTask == tCurrent) {
        std::unique_lock<std::mutex> lk(gSchedLock);
        DrainPending(lk);
        AtKernelCall(lk);
    }
}

// Lets tasks of the same or higher priority run first.
void Reschedule(ExecIFace *) {
    Task *self = tCurrent;
    std::unique_lock<std::mutex> lk(gSchedLock);
    DrainPending(lk);
    if (gSysBase->TDNestCnt >= 0) return;
    Node *best = gSysBase->TaskReady.lh_Head;
    if (best->ln_Succ && best->ln_Pri >= self->tc_Node.ln_Pri) {
        ReadyTask(self);
        HandOff(lk, self, true);
    }
}

void DeleteTask(ExecIFace *, Task *t) {
    if (!t || t == tCurrent) EndCurrentTask();
    std::unique_lock<std::mutex> lk(gSchedLock);
    if (!RecordThere(t)) return; // it has ended and its record is gone
    TaskPrivate *p = PrivateOf(t);
    if (p->removed) return;
    p->removed = true;
    if (t->tc_State == TS_READY || t->tc_State == TS_WAIT || t->tc_State == TS_SUSPENDED)
        gIExec->Remove(&t->tc_Node);
    t->tc_State = TS_REMOVED;
    p->holds++; // the record stays while its end is told and until the thread has left it
    lk.unlock();
    lockcore::ForgetWaiter(t);
    if (gTaskAbandoned) gTaskAbandoned(t);
    lk.lock();
    // A task in a blocking host call leaves when the call returns; any other sleeps in the
    // kernel and leaves now, before the call returns.
    if (!p->inHostCall && p->launch) {
        p->cv.notify_one();
        gThreadLeft.wait(lk, [&] { return p->threadDone; });
    }
    p->holds--;
    FreeIfUnused(p);
}

void SuspendTask(ExecIFace *, Task *t, ULONG) {
    if (!t || t == tCurrent) return; // suspending oneself would stop the processor
    std::lock_guard<std::mutex> g(gSchedLock);
    if (t->tc_State == TS_READY || t->tc_State == TS_WAIT) {
        gIExec->Remove(&t->tc_Node);
        t->tc_Flags = t->tc_State; // remembered for RestartTask
        t->tc_State = TS_SUSPENDED;
        gIExec->AddTail(&gSysBase->TaskWait, &t->tc_Node);
    }
}

void RestartTask(ExecIFace *, Task *t, ULONG) {
    std::unique_lock<std::mutex> lk(gSchedLock);
    if (t->tc_State != TS_SUSPENDED) return;
    gIExec->Remove(&t->tc_Node);
    if (t->tc_Flags == TS_WAIT && !(t->tc_SigRecvd & t->tc_SigWait)) {
        t->tc_State = TS_WAIT;
        gIExec->AddTail(&gSysBase->TaskWait, &t->tc_Node);
    } else {
        ReadyTask(t);
        gReschedule = true;
        MaybePreempt(lk);
    }
    t->tc_Flags = 0;
}

void RenameTask(ExecIFace *, Task *t, CONST_STRPTR name) {
    if (!t) t = tCurrent;
    TaskPrivate *p = PrivateOf(t);
    char *copy = KernelStrDup(name ? name : "");
    char *old = p->nameCopy;
    t->tc_Node.ln_Name = copy;
    p->nameCopy = copy;
    KernelFree(old);
}

ULONG GetTaskID(ExecIFace *, Task *t) { return PrivateOf(t ? t : tCurrent)->uniqueId; }

// Host threads keep their own stacks; the record is still kept up to date for readers.
void StackSwap(ExecIFace *, StackSwapStruct *s) {
    Task *self = tCurrent;
    APTR lower = self->tc_SPLower;
    APTR upper = self->tc_SPUpper;
    self->tc_SPLower = s->stk_Lower;
    self->tc_SPUpper = reinterpret_cast<APTR>(s->stk_Upper);
    s->stk_Lower = lower;
    s->stk_Upper = reinterpret_cast<ULONG>(upper);
}

APTR SuperState(ExecIFace *) { return nullptr; }
void UserState(ExecIFace *, APTR) {}
ULONG SetExcept(ExecIFace *, ULONG newSignals, ULONG mask) {
    Task *self = tCurrent;
    ULONG old = self->tc_SigExcept;
    self->tc_SigExcept = (old & ~mask) | (newSignals & mask);
    return old;
}

} // namespace

void SignalTaskOfID(Task *task, ULONG id, ULONG mask) { SignalIfThere(task, id, mask); }
NestingState SaveNesting() {
    return {gSysBase->TDNestCnt, gSysBase->IDNestCnt, tForbidsBeyondByte, tDisablesBeyondByte};
}

void RestoreNesting(const NestingState &n) {
    gSysBase->TDNestCnt = n.forbid;
    gSysBase->IDNestCnt = n.disable;
    tForbidsBeyondByte = n.forbidsBeyond;
    tDisablesBeyondByte = n.disablesBeyond;
}

TaskPrivate *PrivateOf(Task *task) {
    return reinterpret_cast<TaskPrivate *>(reinterpret_cast<char *>(task) - sizeof(TaskPrivate));
}

void RunTaskEntry(Task *t) {
    TaskPrivate *p = PrivateOf(t);
    struct Run {
        TaskPrivate *p;
        ULONG result;
    } run{p, 0};
    // Made only for a report: a task that ends itself inside its entry leaves its frames
    // without their destructors.
    auto who = [t] { return std::string("task \"") + (t->tc_Node.ln_Name ? t->tc_Node.ln_Name : "") + "\""; };
    ContainedEnd end;
    RunContained(
        [](void *data) {
            auto *r = static_cast<Run *>(data);
            using Entry = ULONG (*)(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG);
            const ULONG *a = r->p->params;
            r->result = reinterpret_cast<Entry>(r->p->entry)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        },
        &run, 0, &end);
    if (end.kind == ContainedEnd::kFaulted) {
        ReportFault(end, who(), 0);
        run.result = RETURN_FAIL;
    } else if (end.kind == ContainedEnd::kExited) {
        run.result = ULONG(end.exitCode);
    }
    // The final code hears of every end, a faulted one too (as its creator's cleanup may
    // wait for it); it runs contained as well.
    if (!p->finalCode) return;
    RunContained([](void *data) {
        auto *r = static_cast<Run *>(data);
        reinterpret_cast<void (*)(ULONG)>(r->p->finalCode)(r->result);
    }, &run, 0, &end);
    if (end.kind == ContainedEnd::kFaulted) ReportFault(end, who() + "'s final code", 0);
}

Task *NewTask(CONST_STRPTR name, LONG pri, APTR entry, ULONG stackSize, const TagItem *tags, ULONG recordSize,
              UBYTE nodeType, void (*launch)(Task *)) {
    if (recordSize < sizeof(Task)) recordSize = sizeof(Task);
    void *mapping = nullptr;
    size_t mapped = 0;
    const size_t size = sizeof(TaskPrivate) + recordSize;
    char *mem = nodeType == NT_TASK ? AllocGuardedRecord(size, &mapping, &mapped)
                                    : static_cast<char *>(KernelAlloc(ULONG(size), MEMF_CLEAR | MEMF_SHARED));
    if (!mem) return nullptr;
    TaskPrivate *p = new (mem) TaskPrivate();
    Task *t = reinterpret_cast<Task *>(mem + sizeof(TaskPrivate));
    p->guardedMapping = mapping;
    p->guardedSize = mapped;
    p->task = t;
    p->entry = entry;
    p->launch = launch;
    p->recordSize = recordSize;
    p->uniqueId = ++gSysBase->ex_TaskID;
    p->nameCopy = KernelStrDup(name ? name : "");
    t->tc_Node.ln_Type = nodeType;
    t->tc_Node.ln_Pri = BYTE(pri);
    t->tc_Node.ln_Name = p->nameCopy;
    t->tc_IDNestCnt = -1;
    t->tc_TDNestCnt = -1;
    t->tc_SigAlloc = SIG_SYSTEM_MASK;
    t->tc_State = TS_ADDED;
    gIExec->NewList(&t->tc_MemEntry);
    const TagItem *cursor = tags;
    while (TagItem *tag = NextTag(&cursor)) {
        if (tag->ti_Tag >= AT_Param1 && tag->ti_Tag <= AT_Param8) p->params[tag->ti_Tag - AT_Param1] = tag->ti_Data;
        else if (tag->ti_Tag == AT_UserData) t->tc_UserData = reinterpret_cast<APTR>(tag->ti_Data);
        else if (tag->ti_Tag == AT_FinalCode) p->finalCode = reinterpret_cast<APTR>(tag->ti_Data);
    }
    // Host code needs more stack than the platform's figures; never give less than asked.
    size_t hostStack = stackSize * 2 > 256 * 1024 ? size_t(stackSize) * 2 : 256 * 1024;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, hostStack);
    // A guard that a large frame cannot step over, so an overflow faults in it.
    pthread_attr_setguardsize(&attr, 64 * 1024);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    std::unique_lock<std::mutex> lk(gSchedLock);
    int rc = pthread_create(&p->thread, &attr, ThreadMain, t);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        lk.unlock();
        KernelFree(p->nameCopy);
        p->~TaskPrivate();
        if (mapping) FreeGuardedRecord(mapping, mapped);
        else KernelFree(mem);
        return nullptr;
    }
    p->started = true;
    gRecords.insert(t);
    ReadyTask(t);
    Task *r = Running();
    if (!r) {
        RunAsIdleInterrupt(lk);
    } else if (tCurrent && r == tCurrent && t->tc_Node.ln_Pri > r->tc_Node.ln_Pri) {
        gReschedule = true;
        MaybePreempt(lk);
    }
    return t;
}

void EndCurrentTask() {
    Task *self = tCurrent;
    TaskPrivate *p = PrivateOf(self);
    // A task that ends from inside its own code (DeleteTask(NULL)) may be a process whose
    // end dos has not told yet; it still has the processor to do so.
    if (gTaskAbandoned) gTaskAbandoned(self);
    std::unique_lock<std::mutex> lk(gSchedLock);
    self->tc_State = TS_REMOVED;
    p->removed = true;
    HandOff(lk, self, false);
    // The record goes now unless someone holds it to read it after the end.
    p->threadDone = true;
    FreeIfUnused(p);
    tCurrent = nullptr;
    lk.unlock();
    LeaveThread();
}

void HoldTaskRecord(Task *task) {
    if (!task) return;
    std::lock_guard<std::mutex> g(gSchedLock);
    PrivateOf(task)->holds++;
}

void ReleaseTaskRecord(Task *task) {
    if (!task) return;
    std::lock_guard<std::mutex> g(gSchedLock);
    TaskPrivate *p = PrivateOf(task);
    if (p->holds > 0) p->holds--;
    FreeIfUnused(p);
}

void HoldTask(Task *task) { HoldTaskRecord(task); }
void ReleaseTask(Task *task) { ReleaseTaskRecord(task); }

// The caller sits on the wait list (so it is found by name and counts as a task that is
// there) without waiting for a signal, and the processor goes on to the others.
void BlockingHostCall(void (*call)(void *), void *data, ULONG breakSignals, void (*onBreak)(void *),
                      void *breakData) {
    Task *self = tCurrent;
    if (!self || gSysBase->ThisTask != self || gInterruptDepth > 0) {
        call(data);
        return;
    }
    TaskPrivate *p = PrivateOf(self);
    {
        std::unique_lock<std::mutex> lk(gSchedLock);
        p->inHostCall = true;
        p->hostBreakMask = breakSignals;
        p->hostBreak = onBreak;
        p->hostBreakData = breakData;
        gHostCalls++;
        self->tc_SigWait = 0;
        self->tc_State = TS_WAIT;
        gIExec->AddTail(&gSysBase->TaskWait, &self->tc_Node);
        HandOff(lk, self, false);
        // A signal that breaks the call and came before it starts.
        if ((self->tc_SigRecvd & breakSignals) && onBreak) onBreak(breakData);
    }
    call(data);
    std::unique_lock<std::mutex> lk(gSchedLock);
    p->inHostCall = false;
    p->hostBreak = nullptr;
    gHostCalls--;
    if (p->removed) LeaveDeletedThread(lk, p); // deleted meanwhile
    gIExec->Remove(&self->tc_Node);
    ReadyTask(self);
    Task *r = Running();
    if (!r) {
        RunAsIdleInterrupt(lk);
    } else if (r != kInterruptOwner && self->tc_Node.ln_Pri > r->tc_Node.ln_Pri) {
        gReschedule = true;
    }
    p->cv.wait(lk, [&] { return gSysBase->ThisTask == self || p->removed; });
    if (gSysBase->ThisTask != self) LeaveDeletedThread(lk, p);
    gSysBase->IDNestCnt = self->tc_IDNestCnt;
    gSysBase->TDNestCnt = self->tc_TDNestCnt;
}

void PostInterrupt(std::function<void()> work) {
    std::unique_lock<std::mutex> lk(gSchedLock);
    gPending.push_back(std::move(work));
    Task *r = Running();
    if (!r) {
        if (!gIdleAdvancing) RunAsIdleInterrupt(lk);
    } else if (tCurrent && r == tCurrent && gSysBase->IDNestCnt < 0 && gInterruptDepth == 0) {
        DrainPending(lk);
        MaybePreempt(lk);
    }
}

bool InInterrupt() { return gInterruptDepth > 0; }

void ServicePendingInterrupts() {
    if (!tCurrent || gSysBase->ThisTask != tCurrent || gInterruptDepth > 0) return;
    std::unique_lock<std::mutex> lk(gSchedLock);
    if (gPending.empty()) return;
    DrainPending(lk);
    MaybePreempt(lk);
}

// The calling host thread becomes the first task.
Task *MakeBootTask(const char *name) {
    char *mem = static_cast<char *>(KernelAlloc(sizeof(TaskPrivate) + 1024, MEMF_CLEAR | MEMF_SHARED));
    TaskPrivate *p = new (mem) TaskPrivate();
    Task *t = reinterpret_cast<Task *>(mem + sizeof(TaskPrivate));
    p->task = t;
    p->recordSize = 1024;
    p->started = true;
    p->thread = pthread_self();
    p->uniqueId = ++gSysBase->ex_TaskID;
    p->nameCopy = KernelStrDup(name);
    t->tc_Node.ln_Type = NT_TASK;
    t->tc_Node.ln_Name = p->nameCopy;
    t->tc_IDNestCnt = -1;
    t->tc_TDNestCnt = -1;
    t->tc_SigAlloc = SIG_SYSTEM_MASK;
    t->tc_State = TS_RUN;
    gIExec->NewList(&t->tc_MemEntry);
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void *lo;
        size_t size;
        pthread_attr_getstack(&attr, &lo, &size);
        t->tc_SPLower = lo;
        t->tc_SPUpper = static_cast<char *>(lo) + size;
        pthread_attr_destroy(&attr);
    }
    tCurrent = t;
    {
        std::lock_guard<std::mutex> g(gSchedLock);
        gRecords.insert(t);
    }
    {
        // Taken now, while the host still has room below the line.
        std::lock_guard<std::mutex> g(gRecordLock);
        RecordArena().Reserve();
    }
    PrepareThreadForFaults();
    InstallFaultHandlers();
    gSysBase->ThisTask = t;
    gSysBase->IDNestCnt = -1;
    gSysBase->TDNestCnt = -1;
    gSliceLeft = kSliceCalls;
    return t;
}

void InstallTaskMethods(ExecIFace *i) {
    i->Forbid.fn = Forbid;
    i->Permit.fn = Permit;
    i->Disable.fn = Disable;
    i->Enable.fn = Enable;
    i->SuperState.fn = SuperState;
    i->UserState.fn = UserState;
    i->Reschedule.fn = Reschedule;
    i->FindTask.fn = FindTask;
    i->CreateTask.fn = CreateTask;
    i->CreateTaskTags.fn = CreateTaskTags;
    i->DeleteTask.fn = DeleteTask;
    i->SetTaskPri.fn = SetTaskPri;
    i->SetSignal.fn = SetSignal;
    i->AllocSignal.fn = AllocSignal;
    i->FreeSignal.fn = FreeSignal;
    i->Wait.fn = Wait;
    i->Signal.fn = Signal;
    i->SetExcept.fn = SetExcept;
    i->SuspendTask.fn = SuspendTask;
    i->RestartTask.fn = RestartTask;
    i->RenameTask.fn = RenameTask;
    i->StackSwap.fn = StackSwap;
    i->GetTaskID.fn = GetTaskID;
}

} // namespace tavro
