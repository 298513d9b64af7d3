// A small device module for the kernel's tests: one task serves queued requests. Built as
// slowstart.device its start-up waits for a task of its own, as a device with a service
// process does.
#ifndef SAMPLE_NAME
#define SAMPLE_NAME "sample.device"
#endif
#include "sample.h"
#include "slow_start.h"
#include <tavro/frame.h>
#include <string.h>

namespace {

// Runs writes on a task of the device's own and answers reads on the caller's task. The first open
// starts the server and waits until its port exists; BeginIO then queues writes to that port, and
// the server finishes and replies to them. The last close signals the server to quit and waits
// until the port is gone. The base holds the state both sides share, reached by the server through
// gBase.
struct SampleDevBase {
    struct FrameBase frame;
    struct Task *server;
    struct MsgPort *port;   // the server's request port
    // The task the server signals next: the first opener while it starts, the last closer while it
    // ends.
    struct Task *creator;
    UBYTE buffer[256];
    ULONG served;
};

SampleDevBase *gBase = nullptr;
constexpr ULONG kQuit = SIGBREAKF_CTRL_C;
constexpr ULONG kStarted = SIGBREAKF_CTRL_F;

// Copies at most the 256 bytes of the buffer: a write of 300 bytes stores 256 and answers 256 in
// io_Actual. Each write starts again at the front of the buffer.
void Finish(IORequest *io) {
    auto *std = reinterpret_cast<IOStdReq *>(io);
    ULONG n = std->io_Length > sizeof gBase->buffer ? sizeof gBase->buffer : std->io_Length;
    memcpy(gBase->buffer, std->io_Data, n);
    std->io_Actual = n;
    std->io_Error = 0;
    gBase->served++;
}

void Server() {
    SampleDevBase *base = gBase;
    base->port = IExec->CreateMsgPort();
    IExec->Signal(base->creator, kStarted);
    for (;;) {
        ULONG got = IExec->Wait((1UL << base->port->mp_SigBit) | kQuit);
        // One signal can stand for several messages, so the port is emptied on each wake-up. Quit
        // is looked at only afterwards, so writes queued before it still get their reply.
        while (IORequest *io = reinterpret_cast<IORequest *>(IExec->GetMsg(base->port))) {
            Finish(io);
            IExec->ReplyMsg(&io->io_Message);
        }
        if (got & kQuit) break;
    }
    IExec->DeleteMsgPort(base->port);
    base->port = nullptr;
    // The same signal as at the start, now telling the closer that the port has been deleted.
    IExec->Signal(base->creator, kStarted);
}

void DevOpen(FrameBase *b, IORequest *io, ULONG unit, ULONG) {
    auto *base = reinterpret_cast<SampleDevBase *>(b);
    if (unit >= SAMPLE_UNITS) {
        io->io_Error = IOERR_OPENFAIL;
        return;
    }
    if (!base->server) {
        base->creator = IExec->FindTask(nullptr);
        // Clears an old signal first; otherwise the Wait below could return before the server has
        // made its port.
        IExec->SetSignal(0, kStarted);
        base->server = IExec->CreateTask("sample.device", 0, reinterpret_cast<APTR>(Server), 16384, nullptr);
        IExec->Wait(kStarted);
    }
    // Adding one keeps unit 0 from looking like a null pointer: units 0 and 1 become 1 and 2.
    io->io_Unit = reinterpret_cast<Unit *>(unit + 1);
}

void DevClose(FrameBase *b, IORequest *) {
    auto *base = reinterpret_cast<SampleDevBase *>(b);
    // The count still includes the opener that is closing, so 1 means the last one.
    if (b->lib.lib_OpenCnt == 1 && base->server) {
        base->creator = IExec->FindTask(nullptr);
        IExec->SetSignal(0, kStarted);
        IExec->Signal(base->server, kQuit);
        IExec->Wait(kStarted);
        base->server = nullptr;
    }
}

void BeginIO(FrameBase *b, IORequest *io) {
    auto *base = reinterpret_cast<SampleDevBase *>(b);
    io->io_Error = 0;
    switch (io->io_Command) {
    case CMD_READ:
        // A read moves no data; it answers how many writes the server has finished.
        reinterpret_cast<IOStdReq *>(io)->io_Actual = base->served;
        if (!(io->io_Flags & IOF_QUICK)) IExec->ReplyMsg(&io->io_Message);
        break;
    case CMD_WRITE:
        // With the quick flag cleared, the caller knows the request is still under way and will
        // come back as a reply.
        io->io_Flags &= ~IOF_QUICK;
        IExec->PutMsg(base->port, &io->io_Message);
        break;
    default:
        io->io_Error = IOERR_NOCMD;
        if (!(io->io_Flags & IOF_QUICK)) IExec->ReplyMsg(&io->io_Message);
        break;
    }
}

// A request still on the server's port is taken off and replied as aborted.
LONG AbortIO(FrameBase *b, IORequest *io) {
    auto *base = reinterpret_cast<SampleDevBase *>(b);
    LONG result = -1;
    // Keeps the list still during the walk. A request the server has already taken is not found
    // and the answer stays -1, so it is not replied twice.
    IExec->Disable();
    for (Node *n = base->port->mp_MsgList.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        if (n == &io->io_Message.mn_Node) {
            IExec->Remove(n);
            io->io_Error = IOERR_ABORTED;
            result = 0;
            break;
        }
    }
    IExec->Enable();
    if (result == 0) IExec->ReplyMsg(&io->io_Message);
    return result;
}

ULONG gInits = 0;

BOOL Init(FrameBase *b) {
    gBase = reinterpret_cast<SampleDevBase *>(b);
    IExec->DebugPrintF(SAMPLE_NAME ": init %lu\n", static_cast<unsigned long>(++gInits));
    return WaitForHelper() ? TRUE : FALSE;
}

const FrameSpecRecord kSpec = {
    .name = SAMPLE_NAME,
    .versionText = "$VER: " SAMPLE_NAME " 3.1 (21.12.2026)",
    .version = 3,
    .revision = 1,
    .baseSize = sizeof(SampleDevBase),
    .type = NT_DEVICE,
    .priority = 0,
    .residentFlags = 0,
    .init = Init,
    .devOpen = DevOpen,
    .devClose = DevClose,
    .beginIO = BeginIO,
    .abortIO = AbortIO,
};

} // namespace

TAVRO_MODULE(kSpec);
