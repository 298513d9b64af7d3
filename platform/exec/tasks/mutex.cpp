// Mutex objects (made by AllocSysObject): exclusive locks on the semaphore core, plain
// or recursive.
// A recursive mutex nests for its holder. A plain one does not: a second obtain by its
// holder waits like any other task (for ever, unless another task releases it, or one
// of the signals of MutexAttemptWithSignal arrives), and MutexAttempt by the holder
// fails. Release does not check who holds the mutex; the layers above do that.
#include "../kernel.h"
#include "semaphore_private.h"

namespace tavro {
namespace {

using lockcore::Mode;
using lockcore::OwnerObtain;

constexpr ULONG kAlertSemaphoreState = 0x01000008; // lock in an illegal state (recoverable)

struct MutexObject {
    SignalSemaphore lock;
    bool recursive;
};

OwnerObtain OwnerRule(const MutexObject *m) { return m->recursive ? OwnerObtain::Nests : OwnerObtain::Waits; }

Task *CallerFor(const char *call, const MutexObject *m) {
    if (!m) {
        KernelLog("exec: %s with no mutex\n", call);
        return nullptr;
    }
    // Interrupt code runs on whichever task it interrupted and must never wait.
    Task *self = InInterrupt() ? nullptr : gIExec->FindTask(nullptr);
    if (!self) KernelLog("exec: %s on mutex %p outside a task\n", call, static_cast<const void *>(m));
    return self;
}

// Obtains, or gives up when one of the signals arrives first: 0 when obtained, else
// the signals that arrived (taken, as Wait takes them). A signal that is already
// pending counts as arriving at once when the mutex is busy.
ULONG MutexAttemptWithSignal(ExecIFace *, APTR mutex, ULONG sigmask) {
    auto *m = static_cast<MutexObject *>(mutex);
    Task *self = CallerFor("MutexAttemptWithSignal", m);
    if (!self) return 0xFFFFFFFFUL; // not obtained
    gIExec->Forbid();
    ULONG got = lockcore::Obtain(&m->lock, self, Mode::Exclusive, OwnerRule(m), sigmask);
    gIExec->Permit();
    return got;
}

void MutexObtain(ExecIFace *, APTR mutex) {
    auto *m = static_cast<MutexObject *>(mutex);
    Task *self = CallerFor("MutexObtain", m);
    if (!self) return;
    gIExec->Forbid();
    lockcore::Obtain(&m->lock, self, Mode::Exclusive, OwnerRule(m));
    gIExec->Permit();
}

BOOL MutexAttempt(ExecIFace *, APTR mutex) {
    auto *m = static_cast<MutexObject *>(mutex);
    Task *self = CallerFor("MutexAttempt", m);
    if (!self) return FALSE;
    gIExec->Forbid();
    bool ok = lockcore::TryObtain(&m->lock, self, Mode::Exclusive, OwnerRule(m));
    gIExec->Permit();
    return ok ? TRUE : FALSE;
}

void MutexRelease(ExecIFace *, APTR mutex) {
    auto *m = static_cast<MutexObject *>(mutex);
    Task *self = CallerFor("MutexRelease", m);
    if (!self) return;
    gIExec->Forbid();
    bool ok = lockcore::Release(&m->lock, self, false);
    gIExec->Permit();
    if (!ok) {
        KernelLog("exec: task \"%s\" released mutex %p, which nobody holds\n",
                  self->tc_Node.ln_Name ? self->tc_Node.ln_Name : "?", mutex);
        gIExec->Alert(kAlertSemaphoreState);
    }
}

} // namespace

APTR NewMutexObject(bool recursive) {
    auto *m = static_cast<MutexObject *>(KernelAlloc(sizeof(MutexObject), MEMF_CLEAR | MEMF_SHARED));
    if (!m) return nullptr;
    m->recursive = recursive;
    gIExec->Forbid();
    lockcore::Reset(&m->lock);
    gIExec->Permit();
    return m;
}

void DeleteMutexObject(APTR mutex) {
    auto *m = static_cast<MutexObject *>(mutex);
    if (!m) return;
    gIExec->Forbid();
    bool waited = m->lock.ss_WaitQueue.mlh_Head->mln_Succ != nullptr;
    bool held = lockcore::InUse(&m->lock);
    gIExec->Permit();
    if (waited) {
        // Their requests sit in the object: freeing it would leave them waiting on freed memory.
        KernelLog("exec: mutex %p not freed: tasks still wait for it\n", mutex);
        return;
    }
    if (held) KernelLog("exec: mutex %p freed while held\n", mutex);
    KernelFree(m);
}

void InstallMutexMethods(ExecIFace *i) {
    i->MutexObtain.fn = MutexObtain;
    i->MutexAttempt.fn = MutexAttempt;
    i->MutexRelease.fn = MutexRelease;
    i->MutexAttemptWithSignal.fn = MutexAttemptWithSignal;
}

} // namespace tavro
