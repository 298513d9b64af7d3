// Signal semaphores and mutex objects: holds, nesting, the FIFO queue and its hand-off,
// public semaphores, and the plain and recursive mutex kinds.
#include "task_harness.h"
#include "../../kernel.h"
#include <system_fixture.h>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>

using tavro::testing::SystemTest;
using tavro::testing::TaskGroup;
using tavro::testing::Worker;

namespace {

constexpr ULONG kAlertSemaphoreState = 0x01000008;

class Semaphores : public SystemTest {};

// Worker tasks act on one semaphore at the test's command and write what happened to a
// shared event line: "A+x" got it exclusively, "A+s" shared, "A!x"/"A!s" an attempt
// failed, "A-" is about to release.
class Stage {
public:
    Stage(SignalSemaphore *sem, const char *priorities) : sem_(sem), priorities_(priorities) {}

    // Runs steps such as "As Bx Ar": who, then x/s obtain, a/b attempt exclusive/shared,
    // r release, h release and at once obtain exclusively again.
    void Play(const char *steps) {
        std::istringstream in(steps);
        std::string step;
        while (in >> step) {
            ASSERT_EQ(step.size(), 2u) << step;
            Worker &w = WorkerFor(step[0]);
            std::string who(1, step[0]);
            SignalSemaphore *sem = sem_;
            std::string &log = log_;
            auto note = [&log, who](const char *what) { log += (log.empty() ? "" : " ") + who + what; };
            switch (step[1]) {
            case 'x': w.Run([=] { IExec->ObtainSemaphore(sem); note("+x"); }); break;
            case 's': w.Run([=] { IExec->ObtainSemaphoreShared(sem); note("+s"); }); break;
            case 'a': w.Run([=] { note(IExec->AttemptSemaphore(sem) ? "+x" : "!x"); }); break;
            case 'b': w.Run([=] { note(IExec->AttemptSemaphoreShared(sem) ? "+s" : "!s"); }); break;
            case 'r': w.Run([=] { note("-"); IExec->ReleaseSemaphore(sem); }); break;
            case 'h':
                w.Run([=] {
                    note("-");
                    IExec->ReleaseSemaphore(sem);
                    IExec->ObtainSemaphore(sem);
                    note("+x");
                });
                break;
            default: FAIL() << "unknown step " << step;
            }
        }
    }

    Worker &WorkerFor(char who) {
        auto &w = workers_[who];
        if (!w) {
            LONG pri = 1;
            if (const char *p = strchr(priorities_, who)) pri = p[1] - '0';
            names_[who] = std::string(1, who);
            w = std::make_unique<Worker>(group_, names_[who].c_str(), pri);
        }
        return *w;
    }

    bool AllIdle() const {
        for (auto &[who, w] : workers_)
            if (!w->Idle()) return false;
        return true;
    }

    const std::string &Log() const { return log_; }

private:
    SignalSemaphore *sem_;
    const char *priorities_;
    std::string log_;
    TaskGroup group_;
    std::map<char, std::string> names_;
    std::map<char, std::unique_ptr<Worker>> workers_; // destroyed (finished) before the group
};

void ExpectFree(const SignalSemaphore &s) {
    EXPECT_EQ(s.ss_Owner, nullptr);
    EXPECT_EQ(s.ss_NestCount, 0);
    EXPECT_EQ(s.ss_QueueCount, -1);
    EXPECT_TRUE(IsMinListEmpty(&s.ss_WaitQueue));
}

struct Scene {
    const char *name;
    const char *priorities; // e.g. "C3": worker C at priority 3; the others at 1
    const char *steps;
    const char *events;
};
void PrintTo(const Scene &s, std::ostream *os) { *os << s.steps; }

class QueueOrder : public Semaphores, public ::testing::WithParamInterface<Scene> {};

TEST_P(QueueOrder, EventsHappenInThisOrder) {
    const Scene &scene = GetParam();
    SignalSemaphore sem{};
    IExec->InitSemaphore(&sem);
    {
        Stage stage(&sem, scene.priorities);
        stage.Play(scene.steps);
        EXPECT_EQ(stage.Log(), scene.events);
        EXPECT_TRUE(stage.AllIdle()) << "a worker is still blocked";
    }
    ExpectFree(sem);
}

INSTANTIATE_TEST_SUITE_P(
    Semaphores, QueueOrder,
    ::testing::Values(
        // Readers share; a writer waits; a later reader queues behind the writer although
        // readers still hold the semaphore.
        Scene{"SharedRequestQueuesBehindAWaitingExclusiveOne", "", "As Bs Cx Ds Ar Br Cr Dr",
              "A+s B+s A- B- C+x C- D+s D-"},
        // The run of shared waiters at the front is let in together, the rest keeps waiting.
        Scene{"FrontRunOfSharedWaitersGoesTogether", "", "Ax Bs Cs Dx Es Ar Br Cr Dr Er",
              "A+x A- B+s C+s B- C- D+x D- E+s E-"},
        // Arrival order, not priority, decides.
        Scene{"ExclusiveWaitersInArrivalOrder", "C3", "Ax Bx Cx Ar Br Cr", "A+x A- B+x B- C+x C-"},
        // A release that re-obtains at once queues behind the task that already waited,
        // even one of lower priority that has not run yet.
        Scene{"ReleaseThenObtainLetsTheWaiterInFirst", "H2", "Hx Wx Hh Wr Hr", "H+x H- W+x W- H+x H-"},
        Scene{"ExclusiveHolderNests", "", "Ax Ax As Bx Ar Ar Ar Br", "A+x A+x A+s A- A- A- B+x B-"},
        // A reader's further shared hold nests past a waiting writer instead of waiting for it.
        Scene{"SharedHolderNestsPastAWaitingWriter", "", "As Bx As Ar Ar Br", "A+s A+s A- A- B+x B-"}),
    [](const auto &info) { return std::string(info.param.name); });

class Attempts : public Semaphores, public ::testing::WithParamInterface<Scene> {};

TEST_P(Attempts, SucceedOnlyWhereAnObtainWouldNotWait) {
    const Scene &scene = GetParam();
    SignalSemaphore sem{};
    IExec->InitSemaphore(&sem);
    {
        Stage stage(&sem, scene.priorities);
        stage.Play(scene.steps);
        EXPECT_EQ(stage.Log(), scene.events);
        EXPECT_TRUE(stage.AllIdle());
    }
    ExpectFree(sem);
}

INSTANTIATE_TEST_SUITE_P(
    Semaphores, Attempts,
    ::testing::Values(Scene{"Free", "", "Ta Tr Tb Tr", "T+x T- T+s T-"},
                      Scene{"HeldExclusivelyByAnother", "", "Ax Ta Tb Ar", "A+x T!x T!s A-"},
                      Scene{"ByTheExclusiveHolder", "", "Tx Ta Tb Tr Tr Tr", "T+x T+x T+s T- T- T-"},
                      Scene{"SharedAndNobodyWaits", "", "As Tb Ta Tr Ar", "A+s T+s T!x T- A-"},
                      Scene{"SharedWithAWriterWaiting", "", "As Bx Tb Ta Ar Br", "A+s T!s T!x A- B+x B-"},
                      Scene{"SharedHolderAgainWithAWriterWaiting", "", "Ts Bx Tb Tr Tr Br",
                            "T+s T+s T- T- B+x B-"}),
    [](const auto &info) { return std::string(info.param.name); });

// What other tasks read in the record while it is held shared and waited for.
TEST_F(Semaphores, RecordShowsHoldersAndWaiters) {
    SignalSemaphore sem;
    memset(&sem, 0x5A, sizeof sem); // InitSemaphore must not rely on a cleared record
    sem.ss_Link.ln_Name = const_cast<char *>("kept name");
    sem.ss_Link.ln_Pri = -3;
    IExec->InitSemaphore(&sem);
    EXPECT_EQ(sem.ss_Link.ln_Type, NT_SIGNALSEM);
    EXPECT_STREQ(sem.ss_Link.ln_Name, "kept name");
    EXPECT_EQ(sem.ss_Link.ln_Pri, -3);
    ExpectFree(sem);
    {
        Stage stage(&sem, "");
        stage.Play("As Bs Cx Ds");
        EXPECT_EQ(sem.ss_Owner, nullptr) << "a shared hold has no owner";
        EXPECT_EQ(sem.ss_NestCount, 2);
        EXPECT_EQ(sem.ss_QueueCount, 3);
        std::vector<ULONG> waiters; // sr_Waiter words in queue order
        for (MinNode *n = sem.ss_WaitQueue.mlh_Head; n->mln_Succ && waiters.size() < 8; n = n->mln_Succ)
            waiters.push_back(reinterpret_cast<ULONG>(reinterpret_cast<SemaphoreRequest *>(n)->sr_Waiter));
        // C's exclusive request first; D's shared one behind it, marked in the low bit.
        EXPECT_EQ(waiters, (std::vector<ULONG>{reinterpret_cast<ULONG>(stage.WorkerFor('C').task()),
                                               reinterpret_cast<ULONG>(stage.WorkerFor('D').task()) | 1}));
        EXPECT_FALSE(IExec->AttemptSemaphoreShared(&sem)) << "the test task jumped the queue";

        stage.Play("Ar Br");
        // Handed to C, the front waiter; D stays queued behind it.
        EXPECT_EQ(sem.ss_Owner, stage.WorkerFor('C').task());
        EXPECT_EQ(sem.ss_NestCount, 1);
        EXPECT_EQ(sem.ss_QueueCount, 1);
        stage.Play("Cr Dr");
        EXPECT_TRUE(stage.AllIdle());
    }
    ExpectFree(sem);
    if (HasFailure()) return; // with a broken queue the test task would block below
    // The test task itself: exclusive hold and the record's owner.
    IExec->ObtainSemaphore(&sem);
    EXPECT_EQ(sem.ss_Owner, IExec->FindTask(nullptr));
    EXPECT_EQ(sem.ss_QueueCount, 0);
    IExec->ReleaseSemaphore(&sem);
    ExpectFree(sem);
}

// Nesting is counted in full: past what the record's word can show, the holder keeps
// the semaphore (another task's attempt fails) until it has given back every hold.
TEST_F(Semaphores, DeepNestingHoldsUntilTheLastRelease) {
    constexpr int kHolds = 40000;
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        SignalSemaphore sem{};
        IExec->InitSemaphore(&sem);
        {
            Stage stage(&sem, "");
            stage.WorkerFor('A').Run([&] {
                for (int i = 0; i < kHolds; i++) shared ? IExec->ObtainSemaphoreShared(&sem) : IExec->ObtainSemaphore(&sem);
            });
            EXPECT_EQ(sem.ss_NestCount, 0x7FFF) << "the most the record shows";
            stage.Play("Ba");
            stage.WorkerFor('A').Run([&] {
                for (int i = 1; i < kHolds; i++) IExec->ReleaseSemaphore(&sem);
            });
            EXPECT_EQ(sem.ss_NestCount, 1);
            EXPECT_EQ(sem.ss_QueueCount, 0);
            stage.Play("Ba Ar Ba Br");
            EXPECT_EQ(stage.Log(), "B!x B!x A- B+x B-");
        }
        ExpectFree(sem);
    }
}

// Giving back what one does not hold is reported and changes nothing.
TEST_F(Semaphores, ReleaseWithoutAHoldIsReportedAndIgnored) {
    SignalSemaphore sem{};
    sem.ss_Link.ln_Name = const_cast<char *>("misused");
    IExec->InitSemaphore(&sem);
    tavro::DebugCapture(true);
    tavro::DebugTake();
    unsigned long alerts = tavro::AlertCount();

    IExec->ReleaseSemaphore(&sem); // free
    EXPECT_EQ(tavro::AlertCount(), alerts + 1);
    EXPECT_EQ(tavro::LastAlert(), kAlertSemaphoreState);
    ExpectFree(sem);
    {
        Stage stage(&sem, "");
        for (const char *held : {"Ax", "As"}) {
            SCOPED_TRACE(held);
            stage.Play(held);
            IExec->ReleaseSemaphore(&sem); // by the test task, which holds nothing
            EXPECT_EQ(sem.ss_NestCount, 1);
            EXPECT_EQ(sem.ss_QueueCount, 0);
            stage.Play("Bx"); // the real holder's release still hands over correctly
            stage.Play("Ar Br");
        }
        EXPECT_EQ(stage.Log(), "A+x A- B+x B- A+s A- B+x B-");
    }
    EXPECT_EQ(tavro::AlertCount(), alerts + 3);
    std::string log = tavro::DebugTake();
    tavro::DebugCapture(false);
    EXPECT_NE(log.find("released semaphore"), std::string::npos) << log;
    EXPECT_NE(log.find("\"misused\""), std::string::npos) << log;
    ExpectFree(sem);
}

// Interrupt code has no task of its own to hold a semaphore or to wait with.
TEST_F(Semaphores, NoSemaphoreAndInterruptCallsAreRefused) {
    SignalSemaphore sem{};
    IExec->InitSemaphore(&sem);
    tavro::DebugCapture(true);
    tavro::DebugTake();
    ULONG attempted = 99;
    tavro::PostInterrupt([&] {
        attempted = IExec->AttemptSemaphore(&sem);
        IExec->ObtainSemaphore(&sem); // returns at once instead of waiting in interrupt code
    });
    EXPECT_EQ(attempted, ULONG(FALSE));
    ExpectFree(sem);
    IExec->ObtainSemaphore(nullptr);
    EXPECT_EQ(IExec->AttemptSemaphoreShared(nullptr), ULONG(FALSE));
    std::string log = tavro::DebugTake();
    tavro::DebugCapture(false);
    EXPECT_NE(log.find("AttemptSemaphore on semaphore"), std::string::npos) << log;
    EXPECT_NE(log.find("ObtainSemaphore with no semaphore"), std::string::npos) << log;
}

// Public semaphores: kept by priority, found by name, obtained through what was found.
TEST_F(Semaphores, PublicSemaphoresByNameAndPriority) {
    SignalSemaphore low{}, mid{}, high{};
    low.ss_Link.ln_Name = const_cast<char *>("sem test low");
    low.ss_Link.ln_Pri = -5;
    mid.ss_Link.ln_Name = const_cast<char *>("sem test mid");
    high.ss_Link.ln_Name = const_cast<char *>("sem test high");
    high.ss_Link.ln_Pri = 10;
    mid.ss_QueueCount = 7; // AddSemaphore initialises
    for (SignalSemaphore *s : {&low, &high, &mid}) IExec->AddSemaphore(s);
    ExpectFree(mid);
    EXPECT_EQ(mid.ss_Link.ln_Type, NT_SIGNALSEM);

    std::vector<std::string> order;
    for (Node *n = SysBase->SemaphoreList.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (!strncmp(n->ln_Name, "sem test", 8)) order.push_back(n->ln_Name);
    EXPECT_EQ(order, (std::vector<std::string>{"sem test high", "sem test mid", "sem test low"}));

    EXPECT_EQ(IExec->FindSemaphore("sem test mid"), &mid);
    EXPECT_EQ(IExec->FindSemaphore("sem test"), nullptr);
    EXPECT_EQ(IExec->FindSemaphore(nullptr), nullptr);
    {
        // Another task finds it by name and holds it; the test then waits its turn.
        Stage stage(IExec->FindSemaphore("sem test high"), "");
        stage.Play("Ax");
        EXPECT_EQ(high.ss_Owner, stage.WorkerFor('A').task());
        EXPECT_FALSE(IExec->AttemptSemaphore(&high));
        stage.Play("Ar");
    }
    ExpectFree(high);

    tavro::DebugCapture(true);
    tavro::DebugTake();
    IExec->AddSemaphore(&mid); // already public: refused, the list stays whole
    IExec->RemSemaphore(&mid);
    IExec->RemSemaphore(&mid); // no longer public: refused
    std::string log = tavro::DebugTake();
    tavro::DebugCapture(false);
    EXPECT_NE(log.find("public already"), std::string::npos) << log;
    EXPECT_NE(log.find("not public"), std::string::npos) << log;
    EXPECT_EQ(IExec->FindSemaphore("sem test mid"), nullptr);
    IExec->RemSemaphore(&high);
    IExec->RemSemaphore(&low);
    EXPECT_EQ(IExec->FindSemaphore("sem test high"), nullptr);
    EXPECT_EQ(IExec->FindSemaphore("sem test low"), nullptr);
}

// --- mutex objects ---------------------------------------------------------------

// Mutex objects as AllocSysObject makes them.
struct MutexHandle {
    explicit MutexHandle(bool recursive) : m(tavro::NewMutexObject(recursive)) {}
    ~MutexHandle() { tavro::DeleteMutexObject(m); }
    APTR m;
};

struct MutexKind {
    const char *name;
    bool recursive;
    bool ownerAttemptsAgain;   // MutexAttempt by the holder
    bool freeAfterOneRelease;  // after the holder's two takes, one release by another task
};

void PrintTo(const MutexKind &k, std::ostream *os) { *os << k.name; }

class MutexKinds : public Semaphores, public ::testing::WithParamInterface<MutexKind> {};

TEST_P(MutexKinds, LockTwiceAttemptAndReleaseByAnotherTask) {
    const MutexKind &kind = GetParam();
    MutexHandle mutex(kind.recursive);
    ASSERT_NE(mutex.m, nullptr);
    APTR m = mutex.m;
    TaskGroup group;
    Worker a(group, "A"), b(group, "B");
    BOOL again = -1, other = -1, afterOne = -1;
    a.Run([&] {
        IExec->MutexObtain(m);
        again = IExec->MutexAttempt(m);
    });
    EXPECT_EQ(again, kind.ownerAttemptsAgain ? TRUE : FALSE);
    b.Run([&] { other = IExec->MutexAttempt(m); });
    EXPECT_EQ(other, FALSE);
    // Release does not ask who holds it.
    IExec->MutexRelease(m);
    b.Run([&] {
        afterOne = IExec->MutexAttempt(m);
        if (afterOne) IExec->MutexRelease(m);
    });
    EXPECT_EQ(afterOne, kind.freeAfterOneRelease ? TRUE : FALSE);
    if (!kind.freeAfterOneRelease) IExec->MutexRelease(m);
    EXPECT_TRUE(IExec->MutexAttempt(m));
    IExec->MutexRelease(m);
}

INSTANTIATE_TEST_SUITE_P(Semaphores, MutexKinds,
                         ::testing::Values(MutexKind{"Plain", false, false, true},
                                           MutexKind{"Recursive", true, true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Semaphores, MutexWaitersAreHandedTheMutexInArrivalOrder) {
    MutexHandle mutex(false);
    APTR m = mutex.m;
    std::string log;
    TaskGroup group;
    Worker a(group, "A"), b(group, "B", 3), c(group, "C");
    a.Run([&] { IExec->MutexObtain(m); log += "A"; });
    c.Run([&] { IExec->MutexObtain(m); log += "C"; });
    b.Run([&] { IExec->MutexObtain(m); log += "B"; });
    EXPECT_FALSE(b.Idle());
    EXPECT_FALSE(c.Idle());
    a.Run([&] { IExec->MutexRelease(m); });
    c.Run([&] { IExec->MutexRelease(m); });
    EXPECT_EQ(log, "ACB");
    b.Run([&] { IExec->MutexRelease(m); });
    EXPECT_TRUE(IExec->MutexAttempt(m));
    IExec->MutexRelease(m);
}

// Gives up when a signal comes first; 0 once obtained, and then the signals stay pending.
TEST_F(Semaphores, MutexAttemptWithSignal) {
    constexpr ULONG kBreak = SIGBREAKF_CTRL_F;
    MutexHandle plain(false), recursive(true);
    TaskGroup group;
    Worker holder(group, "holder"), waiter(group, "waiter");
    ULONG got = 99, pendingAfter = 0;

    // Free: obtained at once although the signal is pending, which stays.
    waiter.Run([&] {
        IExec->SetSignal(kBreak, kBreak);
        got = IExec->MutexAttemptWithSignal(plain.m, kBreak);
        pendingAfter = IExec->SetSignal(0, kBreak) & kBreak;
        IExec->MutexRelease(plain.m);
    });
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(pendingAfter, kBreak);

    // Busy: the signal ends the wait, is taken, and the waiter leaves the queue.
    holder.Run([&] { IExec->MutexObtain(plain.m); });
    waiter.Run([&] {
        got = IExec->MutexAttemptWithSignal(plain.m, kBreak | SIGBREAKF_CTRL_D);
        pendingAfter = IExec->SetSignal(0, 0) & kBreak;
    });
    EXPECT_FALSE(waiter.Idle());
    IExec->Signal(waiter.task(), kBreak);
    EXPECT_TRUE(waiter.Idle());
    EXPECT_EQ(got, kBreak);
    EXPECT_EQ(pendingAfter, 0u);
    holder.Run([&] { IExec->MutexRelease(plain.m); });
    EXPECT_TRUE(IExec->MutexAttempt(plain.m)) << "the waiter that gave up was handed the mutex";
    IExec->MutexRelease(plain.m);

    // Busy, then released before any signal: obtained.
    holder.Run([&] { IExec->MutexObtain(plain.m); });
    waiter.Run([&] { got = IExec->MutexAttemptWithSignal(plain.m, kBreak); });
    holder.Run([&] { IExec->MutexRelease(plain.m); });
    EXPECT_EQ(got, 0u);
    waiter.Run([&] { IExec->MutexRelease(plain.m); });

    // Handed over and signalled at the same moment: obtained, and the signal is not lost.
    holder.Run([&] { IExec->MutexObtain(plain.m); });
    waiter.Run([&] {
        got = IExec->MutexAttemptWithSignal(plain.m, kBreak);
        pendingAfter = IExec->SetSignal(0, kBreak) & kBreak;
    });
    IExec->Forbid();
    IExec->MutexRelease(plain.m); // for the holder: no owner check
    IExec->Signal(waiter.task(), kBreak);
    IExec->Permit();
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(pendingAfter, kBreak);
    waiter.Run([&] { IExec->MutexRelease(plain.m); });

    // The holder of a plain mutex waits for itself like anyone else; a signal frees it.
    holder.Run([&] {
        IExec->MutexObtain(plain.m);
        got = IExec->MutexAttemptWithSignal(plain.m, kBreak);
    });
    EXPECT_FALSE(holder.Idle());
    IExec->Signal(holder.task(), kBreak);
    EXPECT_EQ(got, kBreak);
    // A recursive one nests instead.
    holder.Run([&] {
        IExec->MutexObtain(recursive.m);
        got = IExec->MutexAttemptWithSignal(recursive.m, kBreak);
        IExec->MutexRelease(recursive.m);
        IExec->MutexRelease(recursive.m);
        IExec->MutexRelease(plain.m);
    });
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(IExec->MutexAttempt(plain.m));
    EXPECT_TRUE(IExec->MutexAttempt(recursive.m));
    IExec->MutexRelease(plain.m);
    IExec->MutexRelease(recursive.m);
}

TEST_F(Semaphores, MutexMisuseIsReported) {
    tavro::DebugCapture(true);
    tavro::DebugTake();
    unsigned long alerts = tavro::AlertCount();
    MutexHandle mutex(false);
    IExec->MutexRelease(mutex.m); // nobody holds it
    EXPECT_EQ(tavro::AlertCount(), alerts + 1);
    EXPECT_TRUE(IExec->MutexAttempt(mutex.m)) << "a stray release broke the mutex";
    IExec->MutexRelease(mutex.m);
    IExec->MutexObtain(nullptr);
    EXPECT_FALSE(IExec->MutexAttempt(nullptr));
    std::string log = tavro::DebugTake();
    tavro::DebugCapture(false);
    EXPECT_NE(log.find("nobody holds"), std::string::npos) << log;
    EXPECT_NE(log.find("MutexObtain with no mutex"), std::string::npos) << log;
}

} // namespace
