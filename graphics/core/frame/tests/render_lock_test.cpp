// The render lock through vidcore's interface, with real tasks taking and releasing it.
#include "../../tests/disk_fixture.h"
#include <task_harness.h>
#include <array>
#include <deque>
#include <memory>

using namespace vidcore_test;
using tavro::testing::RunReadyTasks;
using tavro::testing::TaskGroup;
using tavro::testing::Worker;

namespace {

// Plays short scripts of obtains and releases with real tasks and compares the lock's fields after
// every step. Act gives one call to one worker and lets the tasks run until nothing more can
// happen; a worker that is not idle then is blocked in its obtain, which is how Waiting finds it.
// Each hold has a node in Party that has to stay at its address from the obtain to the end of the
// release. The table covers order and nesting, and the tests after it cover priorities, surplus
// releases and the other ways into the lock. Each script ends with the lock free again.
constexpr ULONG kAlertBadSemaphore = 0x01000008;

// One step of a case: a worker asks for the lock shared ('S') or exclusive ('X'), or
// releases its latest hold ('R'); then the lock's state as it must be.
struct Step {
    char who;
    char op;
    // Counts granted holds, nested ones included, and not the requests still waiting.
    WORD nest;
    // Holds and waiting requests together, less one, so a free lock has -1. One hold with two
    // tasks waiting gives 1 + 2 - 1 = 2.
    WORD queue;
    char owner;          // the exclusive owner's letter, '-' for none
    // In alphabetical order and not in order of arrival, because Waiting goes through the workers
    // from A to E: "BC" can mean that C came first.
    const char *waiting; // the workers blocked in their obtain
};
struct LockCase {
    const char *name;
    std::vector<Step> steps;
};

// A later shared request queues behind a waiting exclusive one, so a stream of readers can't hold
// a writer off. The exception is a task that already holds the lock shared: if A waited behind B
// while B waited for A's first hold, neither would go on. When the exclusive owner leaves, the
// shared requests at the front are granted together, up to the first exclusive one: with B, C and
// D shared and E exclusive, nestCount becomes 3 and E stays.
const LockCase kCases[] = {
    {"shared on a free lock", {{'A', 'S', 1, 0, '-', ""}, {'A', 'R', 0, -1, '-', ""}}},
    {"a second shared hold is granted while no one waits",
     {{'A', 'S', 1, 0, '-', ""}, {'B', 'S', 2, 1, '-', ""}, {'A', 'R', 1, 0, '-', ""}, {'B', 'R', 0, -1, '-', ""}}},
    {"shared waits behind a waiting exclusive request, in arrival order",
     {{'A', 'S', 1, 0, '-', ""},
      {'B', 'X', 1, 1, '-', "B"},
      {'C', 'S', 1, 2, '-', "BC"},
      {'A', 'R', 1, 1, 'B', "C"},
      {'B', 'R', 1, 0, '-', ""},
      {'C', 'R', 0, -1, '-', ""}}},
    {"a task that holds shared joins again past a waiting exclusive request",
     {{'A', 'S', 1, 0, '-', ""},
      {'B', 'X', 1, 1, '-', "B"},
      {'A', 'S', 2, 2, '-', "B"},
      {'A', 'R', 1, 1, '-', "B"},
      {'A', 'R', 1, 0, 'B', ""},
      {'B', 'R', 0, -1, '-', ""}}},
    {"the exclusive owner nests in both modes",
     {{'A', 'X', 1, 0, 'A', ""},
      {'A', 'S', 2, 1, 'A', ""},
      {'A', 'X', 3, 2, 'A', ""},
      {'A', 'R', 2, 1, 'A', ""},
      {'A', 'R', 1, 0, 'A', ""},
      {'A', 'R', 0, -1, '-', ""}}},
    {"exclusive waiters are served first come first served",
     {{'A', 'X', 1, 0, 'A', ""},
      {'C', 'X', 1, 1, 'A', "C"},
      {'B', 'X', 1, 2, 'A', "BC"},
      {'A', 'R', 1, 1, 'C', "B"},
      {'C', 'R', 1, 0, 'B', ""},
      {'B', 'R', 0, -1, '-', ""}}},
    {"three shared waiters wake together and the exclusive one behind them stays",
     {{'A', 'X', 1, 0, 'A', ""},
      {'B', 'S', 1, 1, 'A', "B"},
      {'C', 'S', 1, 2, 'A', "BC"},
      {'D', 'S', 1, 3, 'A', "BCD"},
      {'E', 'X', 1, 4, 'A', "BCDE"},
      {'A', 'R', 3, 3, '-', "E"},
      {'B', 'R', 2, 2, '-', "E"},
      {'C', 'R', 1, 1, '-', "E"},
      {'D', 'R', 1, 0, 'E', ""},
      {'E', 'R', 0, -1, '-', ""}}},
};

class RenderLock : public VidcoreFromDisk {
protected:
    PriLock &lock() { return base()->renderLock; }

    // Five workers, each keeping its holds' nodes.
    struct Party {
        explicit Party(TaskGroup &group, std::array<LONG, 5> pri = {1, 1, 1, 1, 1}) {
            const char *names[] = {"A", "B", "C", "D", "E"};
            for (int k = 0; k < 5; k++) workers[k] = std::make_unique<Worker>(group, names[k], pri[k]);
        }
        std::array<std::unique_ptr<Worker>, 5> workers;
        // The lock links these nodes while they are in use. A deque keeps its other elements in
        // place when one is added or removed at either end; a vector could move them.
        std::array<std::deque<PriLockNode>, 5> holds;
    };

    void Act(Party &p, char who, char op) {
        int k = who - 'A';
        VidcoreIFace *vc = vc_;
        if (op == 'R' || op == 'F') { // its latest hold, or its first
            PriLockNode *node = op == 'R' ? &p.holds[k].back() : &p.holds[k].front();
            // The node is removed from the deque by the worker itself after the release has
            // returned, so the lock is finished with it. A node of a blocked obtain stays in the
            // deque meanwhile.
            p.workers[k]->Run([=, &p] {
                vc->ReleaseRenderLock(node);
                if (op == 'R') p.holds[k].pop_back();
                else p.holds[k].pop_front();
            });
        } else {
            PriLockNode *node = &p.holds[k].emplace_back();
            // May block the worker, not the test: the call is carried out in the worker's task,
            // and a later release by another worker lets it finish.
            p.workers[k]->Run([=] { vc->ObtainRenderLock(node, op == 'X'); });
        }
        RunReadyTasks();
    }

    std::string Waiting(Party &p) {
        std::string s;
        // Meaningful only after the ready tasks have run, as at the end of Act. Before that, a
        // worker could be busy without being blocked.
        for (int k = 0; k < 5; k++)
            if (!p.workers[k]->Idle()) s += char('A' + k);
        return s;
    }
    char Owner(Party &p) {
        for (int k = 0; k < 5; k++)
            if (lock().owner == p.workers[k]->task()) return char('A' + k);
        // '?' stands for an owner that is none of the five, so a stale pointer fails the
        // comparison and is not mistaken for a free lock.
        return lock().owner ? '?' : '-';
    }
};

TEST_F(RenderLock, HoldsAndHandOversFollowTheirRules) {
    for (const LockCase &c : kCases) {
        SCOPED_TRACE(c.name);
        // New tasks for each case, while the lock is the library's single one. A case that left it
        // held would therefore spoil those after it.
        TaskGroup group;
        Party p(group);
        int n = 0;
        for (const Step &s : c.steps) {
            SCOPED_TRACE(testing::Message() << "step " << ++n << ": " << s.who << " " << s.op);
            Act(p, s.who, s.op);
            EXPECT_EQ(lock().nestCount, s.nest);
            EXPECT_EQ(lock().queueCount, s.queue);
            EXPECT_EQ(Owner(p), s.owner);
            EXPECT_EQ(Waiting(p), s.waiting);
        }
        // -128 is the lowest task priority and marks that no one waits.
        EXPECT_EQ(lock().topWaiter, -128);
    }
}

TEST_F(RenderLock, AnExclusiveRequestBehindSharedWaitersStaysTheTopWaiter) {
    TaskGroup group;
    // E waits at priority 7, behind three shared requests at 1. When A leaves, the three are
    // granted in order of arrival and E still waits, so topWaiter must be 7 and not fall back with
    // the requests that were served.
    Party p(group, {1, 1, 1, 1, 7});
    Act(p, 'A', 'X');
    for (char w : {'B', 'C', 'D'}) Act(p, w, 'S');
    Act(p, 'E', 'X');
    Act(p, 'A', 'R');
    EXPECT_EQ(Waiting(p), "E");
    EXPECT_EQ(lock().topWaiter, 7);
    // The last shared release hands the lock to E, which is why E can release in the same loop.
    for (char w : {'B', 'C', 'D', 'E'}) Act(p, w, 'R');
    EXPECT_EQ(lock().queueCount, -1);
}

TEST_F(RenderLock, AWaiterRaisesTheHolderUntilItReleases) {
    TaskGroup group;
    // A runs at 0 and B at 10. B's wait lifts A to 10, so that tasks between the two can't keep A
    // from reaching its release.
    Party p(group, {0, 10, 1, 1, 1});
    Task *holder = p.workers[0]->task();
    Act(p, 'A', 'S');
    // With no one waiting, the floor is the holder's own priority.
    EXPECT_EQ(lock().holderFloor, 0);
    Act(p, 'B', 'X');
    EXPECT_EQ(holder->tc_Node.ln_Pri, 10) << "the holder runs at the waiter's priority";
    EXPECT_EQ(lock().holderFloor, 10);
    Act(p, 'A', 'R');
    EXPECT_EQ(holder->tc_Node.ln_Pri, 0) << "and drops back when it releases";
    EXPECT_EQ(Owner(p), 'B');
    Act(p, 'B', 'R');
}

// A holder raised by a waiter takes a second hold (at the raised priority) and releases
// both in either order: it stays raised while it holds one, and its own priority comes
// back with the last.
TEST_F(RenderLock, TheLastReleaseRestoresTheOwnPriorityInAnyOrder) {
    // 'R' gives up the latest hold and 'F' the first. "FR" is the hard order: the second hold was
    // taken while A already ran at 10, so restoring the priority seen at that obtain would leave A
    // at 10 for good.
    for (const char *order : {"RR", "FR"}) {
        SCOPED_TRACE(order);
        TaskGroup group;
        Party p(group, {0, 10, 1, 1, 1});
        Task *holder = p.workers[0]->task();
        Act(p, 'A', 'S');
        Act(p, 'B', 'X');
        ASSERT_EQ(holder->tc_Node.ln_Pri, 10);
        // Granted past the waiting B, because A already holds the lock shared.
        Act(p, 'A', 'S');
        ASSERT_EQ(Waiting(p), "B");
        Act(p, 'A', order[0]);
        EXPECT_EQ(holder->tc_Node.ln_Pri, 10) << "dropped while still holding";
        EXPECT_EQ(Waiting(p), "B");
        Act(p, 'A', order[1]);
        EXPECT_EQ(holder->tc_Node.ln_Pri, 0) << "the own priority did not come back";
        EXPECT_EQ(Owner(p), 'B');
        Act(p, 'B', 'R');
    }
}

TEST_F(RenderLock, OneReleaseTooManyRaisesTheAlertAndFreesTheLock) {
    TaskGroup group;
    Party p(group);
    // The count runs on across tests, so the check is for one more than now.
    unsigned long alerts = tavro::AlertCount();
    Act(p, 'A', 'X');
    // The release removes the node from the deque. The copy is put back so that Act has a node to
    // release a second time.
    PriLockNode spare = p.holds[0].back();
    Act(p, 'A', 'R');
    p.holds[0].push_back(spare);
    Act(p, 'A', 'R');
    EXPECT_EQ(tavro::AlertCount(), alerts + 1);
    EXPECT_EQ(tavro::LastAlert(), kAlertBadSemaphore);
    // The surplus release must not leave the counts one too low, or the next obtain would start
    // from a wrong state.
    EXPECT_EQ(lock().nestCount, 0);
    EXPECT_EQ(lock().queueCount, -1);
    Act(p, 'B', 'X');
    EXPECT_EQ(Owner(p), 'B') << "the lock works as a free lock afterwards";
    Act(p, 'B', 'R');
}

// A count broken by a caller's wrong release leaves a task queued when the lock resets:
// it is served, not left waiting.
TEST_F(RenderLock, AResetAfterOverReleaseServesTheTasksStillWaiting) {
    TaskGroup group;
    Party p(group);
    Act(p, 'A', 'X');
    Act(p, 'B', 'X');
    Act(p, 'C', 'S');
    ASSERT_EQ(Waiting(p), "BC");
    // A still holds the lock, but its release now finds nothing left to count down. That raises
    // the alert and resets the lock with B and C still queued; B, first in line and exclusive,
    // gets it, and C follows after B's release.
    lock().nestCount = 0; // as a release of someone else's hold would have left it
    Act(p, 'A', 'R');
    EXPECT_EQ(tavro::LastAlert(), kAlertBadSemaphore);
    EXPECT_EQ(Owner(p), 'B');
    EXPECT_EQ(Waiting(p), "C");
    Act(p, 'B', 'R');
    EXPECT_EQ(Waiting(p), "");
    Act(p, 'C', 'R');
    EXPECT_EQ(lock().queueCount, -1);
    EXPECT_EQ(lock().nestCount, 0);
}

TEST_F(RenderLock, LockRenderBringsItsOwnNode) {
    // Called from the test's own task, not from a worker, so the lock has to be free: a wait here
    // would stop the test itself.
    PriLockNode *node = vc_->LockRender(TRUE);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(lock().owner, IExec->FindTask(nullptr));
    EXPECT_EQ(node->exclusive, 1);
    vc_->UnlockRender(node);
    EXPECT_EQ(lock().queueCount, -1);
    // A null node is accepted and changes nothing, as the queue count checked at the end confirms.
    vc_->UnlockRender(nullptr);
    // The node's allocation fails, so the lock must not be taken: the caller would have no node to
    // release it with.
    tavro::FailAllocationAfter(0);
    EXPECT_EQ(vc_->LockRender(FALSE), nullptr) << "no node, no lock";
    EXPECT_EQ(lock().queueCount, -1);
}

TEST_F(RenderLock, SixtyEightKCodeReachesTheLockThroughTheJumpTable) {
    EXPECT_EQ(lib_->lib_NegSize, 56 * LIB_VECTSIZE) << "56 entries: the four standard ones and 52 functions";
    PriLockNode node{};
    Regs68k regs{};
    // The arguments travel in registers: D0 holds the node and D1 the exclusive flag.
    regs.d[0] = reinterpret_cast<ULONG>(&node);
    regs.d[1] = 1;
    EXPECT_EQ(IExec->Call68kFunction(lib_, -288, &regs), 1u);
    EXPECT_EQ(lock().owner, IExec->FindTask(nullptr));
    // Cleared so that the release sees its node in D0 and nothing left over from the obtain.
    regs = {};
    regs.d[0] = reinterpret_cast<ULONG>(&node);
    EXPECT_EQ(IExec->Call68kFunction(lib_, -294, &regs), reinterpret_cast<ULONG>(&node))
        << "a function without a result leaves D0 as it was";
    EXPECT_EQ(lock().queueCount, -1);
}

} // namespace
