#ifndef KEL_APPLICATION_H
#define KEL_APPLICATION_H
// The records programs and objects hand to an application: pushed methods, input
// handlers and REXX command tables.
#include <exec/nodes.h>
#include <intuition/classusr.h>
#include <utility/hooks.h>

TAVRO_PACK_BEGIN

// One entry of the application's push queue (48 bytes).
struct KEL_PushEntry {
    Object *pe_Destination; // +0 0: the entry is skipped
    ULONG pe_Due;           // +4 Uptime tick after which it may run; 0 at once
    ULONG pe_Handle;        // +8 returned to the pusher
    ULONG pe_Flags;         // +12 KELV_Push_*
    ULONG pe_Method[8];     // +16 method ID and its arguments
};

// What an object hands to KELM_Application_AddInputHandler; the object owns it.
struct KEL_InputHandlerNode {
    struct MinNode ihn_Node; // +0
    Object *ihn_Object;      // +8 receives ihn_Method
    union {
        ULONG ihn_Signals;   // +12 signal handler: the signals it waits for
        struct {
            UWORD ihn_Millis;  // +12 timer handler: interval in ms
            UWORD ihn_Current; // +14 elapsed ms, kept by the application
        };
    };
    ULONG ihn_Flags;  // +16 KELF_IHN_*; upper 16 bits: tick counter of scaled timers
    ULONG ihn_Method; // +20
};

// One REXX command of a table; a table ends with a record whose name is 0.
struct KEL_Command {
    CONST_STRPTR kc_Name;     // +0 matched without regard to case, abbreviations allowed
    CONST_STRPTR kc_Template; // +4 ReadArgs template; 0 none; KEL_COMMAND_RETURNID
    LONG kc_Parameters;       // +8 argument slots, or the return ID
    struct Hook *kc_Hook;     // +12 called with (application, argument slots or 0)
    LONG kc_Reserved[5];      // +16
};

TAVRO_PACK_END
TAVRO_LAYOUT(KEL_PushEntry, 48);
TAVRO_LAYOUT(KEL_InputHandlerNode, 24);
TAVRO_OFFSET(KEL_InputHandlerNode, ihn_Flags, 16);
TAVRO_LAYOUT(KEL_Command, 36);

// KEL_PushEntry flags, the top four bits of PushMethod's count word.
#define KELV_Push_Single 0x10000000    // replaces queued entries of the same destination and method
#define KELV_Push_MoveDelay 0x20000000 // held back while mouse moves are being folded
#define KELV_Push_CheckObject 0x40000000 // dropped once the destination left the application
// PushMethod's count word: words in bits 0-3, delay (ms) in bits 8-27, flags on top.
#define KEL_PUSH_COUNT(words, delayMs, flags) (ULONG(words) | (ULONG(delayMs) << 8) | ULONG(flags))

// KEL_InputHandlerNode flags.
#define KELF_IHN_TIMER 0x1
#define KELF_IHN_TIMERSCALE10 0x2
#define KELF_IHN_TIMERSCALE100 0x4
#define KELF_IHN_TIMERSCALE1000 0x6
#define KELF_IHN_TIMERSCALEMASK 0x6
#define KELF_IHN_ADDED 0x8 // set by the application while the record is in its lists

// kc_Template of a command that only makes the application return kc_Parameters.
#define KEL_COMMAND_RETURNID ((CONST_STRPTR)-1)

// Return codes of the REXX port.
#define KEL_RC_NOHOOK (-1)
#define KEL_RC_NOMEMORY (-2)
#define KEL_RC_UNKNOWN (-3)
#define KEL_RC_BADARGS (-4)
#define KEL_RC_NOFILE 10
#define KEL_RC_CLOSING 100

// The return ID that means quit.
#define KELV_Application_ReturnID_Quit 0xffffffff

#endif
