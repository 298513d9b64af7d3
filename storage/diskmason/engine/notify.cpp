// The progress notice: long operations post their state in the semaphore record and
// let go of the semaphore for a moment, so that a front end waiting for it reads the
// record (and may answer through word A) before the engine goes on.
#include "engine.h"

namespace {
constexpr ULONG kKeepByte = 255; // a byte of this value leaves its place unchanged

void StoreByte(UBYTE &place, ULONG value) {
    if (value != kKeepByte) place = UBYTE(value);
}
} // namespace

ULONG dm_notify(UWORD mode, ULONG a, UBYTE b, UBYTE c, UBYTE d, ULONG e) {
    DM_SEMAPHORE *sem = gDm.semaphore;
    if (!sem) return 0;
    sem->ds_Client = gDm.client;
    if (mode != 0) {
        sem->ds_WordA = a;
        sem->ds_WordB = e;
    } else {
        StoreByte(sem->ds_Bytes.dn_Code, a & 0xFF);
        StoreByte(sem->ds_Bytes.dn_Target, b);
        StoreByte(sem->ds_Bytes.dn_Lun, c);
        StoreByte(sem->ds_Bytes.dn_Phase, d);
    }
    // The semaphore queues in arrival order: a front end already waiting gets it first.
    IExec->ReleaseSemaphore(&sem->ds_Semaphore);
    IExec->ObtainSemaphore(&sem->ds_Semaphore);
    return sem->ds_WordA;
}
