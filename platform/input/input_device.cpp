// input.device as the platform provides it: the device frame, request routing and the
// "main" interface with ReadQualifier. The requests that touch the chain or the event
// stream always go to the input task; the rest run in the caller when asked for quick.
#include "input_private.h"
#include <tavro/vectors.h>
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include <interfaces/input.h>
#include <devices/newstyle.h>

namespace tavro {
namespace input {
namespace {

const char kInputId[] = "input.device 53.4 (21.12.2026)";
constexpr ULONG kStackSize = 65536;

// Commands 9, 10, 11 and 14 to 24 always run on the input task.
bool AlwaysQueued(UWORD command) { return command <= 24 && ((0x01FFCE00UL >> command) & 1); }

UWORD ReadQualifier(InputIFace *) { return UWORD(State().qualifier & INPUT_QUALIFIER_MASK); }

constexpr char kInputLog[] = "input";

const APTR *MainVector() {
    static const APTR *const vector =
        frame::MainVector<InputIFace, TAVRO_INPUT_SLOTS, kInputLog, frame::Counting::Kernel,
        TAVRO_SLOT(InputIFace, ReadQualifier, ReadQualifier)>;
    return vector;
}

void InputOpen(DeviceManagerInterface *, IORequest *io, ULONG, ULONG) {
    io->io_Unit = reinterpret_cast<Unit *>(State().requestPort);
}

void InputClose(DeviceManagerInterface *, IORequest *io) { io->io_Unit = nullptr; }

void InputBeginIO(DeviceManagerInterface *, IORequest *io) {
    io->io_Message.mn_Node.ln_Type = NT_MESSAGE;
    InputState &s = State();
    UWORD command = io->io_Command;
    bool queued = AlwaysQueued(command) || !(io->io_Flags & IOF_QUICK);
    if (!queued) {
        ExecuteRequest(reinterpret_cast<IOStdReq *>(io));
        return;
    }
    io->io_Flags &= ~IOF_QUICK;
    if (OnInputTask()) {
        // The task cannot wait for itself: it runs the request now and replies it.
        ExecuteRequest(reinterpret_cast<IOStdReq *>(io));
        gIExec->ReplyMsg(&io->io_Message);
        return;
    }
    gIExec->PutMsg(s.requestPort, &io->io_Message);
}

LONG InputAbortIO(DeviceManagerInterface *, IORequest *io) {
    InputState &s = State();
    gIExec->Disable();
    bool found = false;
    for (Node *n = s.requestPort->mp_MsgList.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n == &io->io_Message.mn_Node) {
            gIExec->Remove(n);
            found = true;
            break;
        }
    gIExec->Enable();
    if (!found) return 0; // already being executed, or done
    io->io_Error = IOERR_ABORTED;
    gIExec->ReplyMsg(&io->io_Message);
    return IOERR_ABORTED;
}

} // namespace

InputState &State() {
    static InputState *state = new InputState(); // lives for the whole run, like the device
    return *state;
}

bool OnInputTask() { return State().task && gIExec->FindTask(nullptr) == State().task; }

Library *CreateInputDevice() {
    InputState &s = State();
    if (s.base) return &s.base->dd_Library;
    gIExec->NewList(&s.handlers);
    s.handlers.lh_Type = NT_INTERRUPT;

    // The task comes up before the device is announced; it reports with the
    // single-purpose signal whether it got its port and its timer.
    Task *self = gIExec->FindTask(nullptr);
    TagItem tags[] = {{AT_Param1, ULONG(self)}, {TAG_DONE, 0}};
    gIExec->Forbid();
    gIExec->SetSignal(0, SIGF_SINGLE);
    s.task = gIExec->CreateTask(INPUTNAME, 20, reinterpret_cast<APTR>(InputTaskMain), kStackSize, tags);
    gIExec->Permit();
    if (!s.task) {
        KernelLog("input: the input task could not be made\n");
        return nullptr;
    }
    gIExec->Wait(SIGF_SINGLE);
    if (!s.task->tc_UserData) {
        KernelLog("input: the input task could not start\n");
        s.task = nullptr;
        return nullptr;
    }

    PlatformLibrarySpec spec{};
    spec.name = INPUTNAME;
    spec.version = 53;
    spec.revision = 4;
    spec.idString = kInputId;
    spec.baseSize = sizeof(Device);
    spec.nodeType = NT_DEVICE;
    spec.mainVector = MainVector();
    spec.devOpen = InputOpen;
    spec.devClose = InputClose;
    spec.beginIO = InputBeginIO;
    spec.abortIO = InputAbortIO;
    s.base = reinterpret_cast<Device *>(MakePlatformLibrary(spec));
    return s.base ? &s.base->dd_Library : nullptr;
}

} // namespace input

void RegisterInputDevice() { RegisterBuiltinLibrary(INPUTNAME, input::CreateInputDevice); }

} // namespace tavro
