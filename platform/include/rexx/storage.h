#ifndef REXX_STORAGE_H
#define REXX_STORAGE_H
// REXX messages, argument strings and the REXX system library's base.
#include <exec/types.h>
#include <exec/ports.h>
#include <exec/semaphores.h>
#include <exec/libraries.h>

// An argument string: this header, then the text and its 0. Pointers to argument
// strings point at the text.
TAVRO_PACK_BEGIN
struct RexxArg {
    LONG ra_Size;     // +0 bytes of the whole block
    UWORD ra_Length;  // +4 length of the text
    UBYTE ra_Flags;   // +6
    UBYTE ra_Hash;    // +7 sum of the text's bytes
    BYTE ra_Buff[8];  // +8 the text (at least eight bytes)
};

#define MAXRMARG 15

struct RexxMsg {
    struct Message rm_Node;     // +0 ln_Name marks a REXX message
    APTR rm_TaskBlock;          // +20
    APTR rm_LibBase;            // +24 the REXX system library that made it
    LONG rm_Action;             // +28 RXCOMM ... with modifiers and the argument count
    LONG rm_Result1;            // +32 return code
    LONG rm_Result2;            // +36 error code, or the result string (RXFF_RESULT, rc 0)
    STRPTR rm_Args[16];         // +40
    struct MsgPort *rm_PassPort;// +104
    STRPTR rm_CommAddr;         // +108 the host (port) name
    STRPTR rm_FileExt;          // +112 macro file extension
    LONG rm_Stdin;              // +116
    LONG rm_Stdout;             // +120
    LONG rm_avail;              // +124
};

// A clip list entry (and other resource nodes of the base): ln_Name is the clip's name,
// rr_Arg1 its value as an argument string.
struct RexxRsrc {
    struct Node rr_Node;        // +0
    WORD rr_Func;               // +14
    APTR rr_Base;               // +16
    LONG rr_Size;               // +20 bytes of the node with its name
    LONG rr_Arg1;               // +24
    LONG rr_Arg2;               // +28
};
TAVRO_PACK_END

TAVRO_LAYOUT(RexxArg, 16);
TAVRO_LAYOUT(RexxMsg, 128);
TAVRO_OFFSET(RexxMsg, rm_Action, 28);
TAVRO_OFFSET(RexxMsg, rm_Result1, 32);
TAVRO_OFFSET(RexxMsg, rm_Result2, 36);
TAVRO_OFFSET(RexxMsg, rm_Args, 40);
TAVRO_OFFSET(RexxMsg, rm_PassPort, 104);
TAVRO_OFFSET(RexxMsg, rm_CommAddr, 108);
TAVRO_OFFSET(RexxMsg, rm_FileExt, 112);
TAVRO_LAYOUT(RexxRsrc, 32);
TAVRO_OFFSET(RexxRsrc, rr_Arg1, 24);

#define ARG0(rmp) ((rmp)->rm_Args[0])

// rm_Action: the command code, modifier bits and the argument count in the low byte.
#define RXCODEMASK 0xFF000000
#define RXARGMASK 0x0000000F
#define RXCOMM 0x01000000     // a command line for a host
#define RXFUNC 0x02000000     // a function call
#define RXCLOSE 0x03000000
#define RXQUERY 0x04000000
#define RXADDFH 0x07000000
#define RXADDLIB 0x08000000
#define RXREMLIB 0x09000000
#define RXADDCON 0x0A000000   // add a clip: ARG0 name, ARG1 value
#define RXREMCON 0x0B000000   // remove a clip: ARG0 name
#define RXTCOPN 0x0C000000
#define RXTCCLS 0x0D000000

#define RXFB_NOIO 16
#define RXFB_RESULT 17
#define RXFB_STRING 18
#define RXFB_TOKEN 19
#define RXFB_NONRET 20
#define RXFF_NOIO (1L << RXFB_NOIO)
#define RXFF_RESULT (1L << RXFB_RESULT)   // the sender wants a result string
#define RXFF_STRING (1L << RXFB_STRING)   // ARG0 is the macro text itself
#define RXFF_TOKEN (1L << RXFB_TOKEN)
#define RXFF_NONRET (1L << RXFB_NONRET)

// The base's resource lists, under LockRexxBase.
#define RXSLIST_CLIPS 0

TAVRO_PACK_BEGIN
struct RxsLib {
    UBYTE rl_Frame[88];          // +0 the module's own record
    struct List rl_ClipList;     // +88 RexxRsrc nodes, by name
    struct List rl_VarList;      // +102 variables set from messages
    struct SignalSemaphore rl_Lock; // +116 LockRexxBase
};
TAVRO_PACK_END
TAVRO_OFFSET(RxsLib, rl_ClipList, 88);
TAVRO_OFFSET(RxsLib, rl_Lock, 116);

#endif
