// Semaphore.kel: an object that is itself a nestable reader-writer lock (a platform signal
// semaphore at the object pointer), public under a name when it has one. It is the base of
// the objects all applications share and derives from the root class directly: no Notify
// data, no notifications.
#include <kel/ids/notify.h>
#include "../../frame/kelmaster_private.h"
#include <kel/attribute_table.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <tavro/tagwalk.h>

namespace {

SignalSemaphore *LockOf(KELP_Class *cl, Object *obj) { return static_cast<SignalSemaphore *>(INST_DATA(cl, obj)); }

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg)));
    if (!made) return 0;
    SignalSemaphore *sem = LockOf(cl, made);
    IExec->InitSemaphore(sem);
    sem->ss_Link.ln_Name = reinterpret_cast<STRPTR>(tavro::GetTag(KELA_Semaphore_Name, 0, msg->ops_AttrList));
    sem->ss_Link.ln_Pri = BYTE(tavro::GetTag(KELA_Semaphore_Priority, 0, msg->ops_AttrList));
    if (sem->ss_Link.ln_Name) IExec->AddSemaphore(sem);
    return reinterpret_cast<ULONG>(made);
}

// A public lock leaves the list first; taking it once more lets a task that holds it
// finish before the object goes.
ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    SignalSemaphore *sem = LockOf(cl, obj);
    if (sem->ss_Link.ln_Name) {
        IExec->RemSemaphore(sem);
        IExec->ObtainSemaphore(sem);
        IExec->ReleaseSemaphore(sem);
    }
    return kel::DoSuper(cl, obj, msg);
}

// No attributes of its own: only the version answer.
ULONG Get(KELP_Class *cl, Object *obj, opGet *msg) { return kel::attr::Get({}, cl, obj, reinterpret_cast<Msg>(msg)); }

} // namespace

ULONG SemaphoreGetSize() { return sizeof(SignalSemaphore); }

ULONG SemaphoreDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_GET: return Get(cl, obj, reinterpret_cast<opGet *>(msg));
    case KELM_Semaphore_Obtain: IExec->ObtainSemaphore(LockOf(cl, obj)); return 0;
    case KELM_Semaphore_ObtainShared: IExec->ObtainSemaphoreShared(LockOf(cl, obj)); return 0;
    case KELM_Semaphore_Attempt: return IExec->AttemptSemaphore(LockOf(cl, obj)) ? 1 : 0;
    // The shared attempt falls back to an exclusive one, which the task that already holds
    // the lock exclusively gets.
    case KELM_Semaphore_AttemptShared:
        return IExec->AttemptSemaphoreShared(LockOf(cl, obj)) || IExec->AttemptSemaphore(LockOf(cl, obj)) ? 1 : 0;
    case KELM_Semaphore_Release: IExec->ReleaseSemaphore(LockOf(cl, obj)); return 0;
    }
    return kel::DoSuper(cl, obj, msg);
}
