/*
 * Turns byte writes to the timer's ports into a periodic interrupt pulse in virtual time. A
 * control byte readies the latch for the count's low byte; the high byte then completes the count
 * and restarts the period. From there the timer drives itself: each event pulses the line and
 * schedules the next, until a new count or the destructor cancels it.
 */
#include "interval_timer.h"
#include "via686_regs.h"

namespace tavro::hw {
namespace {
constexpr ULONG kCounter0 = 0, kControl = 3;
constexpr UBYTE kSelectMask = 0xC0, kAccessMask = 0x30, kAccessLowHigh = 0x30;
} // namespace

IntervalTimer::IntervalTimer(const char *name, ULONG line) : Model(name) {
    AttachLine(line);
    if (!MapWindow(Space::Io, VIA_TIMER_PORTS, 4, ByteOrder::Little, 0)) Note("interval timer ports taken");
}

IntervalTimer::~IntervalTimer() {
    if (scheduled_) Cancel(event_);
    UnmapWindow(Space::Io, 0);
}

ULONG IntervalTimer::ReadRegister(int, ULONG, unsigned) { return 0; }

void IntervalTimer::WriteRegister(int, ULONG offset, unsigned width, ULONG value) {
    if (width != 1) {
        Note("interval timer: only byte accesses");
        return;
    }
    if (offset == kControl) {
        if ((value & kSelectMask) != 0 || (value & kAccessMask) != kAccessLowHigh) {
            Note("interval timer: control byte for a mode not modelled");
            return;
        }
        control_ = UBYTE(value);
        lowNext_ = true;
        return;
    }
    if (offset != kCounter0) return;
    if (lowNext_) {
        low_ = UBYTE(value);
        lowNext_ = false;
        return;
    }
    lowNext_ = true;
    const ULONG count = ULONG(low_) | (value & 0xFF) << 8;
    count_ = count ? count : 0x10000;
    Restart();
}

// A new count takes effect from now, as the rate generator reloads it.
void IntervalTimer::Restart() {
    if (scheduled_) Cancel(event_);
    scheduled_ = false;
    running_ = true;
    start_ = Now();
    periods_ = 0;
    Schedule();
}

// The next pulse, reckoned from the load so that rounding does not add up.
void IntervalTimer::Schedule() {
    // With a count of 11932 the first pulse is due 10000 microseconds after the load and the tenth
    // 100001; ten rounded periods added up would give 100000.
    const UQUAD due = start_ + (periods_ + 1) * UQUAD(count_) * 1000000 / kInputHz;
    const UQUAD now = Now();
    // An overdue pulse gets delay 0: it comes late but is not dropped.
    event_ = After(due > now ? due - now : 0, [this] {
        scheduled_ = false;
        periods_++;
        pulses_++;
        PulseLine();
        Schedule();
    });
    scheduled_ = true;
}

} // namespace tavro::hw
