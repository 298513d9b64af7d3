// Task lifetime: ended and deleted tasks give back their host threads and records, so a
// long run can make any number of them; stacks are as big as asked; a task blocked in a
// host call lets the others run.
#include "task_harness.h"
#include <system_fixture.h>
#include <tavro/hostcall.h>
#include <dos/dosextens.h>
#include <dirent.h>
#include <poll.h>
#include <csignal>
#include <set>
#include <unistd.h>
#include <cstdio>
#include <string>
#include <chrono>
#include <thread>

using tavro::testing::SystemTest;
using tavro::testing::Arg;
using tavro::testing::Ptr;
using tavro::testing::TaskGroup;

namespace {

class TaskLifetime : public SystemTest {};

constexpr ULONG kGo = SIGBREAKF_CTRL_E;
constexpr ULONG kBack = SIGBREAKF_CTRL_F;


// Host threads of this process.
int HostThreads() {
    int n = 0;
    if (DIR *d = opendir("/proc/self/task")) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') n++;
        closedir(d);
    }
    return n;
}

// A thread that has left its record still takes a moment to be gone from the host.
int HostThreadsSettled(int want) {
    int n = HostThreads();
    for (int i = 0; i < 200 && n > want; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        n = HostThreads();
    }
    return n;
}

// The count to compare with: threads of tasks an earlier case ended may still be leaving
// the host, so wait until it holds still.
int HostThreadsAtRest() {
    int n = HostThreads();
    for (int i = 0; i < 200; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int now = HostThreads();
        if (now == n) break;
        n = now;
    }
    return n;
}

ULONG ReturnAtOnce() { return 0; }
ULONG WaitForever() {
    IExec->Wait(kGo);
    return 0;
}

// Tasks that end by returning, tasks deleted while they wait and tasks deleted before
// they ever ran, over and over: nothing is left behind and creation never fails.
TEST_F(TaskLifetime, TwentyThousandTasksLeaveNothingBehind) {
    long live = tavro::LiveAllocations(), kernel = tavro::LiveKernelAllocations();
    int threads = HostThreadsAtRest();
    int failed = 0;
    for (int i = 0; i < 20000; i++) {
        Task *t = nullptr;
        switch (i % 3) {
        case 0: // runs to its end inside CreateTask
            t = IExec->CreateTask("short", 5, reinterpret_cast<APTR>(&ReturnAtOnce), 4096, nullptr);
            break;
        case 1: // runs, waits, and is deleted while it waits
            t = IExec->CreateTask("waiter", 5, reinterpret_cast<APTR>(&WaitForever), 4096, nullptr);
            if (t) IExec->DeleteTask(t);
            break;
        case 2: // deleted while still ready, before it ever ran
            t = IExec->CreateTask("never run", -5, reinterpret_cast<APTR>(&ReturnAtOnce), 4096, nullptr);
            if (t) IExec->DeleteTask(t);
            break;
        }
        if (!t && ++failed == 1) ADD_FAILURE() << "CreateTask failed at task " << i;
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(tavro::LiveKernelAllocations(), kernel) << "task records were kept";
    EXPECT_EQ(tavro::LiveAllocations(), live);
    EXPECT_LE(HostThreadsSettled(threads), threads) << "host threads outlived their tasks";
}

// What tasks made and ended one after another occupy: each one's record and alternate
// signal stack.
struct Occupied {
    std::set<uintptr_t> records, signalStacks;
};

ULONG NoteWhereIAm(ULONG o) {
    auto *occupied = Ptr<Occupied>(o);
    occupied->records.insert(reinterpret_cast<uintptr_t>(IExec->FindTask(nullptr)));
    stack_t ss{};
    if (sigaltstack(nullptr, &ss) == 0) occupied->signalStacks.insert(reinterpret_cast<uintptr_t>(ss.ss_sp));
    return 0;
}

// Records and signal stacks are taken again by later tasks, so a long run of tasks keeps
// to the same few addresses, below 0x80000000 (the emulator hands out a freed range again
// only much later, so mapping them afresh for each task walks through the address space).
TEST_F(TaskLifetime, TasksOneAfterAnotherUseTheSameFewAddresses) {
    Occupied occupied;
    const TagItem tags[] = {{AT_Param1, Arg(&occupied)}, {TAG_DONE, 0}};
    for (int i = 0; i < 2000; i++)
        ASSERT_NE(IExec->CreateTask("where", 5, reinterpret_cast<APTR>(&NoteWhereIAm), 4096, tags), nullptr);
    EXPECT_LE(occupied.records.size(), 16u);
    EXPECT_LE(occupied.signalStacks.size(), 16u);
    ASSERT_FALSE(occupied.records.empty());
    ASSERT_FALSE(occupied.signalStacks.empty());
    EXPECT_LT(*occupied.records.rbegin(), 0x80000000u);
    EXPECT_LT(*occupied.signalStacks.rbegin(), 0x80000000u);
}

// A task's end runs none of its code: the destructors in the frames it leaves do not run
// (they would run beside the task that has the processor by then), whether it ends itself
// from deep inside its calls or is deleted while it waits there.
int gFramesRun = 0;
struct Frame {
    ~Frame() { gFramesRun++; }
};

__attribute__((noinline)) void EndFromDepth(int depth) {
    Frame f;
    if (depth == 0) {
        IExec->DeleteTask(nullptr);
        return;
    }
    EndFromDepth(depth - 1);
}

ULONG EndsItselfDeepDown() {
    EndFromDepth(3);
    return 0;
}

ULONG WaitsInsideAFrame() {
    Frame f;
    IExec->Wait(kGo);
    return 0;
}

TEST_F(TaskLifetime, AnEndedTaskRunsNoneOfItsFramesAgain) {
    gFramesRun = 0;
    const int threads = HostThreadsAtRest();
    Task *t = IExec->CreateTask("ends itself", 5, reinterpret_cast<APTR>(&EndsItselfDeepDown), 4096, nullptr);
    ASSERT_NE(t, nullptr);
    t = IExec->CreateTask("deleted", 5, reinterpret_cast<APTR>(&WaitsInsideAFrame), 4096, nullptr);
    ASSERT_NE(t, nullptr);
    IExec->DeleteTask(t);
    // Once their host threads are gone, whatever they would have run has run.
    EXPECT_LE(HostThreadsSettled(threads), threads);
    EXPECT_EQ(gFramesRun, 0);
}

ULONG gDone = 0;
ULONG MarkDone() {
    gDone++;
    return 0;
}

// A signal or a deletion aimed at a task that has ended and whose record has gone does
// nothing (a late reply or a careless creator must not write into freed memory).
TEST_F(TaskLifetime, SignalAndDeleteOfATaskThatHasGoneDoNothing) {
    gDone = 0;
    Task *t = IExec->CreateTask("gone", 5, reinterpret_cast<APTR>(&MarkDone), 4096, nullptr);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(gDone, 1u) << "it ran to its end inside CreateTask";
    IExec->Signal(t, kGo);
    IExec->DeleteTask(t);
    Task *next = IExec->CreateTask("next", 5, reinterpret_cast<APTR>(&MarkDone), 4096, nullptr);
    EXPECT_NE(next, nullptr);
    EXPECT_EQ(gDone, 2u);
}

SignalSemaphore gQueued;
ULONG gGotQueued = 0;
ULONG ObtainsQueued() {
    IExec->ObtainSemaphore(&gQueued);
    gGotQueued++;
    IExec->ReleaseSemaphore(&gQueued);
    return 0;
}
ULONG ObtainsQueuedShared() {
    IExec->ObtainSemaphoreShared(&gQueued);
    gGotQueued++;
    IExec->ReleaseSemaphore(&gQueued);
    return 0;
}
ULONG ScribblesOnItsStack() {
    volatile char bytes[60000];
    for (size_t i = 0; i < sizeof bytes; i++) bytes[i] = 0x55;
    return bytes[100];
}

// A task deleted while it waits for a semaphore leaves the queue (its request lived on
// its stack): the next release goes to the waiter behind it, or leaves the semaphore free,
// also when later tasks have used the dead task's stack again.
TEST_F(TaskLifetime, ATaskDeletedWhileItWaitsForASemaphoreLeavesTheQueue) {
    using Waiter = ULONG (*)();
    const struct {
        const char *what;
        Waiter deleted, behind;
    } cases[] = {
        {"exclusive, none behind", ObtainsQueued, nullptr},
        {"exclusive, one behind", ObtainsQueued, ObtainsQueued},
        {"shared, one exclusive behind", ObtainsQueuedShared, ObtainsQueued},
        {"exclusive, one shared behind", ObtainsQueued, ObtainsQueuedShared},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        IExec->InitSemaphore(&gQueued);
        gGotQueued = 0;
        IExec->ObtainSemaphore(&gQueued);
        Task *doomed = IExec->CreateTask("queued", 5, reinterpret_cast<APTR>(c.deleted), 65536, nullptr);
        ASSERT_NE(doomed, nullptr);
        if (c.behind) {
            ASSERT_NE(IExec->CreateTask("behind", 5, reinterpret_cast<APTR>(c.behind), 65536, nullptr), nullptr);
        }
        EXPECT_EQ(gQueued.ss_QueueCount, c.behind ? 2 : 1) << "the holder and each waiter";
        IExec->DeleteTask(doomed);
        for (int i = 0; i < 5; i++)
            IExec->CreateTask("scribbler", 5, reinterpret_cast<APTR>(ScribblesOnItsStack), 65536, nullptr);
        IExec->ReleaseSemaphore(&gQueued);
        EXPECT_EQ(gGotQueued, c.behind ? 1u : 0u) << "the waiter behind got it and gave it back";
        EXPECT_EQ(gQueued.ss_Owner, nullptr);
        EXPECT_EQ(gQueued.ss_NestCount, 0);
        EXPECT_EQ(gQueued.ss_QueueCount, -1);
        ASSERT_TRUE(IExec->AttemptSemaphore(&gQueued)) << "free again";
        IExec->ReleaseSemaphore(&gQueued);
    }
}

// A held record outlives its task; the last release frees it.
TEST_F(TaskLifetime, AHeldRecordStaysUntilReleased) {
    long kernel = tavro::LiveKernelAllocations();
    IExec->Forbid();
    Task *t = IExec->CreateTask("held", 5, reinterpret_cast<APTR>(&WaitForever), 4096, nullptr);
    ASSERT_NE(t, nullptr);
    tavro::HoldTask(t);
    tavro::HoldTask(t);
    IExec->Permit();
    IExec->Signal(t, kGo);
    EXPECT_EQ(t->tc_State, TS_REMOVED);
    tavro::ReleaseTask(t);
    EXPECT_EQ(t->tc_State, TS_REMOVED) << "one hold is left";
    EXPECT_GT(tavro::LiveKernelAllocations(), kernel);
    tavro::ReleaseTask(t);
    EXPECT_EQ(tavro::LiveKernelAllocations(), kernel);
}

struct StackSeen {
    ULONG bytes = 0;
    bool localInside = false;
};

ULONG MeasureStack(ULONG s) {
    Task *self = IExec->FindTask(nullptr);
    char local = 0;
    auto *seen = Ptr<StackSeen>(s);
    seen->bytes = ULONG(static_cast<char *>(self->tc_SPUpper) - static_cast<char *>(self->tc_SPLower));
    seen->localInside = &local >= static_cast<char *>(self->tc_SPLower) && &local < static_cast<char *>(self->tc_SPUpper);
    return 0;
}

// At least what was asked, and never less than host code needs, however little that was.
TEST_F(TaskLifetime, StacksAreAsBigAsAskedWithASaneMinimum) {
    constexpr ULONG kMinimum = 256 * 1024;
    for (ULONG asked : {0u, 1024u, 65536u, 1u << 20, 8u << 20}) {
        SCOPED_TRACE(asked);
        StackSeen seen;
        TaskGroup group;
        group.Spawn("stack", 5, reinterpret_cast<APTR>(&MeasureStack), {Arg(&seen)}, asked);
        group.WaitAll();
        EXPECT_GE(seen.bytes, asked);
        EXPECT_GE(seen.bytes, kMinimum);
        EXPECT_TRUE(seen.localInside);
    }
}

// --- blocking host calls ----------------------------------------------------------

struct Blocked {
    int readEnd = -1;
    int wakeEnd = -1;          // written by the break hook
    int wakeWrite = -1;
    char got = 0;
    long othersRan = 0;        // the counter's value when the reader came back
    short revents = 0;
    ULONG breakSignals = 0;
};
long gCounter = 0;

ULONG ReadBlocking(ULONG b) {
    auto *blocked = Ptr<Blocked>(b);
    tavro::BlockingHostCallOf([&] {
        if (read(blocked->readEnd, &blocked->got, 1) != 1) blocked->got = '?';
    });
    blocked->othersRan = gCounter;
    return 0;
}

// Counts while the reader waits in the host; once it has counted enough it lets the
// reader's host call finish.
ULONG CountThenRelease(ULONG fd) {
    for (int i = 0; i < 50; i++) {
        gCounter++;
        IExec->Reschedule();
    }
    char c = 'x';
    EXPECT_EQ(write(int(fd), &c, 1), 1);
    return 0;
}

TEST_F(TaskLifetime, ATaskBlockedInAHostCallLetsTheOthersRun) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    gCounter = 0;
    Blocked blocked;
    blocked.readEnd = fds[0];
    {
        TaskGroup group;
        Task *reader = group.Spawn("reader", 3, reinterpret_cast<APTR>(&ReadBlocking), {Arg(&blocked)});
        // The reader ran first and is now in its host call, found among the waiting tasks.
        EXPECT_EQ(IExec->FindTask("reader"), reader);
        EXPECT_EQ(reader->tc_State, TS_WAIT);
        group.Spawn("counter", 2, reinterpret_cast<APTR>(&CountThenRelease), {ULONG(fds[1])});
    }
    EXPECT_EQ(blocked.got, 'x');
    EXPECT_EQ(blocked.othersRan, 50) << "the other task did not run while the reader was blocked";
    close(fds[0]);
    close(fds[1]);
}

void WakeByPipe(void *b) {
    char c = 'w';
    if (write(static_cast<Blocked *>(b)->wakeWrite, &c, 1) != 1) {}
}

ULONG PollWithBreak(ULONG b) {
    auto *blocked = Ptr<Blocked>(b);
    tavro::BlockingHostCallOf(
        [&] {
            pollfd fds[2] = {{blocked->readEnd, POLLIN, 0}, {blocked->wakeEnd, POLLIN, 0}};
            if (poll(fds, 2, 10000) > 0) blocked->revents = fds[1].revents;
        },
        SIGBREAKF_CTRL_C, WakeByPipe, blocked);
    blocked->breakSignals = IExec->SetSignal(0, SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C;
    return 0;
}

// A break signal cuts the call short through its hook, and stays received for the task.
TEST_F(TaskLifetime, ABreakSignalCutsTheHostCallShort) {
    int data[2], wake[2];
    ASSERT_EQ(pipe(data), 0);
    ASSERT_EQ(pipe(wake), 0);
    Blocked blocked;
    blocked.readEnd = data[0];
    blocked.wakeEnd = wake[0];
    blocked.wakeWrite = wake[1];
    {
        TaskGroup group;
        Task *poller = group.Spawn("poller", 3, reinterpret_cast<APTR>(&PollWithBreak), {Arg(&blocked)});
        IExec->Signal(poller, SIGBREAKF_CTRL_F); // not a break signal: the call goes on
        IExec->Signal(poller, SIGBREAKF_CTRL_C);
    }
    EXPECT_TRUE(blocked.revents & POLLIN) << "the hook did not wake the call";
    EXPECT_EQ(blocked.breakSignals, ULONG(SIGBREAKF_CTRL_C));
    for (int fd : {data[0], data[1], wake[0], wake[1]}) close(fd);
}

// Code that takes a plain task for a process and touches a process field stops at once,
// rather than changing whatever memory follows the task's record: the task faults at that
// field's address and is ended, and the system goes on.
ULONG ReadTheWindowField() {
    return ULONG(reinterpret_cast<Process *>(IExec->FindTask(nullptr))->pr_WindowPtr);
}

TEST_F(TaskLifetime, APlainTaskTakenForAProcessStopsAtItsFirstProcessField) {
    allowLeaks_ = true; // the ended task leaves nothing of its own, but its end is abrupt
    tavro::DebugCapture(true);
    tavro::DebugTake();
    Task *t = nullptr;
    {
        TaskGroup group;
        t = group.Spawn("as a process", 0, reinterpret_cast<APTR>(&ReadTheWindowField));
        ASSERT_NE(t, nullptr);
    }
    const std::string log = tavro::DebugTake();
    tavro::DebugCapture(false);
    char address[16];
    snprintf(address, sizeof address, "0x%08lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(
                                                     &reinterpret_cast<Process *>(t)->pr_WindowPtr)));
    EXPECT_NE(log.find(std::string("task \"as a process\": software failure: invalid memory access (SIGSEGV at ") +
                       address),
              std::string::npos)
        << log;
}

} // namespace
