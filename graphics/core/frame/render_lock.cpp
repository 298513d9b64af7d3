// The render lock: a semaphore of vidcore's own with shared and exclusive holds, nesting,
// first-come-first-served hand-over and priority inheritance for its holders.
#include "vidcore_private.h"
#include <proto/exec.h>

namespace vidcore {
namespace {

constexpr BYTE kNoPriority = -128;
constexpr ULONG kAlertBadSemaphore = 0x01000008;

MinNode *AsNode(PriLockNode *n) { return reinterpret_cast<MinNode *>(n); }
PriLockNode *First(MinList *list) {
    auto *n = reinterpret_cast<PriLockNode *>(list->mlh_Head);
    return n->succ ? n : nullptr;
}
PriLockNode *Next(PriLockNode *n) { return n->succ->succ ? n->succ : nullptr; }
void Append(MinList *list, PriLockNode *n) {
    IExec->AddTail(reinterpret_cast<List *>(list), reinterpret_cast<Node *>(AsNode(n)));
}
void Unlink(PriLockNode *n) { IExec->Remove(reinterpret_cast<Node *>(AsNode(n))); }

bool Holds(MinList *holders, PriLockNode *node) {
    for (PriLockNode *h = First(holders); h; h = Next(h))
        if (h == node) return true;
    return false;
}
bool HoldsShared(PriLock *lock, Task *task) {
    for (PriLockNode *h = First(&lock->holders); h; h = Next(h))
        if (h->task == task) return true;
    return false;
}

// Every holder runs at least at `pri` while someone of that priority waits.
void RaiseHolders(PriLock *lock, BYTE pri) {
    lock->holderFloor = pri;
    for (PriLockNode *h = First(&lock->holders); h; h = Next(h))
        if (h->task->tc_Node.ln_Pri < pri) IExec->SetTaskPri(h->task, pri);
}

void Grant(PriLock *lock, PriLockNode *node) {
    lock->nestCount++;
    Append(&lock->holders, node);
}

// The lock fell free with waiters: the front waiter gets it, and with a shared front
// every shared waiter behind it up to the first exclusive one.
void HandOver(PriLock *lock) {
    PriLockNode *front = First(&lock->waitQueue);
    Unlink(front);
    Grant(lock, front);
    lock->owner = front->task;
    lock->holderFloor = front->task->tc_Node.ln_Pri;
    IExec->Signal(front->task, SIGF_SINGLE);
    if (!front->exclusive) {
        lock->owner = nullptr;
        while (PriLockNode *n = First(&lock->waitQueue)) {
            if (n->exclusive) break;
            Unlink(n);
            Grant(lock, n);
            if (n->task->tc_Node.ln_Pri < lock->holderFloor) lock->holderFloor = n->task->tc_Node.ln_Pri;
            IExec->Signal(n->task, SIGF_SINGLE);
        }
    }
    lock->topWaiter = kNoPriority;
    for (PriLockNode *n = First(&lock->waitQueue); n; n = Next(n))
        if (n->pri > lock->topWaiter) lock->topWaiter = n->pri;
    if (lock->topWaiter > lock->holderFloor) RaiseHolders(lock, lock->topWaiter);
}

// More releases than holds: the lock starts again from free, and whoever still waits is
// served from it in arrival order rather than left waiting for good.
void ResetAfterOverRelease(PriLock *lock) {
    IExec->Alert(kAlertBadSemaphore);
    MinList waiting;
    IExec->NewList(reinterpret_cast<List *>(&waiting));
    int count = 0;
    while (PriLockNode *n = First(&lock->waitQueue)) {
        Unlink(n);
        Append(&waiting, n);
        count++;
    }
    InitPriLock(lock);
    if (count == 0) return;
    while (PriLockNode *n = First(&waiting)) {
        Unlink(n);
        Append(&lock->waitQueue, n);
    }
    lock->queueCount = WORD(count - 1);
    HandOver(lock);
}

} // namespace

void InitPriLock(PriLock *lock) {
    lock->type = NT_SIGNALSEM;
    lock->nestCount = 0;
    lock->owner = nullptr;
    lock->queueCount = -1;
    lock->holderFloor = kNoPriority;
    lock->topWaiter = kNoPriority;
    IExec->NewList(reinterpret_cast<List *>(&lock->waitQueue));
    IExec->NewList(reinterpret_cast<List *>(&lock->holders));
}

void ObtainPriLock(PriLock *lock, PriLockNode *node, ULONG exclusive) {
    Task *self = IExec->FindTask(nullptr);
    node->task = self;
    node->exclusive = UWORD(exclusive);
    BYTE pri = self->tc_Node.ln_Pri;
    node->pri = pri;
    IExec->Forbid();
    if (++lock->queueCount == 0) {
        lock->nestCount++;
        if (node->exclusive) lock->owner = self;
        lock->holderFloor = pri;
        Append(&lock->holders, node);
        IExec->Permit();
        return;
    }
    bool nested = lock->owner == self;
    bool sharedJoin = !node->exclusive && !lock->owner && (!First(&lock->waitQueue) || HoldsShared(lock, self));
    if (nested || sharedJoin) {
        Grant(lock, node);
        if (pri < lock->holderFloor) lock->holderFloor = pri;
        IExec->Permit();
        return;
    }
    IExec->SetSignal(0, SIGF_SINGLE);
    Append(&lock->waitQueue, node);
    if (pri > lock->topWaiter) {
        lock->topWaiter = pri;
        if (pri > lock->holderFloor) RaiseHolders(lock, pri);
    }
    // The releasing task makes this node a holder before it signals.
    IExec->Wait(SIGF_SINGLE);
    IExec->Permit();
}

// The lowest priority among a task's holds is its own (a waiter only ever raises it): a
// hold that goes passes its priority on to the task's other holds, and the last one
// gives it back, whatever order the holds are released in.
bool PassOnOwnPriority(PriLock *lock, Task *task, BYTE pri) {
    bool holdsMore = false;
    for (PriLockNode *h = First(&lock->holders); h; h = Next(h)) {
        if (h->task != task) continue;
        holdsMore = true;
        if (pri < h->pri) h->pri = pri;
    }
    return holdsMore;
}

void ReleasePriLock(PriLock *lock, PriLockNode *node) {
    Task *self = IExec->FindTask(nullptr);
    IExec->Forbid();
    // A node that holds nothing (released twice) is not unlinked again.
    if (Holds(&lock->holders, node)) Unlink(node);
    lock->nestCount--;
    if (lock->nestCount > 0) {
        lock->queueCount--;
    } else if (lock->nestCount < 0) {
        ResetAfterOverRelease(lock);
    } else {
        lock->owner = nullptr;
        if (--lock->queueCount >= 0) HandOver(lock);
    }
    bool holdsMore = PassOnOwnPriority(lock, self, node->pri);
    IExec->Permit();
    if (!holdsMore && self->tc_Node.ln_Pri != node->pri) IExec->SetTaskPri(self, node->pri);
}

ULONG ObtainRenderLock(VidcoreIFace *, PriLockNode *node, ULONG exclusive) {
    ObtainPriLock(gRenderLock, node, exclusive);
    return 1;
}

void ReleaseRenderLock(VidcoreIFace *, PriLockNode *node) { ReleasePriLock(gRenderLock, node); }

PriLockNode *LockRender(VidcoreIFace *self, ULONG exclusive) {
    auto *node = static_cast<PriLockNode *>(IExec->AllocVec(sizeof(PriLockNode), MEMF_CLEAR));
    if (!node) return nullptr;
    self->ObtainRenderLock(node, exclusive);
    return node;
}

void UnlockRender(VidcoreIFace *self, PriLockNode *node) {
    if (!node) return;
    self->ReleaseRenderLock(node);
    IExec->FreeVec(node);
}

} // namespace vidcore
