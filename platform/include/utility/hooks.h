#ifndef UTILITY_HOOKS_H
#define UTILITY_HOOKS_H
#include <exec/nodes.h>

TAVRO_PACK_BEGIN
struct Hook {
    struct MinNode h_MinNode; // +0
    ULONG (*h_Entry)(struct Hook *hook, APTR object, APTR message); // +8
    APTR h_SubEntry;          // +12
    APTR h_Data;              // +16
};
TAVRO_PACK_END
TAVRO_LAYOUT(Hook, 20);
TAVRO_OFFSET(Hook, h_Entry, 8);
TAVRO_OFFSET(Hook, h_Data, 16);

typedef ULONG (*HOOKFUNC)(struct Hook *hook, APTR object, APTR message);

#endif
