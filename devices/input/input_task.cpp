// The input task "input.device": it reads the keyboard (two alternating one-event reads)
// and the game port (eight events at a time), sends a tick every tenth of a second and
// the repeats of a held key, and executes the queued requests.
#include "input_base.h"
#include <devices/gameport.h>
#include <interfaces/timer.h>
#include <proto/exec.h>

namespace input {
namespace {

constexpr ULONG kStartSignal = 0x10;
constexpr ULONG kTickMicros = 100000;
constexpr char kGamePortName[] = "gameport.device", kKeyboardName[] = "keyboard.device";

IORequest *Io(IOStdReq *r) { return reinterpret_cast<IORequest *>(r); }

// Takes back a request that may still be out (aborted if not done) and waits for it.
void Cancel(IORequest *io, UWORD &sent) {
    if (!sent) return;
    if (!IExec->CheckIO(io)) IExec->AbortIO(io);
    IExec->WaitIO(io);
    sent = 0;
}

void SendTick(InputBase *ib) {
    ib->tick->Request.io_Command = TR_ADDREQUEST;
    ib->tick->Time = {0, kTickMicros};
    IExec->SendIO(&ib->tick->Request);
    ib->tickSent = 1;
}

void SendGameRead(InputBase *ib) {
    ib->gameRequest->io_Command = GPD_READEVENT;
    ib->gameRequest->io_Data = ib->gameEvents;
    ib->gameRequest->io_Length = sizeof ib->gameEvents;
    IExec->SendIO(Io(ib->gameRequest));
    ib->gameReadSent = 1;
}

void SendKeyRead(InputBase *ib) {
    UWORD i = ib->nextKeyRequest;
    IOStdReq *r = ib->keyRequest[i];
    r->io_Command = KBD_READEVENT;
    r->io_Data = &ib->keyEvents[i];
    r->io_Length = sizeof(InputEvent);
    IExec->SendIO(Io(r));
    ib->keySent[i] = 1;
    ib->nextKeyRequest ^= 1;
}

BYTE OpenKeyboard(InputBase *ib) {
    const char *name = ib->keyDeviceName ? ib->keyDeviceName : kKeyboardName;
    BYTE error = IExec->OpenDevice(name, ib->keyUnit, Io(ib->keyRequest[0]), 0);
    if (error) return error;
    ib->keyOpen = 1;
    ib->keyRequest[1]->io_Device = ib->keyRequest[0]->io_Device;
    ib->keyRequest[1]->io_Unit = ib->keyRequest[0]->io_Unit;
    return 0;
}

void HandleTick(InputBase *ib) {
    ib->tickSent = 0;
    InputEvent &e = ib->tickEvent;
    e = InputEvent{};
    e.ie_Class = IECLASS_TIMER;
    e.ie_Qualifier = ib->qualifier;
    Dispatch(ib, &e);
    SendTick(ib);
}

void HandleGamePort(InputBase *ib) {
    ib->gameReadSent = 0;
    IOStdReq *r = ib->gameRequest;
    if (r->io_Data) {
        ULONG count = r->io_Actual / sizeof(InputEvent);
        if (count > kGamePortEvents) count = kGamePortEvents;
        for (ULONG i = 0; i < count;) {
            ULONG last = MergeMouseRun(ib, ib->gameEvents, i, count);
            TrackMouseQualifier(ib, ib->gameEvents[last]);
            Dispatch(ib, &ib->gameEvents[last]);
            i = last + 1;
        }
    }
    if (ib->gameOpen) SendGameRead(ib);
}

void HandleKeyboard(InputBase *ib, int which) {
    ib->keySent[which] = 0;
    IOStdReq *r = ib->keyRequest[which];
    if (r->io_Data && !r->io_Error && r->io_Actual >= sizeof(InputEvent))
        KeyboardEvent(ib, static_cast<InputEvent *>(r->io_Data));
    if (ib->keyOpen) SendKeyRead(ib);
}

void HandleEvent(InputBase *ib, Message *m) {
    if (m == &ib->tick->Request.io_Message) HandleTick(ib);
    else if (m == &ib->repeat->Request.io_Message) RepeatEvent(ib);
    else if (m == &ib->gameRequest->io_Message) HandleGamePort(ib);
    else if (m == &ib->keyRequest[0]->io_Message) HandleKeyboard(ib, 0);
    else if (m == &ib->keyRequest[1]->io_Message) HandleKeyboard(ib, 1);
}

void FreeAll(InputBase *ib) {
    if (ib->ITimer) IExec->DropInterface(reinterpret_cast<Interface *>(ib->ITimer));
    ib->ITimer = nullptr;
    if (ib->tick && ib->tick->Request.io_Device) IExec->CloseDevice(&ib->tick->Request);
    if (ib->keyRequest[0] && ib->keyOpen) IExec->CloseDevice(Io(ib->keyRequest[0]));
    IExec->DeleteIORequest(&ib->tick->Request);
    IExec->DeleteIORequest(&ib->repeat->Request);
    IExec->DeleteIORequest(Io(ib->gameRequest));
    IExec->DeleteIORequest(Io(ib->keyRequest[0]));
    IExec->DeleteIORequest(Io(ib->keyRequest[1]));
    IExec->DeleteMsgPort(ib->eventPort);
    ib->eventPort = nullptr;
}

bool StartUp(InputBase *ib) {
    ib->eventPort = IExec->CreateMsgPort();
    if (!ib->eventPort) return false;
    ib->requestPort.mp_Node.ln_Type = NT_MSGPORT;
    ib->requestPort.mp_Node.ln_Name = const_cast<STRPTR>(INPUTNAME);
    ib->requestPort.mp_Flags = PA_SIGNAL;
    ib->requestPort.mp_SigBit = ib->eventPort->mp_SigBit;
    ib->requestPort.mp_SigTask = ib->eventPort->mp_SigTask;
    IExec->NewList(&ib->requestPort.mp_MsgList);
    ib->tick = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(ib->eventPort, sizeof(TimeRequest)));
    ib->repeat = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(ib->eventPort, sizeof(TimeRequest)));
    ib->gameRequest = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(ib->eventPort, sizeof(IOStdReq)));
    for (IOStdReq *&r : ib->keyRequest)
        r = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(ib->eventPort, sizeof(IOStdReq)));
    if (!ib->tick || !ib->repeat || !ib->gameRequest || !ib->keyRequest[0] || !ib->keyRequest[1]) return false;
    if (IExec->OpenDevice(TIMERNAME, UNIT_VBLANK, &ib->tick->Request, 0) != 0) {
        ib->tick->Request.io_Device = nullptr;
        return false;
    }
    ib->ITimer = reinterpret_cast<TimerIFace *>(
        IExec->GetInterface(&ib->tick->Request.io_Device->dd_Library, "main", 1, nullptr));
    if (!ib->ITimer) return false;
    ib->repeat->Request.io_Device = ib->tick->Request.io_Device;
    ib->repeat->Request.io_Unit = ib->tick->Request.io_Unit;
    OpenKeyboard(ib); // without a keyboard the device runs without key events
    return true;
}

} // namespace

void SendGameCommand(InputBase *ib, UWORD command, APTR data, ULONG length, BYTE *error) {
    ib->gameRequest->io_Command = command;
    ib->gameRequest->io_Data = data;
    ib->gameRequest->io_Length = length;
    BYTE e = IExec->DoIO(Io(ib->gameRequest));
    if (error) *error = e;
}

BYTE ReopenGamePort(InputBase *ib) {
    if (ib->gameOpen) {
        Cancel(Io(ib->gameRequest), ib->gameReadSent);
        IExec->CloseDevice(Io(ib->gameRequest));
        ib->gameOpen = 0;
    }
    const char *name = ib->gameDeviceName ? ib->gameDeviceName : kGamePortName;
    BYTE error = IExec->OpenDevice(name, ib->mousePort, Io(ib->gameRequest), 0);
    if (error) return error;
    ib->gameOpen = 1;
    SendGameCommand(ib, GPD_SETCTYPE, &ib->controllerType, 1, nullptr);
    SendGameCommand(ib, GPD_SETTRIGGER, ib->trigger, sizeof ib->trigger, nullptr);
    SendGameRead(ib);
    return 0;
}

BYTE ReopenKeyboard(InputBase *ib) {
    Cancel(Io(ib->keyRequest[1]), ib->keySent[1]);
    Cancel(Io(ib->keyRequest[0]), ib->keySent[0]);
    if (ib->keyOpen) {
        IExec->CloseDevice(Io(ib->keyRequest[0]));
        ib->keyOpen = 0;
    }
    BYTE error = OpenKeyboard(ib);
    if (error) return error;
    SendKeyRead(ib);
    SendKeyRead(ib);
    return 0;
}

ULONG TaskEntry(ULONG base, ULONG creatorWord) {
    auto *ib = reinterpret_cast<InputBase *>(base);
    auto *creator = reinterpret_cast<Task *>(creatorWord);
    Task *self = IExec->FindTask(nullptr);
    ib->flags |= 1;
    if (!StartUp(ib)) {
        FreeAll(ib);
        IExec->Signal(creator, kStartSignal); // user data still 0: failed
        return 0;
    }
    self->tc_UserData = reinterpret_cast<APTR>(1);
    IExec->Signal(creator, kStartSignal);

    ULONG signal = 1UL << ib->eventPort->mp_SigBit;
    IExec->Wait(signal); // the first request to the device
    ReopenGamePort(ib);
    SendTick(ib);
    if (ib->keyOpen) {
        SendKeyRead(ib);
        SendKeyRead(ib);
    }
    for (bool pending = true;; pending = false) {
        if (!pending) IExec->Wait(signal);
        if (!(ib->flags & 1)) continue;
        while (Message *m = IExec->GetMsg(ib->eventPort)) HandleEvent(ib, m);
        while (Message *m = IExec->GetMsg(&ib->requestPort)) {
            ExecuteRequest(ib, reinterpret_cast<IOStdReq *>(m));
            IExec->ReplyMsg(m);
        }
    }
}

} // namespace input
