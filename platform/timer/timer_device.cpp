// timer.device: requests that complete after a delay, at a system time or at an E-clock
// count, and the system time itself. A queued request waits as a clock event and is
// replied from interrupt work when the event runs.
#include "timer_interface.h"
#include "clock.h"
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include <devices/timer.h>
#include <map>
#include <vector>

namespace tavro {
namespace {

constexpr ULONG kUnits = UNIT_WAITECLOCK + 1;

struct Queued {
    ULONG unit;
    UQUAD generation;    // tells a stale event (from an earlier arming) from the current one
    ClockEventId event;
    UQUAD systemTarget;  // UNIT_WAITUNTIL: the system time waited for
};

// Touched by tasks (with interrupts disabled) and by interrupt work only, so the
// processor itself serialises it.
struct TimerState {
    Device *base = nullptr;
    Unit units[kUnits] = {};
    std::map<IORequest *, Queued> queued;
    UQUAD nextGeneration = 1;
};

TimerState &Timer() {
    static TimerState *state = new TimerState(); // lives for the whole run, like the device
    return *state;
}

int UnitIndex(const IORequest *io) {
    for (ULONG k = 0; k < kUnits; k++)
        if (io->io_Unit == &Timer().units[k]) return int(k);
    return -1;
}

UQUAD MicrosOf(const TimeVal &t) { return UQUAD(t.Seconds) * kMicrosPerSecond + t.Microseconds; }
UQUAD TicksOf(const TimeVal &t) { return (UQUAD(t.Seconds) << 32) | t.Microseconds; } // E-clock units: hi, lo

UQUAD SaturatingAdd(UQUAD a, UQUAD b) { return a + b < a ? ~UQUAD(0) : a + b; }

UQUAD DueForSystemTime(UQUAD target, const ClockReading &now) {
    return target <= now.systemTime ? now.sinceBoot : SaturatingAdd(now.sinceBoot, target - now.systemTime);
}

// Finished: replied unless the caller asked for quick IO and it finished inside BeginIO.
void Finish(IORequest *io, BYTE error) {
    io->io_Error = error;
    if (!(io->io_Flags & IOF_QUICK)) gIExec->ReplyMsg(&io->io_Message);
}

// A clock event fell due (interrupt work).
void Complete(IORequest *io, UQUAD generation) {
    TimerState &t = Timer();
    auto it = t.queued.find(io);
    if (it == t.queued.end() || it->second.generation != generation) return;
    t.queued.erase(it);
    io->io_Error = 0;
    gIExec->ReplyMsg(&io->io_Message);
}

// Gives a queued request a clock event at due. Interrupts are disabled by the caller.
void Arm(IORequest *io, UQUAD due) {
    TimerState &t = Timer();
    UQUAD generation = t.nextGeneration++;
    t.queued[io].generation = generation;
    ClockEventId id = ScheduleClockEvent(due, [io, generation] { Complete(io, generation); });
    // Looked up again: an event that was due at once may already have completed it.
    auto it = t.queued.find(io);
    if (it != t.queued.end() && it->second.generation == generation) it->second.event = id;
}

// Takes a request out of the queue without replying it; false when it was not queued.
bool Unqueue(IORequest *io) {
    TimerState &t = Timer();
    gIExec->Disable();
    auto it = t.queued.find(io);
    bool found = it != t.queued.end();
    if (found) {
        CancelClockEvent(it->second.event);
        t.queued.erase(it);
    }
    gIExec->Enable();
    return found;
}

void AddRequest(TimeRequest *tr, ULONG unit) {
    IORequest *io = &tr->Request;
    ClockReading now = ReadClock();
    UQUAD due = now.sinceBoot;
    UQUAD systemTarget = 0;
    switch (unit) {
    case UNIT_MICROHZ: due = SaturatingAdd(now.sinceBoot, MicrosOf(tr->Time)); break;
    case UNIT_VBLANK: {
        // The first tick at or after the delay.
        UQUAD at = SaturatingAdd(now.sinceBoot, MicrosOf(tr->Time));
        UQUAD rest = at % kVBlankMicros;
        due = rest ? SaturatingAdd(at, kVBlankMicros - rest) : at;
        break;
    }
    case UNIT_ECLOCK: due = MicrosForEClock(SaturatingAdd(EClockAt(now.sinceBoot), TicksOf(tr->Time))); break;
    case UNIT_WAITUNTIL:
        systemTarget = MicrosOf(tr->Time);
        due = DueForSystemTime(systemTarget, now);
        break;
    case UNIT_WAITECLOCK: due = MicrosForEClock(TicksOf(tr->Time)); break;
    }
    if (due <= now.sinceBoot) {
        Finish(io, 0);
        return;
    }
    io->io_Flags &= ~IOF_QUICK; // queued: always replied
    gIExec->Disable();
    Timer().queued[io] = Queued{unit, 0, 0, systemTarget};
    Arm(io, due);
    gIExec->Enable();
}

// The system time changed: waits until a system time move with it, and those now past
// complete.
void FollowSystemTime() {
    TimerState &t = Timer();
    std::vector<IORequest *> done;
    gIExec->Disable();
    ClockReading now = ReadClock();
    std::vector<std::pair<IORequest *, UQUAD>> rearm;
    for (auto it = t.queued.begin(); it != t.queued.end();) {
        if (it->second.unit != UNIT_WAITUNTIL) {
            ++it;
            continue;
        }
        CancelClockEvent(it->second.event);
        if (it->second.systemTarget <= now.systemTime) {
            done.push_back(it->first);
            it = t.queued.erase(it);
        } else {
            rearm.emplace_back(it->first, DueForSystemTime(it->second.systemTarget, now));
            ++it;
        }
    }
    for (auto &[io, due] : rearm) Arm(io, due);
    gIExec->Enable();
    for (IORequest *io : done) {
        io->io_Error = 0;
        gIExec->ReplyMsg(&io->io_Message);
    }
}

void TimerOpen(DeviceManagerInterface *, IORequest *io, ULONG unit, ULONG) {
    if (unit >= kUnits) {
        io->io_Error = IOERR_OPENFAIL;
        io->io_Device = nullptr;
        io->io_Unit = nullptr;
        return;
    }
    Unit &u = Timer().units[unit];
    u.unit_OpenCnt++;
    io->io_Unit = &u;
}

void TimerClose(DeviceManagerInterface *, IORequest *io) {
    // A request closed while still queued is dropped: it is about to be freed, and a
    // later reply would write into freed memory.
    Unqueue(io);
    int unit = UnitIndex(io);
    if (unit >= 0 && Timer().units[unit].unit_OpenCnt) Timer().units[unit].unit_OpenCnt--;
}

void TimerBeginIO(DeviceManagerInterface *, IORequest *io) {
    io->io_Message.mn_Node.ln_Type = NT_MESSAGE;
    io->io_Error = 0;
    // Sent again while still queued: it starts over and is replied once.
    Unqueue(io);
    int unit = UnitIndex(io);
    if (unit < 0) {
        Finish(io, IOERR_OPENFAIL);
        return;
    }
    UWORD command = io->io_Command;
    if (command != TR_ADDREQUEST && command != TR_GETSYSTIME && command != TR_SETSYSTIME) {
        Finish(io, IOERR_NOCMD);
        return;
    }
    // Every command uses the time field; a request too short for it is refused rather
    // than written past its end. (A length of 0 is a request built by hand.)
    UWORD length = io->io_Message.mn_Length;
    if (length && length < sizeof(TimeRequest)) {
        Finish(io, IOERR_BADLENGTH);
        return;
    }
    auto *tr = reinterpret_cast<TimeRequest *>(io);
    switch (command) {
    case TR_ADDREQUEST: AddRequest(tr, ULONG(unit)); return;
    case TR_GETSYSTIME: {
        UQUAD now = ReadClock().systemTime;
        tr->Time.Seconds = ULONG(now / kMicrosPerSecond);
        tr->Time.Microseconds = ULONG(now % kMicrosPerSecond);
        Finish(io, 0);
        return;
    }
    case TR_SETSYSTIME:
        SetSystemTime(MicrosOf(tr->Time));
        Finish(io, 0);
        return;
    }
}

// 0 when the request was queued and is now replied as aborted, -1 when it was not queued.
LONG TimerAbortIO(DeviceManagerInterface *, IORequest *io) {
    if (!Unqueue(io)) return -1;
    io->io_Error = IOERR_ABORTED;
    gIExec->ReplyMsg(&io->io_Message);
    return 0;
}

Library *CreateTimerDevice() {
    TimerState &t = Timer();
    if (t.base) return &t.base->dd_Library;
    for (Unit &u : t.units) {
        u.unit_MsgPort.mp_Node.ln_Type = NT_MSGPORT;
        u.unit_MsgPort.mp_Flags = PA_IGNORE;
        gIExec->NewList(&u.unit_MsgPort.mp_MsgList);
    }
    PlatformLibrarySpec spec = LibrarySpec(TIMERNAME, 53, 1, "timer.device 53.1 (21.12.2026)",
                                           sizeof(Device), NT_DEVICE, TimerMainVector());
    spec.devOpen = TimerOpen;
    spec.devClose = TimerClose;
    spec.beginIO = TimerBeginIO;
    spec.abortIO = TimerAbortIO;
    t.base = reinterpret_cast<Device *>(MakePlatformLibrary(spec));
    if (t.base) SetSystemTimeObserver(FollowSystemTime);
    return t.base ? &t.base->dd_Library : nullptr;
}

} // namespace

void RegisterTimerDevice() {
    RegisterBuiltinLibrary(TIMERNAME, CreateTimerDevice);
    CreateTimerDevice();
}

} // namespace tavro
