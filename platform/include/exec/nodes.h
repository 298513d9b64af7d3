#ifndef EXEC_NODES_H
#define EXEC_NODES_H
#include <exec/types.h>

TAVRO_PACK_BEGIN
struct Node {
    struct Node *ln_Succ;
    struct Node *ln_Pred;
    UBYTE ln_Type;
    BYTE ln_Pri;
    char *ln_Name;
};
struct MinNode {
    struct MinNode *mln_Succ;
    struct MinNode *mln_Pred;
};
TAVRO_PACK_END
TAVRO_LAYOUT(Node, 14);
TAVRO_OFFSET(Node, ln_Type, 8);
TAVRO_OFFSET(Node, ln_Pri, 9);
TAVRO_OFFSET(Node, ln_Name, 10);
TAVRO_LAYOUT(MinNode, 8);

// Node types
enum {
    NT_UNKNOWN = 0,
    NT_TASK = 1,
    NT_INTERRUPT = 2,
    NT_DEVICE = 3,
    NT_MSGPORT = 4,
    NT_MESSAGE = 5,
    NT_FREEMSG = 6,
    NT_REPLYMSG = 7,
    NT_RESOURCE = 8,
    NT_LIBRARY = 9,
    NT_MEMORY = 10,
    NT_SOFTINT = 11,
    NT_FONT = 12,
    NT_PROCESS = 13,
    NT_SEMAPHORE = 14,
    NT_SIGNALSEM = 15,
    NT_BOOTNODE = 16,
    NT_KICKMEM = 17,
    NT_GRAPHICS = 18,
    NT_DEATHMESSAGE = 19,
    NT_EXTINTERRUPT = 20,
    NT_EXTSOFTINT = 21,
    NT_VMAREA = 22,
    NT_VMAREA_PROXY = 23,
    NT_CLASS = 24,
    NT_INTERFACE = 25,
    NT_USER = 254,
    NT_EXTENDED = 255
};

#endif
