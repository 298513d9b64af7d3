#ifndef DISKMASON_REQUEST_H
#define DISKMASON_REQUEST_H
// The two steps every front end takes with a request: filling in its frame and handing
// it to the engine's public port.
#include <diskmason/protocol.h>
#include <proto/exec.h>

// A fresh request for `command` on `device`, to come back to `reply`; the arguments are
// the caller's to fill in before posting.
inline void dm_fill_request(DM_MSG *msg, struct MsgPort *reply, ULONG command, ULONG device = 0) {
    *msg = DM_MSG{};
    msg->dm_Message.mn_Node.ln_Type = NT_MESSAGE;
    msg->dm_Message.mn_ReplyPort = reply;
    msg->dm_Message.mn_Length = sizeof(DM_MSG);
    msg->dm_Magic = DM_MAGIC;
    msg->dm_Device = device;
    msg->dm_Command = command;
}

// Posts the request to the engine; FALSE when no engine is running.
inline BOOL dm_post_request(DM_MSG *msg) {
    // The port may go at any time: it is looked up and used without a switch between.
    IExec->Forbid();
    struct MsgPort *engine = IExec->FindPort(DM_PORT_NAME);
    if (engine) IExec->PutMsg(engine, &msg->dm_Message);
    IExec->Permit();
    return engine != nullptr;
}

#endif
