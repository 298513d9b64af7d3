#ifndef KELMASTER_REXX_PORT_H
#define KELMASTER_REXX_PORT_H
// An application's REXX port: the port, the REXX system library it was opened with, and
// the messages sent through it whose replies have not come back.
#include <exec/ports.h>
#include <rexx/storage.h>

struct KEL_RexxPort {
    struct MsgPort *port;
    struct Library *library;
    struct RexxSysIFace *iface;
    LONG outstanding;
    CONST_STRPTR hostName;
    char errorVariable[28];
    char extension[8];
};

// Opens the port under the name (not copied); 0 when the port or the library cannot be had.
KEL_RexxPort *KELR_InitTRexx(CONST_STRPTR portName, CONST_STRPTR extension);
// Waits for the replies still outstanding, refuses late commands, and frees everything.
void KELR_FreeTRexx(KEL_RexxPort *rp);
ULONG KELR_TRexxSignal(KEL_RexxPort *rp);
// The next command; 0 when there is none or a reply with code 0 was taken,
// kRexxReplyFailed for a reply with another code.
struct RexxMsg *KELR_GetTRexxMsg(KEL_RexxPort *rp);
void KELR_ReplyTRexxMsg(KEL_RexxPort *rp, struct RexxMsg *msg, CONST_STRPTR result, LONG rc);
ULONG KELR_SetTRexxLastError(KEL_RexxPort *rp, struct RexxMsg *msg, CONST_STRPTR text);
// Sends the command to the REXX host; 1 when sent.
ULONG KELR_SendTRexxMsg(KEL_RexxPort *rp, CONST_STRPTR command, BOOL isString);
inline struct RexxMsg *const kRexxReplyFailed = reinterpret_cast<struct RexxMsg *>(-1);

#endif
