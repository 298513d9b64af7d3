// Time for device models: delayed work on the virtual clock, and status polls that move
// the clock, so that a driver's deadline comes at once in real time.
#include <hw_fixture.h>
#include "../../timer/clock.h"
#include <chrono>

using tavro::testing::HardwareTest;
using namespace tavro::hw;

namespace {

// A device that becomes ready some time after it is started (never, when stuck busy).
class SlowDevice : public Model {
public:
    SlowDevice() : Model("slow") { MapWindow(Space::Memory, kBase, 0x10, ByteOrder::Big, 0); }
    ULONG ReadRegister(int, ULONG, unsigned) override { return ready ? 1 : 0; }
    void WriteRegister(int, ULONG, unsigned, ULONG micros) override {
        ready = false;
        if (!faults.stuckBusy) After(micros, [this] { ready = true; readyAt = Now(); });
    }
    static constexpr ULONG kBase = 0x00DE0000;
    bool ready = false;
    UQUAD readyAt = 0;
};

APTR Status() { return reinterpret_cast<APTR>(SlowDevice::kBase); }

// A device that answers every read with its own value.
class Answering : public Model {
public:
    Answering(const char *name, ULONG value) : Model(name), value_(value) {}
    ULONG ReadRegister(int, ULONG, unsigned) override { return value_; }
    void WriteRegister(int, ULONG, unsigned, ULONG) override {}

private:
    ULONG value_;
};

class ModelTime : public HardwareTest {
protected:
    // A driver's wait: poll the status until it is ready or the E-clock passes the deadline.
    bool PollUntilReady(ULONG seconds, ULONG *polls) {
        ULONG freq;
        UQUAD deadline = EClock(&freq) + UQUAD(freq) * seconds;
        for (*polls = 0;; ++*polls) {
            if (HwRead32(Status(), HWB_EIEIO) & 1) return true;
            if (EClock() >= deadline) return false;
        }
    }
    SlowDevice dev_;
};

TEST_F(ModelTime, DelayedWorkRunsWhenTheClockReachesIt) {
    HwWrite32(Status(), 300);
    UQUAD start = tavro::ClockMicros();
    tavro::AdvanceClock(299);
    EXPECT_FALSE(dev_.ready);
    tavro::AdvanceClock(1);
    EXPECT_TRUE(dev_.ready);
    EXPECT_EQ(dev_.readyAt, start + 300);

    // A cancelled event never runs.
    dev_.ready = false;
    EventId id = dev_.After(10, [this] { dev_.ready = true; });
    EXPECT_TRUE(dev_.Cancel(id));
    EXPECT_FALSE(dev_.Cancel(id));
    tavro::AdvanceClock(20);
    EXPECT_FALSE(dev_.ready);
}

// Work a device asks for at once (or for a time that has already passed when it is asked
// for) runs before the access that asked returns, with no further access or poll: a driver
// that then waits for its interrupt gets it.
TEST_F(ModelTime, WorkDueAtOnceRunsBeforeTheAccessThatAskedForItReturns) {
    HwWrite32(Status(), 0);
    EXPECT_TRUE(dev_.ready);
}

TEST_F(ModelTime, APollSeesTheDeviceBecomeReadyAtItsTime) {
    HwWrite32(Status(), 5000);
    UQUAD start = tavro::ClockMicros();
    ULONG polls;
    ASSERT_TRUE(PollUntilReady(20, &polls));
    EXPECT_EQ(dev_.readyAt, start + 5000) << "polls never step past what the device does next";
    EXPECT_LT(tavro::ClockMicros() - start, 5100u);
    EXPECT_LT(polls, 2000u);
}

TEST_F(ModelTime, ATwentySecondDeadlineComesAtOnceInRealTime) {
    dev_.faults.stuckBusy = true;
    HwWrite32(Status(), 100);
    ULONG freq;
    UQUAD before = EClock(&freq);
    auto realStart = std::chrono::steady_clock::now();
    ULONG polls;
    EXPECT_FALSE(PollUntilReady(20, &polls));
    auto real = std::chrono::steady_clock::now() - realStart;
    UQUAD ticks = EClock() - before;
    EXPECT_GE(ticks, UQUAD(freq) * 20);
    EXPECT_LT(ticks, UQUAD(freq) * 20 + freq / 50) << "within a fiftieth of a second of the deadline";
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(real).count(), 3000);
    EXPECT_LT(polls, 10000u) << "the repeated status costs more time the longer it stays";
}

TEST_F(ModelTime, TheDeviceMovesOnWhileADriverPollsWithInterruptsDisabled) {
    HwWrite32(Status(), 2000);
    IExec->Disable();
    ULONG polls;
    bool ready = PollUntilReady(1, &polls);
    IExec->Enable();
    EXPECT_TRUE(ready) << "model time is the device's own, not interrupt work";
}

// Work outside any register access starts and stops the device between polls: a clock
// event (as a timer's interrupt work would) schedules or cancels the device's own event.
// Polls see the change at once and keep to the event's time.
TEST_F(ModelTime, EventsScheduledOrCancelledBetweenPollsByOtherWorkAreKeptTo) {
    const UQUAD start = tavro::ClockMicros();
    tavro::ScheduleClockEvent(start + 1000, [this] {
        dev_.After(500, [this] {
            dev_.ready = true;
            dev_.readyAt = dev_.Now();
        });
    });
    ULONG polls;
    ASSERT_TRUE(PollUntilReady(1, &polls));
    EXPECT_EQ(dev_.readyAt, start + 1500) << "polls never step past an event scheduled meanwhile";

    dev_.ready = false;
    const UQUAD again = tavro::ClockMicros();
    const EventId soon = dev_.After(2000, [this] { dev_.ready = true; });
    tavro::ScheduleClockEvent(again + 500, [this, soon] { dev_.Cancel(soon); });
    EXPECT_FALSE(PollUntilReady(1, &polls)) << "an event cancelled meanwhile never runs";
}

// An access first lets the devices catch up with the time; a window that this moves to
// another device is answered by that device.
TEST_F(ModelTime, AnAccessReachesTheDeviceThatAnEventDueBeforeItMovedTheWindowTo) {
    constexpr ULONG kAt = 0x00DF0000;
    Answering before("before", 0x11), after("after", 0x22), elsewhere("elsewhere", 0x33);
    ASSERT_TRUE(before.MapWindow(Space::Memory, kAt, 0x10, ByteOrder::Big, 0));
    before.After(100, [&] {
        before.UnmapWindow(Space::Memory, 0);
        elsewhere.MapWindow(Space::Memory, kAt + 0x1000, 0x10, ByteOrder::Big, 0);
        after.MapWindow(Space::Memory, kAt, 0x10, ByteOrder::Big, 0);
    });
    // Due, but its clock event's interrupt work is held off: the access runs it.
    IExec->Disable();
    tavro::AdvanceClock(100);
    const ULONG value = HwRead32(reinterpret_cast<APTR>(kAt));
    IExec->Enable();
    EXPECT_EQ(value, 0x22u);
}

// On the real clock the device's time comes by the clock alone: nothing else happens on
// the bus, and with interrupts disabled the clock's own event work cannot run either.
TEST_F(ModelTime, OnTheRealClockAPollWithInterruptsDisabledSeesTheDeviceBecomeReady) {
    struct RealClock {
        RealClock() { tavro::SetVirtualClock(false); }
        ~RealClock() { tavro::SetVirtualClock(true); }
    } real;
    const UQUAD start = tavro::ClockMicros();
    HwWrite32(Status(), 20000);
    IExec->Disable();
    ULONG polls;
    const bool ready = PollUntilReady(10, &polls);
    IExec->Enable();
    ASSERT_TRUE(ready);
    EXPECT_GE(dev_.readyAt, start + 20000);
}

} // namespace
