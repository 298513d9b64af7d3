#ifndef TAVRO_TIMER_CLOCK_H
#define TAVRO_TIMER_CLOCK_H
// The one clock of the running system. Time since boot is kept in microseconds; it runs
// with the host's monotonic clock, or, as a virtual clock for tests, moves only when told
// (AdvanceClock, ClockPoll) or when every task waits and an event is due, when it jumps
// straight to that event. Timer requests, device models and busy waits all use it.
// The host-side switches (VirtualClock, SetVirtualClock, AdvanceClock, ClockMicros) are
// declared in <tavro/host.h>; AdvanceClock moves only the virtual clock. Boot's first
// SetVirtualClock starts time since boot at 0.
#include <exec/types.h>
#include <atomic>
#include <functional>

namespace tavro {

constexpr UQUAD kMicrosPerSecond = 1000000;
// E-clock ticks per second (the kernel base carries the same figure).
constexpr ULONG kEClockFrequency = 709379;
// The vertical-blank tick: 1/50 s, counted from boot.
constexpr UQUAD kVBlankMicros = kMicrosPerSecond / 50;
// Seconds from 1 Jan 1970 (the host's epoch) to 1 Jan 1978 (the system's).
constexpr UQUAD kHostEpochToSystemEpoch = 252460800;

// Clock events: work that runs as interrupt work (PostInterrupt) once the clock reaches
// dueMicros (time since boot). Events due at the same time run in the order scheduled.
// An event already due is posted at once. IDs are never 0 and never reused.
using ClockEventId = UQUAD;
ClockEventId ScheduleClockEvent(UQUAD dueMicros, std::function<void()> work);
// Removes an event that has not been posted yet; false when it already ran (or is
// posted and about to run) or the ID is unknown.
bool CancelClockEvent(ClockEventId id);

// Grows each time clock events are handed on as due (and when the clock is switched): while
// it stays the same, no clock event has come due since, so the time need not be read to
// know that.
// Acquire: a reader that sees a count then reads the time the count was posted at (or later).
// A fence rather than an acquiring load: the processor's form of that load ends a block of
// translated code under emulation, the fence does not.
extern std::atomic<ULONG> gClockEventsPosted;
inline ULONG ClockEventsPosted() {
    const ULONG posted = gClockEventsPosted.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    return posted;
}
// VirtualClock, inline: 1 while the clock is virtual.
extern std::atomic<ULONG> gClockIsVirtual;
inline bool ClockIsVirtual() { return gClockIsVirtual.load(std::memory_order_relaxed) != 0; }

// A status-register poll or busy wait costs a little time: on the virtual clock this
// moves time on by micros (running events that fall due); on real time it does nothing.
void ClockPoll(UQUAD micros);
// The same, moving at most to limit (time since boot; nothing when the clock is there
// already): the time it moved, 0 on real time.
UQUAD ClockPollBefore(UQUAD micros, UQUAD limit);
// The same for the platform's own register accesses (reached without the call table).
__attribute__((visibility("hidden"))) UQUAD PollClockBefore(UQUAD micros, UQUAD limit);

// The E-clock count for a time since boot, and the first time since boot at which the
// count reaches a value (rounded up, so the count has reached it then).
UQUAD EClockAt(UQUAD micros);
UQUAD MicrosForEClock(UQUAD ticks);

// System time: microseconds since 1 Jan 1978, started from the host's real time at boot.
// Setting it moves only the system time; time since boot and clock events stay.
struct ClockReading {
    UQUAD sinceBoot;
    UQUAD systemTime;
};
ClockReading ReadClock();
void SetSystemTime(UQUAD micros);
// Called (outside any clock lock) after every change of the system time, so that waits
// until a system time can follow. One observer: timer.device.
void SetSystemTimeObserver(void (*observer)());

} // namespace tavro

#endif
