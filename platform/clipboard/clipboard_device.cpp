// clipboard.device: clips kept in memory, one per unit. Every command finishes at once,
// so quick requests are never replied. A write builds a pending clip that CMD_UPDATE
// makes current; a read always reads the current clip.
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include <devices/clipboard.h>
#include <tavro/clipboard_host.h>
#include <cstring>
#include <string>

namespace tavro {
namespace {

constexpr ULONG kUnits = 256;
// A clip larger than this is refused rather than grown without bound.
constexpr ULONG kMaxClipBytes = 64UL << 20;

struct ClipUnit {
    // Once made it is kept for the whole run, even at an open count of 0, so UnitOf can match
    // requests by this pointer.
    Unit *unit = nullptr;     // the record io_Unit points at (made on first open)
    std::string current;      // the clip a read gets
    // 0 until the unit gets its first clip.
    LONG currentId = 0;
    std::string pending;      // a write not yet ended by CMD_UPDATE
    // 0 when no write is open.
    LONG pendingId = 0;
    // Set when a write starts, not when it ends, so it runs ahead of currentId until CMD_UPDATE.
    LONG lastWriteId = 0;
};

struct ClipboardState {
    Device *base = nullptr;
    ClipUnit units[kUnits];
    // One counter serves all the units, so clips on different units do not share an ID.
    LONG nextId = 0;
};

ClipboardState &State() {
    static ClipboardState *state = new ClipboardState(); // lives for the whole run, like the device
    return *state;
}

ClipUnit *UnitOf(IORequest *io) {
    for (ClipUnit &u : State().units)
        if (u.unit && io->io_Unit == u.unit) return &u;
    return nullptr;
}

// Must not give 0, which in a request means "start a new clip" or "read the current one". Callers
// hold Forbid, as the counter is shared.
LONG NewClipId() {
    LONG id = ++State().nextId;
    if (id <= 0) id = State().nextId = 1; // wrapped: IDs stay positive
    return id;
}

// ID 0 starts a new clip and drops any unfinished one; the ID stored in the request lets the next
// chunk carry on. An error after that point leaves the current clip as it was.
void Write(ClipUnit &u, IOClipReq *req) {
    if (req->io_ClipID == 0) {
        u.pending.clear();
        u.pendingId = u.lastWriteId = NewClipId();
        req->io_ClipID = u.pendingId;
    } else if (req->io_ClipID != u.pendingId || u.pendingId == 0) {
        req->io_Error = CBERR_OBSOLETEID;
        return;
    }
    if (req->io_Length && !req->io_Data) {
        req->io_Error = IOERR_BADADDRESS;
        return;
    }
    ULONG end = req->io_Offset + req->io_Length;
    // The first test catches a sum that wrapped: offset 0xFFFFFFF0 plus length 0x20 gives 0x10,
    // which would pass the size limit.
    if (end < req->io_Offset || end > kMaxClipBytes) {
        req->io_Error = IOERR_BADLENGTH;
        return;
    }
    // Grows only. An offset past the end leaves a gap of zeros, and a write inside the clip keeps
    // what follows it.
    if (u.pending.size() < end) u.pending.resize(end, '\0');
    if (req->io_Length) memcpy(&u.pending[req->io_Offset], req->io_Data, req->io_Length);
    req->io_Actual = req->io_Length;
    req->io_Offset = end;
}

void Update(ClipUnit &u, IOClipReq *req) {
    if (u.pendingId == 0 || req->io_ClipID != u.pendingId) {
        req->io_Error = CBERR_OBSOLETEID;
        return;
    }
    u.current.swap(u.pending);
    u.currentId = u.pendingId;
    u.pending.clear();
    // Makes a second CMD_UPDATE with the same ID fail.
    u.pendingId = 0;
}

// The first read, with ID 0, stores the current ID in the request. Later reads are thereby tied to
// that clip and get CBERR_OBSOLETEID if it is replaced, rather than a mix of two clips.
void Read(ClipUnit &u, IOClipReq *req) {
    if (req->io_ClipID == 0) {
        req->io_ClipID = u.currentId;
    } else if (req->io_ClipID != u.currentId) {
        req->io_Error = CBERR_OBSOLETEID;
        return;
    }
    ULONG size = ULONG(u.current.size());
    // Testing the offset first keeps the subtraction from going below zero. At 21 of 24 bytes a
    // request for 7 gets 3, and the next gets 0, which marks the end.
    ULONG count = req->io_Offset >= size ? 0 : size - req->io_Offset;
    if (count > req->io_Length) count = req->io_Length;
    if (count && req->io_Data) memcpy(req->io_Data, u.current.data() + req->io_Offset, count);
    req->io_Actual = count;
    req->io_Offset += count;
}

void ClipOpen(DeviceManagerInterface *, IORequest *io, ULONG unit, ULONG) {
    if (unit >= kUnits) {
        io->io_Error = IOERR_OPENFAIL;
        io->io_Device = nullptr;
        return;
    }
    ClipUnit &u = State().units[unit];
    if (!u.unit) {
        u.unit = static_cast<Unit *>(KernelAlloc(sizeof(Unit), MEMF_CLEAR | MEMF_SHARED));
        if (!u.unit) {
            io->io_Error = IOERR_OPENFAIL;
            io->io_Device = nullptr;
            return;
        }
        u.unit->unit_MsgPort.mp_Node.ln_Type = NT_MSGPORT;
        // No task is to be signalled through this port, as requests are not queued on it.
        u.unit->unit_MsgPort.mp_Flags = PA_IGNORE;
        gIExec->NewList(&u.unit->unit_MsgPort.mp_MsgList);
    }
    u.unit->unit_OpenCnt++;
    io->io_Unit = u.unit;
}

void ClipClose(DeviceManagerInterface *, IORequest *io) {
    // Closing just lowers the count; the clip stays for the next opener.
    if (ClipUnit *u = UnitOf(io); u && u->unit->unit_OpenCnt) u->unit->unit_OpenCnt--;
}

void ClipBeginIO(DeviceManagerInterface *, IORequest *io) {
    // Marks the request as not yet replied; ReplyMsg changes the type when it sends it back.
    io->io_Message.mn_Node.ln_Type = NT_MESSAGE;
    io->io_Error = 0;
    ClipUnit *u = UnitOf(io);
    auto *req = reinterpret_cast<IOClipReq *>(io);
    UWORD length = io->io_Message.mn_Length;
    if (!u) {
        io->io_Error = IOERR_OPENFAIL;
    } else if (length && length < sizeof(IOClipReq)) {
        // Every command reads or writes the clip fields; a short request has none.
        io->io_Error = IOERR_BADLENGTH;
    } else {
        // Keeps other tasks from seeing a clip half changed, and from moving IDs between the check
        // and the copy.
        gIExec->Forbid();
        req->io_Actual = 0;
        switch (io->io_Command) {
        case CMD_WRITE: Write(*u, req); break;
        case CMD_UPDATE: Update(*u, req); break;
        case CMD_READ: Read(*u, req); break;
        case CBD_CURRENTREADID: req->io_ClipID = u->currentId; break;
        case CBD_CURRENTWRITEID: req->io_ClipID = u->lastWriteId; break;
        default: io->io_Error = IOERR_NOCMD; break;
        }
        gIExec->Permit();
    }
    if (!(io->io_Flags & IOF_QUICK)) gIExec->ReplyMsg(&io->io_Message);
}

// Nothing is ever queued, so there is nothing to abort.
LONG ClipAbortIO(DeviceManagerInterface *, IORequest *) { return -1; }

// A later call returns the same device. If making it fails, base stays null and the next call
// tries again.
Library *CreateClipboardDevice() {
    ClipboardState &s = State();
    if (s.base) return &s.base->dd_Library;
    PlatformLibrarySpec spec{};
    spec.name = CLIPBOARDNAME;
    spec.version = 53;
    spec.revision = 1;
    spec.idString = "clipboard.device 53.1 (21.12.2026)";
    spec.baseSize = sizeof(Device);
    spec.nodeType = NT_DEVICE;
    spec.devOpen = ClipOpen;
    spec.devClose = ClipClose;
    spec.beginIO = ClipBeginIO;
    spec.abortIO = ClipAbortIO;
    s.base = reinterpret_cast<Device *>(MakePlatformLibrary(spec));
    return s.base ? &s.base->dd_Library : nullptr;
}

} // namespace

void RegisterClipboardDevice() { RegisterBuiltinLibrary(CLIPBOARDNAME, CreateClipboardDevice); }

std::string ClipboardContents(ULONG unit) {
    if (unit >= kUnits) return {};
    gIExec->Forbid();
    // Copied under Forbid, so the caller owns a string that later writes cannot change.
    std::string bytes = State().units[unit].current;
    gIExec->Permit();
    return bytes;
}

LONG ClipboardClipID(ULONG unit) { return unit < kUnits ? State().units[unit].currentId : 0; }

// Makes the clip current directly and returns its ID, or 0 if refused. A write a program has open
// is left alone, and its CMD_UPDATE can still replace this clip.
LONG SetClipboardContents(ULONG unit, const std::string &bytes) {
    if (unit >= kUnits || bytes.size() > kMaxClipBytes) return 0;
    gIExec->Forbid();
    ClipUnit &u = State().units[unit];
    u.current = bytes;
    u.currentId = u.lastWriteId = NewClipId();
    LONG id = u.currentId;
    gIExec->Permit();
    return id;
}

} // namespace tavro
