// gameport.device as the platform provides it: two ports whose controllers are whatever a
// test plugs in (tavro/gameport_host.h). Reads wait until events are fed to their port.
#include <tavro/gameport_host.h>
#include <tavro/vectors.h>
#include <devices/newstyle.h>
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include <cstring>
#include <deque>
#include <mutex>

namespace tavro {
namespace {

// Keeps two ports, each with a queue of waiting reads and a queue of fed events, and matches the
// two whenever either side grows. A request finds its port through io_Unit, which GameOpen points
// at the port's read queue and GameClose clears. Reads are answered by reply once events exist;
// the other commands finish within GameBeginIO. The queues are changed with interrupts disabled,
// and replies to queued reads go out after interrupts are enabled again.
const char kGamePortId[] = "gameport.device 53.1 (27.12.2026)";
constexpr ULONG kUnits = 2;
constexpr ULONG kEventSize = sizeof(InputEvent);

struct PortUnit {
    MsgPort reads{};          // queued reads, in order (signals nobody)
    std::deque<InputEvent> events;
    GamePortUnitState state;
    bool refused = false;
};

struct GamePortState {
    Device *base = nullptr;
    PortUnit units[kUnits];
    BYTE ctypeError = 0, triggerError = 0;
};
GamePortState &State() {
    static GamePortState *s = new GamePortState(); // lives for the run, like the device
    return *s;
}

// Compares addresses instead of trusting io_Unit as a pointer. A closed request holds null there,
// matches neither port and gets null back.
PortUnit *UnitOf(IORequest *io) {
    for (PortUnit &u : State().units)
        if (io->io_Unit == reinterpret_cast<Unit *>(&u.reads)) return &u;
    return nullptr;
}

// A request still marked quick is finished when BeginIO returns, so its caller expects no reply
// message.
void Reply(IORequest *io) {
    if (!(io->io_Flags & IOF_QUICK)) gIExec->ReplyMsg(&io->io_Message);
}

// Completes queued reads while events wait (interrupts off: a feed may come any time).
void ServeReads(PortUnit &u) {
    // Finished reads are collected here and replied after Enable, so no reply is sent while
    // interrupts are off.
    std::vector<IORequest *> done;
    gIExec->Disable();
    while (!u.events.empty()) {
        Node *head = u.reads.mp_MsgList.lh_Head;
        // In an Exec list the node without a successor is the tail marker, so this means that no
        // read is waiting.
        if (!head->ln_Succ) break;
        auto *io = reinterpret_cast<IOStdReq *>(head);
        gIExec->Remove(head);
        u.state.readsPending--;
        // Whole events only. GameBeginIO refuses lengths below one event, so room is at least 1
        // and each pass uses up an event. With three events and two reads with room for two each,
        // the first read gets 2 and the second 1.
        ULONG room = io->io_Length / kEventSize;
        auto *out = static_cast<InputEvent *>(io->io_Data);
        ULONG n = 0;
        for (; n < room && !u.events.empty(); n++) {
            out[n] = u.events.front();
            // The link copied from the fed event would point into the feeder's data; the events
            // lie one after another in the buffer instead.
            out[n].ie_NextEvent = nullptr;
            u.events.pop_front();
        }
        io->io_Actual = n * kEventSize;
        io->io_Error = 0;
        done.push_back(reinterpret_cast<IORequest *>(io));
    }
    gIExec->Enable();
    for (IORequest *io : done) gIExec->ReplyMsg(&io->io_Message);
}

void GameOpen(DeviceManagerInterface *, IORequest *io, ULONG unit, ULONG) {
    GamePortState &s = State();
    if (unit >= kUnits || s.units[unit].refused) {
        io->io_Error = IOERR_OPENFAIL;
        return;
    }
    PortUnit &u = s.units[unit];
    u.state.opens++;
    io->io_Unit = reinterpret_cast<Unit *>(&u.reads);
    io->io_Error = 0;
}

void GameClose(DeviceManagerInterface *, IORequest *io) {
    if (PortUnit *u = UnitOf(io)) {
        if (u->state.opens) u->state.opens--;
    }
    io->io_Unit = nullptr;
}

// The zero ends the list for programs that walk it from a device query.
const UWORD kCommands[] = {CMD_CLEAR, CMD_FLUSH, GPD_READEVENT, GPD_ASKCTYPE, GPD_SETCTYPE,
                           GPD_ASKTRIGGER, GPD_SETTRIGGER, NSCMD_DEVICEQUERY, 0};

void GameBeginIO(DeviceManagerInterface *, IORequest *req) {
    GamePortState &s = State();
    auto *io = reinterpret_cast<IOStdReq *>(req);
    // Marks the request as under way. A reused request may still carry the reply type, which would
    // make CheckIO or WaitIO take it for finished.
    io->io_Message.mn_Node.ln_Type = NT_MESSAGE;
    io->io_Error = 0;
    io->io_Actual = 0;
    PortUnit *u = UnitOf(req);
    if (!u) {
        io->io_Error = IOERR_NOCMD;
        Reply(req);
        return;
    }
    switch (io->io_Command) {
    case GPD_READEVENT:
        if (!io->io_Data || io->io_Length < kEventSize) {
            io->io_Error = io->io_Data ? IOERR_BADLENGTH : IOERR_BADADDRESS;
            break;
        }
        // A read is completed by reply even when events are already there, so the quick flag must
        // go before the request is queued. ServeReads may reply it at once, hence the return
        // without touching it again.
        io->io_Flags &= ~IOF_QUICK;
        gIExec->Disable();
        gIExec->AddTail(&u->reads.mp_MsgList, &io->io_Message.mn_Node);
        u->state.readsPending++;
        gIExec->Enable();
        ServeReads(*u);
        return;
    case GPD_ASKCTYPE:
        if (io->io_Data) *static_cast<BYTE *>(io->io_Data) = u->state.controllerType;
        else io->io_Error = IOERR_BADADDRESS;
        break;
    case GPD_SETCTYPE:
        // Counted before the checks, so refused and failing set commands show in the count too.
        u->state.setCommands++;
        if (!io->io_Data) io->io_Error = IOERR_BADADDRESS;
        else if (s.ctypeError) io->io_Error = s.ctypeError;
        else u->state.controllerType = *static_cast<BYTE *>(io->io_Data);
        break;
    case GPD_ASKTRIGGER:
        if (io->io_Data) memcpy(io->io_Data, &u->state.trigger, sizeof(GamePortTrigger));
        else io->io_Error = IOERR_BADADDRESS;
        break;
    case GPD_SETTRIGGER:
        u->state.setCommands++;
        if (!io->io_Data) io->io_Error = IOERR_BADADDRESS;
        else if (s.triggerError) io->io_Error = s.triggerError;
        else memcpy(&u->state.trigger, io->io_Data, sizeof(GamePortTrigger));
        break;
    case CMD_CLEAR:
        gIExec->Disable();
        u->events.clear();
        gIExec->Enable();
        break;
    // Empties the read queue but leaves the events, the opposite of CMD_CLEAR. The reads are
    // replied as aborted once the queue is consistent and interrupts are on.
    case CMD_FLUSH: {
        std::vector<IORequest *> aborted;
        gIExec->Disable();
        while (Node *n = gIExec->RemHead(&u->reads.mp_MsgList)) aborted.push_back(reinterpret_cast<IORequest *>(n));
        u->state.readsPending = 0;
        gIExec->Enable();
        for (IORequest *r : aborted) {
            r->io_Error = IOERR_ABORTED;
            gIExec->ReplyMsg(&r->io_Message);
        }
        break;
    }
    case NSCMD_DEVICEQUERY:
        if (!io->io_Data) {
            io->io_Error = IOERR_BADADDRESS;
        } else if (io->io_Length < sizeof(NSDeviceQueryResult)) {
            io->io_Error = IOERR_BADLENGTH;
        } else {
            auto *q = static_cast<NSDeviceQueryResult *>(io->io_Data);
            q->SizeAvailable = sizeof(NSDeviceQueryResult);
            q->DeviceType = NSDEVTYPE_GAMEPORT;
            q->DeviceSubType = 0;
            q->SupportedCommands = kCommands;
            io->io_Actual = sizeof(NSDeviceQueryResult);
        }
        break;
    default: io->io_Error = IOERR_NOCMD; break;
    }
    Reply(req);
}

// Works on a read that is still in its port's queue. One that ServeReads has already taken out is
// not found, and 0 tells the caller that nothing was aborted.
LONG GameAbortIO(DeviceManagerInterface *, IORequest *io) {
    PortUnit *u = UnitOf(io);
    if (!u) return 0;
    gIExec->Disable();
    bool found = false;
    for (Node *n = u->reads.mp_MsgList.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n == &io->io_Message.mn_Node) {
            gIExec->Remove(n);
            u->state.readsPending--;
            found = true;
            break;
        }
    gIExec->Enable();
    if (!found) return 0;
    io->io_Error = IOERR_ABORTED;
    gIExec->ReplyMsg(&io->io_Message);
    return IOERR_ABORTED;
}

// Builds the device once and returns the same base afterwards. The read queues are initialised
// before base is set, because a set base is what lets FeedGamePort serve them.
Library *CreateGamePortDevice() {
    GamePortState &s = State();
    if (s.base) return &s.base->dd_Library;
    for (PortUnit &u : s.units) {
        u.reads.mp_Flags = PA_IGNORE;
        u.reads.mp_Node.ln_Type = NT_MSGPORT;
        gIExec->NewList(&u.reads.mp_MsgList);
    }
    PlatformLibrarySpec spec{};
    spec.name = GAMEPORTNAME;
    spec.version = 53;
    spec.revision = 1;
    spec.idString = kGamePortId;
    spec.baseSize = sizeof(Device);
    spec.nodeType = NT_DEVICE;
    spec.devOpen = GameOpen;
    spec.devClose = GameClose;
    spec.beginIO = GameBeginIO;
    spec.abortIO = GameAbortIO;
    s.base = reinterpret_cast<Device *>(MakePlatformLibrary(spec));
    return s.base ? &s.base->dd_Library : nullptr;
}

} // namespace

void FeedGamePort(ULONG unit, const std::vector<InputEvent> &events) {
    if (unit >= kUnits) return;
    PortUnit &u = State().units[unit];
    gIExec->Disable();
    for (const InputEvent &e : events) u.events.push_back(e);
    gIExec->Enable();
    // Before the device exists the read queues are not initialised, so the events just wait; the
    // first read on the port picks them up.
    if (State().base) ServeReads(u);
}

void RefuseGamePortOpen(ULONG unit, bool refused) {
    if (unit < kUnits) State().units[unit].refused = refused;
}

// The error applies to both ports and stays until 0 is set or the state is reset.
void SetGamePortCommandError(UWORD command, BYTE error) {
    if (command == GPD_SETCTYPE) State().ctypeError = error;
    if (command == GPD_SETTRIGGER) State().triggerError = error;
}

GamePortUnitState InspectGamePort(ULONG unit) { return unit < kUnits ? State().units[unit].state : GamePortUnitState{}; }

void ResetGamePort() {
    GamePortState &s = State();
    gIExec->Disable();
    for (PortUnit &u : s.units) {
        u.events.clear();
        u.refused = false;
        // Opens and queued reads outlive a reset, since their requests still belong to programs.
        // Their counts are carried over so that a later close or abort counts down from the right
        // number.
        ULONG opens = u.state.opens, pending = u.state.readsPending;
        u.state = GamePortUnitState{};
        u.state.opens = opens;
        u.state.readsPending = pending;
    }
    s.ctypeError = s.triggerError = 0;
    gIExec->Enable();
}

void RegisterGamePortDevice() { RegisterBuiltinLibrary(GAMEPORTNAME, CreateGamePortDevice); }

} // namespace tavro
