// threadlib.library: mutex kinds, condition variables with and without time-outs, keys
// with their destructors, and once.
#include "threadlib_fixture.h"
#include "../threadlib_private.h"
#include <tavro/host.h>
#include <vector>

namespace threadlib_tests {
namespace {

// Nothing is added to the fixture. Threads started here get one pointer, so a test shares state
// with them through a struct passed as that argument or through statics and globals. Those outlive
// the test, so each test sets the ones it uses before it starts the threads that read them.
class Sync : public ThreadlibTest {};

// Stored in a result field before the thread starts. If it is still there after Settle, the tests
// take the call to be blocked.
constexpr LONG kPending = -100; // an operation that has not returned (yet)

// Lives on the test's stack while the thread uses it, so the test must join the thread before the
// struct goes out of scope. The fields are volatile because each side polls what the other writes.
struct Holder {
    pthread_mutex_t *m;
    volatile LONG first = kPending;
    volatile LONG second = kPending;
    volatile bool finish = false;
};

// Locks the same mutex twice and never unlocks it; the unlocks come from the test task. With a
// kind whose second lock blocks, the thread stays in that call until somebody else unlocks.
void *LockTwiceAndHold(void *arg) {
    auto *h = static_cast<Holder *>(arg);
    h->first = T->pthread_mutex_lock(h->m, 0);
    h->second = T->pthread_mutex_lock(h->m, 0);
    while (!h->finish) Settle();
    // Reached only after finish is set, so the holder is still a living thread while the others
    // probe its mutex.
    return nullptr;
}

struct Attempt {
    pthread_mutex_t *m;
    bool tryOnly;
    volatile LONG result = kPending;
};

// Another thread's lock or trylock; what it gets it gives back at once.
void *LockFromAnotherThread(void *arg) {
    auto *a = static_cast<Attempt *>(arg);
    LONG r = a->tryOnly ? T->pthread_mutex_trylock(a->m) : T->pthread_mutex_lock(a->m, 0);
    a->result = r;
    // Only a lock that was obtained is given back. Unlock does not check the owner, so unlocking
    // after a busy or deadlock result would release the holder's lock instead.
    if (r == ThreadOK) T->pthread_mutex_unlock(a->m);
    return nullptr;
}

// One row of expected results. The unlock count starts after the holder's second lock has been
// settled: a plain mutex is then held once and needs 1, a recursive one is held twice and needs 2.
struct MutexKind {
    ULONG type;
    const char *name;
    LONG holdersSecondLock; // kPending: it blocks
    LONG othersLockWhileHeld;
    int unlocksUntilFree;   // by a thread that is not the holder
};

// For each kind, a holder locks twice, other threads try and lock, and the test task then unlocks
// until another thread can get the mutex.
TEST_F(Sync, MutexKindsLockTwiceTryAndUnlockByAnotherThread) {
    const MutexKind kinds[] = {
        {MutexTryOnly, "try-only", ThreadDeadlock, ThreadDeadlock, 1},
        {MutexPlain, "plain", kPending, kPending, 1},
        {MutexRecursive, "recursive", ThreadOK, kPending, 2},
    };
    for (const MutexKind &k : kinds) {
        SCOPED_TRACE(k.name);
        pthread_mutexattr_t attr;
        ASSERT_EQ(T->pthread_mutexattr_init(&attr), ThreadOK);
        ASSERT_EQ(T->pthread_mutexattr_settype(&attr, LONG(k.type)), ThreadOK);
        pthread_mutex_t m = nullptr;
        ASSERT_EQ(T->pthread_mutex_init(&m, &attr), ThreadOK);

        Holder h{&m};
        pthread_t holder = Start(LockTwiceAndHold, &h);
        Settle();
        EXPECT_EQ(h.first, ThreadOK);
        EXPECT_EQ(h.second, k.holdersSecondLock);
        // Only the plain kind gets here. This unlock ends the holder's first lock and lets its
        // blocked second one through, so the mutex is again held exactly once, as with the
        // try-only kind.
        if (h.second == kPending) {
            EXPECT_EQ(T->pthread_mutex_unlock(&m), ThreadOK) << "no owner check";
            Settle();
            EXPECT_EQ(h.second, ThreadOK) << "the holder's waiting lock gets the mutex";
        }

        // Trylock reports busy for all three kinds, also for the try-only kind, whose ordinary
        // lock reports a deadlock instead.
        Attempt tryIt{&m, true};
        Join(Start(LockFromAnotherThread, &tryIt));
        EXPECT_EQ(tryIt.result, ThreadBusy);
        Attempt lockIt{&m, false};
        // Not joined yet: with the plain and recursive kinds this thread stays blocked on the
        // mutex and serves as the probe in free below.
        pthread_t locker = Start(LockFromAnotherThread, &lockIt);
        Settle();
        EXPECT_EQ(lockIt.result, k.othersLockWhileHeld);

        // Tells whether another thread can get the mutex. If the locker is blocked, its getting
        // through is the sign; otherwise it has already returned with an error, and a new thread
        // tries. Both give the mutex back themselves.
        auto free = [&] {
            if (k.othersLockWhileHeld == kPending) return lockIt.result == ThreadOK;
            Attempt again{&m, true};
            Join(Start(LockFromAnotherThread, &again));
            return again.result == ThreadOK;
        };
        int unlocks = 0;
        // The limit of 4 makes a mutex that never comes free fail at the count below instead of
        // looping for ever. Recursive: 0 and 1 unlocks leave the locker pending, and after the
        // second it has the lock, so unlocks is 2.
        while (unlocks < 4 && !free()) {
            EXPECT_EQ(T->pthread_mutex_unlock(&m), ThreadOK);
            unlocks++;
            // Gives the blocked locker time to take the mutex before free looks at its result.
            Settle();
        }
        EXPECT_EQ(unlocks, k.unlocksUntilFree);
        h.finish = true;
        Join(holder);
        Join(locker);
        EXPECT_EQ(T->pthread_mutex_destroy(&m), ThreadOK);
        // Destroying also clears the caller's word, so it is back in the state of a mutex not made
        // yet.
        EXPECT_EQ(m, nullptr);
    }
}

// No init call is made: the word starts as null and the first lock puts a mutex there. Both
// workers must end up with the same one, or their critical sections would overlap.
TEST_F(Sync, AZeroMutexIsMadeOnFirstLockAndSharedByEveryThread) {
    static pthread_mutex_t m;
    static int inside, overlaps, total;
    m = nullptr;
    inside = overlaps = total = 0;
    auto worker = [](void *) -> void * {
        for (int i = 0; i < 10; i++) {
            T->pthread_mutex_lock(&m, 0);
            // The counter is raised and lowered under the mutex, so it can exceed 1 only if both
            // threads are inside together.
            if (++inside > 1) overlaps++;
            Settle(); // the other thread runs meanwhile and must wait
            total++;
            inside--;
            T->pthread_mutex_unlock(&m);
        }
        return nullptr;
    };
    pthread_t a = Start(worker);
    pthread_t b = Start(worker);
    Join(a);
    Join(b);
    EXPECT_EQ(overlaps, 0);
    // Two workers with 10 rounds each.
    EXPECT_EQ(total, 20);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(T->pthread_mutex_destroy(&m), ThreadOK);

    // A null word is accepted by destroy but refused by unlock, which has no mutex to release.
    pthread_mutex_t never = nullptr;
    EXPECT_EQ(T->pthread_mutex_destroy(&never), ThreadOK) << "nothing was made";
    EXPECT_EQ(T->pthread_mutex_lock(nullptr, 0), ThreadInvalid);
    EXPECT_EQ(T->pthread_mutex_unlock(&never), ThreadInvalid);
}

// A ring buffer. The mutex guards slots, head, count and done; the items in it start at head and
// run on for count places, wrapping at kSlots. The mutex and both conditions start as null words
// and are made on first use.
struct Queue {
    static constexpr ULONG kItems = 10000;
    static constexpr ULONG kSlots = 16;
    pthread_mutex_t m = nullptr;
    pthread_cond_t notEmpty = nullptr, notFull = nullptr;
    ULONG slots[kSlots] = {};
    ULONG head = 0, count = 0;
    bool done = false;
    // One byte per item. In a vector<bool> neighbouring items would share a word, and consumers
    // marking different items would write to the same memory.
    std::vector<UBYTE> seen = std::vector<UBYTE>(kItems);
    ULONG taken[3] = {};
};

// Points to a Queue on the test's stack, so it is valid only until the test has joined its threads
// and returned.
Queue *gQueue;

void *Produce(void *) {
    Queue &q = *gQueue;
    for (ULONG i = 0; i < Queue::kItems; i++) {
        T->pthread_mutex_lock(&q.m, 0);
        while (q.count == Queue::kSlots) T->pthread_cond_wait(&q.notFull, &q.m);
        // The first free place lies count places after head, taken before count goes up. With head
        // 14 and count 3 that is 17 % 16, slot 1.
        q.slots[(q.head + q.count++) % Queue::kSlots] = i;
        T->pthread_cond_signal(&q.notEmpty);
        T->pthread_mutex_unlock(&q.m);
    }
    T->pthread_mutex_lock(&q.m, 0);
    // Set under the mutex, so that a consumer cannot check it, find it false and then begin to
    // wait after the broadcast has passed.
    q.done = true;
    // Several consumers may be waiting and each must see the end. A single signal would wake one
    // of them, and joining the others would hang.
    T->pthread_cond_broadcast(&q.notEmpty);
    T->pthread_mutex_unlock(&q.m);
    return nullptr;
}

void *Consume(void *arg) {
    Queue &q = *gQueue;
    ULONG me = AsNumber(arg);
    for (;;) {
        T->pthread_mutex_lock(&q.m, 0);
        while (q.count == 0 && !q.done) T->pthread_cond_wait(&q.notEmpty, &q.m);
        // The loop above ends with an empty queue only when done is set. Items still queued at
        // that time are taken first, so nothing is left behind.
        if (q.count == 0) {
            T->pthread_mutex_unlock(&q.m);
            return nullptr;
        }
        ULONG item = q.slots[q.head];
        q.head = (q.head + 1) % Queue::kSlots;
        q.count--;
        T->pthread_cond_signal(&q.notFull);
        T->pthread_mutex_unlock(&q.m);
        // Done without the mutex: an item number is handed to one consumer, which alone marks it,
        // and taken has a separate counter for each consumer.
        q.seen[item]++;
        q.taken[me]++;
    }
}

// With 16 slots for 10000 items, the producer can run into a full queue and the consumers into an
// empty one, so both conditions come into use.
TEST_F(Sync, AProducerAndThreeConsumersPassTenThousandItemsWithNoneLost) {
    Queue q; // words of 0: made on first use
    gQueue = &q;
    pthread_t consumers[3];
    for (ULONG i = 0; i < 3; i++) consumers[i] = Start(Consume, AsPointer(i));
    pthread_t producer = Start(Produce);
    Join(producer);
    for (pthread_t c : consumers) Join(c);
    ULONG once = 0, total = 0;
    // Both sums are needed. If one item were lost and another taken twice, total would still be
    // 10000, but once would drop to 9998.
    for (UBYTE s : q.seen) once += s == 1;
    for (ULONG t : q.taken) total += t;
    EXPECT_EQ(once, Queue::kItems) << "every item taken exactly once";
    EXPECT_EQ(total, Queue::kItems);
    EXPECT_EQ(T->pthread_cond_destroy(&q.notEmpty), ThreadOK);
    EXPECT_EQ(T->pthread_cond_destroy(&q.notFull), ThreadOK);
    EXPECT_EQ(T->pthread_mutex_destroy(&q.m), ThreadOK);
}

// The wake order checked here is last in, first out; code that relies on the longest waiter being
// woken first would not work with this library.
TEST_F(Sync, OneSignalWakesTheMostRecentWaiter) {
    static pthread_mutex_t m;
    static pthread_cond_t c;
    static volatile bool woken[2];
    m = nullptr;
    c = nullptr;
    woken[0] = false;
    woken[1] = false;
    auto waiter = [](void *arg) -> void * {
        T->pthread_mutex_lock(&m, 0);
        T->pthread_cond_wait(&c, &m);
        woken[AsNumber(arg)] = true;
        T->pthread_mutex_unlock(&m);
        return nullptr;
    };
    pthread_t first = Start(waiter, AsPointer(0));
    // Lets the first thread reach its wait before the second starts, which fixes the order in
    // which the two wait.
    Settle();
    pthread_t second = Start(waiter, AsPointer(1));
    Settle();
    EXPECT_EQ(T->pthread_cond_signal(&c), ThreadOK);
    Settle();
    EXPECT_FALSE(woken[0]);
    EXPECT_TRUE(woken[1]) << "the one that started waiting last";
    // Also frees the thread that the signal passed over; without it the join of first would not
    // return.
    EXPECT_EQ(T->pthread_cond_broadcast(&c), ThreadOK);
    Join(first);
    Join(second);
    EXPECT_TRUE(woken[0]);
    EXPECT_EQ(T->pthread_cond_signal(&c), ThreadOK) << "no waiter";
    T->pthread_cond_destroy(&c);
    T->pthread_mutex_destroy(&m);
}

// The mutex stays locked by the test task across all the waits here and is unlocked once at the
// end.
TEST_F(Sync, ATimedWaitTimesOutOnTheVirtualClockHoldingTheMutex) {
    pthread_mutex_t m = nullptr;
    pthread_cond_t c = nullptr;
    ASSERT_EQ(T->pthread_mutex_lock(&m, 0), ThreadOK);
    UQUAD now = Micros(SystemTime());
    UQUAD before = tavro::ClockMicros();
    // The deadline is an absolute time, with the microseconds turned into nanoseconds. A clock at
    // 5,250,000 us gives 7 s and 250,000,000 ns.
    timespec in2s = {ULONG(now / 1000000 + 2), LONG(now % 1000000) * 1000};
    EXPECT_EQ(T->pthread_cond_timedwait(&c, &m, &in2s), ThreadTimedOut);
    EXPECT_EQ(tavro::ClockMicros() - before, 2000000u);
    static pthread_mutex_t *held;
    // The lambda captures nothing, so it reaches the local mutex through this static pointer.
    held = &m;
    EXPECT_EQ(AsNumber(Join(Start([](void *) -> void * { return AsPointer(ULONG(T->pthread_mutex_trylock(held))); }))),
              ULONG(ThreadBusy))
        << "the mutex is held again on return";

    before = tavro::ClockMicros();
    timespec past = {ULONG(now / 1000000 - 1), 0};
    EXPECT_EQ(T->pthread_cond_timedwait(&c, &m, &past), ThreadTimedOut);
    EXPECT_EQ(tavro::ClockMicros(), before) << "a time in the past times out at once";
    EXPECT_EQ(T->pthread_cond_timedwait(&c, &m, nullptr), ThreadInvalid);
    // One more than the largest valid nanosecond count, 999,999,999. The seconds lie in the
    // future, so the refusal comes from the nanoseconds alone.
    timespec bad = {ULONG(now / 1000000 + 1), 1000000000};
    EXPECT_EQ(T->pthread_cond_timedwait(&c, &m, &bad), ThreadInvalid);
    EXPECT_EQ(T->pthread_mutex_unlock(&m), ThreadOK);
    EXPECT_EQ(T->pthread_cond_destroy(&c), ThreadOK);
    EXPECT_EQ(T->pthread_mutex_destroy(&m), ThreadOK);
}

TEST_F(Sync, ATimedWaitAddsTheProgramsClockOffsetWithTheMicrosecondsCarried) {
    // The library is closed and opened again because the program's clock is handed over in Init.
    T->Term();
    // The program's clock is 1000 s plus a fraction that leaves 999,999 us in the offset.
    TimeVal sys = SystemTime();
    // One microsecond more than the system's fraction. With 250,000 there, the program has
    // 250,001, and system minus program borrows a second and leaves 999,999. If the system has
    // 999,999, the modulo gives 0 and the difference is again 999,999.
    UQUAD program = 1000 * UQUAD(1000000) + (sys.Microseconds + 1) % 1000000;
    TimeVal programNow = AsTimeVal(program);
    ASSERT_EQ(T->Init(&programNow), 1u);
    pthread_mutex_t m = nullptr;
    pthread_cond_t c = nullptr;
    T->pthread_mutex_lock(&m, 0);
    timespec until = {1002, 500000000};
    EXPECT_EQ(T->pthread_cond_timedwait(&c, &m, &until), ThreadTimedOut);
    // The deadline is 1002.5 s on the program's clock. With the fraction 250,001, the wait must
    // take 1,002,500,000 - 1,000,250,001 = 2,249,999 us. Adding the fractions, 500,000 + 999,999,
    // passes one second, so a lost carry would show as an error of a whole second.
    EXPECT_EQ(Micros(SystemTime()), Micros(sys) + (UQUAD(1002500000) - program));
    T->pthread_mutex_unlock(&m);
    T->pthread_cond_destroy(&c);
    T->pthread_mutex_destroy(&m);
}

// Shared by the test task and one waiting thread, and made anew for each case. The waiter ends
// only after it has passed the gate, so the test must release the gate before it joins.
struct TimedWaiter {
    pthread_mutex_t gate = nullptr; // held by the test task until it has signalled
    pthread_mutex_t m = nullptr;
    pthread_cond_t c = nullptr;
    timespec until;
    LONG result = kPending;
    LONG heldOnReturn = kPending;
};

// Keeps what the timed wait returned and whether the mutex was held at that moment, for the test
// to read after the join.
void *WaitWithDeadline(void *arg) {
    auto *w = static_cast<TimedWaiter *>(arg);
    T->pthread_mutex_lock(&w->m, 0);
    w->result = T->pthread_cond_timedwait(&w->c, &w->m, &w->until);
    w->heldOnReturn = T->pthread_mutex_trylock(&w->m); // busy: the waiter holds it
    T->pthread_mutex_unlock(&w->m);
    // Not ended before the test task's own timer has run (see Settle).
    T->pthread_mutex_lock(&w->gate, 0);
    T->pthread_mutex_unlock(&w->gate);
    return nullptr;
}

// A signal sent one microsecond before the deadline, or at the deadline itself, must win over the
// time-out; one microsecond later the wait has already timed out.
TEST_F(Sync, ASignalJustBeforeOrWithTheDeadlineIsNotLost) {
    struct Case {
        LONG signalAt; // microseconds from the deadline
        LONG expected;
    };
    const Case cases[] = {{-1, ThreadOK}, {0, ThreadOK}, {1, ThreadTimedOut}};
    // The signaller outranks the waiter: when both the waiter's time-out and the
    // signaller's own timer come due together, the signal is sent before the waiter runs.
    BYTE oldPri = IExec->SetTaskPri(IExec->FindTask(nullptr), 1);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.signalAt);
        TimedWaiter w;
        UQUAD deadline = Micros(SystemTime()) + 1000000;
        w.until = {ULONG(deadline / 1000000), LONG(deadline % 1000000) * 1000};
        // Taken before the thread starts, so the waiter cannot get through the gate ahead of the
        // signal.
        T->pthread_mutex_lock(&w.gate, 0);
        pthread_t t = Start(WaitWithDeadline, &w);
        Settle(); // the waiter's time-out is scheduled before the signaller's timer
        // A signalAt of -1 becomes the largest unsigned value in this sum, which wraps round to
        // deadline - 1 as intended.
        WaitUntil(deadline + k.signalAt);
        T->pthread_mutex_lock(&w.m, 0);
        T->pthread_cond_signal(&w.c);
        T->pthread_mutex_unlock(&w.m);
        T->pthread_mutex_unlock(&w.gate);
        Join(t);
        EXPECT_EQ(w.result, k.expected);
        EXPECT_EQ(w.heldOnReturn, ThreadBusy);
        EXPECT_EQ(T->pthread_cond_destroy(&w.c), ThreadOK);
        EXPECT_EQ(T->pthread_mutex_destroy(&w.m), ThreadOK);
        EXPECT_EQ(T->pthread_mutex_destroy(&w.gate), ThreadOK);
    }
    // The test task goes on to run other tests, which must not inherit the raised priority.
    IExec->SetTaskPri(IExec->FindTask(nullptr), oldPri);
}

// Eight threads call while the routine is running. Those that find the state already 1 also find
// the control in the list of running routines, and wait there until RunOnce wakes them.
TEST_F(Sync, OnceRunsItsRoutineOnceAndEveryCallerWaitsForIt) {
    static pthread_once_t control;
    static int runs, sawFinished;
    static volatile bool finished;
    // The first word is reserved and the second is the state. The pattern in the first shows later
    // that the library left it untouched.
    control = {0xDEADBEEF, 0};
    runs = sawFinished = 0;
    finished = false;
    auto caller = [](void *) -> void * {
        LONG r = T->pthread_once(&control, [] {
            runs++;
            Settle(); // the other callers arrive while it runs
            finished = true;
        });
        // A caller that came back while the routine was still running would find finished false
        // and be missing from the count.
        if (finished) sawFinished++;
        return AsPointer(ULONG(r));
    };
    pthread_t threads[8];
    for (pthread_t &t : threads) t = Start(caller);
    for (pthread_t t : threads) EXPECT_EQ(AsNumber(Join(t)), ULONG(ThreadOK));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sawFinished, 8) << "every caller returned after the routine had finished";
    // The state is 1 and no routine is listed as running, so the call returns at once and this
    // lambda is not run.
    EXPECT_EQ(T->pthread_once(&control, [] { runs++; }), ThreadOK);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(control.state, 1u);
    EXPECT_EQ(control.reserved, 0xDEADBEEFu) << "the first word is the caller's";
}

// A routine whose thread is cancelled inside it leaves the control as if never called:
// the caller that waited for it runs its own routine, and so would the next caller.
TEST_F(Sync, OnceWhoseRoutineIsCancelledIsRunByTheNextCaller) {
    static pthread_once_t control;
    static int firstRuns, secondRuns;
    static volatile bool cancelled;
    control = {0, 0};
    firstRuns = secondRuns = 0;
    cancelled = false;
    pthread_t first = Start([](void *) -> void * {
        T->pthread_once(&control, [] {
            firstRuns++;
            while (!cancelled) Settle();
            // The thread ends here, inside the routine. RunOnce never gets control back, and its
            // cleanup handler OnceAbandoned resets the control.
            T->pthread_testcancel();
        });
        return nullptr;
    });
    // Makes sure the first thread has taken the control before the second one calls.
    Settle();
    pthread_t second = Start([](void *) -> void * {
        return AsPointer(ULONG(T->pthread_once(&control, [] { secondRuns++; })));
    });
    Settle(); // it waits for the first routine
    EXPECT_EQ(secondRuns, 0);
    EXPECT_EQ(T->pthread_cancel(first), ThreadOK);
    // Set after the cancel request, so that the request is already pending when the routine leaves
    // its loop and tests for it. In the other order the routine might return normally and count as
    // run.
    cancelled = true;
    EXPECT_EQ(Join(first), THREADLIB_CANCELED);
    // OnceAbandoned has set the state to 0 and signalled this thread. It looks again, takes the
    // control and runs its own routine.
    EXPECT_EQ(AsNumber(Join(second)), ULONG(ThreadOK));
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 1) << "the waiting caller ran the routine";
    EXPECT_EQ(T->pthread_once(&control, [] { secondRuns++; }), ThreadOK);
    EXPECT_EQ(secondRuns, 1) << "and it counts as run";

    // With nobody waiting, the next caller after the cancel runs it.
    control = {0, 0};
    cancelled = false;
    first = Start([](void *) -> void * {
        T->pthread_once(&control, [] {
            while (!cancelled) Settle();
            T->pthread_testcancel();
        });
        return nullptr;
    });
    Settle();
    EXPECT_EQ(T->pthread_cancel(first), ThreadOK);
    cancelled = true;
    EXPECT_EQ(Join(first), THREADLIB_CANCELED);
    // Nobody was waiting to take the control over, so the 0 from OnceAbandoned is still there.
    EXPECT_EQ(control.state, 0u);
    EXPECT_EQ(T->pthread_once(&control, [] { secondRuns++; }), ThreadOK);
    // One run from the first half of the test and one from the call above.
    EXPECT_EQ(secondRuns, 2);
}

struct DestructorCall {
    ULONG value;
    pthread_t thread;
};
// Filled by threads as they end and read by the test after joining them.
std::vector<DestructorCall> gCalls;
pthread_key_t gKey;

// Asks for the thread from inside the destructor, so the record shows which thread really ran it.
void NoteDestructor(void *value) { gCalls.push_back({AsNumber(value), T->pthread_self()}); }

// Each thread is joined before the next starts, so the order of the recorded calls is known. A
// thread that never set a value, or set a null one, must add no record.
TEST_F(Sync, KeyDestructorsRunAtThreadExitInTheEndingThread) {
    gCalls.clear();
    ASSERT_EQ(T->pthread_key_create(&gKey, NoteDestructor), ThreadOK);
    pthread_t returns = Start([](void *) -> void * {
        T->pthread_setspecific(gKey, AsPointer(11));
        return T->pthread_getspecific(gKey);
    });
    EXPECT_EQ(AsNumber(Join(returns)), 11u);
    pthread_t exits = Start([](void *) -> void * {
        T->pthread_setspecific(gKey, AsPointer(21));
        // Only the last value reaches the destructor: 22 is expected below and 21 must not appear.
        T->pthread_setspecific(gKey, AsPointer(22)); // the same value node again
        T->pthread_exit(nullptr);
        return nullptr;
    });
    Join(exits);
    Join(Start([](void *) -> void * { return T->pthread_getspecific(gKey); })); // never set
    Join(Start([](void *) -> void * {
        T->pthread_setspecific(gKey, nullptr);
        return nullptr;
    }));
    // An assertion that stops the test, because the lines below index both records.
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].value, 11u);
    EXPECT_EQ(gCalls[0].thread, returns);
    EXPECT_EQ(gCalls[1].value, 22u);
    EXPECT_EQ(gCalls[1].thread, exits);
    EXPECT_EQ(T->pthread_getspecific(gKey), nullptr);

    // A key deleted while a thread holds a value under it: the value reaches no destructor.
    static volatile bool deleted;
    deleted = false;
    pthread_t holder = Start([](void *) -> void * {
        T->pthread_setspecific(gKey, AsPointer(33));
        while (!deleted) Settle();
        // The key is gone by now, so this is refused, and the join below hands the code back to
        // the test.
        return AsPointer(ULONG(T->pthread_setspecific(gKey, AsPointer(34))));
    });
    Settle();
    EXPECT_EQ(T->pthread_key_delete(gKey), ThreadOK);
    deleted = true;
    EXPECT_EQ(AsNumber(Join(holder)), ULONG(ThreadInvalid)) << "a deleted key takes no values";
    EXPECT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(T->pthread_key_delete(gKey), ThreadOK) << "deleting twice is harmless";
    EXPECT_EQ(T->pthread_key_delete(nullptr), ThreadOK);
}

// A key made after another was deleted starts with no value in any thread, even when it
// gets the deleted key's node, and its destructor sees nothing of the old key's values.
TEST_F(Sync, AKeyMadeAfterADeletedOneHoldsNothingInAnyThread) {
    gCalls.clear();
    pthread_key_t old;
    ASSERT_EQ(T->pthread_key_create(&old, NoteDestructor), ThreadOK);
    // The test's own thread holds a value under the old key too, so the check for leftovers covers
    // it as well as the started thread.
    ASSERT_EQ(T->pthread_setspecific(old, AsPointer(1)), ThreadOK);
    static volatile int step;
    step = 0;
    gKey = old;
    pthread_t holder = Start([](void *) -> void * {
        T->pthread_setspecific(gKey, AsPointer(2));
        // The handshake: 1 says that the holder has its value under the old key, 2 that the new
        // key is in gKey and may be read.
        step = 1;
        while (step != 2) Settle();
        return T->pthread_getspecific(gKey); // the new key
    });
    while (step != 1) Settle();
    EXPECT_EQ(T->pthread_key_delete(old), ThreadOK);
    // The pool hands freed nodes out again; make keys until one has the old address.
    std::vector<pthread_key_t> made;
    pthread_key_t fresh = nullptr;
    // Keys already made are kept, so each round draws another node. The limit of 64 ends the
    // search if the old address does not come back.
    while (made.size() < 64 && fresh != old) {
        ASSERT_EQ(T->pthread_key_create(&fresh, NoteDestructor), ThreadOK);
        made.push_back(fresh);
    }
    ASSERT_EQ(fresh, old) << "no key got the deleted key's node";
    gKey = fresh;
    EXPECT_EQ(T->pthread_getspecific(fresh), nullptr) << "the primordial thread";
    step = 2;
    EXPECT_EQ(Join(holder), nullptr) << "the other thread";
    EXPECT_TRUE(gCalls.empty()) << "the destructor was handed " << (gCalls.empty() ? 0 : gCalls[0].value);
    // The new key works as any other, in a thread that held a value under the old one.
    ASSERT_EQ(T->pthread_setspecific(fresh, AsPointer(3)), ThreadOK);
    EXPECT_EQ(AsNumber(T->pthread_getspecific(fresh)), 3u);
    // The new key is the last entry of made, so it is deleted here with the rest.
    for (pthread_key_t k : made) EXPECT_EQ(T->pthread_key_delete(k), ThreadOK);
}

int gDestructorRuns, gSetAgainTimes;
// Stores the value again during the first gSetAgainTimes runs, which gives the ending thread
// another pass. For 2, runs 1 and 2 store it and run 3 does not, so there are 3 runs.
void SetAgain(void *value) {
    if (++gDestructorRuns <= gSetAgainTimes) T->pthread_setspecific(gKey, value);
}

TEST_F(Sync, ADestructorThatSetsItsValueAgainRunsInTheNextPassAtMostTenTimes) {
    ASSERT_EQ(T->pthread_key_create(&gKey, SetAgain), ThreadOK);
    // With 1000 the destructor would go on storing its value far longer, so the 10 runs expected
    // there are the library's own limit on passes.
    for (auto [setAgain, runs] : {std::pair{2, 3}, std::pair{1000, 10}}) {
        gDestructorRuns = 0;
        gSetAgainTimes = setAgain;
        Join(Start([](void *) -> void * {
            T->pthread_setspecific(gKey, AsPointer(1));
            return nullptr;
        }));
        EXPECT_EQ(gDestructorRuns, runs) << "set again " << setAgain << " times";
    }
    T->pthread_key_delete(gKey);
}

// Destroy must refuse a locked mutex and a condition with a waiter, and leave both usable. The
// rest covers the attribute calls, including those that only report that they are not supported.
TEST_F(Sync, ObjectsInUseAreNotDestroyedAndTheUnsupportedCallsSaySo) {
    pthread_mutex_t m = nullptr;
    ASSERT_EQ(T->pthread_mutex_lock(&m, 0), ThreadOK);
    EXPECT_EQ(T->pthread_mutex_destroy(&m), ThreadBusy) << "its holder still uses it";
    EXPECT_NE(m, nullptr);
    EXPECT_EQ(T->pthread_mutex_unlock(&m), ThreadOK);

    static pthread_mutex_t wm;
    static pthread_cond_t wc;
    wm = nullptr;
    wc = nullptr;
    pthread_t waiter = Start([](void *) -> void * {
        T->pthread_mutex_lock(&wm, 0);
        T->pthread_cond_wait(&wc, &wm);
        T->pthread_mutex_unlock(&wm);
        return nullptr;
    });
    Settle();
    EXPECT_EQ(T->pthread_cond_destroy(&wc), ThreadBusy) << "a thread waits on it";
    T->pthread_cond_signal(&wc);
    Join(waiter);
    EXPECT_EQ(T->pthread_cond_destroy(&wc), ThreadOK);
    EXPECT_EQ(T->pthread_mutex_destroy(&wm), ThreadOK);
    EXPECT_EQ(T->pthread_mutex_destroy(&m), ThreadOK);

    pthread_mutexattr_t ma;
    LONG v = 0;
    ASSERT_EQ(T->pthread_mutexattr_init(&ma), ThreadOK);
    EXPECT_EQ(T->pthread_mutexattr_gettype(&ma, &v), ThreadOK);
    EXPECT_EQ(v, LONG(MutexPlain));
    EXPECT_EQ(T->pthread_mutexattr_getpshared(&ma, &v), ThreadOK);
    EXPECT_EQ(v, LONG(ProcessSharedDefault));
    EXPECT_EQ(T->pthread_mutexattr_setprotocol(&ma, 1), ThreadNotSupported);
    EXPECT_EQ(T->pthread_mutexattr_getprotocol(&ma, &v), ThreadNotSupported);
    EXPECT_EQ(T->pthread_mutexattr_setprioceiling(&ma, 1), ThreadNotSupported);
    EXPECT_EQ(T->pthread_mutexattr_getprioceiling(&ma, &v), ThreadNotSupported);
    // The mutex was destroyed above and its word is null, yet the answer is the same: not
    // supported.
    EXPECT_EQ(T->pthread_mutex_getprioceiling(&m, &v), ThreadNotSupported);
    EXPECT_EQ(T->pthread_mutex_setprioceiling(&m, 1, &v), ThreadNotSupported);
    EXPECT_EQ(T->pthread_mutexattr_destroy(&ma), ThreadOK);
    // Destroying attributes clears their flag; a mutex made from them takes their values.
    ASSERT_EQ(T->pthread_mutexattr_settype(&ma, LONG(MutexRecursive)), ThreadOK);
    EXPECT_EQ(T->pthread_mutex_init(&m, &ma), ThreadOK) << "destroyed attributes";
    EXPECT_EQ(T->pthread_mutex_lock(&m, 0), ThreadOK);
    EXPECT_EQ(T->pthread_mutex_lock(&m, 0), ThreadOK) << "recursive, as the attributes said";
    T->pthread_mutex_unlock(&m);
    T->pthread_mutex_unlock(&m);
    EXPECT_EQ(T->pthread_mutex_destroy(&m), ThreadOK);

    // Zeroed, so the flag that marks initialised attributes is not set, and reading from them is
    // refused.
    pthread_condattr_t ca{};
    EXPECT_EQ(T->pthread_condattr_getpshared(&ca, &v), ThreadInvalid) << "not initialised";
    ASSERT_EQ(T->pthread_condattr_init(&ca), ThreadOK);
    EXPECT_EQ(T->pthread_condattr_getpshared(&ca, &v), ThreadOK);
    EXPECT_EQ(v, LONG(ProcessSharedDefault));
    // Even the value that the getter has just returned is refused by the setter.
    EXPECT_EQ(T->pthread_condattr_setpshared(&ca, LONG(ProcessSharedDefault)), ThreadInvalid);
    pthread_cond_t c = nullptr;
    EXPECT_EQ(T->pthread_cond_init(&c, &ca), ThreadOK);
    EXPECT_EQ(T->pthread_cond_destroy(&c), ThreadOK);
    EXPECT_EQ(T->pthread_condattr_destroy(&ca), ThreadOK);
    EXPECT_EQ(T->pthread_condattr_getpshared(&ca, &v), ThreadInvalid);
}

} // namespace
// Tried with two locks and then with one, since a check that looked for only one of these counts
// would miss the other.
TEST_F(Sync, ARecursiveMutexHeldMoreThanOnceIsNotDestroyed) {
    pthread_mutexattr_t attr;
    ASSERT_EQ(T->pthread_mutexattr_init(&attr), ThreadOK);
    ASSERT_EQ(T->pthread_mutexattr_settype(&attr, LONG(MutexRecursive)), ThreadOK);
    pthread_mutex_t m = nullptr;
    ASSERT_EQ(T->pthread_mutex_init(&m, &attr), ThreadOK);
    for (int held : {2, 1}) {
        SCOPED_TRACE(held);
        for (int i = 0; i < held; i++) ASSERT_EQ(T->pthread_mutex_lock(&m, 0), ThreadOK);
        EXPECT_EQ(T->pthread_mutex_destroy(&m), ThreadBusy) << "its holder still uses it";
        EXPECT_NE(m, nullptr);
        for (int i = 0; i < held; i++) EXPECT_EQ(T->pthread_mutex_unlock(&m), ThreadOK);
    }
    static pthread_mutex_t *shared;
    shared = &m;
    EXPECT_EQ(AsNumber(Join(Start([](void *) -> void * { return AsPointer(ULONG(T->pthread_mutex_trylock(shared))); }))),
              ULONG(ThreadOK))
        << "free again for others";
    // The thread that took the mutex has ended without unlocking it. The test task can do so in
    // its place because unlock checks no owner.
    T->pthread_mutex_unlock(&m);
    EXPECT_EQ(T->pthread_mutex_destroy(&m), ThreadOK);
    EXPECT_EQ(m, nullptr);
}

// A timed lock gives up when the thread's wait-until timer fires.
struct TimedLock {
    pthread_mutex_t *m;
    // An absolute system time in microseconds, not a duration.
    UQUAD until;
    LONG result = kPending;
};

// The timed lock takes no deadline itself. The caller first starts the timer request in its own
// thread record, and the lock gives up when that timer fires.
void *LockUntil(void *arg) {
    auto *t = static_cast<TimedLock *>(arg);
    auto *me = static_cast<ThreadRecord *>(IExec->FindTask(nullptr)->tc_UserData);
    me->timer->Request.io_Command = TR_ADDREQUEST;
    me->timer->Time = {ULONG(t->until / 1000000), ULONG(t->until % 1000000)};
    // Clears a signal left over from an earlier reply, which could otherwise look like the timer
    // firing.
    IExec->SetSignal(0, 1UL << me->port->mp_SigBit);
    IExec->SendIO(&me->timer->Request);
    t->result = T->pthread_mutex_lock(t->m, THREADLIB_LOCK_TIMED);
    // If the lock was obtained before the time came, the request is still running and has to be
    // stopped.
    if (!IExec->CheckIO(&me->timer->Request)) IExec->AbortIO(&me->timer->Request);
    // Needed whether the request finished or was aborted: it takes the reply off the port, and
    // only then may the request be used again.
    IExec->WaitIO(&me->timer->Request);
    if (t->result == ThreadOK) T->pthread_mutex_unlock(t->m);
    return nullptr;
}

// The first lock meets a mutex held by the test task and must end exactly when the timer fires;
// the second meets a free one and must succeed.
TEST_F(Sync, ATimedLockGivesUpWhenTheThreadsTimerFiresAndTakesAFreeMutex) {
    pthread_mutex_t m = nullptr;
    ASSERT_EQ(T->pthread_mutex_lock(&m, 0), ThreadOK);
    UQUAD start = Micros(SystemTime());
    TimedLock held{&m, start + 1500000};
    Join(Start(LockUntil, &held));
    EXPECT_EQ(held.result, ThreadTimedOut);
    EXPECT_EQ(Micros(SystemTime()), start + 1500000) << "given up when the time came";
    EXPECT_EQ(T->pthread_mutex_unlock(&m), ThreadOK);

    TimedLock free{&m, Micros(SystemTime()) + 1500000};
    Join(Start(LockUntil, &free));
    EXPECT_EQ(free.result, ThreadOK);
    // No timer was started here; the mutex is free, so the lock has nothing to wait for.
    EXPECT_EQ(T->pthread_mutex_lock(&m, THREADLIB_LOCK_TIMED), ThreadOK) << "the primordial thread has a timer too";
    T->pthread_mutex_unlock(&m);
    EXPECT_EQ(T->pthread_mutex_destroy(&m), ThreadOK) << "no lock was left counted";
}

// A cancelled wait takes the mutex again before the thread ends. This thread has no cleanup
// handler to unlock it, so the mutex stays locked and the test task has to release it.
TEST_F(Sync, AThreadCancelledInATimedWaitEndsAtOnceAndLeavesTheConditionFree) {
    static pthread_mutex_t m;
    static pthread_cond_t c;
    static timespec until;
    m = nullptr;
    c = nullptr;
    UQUAD now = Micros(SystemTime());
    // Far enough ahead that an end within the first second can only come from the cancel.
    until = {ULONG(now / 1000000 + 60), 0};
    pthread_t waiter = Start([](void *) -> void * {
        T->pthread_mutex_lock(&m, 0);
        return AsPointer(ULONG(T->pthread_cond_timedwait(&c, &m, &until)));
    });
    Settle();
    EXPECT_EQ(T->pthread_cond_destroy(&c), ThreadBusy) << "it waits";
    EXPECT_EQ(T->pthread_cancel(waiter), ThreadOK);
    EXPECT_EQ(Join(waiter), THREADLIB_CANCELED);
    EXPECT_LT(Micros(SystemTime()), now + 1000000) << "not after its time-out";
    EXPECT_EQ(T->pthread_mutex_trylock(&m), ThreadBusy) << "it ended holding the mutex";
    EXPECT_EQ(T->pthread_mutex_unlock(&m), ThreadOK);
    EXPECT_EQ(T->pthread_cond_destroy(&c), ThreadOK) << "no waiter is left in the condition";
    EXPECT_EQ(T->pthread_mutex_destroy(&m), ThreadOK);
}

// Both lockers of a zero word make a record before either installs one; the one that
// comes second gives its record back and locks the first one's.
struct ZeroWordRace {
    static inline pthread_mutex_t m;
    static inline volatile LONG results[2];
    static inline volatile bool go;
    // Waits for go, so that both threads are already running when the word is still null and go on
    // to lock it together.
    static void *Locker(void *slot) {
        while (!go) Settle();
        results[AsNumber(slot)] = T->pthread_mutex_lock(&m, 0);
        T->pthread_mutex_unlock(&m);
        return nullptr;
    }
};

// Finds a leak by counting allocations: rounds 0 and 1 run without the race, round 2 with it, and
// the growth in the last two must be equal.
TEST_F(Sync, TheLoserOfTheRaceOnAZeroMutexWordGivesItsRecordBack) {
    using R = ZeroWordRace;
    // Ended threads leave records the kernel takes back later, and the first round makes
    // what stays: the racing round must leave no more behind than a second plain round.
    long left[3] = {};
    for (int round : {0, 1, 2}) {
        bool race = round == 2;
        SCOPED_TRACE(race ? "racing" : "one after the other");
        R::m = nullptr;
        R::results[0] = kPending;
        R::results[1] = kPending;
        R::go = false;
        long before = tavro::LiveAllocations() + tavro::LiveKernelAllocations();
        pthread_t a = Start(R::Locker, AsPointer(0));
        pthread_t b = Start(R::Locker, AsPointer(1));
        // Both threads must be waiting for go before the registry is taken, since starting a
        // thread may need the registry as well.
        Settle();
        // Holding the registry stops both inside the making of their record.
        APTR registry = ContextOf(T)->registry;
        // Lockers that find the word null now stop while making their records, so neither can
        // install one before the other has begun.
        if (race) IExec->MutexObtain(registry);
        R::go = true;
        Settle();
        if (race) {
            EXPECT_EQ(R::m, nullptr) << "neither has installed a record yet";
            EXPECT_EQ(R::results[0], kPending);
            EXPECT_EQ(R::results[1], kPending);
            // Both go on from here: one installs its record, and the other finds the word taken.
            IExec->MutexRelease(registry);
        }
        Join(a);
        Join(b);
        EXPECT_EQ(R::results[0], ThreadOK);
        EXPECT_EQ(R::results[1], ThreadOK);
        ASSERT_NE(R::m, nullptr);
        EXPECT_EQ(T->pthread_mutex_destroy(&R::m), ThreadOK);
        // Lets ended threads finish going away before the allocations are counted.
        Settle();
        left[round] = tavro::LiveAllocations() + tavro::LiveKernelAllocations() - before;
    }
    // Round 0 is left out because it also pays for what is made once and stays.
    EXPECT_EQ(left[2], left[1]) << "the loser's kernel mutex went back";
}
} // namespace threadlib_tests
