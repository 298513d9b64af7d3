// The task scheduler: one task runs at a time, and a switch happens only where a task
// waits, signals a better task, changes priorities, ends or has used up its time slice,
// never inside Forbid or Disable.
#include "task_harness.h"
#include <algorithm>
#include <system_fixture.h>
#include <chrono>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <vector>

using tavro::testing::RunReadyTasks;
using tavro::testing::SystemTest;
using tavro::testing::Arg;
using tavro::testing::Ptr;
using tavro::testing::TaskGroup;

namespace {

class Tasks : public SystemTest {};

constexpr ULONG kGo = SIGBREAKF_CTRL_E;
constexpr ULONG kBack = SIGBREAKF_CTRL_F;


// --- ping-pong -------------------------------------------------------------------

struct Rally {
    Task *ping = nullptr;
    Task *pong = nullptr;
    int rounds = 0;
    std::vector<int> strokes; // ping writes even numbers, pong odd ones
};

ULONG PingMain(ULONG r) {
    Rally *rally = Ptr<Rally>(r);
    rally->ping = IExec->FindTask(nullptr);
    for (int i = 0; i < rally->rounds; i++) {
        rally->strokes.push_back(2 * i);
        IExec->Signal(rally->pong, kGo);
        IExec->Wait(kBack);
    }
    return 0;
}

ULONG PongMain(ULONG r) {
    Rally *rally = Ptr<Rally>(r);
    for (int i = 0; i < rally->rounds; i++) {
        IExec->Wait(kGo);
        rally->strokes.push_back(2 * i + 1);
        IExec->Signal(rally->ping, kBack);
    }
    return 0;
}

struct RallyCase {
    const char *name;
    LONG pingPri;
    LONG pongPri;
};

void PrintTo(const RallyCase &c, std::ostream *os) { *os << c.name; }

class PingPong : public Tasks, public ::testing::WithParamInterface<RallyCase> {};

// Whichever task is the better one, every signal is answered in turn: 1,000 round
// trips leave the strokes in strict order.
TEST_P(PingPong, ThousandRoundTripsInOrder) {
    const RallyCase &c = GetParam();
    Rally rally;
    rally.rounds = 1000;
    {
        TaskGroup group;
        // Pong must wait before ping serves.
        rally.pong = group.Spawn("pong", c.pongPri, reinterpret_cast<APTR>(&PongMain), {Arg(&rally)});
        RunReadyTasks();
        EXPECT_EQ(rally.pong->tc_State, TS_WAIT);
        group.Spawn("ping", c.pingPri, reinterpret_cast<APTR>(&PingMain), {Arg(&rally)});
    }
    ASSERT_EQ(rally.strokes.size(), 2000u);
    for (int i = 0; i < 2000; i++) ASSERT_EQ(rally.strokes[i], i) << "stroke " << i;
}

INSTANTIATE_TEST_SUITE_P(Priorities, PingPong,
                         ::testing::Values(RallyCase{"Equal", 1, 1}, RallyCase{"PongBetter", 1, 2},
                                           RallyCase{"PingBetter", 2, 1}, RallyCase{"BelowTheTest", -1, -1}),
                         [](const auto &info) { return std::string(info.param.name); });

// --- preemption and Forbid -------------------------------------------------------

struct Flag {
    bool ran = false;
    BYTE nestSeen = 0; // the Forbid count the task saw while it ran
};

// Waits for kGo, notes that it ran, and ends.
ULONG WakeMain(ULONG f) {
    IExec->Wait(kGo);
    Ptr<Flag>(f)->ran = true;
    Ptr<Flag>(f)->nestSeen = SysBase->TDNestCnt;
    return 0;
}

struct PreemptCase {
    const char *name;
    LONG pri;
    bool runsBeforeSignalReturns;
};

void PrintTo(const PreemptCase &c, std::ostream *os) { *os << c.name; }

class SignalPreemption : public Tasks, public ::testing::WithParamInterface<PreemptCase> {};

TEST_P(SignalPreemption, OnlyABetterTaskRunsAtOnce) {
    const PreemptCase &c = GetParam();
    Flag flag;
    TaskGroup group;
    Task *t = group.Spawn("woken", c.pri, reinterpret_cast<APTR>(&WakeMain), {Arg(&flag)});
    RunReadyTasks(); // a task below the test reaches its Wait first
    EXPECT_EQ(t->tc_State, TS_WAIT);
    IExec->Signal(t, kGo);
    EXPECT_EQ(flag.ran, c.runsBeforeSignalReturns);
    group.WaitAll();
    EXPECT_TRUE(flag.ran);
}

INSTANTIATE_TEST_SUITE_P(Priorities, SignalPreemption,
                         ::testing::Values(PreemptCase{"Better", 3, true}, PreemptCase{"Equal", 0, false},
                                           PreemptCase{"Lower", -3, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A better task signalled inside Forbid runs at the outermost Permit, not before, also
// past the nesting the record's byte can show.
TEST_F(Tasks, ForbidHoldsOffTheSwitchUntilTheLastPermit) {
    for (int depth : {2, 200}) {
        SCOPED_TRACE(depth);
        Flag flag;
        TaskGroup group;
        Task *t = group.Spawn("held off", 5, reinterpret_cast<APTR>(&WakeMain), {Arg(&flag)});
        for (int i = 0; i < depth; i++) IExec->Forbid();
        EXPECT_EQ(SysBase->TDNestCnt, std::min(depth - 1, 127));
        IExec->Signal(t, kGo);
        EXPECT_FALSE(flag.ran);
        EXPECT_EQ(t->tc_State, TS_READY);
        for (int i = 1; i < depth; i++) IExec->Permit();
        EXPECT_FALSE(flag.ran) << "switched while still forbidden";
        IExec->Permit();
        EXPECT_TRUE(flag.ran) << "the better task did not run at Permit";
        EXPECT_EQ(flag.nestSeen, -1) << "the woken task inherited the Forbid";
        EXPECT_EQ(SysBase->TDNestCnt, -1);
    }
}

struct Helper {
    Task *parent;
    bool ran = false;
    BYTE nestSeen = 0;
};

ULONG HelperMain(ULONG h) {
    Helper *helper = Ptr<Helper>(h);
    helper->ran = true;
    helper->nestSeen = SysBase->TDNestCnt;
    IExec->Signal(helper->parent, kBack);
    return 0;
}

// Waiting inside Forbid lets the others run, even a task below the waiter; the waiter's
// Forbid nesting comes back with it.
TEST_F(Tasks, WaitInsideForbidLetsOthersRunAndRestoresTheForbid) {
    Helper helper{IExec->FindTask(nullptr)};
    IExec->SetSignal(0, kBack);
    TaskGroup group;
    IExec->Forbid();
    IExec->Forbid();
    Task *t = group.Spawn("helper", 4, reinterpret_cast<APTR>(&HelperMain), {Arg(&helper)});
    EXPECT_FALSE(helper.ran) << "a better task started inside Forbid";
    ULONG got = IExec->Wait(kBack);
    EXPECT_EQ(got, kBack);
    EXPECT_TRUE(helper.ran);
    EXPECT_EQ(helper.nestSeen, -1);
    EXPECT_EQ(SysBase->TDNestCnt, 1) << "the Forbid count was not restored";
    EXPECT_EQ(t->tc_State, TS_REMOVED);

    Helper low{IExec->FindTask(nullptr)};
    Task *l = group.Spawn("low helper", -4, reinterpret_cast<APTR>(&HelperMain), {Arg(&low)});
    IExec->Wait(kBack); // the low task signals the test and is switched out at once
    EXPECT_TRUE(low.ran);
    EXPECT_EQ(SysBase->TDNestCnt, 1);
    EXPECT_EQ(l->tc_State, TS_READY);
    IExec->Permit();
    IExec->Permit();
    EXPECT_EQ(SysBase->TDNestCnt, -1);
}

// --- priorities ------------------------------------------------------------------

ULONG NoteMain(ULONG f) {
    Ptr<Flag>(f)->ran = true;
    return 0;
}

TEST_F(Tasks, SetTaskPriSwitchesWhenTheOrderChanges) {
    Task *self = IExec->FindTask(nullptr);
    Flag raised, passed;
    TaskGroup group;
    Task *t = group.Spawn("raised", -2, reinterpret_cast<APTR>(&NoteMain), {Arg(&raised)});
    EXPECT_EQ(t->tc_State, TS_READY);
    EXPECT_EQ(IExec->SetTaskPri(t, 2), -2);
    EXPECT_TRUE(raised.ran) << "a task raised above the caller did not run at once";

    group.Spawn("passed", -1, reinterpret_cast<APTR>(&NoteMain), {Arg(&passed)});
    EXPECT_FALSE(passed.ran);
    EXPECT_EQ(IExec->SetTaskPri(self, -5), 0);
    EXPECT_TRUE(passed.ran) << "lowering the caller below a ready task did not switch";
    EXPECT_EQ(self->tc_Node.ln_Pri, -5);
    EXPECT_EQ(IExec->SetTaskPri(self, 0), -5);
}

// --- time slices -----------------------------------------------------------------

struct Turns {
    std::vector<char> log; // who made each kernel call
    int calls = 0;
};

// Never waits: only the end of its slice lets another task of its priority on.
ULONG BusyMain(ULONG t, ULONG who) {
    Turns *turns = Ptr<Turns>(t);
    for (int i = 0; i < turns->calls; i++) {
        IExec->Forbid();
        turns->log.push_back(char(who));
        IExec->Permit();
    }
    return 0;
}

// The runs of one task between two switches, in order.
std::vector<std::pair<char, int>> Runs(const std::vector<char> &log) {
    std::vector<std::pair<char, int>> runs;
    for (char c : log) {
        if (runs.empty() || runs.back().first != c) runs.push_back({c, 0});
        runs.back().second++;
    }
    return runs;
}

std::vector<char> RaceOfEqualTasks(LONG priA, LONG priB, int calls) {
    Turns turns;
    turns.calls = calls;
    TaskGroup group;
    IExec->Forbid();
    group.Spawn("busy a", priA, reinterpret_cast<APTR>(&BusyMain), {Arg(&turns), 'a'});
    group.Spawn("busy b", priB, reinterpret_cast<APTR>(&BusyMain), {Arg(&turns), 'b'});
    IExec->Permit();
    group.WaitAll();
    return turns.log;
}

// Two tasks of one priority that never wait take turns in slices of the same length;
// the same run gives the same turns again.
TEST_F(Tasks, EqualTasksThatNeverWaitTakeTurnsInEqualSlices) {
    std::vector<char> log = RaceOfEqualTasks(1, 1, 5000);
    ASSERT_EQ(log.size(), 10000u);
    auto runs = Runs(log);
    ASSERT_GE(runs.size(), 10u) << "the first task ran to its end before the second started";
    EXPECT_EQ(runs[0].first, 'a');
    for (size_t k = 1; k < runs.size(); k++) EXPECT_NE(runs[k].first, runs[k - 1].first);
    // Every run but the first (it began before the Permit) and the last ones is one whole slice.
    for (size_t k = 1; k + 2 < runs.size(); k++) EXPECT_EQ(runs[k].second, runs[1].second) << "run " << k;
    EXPECT_EQ(RaceOfEqualTasks(1, 1, 5000), log) << "turns differ from one run to the next";
}

// A better task is never sliced away for a lower one: it runs to its end first.
TEST_F(Tasks, ALowerTaskGetsNoSliceWhileABetterOneRuns) {
    std::vector<char> log = RaceOfEqualTasks(1, 2, 3000);
    auto runs = Runs(log);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], std::make_pair('b', 3000));
    EXPECT_EQ(runs[1], std::make_pair('a', 3000));
}

// Many kernel calls inside Forbid or Disable let no task of the caller's priority on; the
// slice they used up ends at the outermost Permit or Enable.
TEST_F(Tasks, ASliceSpentInsideForbidOrDisableEndsWhereSwitchingIsAllowedAgain) {
    struct Hold {
        const char *name;
        void (*begin)();
        void (*end)();
    } holds[] = {
        {"Forbid", [] { IExec->Forbid(); }, [] { IExec->Permit(); }},
        {"Disable", [] { IExec->Disable(); }, [] { IExec->Enable(); }},
    };
    Task *self = IExec->FindTask(nullptr);
    for (const Hold &h : holds) {
        SCOPED_TRACE(h.name);
        Flag flag;
        TaskGroup group;
        h.begin();
        group.Spawn("equal", 0, reinterpret_cast<APTR>(&NoteMain), {Arg(&flag)});
        h.begin(); // nested
        for (int i = 0; i < 5000; i++) {
            IExec->Forbid();
            IExec->Permit();
            IExec->Disable();
            IExec->Enable();
            IExec->SetSignal(0, 0);
            IExec->Signal(self, 0);
        }
        h.end();
        EXPECT_FALSE(flag.ran) << "switched inside a nested hold";
        h.end();
        EXPECT_TRUE(flag.ran) << "the spent slice did not end at the outermost release";
    }
}

// On real time a slice also ends once its time is up: a task that computes long between
// few kernel calls (fewer than a slice counts) still lets an equal task on.
TEST_F(Tasks, OnRealTimeASliceEndsWhenItsTimeIsUp) {
    tavro::SetVirtualClock(false);
    Flag flag;
    TaskGroup group;
    IExec->Forbid();
    group.Spawn("equal", 0, reinterpret_cast<APTR>(&NoteMain), {Arg(&flag)});
    IExec->Permit();
    int callsBeforeItRan = -1;
    for (int i = 0; i < 100 && callsBeforeItRan < 0; i++) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        while (std::chrono::steady_clock::now() < until) {
        }
        IExec->SetSignal(0, 0);
        if (flag.ran) callsBeforeItRan = i + 1;
    }
    tavro::SetVirtualClock(true);
    group.WaitAll();
    EXPECT_GT(callsBeforeItRan, 0) << "the equal task waited for the end of 100 calls over 200 ms";
}

// --- creation and names ----------------------------------------------------------

struct Seen {
    ULONG params[8] = {};
    Task *self = nullptr;
    Task *byName = nullptr;
    Task *byOldName = nullptr;
    Task *byNewName = nullptr;
    BYTE pri = 0;
    UBYTE type = 0;
    APTR userData = nullptr;
    bool localOnStack = false;
    ULONG stackBytes = 0;
    std::string renamedTo;
};

Seen *gSeen = nullptr;

ULONG CreationMain(ULONG p1, ULONG p2, ULONG p3, ULONG p4, ULONG p5, ULONG p6, ULONG p7, ULONG p8) {
    Seen &s = *gSeen;
    ULONG in[8] = {p1, p2, p3, p4, p5, p6, p7, p8};
    memcpy(s.params, in, sizeof in);
    Task *self = IExec->FindTask(nullptr);
    tavro::HoldTask(self); // the test reads the record after the end
    s.self = self;
    s.byName = IExec->FindTask("creation test");
    s.pri = self->tc_Node.ln_Pri;
    s.type = self->tc_Node.ln_Type;
    s.userData = self->tc_UserData;
    char local = 0;
    s.localOnStack = &local >= static_cast<char *>(self->tc_SPLower) && &local < static_cast<char *>(self->tc_SPUpper);
    s.stackBytes = static_cast<char *>(self->tc_SPUpper) - static_cast<char *>(self->tc_SPLower);
    IExec->RenameTask(nullptr, "renamed test");
    s.renamedTo = self->tc_Node.ln_Name;
    s.byOldName = IExec->FindTask("creation test");
    s.byNewName = IExec->FindTask("renamed test");
    return 0;
}

TEST_F(Tasks, CreationGivesNamePriorityStackParametersAndUserData) {
    Seen seen;
    gSeen = &seen;
    int marker = 0;
    const char name[] = "creation test";
    TagItem tags[] = {{AT_Param1, 11}, {AT_Param2, 22}, {AT_Param3, 33}, {AT_Param4, 44},
                      {AT_Param5, 55}, {AT_Param6, 66}, {AT_Param7, 77}, {AT_Param8, 0xFFFFFFFF},
                      {AT_UserData, Arg(&marker)}, {TAG_DONE, 0}};
    Task *t = IExec->CreateTask(name, 7, reinterpret_cast<APTR>(&CreationMain), 32768, tags);
    ASSERT_NE(t, nullptr);
    // A better task runs before CreateTask returns; this one runs to its end.
    EXPECT_EQ(seen.self, t);
    EXPECT_EQ(t->tc_State, TS_REMOVED);
    const ULONG want[8] = {11, 22, 33, 44, 55, 66, 77, 0xFFFFFFFF};
    for (int i = 0; i < 8; i++) EXPECT_EQ(seen.params[i], want[i]) << "AT_Param" << i + 1;
    EXPECT_EQ(seen.byName, seen.self);
    EXPECT_EQ(seen.pri, 7);
    EXPECT_EQ(seen.type, NT_TASK);
    EXPECT_EQ(seen.userData, &marker);
    EXPECT_TRUE(seen.localOnStack);
    EXPECT_GE(seen.stackBytes, 32768u);
    EXPECT_EQ(seen.renamedTo, "renamed test");
    EXPECT_EQ(seen.byOldName, nullptr);
    EXPECT_EQ(seen.byNewName, seen.self);
    tavro::ReleaseTask(t);
}

// FindTask by name reaches the running, ready and waiting tasks, and the caller itself.
TEST_F(Tasks, FindTaskByNameAndSelf) {
    Task *self = IExec->FindTask(nullptr);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self, SysBase->ThisTask);
    EXPECT_EQ(self->tc_Node.ln_Pri, 0);
    EXPECT_EQ(IExec->FindTask(self->tc_Node.ln_Name), self);

    Flag waiting, ready;
    TaskGroup group;
    char name[] = "find me waiting";
    Task *w = group.Spawn(name, 1, reinterpret_cast<APTR>(&WakeMain), {Arg(&waiting)});
    strcpy(name, "overwritten!!!!"); // the task keeps its own copy of its name
    Task *r = group.Spawn("find me ready", -1, reinterpret_cast<APTR>(&NoteMain), {Arg(&ready)});
    EXPECT_EQ(w->tc_State, TS_WAIT);
    EXPECT_EQ(r->tc_State, TS_READY);
    EXPECT_EQ(IExec->FindTask("find me waiting"), w);
    EXPECT_EQ(IExec->FindTask("find me ready"), r);
    EXPECT_EQ(IExec->FindTask("find me"), nullptr);
    EXPECT_EQ(IExec->FindTask("nobody"), nullptr);
    IExec->Signal(w, kGo);
}

TEST_F(Tasks, RenamingAnotherTask) {
    Flag flag;
    TaskGroup group;
    Task *t = group.Spawn("before", 1, reinterpret_cast<APTR>(&WakeMain), {Arg(&flag)});
    char name[] = "after";
    IExec->RenameTask(t, name);
    name[0] = 'X'; // the task keeps its own copy
    EXPECT_STREQ(t->tc_Node.ln_Name, "after");
    EXPECT_EQ(IExec->FindTask("after"), t);
    EXPECT_EQ(IExec->FindTask("before"), nullptr);
    IExec->Signal(t, kGo);
}

// --- signals ---------------------------------------------------------------------

struct SignalBook {
    std::vector<LONG> reserved;   // AllocSignal(0..15)
    LONG anyFirst = 0, anySecond = 0, exact = 0, exactAgain = 0, tooHigh = 0, afterFree = 0;
    LONG freedReserved = 0;
    ULONG allocAfter = 0;
    ULONG pendingCleared = 0;
    int untilFull = 0;
    LONG whenFull = 0;
    ULONG initialAlloc = 0;
};

// Runs in a fresh task so no earlier test's signals are in the way.
ULONG SignalBookMain(ULONG b) {
    SignalBook &s = *Ptr<SignalBook>(b);
    Task *self = IExec->FindTask(nullptr);
    s.initialAlloc = self->tc_SigAlloc;
    for (LONG bit = 0; bit < 16; bit++) s.reserved.push_back(IExec->AllocSignal(bit));
    s.anyFirst = IExec->AllocSignal(-1);
    s.anySecond = IExec->AllocSignal(-1);
    s.exact = IExec->AllocSignal(20);
    s.exactAgain = IExec->AllocSignal(20);
    s.tooHigh = IExec->AllocSignal(32);
    IExec->FreeSignal(31);
    s.afterFree = IExec->AllocSignal(-1);
    IExec->FreeSignal(4); // reserved: stays allocated
    s.freedReserved = IExec->AllocSignal(4);
    s.allocAfter = self->tc_SigAlloc;
    // A pending signal on a bit is dropped when the bit is allocated.
    IExec->SetSignal(1UL << 25, 1UL << 25);
    IExec->AllocSignal(25);
    s.pendingCleared = self->tc_SigRecvd & (1UL << 25);
    for (;;) {
        LONG got = IExec->AllocSignal(-1);
        if (got < 0) {
            s.whenFull = got;
            break;
        }
        s.untilFull++;
    }
    return 0;
}

TEST_F(Tasks, AllocSignalKeepsTheSystemBitsAndTakesTheHighestFreeBit) {
    SignalBook book;
    {
        TaskGroup group;
        group.Spawn("signal book", 1, reinterpret_cast<APTR>(&SignalBookMain), {Arg(&book)});
    }
    EXPECT_EQ(book.initialAlloc, SIG_SYSTEM_MASK);
    for (LONG bit = 0; bit < 16; bit++) EXPECT_EQ(book.reserved[bit], -1) << "system bit " << bit;
    EXPECT_EQ(book.anyFirst, 31);
    EXPECT_EQ(book.anySecond, 30);
    EXPECT_EQ(book.exact, 20);
    EXPECT_EQ(book.exactAgain, -1);
    EXPECT_EQ(book.tooHigh, -1);
    EXPECT_EQ(book.afterFree, 31);
    EXPECT_EQ(book.freedReserved, -1);
    EXPECT_EQ(book.allocAfter, SIG_SYSTEM_MASK | (1UL << 31) | (1UL << 30) | (1UL << 20));
    EXPECT_EQ(book.pendingCleared, 0u);
    // 16 user bits: 31, 30, 20 and 25 were taken, the other 12 follow, then none.
    EXPECT_EQ(book.untilFull, 12);
    EXPECT_EQ(book.whenFull, -1);
}

TEST_F(Tasks, SetSignalReadsAndChangesOnlyTheMaskedBits) {
    const ULONG mine = SIGBREAKF_CTRL_E | SIGBREAKF_CTRL_F;
    IExec->SetSignal(0, mine);
    Task *self = IExec->FindTask(nullptr);
    IExec->Signal(self, SIGBREAKF_CTRL_F);
    // A signal that arrives while nobody waits stays pending.
    EXPECT_EQ(IExec->SetSignal(0, 0) & mine, SIGBREAKF_CTRL_F);
    EXPECT_EQ(IExec->Wait(SIGBREAKF_CTRL_F | SIGBREAKF_CTRL_D), SIGBREAKF_CTRL_F);
    EXPECT_EQ(IExec->SetSignal(0, 0) & mine, 0u) << "Wait did not take the signal";

    ULONG before = IExec->SetSignal(SIGBREAKF_CTRL_E, SIGBREAKF_CTRL_E);
    EXPECT_EQ(before & mine, 0u);
    ULONG other = before & ~mine;
    // Sets E, clears F, leaves everything outside the mask alone.
    EXPECT_EQ(IExec->SetSignal(SIGBREAKF_CTRL_F | SIGBREAKF_CTRL_E, SIGBREAKF_CTRL_F) & mine, SIGBREAKF_CTRL_E);
    EXPECT_EQ(IExec->SetSignal(0, SIGBREAKF_CTRL_E) & mine, mine);
    EXPECT_EQ(IExec->SetSignal(0, 0), other | SIGBREAKF_CTRL_F);
    IExec->SetSignal(0, mine);
}

// The host would let each timed sleep of a task (and of the threads the platform starts
// from them) run up to its default slack of 50 us late; the platform asks for none.
ULONG SlackMain(ULONG out) {
    *Ptr<long>(out) = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    return 0;
}

TEST_F(Tasks, TaskThreadsSleepWithoutTheHostsTimerSlack) {
    long slack = -1;
    {
        TaskGroup group;
        group.Spawn("slack", 0, reinterpret_cast<APTR>(&SlackMain), {Arg(&slack)});
    }
    EXPECT_EQ(slack, 1);
}

} // namespace
