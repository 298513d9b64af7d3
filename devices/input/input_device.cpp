// input.device: the device frame, request routing, abort and the "main" interface with
// ReadQualifier. The initialisation starts the input task and waits for its report.
#include "input_base.h"
#include <interfaces/input.h>
#include <exec/emulation.h>
#include <proto/exec.h>
#include <tavro/vectors.h>
#include <cstddef>

namespace input {
namespace {

constexpr ULONG kTaskStack = 65536;
constexpr ULONG kStartSignal = 0x10;
InputBase *gBase = nullptr;

// Commands 9, 10, 11 and 14 to 24 run on the input task, even when asked for quick.
bool AlwaysQueued(UWORD command) { return command <= 24 && ((0x01FFCE00UL >> command) & 1); }

UWORD ReadQualifier(InputIFace *) { return UWORD(gBase->qualifier & INPUT_QUALIFIER_MASK); }

constexpr char kLogName[] = "input.device";
const APTR *const kMainVector =
    tavro::frame::MainVector<InputIFace, TAVRO_INPUT_SLOTS, kLogName, tavro::frame::Counting::Counted,
                             TAVRO_SLOT(InputIFace, ReadQualifier, ReadQualifier)>;

void SetDefaults(InputBase *ib) {
    ib->threshold = {0, 800000};
    ib->period = {0, 100000};
    ib->controllerType = 1;
    const UBYTE trigger[8] = {0, 3, 0, 0, 0, 1, 0, 1}; // transitions 3, no time-out, deltas 1
    for (int i = 0; i < 8; i++) ib->trigger[i] = trigger[i];
    ib->mousePort = 0;
    ib->keyUnit = 0;
    ib->repeatKey = kNoKey;
    IExec->NewList(&ib->handlers);
    ib->handlers.lh_Type = NT_INTERRUPT;
    IExec->NewList(&ib->notifyHooks);
}

BOOL Init(FrameBase *fb) {
    auto *ib = reinterpret_cast<InputBase *>(fb);
    gBase = ib;
    SetDefaults(ib);
    Task *self = IExec->FindTask(nullptr);
    TagItem tags[] = {{AT_Param1, ULONG(ib)}, {AT_Param2, ULONG(self)}, {TAG_DONE, 0}};
    IExec->Forbid();
    ib->task = IExec->CreateTask(INPUTNAME, 20, reinterpret_cast<APTR>(TaskEntry), kTaskStack, tags);
    IExec->SetSignal(0, kStartSignal);
    IExec->Permit();
    if (!ib->task) {
        gBase = nullptr;
        return FALSE;
    }
    IExec->Wait(kStartSignal);
    if (ib->task->tc_UserData != reinterpret_cast<APTR>(1)) {
        ib->task = nullptr;
        gBase = nullptr;
        return FALSE;
    }
    return TRUE;
}

void DevOpen(FrameBase *fb, IORequest *io, ULONG, ULONG) {
    auto *ib = reinterpret_cast<InputBase *>(fb);
    fb->lib.lib_Flags &= UBYTE(~LIBF_DELEXP);
    io->io_Unit = reinterpret_cast<Unit *>(&ib->requestPort);
    io->io_Error = 0;
}

void DevClose(FrameBase *, IORequest *io) {
    io->io_Device = nullptr;
    io->io_Unit = nullptr;
}

void BeginIO(FrameBase *fb, IORequest *io) {
    auto *ib = reinterpret_cast<InputBase *>(fb);
    auto *req = reinterpret_cast<IOStdReq *>(io);
    io->io_Message.mn_Node.ln_Type = NT_MESSAGE;
    bool queued = AlwaysQueued(io->io_Command) || !(io->io_Flags & IOF_QUICK);
    if (!queued) {
        ExecuteRequest(ib, req);
        return;
    }
    io->io_Flags &= UBYTE(~IOF_QUICK);
    if (OnInputTask(ib)) {
        // A handler (on the input task) cannot wait for the task: its request runs now.
        ExecuteRequest(ib, req);
        IExec->ReplyMsg(&io->io_Message);
        return;
    }
    IExec->PutMsg(&ib->requestPort, &io->io_Message);
}

LONG AbortIO(FrameBase *fb, IORequest *io) {
    auto *ib = reinterpret_cast<InputBase *>(fb);
    IExec->Disable();
    bool found = false;
    for (Node *n = ib->requestPort.mp_MsgList.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n == &io->io_Message.mn_Node) {
            IExec->Remove(n);
            found = true;
            break;
        }
    if (found) {
        io->io_Error = IOERR_ABORTED;
        IExec->ReplyMsg(&io->io_Message);
    }
    IExec->Enable();
    return found ? IOERR_ABORTED : 0;
}

// 68k callers: the request in A1, the base in A6; AbortIO answers the request's error,
// ReadQualifier its word in D0.
ULONG BeginIO68k(Regs68k *regs) {
    BeginIO(reinterpret_cast<FrameBase *>(regs->a[6]), reinterpret_cast<IORequest *>(regs->a[1]));
    return 0;
}
ULONG AbortIO68k(Regs68k *regs) {
    auto *io = reinterpret_cast<IORequest *>(regs->a[1]);
    AbortIO(reinterpret_cast<FrameBase *>(regs->a[6]), io);
    return ULONG(LONG(io->io_Error));
}
ULONG ReadQualifier68k(Regs68k *) { return gBase ? UWORD(gBase->qualifier & INPUT_QUALIFIER_MASK) : 0; }
TAVRO_TRAP68K(kBeginIO68k, TRAPTYPE_NORESULT, BeginIO68k);
TAVRO_TRAP68K(kAbortIO68k, TRAPTYPE_RESULT, AbortIO68k);
TAVRO_TRAP68K(kReadQualifier68k, TRAPTYPE_RESULT, ReadQualifier68k);
const APTR *const k68k =
    tavro::frame::Jump68k<tavro::frame::Cell68k<&kBeginIO68k>, tavro::frame::Cell68k<&kAbortIO68k>,
                          tavro::frame::Cell68k<&kReadQualifier68k>>::table;

const FrameDependency kNeeds[] = {
    {.name = "newlib.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1,
     .libraryAt = offsetof(InputBase, newlib), .interfaceAt = offsetof(InputBase, INewlib)},
    {.name = "utility.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1,
     .libraryAt = offsetof(InputBase, utility), .interfaceAt = offsetof(InputBase, IUtility)},
    {}};

const FrameSpecRecord kSpec = {
    .name = INPUTNAME,
    .versionText = "$VER: input.device 53.4 (15.1.2012)",
    .version = 53,
    .revision = 4,
    .baseSize = sizeof(InputBase),
    .type = NT_DEVICE,
    .priority = 40,
    .residentFlags = RTF_COLDSTART,
    .mainVector = kMainVector,
    .vector68k = k68k,
    .dependencies = kNeeds,
    .init = Init,
    .devOpen = DevOpen,
    .devClose = DevClose,
    .beginIO = BeginIO,
    .abortIO = AbortIO,
    .idString = "input.device 53.4 (15.1.2012)",
    .neverExpunge = true,
};

} // namespace

InputBase *Base() { return gBase; }
bool OnInputTask(InputBase *ib) { return ib->task && IExec->FindTask(nullptr) == ib->task; }

} // namespace input

TAVRO_MODULE(input::kSpec);
TAVRO_MODULE_RUN_ANSWER("This is a device! Don't run me!", 0)
