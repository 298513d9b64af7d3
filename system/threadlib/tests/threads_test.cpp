// threadlib.library: threads as processes, their numbers, join and detach, attributes,
// stacks, cancellation and cleanup, Term, failed creation, and one copy per opener.
#include "threadlib_fixture.h"
#include <dos/dostags.h>
#include <dos/var.h>
#include <exec/libraries.h>
#include <string>

namespace threadlib_tests {
namespace {

// Drives the library through the interface pointer T and checks what threads report about
// themselves. The routines are plain functions or lambdas without captures, so data reaches them
// through the argument or statics and comes back as exit values or statics read after a join or
// Settle. Settle lets threads run with the clock standing still, while a Delay in a thread needs
// the test task to block. The fixture gives each of these tests a fresh copy between Init and
// Term, so thread numbers start at 1. The loading test further down opens the library itself and
// makes the libraries it depends on refuse.
class Threads : public ThreadlibTest {};

void *ReturnArgument(void *arg) { return arg; }
// Stays a while on the clock: for threads the test task waits for (joins).
void *SleepAndReturn(void *arg) {
    // Five ticks of 1/50 s, so 0.1 s on the clock.
    D->Delay(5);
    return arg;
}
// Stays until the test task lets the gate go.
pthread_mutex_t gGate;
// Blocks as long as the test task holds gGate. The mutex must be set to null and locked before a
// thread starts here, or the thread runs straight through.
void *GateAndReturn(void *arg) {
    T->pthread_mutex_lock(&gGate, 0);
    // Passes the gate on, so a single unlock by the test task lets through however many threads
    // are waiting.
    T->pthread_mutex_unlock(&gGate);
    return arg;
}

TEST_F(Threads, TheLibraryIsOpenedByNameAndNotAboveItsVersion) {
    // OpenLibrary takes a minimum version, so asking for one more than the library has must fail.
    // Nothing was opened, so nothing is closed.
    EXPECT_EQ(IExec->OpenLibrary(THREADLIBNAME, THREADLIB_VERSION + 1), nullptr);
    EXPECT_EQ(lib_.library()->lib_Version, 53);
    EXPECT_EQ(lib_.library()->lib_Revision, 9);
    EXPECT_STREQ(static_cast<char *>(lib_.library()->lib_IdString), "threadlib.library 53.9 (9.6.2012)\r\n");
}

// Filled in by a thread about itself and read by the test task after the join.
struct Seen {
    // 0 is the primordial thread's number, so a probe that did not run cannot pass for thread 1 or
    // 2.
    pthread_t self = 0;
    std::string name;
    bool process = false;
};

TEST_F(Threads, ThreadsAreProcessesNumberedFromOne) {
    EXPECT_EQ(T->pthread_self(), 0u) << "the primordial thread";
    static Seen seen[2];
    auto probe = [](void *arg) -> void * {
        auto *s = static_cast<Seen *>(arg);
        Task *me = IExec->FindTask(nullptr);
        s->self = T->pthread_self();
        // Copied into a string, because the task node may be gone when the test reads it.
        s->name = me->tc_Node.ln_Name;
        s->process = me->tc_Node.ln_Type == NT_PROCESS;
        return nullptr;
    };
    pthread_t a = Start(probe, &seen[0]);
    pthread_t b = Start(probe, &seen[1]);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    Join(a);
    Join(b);
    EXPECT_EQ(Start(ReturnArgument), 3u) << "numbers are not reused";
    Join(3);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(seen[i].self, ULONG(i + 1));
        EXPECT_EQ(seen[i].name, "pthread id " + std::to_string(i + 1));
        EXPECT_TRUE(seen[i].process);
    }
    EXPECT_EQ(T->pthread_equal(a, a), 1);
    EXPECT_EQ(T->pthread_equal(a, b), 0);

    // A task that is no thread of the opener.
    static pthread_t foreign = 0;
    // Static, so that the lambda without captures can reach it.
    static Task *parent = IExec->FindTask(nullptr);
    auto task = [] {
        foreign = T->pthread_self();
        IExec->Signal(parent, SIGBREAKF_CTRL_F);
    };
    // Turns the lambda into a plain function pointer, whose address can be passed as the task's
    // entry.
    void (*entry)() = task;
    // Clears a leftover signal first; otherwise the Wait below could return before foreign is
    // written.
    IExec->SetSignal(0, SIGBREAKF_CTRL_F);
    // A bare exec task with no record in this copy, so pthread_self must answer NoThread and not
    // 0, which would mean the primordial thread.
    IExec->CreateTaskTags("foreign", 0, reinterpret_cast<APTR>(entry), 16384, TAG_DONE);
    IExec->Wait(SIGBREAKF_CTRL_F);
    EXPECT_EQ(foreign, NoThread);
}

TEST_F(Threads, JoinGivesTheExitValueOnceAndRefusesWhatCannotBeJoined) {
    // Starts from a null handle, which the lock accepts without a separate init.
    gGate = nullptr;
    // Held until the refusals below are checked, so that the two threads at the gate are still
    // alive when join and detach name them.
    ASSERT_EQ(T->pthread_mutex_lock(&gGate, 0), ThreadOK);
    pthread_t done = Start(ReturnArgument, AsPointer(42));
    // Lets the thread end before the join, which then finds a finished record and need not wait.
    Settle();
    EXPECT_EQ(AsNumber(Join(done)), 42u) << "already finished: its value at once";
    EXPECT_EQ(T->pthread_join(done, nullptr), ThreadNoSuchThread) << "and the record is gone";

    // Two threads joining one that still runs both get its value.
    pthread_t sleeper = Start(SleepAndReturn, AsPointer(7));
    static pthread_t target;
    target = sleeper;
    // Hands on the value it got as its own exit value, or null if its join failed, so one
    // comparison with 7 covers both.
    pthread_t joiner = Start([](void *) -> void * {
        void *value = nullptr;
        return T->pthread_join(target, &value) == ThreadOK ? value : nullptr;
    });
    EXPECT_EQ(AsNumber(Join(sleeper)), 7u);
    EXPECT_EQ(AsNumber(Join(joiner)), 7u);

    pthread_attr_t attr;
    ASSERT_EQ(T->pthread_attr_init(&attr), ThreadOK);
    ASSERT_EQ(T->pthread_attr_setdetachstate(&attr, CreateDetached), ThreadOK);
    pthread_t detached = NoThread;
    ASSERT_EQ(T->pthread_create(&detached, &attr, GateAndReturn, nullptr), ThreadOK);
    // A detached thread that still exists gives ThreadInvalid; a number without a record gives
    // ThreadNoSuchThread.
    EXPECT_EQ(T->pthread_join(detached, nullptr), ThreadInvalid);
    pthread_t running = Start(GateAndReturn);
    EXPECT_EQ(T->pthread_detach(running), ThreadOK);
    EXPECT_EQ(T->pthread_detach(running), ThreadInvalid);
    EXPECT_EQ(T->pthread_join(running, nullptr), ThreadInvalid);

    // The error code travels out as the exit value, since the check has to be made from inside the
    // thread.
    pthread_t self = Start([](void *) -> void * { return AsPointer(ULONG(T->pthread_join(T->pthread_self(), nullptr))); });
    EXPECT_EQ(AsNumber(Join(self)), ULONG(ThreadDeadlock));
    EXPECT_EQ(T->pthread_join(999, nullptr), ThreadNoSuchThread);
    EXPECT_EQ(T->pthread_detach(999), ThreadNoSuchThread);

    T->pthread_mutex_unlock(&gGate);
    // Both threads pass the gate and end. Their records go with them, so the answer changes from
    // ThreadInvalid to ThreadNoSuchThread.
    Settle();
    EXPECT_EQ(T->pthread_detach(detached), ThreadNoSuchThread) << "a detached thread vanishes at its end";
    EXPECT_EQ(T->pthread_detach(running), ThreadNoSuchThread);
    EXPECT_EQ(T->pthread_mutex_destroy(&gGate), ThreadOK);
}

TEST_F(Threads, AThreadIsKnownTheMomentItsCreationReturns) {
    // The creator outranks the new thread, which has not run past its start-up yet.
    BYTE pri = IExec->SetTaskPri(IExec->FindTask(nullptr), 1);
    pthread_t a = Start(ReturnArgument, AsPointer(3));
    EXPECT_EQ(AsNumber(Join(a)), 3u);
    // Cancelled and detached before it has run its routine, which works only if its record is
    // already listed when pthread_create returns.
    pthread_t b = Start(ReturnArgument);
    EXPECT_EQ(T->pthread_cancel(b), ThreadOK);
    EXPECT_EQ(T->pthread_detach(b), ThreadOK);
    // The test task outlives this test, so a raised priority would carry over into the next ones.
    IExec->SetTaskPri(IExec->FindTask(nullptr), pri);
    Settle();
}

TEST_F(Threads, ACancelActsOnceCancellationIsEnabledAgain) {
    struct Job {
        // Volatile because the thread polls it while another task sets it.
        volatile bool cancelled = false;
        // Neither of the answers 0 and 1 that pthread_testcancel gives, so a thread that never got
        // that far shows up.
        LONG whileDisabled = -1;
        int steps = 0;
    };
    static Job job;
    // The static keeps its values between runs of the test, so it is reset before the thread
    // starts.
    job = Job();
    pthread_t t = Start([](void *) -> void * {
        LONG old = 0;
        T->pthread_setcancelstate(CancelDisable, &old);
        while (!job.cancelled) Settle();
        // With cancellation disabled this returns 0 and leaves the request pending.
        job.whileDisabled = T->pthread_testcancel();
        job.steps = 1;
        // The thread must leave at this call or the next one; steps stays at 1 in either case.
        T->pthread_setcancelstate(CancelEnable, &old);
        T->pthread_testcancel();
        job.steps = 2;
        return nullptr;
    });
    // Gives the thread time to disable cancellation and reach its loop before the request arrives.
    // The loop itself settles, so the test task gets to run again.
    Settle();
    EXPECT_EQ(T->pthread_cancel(t), ThreadOK);
    job.cancelled = true;
    EXPECT_EQ(Join(t), THREADLIB_CANCELED);
    EXPECT_EQ(job.whileDisabled, 0);
    EXPECT_EQ(job.steps, 1);
    EXPECT_EQ(T->pthread_cancel(t), ThreadNoSuchThread);

    // In the primordial thread a cancel is only reported.
    EXPECT_EQ(T->pthread_cancel(0), ThreadOK);
    EXPECT_EQ(T->pthread_testcancel(), 1);
    // The first report used up the request.
    EXPECT_EQ(T->pthread_testcancel(), 0);
}

TEST_F(Threads, ACancelledWaiterRunsItsCleanupHoldingTheMutex) {
    static pthread_mutex_t m;
    static pthread_cond_t c;
    static LONG unlockedInCleanup;
    m = nullptr;
    c = nullptr;
    // Differs from ThreadBusy, so a handler that did not run is noticed.
    unlockedInCleanup = -1;
    pthread_t waiter = Start([](void *) -> void * {
        T->pthread_mutex_lock(&m, 0);
        (T->pthread_cleanup_push)([](void *mutex) {
            // The cancelled thread tries a mutex it should hold itself. Busy shows that the wait
            // took it back before the handler ran; success would show that it was free.
            unlockedInCleanup = T->pthread_mutex_trylock(static_cast<pthread_mutex_t *>(mutex));
            // Without this the mutex would stay locked after the thread is gone, and the trylock
            // in the test task would fail.
            T->pthread_mutex_unlock(static_cast<pthread_mutex_t *>(mutex));
        }, &m);
        // The loop has no exit of its own, so the thread can leave only by cancellation. Each wait
        // gives up m while it blocks.
        for (;;) T->pthread_cond_wait(&c, &m);
    });
    // One blocked in a join is cancelled the same way.
    static pthread_t target;
    target = waiter;
    pthread_t joiner = Start([](void *) -> void * { return AsPointer(ULONG(T->pthread_join(target, nullptr))); });
    // Both threads must be blocked, one in the condition and one in the join, before the cancels
    // are sent.
    Settle();
    // The joiner goes first. Were the waiter cancelled before it, the waiter's end would complete
    // the join and there would be nothing left to cancel.
    EXPECT_EQ(T->pthread_cancel(joiner), ThreadOK);
    EXPECT_EQ(Join(joiner), THREADLIB_CANCELED);
    EXPECT_EQ(T->pthread_cancel(waiter), ThreadOK);
    EXPECT_EQ(Join(waiter), THREADLIB_CANCELED);
    EXPECT_EQ(unlockedInCleanup, ThreadBusy) << "the cleanup handler ran with the mutex held";
    EXPECT_EQ(T->pthread_mutex_trylock(&m), ThreadOK) << "and let it go";
    EXPECT_EQ(T->pthread_mutex_unlock(&m), ThreadOK);
    EXPECT_EQ(T->pthread_cond_destroy(&c), ThreadOK) << "no waiter is left in the condition";
    EXPECT_EQ(T->pthread_mutex_destroy(&m), ThreadOK);
}

TEST_F(Threads, CleanupHandlersRunNewestFirstAndExitLeavesFromAnyDepth) {
    static std::string order;
    order.clear();
    pthread_t t = Start([](void *) -> void * {
        auto note = [](void *text) { order += static_cast<const char *>(text); };
        (T->pthread_cleanup_push)(note, const_cast<char *>("a"));
        (T->pthread_cleanup_push)(note, const_cast<char *>("b"));
        (T->pthread_cleanup_push)(note, const_cast<char *>("c"));
        (T->pthread_cleanup_pop)(0);
        (T->pthread_cleanup_pop)(1);
        (T->pthread_cleanup_push)(note, const_cast<char *>("d"));
        // Leaves from a nested call. By now pop(0) has dropped c without running it and pop(1) has
        // run b, so d and a are left. The exit runs them newest first, which gives "bda".
        [] { T->pthread_exit(AsPointer(9)); }();
        // Reached only if pthread_exit returned; a "!" in the string would show it.
        order += "!";
        return nullptr;
    });
    EXPECT_EQ(AsNumber(Join(t)), 9u);
    EXPECT_EQ(order, "bda");

    // Handlers run at a return too; one that calls pthread_exit while the thread ends
    // only gives the value: the thread is already leaving.
    pthread_t u = Start([](void *) -> void * {
        (T->pthread_cleanup_push)([](void *) { T->pthread_exit(AsPointer(99)); }, nullptr);
        // The return value 5 is set first, then the handler's pthread_exit replaces it with 99.
        return AsPointer(5);
    });
    EXPECT_EQ(AsNumber(Join(u)), 99u);

    T->pthread_exit(AsPointer(1));
    SUCCEED() << "pthread_exit in the primordial thread returns";
}

TEST_F(Threads, AttributesAndWhatIsNotSupported) {
    pthread_attr_t a;
    ASSERT_EQ(T->pthread_attr_init(&a), ThreadOK);
    EXPECT_EQ(a.initialised, 1);
    EXPECT_EQ(a.stackAddress, nullptr);
    EXPECT_EQ(a.stackSize, 65536u);
    EXPECT_EQ(a.detachState, ULONG(CreateJoinable));
    EXPECT_EQ(a.fixedA, 3u);
    EXPECT_EQ(a.fixedB, 2u);
    LONG state = -1;
    // A refused value; the valid one on the next line is then stored and read back.
    EXPECT_EQ(T->pthread_attr_setdetachstate(&a, 2), ThreadInvalid);
    EXPECT_EQ(T->pthread_attr_setdetachstate(&a, CreateDetached), ThreadOK);
    EXPECT_EQ(T->pthread_attr_getdetachstate(&a, &state), ThreadOK);
    EXPECT_EQ(state, LONG(CreateDetached));
    ULONG size = 0;
    EXPECT_EQ(T->pthread_attr_setguardsize(&a, 123), ThreadOK);
    EXPECT_EQ(T->pthread_attr_getguardsize(&a, &size), ThreadOK);
    // The setter reports success but the size is not taken over: 123 goes in, 65536 comes out.
    EXPECT_EQ(size, 65536u);
    EXPECT_EQ(T->pthread_attr_setstacksize(&a, 1234), ThreadOK);
    EXPECT_EQ(T->pthread_attr_getstacksize(&a, &size), ThreadOK);
    // Kept as given, however small. Raising a size to the minimum happens at creation, not here.
    EXPECT_EQ(size, 1234u);
    APTR address = nullptr;
    // Any address serves for the round trip; no thread is created on it.
    EXPECT_EQ(T->pthread_attr_setstackaddr(&a, &size), ThreadOK);
    EXPECT_EQ(T->pthread_attr_getstackaddr(&a, &address), ThreadOK);
    EXPECT_EQ(address, &size);
    sched_param param{5};
    EXPECT_EQ(T->pthread_attr_setschedparam(&a, &param), ThreadOK);
    // Cleared so that the 5 can only come from the attributes.
    param.sched_priority = 0;
    EXPECT_EQ(T->pthread_attr_getschedparam(&a, &param), ThreadOK);
    EXPECT_EQ(param.sched_priority, 5);
    EXPECT_EQ(T->pthread_attr_setinheritsched(&a, 0), ThreadNotSupported);
    EXPECT_EQ(T->pthread_attr_getinheritsched(&a, &state), ThreadNotSupported);
    EXPECT_EQ(T->pthread_attr_setschedpolicy(&a, 0), ThreadNotSupported);
    EXPECT_EQ(T->pthread_attr_getschedpolicy(&a, &state), ThreadNotSupported);
    EXPECT_EQ(T->pthread_attr_setscope(&a, 0), ThreadNotSupported);
    EXPECT_EQ(T->pthread_attr_getscope(&a, &state), ThreadNotSupported);
    EXPECT_EQ(T->pthread_setschedparam(0, 0, &param), ThreadNotSupported);
    EXPECT_EQ(T->pthread_getschedparam(0, &state, &param), ThreadNotSupported);
    EXPECT_EQ(T->pthread_attr_destroy(&a), ThreadOK);
    // This flag is what tells destroyed attributes from usable ones; the creation below is
    // refused.
    EXPECT_EQ(a.initialised, 0);
    pthread_t t = NoThread;
    EXPECT_EQ(T->pthread_create(&t, &a, ReturnArgument, nullptr), ThreadNotCreated) << "destroyed attributes";
    EXPECT_EQ(T->pthread_create(&t, nullptr, nullptr, nullptr), ThreadNotCreated) << "no routine";
    EXPECT_EQ(t, NoThread) << "no number given out";

    LONG old = 0;
    EXPECT_EQ(T->pthread_setcanceltype(5, &old), ThreadInvalid);
    EXPECT_EQ(T->pthread_setcanceltype(CancelDeferred, &old), ThreadOK);
    // The refused type 5 left the setting alone, so the old value is still the deferred one.
    EXPECT_EQ(old, LONG(CancelDeferred));
    EXPECT_EQ(T->pthread_setcancelstate(3, &old), ThreadInvalid);
    EXPECT_EQ(T->pthread_setcancelstate(CancelDisable, &old), ThreadOK);
    // Likewise the refused state 3 changed nothing. Each successful call hands back the state
    // before it.
    EXPECT_EQ(old, LONG(CancelEnable));
    EXPECT_EQ(T->pthread_setcancelstate(CancelEnable, &old), ThreadOK);
    EXPECT_EQ(old, LONG(CancelDisable));

    EXPECT_EQ(T->pthread_getconcurrency(), 100);
    EXPECT_EQ(T->pthread_setconcurrency(-1), ThreadInvalid);
    EXPECT_EQ(T->pthread_setconcurrency(5), ThreadOK);
    // The refused -1 did not disturb the setting, and the 5 is simply remembered.
    EXPECT_EQ(T->pthread_getconcurrency(), 5);
}

// Runs on the new thread and returns the stack size of its own process as a number.
void *OwnStackSize(void *) {
    return AsPointer(ULONG(reinterpret_cast<Process *>(IExec->FindTask(nullptr))->pr_StackSize));
}

// A stack the library provides gets the largest of three sizes: the attribute's, the creator's own
// and the variable threadlib.minstacksize. With own as the test task's size, a bound of own +
// 100000 wins over own, and an attribute of own + 300000 wins over both.
TEST_F(Threads, AThreadsStackIsAtLeastTheBoundAndItsCreatorsOwn) {
    ULONG own = ULONG(reinterpret_cast<Process *>(IExec->FindTask(nullptr))->pr_StackSize);
    // Must exceed the 200000 used further down; only then does that result show that the small
    // creator's stack counted and not the test task's.
    ASSERT_GT(own, 200000u);
    EXPECT_EQ(AsNumber(Join(Start(OwnStackSize))), own) << "the creator's stack is larger than 64 KiB";
    std::string bound = std::to_string(own + 100000);
    // The -1 makes SetVar measure the string itself. The bound takes effect for the next thread
    // without a new Init.
    ASSERT_TRUE(D->SetVar("threadlib.minstacksize", bound.c_str(), -1, GVF_LOCAL_ONLY));
    EXPECT_EQ(AsNumber(Join(Start(OwnStackSize))), own + 100000);
    pthread_attr_t attr;
    T->pthread_attr_init(&attr);
    T->pthread_attr_setstacksize(&attr, own + 300000);
    pthread_t big = NoThread;
    ASSERT_EQ(T->pthread_create(&big, &attr, OwnStackSize, nullptr), ThreadOK);
    EXPECT_EQ(AsNumber(Join(big)), own + 300000);

    // A stack of the caller's own is used as it is given.
    static UBYTE given[16384];
    static APTR lower;
    pthread_attr_t own16k;
    T->pthread_attr_init(&own16k);
    T->pthread_attr_setstackaddr(&own16k, given);
    // 16384 bytes, far below the bound still in force, so any raising would show.
    T->pthread_attr_setstacksize(&own16k, sizeof given);
    pthread_t onGiven = NoThread;
    ASSERT_EQ(T->pthread_create(&onGiven, &own16k,
                                [](void *) -> void * {
                                    Task *me = IExec->FindTask(nullptr);
                                    lower = me->tc_SPLower;
                                    // Distance from the array's start to the stack's upper end:
                                    // 16384 if the stack spans exactly the array.
                                    return AsPointer(ULONG(static_cast<UBYTE *>(me->tc_SPUpper) - given));
                                },
                                nullptr),
              ThreadOK);
    EXPECT_EQ(AsNumber(Join(onGiven)), sizeof given) << "not raised to the bound";
    EXPECT_EQ(lower, given);

    // A creator with a small stack: the bound alone counts.
    ASSERT_TRUE(D->SetVar("threadlib.minstacksize", "200000", -1, GVF_LOCAL_ONLY));
    static pthread_t made;
    // Set to NoThread so that a creation that failed in the other process is caught before the
    // join.
    made = NoThread;
    auto creator = [](STRPTR, LONG, ExecBase *) -> LONG {
        T->pthread_create(&made, nullptr, OwnStackSize, nullptr);
        return 0;
    };
    LONG (*entry)(STRPTR, LONG, ExecBase *) = creator;
    // NP_Synchronous holds the call until the creator has ended, so made is final when it is read.
    // The thread is then joined by the test task, not by its creator.
    ASSERT_NE(D->CreateNewProcTags(NP_Entry, ULONG(entry), NP_StackSize, 16384, NP_Name, ULONG("small creator"),
                                   NP_Synchronous, TRUE, TAG_DONE),
              nullptr);
    ASSERT_NE(made, NoThread);
    // The largest of the creator's 16384, the default attribute's 65536 and the bound of 200000.
    EXPECT_EQ(AsNumber(Join(made)), 200000u);
    // The variable belongs to the test process and would otherwise raise the stacks of later
    // tests.
    D->DeleteVar("threadlib.minstacksize", GVF_LOCAL_ONLY);
}

TEST_F(Threads, TermWaitsForEveryThreadAndFreesTheUnjoined) {
    static volatile bool finished;
    finished = false;
    pthread_attr_t attr;
    T->pthread_attr_init(&attr);
    // Detached, so no join can wait for it and Term has to.
    T->pthread_attr_setdetachstate(&attr, CreateDetached);
    pthread_t t;
    ASSERT_EQ(T->pthread_create(&t, &attr,
                                [](void *) -> void * {
                                    // 20 ticks, or 0.4 s, which pass only once the test task
                                    // blocks in Term.
                                    D->Delay(20);
                                    finished = true;
                                    return nullptr;
                                },
                                nullptr),
              ThreadOK);
    Start(ReturnArgument); // finishes and is never joined
    // Time stands still here: the second thread ends, while the first stays in its delay and
    // finished remains false.
    Settle();
    EXPECT_FALSE(finished);
    T->Term();
    EXPECT_TRUE(finished);
    EXPECT_EQ(T->pthread_self(), NoThread) << "no thread once terminated";

    // Also needed for the fixture, whose teardown calls Term again.
    ASSERT_EQ(T->Init(nullptr), 1u) << "a program may start over";
    EXPECT_EQ(T->Init(nullptr), 0u) << "but only once at a time";
    // The numbering goes on in the same copy: 1 and 2 were given out before Term, so this one is
    // 3.
    EXPECT_EQ(Start(ReturnArgument), 3u);
    Join(3);
}

TEST_F(Threads, AFailedCreationFreesWhatItTook) {
    EXPECT_EQ(AsNumber(Join(Start(ReturnArgument, AsPointer(5)))), 5u); // the pools hold a record now
    // Taken after the first thread, so that the pools' batches count as the baseline and not as a
    // leak.
    long live = tavro::LiveAllocations();
    // Each round lets one more allocation succeed before the failure, so the failure moves through
    // every allocation that creation makes until it succeeds.
    for (long n = 0;; n++) {
        // Ends the loop should creation never succeed.
        ASSERT_LT(n, 200);
        tavro::FailAllocationAfter(n);
        pthread_t t = NoThread;
        LONG result = T->pthread_create(&t, nullptr, ReturnArgument, AsPointer(5));
        // Switched off at once, so that the join, Settle and the checks can allocate normally.
        tavro::FailAllocationAfter(-1);
        if (result == ThreadOK) {
            EXPECT_EQ(AsNumber(Join(t)), 5u);
            break;
        }
        EXPECT_EQ(result, ThreadNotCreated) << "allocation " << n;
        EXPECT_EQ(t, NoThread);
        Settle(); // a process whose start failed ends
        EXPECT_EQ(tavro::LiveAllocations(), live) << "allocation " << n;
    }
}

TEST_F(Threads, EveryOpenerGetsItsOwnCopyWithItsOwnThreads) {
    // A second interface from the same library base, which must be a clone with its own context.
    auto *other = reinterpret_cast<ThreadlibIFace *>(IExec->GetInterface(lib_.library(), "main", 1, nullptr));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, T);
    for (ThreadlibIFace *copy : {T, other}) {
        EXPECT_EQ(copy->Data.Flags & (IFLF_PRIVATE | IFLF_CLONED), ULONG(IFLF_PRIVATE | IFLF_CLONED));
        // The size of the data area below the interface, where the copy keeps its context.
        EXPECT_EQ(copy->Data.NegativeSize, ULONG(THREADLIB_DATA_SIZE));
        EXPECT_EQ(copy->Data.RefCount, 1u);
    }

    // A second program, in a process of its own, with the other copy.
    struct Program {
        ThreadlibIFace *t;
        ULONG init;
        pthread_t first;
        pthread_t selfInFirstCopy;
    };
    static Program program;
    // Preset to values other than the expected 1, 1 and NoThread, so that a program that did not
    // run fails the checks.
    program = {other, 0, NoThread, 0};
    auto run = [](STRPTR, LONG, ExecBase *) -> LONG {
        ThreadlibIFace *t = program.t;
        program.init = t->Init(nullptr);
        t->pthread_create(&program.first, nullptr, ReturnArgument, nullptr);
        t->pthread_join(program.first, nullptr);
        // Asks the first copy from a process that is a thread only of the second.
        program.selfInFirstCopy = T->pthread_self();
        // The second copy must be done with its threads before its interface is dropped at the
        // end.
        t->Term();
        return 0;
    };
    LONG (*entry)(STRPTR, LONG, ExecBase *) = run;
    // Still alive while the second program starts; both copies then have a thread numbered 1
    // without mixing them up.
    pthread_t mine = Start(SleepAndReturn);
    ASSERT_NE(D->CreateNewProcTags(NP_Entry, ULONG(entry), NP_Name, ULONG("second program"), NP_Synchronous, TRUE,
                                   TAG_DONE),
              nullptr);
    EXPECT_EQ(program.init, 1u);
    EXPECT_EQ(program.first, 1u) << "numbered from 1 in its own copy";
    EXPECT_EQ(mine, 1u);
    EXPECT_EQ(program.selfInFirstCopy, NoThread) << "the second program is no thread of the first";
    Join(mine);
    EXPECT_EQ(T->pthread_join(1, nullptr), ThreadNoSuchThread);
    IExec->DropInterface(reinterpret_cast<Interface *>(other));
}

// Loading the library, which the kernel does again after each test's last close.
class Loading : public tavro::testing::SystemTest {
protected:
    // Installs the module without the warm-up run, since this test watches the load itself.
    static void SetUpTestSuite() { tavro::testing::InstallModule(THREADLIB_FILE, "Libs/threadlib.library"); }
};

// Takes the place of a library's Open method and refuses every opener.
Library *RefuseOpen(LibraryManagerInterface *, ULONG) { return nullptr; }

TEST_F(Loading, ALibraryItCannotDoWithoutStopsTheLoadWithItsAlert) {
    const struct {
        const char *name;
        ULONG alert;
    } needed[] = {{"newlib.library", 0x0003800E}, {"dos.library", 0x00038007}, {"utility.library", 0x0003800C}};
    Library *libs[3];
    UWORD openers[3];
    for (int i = 0; i < 3; i++) {
        // The test's own open keeps the library and its base in place while the counts are
        // compared. The recorded count includes it.
        libs[i] = IExec->OpenLibrary(needed[i].name, 0);
        ASSERT_NE(libs[i], nullptr);
        openers[i] = libs[i]->lib_OpenCnt;
    }
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(needed[i].name);
        Interface *manager = IExec->GetInterface(libs[i], "__library", 1, nullptr);
        // SetMethod returns the former method, which is kept to be put back after the attempt.
        APTR open = IExec->SetMethod(manager, offsetof(LibraryManagerInterface, Open), reinterpret_cast<APTR>(RefuseOpen));
        unsigned long alerts = tavro::AlertCount();
        EXPECT_EQ(IExec->OpenLibrary(THREADLIBNAME, THREADLIB_VERSION), nullptr);
        EXPECT_EQ(tavro::AlertCount(), alerts + 1);
        EXPECT_EQ(tavro::LastAlert(), needed[i].alert);
        // Put back before the next round, so that exactly one library refuses at a time and the
        // alert can be matched to it.
        IExec->SetMethod(manager, offsetof(LibraryManagerInterface, Open), open);
        IExec->DropInterface(manager);
        // All three are checked, because those opened before the refusal have to be closed again
        // too.
        for (int j = 0; j < 3; j++) EXPECT_EQ(libs[j]->lib_OpenCnt, openers[j]) << "what it opened it closed again";
    }
    Library *threads = IExec->OpenLibrary(THREADLIBNAME, THREADLIB_VERSION);
    ASSERT_NE(threads, nullptr);
    // A successful load holds each of the three exactly once.
    for (int j = 0; j < 3; j++) EXPECT_EQ(libs[j]->lib_OpenCnt, openers[j] + 1);
    IExec->CloseLibrary(threads);
    // Closing alone may leave the library in memory; flushing removes it, and with it its hold on
    // the three.
    tavro::FlushModules();
    for (int j = 0; j < 3; j++) {
        EXPECT_EQ(libs[j]->lib_OpenCnt, openers[j]) << "closed when it goes";
        // Gives back the test's own open, after the count that includes it has been compared.
        IExec->CloseLibrary(libs[j]);
    }
}

} // namespace
} // namespace threadlib_tests
