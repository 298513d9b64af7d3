// The master lock and the main-interface entries that keep no state.
#include "utility_helpers.h"

void KELP_ObtainMaster() { IExec->ObtainSemaphore(&MasterSemaphore); }
void KELP_ReleaseMaster() { IExec->ReleaseSemaphore(&MasterSemaphore); }

CONST_STRPTR KELP_GetCPUOptLevel() { return "PPC"; }
LONG KEL_Error() { return 0; }
LONG KEL_SetError(LONG) { return 0; }
ULONG KELP_TestDebug(ULONG) { return 0; }
