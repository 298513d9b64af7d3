// Memory from the library's shared pool: cleared, shared between tasks, guarded by the
// pool's own lock.
#include "utility_helpers.h"

APTR KELP_AllocMem(ULONG size) { return size ? IExec->AllocPooled(MemoryPool, size) : nullptr; }

void KELP_FreeMem(APTR block, ULONG size) {
    if (block) IExec->FreePooled(MemoryPool, block, size);
}

APTR KELP_AllocVec(ULONG size) { return size ? IExec->AllocVecPooled(MemoryPool, size) : nullptr; }

void KELP_FreeVec(APTR block) {
    if (block) IExec->FreeVecPooled(MemoryPool, block);
}

// Size-remembering blocks from a pool of the caller's.
APTR KELP_AllocVecPooled(APTR pool, ULONG size) { return pool && size ? IExec->AllocVecPooled(pool, size) : nullptr; }

void KELP_FreeVecPooled(APTR pool, APTR block) {
    if (pool && block) IExec->FreeVecPooled(pool, block);
}

Object *KELP_GetApplistObject() { return ApplistObject; }
Object *KELP_GetMasterConfigObject() { return MasterConfigObject; }
Object *KELP_GetCclistObject() { return CclistObject; }
