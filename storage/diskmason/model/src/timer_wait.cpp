// Synchronous timer requests: waits of the SCSI layer and the format poll.
#include <diskmason/timer_wait.h>
#include <proto/exec.h>

LONG dm_timer_request(TimeVal *time, ULONG unit, UWORD command) {
    MsgPort *port = IExec->CreateMsgPort();
    if (!port) return -1;
    auto *request = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port, sizeof(TimeRequest)));
    if (!request) {
        IExec->DeleteMsgPort(port);
        return -1;
    }
    LONG result = IExec->OpenDevice(TIMERNAME, unit, &request->Request, 0);
    if (result == 0) {
        request->Request.io_Command = command;
        request->Time = *time;
        IExec->SetSignal(0, 1UL << port->mp_SigBit);
        result = IExec->DoIO(&request->Request);
        *time = request->Time;
        IExec->CloseDevice(&request->Request);
    }
    IExec->DeleteIORequest(&request->Request);
    IExec->DeleteMsgPort(port);
    return result;
}

LONG dm_wait(ULONG unit, ULONG seconds, ULONG microseconds) {
    TimeVal time = {seconds, microseconds};
    return dm_timer_request(&time, unit, TR_ADDREQUEST);
}
