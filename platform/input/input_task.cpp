// The input task: it owns the handler chain, executes the queued requests and sends a
// tick event down the chain every tenth of a second. There is no keyboard or mouse
// behind this stand-in: events come from IND_WRITEEVENT and IND_ADDEVENT (the test
// driver and the commodities library use them).
#include "input_private.h"
#include "../exec/kernel.h"
#include <devices/newstyle.h>
#include <interfaces/timer.h>
#include <cstring>

namespace tavro::input {
namespace {

// Runs the input device's own task. InputTaskMain builds two message ports and a timer request,
// reports the outcome to its creator, then loops: it passes a timer event to the handlers whenever
// the timer request comes back and executes the requests waiting at the request port. Both ports
// and Start raise the same signal bit, so one Wait covers ticks, requests and restarts. The
// running flag in the shared InputState gates the loop: while it is false the task leaves both
// ports alone. ExecuteRequest is the single switch that turns a command into a handler, event or
// settings operation and leaves the result in the request.
constexpr ULONG kTickMicros = 100000;

// The zero at the end is the terminator callers look for, as NSCMD_DEVICEQUERY hands out this
// table without a count. A command added to the switch in ExecuteRequest belongs here too, before
// the zero.
const UWORD kSupportedCommands[] = {CMD_RESET,      CMD_STOP,       CMD_START,      CMD_FLUSH,
                                    IND_ADDHANDLER, IND_REMHANDLER, IND_WRITEEVENT, IND_SETTHRESH,
                                    IND_SETPERIOD,  IND_SETMPORT,   IND_SETMTYPE,   IND_SETMTRIG,
                                    IND_ADDEVENT,   IND_GETTHRESH,  IND_GETPERIOD,  IND_GETHANDLERLIST,
                                    NSCMD_DEVICEQUERY, 0};

// Ports and requests of the task live as long as the system: kernel records.
MsgPort *NewPort(BYTE signal) {
    // The port is filled in by hand. It signals whichever task calls this, so the call has to be
    // made on the input task itself.
    auto *port = static_cast<MsgPort *>(KernelAlloc(sizeof(MsgPort), MEMF_CLEAR | MEMF_SHARED));
    if (!port) return nullptr;
    port->mp_Node.ln_Type = NT_MSGPORT;
    port->mp_Flags = PA_SIGNAL;
    port->mp_SigBit = UBYTE(signal);
    port->mp_SigTask = gIExec->FindTask(nullptr);
    // Cleared memory is not yet a valid empty list; GetMsg and PutMsg need the header's pointers
    // set up first.
    gIExec->NewList(&port->mp_MsgList);
    return port;
}

// There is one timer request, used again and again, so this may be called only when the request is
// not with the timer: once at start and then after each reply.
void SendTick() {
    InputState &s = State();
    s.tick->Request.io_Command = TR_ADDREQUEST;
    s.tick->Time = {0, kTickMicros};
    gIExec->SendIO(&s.tick->Request);
}

void HandleTick() {
    InputState &s = State();
    // The event is rebuilt for each tick because handlers may alter it, for example by linking a
    // further event to ie_NextEvent.
    s.tickEvent = InputEvent{};
    s.tickEvent.ie_Class = IECLASS_TIMER;
    s.tickEvent.ie_Qualifier = s.qualifier;
    DispatchEvent(&s.tickEvent);
    // The next tenth of a second is asked for after the handlers have run, so at most one tick is
    // ever outstanding.
    SendTick();
}

// Fails every request still waiting at the request port.
void FlushQueued() {
    InputState &s = State();
    // With interrupts off nobody can add or remove a request while the port is being emptied.
    gIExec->Disable();
    while (Message *m = gIExec->GetMsg(s.requestPort)) {
        // The error goes in before the reply, since the sender may reuse or free the request as
        // soon as it is replied.
        reinterpret_cast<IORequest *>(m)->io_Error = IOERR_ABORTED;
        gIExec->ReplyMsg(m);
    }
    gIExec->Enable();
}

void Start() {
    InputState &s = State();
    gIExec->Forbid();
    if (!s.running) {
        s.running = true;
        // While stopped, the task uses up signals without reading its ports. This extra signal
        // makes it look again at a tick or request that came in meanwhile. A device already
        // running gets none.
        gIExec->Signal(s.task, 1UL << s.eventPort->mp_SigBit);
    }
    gIExec->Permit();
}

// Valid for requests that really are a TimeRequest: Time begins right after the IORequest part,
// where an IOStdReq has io_Actual and io_Length.
TimeVal *RequestTime(IOStdReq *req) { return &reinterpret_cast<TimeRequest *>(req)->Time; }

// A setting of fixed size passed in io_Data; false (with io_Error set) when it is not.
bool SettingArgs(IOStdReq *req, ULONG size) {
    if (!req->io_Data) {
        req->io_Error = IOERR_BADADDRESS;
        return false;
    }
    if (req->io_Length != size) {
        req->io_Error = IOERR_BADLENGTH;
        return false;
    }
    return true;
}

bool TimeArgs(IOStdReq *req) {
    // A message length of zero is taken as not filled in and let through; a nonzero one has to
    // cover the whole TimeRequest.
    if (req->io_Message.mn_Length && req->io_Message.mn_Length < sizeof(TimeRequest)) {
        req->io_Error = IOERR_BADLENGTH;
        return false;
    }
    return true;
}

} // namespace

ULONG InputTaskMain(ULONG creatorWord) {
    InputState &s = State();
    auto *creator = reinterpret_cast<Task *>(creatorWord);
    Task *self = gIExec->FindTask(nullptr);
    BYTE signal = gIExec->AllocSignal(-1);
    s.eventPort = signal >= 0 ? NewPort(signal) : nullptr;
    // The request port gets the same signal bit as the event port. A negative bit number means
    // none was free, which leaves both ports null and ends in the failure path.
    s.requestPort = s.eventPort ? NewPort(signal) : nullptr;
    s.tick = static_cast<TimeRequest *>(KernelAlloc(sizeof(TimeRequest), MEMF_CLEAR | MEMF_SHARED));
    bool ok = s.eventPort && s.requestPort && s.tick;
    if (ok) {
        s.tick->Request.io_Message.mn_ReplyPort = s.eventPort;
        s.tick->Request.io_Message.mn_Length = sizeof(TimeRequest);
        ok = gIExec->OpenDevice(TIMERNAME, UNIT_VBLANK, &s.tick->Request, 0) == 0;
    }
    if (ok) {
        s.timer = reinterpret_cast<TimerIFace *>(
            gIExec->GetInterface(&s.tick->Request.io_Device->dd_Library, "main", 1, nullptr));
        ok = s.timer != nullptr;
    }
    if (!ok) {
        // The memory was cleared, so io_Device is still null if the device was never tried, and
        // CloseDevice is skipped.
        if (s.tick && s.tick->Request.io_Device) gIExec->CloseDevice(&s.tick->Request);
        KernelFree(s.tick);
        KernelFree(s.requestPort);
        KernelFree(s.eventPort);
        s.tick = nullptr;
        s.requestPort = s.eventPort = nullptr;
        gIExec->Signal(creator, SIGF_SINGLE); // user data still 0: failed
        return 0;
    }
    // The success mark has to be written before the signal, because the creator may look at it as
    // soon as it wakes.
    self->tc_UserData = reinterpret_cast<APTR>(1);
    gIExec->Signal(creator, SIGF_SINGLE);
    SendTick();
    for (;;) {
        gIExec->Wait(1UL << s.eventPort->mp_SigBit);
        // A tick that returns while stopped stays at the event port and is not sent again, so
        // ticking pauses until Start signals.
        if (!s.running) continue;
        while (Message *m = gIExec->GetMsg(s.eventPort))
            if (m == &s.tick->Request.io_Message) HandleTick();
        // The flag is tested before each request: when one of them is CMD_STOP, it is still
        // replied and the rest stay queued for the next start.
        while (s.running) {
            Message *m = gIExec->GetMsg(s.requestPort);
            if (!m) break;
            ExecuteRequest(reinterpret_cast<IOStdReq *>(m));
            gIExec->ReplyMsg(m);
        }
    }
}

void ExecuteRequest(IOStdReq *req) {
    InputState &s = State();
    // Cleared first, so the branches below need to write io_Error only when something fails.
    req->io_Error = 0;
    switch (req->io_Command) {
    case CMD_RESET:
        // Start acts only on a stopped device, so the flag is cleared first to make sure it
        // signals. A reset therefore also restarts a stopped device; handlers and settings are
        // kept.
        s.running = false;
        FlushQueued();
        Start();
        break;
    case CMD_STOP:
        gIExec->Forbid();
        s.running = false;
        gIExec->Permit();
        break;
    case CMD_START: Start(); break;
    case CMD_FLUSH: FlushQueued(); break;
    case IND_ADDHANDLER:
    case IND_REMHANDLER:
        if (!req->io_Data) {
            req->io_Error = IOERR_BADADDRESS;
            break;
        }
        if (req->io_Command == IND_ADDHANDLER) AddHandler(static_cast<Interrupt *>(req->io_Data));
        else RemoveHandler(static_cast<Interrupt *>(req->io_Data));
        break;
    case IND_WRITEEVENT:
        // The length must be exactly one event; IND_ADDEVENT below takes an array instead.
        if (SettingArgs(req, sizeof(InputEvent))) DispatchEvent(static_cast<InputEvent *>(req->io_Data));
        break;
    case IND_ADDEVENT:
        if (!req->io_Data) {
            req->io_Error = IOERR_BADADDRESS;
        } else if (req->io_Length && req->io_Length < sizeof(InputEvent)) {
            req->io_Error = IOERR_BADLENGTH;
        } else {
            req->io_Actual = AddEvents(static_cast<InputEvent *>(req->io_Data), req->io_Length);
        }
        break;
    case IND_SETTHRESH:
    case IND_SETPERIOD:
        if (!TimeArgs(req)) break;
        // A TimeVal is two words. Forbid keeps another task from seeing the new seconds with the
        // old microseconds.
        gIExec->Forbid();
        (req->io_Command == IND_SETTHRESH ? s.threshold : s.period) = *RequestTime(req);
        gIExec->Permit();
        break;
    case IND_GETTHRESH:
    case IND_GETPERIOD:
        if (!TimeArgs(req)) break;
        gIExec->Forbid();
        *RequestTime(req) = req->io_Command == IND_GETTHRESH ? s.threshold : s.period;
        gIExec->Permit();
        break;
    // There is no game port behind the stand-in: the settings are kept for whoever asks.
    case IND_SETMPORT:
        if (SettingArgs(req, 1)) s.mousePort = *static_cast<UBYTE *>(req->io_Data);
        break;
    case IND_SETMTYPE:
        if (SettingArgs(req, 1)) s.mouseType = *static_cast<UBYTE *>(req->io_Data);
        break;
    case IND_SETMTRIG:
        if (SettingArgs(req, sizeof s.trigger)) memcpy(s.trigger, req->io_Data, sizeof s.trigger);
        break;
    case IND_GETHANDLERLIST:
        // The caller receives the address of the live list, not a copy, so it sees later changes
        // to the chain.
        if (!req->io_Data) {
            req->io_Error = IOERR_BADADDRESS;
        } else if (req->io_Length < sizeof(APTR)) {
            req->io_Error = IOERR_BADLENGTH;
        } else {
            *static_cast<List **>(req->io_Data) = &s.handlers;
        }
        break;
    case NSCMD_DEVICEQUERY:
        if (!req->io_Data) {
            req->io_Error = IOERR_BADADDRESS;
        } else if (req->io_Length < sizeof(NSDeviceQueryResult)) {
            req->io_Error = IOERR_BADLENGTH;
        } else {
            auto *q = static_cast<NSDeviceQueryResult *>(req->io_Data);
            q->SizeAvailable = sizeof(NSDeviceQueryResult);
            q->DeviceType = NSDEVTYPE_INPUT;
            q->DeviceSubType = 0;
            q->SupportedCommands = kSupportedCommands;
            req->io_Actual = sizeof(NSDeviceQueryResult);
        }
        break;
    default: req->io_Error = IOERR_NOCMD; break;
    }
}

} // namespace tavro::input
