// Interrupt server chains, software interrupts and reset callbacks.
#include <system_fixture.h>
#include <string>
#include <thread>

using tavro::testing::SystemTest;

namespace {

// Raises interrupt lines and a reboot, and reads from gOrder which servers or callbacks ran.
// Server appends its letter, plus '!' if it was entered with interrupts enabled, so one string
// comparison checks order, claiming and interrupt state together. gOrder is cleared before the
// step under check. The Interrupt records live on the test's stack, so they must come off their
// chain before the test ends.
class Interrupts : public SystemTest {};

std::string gOrder;
struct ServerData {
    char name;
    ULONG claim;
};

ULONG Server(ExceptionContext *, ExecBase *sysbase, APTR data) {
    auto *d = static_cast<ServerData *>(data);
    gOrder += d->name;
    // Servers run with interrupts disabled.
    if (sysbase->IDNestCnt < 0) gOrder += '!';
    // Nonzero claims the interrupt and ends the walk; zero passes it on to the next server.
    return d->claim;
}

Interrupt MakeServer(ServerData *data, BYTE pri) {
    Interrupt is{};
    is.is_Node.ln_Type = NT_EXTINTERRUPT;
    is.is_Node.ln_Pri = pri;
    is.is_Data = data;
    is.is_Code = reinterpret_cast<APTR>(Server);
    return is;
}

TEST_F(Interrupts, ServersRunByPriorityUntilOneClaims) {
    ServerData low{'l', 1}, high{'h', 0}, mid{'m', 1};
    Interrupt a = MakeServer(&low, -10), b = MakeServer(&high, 20), c = MakeServer(&mid, 0);
    const ULONG line = 40;
    // Added as -10, 20, 0: insertion order would give "lhm", so only sorting by priority puts h
    // first and m second.
    IExec->AddIntServer(line, &a);
    IExec->AddIntServer(line, &b);
    IExec->AddIntServer(line, &c);
    gOrder.clear();
    tavro::RaiseInterrupt(line);
    EXPECT_EQ(gOrder, "hm") << "the high one passes, the middle one claims, the low one never runs";

    mid.claim = 0;
    low.claim = 0;
    // Taken as a baseline, because the test checks only that one unclaimed raise adds one.
    unsigned long unclaimed = tavro::UnclaimedInterrupts(line);
    gOrder.clear();
    tavro::RaiseInterrupt(line);
    EXPECT_EQ(gOrder, "hml");
    EXPECT_EQ(tavro::UnclaimedInterrupts(line), unclaimed + 1);

    IExec->RemIntServer(line, &b);
    IExec->RemIntServer(line, &c);
    IExec->RemIntServer(line, &a);
    gOrder.clear();
    tavro::RaiseInterrupt(line);
    EXPECT_EQ(gOrder, "");
}

TEST_F(Interrupts, DisableHoldsOffServersUntilEnable) {
    ServerData d{'x', 1};
    Interrupt is = MakeServer(&d, 0);
    IExec->AddIntServer(41, &is);
    gOrder.clear();
    IExec->Disable();
    tavro::RaiseInterrupt(41);
    EXPECT_EQ(gOrder, "");
    IExec->Disable();
    // Disable nests: after two Disables this first Enable must leave the raised interrupt pending,
    // and the second one runs it.
    IExec->Enable();
    EXPECT_EQ(gOrder, "") << "still disabled by the outer pair";
    IExec->Enable();
    EXPECT_EQ(gOrder, "x");
    IExec->RemIntServer(41, &is);
}

// Work that another host thread raises (a device model, the real-time clock) runs at the
// running task's next kernel call, also for a task that polls its signals and never
// waits: else every timer and device of the system would stand still behind it.
TEST_F(Interrupts, ARaisedInterruptRunsAtTheNextKernelCallOfATaskThatNeverWaits) {
    ServerData d{'x', 1};
    Interrupt is = MakeServer(&d, 0);
    IExec->AddIntServer(42, &is);
    struct Call {
        const char *name;
        void (*call)();
    };
    // The calls change no signals and leave Forbid balanced, so entering the kernel is all that
    // can let the interrupt run.
    const Call calls[] = {
        {"SetSignal", [] { IExec->SetSignal(0, 0); }},
        {"Signal", [] { IExec->Signal(IExec->FindTask(nullptr), 0); }},
        {"Permit", [] { IExec->Forbid(), IExec->Permit(); }},
    };
    for (const Call &c : calls) {
        gOrder.clear();
        // The join ensures the raise is complete, so an empty gOrder means pending, not merely
        // late.
        std::thread([] { tavro::RaiseInterrupt(42); }).join();
        EXPECT_EQ(gOrder, "") << "a host thread cannot stop the running task";
        c.call();
        EXPECT_EQ(gOrder, "x") << c.name;
    }
    // Disabled, it waits for the Enable.
    gOrder.clear();
    IExec->Disable();
    std::thread([] { tavro::RaiseInterrupt(42); }).join();
    IExec->SetSignal(0, 0);
    EXPECT_EQ(gOrder, "");
    IExec->Enable();
    EXPECT_EQ(gOrder, "x");
    IExec->RemIntServer(42, &is);
}

TEST_F(Interrupts, ResetCallbacksRunByPriorityBeforeAReboot) {
    ServerData first{'1', 0}, last{'2', 0};
    // The lower priority is added first, so "12" cannot come from insertion order.
    Interrupt a = MakeServer(&last, -128), b = MakeServer(&first, 10);
    ASSERT_TRUE(IExec->AddResetCallback(&a));
    ASSERT_TRUE(IExec->AddResetCallback(&b));
    gOrder.clear();
    IExec->ColdReboot();
    EXPECT_EQ(gOrder, "12");
    IExec->RemResetCallback(&a);
    IExec->RemResetCallback(&b);
}

} // namespace
