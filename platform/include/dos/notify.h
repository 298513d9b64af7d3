#ifndef DOS_NOTIFY_H
#define DOS_NOTIFY_H
// Notification of changes to a file or a variable.
#include <dos/dos.h>
#include <exec/ports.h>

TAVRO_PACK_BEGIN
struct NotifyRequest {
    UBYTE *nr_Name;     // +0  what to watch, as given
    UBYTE *nr_FullName; // +4  dos's full name of it
    ULONG nr_UserData;  // +8
    ULONG nr_Flags;     // +12 NRF_*
    union {
        struct {
            struct MsgPort *nr_Port; // +16
        } nr_Msg;
        struct {
            struct Task *nr_Task;    // +16
            UBYTE nr_SignalNum;      // +20
            UBYTE nr_pad[3];
        } nr_Signal;
    } nr_stuff;
    ULONG nr_Reserved[4];        // +24
    ULONG nr_MsgCount;           // +40 messages sent and not replied
    struct MsgPort *nr_Handler;  // +44
};

struct NotifyMessage {
    struct Message nm_ExecMessage; // +0
    ULONG nm_Class;                // +20 NOTIFY_CLASS
    UWORD nm_Code;                 // +24 NOTIFY_CODE
    struct NotifyRequest *nm_NReq; // +26
    ULONG nm_DoNotTouch;           // +30
    ULONG nm_DoNotTouch2;          // +34
};
TAVRO_PACK_END
TAVRO_LAYOUT(NotifyRequest, 48);
TAVRO_OFFSET(NotifyRequest, nr_stuff, 16);
TAVRO_OFFSET(NotifyRequest, nr_MsgCount, 40);
TAVRO_LAYOUT(NotifyMessage, 38);
TAVRO_OFFSET(NotifyMessage, nm_NReq, 26);

#define NOTIFY_CLASS 0x40000000
#define NOTIFY_CODE 0x1234

#define NRB_SEND_MESSAGE 0
#define NRB_SEND_SIGNAL 1
#define NRB_WAIT_REPLY 3
#define NRB_NOTIFY_INITIAL 4
#define NRF_SEND_MESSAGE (1 << NRB_SEND_MESSAGE)
#define NRF_SEND_SIGNAL (1 << NRB_SEND_SIGNAL)
#define NRF_WAIT_REPLY (1 << NRB_WAIT_REPLY)
#define NRF_NOTIFY_INITIAL (1 << NRB_NOTIFY_INITIAL)
#define NR_HANDLER_FLAGS 0xFFFF0000 // bits the handler keeps for itself

#endif
