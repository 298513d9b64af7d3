// Semaphore.kel: an object that is itself a nestable reader-writer lock, public by name.
#include "object_tree_fixture.h"
#include "task_harness.h"
#include <kel/ids/notify.h>

using namespace kel::testing;
using tavro::testing::TaskGroup;
using tavro::testing::Worker;

namespace {

using SemaphoreTest = ObjectTreeTest;

SignalSemaphore *LockOf(Object *o) { return reinterpret_cast<SignalSemaphore *>(o); }

TEST_F(SemaphoreTest, NamedLocksArePublicUntilDisposed) {
    constexpr const char *kName = "kel test lock";
    Object *a = New("Semaphore.kel", {{KELA_Semaphore_Name, Addr(kName)}, {KELA_Semaphore_Priority, ULONG(-5)}});
    Object *b = New("Semaphore.kel", {{KELA_Semaphore_Name, Addr(kName)}});
    Object *quiet = New("Semaphore.kel");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(LockOf(a)->ss_Link.ln_Pri, -5);
    EXPECT_STREQ(LockOf(a)->ss_Link.ln_Name, kName);
    EXPECT_EQ(LockOf(quiet)->ss_Link.ln_Name, nullptr);
    // Both are public; the lookup finds one of them, and the address it finds is the object.
    SignalSemaphore *found = IExec->FindSemaphore(kName);
    ASSERT_TRUE(found == LockOf(a) || found == LockOf(b));
    Object *first = reinterpret_cast<Object *>(found);
    Dispose(first);
    SignalSemaphore *still = IExec->FindSemaphore(kName);
    EXPECT_EQ(still, LockOf(first == a ? b : a)) << "the other one stays public";
    Dispose(reinterpret_cast<Object *>(still));
    EXPECT_EQ(IExec->FindSemaphore(kName), nullptr);
    Dispose(quiet);
}

TEST_F(SemaphoreTest, TheLockNestsAndOtherTasksWaitForIt) {
    Object *s = New("Semaphore.kel");
    TaskGroup group;
    Worker other(group, "other", 1);
    ULONG got = 9;
    EXPECT_EQ(Do(s, {KELM_Semaphore_Obtain}), 0u);
    EXPECT_EQ(Do(s, {KELM_Semaphore_Attempt}), 1u) << "the holder takes it again";
    EXPECT_EQ(Do(s, {KELM_Semaphore_AttemptShared}), 1u) << "the exclusive holder's shared attempt";
    other.Run([&] { got = Do(s, {KELM_Semaphore_Attempt}); });
    EXPECT_EQ(got, 0u);
    other.Run([&] { got = Do(s, {KELM_Semaphore_AttemptShared}); });
    EXPECT_EQ(got, 0u);
    got = 0;
    other.Run([&] {
        Do(s, {KELM_Semaphore_ObtainShared});
        got = 1;
    });
    EXPECT_FALSE(other.Idle()) << "it waits for the lock";
    for (int k = 0; k < 3; k++) Do(s, {KELM_Semaphore_Release});
    EXPECT_EQ(got, 1u) << "the last release hands it over";
    // Held shared by the other task: another shared hold is free, an exclusive one is not.
    EXPECT_EQ(Do(s, {KELM_Semaphore_Attempt}), 0u);
    EXPECT_EQ(Do(s, {KELM_Semaphore_AttemptShared}), 1u);
    Do(s, {KELM_Semaphore_Release});
    other.Run([&] { Do(s, {KELM_Semaphore_Release}); });
    EXPECT_EQ(Do(s, {KELM_Semaphore_Attempt}), 1u);
    Do(s, {KELM_Semaphore_Release});
    other.Finish();
    group.WaitAll();
    Dispose(s);
}

// Disposing a public lock waits for the task that holds it: the holder here lets go only
// when a task below the test's priority, which runs once the test waits, tells it to.
TEST_F(SemaphoreTest, DisposingALockWaitsForItsHolder) {
    Object *s = New("Semaphore.kel", {{KELA_Semaphore_Name, Addr("kel busy lock")}});
    TaskGroup group;
    Worker holder(group, "holder", 1), nudger(group, "nudger", -1);
    tavro::testing::RunReadyTasks(); // the nudger gets to wait for its job
    bool released = false;
    holder.Run([&] { Do(s, {KELM_Semaphore_Obtain}); });
    holder.Run([&] {
        IExec->Wait(SIGBREAKF_CTRL_F);
        released = true;
        Do(s, {KELM_Semaphore_Release});
    });
    nudger.Run([&] { IExec->Signal(holder.task(), SIGBREAKF_CTRL_F); });
    Dispose(s);
    EXPECT_TRUE(released);
    EXPECT_EQ(IExec->FindSemaphore("kel busy lock"), nullptr);
    tavro::testing::RunReadyTasks(); // the nudger finishes its job
    holder.Finish();
    nudger.Finish();
    group.WaitAll();
}

// A semaphore has the object header but no Notify data: none of Notify's attributes.
TEST_F(SemaphoreTest, OnlyTheVersionIsAnswered) {
    Object *s = New("Semaphore.kel", {{KELA_Notify_UserData, 5}});
    EXPECT_EQ(Get(s, KELA_Notify_Version), KELMASTER_VERSION);
    EXPECT_EQ(Get(s, KELA_Notify_Revision), KELMASTER_REVISION);
    EXPECT_FALSE(Answers(s, KELA_Notify_UserData));
    EXPECT_EQ(Do(s, {KELM_Notify_Notify, KELA_Notify_UserData, KELV_AnyValue, KELV_Dest_Self, 1, kTestMethod}), 0u)
        << "no notifications";
    Dispose(s);
}

} // namespace
