// timer.device reached by name through OpenDevice, its "main" interface, and the system
// clock beneath it (the fixture boots on the virtual clock).
#include <system_fixture.h>
#include <devices/timer.h>
#include <proto/timer.h>
#include "../clock.h"
#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

// Drives timer.device and the clock beneath it on virtual time, so that waits of many seconds end
// at once and times can be checked to the microsecond. Requests are filled in, sent from the
// fixture's port with DoIO, SendIO or BeginIO and collected there again, while ClockMicros read
// before and after tells how far time moved. The first Open stores the device's interface in this
// pointer, so a test must open a unit before it calls through ITimer; TearDown gives it back. The
// ClockEvents tests leave the device out and work on the clock's event queue directly.
struct TimerIFace *ITimer = nullptr;

using tavro::testing::SystemTest;

namespace {

constexpr UQUAD kSecond = 1000000;
constexpr ULONG kTick = 20000; // the vertical-blank tick

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// High 1 and low 5 give 4294967301.
UQUAD Ticks(const EClockVal &v) { return (UQUAD(v.ev_hi) << 32) | v.ev_lo; }
UQUAD Micros(const TimeVal &t) { return UQUAD(t.Seconds) * kSecond + t.Microseconds; }
// Splits into whole seconds and a remainder below a second: 2500000 becomes {2, 500000}.
TimeVal ToTimeVal(UQUAD micros) { return {ULONG(micros / kSecond), ULONG(micros % kSecond)}; }
// Measures on the host's steady clock, which the virtual clock does not touch, so a test can tell
// a jump in virtual time from a real wait.
double RealSeconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Keeps two lists because a request can exist without being open: made_ holds what must be freed,
// open_ what must be closed first. The requests reply to port_ unless a test sets another reply
// port.
class Timer : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        port_ = IExec->CreateMsgPort();
        ASSERT_NE(port_, nullptr);
    }
    void TearDown() override {
        // Calls CloseDevice directly, because Close erases from open_ and would upset this loop.
        // Requests are closed before they are freed, and the port goes last because the requests
        // name it as their reply port.
        for (TimeRequest *tr : open_) IExec->CloseDevice(&tr->Request);
        for (TimeRequest *tr : made_) IExec->DeleteIORequest(&tr->Request);
        if (ITimer) IExec->DropInterface(reinterpret_cast<Interface *>(ITimer));
        // Cleared so that the next test's Open fetches the interface again instead of keeping one
        // that was dropped here.
        ITimer = nullptr;
        IExec->DeleteMsgPort(port_);
        SystemTest::TearDown();
    }

    // Opens a unit on a new request (closed and freed by the fixture) and, the first
    // time, takes the device's interface.
    TimeRequest *Open(ULONG unit) {
        // The full TimeRequest size matters: the device answers a time command on a plain
        // IORequest with IOERR_BADLENGTH.
        auto *tr = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port_, sizeof(TimeRequest)));
        EXPECT_NE(tr, nullptr);
        if (!tr) return nullptr;
        // Listed before the device is opened, so TearDown frees the request whatever the open
        // returns.
        made_.push_back(tr);
        EXPECT_EQ(IExec->OpenDevice(TIMERNAME, unit, &tr->Request, 0), 0) << "unit " << unit;
        open_.push_back(tr);
        if (!ITimer)
            ITimer = reinterpret_cast<TimerIFace *>(
                IExec->GetInterface(&tr->Request.io_Device->dd_Library, "main", 1, nullptr));
        EXPECT_NE(ITimer, nullptr);
        return tr;
    }
    // Takes the request off open_ so that TearDown does not close it a second time. It stays in
    // made_ and is freed there.
    void Close(TimeRequest *tr) {
        IExec->CloseDevice(&tr->Request);
        std::erase(open_, tr);
    }
    // Fills in command and time but sends nothing; flags and reply port stay as they are. Must not
    // be used on a request that is still queued, as it overwrites its fields.
    static void Ask(TimeRequest *tr, UWORD command, TimeVal time) {
        tr->Request.io_Command = command;
        tr->Time = time;
    }
    static void Wait(TimeRequest *tr, UQUAD micros) { Ask(tr, TR_ADDREQUEST, ToTimeVal(micros)); }
    // The E-clock units read the two time fields as one 64-bit tick count, high half in Seconds.
    // Twenty seconds is 14187580 ticks, sent as {0, 14187580}.
    static void WaitTicks(TimeRequest *tr, UQUAD eclockTicks) {
        Ask(tr, TR_ADDREQUEST, {ULONG(eclockTicks >> 32), ULONG(eclockTicks)});
    }
    UQUAD SystemTime() {
        TimeVal t;
        ITimer->GetSysTime(&t);
        return Micros(t);
    }
    // Goes through the device with a request that must be idle, and overwrites its command and
    // time. DoIO returns once the new time is set.
    void SetSystemTime(TimeRequest *tr, UQUAD micros) {
        Ask(tr, TR_SETSYSTIME, ToTimeVal(micros));
        EXPECT_EQ(IExec->DoIO(&tr->Request), 0);
    }

    MsgPort *port_ = nullptr;
    std::vector<TimeRequest *> made_, open_;
};

TEST_F(Timer, TwentySecondWaitCompletesAtOnceAndMovesTheEClockByTwentySeconds) {
    for (ULONG unit : {UNIT_MICROHZ, UNIT_ECLOCK}) {
        SCOPED_TRACE("unit " + std::to_string(unit));
        TimeRequest *tr = Open(unit);
        EClockVal before, after;
        ULONG frequency = ITimer->ReadEClock(&before);
        EXPECT_EQ(frequency, 709379u);
        EXPECT_EQ(frequency, SysBase->ex_EClockFrequency);
        if (unit == UNIT_MICROHZ) Wait(tr, 20 * kSecond);
        else WaitTicks(tr, 20 * UQUAD(frequency));
        // The real time taken is bounded as well: a device that truly slept for the twenty seconds
        // would pass the tick checks but fail the two-second limit.
        auto realStart = std::chrono::steady_clock::now();
        EXPECT_EQ(IExec->DoIO(&tr->Request), 0);
        EXPECT_LT(RealSeconds(realStart), 2.0);
        ITimer->ReadEClock(&after);
        // The second read itself costs a microsecond (under one tick).
        EXPECT_GE(Ticks(after) - Ticks(before), 20 * UQUAD(frequency));
        EXPECT_LE(Ticks(after) - Ticks(before), 20 * UQUAD(frequency) + 1);
    }
}

TEST_F(Timer, RequestsOnEveryUnitCompleteInDeadlineOrder) {
    Open(UNIT_MICROHZ);
    EClockVal e;
    // Read before base is taken, because reading the E-clock itself moves the virtual clock on a
    // little.
    ITimer->ReadEClock(&e);
    const UQUAD base = tavro::ClockMicros();
    const UQUAD sys = SystemTime();
    struct Case {
        const char *name;
        ULONG unit;
        UQUAD asked; // microseconds from base
    } cases[] = {
        // Sent in this order; they must come back sorted by deadline, ties in send order.
        {"until 500 ms", UNIT_WAITUNTIL, 500000}, {"300 ms", UNIT_MICROHZ, 300000},
        {"100 ms first", UNIT_MICROHZ, 100000},   {"vblank 400 ms", UNIT_VBLANK, 400000},
        {"eclock 200 ms", UNIT_ECLOCK, 200000},   {"100 ms second", UNIT_MICROHZ, 100000},
        {"eclock at 250 ms", UNIT_WAITECLOCK, 250000},
    };
    std::vector<TimeRequest *> sent;
    for (const Case &c : cases) {
        TimeRequest *tr = Open(c.unit);
        // The division rounds down, so one tick is added to keep the deadline from falling short:
        // 200000 microseconds is 141875.8 ticks, asked for as 141876.
        UQUAD ticks = c.asked * 709379 / kSecond + 1;
        switch (c.unit) {
        // UNIT_WAITUNTIL and UNIT_WAITECLOCK take an absolute system time or tick count, so the
        // starting value is added; the other units take a delay from now.
        case UNIT_WAITUNTIL: Ask(tr, TR_ADDREQUEST, ToTimeVal(sys + c.asked)); break;
        case UNIT_ECLOCK: WaitTicks(tr, ticks); break;
        case UNIT_WAITECLOCK: WaitTicks(tr, Ticks(e) + ticks); break;
        default: Wait(tr, c.asked); break;
        }
        IExec->SendIO(&tr->Request);
        sent.push_back(tr);
    }
    // The delays count from the moment of sending, so the comparison with base below holds only if
    // opening and sending moved no time.
    ASSERT_EQ(tavro::ClockMicros(), base);
    for (TimeRequest *tr : sent) EXPECT_EQ(IExec->CheckIO(&tr->Request), nullptr);

    std::vector<std::string> order;
    UQUAD last = 0;
    for (size_t n = 0; n < sent.size(); n++) {
        // With the test task waiting, virtual time jumps to the next deadline. WaitPort leaves the
        // message on the port, so GetMsg must take it off before the next round.
        auto *io = reinterpret_cast<TimeRequest *>(IExec->WaitPort(port_));
        IExec->GetMsg(port_);
        // Requests were pushed in the order of cases, so the position in sent is also the index of
        // the case.
        size_t k = std::find(sent.begin(), sent.end(), io) - sent.begin();
        ASSERT_LT(k, sent.size());
        UQUAD at = tavro::ClockMicros() - base;
        EXPECT_EQ(io->Request.io_Error, 0);
        // E-clock deadlines count from the current tick, which began up to a tick ago.
        UQUAD slack = cases[k].unit == UNIT_ECLOCK || cases[k].unit == UNIT_WAITECLOCK ? 2 : 0;
        EXPECT_GE(at + slack, cases[k].asked) << cases[k].name << " completed early";
        // Up to one tick late is allowed because the vertical-blank unit completes on a tick
        // boundary, which may lie almost 20000 microseconds after the delay asked for.
        EXPECT_LT(at, cases[k].asked + kTick) << cases[k].name << " completed late";
        EXPECT_GE(at, last);
        last = at;
        order.push_back(cases[k].name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"100 ms first", "100 ms second", "eclock 200 ms", "eclock at 250 ms",
                                               "300 ms", "vblank 400 ms", "until 500 ms"}));
}

TEST_F(Timer, AbortRepliesAQueuedRequestAtOnceAsAborted) {
    TimeRequest *tr = Open(UNIT_MICROHZ);
    Wait(tr, 10 * kSecond);
    IExec->SendIO(&tr->Request);
    EXPECT_EQ(IExec->CheckIO(&tr->Request), nullptr);
    const UQUAD before = tavro::ClockMicros();
    EXPECT_EQ(IExec->AbortIO(&tr->Request), 0);
    EXPECT_NE(IExec->CheckIO(&tr->Request), nullptr);
    // Collects the aborted reply from the port, so that a message found there after the clock
    // passes the old deadline could only be a second reply.
    EXPECT_EQ(IExec->WaitIO(&tr->Request), IOERR_ABORTED);
    EXPECT_EQ(tr->Request.io_Error, -2);
    EXPECT_EQ(tavro::ClockMicros(), before);
    // Its deadline passing later brings no second reply, and a second abort finds nothing.
    tavro::AdvanceClock(11 * kSecond);
    EXPECT_EQ(IExec->GetMsg(port_), nullptr);
    EXPECT_EQ(IExec->AbortIO(&tr->Request), -1);
}

TEST_F(Timer, TimesAlreadyPastCompleteInsideBeginIOAndKeepQuickIO) {
    Open(UNIT_MICROHZ);
    tavro::AdvanceClock(kSecond); // so that an E-clock count in the past exists
    EClockVal e;
    // The clock has run for at least a second, so the low half is well above 1000 and the
    // subtraction in the table below needs no borrow from the high half.
    ITimer->ReadEClock(&e);
    const UQUAD sys = SystemTime();
    struct Case {
        const char *name;
        ULONG unit;
        TimeVal time;
    } cases[] = {
        {"no delay", UNIT_MICROHZ, {0, 0}},
        {"no E-clock delay", UNIT_ECLOCK, {0, 0}},
        {"until five seconds ago", UNIT_WAITUNTIL, ToTimeVal(sys - 5 * kSecond)},
        {"until now", UNIT_WAITUNTIL, ToTimeVal(sys)},
        {"until an E-clock count passed", UNIT_WAITECLOCK, {e.ev_hi, e.ev_lo - 1000}},
    };
    const UQUAD before = tavro::ClockMicros();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TimeRequest *tr = Open(c.unit);
        Ask(tr, TR_ADDREQUEST, c.time);
        tr->Request.io_Flags = IOF_QUICK;
        // A value the device must overwrite; without it, a zero left from before would pass for
        // success.
        tr->Request.io_Error = 99;
        IExec->BeginIO(&tr->Request);
        // A quick flag still set after BeginIO tells the caller that the request is finished and
        // no message will come, which is why the port must be empty.
        EXPECT_TRUE(tr->Request.io_Flags & IOF_QUICK);
        EXPECT_EQ(tr->Request.io_Error, 0);
        EXPECT_EQ(IExec->GetMsg(port_), nullptr) << "a quick request was replied";
        // Without quick IO the same request is replied at once.
        IExec->SendIO(&tr->Request);
        EXPECT_EQ(IExec->GetMsg(port_), &tr->Request.io_Message);
    }
    EXPECT_EQ(tavro::ClockMicros(), before);
}

TEST_F(Timer, AQueuedRequestLosesQuickIOAndIsReplied) {
    TimeRequest *tr = Open(UNIT_WAITUNTIL);
    const UQUAD target = SystemTime() + 3 * kSecond;
    const UQUAD before = tavro::ClockMicros();
    Ask(tr, TR_ADDREQUEST, ToTimeVal(target));
    tr->Request.io_Flags = IOF_QUICK;
    IExec->BeginIO(&tr->Request);
    // The cleared flag tells the caller that the request was queued and will come back as a
    // message.
    EXPECT_FALSE(tr->Request.io_Flags & IOF_QUICK);
    EXPECT_EQ(IExec->CheckIO(&tr->Request), nullptr);
    EXPECT_EQ(IExec->WaitPort(port_), &tr->Request.io_Message);
    EXPECT_EQ(IExec->GetMsg(port_), &tr->Request.io_Message);
    EXPECT_EQ(tavro::ClockMicros() - before, 3 * kSecond);
    EXPECT_EQ(SystemTime(), target);
}

TEST_F(Timer, VBlankUnitCompletesOnTheFirstTickAtOrAfterTheDelay) {
    TimeRequest *tr = Open(UNIT_VBLANK);
    // The wait ends on the first multiple of 20000 at or after phase plus delay. Phase 5000 with
    // delay 15001 is due at 20001, so it ends at 40000, 35000 after sending; with delay 15000 it
    // is due exactly on the tick and waits 15000.
    struct Case {
        UQUAD phase; // where in a tick the request is sent
        UQUAD delay;
        UQUAD waited;
    } cases[] = {
        {0, 0, 0},          {0, 1, kTick},          {0, kTick, kTick},          {0, kTick + 1, 2 * kTick},
        {5000, 0, 15000},   {5000, 1, 15000},       {5000, 15000, 15000},       {5000, 15001, 35000},
        {19999, 0, 1},      {5000, kSecond, kSecond + 15000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("phase " + std::to_string(c.phase) + " delay " + std::to_string(c.delay));
        // Moves forward to the wanted phase. Adding kTick first keeps the unsigned subtraction
        // from wrapping: at 12345 within a tick and phase 5000 the advance is 12655, which lands
        // 5000 into the next tick.
        tavro::AdvanceClock((c.phase + kTick - tavro::ClockMicros() % kTick) % kTick);
        const UQUAD before = tavro::ClockMicros();
        ASSERT_EQ(before % kTick, c.phase);
        Wait(tr, c.delay);
        EXPECT_EQ(IExec->DoIO(&tr->Request), 0);
        EXPECT_EQ(tavro::ClockMicros() - before, c.waited);
    }
}

TEST_F(Timer, TimeArithmeticCarriesAndBorrowsMicroseconds) {
    Open(UNIT_MICROHZ);
    // A negative difference wraps in the seconds while the microseconds stay positive: 1.6 s less
    // 2.5 s is -0.9 s, held as 0xFFFFFFFF (-1) seconds and 100000 microseconds.
    struct Sum {
        TimeVal a, b, sum, difference;
    } sums[] = {
        {{1, 600000}, {2, 500000}, {4, 100000}, {0xFFFFFFFF, 100000}},
        {{0, 999999}, {0, 1}, {1, 0}, {0, 999998}},
        {{5, 100000}, {2, 300000}, {7, 400000}, {2, 800000}},
        {{1, 0}, {0, 1}, {1, 1}, {0, 999999}},
        {{2, 500000}, {2, 500000}, {5, 0}, {0, 0}},
        {{3, 0}, {0, 0}, {3, 0}, {3, 0}},
        // Microsecond fields of a second or more count as whole seconds.
        {{0, 1500000}, {0, 700000}, {2, 200000}, {0, 800000}},
        {{0, 2500000}, {1, 0}, {3, 500000}, {1, 500000}},
    };
    for (const Sum &s : sums) {
        SCOPED_TRACE(std::to_string(s.a.Seconds) + "." + std::to_string(s.a.Microseconds) + " and " +
                     std::to_string(s.b.Seconds) + "." + std::to_string(s.b.Microseconds));
        // AddTime and SubTime write their result into the first operand, so each starts from a
        // fresh copy.
        TimeVal t = s.a;
        ITimer->AddTime(&t, &s.b);
        EXPECT_EQ(t.Seconds, s.sum.Seconds);
        EXPECT_EQ(t.Microseconds, s.sum.Microseconds);
        t = s.a;
        ITimer->SubTime(&t, &s.b);
        EXPECT_EQ(t.Seconds, s.difference.Seconds);
        EXPECT_EQ(t.Microseconds, s.difference.Microseconds);
    }
    // The sign runs opposite to strcmp: an earlier first time gives 1, a later one -1. Seconds
    // compare as unsigned, so 0xFFFFFFFF is the latest time and not -1.
    struct Cmp {
        TimeVal a, b;
        LONG result; // 1: a is earlier
    } cmps[] = {
        {{1, 0}, {2, 0}, 1},      {{2, 0}, {1, 0}, -1},      {{1, 999999}, {2, 0}, 1},
        {{2, 1}, {2, 0}, -1},     {{7, 7}, {7, 7}, 0},       {{0, 1000000}, {1, 0}, 0},
        {{0xFFFFFFFF, 0}, {0, 999999}, -1},
    };
    for (const Cmp &c : cmps) {
        EXPECT_EQ(ITimer->CmpTime(&c.a, &c.b), c.result)
            << c.a.Seconds << "." << c.a.Microseconds << " against " << c.b.Seconds << "." << c.b.Microseconds;
    }
}

TEST_F(Timer, SystemTimeStartsFromTheHostClockAndIsSettable) {
    TimeRequest *tr = Open(UNIT_MICROHZ);
    const UQUAD original = SystemTime();
    const UQUAD since = tavro::ClockMicros();
    // At boot it was the host's time, in seconds since 1978 (this run is far younger than
    // the tolerance).
    const double hostSeconds = double(time(nullptr)) - 252460800.0;
    // Taking off the time since boot gives the system time at boot. The tolerance is wide because
    // virtual time does not keep pace with the host.
    EXPECT_NEAR(double((original - since) / kSecond), hostSeconds, 600.0);

    SetSystemTime(tr, 90000 * kSecond + 250000);
    TimeVal t;
    ITimer->GetSysTime(&t);
    EXPECT_EQ(t.Seconds, 90000u);
    EXPECT_EQ(t.Microseconds, 250000u);
    // Zeroed because the request still holds the 90000.25 s it was used to set, which would
    // otherwise pass for an answer.
    Ask(tr, TR_GETSYSTIME, {0, 0});
    EXPECT_EQ(IExec->DoIO(&tr->Request), 0);
    EXPECT_EQ(tr->Time.Seconds, 90000u);
    EXPECT_EQ(tr->Time.Microseconds, 250000u);

    // System time runs on with the clock; time since boot is not touched by setting it.
    TimeVal upBefore, upAfter;
    ITimer->GetUpTime(&upBefore);
    tavro::AdvanceClock(1500000);
    ITimer->GetUpTime(&upAfter);
    EXPECT_EQ(Micros(upAfter) - Micros(upBefore), 1500000u);
    EXPECT_EQ(Micros(upAfter), tavro::ClockMicros());
    EXPECT_EQ(SystemTime(), 90001 * kSecond + 750000);

    // Puts the system time where it would be had it not been set: the first reading plus the time
    // that has passed since.
    SetSystemTime(tr, original + (tavro::ClockMicros() - since));
}

TEST_F(Timer, WaitUntilFollowsChangesOfTheSystemTime) {
    TimeRequest *until = Open(UNIT_WAITUNTIL);
    // A second request is needed to set the time, as the first is queued and must not be changed
    // meanwhile.
    TimeRequest *setter = Open(UNIT_MICROHZ);
    const UQUAD original = SystemTime();
    const UQUAD since = tavro::ClockMicros();

    // Set forward past the target: the wait is over at once.
    Ask(until, TR_ADDREQUEST, ToTimeVal(original + 60 * kSecond));
    IExec->SendIO(&until->Request);
    SetSystemTime(setter, original + 61 * kSecond);
    EXPECT_NE(IExec->CheckIO(&until->Request), nullptr);
    EXPECT_EQ(IExec->WaitIO(&until->Request), 0);
    EXPECT_EQ(tavro::ClockMicros(), since);

    // Set back: the wait grows by as much.
    const UQUAD now = SystemTime();
    Ask(until, TR_ADDREQUEST, ToTimeVal(now + 10 * kSecond));
    IExec->SendIO(&until->Request);
    // The target is now + 10 s and the time goes back to now - 10 s, so 20 s remain. After the 15
    // s advance the system time is now + 5 s and the request is still queued; WaitIO covers the
    // last 5 s.
    SetSystemTime(setter, now - 10 * kSecond);
    tavro::AdvanceClock(15 * kSecond);
    EXPECT_EQ(IExec->CheckIO(&until->Request), nullptr);
    EXPECT_EQ(IExec->WaitIO(&until->Request), 0);
    // Measuring from since is right because the first half of the test moved no time.
    EXPECT_EQ(tavro::ClockMicros() - since, 20 * kSecond);
    EXPECT_EQ(SystemTime(), now + 10 * kSecond);

    SetSystemTime(setter, original + (tavro::ClockMicros() - since));
}

TEST_F(Timer, BadRequestsGetClearErrors) {
    auto *tr = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port_, sizeof(TimeRequest)));
    ASSERT_NE(tr, nullptr);
    // Goes into made_ but not open_: the open below is expected to fail, so the request must be
    // freed but not closed.
    made_.push_back(tr);
    EXPECT_EQ(IExec->OpenDevice(TIMERNAME, 5, &tr->Request, 0), IOERR_OPENFAIL);
    EXPECT_EQ(tr->Request.io_Device, nullptr);

    TimeRequest *ok = Open(UNIT_MICROHZ);
    ok->Request.io_Command = CMD_READ;
    EXPECT_EQ(IExec->DoIO(&ok->Request), IOERR_NOCMD);

    // A plain request opens the device (for its interface) but is too short for a time.
    IORequest *plain = IExec->CreateIORequest(port_, sizeof(IORequest));
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, plain, 0), 0);
    for (UWORD command : {TR_ADDREQUEST, TR_GETSYSTIME, TR_SETSYSTIME}) {
        plain->io_Command = command;
        EXPECT_EQ(IExec->DoIO(plain), IOERR_BADLENGTH) << "command " << command;
    }
    // Closed and freed by hand, because the fixture's lists hold TimeRequests and do not know this
    // one.
    IExec->CloseDevice(plain);
    IExec->DeleteIORequest(plain);
}

TEST_F(Timer, ARequestSentAgainWhileQueuedStartsOverAndIsRepliedOnce) {
    TimeRequest *tr = Open(UNIT_MICROHZ);
    Wait(tr, kSecond);
    IExec->SendIO(&tr->Request);
    tavro::AdvanceClock(500000);
    const UQUAD again = tavro::ClockMicros();
    IExec->SendIO(&tr->Request);
    // Now 1.1 s after the first send but only 0.6 s after the second. A deadline left over from
    // the first send would have replied by now; the new one is 0.4 s away.
    tavro::AdvanceClock(600000); // past the first deadline
    EXPECT_EQ(IExec->CheckIO(&tr->Request), nullptr);
    EXPECT_EQ(IExec->WaitIO(&tr->Request), 0);
    EXPECT_EQ(tavro::ClockMicros() - again, kSecond);
    EXPECT_EQ(IExec->GetMsg(port_), nullptr);
}

TEST_F(Timer, ClosingDropsAQueuedRequest) {
    TimeRequest *tr = Open(UNIT_MICROHZ);
    Wait(tr, kSecond);
    IExec->SendIO(&tr->Request);
    Close(tr);
    // Passes the old deadline, so a request still queued after the close would show up as a
    // message on the port.
    tavro::AdvanceClock(2 * kSecond);
    EXPECT_EQ(IExec->GetMsg(port_), nullptr);
}

TEST_F(Timer, MicroDelayMovesTheClockAndLetsDueRequestsComplete) {
    TimeRequest *tr = Open(UNIT_MICROHZ);
    Wait(tr, 10000);
    IExec->SendIO(&tr->Request);
    const UQUAD before = tavro::ClockMicros();
    // The delay runs across the 10000 microsecond deadline: the request completes on the way, and
    // the delay still ends at exactly 50000.
    ITimer->MicroDelay(50000);
    EXPECT_EQ(tavro::ClockMicros() - before, 50000u);
    EXPECT_NE(IExec->CheckIO(&tr->Request), nullptr);
    EXPECT_EQ(IExec->WaitIO(&tr->Request), 0);
}

TEST_F(Timer, ABusyWaitOnTheEClockComesToAnEnd) {
    Open(UNIT_MICROHZ);
    EClockVal v;
    ULONG frequency = ITimer->ReadEClock(&v);
    // Rounds down to 60 ticks, about 84.6 microseconds, which is why the lower bound below is 84
    // and not 85.
    const UQUAD deadline = Ticks(v) + UQUAD(frequency) * 85 / kSecond; // 85 microseconds
    const UQUAD before = tavro::ClockMicros();
    int reads = 0;
    // Each read moves virtual time on a little, and that is what ends the loop. The cap on reads
    // makes the test fail rather than hang if the clock stood still.
    while (Ticks(v) < deadline && reads < 100000) {
        ITimer->ReadEClock(&v);
        reads++;
    }
    EXPECT_GE(Ticks(v), deadline);
    EXPECT_GE(tavro::ClockMicros() - before, 84u);
    EXPECT_LE(tavro::ClockMicros() - before, 90u);
}

TEST_F(Timer, OnRealTimeRequestsWaitForTheHostClock) {
    TimeRequest *tr = Open(UNIT_MICROHZ);
    tavro::SetVirtualClock(false);
    EXPECT_FALSE(tavro::VirtualClock());
    const UQUAD before = tavro::ClockMicros();
    auto realStart = std::chrono::steady_clock::now();
    Wait(tr, 50000);
    EXPECT_EQ(IExec->DoIO(&tr->Request), 0);
    EXPECT_GE(RealSeconds(realStart), 0.05);
    EXPECT_GE(tavro::ClockMicros() - before, 50000u);
    // Still abortable, and virtual-time calls leave real time alone.
    Wait(tr, 10 * kSecond);
    IExec->SendIO(&tr->Request);
    // Has no effect on real time: had it moved the clock by 20 s, the 10 s request would be done
    // and the CheckIO below would find it.
    tavro::AdvanceClock(20 * kSecond);
    EXPECT_EQ(IExec->CheckIO(&tr->Request), nullptr);
    EXPECT_EQ(IExec->AbortIO(&tr->Request), 0);
    EXPECT_EQ(IExec->WaitIO(&tr->Request), IOERR_ABORTED);
    EXPECT_LT(RealSeconds(realStart), 5.0);
    tavro::SetVirtualClock(true);
    EXPECT_TRUE(tavro::VirtualClock());
    // Time carries on across the switch; it never runs backwards.
    EXPECT_GE(tavro::ClockMicros() - before, 50000u);
}

// A vertical-blank emulation's pattern: the request comes back to a soft-interrupt port
// whose code sends it again for the next period.
struct Rearm {
    MsgPort *port;
    TimeRequest *tr;
    int count;
    // Set before the abort, so that the aborted request is taken off the port but neither counted
    // nor sent again.
    bool stop;
};
// Runs as the soft interrupt of the port, with is_Data as data. It empties the port in a loop,
// since one run may find more than one message.
ULONG RearmOnReply(ExceptionContext *, ExecBase *, APTR data) {
    auto *r = static_cast<Rearm *>(data);
    while (IExec->GetMsg(r->port)) {
        if (r->stop) continue;
        r->count++;
        r->tr->Request.io_Command = TR_ADDREQUEST;
        r->tr->Time = {0, 709379 / 50};
        IExec->SendIO(&r->tr->Request);
    }
    return 0;
}

TEST_F(Timer, ARequestSentAgainFromASoftInterruptTicksSteadily) {
    Interrupt softint{};
    MsgPort port{};
    Rearm rearm{&port, nullptr, 0, false};
    softint.is_Node.ln_Type = NT_EXTINTERRUPT;
    softint.is_Data = &rearm;
    softint.is_Code = reinterpret_cast<APTR>(RearmOnReply);
    port.mp_Node.ln_Type = NT_MSGPORT;
    // With PA_SOFTINT an arriving message sets off the Interrupt held in mp_SigTask instead of
    // signalling a task.
    port.mp_Flags = PA_SOFTINT;
    port.mp_SigTask = &softint;
    // The port is a plain local and not made by CreateMsgPort, so its message list must be set up
    // before the first reply.
    IExec->NewList(&port.mp_MsgList);

    TimeRequest *tr = Open(UNIT_ECLOCK);
    tr->Request.io_Message.mn_ReplyPort = &port;
    rearm.tr = tr;
    WaitTicks(tr, 709379 / 50);
    IExec->SendIO(&tr->Request);
    tavro::AdvanceClock(kSecond);
    // Each period is 14187 ticks (709379 / 50 rounded down). Fifty take 709350 ticks, just inside
    // the second's 709379; the 51st would end at 723537.
    EXPECT_EQ(rearm.count, 50);

    rearm.stop = true;
    // Takes the request back from the device while the port and Rearm, both locals of this test,
    // still exist. The soft interrupt runs on the abort's reply and leaves the list empty.
    EXPECT_EQ(IExec->AbortIO(&tr->Request), 0);
    EXPECT_EQ(tr->Request.io_Error, IOERR_ABORTED);
    EXPECT_TRUE(IsListEmpty(&port.mp_MsgList));
    tavro::AdvanceClock(kSecond);
    EXPECT_EQ(rearm.count, 50);
}

TEST_F(Timer, TheDeviceIsInTheDeviceListFromBoot) {
    // The system's device list may be searched only while task switching is held off, as another
    // task could change it.
    IExec->Forbid();
    auto *dev = reinterpret_cast<Library *>(IExec->FindName(&SysBase->DeviceList, TIMERNAME));
    IExec->Permit();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->lib_Node.ln_Type, NT_DEVICE);
    TimeRequest *tr = Open(UNIT_VBLANK);
    EXPECT_EQ(&tr->Request.io_Device->dd_Library, dev);
}

// The clock's event queue, as device models use it.
class ClockEvents : public SystemTest {};

TEST_F(ClockEvents, PollsAndAdvancesRunDueEventsInOrderAtTheirOwnTime) {
    std::vector<std::pair<int, UQUAD>> ran;
    const UQUAD base = tavro::ClockMicros();
    // Makes an event that records its number and the time it ran, counted from base. The inner
    // closure copies base and which, because it runs after this call has returned.
    auto note = [&](int which) { return [&ran, base, which] { ran.push_back({which, tavro::ClockMicros() - base}); }; };
    tavro::ScheduleClockEvent(base + 300, note(3));
    tavro::ScheduleClockEvent(base + 100, [&ran, base, note] {
        ran.push_back({1, tavro::ClockMicros() - base});
        tavro::ScheduleClockEvent(tavro::ClockMicros() + 50, note(4)); // scheduled by an event
    });
    tavro::ScheduleClockEvent(base + 100, note(2));
    tavro::ClockEventId cancelled = tavro::ScheduleClockEvent(base + 200, note(9));
    EXPECT_TRUE(tavro::CancelClockEvent(cancelled));
    EXPECT_FALSE(tavro::CancelClockEvent(cancelled));

    tavro::ClockPoll(50);
    EXPECT_TRUE(ran.empty());
    // Moves from 50 to 150. Events 1 and 2 share time 100 and run in the order scheduled; event 1
    // then adds event 4 for 150, which this same poll still reaches. Each sees its own due time,
    // not the end of the poll.
    tavro::ClockPoll(100);
    EXPECT_EQ(ran, (std::vector<std::pair<int, UQUAD>>{{1, 100}, {2, 100}, {4, 150}}));
    tavro::AdvanceClock(1000);
    EXPECT_EQ(ran.back(), (std::pair<int, UQUAD>{3, 300}));
    EXPECT_EQ(ran.size(), 4u);
    EXPECT_EQ(tavro::ClockMicros() - base, 1150u);

    // An event already due runs at once.
    tavro::ScheduleClockEvent(tavro::ClockMicros(), note(5));
    EXPECT_EQ(ran.back(), (std::pair<int, UQUAD>{5, 1150}));
}

// A poll with a limit moves at most to it, and an event short of the limit still stops it there.
TEST_F(ClockEvents, APollBeforeALimitStopsAtTheLimitAndAtEvents) {
    struct Case {
        UQUAD micros, limit; // limit from the start time; ~0 for none
        UQUAD moved;
    };
    const Case cases[] = {
        {10, ~UQUAD(0), 10}, {10, 25, 10}, {10, 4, 4}, {10, 0, 0}, {0, 25, 0}, {10, 10, 10},
    };
    for (const Case &c : cases) {
        const UQUAD start = tavro::ClockMicros();
        // The no-limit value is passed as it is, since adding start to it would wrap round to a
        // time already passed.
        const UQUAD limit = c.limit == ~UQUAD(0) ? c.limit : start + c.limit;
        EXPECT_EQ(tavro::ClockPollBefore(c.micros, limit), c.moved) << c.micros << " before +" << c.limit;
        EXPECT_EQ(tavro::ClockMicros() - start, c.moved) << c.micros << " before +" << c.limit;
    }
    // A limit already passed moves nothing.
    const UQUAD now = tavro::ClockMicros();
    EXPECT_EQ(tavro::ClockPollBefore(10, now - 1), 0u);
    EXPECT_EQ(tavro::ClockMicros(), now);

    std::vector<UQUAD> ran;
    tavro::ScheduleClockEvent(now + 7, [&ran, now] { ran.push_back(tavro::ClockMicros() - now); });
    EXPECT_EQ(tavro::ClockPollBefore(5, now + 100), 5u);
    EXPECT_TRUE(ran.empty());
    // Moves from 5 to 10 across the event at 7: the event sees 7, yet the poll goes on and returns
    // its full 5.
    EXPECT_EQ(tavro::ClockPollBefore(5, now + 100), 5u);
    EXPECT_EQ(ran, std::vector<UQUAD>{7});
    EXPECT_EQ(tavro::ClockMicros() - now, 10u);
}

// Polls move the clock without its lock; a move made meanwhile under the lock (a host's
// advance, an event scheduled and cancelled) is never lost to one, nor one to it.
TEST_F(ClockEvents, PollsAndAdvancesFromTwoThreadsAllCount) {
    constexpr int kPolls = 200000, kAdvances = 20000;
    const UQUAD start = tavro::ClockMicros();
    std::thread host([start] {
        for (int i = 0; i < kAdvances; i++) {
            tavro::AdvanceClock(3);
            // The event lies an hour ahead, while both threads together move the clock by 0.26 s,
            // so it cannot fall due before it is cancelled.
            tavro::CancelClockEvent(tavro::ScheduleClockEvent(start + 3600 * kSecond, [] {}));
        }
    });
    for (int i = 0; i < kPolls; i++) tavro::ClockPoll(1);
    // The total is exact only once the other thread has finished its advances.
    host.join();
    EXPECT_EQ(tavro::ClockMicros() - start, UQUAD(kPolls) + 3 * UQUAD(kAdvances));
}

TEST_F(ClockEvents, WhenEveryTaskWaitsTimeJumpsToTheNextEvent) {
    Task *self = IExec->FindTask(nullptr);
    BYTE bit = IExec->AllocSignal(-1);
    ASSERT_GE(bit, 0);
    const UQUAD base = tavro::ClockMicros();
    // Runs as interrupt work while the test task sleeps in Wait, and the signal is what wakes it.
    tavro::ScheduleClockEvent(base + 5 * kSecond, [self, bit] { IExec->Signal(self, 1UL << bit); });
    auto realStart = std::chrono::steady_clock::now();
    EXPECT_EQ(IExec->Wait(1UL << bit), 1UL << bit);
    EXPECT_EQ(tavro::ClockMicros() - base, 5 * kSecond);
    EXPECT_LT(RealSeconds(realStart), 2.0);
    IExec->FreeSignal(bit);
}

} // namespace

// A task that waits for a timer while it holds interrupts off still gets its reply:
// the wait lets the processor go idle and the clock's work run.
TEST_F(Timer, AWaitInsideDisableStillCompletes) {
    MsgPort *port = IExec->CreateMsgPort();
    auto *tr = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port, sizeof(TimeRequest)));
    ASSERT_EQ(IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, &tr->Request, 0), 0);
    tr->Request.io_Command = TR_ADDREQUEST;
    tr->Time.Seconds = 3;
    tr->Time.Microseconds = 0;
    UQUAD before = tavro::ClockMicros();
    IExec->Disable();
    IExec->DoIO(&tr->Request);
    // The count is -1 with interrupts on, so 0 means the single Disable above is in force again
    // after DoIO gave it up to wait.
    EXPECT_EQ(SysBase->IDNestCnt, 0) << "the Disable is restored after the wait";
    IExec->Enable();
    EXPECT_EQ(tr->Request.io_Error, 0);
    EXPECT_GE(tavro::ClockMicros() - before, 3000000ull);
    IExec->CloseDevice(&tr->Request);
    IExec->DeleteIORequest(&tr->Request);
    IExec->DeleteMsgPort(port);
}

namespace {
// Set before the tasks are created, since the waiter reads it for its last signal.
Task *gWaiterParent;
void TimedWaiter() {
    // The task makes its own port because a port signals the task that created it; a reply to the
    // fixture's port would wake the wrong one.
    MsgPort *port = IExec->CreateMsgPort();
    auto *tr = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port, sizeof(TimeRequest)));
    if (IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, &tr->Request, 0) == 0) {
        tr->Request.io_Command = TR_ADDREQUEST;
        tr->Time.Seconds = 1;
        tr->Time.Microseconds = 0;
        IExec->DoIO(&tr->Request);
        IExec->CloseDevice(&tr->Request);
    }
    IExec->DeleteIORequest(&tr->Request);
    IExec->DeleteMsgPort(port);
    // Sent last, after everything is freed, because the parent may end the test as soon as it
    // wakes. It is also sent when the open fails, so the parent is not left waiting.
    IExec->Signal(gWaiterParent, SIGBREAKF_CTRL_F);
}
void EndsAtOnce() {}
} // namespace

// The last runnable task ends while the others wait for the clock: virtual time still
// moves on, so the waiters wake.
TEST_F(Timer, TimeMovesOnWhenTheLastRunnableTaskEnds) {
    gWaiterParent = IExec->FindTask(nullptr);
    // Clears a signal left from earlier, which would let the Wait below return before the waiter
    // has finished.
    IExec->SetSignal(0, SIGBREAKF_CTRL_F);
    ASSERT_NE(IExec->CreateTask("timed waiter", 0, reinterpret_cast<APTR>(TimedWaiter), 16384, nullptr), nullptr);
    ASSERT_NE(IExec->CreateTask("ends at once", 0, reinterpret_cast<APTR>(EndsAtOnce), 16384, nullptr), nullptr);
    // The parent sleeps here, the waiter sleeps on its one-second request, and the other task
    // returns straight away. No task is left to run, so the clock must jump to the deadline as
    // that last task ends.
    EXPECT_EQ(IExec->Wait(SIGBREAKF_CTRL_F), SIGBREAKF_CTRL_F);
}
