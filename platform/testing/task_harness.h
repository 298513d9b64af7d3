#ifndef TAVRO_TESTS_TASK_HARNESS_H
#define TAVRO_TESTS_TASK_HARNESS_H
// Tasks for tests. A TaskGroup starts tasks and waits until every one of them has ended,
// so no task outlives its test. A Worker is a task that runs the jobs the test hands it,
// one at a time: with a priority above the test's, each job runs before the hand-over
// returns, which lets a test make several tasks act in an order it chooses.
#include <gtest/gtest.h>
#include <proto/exec.h>
#include <tavro/host.h>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tavro::testing {

// A task's start parameters are words: pointers go in and come out as such.
template <typename T> ULONG Arg(T *p) { return reinterpret_cast<ULONG>(p); }
template <typename T> T *Ptr(ULONG v) { return reinterpret_cast<T *>(v); }

// Lets every ready task run until it waits or ends, whatever its priority; then the
// caller goes on.
inline void RunReadyTasks() {
    Task *self = IExec->FindTask(nullptr);
    BYTE old = IExec->SetTaskPri(self, -128);
    IExec->SetTaskPri(self, old);
}

class TaskGroup {
public:
    TaskGroup() : parent_(IExec->FindTask(nullptr)), signal_(IExec->AllocSignal(-1)) {
        EXPECT_EQ(active_, nullptr) << "one task group at a time";
        active_ = this;
    }
    ~TaskGroup() {
        WaitAll();
        IExec->FreeSignal(signal_);
        active_ = nullptr;
    }
    TaskGroup(const TaskGroup &) = delete;
    TaskGroup &operator=(const TaskGroup &) = delete;

    // Starts a task; its entry gets params as AT_Param1... and ends by returning.
    Task *Spawn(const char *name, LONG pri, APTR entry, std::initializer_list<ULONG> params = {},
                ULONG stack = 16384, ULONG userData = 0) {
        std::vector<TagItem> tags;
        ULONG tag = AT_Param1;
        for (ULONG p : params) tags.push_back({tag++, p});
        tags.push_back({AT_UserData, userData});
        tags.push_back({AT_FinalCode, reinterpret_cast<ULONG>(&Ended)});
        tags.push_back({TAG_DONE, 0});
        started_++;
        // Held before it can run and end, so WaitAll can read its state.
        IExec->Forbid();
        Task *t = IExec->CreateTask(name, pri, entry, stack, tags.data());
        tavro::HoldTask(t);
        IExec->Permit();
        if (!t) {
            started_--;
            ADD_FAILURE() << "CreateTask(\"" << name << "\") failed";
            return nullptr;
        }
        tasks_.push_back(t);
        return t;
    }

    // Waits until every task of the group has ended.
    void WaitAll() {
        while (ended_ < started_) IExec->Wait(1UL << signal_);
        for (Task *t : tasks_) {
            EXPECT_EQ(t->tc_State, TS_REMOVED) << t->tc_Node.ln_Name << " has not ended";
            tavro::ReleaseTask(t);
        }
        tasks_.clear();
    }

    // Gives up on a task that cannot end (it is stuck after a failure): it is removed,
    // so the test can still finish.
    void Abandon(Task *t) {
        IExec->DeleteTask(t);
        ended_++;
        std::erase(tasks_, t);
        tavro::ReleaseTask(t);
    }

private:
    // Runs as each task's last act: it ends inside Forbid, so it is gone before the
    // test task runs again.
    static void Ended(ULONG) {
        IExec->Forbid();
        active_->ended_++;
        IExec->Signal(active_->parent_, 1UL << active_->signal_);
    }

    static inline TaskGroup *active_ = nullptr;
    Task *parent_;
    BYTE signal_;
    int started_ = 0;
    int ended_ = 0;
    std::vector<Task *> tasks_;
};

class Worker {
public:
    Worker(TaskGroup &group, const char *name, LONG pri = 1) : name_(name), group_(group) {
        task_ = group.Spawn(name, pri, reinterpret_cast<APTR>(&Main), {reinterpret_cast<ULONG>(this)});
    }
    ~Worker() { Finish(); }
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    void Run(std::function<void()> job) {
        if (!idle_) {
            ADD_FAILURE() << name_ << " is busy with an earlier job";
            return;
        }
        job_ = std::move(job);
        IExec->Signal(task_, kJobSignal);
    }
    // True while the worker waits for a job; false while a job of it is blocked.
    bool Idle() const { return idle_; }
    Task *task() const { return task_; }
    const char *name() const { return name_; }

    void Finish() {
        if (!task_ || finished_) return;
        finished_ = true;
        if (!idle_) {
            ADD_FAILURE() << name_ << " is still blocked in a job";
            group_.Abandon(task_);
            return;
        }
        quit_ = true;
        IExec->Signal(task_, kJobSignal);
    }

private:
    static constexpr ULONG kJobSignal = SIGBREAKF_CTRL_C;

    static ULONG Main(ULONG self) {
        Worker *w = reinterpret_cast<Worker *>(self);
        for (;;) {
            w->idle_ = true;
            IExec->Wait(kJobSignal);
            w->idle_ = false;
            if (w->quit_) return 0;
            std::function<void()> job = std::move(w->job_);
            w->job_ = nullptr;
            if (job) job();
        }
    }

    const char *name_;
    TaskGroup &group_;
    Task *task_ = nullptr;
    std::function<void()> job_;
    bool idle_ = false;
    bool quit_ = false;
    bool finished_ = false;
};

} // namespace tavro::testing

#endif
