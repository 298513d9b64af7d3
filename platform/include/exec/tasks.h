#ifndef EXEC_TASKS_H
#define EXEC_TASKS_H
#include <exec/lists.h>

TAVRO_PACK_BEGIN
struct Task {
    struct Node tc_Node;     // +0  type NT_TASK or NT_PROCESS
    UBYTE tc_Flags;          // +14
    UBYTE tc_State;          // +15 TS_*
    BYTE tc_IDNestCnt;       // +16 Disable nesting while this task runs (-1 = enabled)
    BYTE tc_TDNestCnt;       // +17 Forbid nesting while this task runs (-1 = switching on)
    ULONG tc_SigAlloc;       // +18
    ULONG tc_SigWait;        // +22
    ULONG tc_SigRecvd;       // +26
    ULONG tc_SigExcept;      // +30
    UWORD tc_TrapAlloc;      // +34
    UWORD tc_TrapAble;       // +36
    APTR tc_ExceptData;      // +38
    APTR tc_ExceptCode;      // +42
    APTR tc_TrapData;        // +46
    APTR tc_TrapCode;        // +50
    APTR tc_SPReg;           // +54
    APTR tc_SPLower;         // +58
    APTR tc_SPUpper;         // +62
    APTR tc_Switch;          // +66
    APTR tc_Launch;          // +70
    struct List tc_MemEntry; // +74
    APTR tc_UserData;        // +88
};
struct StackSwapStruct {
    APTR stk_Lower;
    ULONG stk_Upper;
    APTR stk_Pointer;
};
TAVRO_PACK_END
TAVRO_LAYOUT(Task, 92);
TAVRO_OFFSET(Task, tc_TDNestCnt, 17);
TAVRO_OFFSET(Task, tc_SigRecvd, 26);
TAVRO_OFFSET(Task, tc_SPLower, 58);
TAVRO_OFFSET(Task, tc_UserData, 88);
TAVRO_LAYOUT(StackSwapStruct, 12);

// Task states
enum { TS_INVALID = 0, TS_ADDED, TS_RUN, TS_READY, TS_WAIT, TS_EXCEPT, TS_REMOVED, TS_CRASHED, TS_SUSPENDED };

// Reserved signals
#define SIGB_ABORT 0
#define SIGB_CHILD 1
#define SIGB_BLIT 4
#define SIGB_SINGLE 4 // the single-purpose signal, used by waits inside the kernel
#define SIGB_INTUITION 5
#define SIGB_NET 7
#define SIGB_DOS 8
#define SIGB_CTRL_C 12
#define SIGB_CTRL_D 13
#define SIGB_CTRL_E 14
#define SIGB_CTRL_F 15
#define SIGF_ABORT (1UL << SIGB_ABORT)
#define SIGF_CHILD (1UL << SIGB_CHILD)
#define SIGF_BLIT (1UL << SIGB_BLIT)
#define SIGF_SINGLE (1UL << SIGB_SINGLE)
#define SIGF_INTUITION (1UL << SIGB_INTUITION)
#define SIGF_NET (1UL << SIGB_NET)
#define SIGF_DOS (1UL << SIGB_DOS)
#define SIGBREAKF_CTRL_C (1UL << SIGB_CTRL_C)
#define SIGBREAKF_CTRL_D (1UL << SIGB_CTRL_D)
#define SIGBREAKF_CTRL_E (1UL << SIGB_CTRL_E)
#define SIGBREAKF_CTRL_F (1UL << SIGB_CTRL_F)
#define SIG_SYSTEM_MASK 0x0000FFFFUL // bits 0-15 belong to the system and are always allocated

// Task creation tags (CreateTask)
#define AT_Param1 (0x80000000 + 1)
#define AT_Param2 (0x80000000 + 2)
#define AT_Param3 (0x80000000 + 3)
#define AT_Param4 (0x80000000 + 4)
#define AT_Param5 (0x80000000 + 5)
#define AT_Param6 (0x80000000 + 6)
#define AT_Param7 (0x80000000 + 7)
#define AT_Param8 (0x80000000 + 8)
#define AT_Child (0x80000000 + 0x14)   // the new task ends when its creator ends
#define AT_UserData (0x80000000 + 0x15)
#define AT_Stack (0x80000000 + 0x16)
#define AT_FinalCode (0x80000000 + 0x17) // called as finalcode(result) when the entry returns

#endif
