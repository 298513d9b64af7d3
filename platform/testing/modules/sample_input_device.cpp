// A module named input.device for the test that shows a module of the system tree
// replacing the platform's built-in device: it records every request it is sent.
#include "sample_input.h"
#include <devices/input.h>
#include <exec/interrupts.h>
#include <tavro/frame.h>
#include <string.h>

namespace {

// Keeps a log of the input requests it gets, in a fixed array inside the device base. BeginIO runs
// Execute on the caller's task, which checks the request and appends records through NewRecord. A
// read copies the log out without emptying it, and a clear resets both counters. Forbid around
// Execute keeps tasks from mixing their changes to the log.
struct SampleInputBase {
    struct FrameBase frame;
    SampleInputRecord records[SAMPLE_INPUT_CAPACITY];
    ULONG count;
    ULONG lost;
};

SampleInputBase *gBase = nullptr;

// When the array is full the oldest records stay and the new one is only counted: the 129th gives
// null and raises lost to 1. Callers must test for null.
SampleInputRecord *NewRecord(UWORD command) {
    if (gBase->count == SAMPLE_INPUT_CAPACITY) {
        gBase->lost++;
        return nullptr;
    }
    SampleInputRecord *r = &gBase->records[gBase->count++];
    // Old contents may remain after a clear, so the record is zeroed; fields a command does not
    // fill then read as 0.
    memset(r, 0, sizeof *r);
    r->command = command;
    return r;
}

void RecordEvent(UWORD command, const InputEvent *e) {
    if (SampleInputRecord *r = NewRecord(command)) {
        r->ieClass = e->ie_Class;
        r->code = e->ie_Code;
        r->qualifier = e->ie_Qualifier;
        r->x = e->ie_X;
        r->y = e->ie_Y;
    }
}

void RecordHandler(UWORD command, const Interrupt *handler) {
    if (SampleInputRecord *r = NewRecord(command)) {
        const char *name = handler->is_Node.ln_Name ? handler->is_Node.ln_Name : "";
        // Copies at most 23 characters; the last byte stays zero from NewRecord and ends a longer
        // name.
        strncpy(r->handler, name, sizeof r->handler - 1);
    }
}

BYTE Execute(IOStdReq *req) {
    switch (req->io_Command) {
    case IND_ADDHANDLER:
    case IND_REMHANDLER:
        if (!req->io_Data) return IOERR_BADADDRESS;
        RecordHandler(req->io_Command, static_cast<const Interrupt *>(req->io_Data));
        return 0;
    case IND_WRITEEVENT:
        // This command takes exactly one event, while IND_ADDEVENT below accepts an array of one
        // or more.
        if (!req->io_Data || req->io_Length != sizeof(InputEvent)) return IOERR_BADLENGTH;
        RecordEvent(IND_WRITEEVENT, static_cast<const InputEvent *>(req->io_Data));
        return 0;
    case IND_ADDEVENT: {
        if (!req->io_Data || req->io_Length < sizeof(InputEvent)) return IOERR_BADLENGTH;
        const auto *events = static_cast<const InputEvent *>(req->io_Data);
        // Each event gets a record of its own, so one request can use up several places; a partial
        // event at the end is not recorded.
        for (ULONG i = 0; i < req->io_Length / sizeof(InputEvent); i++) RecordEvent(IND_ADDEVENT, &events[i]);
        req->io_Actual = req->io_Length;
        return 0;
    }
    case CMD_READ: {
        // Only whole records are copied: at 36 bytes each, a length of 100 gives 2 records and an
        // io_Actual of 72.
        ULONG n = req->io_Length / sizeof(SampleInputRecord);
        if (n > gBase->count) n = gBase->count;
        memcpy(req->io_Data, gBase->records, n * sizeof(SampleInputRecord));
        req->io_Actual = n * sizeof(SampleInputRecord);
        req->io_Offset = gBase->lost;
        return 0;
    }
    case CMD_CLEAR:
        gBase->count = gBase->lost = 0;
        return 0;
    default: return IOERR_NOCMD;
    }
}

// Every request is done at once, on the caller's task.
void BeginIO(FrameBase *, IORequest *io) {
    IExec->Forbid();
    io->io_Error = Execute(reinterpret_cast<IOStdReq *>(io));
    IExec->Permit();
    // A quick request is finished when BeginIO returns and gets no reply. The reply comes after
    // io_Error is set, since the sender may reuse the request from then on.
    if (!(io->io_Flags & IOF_QUICK)) IExec->ReplyMsg(&io->io_Message);
}

LONG AbortIO(FrameBase *, IORequest *) { return -1; } // nothing is ever queued

void DevOpen(FrameBase *, IORequest *io, ULONG unit, ULONG) {
    // Only unit 0 exists.
    if (unit != 0) io->io_Error = IOERR_OPENFAIL;
}

void DevClose(FrameBase *, IORequest *) {}

BOOL Init(FrameBase *b) {
    gBase = reinterpret_cast<SampleInputBase *>(b);
    return TRUE;
}

const FrameSpecRecord kSpec = {
    .name = "input.device",
    .versionText = "$VER: input.device 60.1 (27.12.2026)",
    .version = 60,
    .revision = 1,
    .baseSize = sizeof(SampleInputBase),
    .type = NT_DEVICE,
    .priority = 0,
    .residentFlags = 0,
    .init = Init,
    .devOpen = DevOpen,
    .devClose = DevClose,
    .beginIO = BeginIO,
    .abortIO = AbortIO,
    .idString = SAMPLE_INPUT_ID,
    // It holds the handlers of the input chain: it stays once loaded.
    .neverExpunge = true,
};

} // namespace

TAVRO_MODULE(kSpec);
