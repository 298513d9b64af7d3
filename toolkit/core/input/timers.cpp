// Timer requests for the toolkit's loops: each on a reply port of its own.
#include "../frame/utility_helpers.h"

// Makes and frees timer requests that each own a reply port. The device is opened last; a failure
// on the way frees what exists and gives null.
TimeRequest *KELP_CreateTimer(ULONG unit) {
    MsgPort *port = IExec->CreateMsgPort();
    if (!port) return nullptr;
    auto *request = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port, sizeof(TimeRequest)));
    if (request && IExec->OpenDevice(TIMERNAME, unit, &request->Request, 0) == 0) return request;
    if (request) IExec->DeleteIORequest(&request->Request);
    IExec->DeleteMsgPort(port);
    return nullptr;
}

void KELP_DeleteTimer(TimeRequest *request) {
    if (!request) return;
    // Read first, since the request holding the port's address is freed before the port.
    MsgPort *port = request->Request.io_Message.mn_ReplyPort;
    if (request->Request.io_Device) IExec->CloseDevice(&request->Request);
    IExec->DeleteIORequest(&request->Request);
    IExec->DeleteMsgPort(port);
}
