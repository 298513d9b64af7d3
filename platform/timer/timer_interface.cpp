// timer.device's "main" interface: time arithmetic and the clock read-outs.
#include "timer_interface.h"
#include "clock.h"
#include "../exec/kernel.h"
#include <interfaces/timer.h>
#include <tavro/host.h>
#include <array>
#include <chrono>
#include <type_traits>
#include <utility>
#include <thread>
#include <tavro/vectors.h>

namespace tavro {
namespace {

// Each E-clock read costs a microsecond of virtual time, so a loop that waits for the
// E-clock to reach a value (a busy wait with no other way to move time) comes to an end.
constexpr UQUAD kEClockReadMicros = 1;
// Real-time busy waits shorter than this spin; longer ones sleep (the caller keeps the
// processor either way).
constexpr ULONG kSpinLimitMicros = 2000;

// Seconds and microseconds with the microseconds below one second.
struct Normal {
    ULONG seconds;
    ULONG micros;
};
Normal Normalised(const TimeVal *t) {
    return {ULONG(t->Seconds + t->Microseconds / kMicrosPerSecond), ULONG(t->Microseconds % kMicrosPerSecond)};
}

void SetTimeVal(TimeVal *t, UQUAD micros) {
    t->Seconds = ULONG(micros / kMicrosPerSecond);
    t->Microseconds = ULONG(micros % kMicrosPerSecond);
}

void AddTime(TimerIFace *, TimeVal *dest, const TimeVal *src) {
    if (!dest || !src) return;
    Normal a = Normalised(dest), b = Normalised(src);
    ULONG micros = a.micros + b.micros;
    ULONG carry = micros >= kMicrosPerSecond ? 1 : 0;
    dest->Seconds = a.seconds + b.seconds + carry;
    dest->Microseconds = micros - carry * ULONG(kMicrosPerSecond);
}

void SubTime(TimerIFace *, TimeVal *dest, const TimeVal *src) {
    if (!dest || !src) return;
    Normal a = Normalised(dest), b = Normalised(src);
    ULONG borrow = a.micros < b.micros ? 1 : 0;
    dest->Seconds = a.seconds - b.seconds - borrow;
    dest->Microseconds = a.micros + borrow * ULONG(kMicrosPerSecond) - b.micros;
}

LONG CmpTime(TimerIFace *, const TimeVal *a, const TimeVal *b) {
    if (!a || !b) return 0;
    UQUAD x = UQUAD(a->Seconds) * kMicrosPerSecond + a->Microseconds;
    UQUAD y = UQUAD(b->Seconds) * kMicrosPerSecond + b->Microseconds;
    return x < y ? 1 : x > y ? -1 : 0;
}

ULONG ReadEClock(TimerIFace *, EClockVal *value) {
    ClockPoll(kEClockReadMicros);
    UQUAD ticks = EClockAt(ClockMicros());
    if (value) {
        value->ev_hi = ULONG(ticks >> 32);
        value->ev_lo = ULONG(ticks);
    }
    return kEClockFrequency;
}

void GetSysTime(TimerIFace *, TimeVal *t) {
    if (t) SetTimeVal(t, ReadClock().systemTime);
}

void GetUpTime(TimerIFace *, TimeVal *t) {
    if (t) SetTimeVal(t, ReadClock().sinceBoot);
}

void MicroDelay(TimerIFace *, ULONG micros) {
    if (VirtualClock()) {
        AdvanceClock(micros);
        return;
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(micros);
    if (micros >= kSpinLimitMicros) std::this_thread::sleep_until(end);
    while (std::chrono::steady_clock::now() < end) {}
    // Interrupts that came in during the wait get their turn now.
    ServicePendingInterrupts();
}

} // namespace

// Filled from the slot list of the interface header, so a slot can only hold the function
// of its own name and signature.
constexpr char kLogTimerIFace[] = "timer";
const APTR *TimerMainVector() {
    static const APTR *const vector =
        tavro::frame::MainVector<TimerIFace, TAVRO_TIMER_SLOTS, kLogTimerIFace, tavro::frame::Counting::Kernel,
        TAVRO_SLOT(TimerIFace, AddTime, AddTime),
        TAVRO_SLOT(TimerIFace, SubTime, SubTime),
        TAVRO_SLOT(TimerIFace, CmpTime, CmpTime),
        TAVRO_SLOT(TimerIFace, ReadEClock, ReadEClock),
        TAVRO_SLOT(TimerIFace, GetSysTime, GetSysTime),
        TAVRO_SLOT(TimerIFace, GetUpTime, GetUpTime),
        TAVRO_SLOT(TimerIFace, MicroDelay, MicroDelay)>;
    return vector;
}

} // namespace tavro
