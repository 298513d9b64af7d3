#ifndef EXEC_INTERRUPTS_H
#define EXEC_INTERRUPTS_H
#include <exec/lists.h>

struct ExecBase;

TAVRO_PACK_BEGIN
struct Interrupt {
    struct Node is_Node; // +0  type NT_INTERRUPT (68k) or NT_EXTINTERRUPT (native), priority
    APTR is_Data;        // +14
    APTR is_Code;        // +18 native: ULONG code(ExceptionContext *, ExecBase *, APTR data)
};
struct IntVector {
    APTR iv_Data;
    APTR iv_Code;
    struct Node *iv_Node;
};
TAVRO_PACK_END
TAVRO_LAYOUT(Interrupt, 22);
TAVRO_LAYOUT(IntVector, 12);

struct ExceptionContext; // not modelled: interrupt code gets NULL
typedef ULONG (*InterruptCode)(struct ExceptionContext *ctx, struct ExecBase *sysbase, APTR data);

// Interrupt numbers the platform serves
#define INTB_VERTB 5
#define INTB_TIMER 16   // also the PCI interrupt of the host bridge
#define TAVRO_MAX_INTERRUPTS 256

#endif
