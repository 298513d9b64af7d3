#ifndef EXEC_PORTS_H
#define EXEC_PORTS_H
#include <exec/lists.h>
#include <exec/tasks.h>

TAVRO_PACK_BEGIN
struct MsgPort {
    struct Node mp_Node;    // +0
    UBYTE mp_Flags;         // +14 PA_* action on arrival
    UBYTE mp_SigBit;        // +15
    APTR mp_SigTask;        // +16 task to signal, or the Interrupt to Cause for PA_SOFTINT
    struct List mp_MsgList; // +20
};
struct Message {
    struct Node mn_Node;           // +0
    struct MsgPort *mn_ReplyPort;  // +14
    UWORD mn_Length;               // +18
};
TAVRO_PACK_END
TAVRO_LAYOUT(MsgPort, 34);
TAVRO_OFFSET(MsgPort, mp_SigBit, 15);
TAVRO_OFFSET(MsgPort, mp_SigTask, 16);
TAVRO_OFFSET(MsgPort, mp_MsgList, 20);
TAVRO_LAYOUT(Message, 20);
TAVRO_OFFSET(Message, mn_ReplyPort, 14);
TAVRO_OFFSET(Message, mn_Length, 18);

#define PF_ACTION 3
#define PA_SIGNAL 0
#define PA_SOFTINT 1
#define PA_IGNORE 2

#endif
