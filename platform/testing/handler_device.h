#ifndef TAVRO_TESTING_HANDLER_DEVICE_H
#define TAVRO_TESTING_HANDLER_DEVICE_H
// Ends a mounted device's handler with an end packet and waits until its process is gone,
// so the next use of the device starts it afresh.
#include <proto/dos.h>
#include <proto/exec.h>
#include <dos/dosextens.h>

namespace tavro::testing {

inline void StopHandlerDevice(const char *device) {
    DosList *dl = IDOS->FindDosEntry(IDOS->LockDosList(LDF_DEVICES | LDF_READ), device, LDF_DEVICES);
    MsgPort *port = dl ? dl->dol_Task : nullptr;
    IDOS->UnLockDosList(LDF_DEVICES | LDF_READ);
    if (!port) return;
    MsgPort *reply = IExec->CreateMsgPort();
    StandardPacket sp{};
    sp.sp_Msg.mn_Node.ln_Name = reinterpret_cast<char *>(&sp.sp_Pkt);
    sp.sp_Msg.mn_ReplyPort = reply;
    sp.sp_Pkt.dp_Link = &sp.sp_Msg;
    sp.sp_Pkt.dp_Port = reply;
    sp.sp_Pkt.dp_Type = ACTION_DIE;
    IExec->PutMsg(port, &sp.sp_Msg);
    IExec->WaitPort(reply);
    IExec->GetMsg(reply);
    IExec->DeleteMsgPort(reply);
    while (IExec->FindTask(device)) IDOS->Delay(1);
}

} // namespace tavro::testing

#endif
