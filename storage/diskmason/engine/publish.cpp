// The objects the engine publishes: its request port and its semaphore with the notice
// record. Only one engine may run, so either name already in use stops the start.
#include "engine.h"

namespace {
char gPortName[] = DM_PORT_NAME;
char gSemaphoreName[] = DM_SEMAPHORE_NAME;
} // namespace

bool dm_publish() {
    // Look-up and creation are separate steps, as they are for every public object.
    if (IExec->FindPort(gPortName) || IExec->FindSemaphore(gSemaphoreName)) return false;
    MsgPort *port = IExec->CreateMsgPort();
    if (!port) return false;
    port->mp_Node.ln_Name = gPortName;
    port->mp_Node.ln_Pri = 0;
    IExec->AddPort(port);
    auto *sem = static_cast<DM_SEMAPHORE *>(IExec->AllocVec(sizeof(DM_SEMAPHORE), MEMF_SHARED | MEMF_CLEAR));
    if (!sem) {
        IExec->RemPort(port);
        IExec->DeleteMsgPort(port);
        return false;
    }
    IExec->InitSemaphore(&sem->ds_Semaphore);
    sem->ds_Semaphore.ss_Link.ln_Pri = 1;
    sem->ds_Semaphore.ss_Link.ln_Name = gSemaphoreName;
    IExec->AddSemaphore(&sem->ds_Semaphore);
    // Held from here to the end; only a notice lets it go for a moment.
    IExec->ObtainSemaphore(&sem->ds_Semaphore);
    gDm.port = port;
    gDm.semaphore = sem;
    return true;
}

void dm_unpublish() {
    if (gDm.port) {
        IExec->RemPort(gDm.port);
        // Off the public list, the port may still hold a request sent in the meantime.
        dm_turn_away_queued();
        IExec->DeleteMsgPort(gDm.port);
        gDm.port = nullptr;
    }
    if (gDm.semaphore) {
        SignalSemaphore *sem = &gDm.semaphore->ds_Semaphore;
        IExec->RemSemaphore(sem);
        // Front ends already waiting for it are let through once, as a notice does,
        // so none is left queued on freed memory.
        IExec->ReleaseSemaphore(sem);
        IExec->ObtainSemaphore(sem);
        IExec->ReleaseSemaphore(sem);
        IExec->FreeVec(gDm.semaphore);
        gDm.semaphore = nullptr;
    }
}
