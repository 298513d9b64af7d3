// Signal semaphores: exclusive and shared holds, nesting, public semaphores by name.
//
// The queue rule. Waiters queue in arrival order in ss_WaitQueue, and a release that
// frees the semaphore hands it to the front of the queue at once: an exclusive waiter
// alone, or the whole run of shared waiters at the front together. The new holders own
// it from that moment, even before they run, so a task that releases and at once
// obtains again queues behind the tasks that were already waiting. A shared request
// that arrives while other tasks hold the semaphore shared is granted only when nobody
// waits; behind a waiting exclusive request it waits too, so a steady stream of readers
// cannot starve a writer.
// Consequence for callers: a task that holds a shared lock and waits for another task
// to take the same lock shared deadlocks once an exclusive request sits between them;
// such code must hand its hold over instead. A task that already holds the semaphore
// shared nests a further shared hold at once (it cannot wait behind a queue that waits
// for it), and the exclusive holder nests exclusive and shared obtains alike. A task
// that holds it shared and asks for it exclusively waits for itself.
//
// Every change happens under Forbid: on the single-processor scheduler "test then act"
// is atomic, and a Wait inside Forbid lets the other tasks run until the hand-off
// signal (the task's single-purpose signal) arrives.
#include "../kernel.h"
#include "semaphore_private.h"
#include <algorithm>
#include <unordered_map>
#include <vector>

namespace tavro {
namespace lockcore {
namespace {

// A waiting request lives on the waiter's stack; the queue holds its first 12 bytes.
struct Request {
    SemaphoreRequest link;
    bool granted = false;
};

constexpr ULONG kSharedMark = 1; // low bit of sr_Waiter: a shared request

// Who waits in Obtain for which lock, so a deleted waiter can be taken out of the queue.
struct Waiting {
    SignalSemaphore *sem;
    Request *req;
};
std::unordered_map<Task *, Waiting> gWaiting;

Task *WaiterOf(const SemaphoreRequest *r) {
    return reinterpret_cast<Task *>(reinterpret_cast<ULONG>(r->sr_Waiter) & ~kSharedMark);
}
bool IsSharedRequest(const SemaphoreRequest *r) { return reinterpret_cast<ULONG>(r->sr_Waiter) & kSharedMark; }

// Who holds a semaphore shared, and how often: the record itself only counts holds.
struct SharedHold {
    Task *task;
    LONG count;
};
std::unordered_map<const SignalSemaphore *, std::vector<SharedHold>> gSharedHolds;

SharedHold *FindShared(const SignalSemaphore *sem, Task *task) {
    auto it = gSharedHolds.find(sem);
    if (it == gSharedHolds.end()) return nullptr;
    for (SharedHold &h : it->second)
        if (h.task == task) return &h;
    return nullptr;
}

void AddShared(const SignalSemaphore *sem, Task *task) {
    if (SharedHold *h = FindShared(sem, task)) h->count++;
    else gSharedHolds[sem].push_back({task, 1});
}

bool DropShared(const SignalSemaphore *sem, Task *task) {
    auto it = gSharedHolds.find(sem);
    if (it == gSharedHolds.end()) return false;
    auto &holds = it->second;
    for (auto h = holds.begin(); h != holds.end(); ++h) {
        if (h->task != task) continue;
        if (--h->count == 0) holds.erase(h);
        if (holds.empty()) gSharedHolds.erase(it);
        return true;
    }
    return false;
}

bool IsFree(const SignalSemaphore *sem) { return sem->ss_NestCount <= 0; }
bool QueueEmpty(const SignalSemaphore *sem) { return !sem->ss_WaitQueue.mlh_Head->mln_Succ; }

// The record's counts are words. Counts past what a word holds are kept here in full while
// the record shows the most it can, so a deep nesting never wraps round to "free".
constexpr LONG kMostInRecord = 0x7FFF;
struct FullCounts {
    LONG nest, queue;
};
std::unordered_map<const SignalSemaphore *, FullCounts> gFullCounts;

void Count(SignalSemaphore *sem, LONG nest, LONG queue) {
    // Only a record that shows the most can have counts kept here.
    const bool atMost = sem->ss_NestCount == kMostInRecord || sem->ss_QueueCount == kMostInRecord;
    auto it = atMost ? gFullCounts.find(sem) : gFullCounts.end();
    FullCounts full = it != gFullCounts.end() ? it->second : FullCounts{sem->ss_NestCount, sem->ss_QueueCount};
    full.nest += nest;
    full.queue += queue;
    sem->ss_NestCount = WORD(std::min(full.nest, kMostInRecord));
    sem->ss_QueueCount = WORD(std::min(full.queue, kMostInRecord));
    if (full.nest > kMostInRecord || full.queue > kMostInRecord) gFullCounts[sem] = full;
    else if (it != gFullCounts.end()) gFullCounts.erase(it);
}

void Hold(SignalSemaphore *sem, Task *task, Mode mode) {
    if (mode == Mode::Exclusive) {
        sem->ss_Owner = task;
        Count(sem, 1 - sem->ss_NestCount, 0);
    } else {
        Count(sem, 1, 0);
        AddShared(sem, task);
    }
}

enum class Answer { Take, Nest, Wait };

Answer Decide(const SignalSemaphore *sem, Task *self, Mode mode, OwnerObtain owner) {
    if (IsFree(sem)) return Answer::Take;
    if (sem->ss_Owner) return sem->ss_Owner == self && owner == OwnerObtain::Nests ? Answer::Nest : Answer::Wait;
    if (mode == Mode::Exclusive) return Answer::Wait;
    if (FindShared(sem, self)) return Answer::Nest;
    return QueueEmpty(sem) ? Answer::Take : Answer::Wait;
}

void Apply(SignalSemaphore *sem, Task *self, Mode mode, Answer answer) {
    Count(sem, 0, 1);
    if (answer == Answer::Take) {
        Hold(sem, self, mode);
    } else {
        Count(sem, 1, 0);
        if (!sem->ss_Owner) AddShared(sem, self);
    }
}

// Gives the semaphore to the front of the queue as far as the current holds allow.
void GrantWaiters(SignalSemaphore *sem) {
    for (;;) {
        SemaphoreRequest *front = reinterpret_cast<SemaphoreRequest *>(sem->ss_WaitQueue.mlh_Head);
        if (!front->sr_Link.mln_Succ) return;
        bool shared = IsSharedRequest(front);
        if (!IsFree(sem) && (sem->ss_Owner || !shared)) return;
        gIExec->Remove(reinterpret_cast<Node *>(front));
        Task *waiter = WaiterOf(front);
        Hold(sem, waiter, shared ? Mode::Shared : Mode::Exclusive);
        reinterpret_cast<Request *>(front)->granted = true;
        gIExec->Signal(waiter, SIGF_SINGLE);
        if (!shared) return;
    }
}

} // namespace

void Reset(SignalSemaphore *sem) {
    sem->ss_Link.ln_Type = NT_SIGNALSEM;
    sem->ss_NestCount = 0;
    gIExec->NewList(reinterpret_cast<List *>(&sem->ss_WaitQueue));
    sem->ss_MultipleLink = SemaphoreRequest{};
    sem->ss_Owner = nullptr;
    sem->ss_QueueCount = -1;
    gSharedHolds.erase(sem);
    gFullCounts.erase(sem);
}

bool TryObtain(SignalSemaphore *sem, Task *self, Mode mode, OwnerObtain owner) {
    Answer answer = Decide(sem, self, mode, owner);
    if (answer == Answer::Wait) return false;
    Apply(sem, self, mode, answer);
    return true;
}

ULONG Obtain(SignalSemaphore *sem, Task *self, Mode mode, OwnerObtain owner, ULONG breakSignals) {
    if (TryObtain(sem, self, mode, owner)) return 0;
    breakSignals &= ~SIGF_SINGLE; // the hand-off signal is ours
    Request req;
    req.link.sr_Waiter = mode == Mode::Shared
                             ? reinterpret_cast<Task *>(reinterpret_cast<ULONG>(self) | kSharedMark)
                             : self;
    gIExec->AddTail(reinterpret_cast<List *>(&sem->ss_WaitQueue), reinterpret_cast<Node *>(&req.link));
    Count(sem, 0, 1);
    gIExec->SetSignal(0, SIGF_SINGLE);
    gWaiting[self] = {sem, &req};
    for (;;) {
        ULONG got = gIExec->Wait(SIGF_SINGLE | breakSignals);
        ULONG broke = got & breakSignals;
        if (req.granted || broke) gWaiting.erase(self);
        if (req.granted) {
            gIExec->SetSignal(0, SIGF_SINGLE);
            // Obtained after all: the signals stay pending for the caller's next Wait.
            if (broke) gIExec->SetSignal(broke, broke);
            return 0;
        }
        if (broke) {
            gIExec->Remove(reinterpret_cast<Node *>(&req.link));
            Count(sem, 0, -1);
            GrantWaiters(sem); // shared waiters behind a departing exclusive one may go now
            return broke;
        }
    }
}

bool Release(SignalSemaphore *sem, Task *self, bool checkHolder) {
    if (IsFree(sem)) return false;
    if (sem->ss_Owner) {
        if (checkHolder && sem->ss_Owner != self) return false;
    } else if (!DropShared(sem, self)) {
        return false;
    }
    Count(sem, -1, -1);
    if (IsFree(sem)) {
        sem->ss_Owner = nullptr;
        GrantWaiters(sem);
    }
    return true;
}

bool InUse(const SignalSemaphore *sem) { return !IsFree(sem) || !QueueEmpty(sem); }

void ForgetWaiter(Task *task) {
    gIExec->Forbid();
    auto it = gWaiting.find(task);
    if (it != gWaiting.end()) {
        const Waiting w = it->second;
        gWaiting.erase(it);
        // A request granted already made the task a holder, and what a deleted task holds
        // stays held.
        if (!w.req->granted) {
            gIExec->Remove(reinterpret_cast<Node *>(&w.req->link));
            Count(w.sem, 0, -1);
            GrantWaiters(w.sem); // shared waiters behind a departing exclusive one may go now
        }
    }
    gIExec->Permit();
}

} // namespace lockcore

namespace {

using lockcore::Mode;
using lockcore::OwnerObtain;

constexpr ULONG kAlertSemaphoreState = 0x01000008; // semaphore in an illegal state (recoverable)

const char *NameOf(const Task *t) { return t && t->tc_Node.ln_Name ? t->tc_Node.ln_Name : "?"; }
const char *NameOf(const SignalSemaphore *s) { return s->ss_Link.ln_Name ? s->ss_Link.ln_Name : ""; }

// Semaphores belong to tasks; a call without one (or without a record) cannot be served.
Task *CallerFor(const char *call, const SignalSemaphore *sem) {
    if (!sem) {
        KernelLog("exec: %s with no semaphore\n", call);
        return nullptr;
    }
    // Interrupt code runs on whichever task it interrupted and must never wait.
    Task *self = InInterrupt() ? nullptr : gIExec->FindTask(nullptr);
    if (!self) KernelLog("exec: %s on semaphore %p outside a task\n", call, static_cast<const void *>(sem));
    return self;
}

void InitSemaphore(ExecIFace *, SignalSemaphore *sem) {
    if (!sem) {
        KernelLog("exec: InitSemaphore with no semaphore\n");
        return;
    }
    gIExec->Forbid();
    lockcore::Reset(sem);
    gIExec->Permit();
}

// The holds the calling thread's task took and has not given back, oldest first: a run
// that a fault cuts short gives back what it took (see ReleaseSemaphoresSince).
thread_local std::vector<SignalSemaphore *> tHolds;

void Took(SignalSemaphore *sem) { tHolds.push_back(sem); }
void Gave(SignalSemaphore *sem) {
    for (size_t i = tHolds.size(); i-- > 0;)
        if (tHolds[i] == sem) {
            tHolds.erase(tHolds.begin() + long(i));
            return;
        }
}

void ObtainIn(const char *call, SignalSemaphore *sem, Mode mode) {
    Task *self = CallerFor(call, sem);
    if (!self) return;
    gIExec->Forbid();
    lockcore::Obtain(sem, self, mode, OwnerObtain::Nests);
    gIExec->Permit();
    Took(sem);
}

ULONG AttemptIn(const char *call, SignalSemaphore *sem, Mode mode) {
    Task *self = CallerFor(call, sem);
    if (!self) return FALSE;
    gIExec->Forbid();
    bool ok = lockcore::TryObtain(sem, self, mode, OwnerObtain::Nests);
    gIExec->Permit();
    if (ok) Took(sem);
    return ok ? TRUE : FALSE;
}

void ObtainSemaphore(ExecIFace *, SignalSemaphore *sem) { ObtainIn("ObtainSemaphore", sem, Mode::Exclusive); }
void ObtainSemaphoreShared(ExecIFace *, SignalSemaphore *sem) { ObtainIn("ObtainSemaphoreShared", sem, Mode::Shared); }
ULONG AttemptSemaphore(ExecIFace *, SignalSemaphore *sem) { return AttemptIn("AttemptSemaphore", sem, Mode::Exclusive); }
ULONG AttemptSemaphoreShared(ExecIFace *, SignalSemaphore *sem) {
    return AttemptIn("AttemptSemaphoreShared", sem, Mode::Shared);
}

void ReleaseSemaphore(ExecIFace *, SignalSemaphore *sem) {
    Task *self = CallerFor("ReleaseSemaphore", sem);
    if (!self) return;
    gIExec->Forbid();
    bool ok = lockcore::Release(sem, self, true);
    gIExec->Permit();
    if (ok) Gave(sem);
    if (!ok) {
        // The record stays as it was: giving away someone else's hold would let two in.
        KernelLog("exec: task \"%s\" released semaphore %p \"%s\" that it does not hold\n", NameOf(self),
                  static_cast<void *>(sem), NameOf(sem));
        gIExec->Alert(kAlertSemaphoreState);
    }
}

bool OnPublicList(const SignalSemaphore *sem) {
    const List *list = &gSysBase->SemaphoreList;
    for (const Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n == &sem->ss_Link) return true;
    return false;
}

void AddSemaphore(ExecIFace *, SignalSemaphore *sem) {
    if (!sem) {
        KernelLog("exec: AddSemaphore with no semaphore\n");
        return;
    }
    gIExec->Forbid();
    if (OnPublicList(sem)) {
        gIExec->Permit();
        KernelLog("exec: semaphore \"%s\" is public already\n", NameOf(sem));
        return;
    }
    lockcore::Reset(sem);
    gIExec->Enqueue(&gSysBase->SemaphoreList, &sem->ss_Link);
    gIExec->Permit();
}

void RemSemaphore(ExecIFace *, SignalSemaphore *sem) {
    if (!sem) return;
    gIExec->Forbid();
    bool listed = OnPublicList(sem);
    if (listed) gIExec->Remove(&sem->ss_Link);
    gIExec->Permit();
    if (!listed) KernelLog("exec: RemSemaphore of \"%s\", which is not public\n", NameOf(sem));
}

SignalSemaphore *FindSemaphore(ExecIFace *, CONST_STRPTR name) {
    if (!name) return nullptr;
    gIExec->Forbid();
    Node *n = gIExec->FindName(&gSysBase->SemaphoreList, name);
    gIExec->Permit();
    return reinterpret_cast<SignalSemaphore *>(n);
}

} // namespace

size_t SemaphoreHoldMark() { return tHolds.size(); }

void ReleaseSemaphoresSince(size_t mark) {
    while (tHolds.size() > mark) {
        SignalSemaphore *sem = tHolds.back();
        tHolds.pop_back();
        Task *self = gIExec->FindTask(nullptr);
        gIExec->Forbid();
        const bool held = lockcore::Release(sem, self, true);
        gIExec->Permit();
        KernelLog("exec: semaphore %p \"%s\" %s\n", static_cast<void *>(sem), held ? NameOf(sem) : "",
                  held ? "given back for the run that ended" : "no longer held by the run that ended");
    }
}

void InstallSemaphoreMethods(ExecIFace *i) {
    i->InitSemaphore.fn = InitSemaphore;
    i->ObtainSemaphore.fn = ObtainSemaphore;
    i->ObtainSemaphoreShared.fn = ObtainSemaphoreShared;
    i->AttemptSemaphore.fn = AttemptSemaphore;
    i->AttemptSemaphoreShared.fn = AttemptSemaphoreShared;
    i->ReleaseSemaphore.fn = ReleaseSemaphore;
    i->AddSemaphore.fn = AddSemaphore;
    i->RemSemaphore.fn = RemSemaphore;
    i->FindSemaphore.fn = FindSemaphore;
    InstallMutexMethods(i);
}

} // namespace tavro
