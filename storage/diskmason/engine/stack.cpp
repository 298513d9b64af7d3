// The engine's stack: the scans and the rigid-disk code need room, so a process started
// with less runs the engine on a stack of its own.
#include "engine.h"

LONG dm_run_on_enough_stack(LONG (*body)(CONST_STRPTR), CONST_STRPTR line) {
    Task *self = IExec->FindTask(nullptr);
    ULONG size = ULONG(static_cast<char *>(self->tc_SPUpper) - static_cast<char *>(self->tc_SPLower));
    if (size >= DM_MIN_STACK) return body(line);
    auto *stack = static_cast<char *>(IExec->AllocVec(DM_OWN_STACK, MEMF_SHARED));
    if (!stack) {
        IDOS->Printf("Out of memory for stack! I need at least %lu bytes.\n", ULONG(DM_MIN_STACK));
        return DM_EXIT_NO_MEMORY;
    }
    StackSwapStruct swap{stack, ULONG(stack + DM_OWN_STACK), stack + DM_OWN_STACK - 8};
    IExec->StackSwap(&swap);
    LONG rc = body(line);
    IExec->StackSwap(&swap);
    IExec->FreeVec(stack);
    return rc;
}
