// input.device's commands. They run on the input task, or in the caller when sent quick
// (those outside the always-queued set); each answers with io_Error.
#include "input_base.h"
#include <devices/gameport.h>
#include <devices/newstyle.h>
#include <interfaces/utility.h>
#include <proto/exec.h>
#include <cstring>

namespace input {
namespace {

// Handed out by NSCMD_DEVICEQUERY as a pointer, so it has to outlive the request, and the closing
// 0 marks its end. Keep it in step with the cases of ExecuteRequest.
const UWORD kSupportedCommands[] = {CMD_RESET,       CMD_STOP,       CMD_START,        CMD_FLUSH,
                                    IND_ADDHANDLER,  IND_REMHANDLER, IND_WRITEEVENT,   IND_SETTHRESH,
                                    IND_SETPERIOD,   IND_SETMPORT,   IND_SETMTYPE,     IND_SETMTRIG,
                                    IND_SETMDEVICE,  IND_SETKDEVICE, IND_ADDEVENT,     IND_GETTHRESH,
                                    IND_GETPERIOD,   IND_GETMDEVICE, IND_GETKDEVICE,   IND_GETHANDLERLIST,
                                    IND_ADDNOTIFY,   IND_ADDNOTIFYNOW, IND_REMNOTIFY,  NSCMD_DEVICEQUERY,
                                    0};
constexpr ULONG kHookSize = sizeof(Hook);
// Stand in wherever the stored device name is null, which is how the base records that the default
// is in use.
constexpr char kGamePortName[] = "gameport.device", kKeyboardName[] = "keyboard.device";

// The time of IND_SETTHRESH and friends sits where a timer request keeps it.
TimeVal *RequestTime(IOStdReq *req) { return &reinterpret_cast<TimeRequest *>(req)->Time; }

// io_Data first, then io_Length: false (with io_Error set) when either is wrong.
bool Args(IOStdReq *req, ULONG length, bool atLeast = false) {
    if (!req->io_Data) {
        req->io_Error = IOERR_BADADDRESS;
        return false;
    }
    // Exact by default: IND_SETMPORT takes a length of 1 and nothing else. With atLeast, a larger
    // buffer passes too, as for a hook embedded in a longer structure.
    if (atLeast ? req->io_Length < length : req->io_Length != length) {
        req->io_Error = IOERR_BADLENGTH;
        return false;
    }
    return true;
}

// Sets bit 0 of flags, the running bit, and wakes the input task through its event port's signal.
// The signal goes out just on the change from stopped to running. Forbid keeps the test and the
// set together, since a quick command runs in the caller's task.
void Start(InputBase *ib) {
    IExec->Forbid();
    if (!(ib->flags & 1)) {
        ib->flags |= 1;
        if (ib->task && ib->eventPort) IExec->Signal(ib->task, 1UL << ib->eventPort->mp_SigBit);
    }
    IExec->Permit();
}

// Compares addresses, not contents. A hook is linked through its h_MinNode, which has just the two
// links; the cast to Node is good for walking, AddTail and Remove, but not for the type, priority
// or name fields.
bool HookListed(InputBase *ib, Hook *hook) {
    for (Node *n = ib->notifyHooks.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n == reinterpret_cast<Node *>(&hook->h_MinNode)) return true;
    return false;
}

// Stops the game port's read, sends a setting to the unit and reads again.
BYTE SendGameSetting(InputBase *ib, UWORD command, APTR data, ULONG length) {
    if (!ib->gameOpen) return 0; // kept: the next unit opened gets it
    if (ib->gameReadSent) {
        // A read that has already finished needs no abort, but WaitIO is needed either way: it
        // takes the reply off the port before the request is used again.
        if (!IExec->CheckIO(reinterpret_cast<IORequest *>(ib->gameRequest)))
            IExec->AbortIO(reinterpret_cast<IORequest *>(ib->gameRequest));
        IExec->WaitIO(reinterpret_cast<IORequest *>(ib->gameRequest));
        ib->gameReadSent = 0;
    }
    BYTE error = 0;
    SendGameCommand(ib, command, data, length, &error);
    // The read is sent again even if the setting failed, so game port events keep coming and the
    // error goes to the caller alone.
    ib->gameRequest->io_Command = GPD_READEVENT;
    ib->gameRequest->io_Data = ib->gameEvents;
    ib->gameRequest->io_Length = sizeof ib->gameEvents;
    IExec->SendIO(reinterpret_cast<IORequest *>(ib->gameRequest));
    ib->gameReadSent = 1;
    return error;
}

// The copy includes the final zero and belongs to the caller, who frees it with FreeVec. Null
// means no memory.
STRPTR CopyName(const char *name) {
    size_t n = strlen(name) + 1;
    auto *copy = static_cast<STRPTR>(IExec->AllocVec(ULONG(n), MEMF_SHARED));
    if (copy) memcpy(copy, name, n);
    return copy;
}

// A new game-port or keyboard device: on failure the default one at unit 0 takes its
// place and the first error is reported.
BYTE SelectDevice(InputBase *ib, const InputDeviceSpec *spec, bool keyboard) {
    if (!spec->ids_Name) return INPUTERR_NONAME;
    // Copied before the old name is freed, so running out of memory leaves the current device as
    // it was.
    STRPTR copy = CopyName(spec->ids_Name);
    if (!copy) return INPUTERR_NOMEMORY;
    // A reference to the field in the base, so the assignments below change what the reopen
    // functions find there.
    STRPTR &name = keyboard ? ib->keyDeviceName : ib->gameDeviceName;
    IExec->FreeVec(name);
    name = copy;
    if (keyboard) ib->keyUnit = spec->ids_Unit;
    else ib->mousePort = UBYTE(spec->ids_Unit);
    BYTE error = keyboard ? ReopenKeyboard(ib) : ReopenGamePort(ib);
    if (error) {
        // A null name selects the default device. It is cleared before the reopen, while the copy
        // is freed after it, so the base never points to freed memory. The second reopen's own
        // error is dropped in favour of the first.
        name = nullptr;
        if (keyboard) {
            ib->keyUnit = 0;
            ReopenKeyboard(ib);
        } else {
            ib->mousePort = 0;
            ReopenGamePort(ib);
        }
        IExec->FreeVec(copy);
        return error;
    }
    Notify(ib, keyboard ? INPUTNOTIFY_KDEVICE : INPUTNOTIFY_MDEVICE);
    return 0;
}

// Copies the name into the caller's buffer, terminator included: "gameport.device" has 15
// characters and needs a size of 16. If the buffer is too small, neither name nor unit is written.
BYTE GetDevice(InputBase *ib, InputDeviceSpec *spec, bool keyboard) {
    if (!spec->ids_Name) return INPUTERR_NONAME;
    const char *name = keyboard ? (ib->keyDeviceName ? ib->keyDeviceName : kKeyboardName)
                                : (ib->gameDeviceName ? ib->gameDeviceName : kGamePortName);
    size_t n = strlen(name) + 1;
    if (n > spec->ids_BufferSize) return INPUTERR_BUFFERSMALL;
    memcpy(spec->ids_Name, name, n);
    spec->ids_Unit = keyboard ? ib->keyUnit : ib->mousePort;
    return 0;
}

} // namespace

// Tells one hook, or every listed hook when only is null, the current value for this kind. The
// value is read from the base, so callers must store the new one first. An unknown kind calls
// nobody.
void Notify(InputBase *ib, ULONG kind, Hook *only) {
    InputNotifyMsg msg{};
    msg.inm_Kind = kind;
    switch (kind) {
    case INPUTNOTIFY_THRESH: msg.inm_Data.inm_Time = ib->threshold; break;
    case INPUTNOTIFY_PERIOD: msg.inm_Data.inm_Time = ib->period; break;
    case INPUTNOTIFY_MPORT: msg.inm_Data.inm_Value = ib->mousePort; break;
    case INPUTNOTIFY_MTYPE: msg.inm_Data.inm_Value = ib->controllerType; break;
    case INPUTNOTIFY_MTRIG: memcpy(msg.inm_Data.inm_Trigger, ib->trigger, sizeof ib->trigger); break;
    case INPUTNOTIFY_MDEVICE:
        // The hook gets a pointer to the base's own string, which SelectDevice frees at the next
        // change of device; a hook that needs the name for longer must copy it.
        msg.inm_Data.inm_Device.inm_Name = ib->gameDeviceName ? ib->gameDeviceName : kGamePortName;
        msg.inm_Data.inm_Device.inm_Unit = ib->mousePort;
        break;
    case INPUTNOTIFY_KDEVICE:
        msg.inm_Data.inm_Device.inm_Name = ib->keyDeviceName ? ib->keyDeviceName : kKeyboardName;
        msg.inm_Data.inm_Device.inm_Unit = ib->keyUnit;
        break;
    default: return;
    }
    if (only) {
        ib->IUtility->CallHookPkt(only, nullptr, &msg);
        return;
    }
    for (Node *n = ib->notifyHooks.lh_Head; n->ln_Succ;) {
        // Fetched before the call, so a hook may take itself off the list from inside it.
        Node *next = n->ln_Succ;
        ib->IUtility->CallHookPkt(reinterpret_cast<Hook *>(n), nullptr, &msg);
        n = next;
    }
}

// Answers every request still waiting at the port with IOERR_ABORTED. Disable keeps others from
// adding to the queue until it is empty.
void FlushQueued(InputBase *ib) {
    IExec->Disable();
    while (Message *m = IExec->GetMsg(&ib->requestPort)) {
        reinterpret_cast<IORequest *>(m)->io_Error = IOERR_ABORTED;
        IExec->ReplyMsg(m);
    }
    IExec->Enable();
}

// Runs one command and leaves its result in req; replying is left to the caller. io_Error starts
// at 0, so each case just has to set it on failure.
void ExecuteRequest(InputBase *ib, IOStdReq *req) {
    req->io_Error = 0;
    switch (req->io_Command) {
    case CMD_RESET:
        // The bit has to be cleared first: Start does nothing when it is already set, and the task
        // would get no signal. Handlers, hooks and settings survive a reset.
        ib->flags &= UBYTE(~1);
        FlushQueued(ib);
        Start(ib);
        break;
    case CMD_STOP:
        IExec->Forbid();
        ib->flags &= UBYTE(~1);
        IExec->Permit();
        break;
    case CMD_START: Start(ib); break;
    case CMD_FLUSH: FlushQueued(ib); break;
    case IND_ADDHANDLER: {
        if (!req->io_Data) {
            req->io_Error = IOERR_BADADDRESS;
            break;
        }
        auto *node = static_cast<Interrupt *>(req->io_Data);
        // Adding a handler twice is silently accepted without effect; linking the same node a
        // second time would break the chain.
        if (InChain(ib, &node->is_Node)) break;
        node->is_Node.ln_Type = IExec->IsNative(node->is_Code) ? NT_EXTINTERRUPT : NT_INTERRUPT;
        // Enqueue sorts by priority, so a new handler goes behind those of equal priority.
        IExec->Enqueue(&ib->handlers, &node->is_Node);
        break;
    }
    case IND_REMHANDLER:
        // Removing a handler that isn't in the chain is no error, but it must be skipped, because
        // Remove would write through stale links.
        if (!req->io_Data) req->io_Error = IOERR_BADADDRESS;
        else if (InChain(ib, static_cast<Node *>(req->io_Data))) IExec->Remove(static_cast<Node *>(req->io_Data));
        break;
    case IND_WRITEEVENT:
        if (Args(req, sizeof(InputEvent))) Dispatch(ib, static_cast<InputEvent *>(req->io_Data));
        break;
    case IND_SETTHRESH:
    case IND_SETPERIOD: {
        bool thresh = req->io_Command == IND_SETTHRESH;
        // A time is two longwords, and Forbid keeps other tasks from seeing half of it changed.
        // The hooks run under the same Forbid, so they see the value just set; a hook that waits
        // would break that protection. The time sits in the request itself, which must therefore
        // be as large as a TimeRequest.
        IExec->Forbid();
        (thresh ? ib->threshold : ib->period) = *RequestTime(req);
        Notify(ib, thresh ? INPUTNOTIFY_THRESH : INPUTNOTIFY_PERIOD);
        IExec->Permit();
        break;
    }
    case IND_GETTHRESH:
    case IND_GETPERIOD:
        IExec->Forbid();
        *RequestTime(req) = req->io_Command == IND_GETTHRESH ? ib->threshold : ib->period;
        IExec->Permit();
        break;
    case IND_SETMPORT:
        if (!Args(req, 1)) break;
        // Stored before the reopen, because ReopenGamePort is given nothing but the base.
        ib->mousePort = *static_cast<UBYTE *>(req->io_Data);
        req->io_Error = ReopenGamePort(ib);
        if (!req->io_Error) Notify(ib, INPUTNOTIFY_MPORT);
        break;
    case IND_SETMTYPE:
        if (!Args(req, 1)) break;
        ib->controllerType = *static_cast<UBYTE *>(req->io_Data);
        // Sends the base's own copy, not the caller's byte. With no game port open this answers 0,
        // so the hooks are told of the new type all the same.
        req->io_Error = SendGameSetting(ib, GPD_SETCTYPE, &ib->controllerType, 1);
        if (!req->io_Error) Notify(ib, INPUTNOTIFY_MTYPE);
        break;
    case IND_SETMTRIG:
        if (!Args(req, sizeof ib->trigger)) break;
        memcpy(ib->trigger, req->io_Data, sizeof ib->trigger);
        req->io_Error = SendGameSetting(ib, GPD_SETTRIGGER, ib->trigger, sizeof ib->trigger);
        if (!req->io_Error) Notify(ib, INPUTNOTIFY_MTRIG);
        break;
    case IND_SETMDEVICE:
    case IND_SETKDEVICE:
        if (Args(req, sizeof(InputDeviceSpec)))
            req->io_Error = SelectDevice(ib, static_cast<InputDeviceSpec *>(req->io_Data),
                                         req->io_Command == IND_SETKDEVICE);
        break;
    case IND_GETMDEVICE:
    case IND_GETKDEVICE:
        if (Args(req, sizeof(InputDeviceSpec)))
            req->io_Error = GetDevice(ib, static_cast<InputDeviceSpec *>(req->io_Data),
                                      req->io_Command == IND_GETKDEVICE);
        break;
    case IND_ADDNOTIFY:
    case IND_ADDNOTIFYNOW: {
        if (!Args(req, kHookSize, true)) break;
        // The hook is linked in place, not copied, so its memory must stay valid until
        // IND_REMNOTIFY takes it off.
        auto *hook = static_cast<Hook *>(req->io_Data);
        if (HookListed(ib, hook)) {
            req->io_Error = INPUTERR_HOOKTHERE;
            break;
        }
        IExec->AddTail(&ib->notifyHooks, reinterpret_cast<Node *>(&hook->h_MinNode));
        if (req->io_Command == IND_ADDNOTIFY) break;
        // The new hook alone is told every current value, one call per kind. The loop relies on
        // the kinds being consecutive numbers from INPUTNOTIFY_THRESH to INPUTNOTIFY_KDEVICE.
        for (ULONG kind = INPUTNOTIFY_THRESH; kind <= INPUTNOTIFY_KDEVICE; kind++) {
            // The first kinds, up to the period, carry the times that are set under Forbid, so
            // they are read under it as well.
            bool locked = kind <= INPUTNOTIFY_PERIOD;
            if (locked) IExec->Forbid();
            Notify(ib, kind, hook);
            if (locked) IExec->Permit();
        }
        break;
    }
    case IND_REMNOTIFY: {
        if (!Args(req, kHookSize, true)) break;
        auto *hook = static_cast<Hook *>(req->io_Data);
        // Unlike IND_REMHANDLER, this reports an unknown hook as an error.
        if (!HookListed(ib, hook)) req->io_Error = INPUTERR_NOHOOK;
        else IExec->Remove(reinterpret_cast<Node *>(&hook->h_MinNode));
        break;
    }
    case IND_ADDEVENT:
        // A length of 0 is let through to AddEvents; any other length must cover at least one
        // whole event. io_Actual takes what AddEvents returns.
        if (!req->io_Data) req->io_Error = IOERR_BADADDRESS;
        else if (req->io_Length && req->io_Length < sizeof(InputEvent)) req->io_Error = IOERR_BADLENGTH;
        else req->io_Actual = AddEvents(ib, static_cast<InputEvent *>(req->io_Data), req->io_Length);
        break;
    case IND_GETHANDLERLIST:
        // Hands out the address of the live list, not a snapshot, so handlers added or removed
        // later change what the caller sees.
        if (Args(req, sizeof(APTR), true)) *static_cast<List **>(req->io_Data) = &ib->handlers;
        break;
    case NSCMD_DEVICEQUERY: {
        if (!Args(req, sizeof(NSDeviceQueryResult), true)) break;
        auto *q = static_cast<NSDeviceQueryResult *>(req->io_Data);
        q->SizeAvailable = sizeof(NSDeviceQueryResult);
        q->DeviceType = NSDEVTYPE_INPUT;
        q->DeviceSubType = 0;
        q->SupportedCommands = kSupportedCommands;
        req->io_Actual = sizeof(NSDeviceQueryResult);
        break;
    }
    default: req->io_Error = IOERR_NOCMD; break;
    }
}

} // namespace input
