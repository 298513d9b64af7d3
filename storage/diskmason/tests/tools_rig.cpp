/*
 * Drives the engine's dispatcher directly on the test's task, against drives attached to a
 * modelled SCSI adapter. SetUp publishes the engine and makes the adapter, the Attach methods put
 * drives on its bus, and Open starts the driver and fills dm_, which Serve then puts in each
 * request. Watch runs an operation beside a second task that takes the engine's semaphore whenever
 * it is released and records the two notice words.
 */
#include "tools_rig.h"
#include "../devices/device_open.h"
#include "../engine/engine.h"
#include <cstdio>

using namespace tavro::hw;

void ToolsRig::SetUpTestSuite() {
    DiskRig::SetUpTestSuite();
    tavro::testing::InstallModule(LSI8XXSCSI_FILE, "Devs/lsi8xxscsi.device");
}

void ToolsRig::SetUp() {
    DiskRig::SetUp();
    ASSERT_TRUE(dm_publish());
    adapter_ = std::make_unique<Lsi53c8xx>("lsi", Lsi53c8xx::Placement{0, 6, 0, 0});
    dm_ = nullptr;
}

void ToolsRig::TearDown() {
    dm_unpublish();
    DiskRig::TearDown();
    // The map holds plain pointers to targets on the adapter's bus, so it is emptied before the
    // adapter goes.
    bus_.clear();
    adapter_.reset();
}

ScsiTarget &ToolsRig::AttachDisk(int id, ULONG blocks, ULONG blockSize) {
    bus_[id] = adapter_->Attach(id, Lsi53c8xx::Disk(std::make_unique<DiskImage>(blocks, blockSize)));
    return bus_[id]->Target();
}

ScsiTarget &ToolsRig::AttachCd(int id) {
    bus_[id] = adapter_->Attach(id, Lsi53c8xx::CdDrive());
    return bus_[id]->Target();
}

DM_DEVICE *ToolsRig::Open() {
    device_ = "lsi8xxscsi.device";
    StartDriver();
    DmOpenResult r = dm_device_open("lsi8xxscsi.device", IExec->FindTask(nullptr), 0, 0);
    EXPECT_EQ(r.result, ULONG(DM_RES_DEVICE_OPENED)) << tavro::DebugTake();
    dm_ = reinterpret_cast<DM_DEVICE *>(r.handle);
    // The adapter passes commands to the drives as they are (the preferences file says
    // so for a device the engine has no defaults for).
    if (dm_) dm_->dv_Defaults.dd_Flags &= ~DMDF_TRANSLATES;
    return dm_;
}

ULONG ToolsRig::Serve(ULONG command, std::array<ULONG, 6> a) {
    DM_MSG m{};
    m.dm_Command = command;
    m.dm_Device = reinterpret_cast<ULONG>(dm_);
    m.dm_Arg0 = a[0], m.dm_Arg1 = a[1], m.dm_Arg2 = a[2], m.dm_Arg3 = a[3], m.dm_Arg4 = a[4], m.dm_Arg5 = a[5];
    // Preset so that a command which writes no result can be told from one that answers 0.
    m.dm_Result = 0x12345678;
    // An index at or beyond ua_Count gives a null unit: with a count of 1, index 0 is the unit and
    // index 1 is null.
    DM_UNIT *unit = dm_ && a[0] < dm_->dv_Addresses[0].ua_Count ? &dm_->dv_Units[a[0]] : nullptr;
    DmRequest req{&m, dm_, unit};
    dm_dispatch(req);
    last_ = m;
    return m.dm_Result;
}

namespace {

// Lives on Watch's stack; the watcher may use it because Watch waits for the task to end before
// returning.
struct WatchState {
    DM_SEMAPHORE *sem;
    volatile bool done;
    ULONG stopAt;
    std::vector<std::pair<ULONG, ULONG>> *notices;
};

void Watcher(ULONG param) {
    auto *w = reinterpret_cast<WatchState *>(param);
    for (;;) {
        IExec->ObtainSemaphore(&w->sem->ds_Semaphore);
        // Tested before recording, so the final release made by Watch is not counted as a notice.
        if (w->done) {
            IExec->ReleaseSemaphore(&w->sem->ds_Semaphore);
            return;
        }
        w->notices->push_back({w->sem->ds_WordA, w->sem->ds_WordB});
        // The pair is stored before word A is changed, so the list keeps the posted value. With
        // stopAt 1 the very first notice is answered.
        if (w->stopAt && w->notices->size() == w->stopAt) w->sem->ds_WordA = ~w->sem->ds_WordA;
        IExec->ReleaseSemaphore(&w->sem->ds_Semaphore);
    }
}

} // namespace

// The calling task must hold the engine's semaphore on entry, and it holds it again on return.
std::vector<std::pair<ULONG, ULONG>> ToolsRig::Watch(const std::function<void()> &run, ULONG stopAt) {
    std::vector<std::pair<ULONG, ULONG>> notices;
    WatchState state{gDm.semaphore, false, stopAt, &notices};
    {
        tavro::testing::TaskGroup group;
        group.Spawn("notice watcher", 0, reinterpret_cast<APTR>(&Watcher), {tavro::testing::Arg(&state)});
        tavro::testing::RunReadyTasks(); // the watcher queues for the semaphore the engine holds
        run();
        // Set while the semaphore is still held, so the watcher sees it on its next turn.
        state.done = true;
        // Lets the watcher in once more to see that it is done.
        IExec->ReleaseSemaphore(&gDm.semaphore->ds_Semaphore);
        group.WaitAll();
        IExec->ObtainSemaphore(&gDm.semaphore->ds_Semaphore);
    }
    return notices;
}

std::string HexText(const UBYTE *bytes, size_t n) {
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; i++) {
        // Two digits, a space and the NUL fill the four bytes exactly; 0A FF becomes "0a ff " with
        // the trailing space.
        snprintf(b, sizeof b, "%02x ", bytes[i]);
        s += b;
    }
    return s;
}
