// Processes, command lines, Delay and requesters of dos.library.
#include "dos_fixture.h"
#include <tavro/host.h>
#include <string>
#include <vector>

class DosProcess : public DosTest {
protected:
    static void SetUpTestSuite() {
        DosTest::SetUpTestSuite();
        tavro::testing::InstallModule(DOS_PROBE_PROGRAM_FILE, "C/DosProbe");
        // The boot process's output gets its buffer on first use and keeps it for the run.
        tavro::ConsoleCapture(true);
        IDOS->FPuts(IDOS->Output(), " ");
        IDOS->Flush(IDOS->Output());
        tavro::ConsoleTake();
        tavro::ConsoleCapture(false);
    }
};

namespace {

// What a child saw, filled in by the child's entry.
struct ChildLog {
    std::string startupName;
    ULONG startupLength = 0;
    std::string args;
    ULONG gotSignals = 0;
    ULONG parentID = 0;
    APTR windowPtr = nullptr;
    std::string variable;
    std::vector<std::string> order; // shared by several processes: who ended when
};
ChildLog *gLog = nullptr;

Process *Self() { return reinterpret_cast<Process *>(IExec->FindTask(nullptr)); }

// Takes its start-up message, replies it, then waits for Ctrl-C and ends with 7.
LONG StartupChild(STRPTR args, LONG, ExecBase *) {
    Process *me = Self();
    Message *msg = IExec->WaitPort(&me->pr_MsgPort);
    IExec->GetMsg(&me->pr_MsgPort);
    gLog->startupName = msg->mn_Node.ln_Name;
    gLog->startupLength = msg->mn_Length;
    gLog->args = args;
    gLog->parentID = me->pr_ParentID;
    gLog->windowPtr = me->pr_WindowPtr;
    IExec->ReplyMsg(msg);
    gLog->gotSignals = IExec->Wait(SIGBREAKF_CTRL_C);
    return 7;
}

LONG gExitResult = 0, gExitData = 0;
LONG RecordExit(LONG result, LONG data) {
    gExitResult = result;
    gExitData = data;
    return result;
}

} // namespace

TEST_F(DosProcess, AChildGetsItsStartupMessageThenCtrlCAndEnds) {
    ChildLog log;
    gLog = &log;
    MsgPort *reply = IExec->CreateMsgPort();
    Message startup{};
    startup.mn_Node.ln_Name = const_cast<char *>("start-up");
    startup.mn_ReplyPort = reply;
    startup.mn_Length = sizeof startup;
    Process *me = Self();
    APTR oldWindow = me->pr_WindowPtr;
    me->pr_WindowPtr = reinterpret_cast<APTR>(-1);
    Process *child = IDOS->CreateNewProcTags(
        NP_Entry, StartupChild, NP_Name, "Startup child", NP_Priority, 1, NP_StackSize, 20000, NP_Arguments,
        "one two\n", NP_StartupMsg, &startup, NP_UserData, 0xC0FFEE, NP_NotifyOnDeath, TRUE, NP_ExitCode,
        RecordExit, NP_ExitData, 99, TAG_DONE);
    me->pr_WindowPtr = oldWindow;
    ASSERT_NE(child, nullptr) << IDOS->IoErr();
    tavro::HoldTask(&child->pr_Task); // read after its end below
    EXPECT_EQ(child->pr_Task.tc_Node.ln_Type, NT_PROCESS);
    EXPECT_STREQ(child->pr_Task.tc_Node.ln_Name, "Startup child");
    EXPECT_EQ(child->pr_Task.tc_Node.ln_Pri, 1);
    EXPECT_EQ(child->pr_Task.tc_UserData, reinterpret_cast<APTR>(0xC0FFEE));
    // The child runs first (higher priority): it has the message and waits for Ctrl-C.
    EXPECT_EQ(IExec->WaitPort(reply), &startup);
    IExec->GetMsg(reply);
    EXPECT_EQ(log.startupName, "start-up");
    EXPECT_EQ(log.args, "one two\n");
    EXPECT_EQ(log.parentID, me->pr_ProcessID);
    EXPECT_EQ(log.windowPtr, reinterpret_cast<APTR>(-1)); // the creator's requester setting
    EXPECT_EQ(log.gotSignals, 0u);
    IExec->SetSignal(0, SIGF_CHILD);
    IExec->Signal(&child->pr_Task, SIGBREAKF_CTRL_C);
    IExec->Wait(SIGF_CHILD);
    EXPECT_EQ(log.gotSignals, ULONG(SIGBREAKF_CTRL_C));
    EXPECT_EQ(gExitResult, 7);
    EXPECT_EQ(gExitData, 99);
    EXPECT_EQ(child->pr_Task.tc_State, TS_REMOVED);
    tavro::ReleaseTask(&child->pr_Task);
    IExec->DeleteMsgPort(reply);
}

namespace {

LONG ReadVariable(STRPTR, LONG, ExecBase *) {
    char buf[32];
    gLog->variable = IDOS->GetVar("test/local", buf, sizeof buf, GVF_LOCAL_ONLY) >= 0 ? buf : "<none>";
    return 0;
}

} // namespace

// A synchronous child has ended when the call returns; local variables are copied
// unless the creator says no.
TEST_F(DosProcess, SynchronousChildrenAndCopiedVariables) {
    ChildLog log;
    gLog = &log;
    ASSERT_EQ(IDOS->SetVar("test/local", "mine", -1, 0), DOSTRUE);
    Process *child = IDOS->CreateNewProcTags(NP_Entry, ReadVariable, NP_Synchronous, TRUE, NP_Priority, -1, NP_Name,
                                             "synchronous child", TAG_DONE);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(IExec->FindTask("synchronous child"), nullptr) << "the child is still there";
    EXPECT_EQ(log.variable, "mine");
    IDOS->CreateNewProcTags(NP_Entry, ReadVariable, NP_Synchronous, TRUE, NP_CopyVars, FALSE, TAG_DONE);
    EXPECT_EQ(log.variable, "<none>");
    IDOS->DeleteVar("test/local", GVF_LOCAL_ONLY);
    EXPECT_EQ(IDOS->CreateNewProcTags(NP_Name, "no entry", TAG_DONE), nullptr);
    EXPECT_EQ(IDOS->IoErr(), ERROR_REQUIRED_ARG_MISSING);

    // A creator with no free signal cannot wait: the run is refused rather than left to
    // report into the creator's record after the creator has gone on.
    std::vector<BYTE> taken;
    for (BYTE sig; (sig = IExec->AllocSignal(-1)) >= 0;) taken.push_back(sig);
    log.variable = "untouched";
    EXPECT_EQ(IDOS->CreateNewProcTags(NP_Entry, ReadVariable, NP_Synchronous, TRUE, NP_Name, "unwaited child", TAG_DONE),
              nullptr);
    EXPECT_EQ(IDOS->IoErr(), ERROR_NO_FREE_STORE);
    EXPECT_EQ(IDOS->SystemTags("Echo x", TAG_DONE), -1);
    EXPECT_EQ(IDOS->IoErr(), ERROR_NO_FREE_STORE);
    for (BYTE sig : taken) IExec->FreeSignal(sig);
    IDOS->Delay(2);
    EXPECT_EQ(log.variable, "untouched") << "no child ran";
    EXPECT_EQ(IExec->FindTask("unwaited child"), nullptr);
}

namespace {

LONG WaitingChild(STRPTR, LONG, ExecBase *) {
    IExec->Wait(SIGBREAKF_CTRL_C);
    gLog->order.push_back("child");
    return 0;
}

LONG CreatorOfAChild(STRPTR, LONG, ExecBase *) {
    IDOS->CreateNewProcTags(NP_Entry, WaitingChild, NP_Child, TRUE, NP_Name, "child", TAG_DONE);
    IDOS->Delay(2);
    gLog->order.push_back("creator returns");
    return 0;
}

} // namespace

// A child made with NP_Child is asked to stop (Ctrl-C) when its creator ends, and the
// creator ends only after it.
TEST_F(DosProcess, ChildrenEndBeforeTheirCreator) {
    ChildLog log;
    gLog = &log;
    Process *creator = IDOS->CreateNewProcTags(NP_Entry, CreatorOfAChild, NP_Synchronous, TRUE, TAG_DONE);
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(log.order, (std::vector<std::string>{"creator returns", "child"}));
}

namespace {

struct CliSeen {
    bool hasCli = false;
    std::string program, prompt;
    LONG number = 0;
    bool foundByNumber = false;
    bool pathCopied = false;
};
CliSeen *gCli = nullptr;

LONG CliChild(STRPTR, LONG, ExecBase *) {
    CommandLineInterface *cli = IDOS->Cli();
    gCli->hasCli = cli != nullptr;
    if (!cli) return 0;
    char buf[64];
    if (IDOS->GetProgramName(buf, sizeof buf)) gCli->program = buf;
    IDOS->SetProgramName("Renamed");
    if (IDOS->GetCliProgramName(buf, sizeof buf)) gCli->program += "," + std::string(buf);
    if (IDOS->GetPrompt(buf, sizeof buf)) gCli->prompt = buf;
    gCli->number = Self()->pr_TaskNum;
    gCli->foundByNumber = IDOS->FindCliProc(ULONG(gCli->number)) == Self() && IDOS->MaxCli() >= ULONG(gCli->number);
    auto *path = static_cast<PathNode *>(BADDR(cli->cli_CommandDir));
    gCli->pathCopied = path && path->pn_Lock && !path->pn_Next;
    return 0;
}

} // namespace

TEST_F(DosProcess, AShellContextHoldsTheCommandNameAndPath) {
    CliSeen seen;
    gCli = &seen;
    auto *path = static_cast<PathNode *>(IExec->AllocVec(sizeof(PathNode), MEMF_CLEAR));
    path->pn_Lock = IDOS->Lock("RAM:", SHARED_LOCK);
    IDOS->CreateNewProcTags(NP_Entry, CliChild, NP_Cli, TRUE, NP_CommandName, "Probe", NP_Path, MKBADDR(path),
                            NP_Synchronous, TRUE, TAG_DONE);
    EXPECT_TRUE(seen.hasCli);
    EXPECT_EQ(seen.program, "Probe,Renamed");
    EXPECT_EQ(seen.prompt, "%N> ");
    EXPECT_GT(seen.number, 0);
    EXPECT_TRUE(seen.foundByNumber);
    EXPECT_TRUE(seen.pathCopied);
    // Without one, the program's name is the process's.
    EXPECT_EQ(IDOS->Cli(), nullptr);
    char buf[64];
    EXPECT_EQ(IDOS->GetProgramName(buf, sizeof buf), DOSTRUE);
    EXPECT_STREQ(buf, IExec->FindTask(nullptr)->tc_Node.ln_Name);
    EXPECT_EQ(IDOS->SetProgramName("x"), DOSFALSE);
}

TEST_F(DosProcess, DelayWaitsTicksOnTheSystemClock) {
    UQUAD start = tavro::ClockMicros();
    IDOS->Delay(50);
    EXPECT_EQ(tavro::ClockMicros() - start, 1000000u);
    IDOS->Delay(3);
    EXPECT_EQ(tavro::ClockMicros() - start, 1060000u);
    IDOS->Delay(0);
    EXPECT_EQ(tavro::ClockMicros() - start, 1060000u);
    // Counts that do not fit a signed word are waits as long as the others.
    for (ULONG ticks : {0x80000000u, 0xFFFFFFFFu}) {
        start = tavro::ClockMicros();
        IDOS->Delay(ticks);
        EXPECT_EQ(tavro::ClockMicros() - start, UQUAD(ticks) * 20000u) << ticks;
    }
}

namespace {

ULONG SleepLong() {
    IDOS->Delay(50);
    return 0;
}

ULONG gWokenBy = 0;
ULONG WaitForAnySignal() {
    gWokenBy = IExec->Wait(0xFFFF0000u | SIGBREAKF_CTRL_C);
    return 0;
}

} // namespace

// A task deleted while it sleeps in Delay: its wake-up comes later and wakes nobody, not
// even a newer task in the same record (records are used again) waiting for any signal.
TEST_F(DosProcess, ATaskDeletedInDelayIsNotWokenLater) {
    Task *sleeper = IExec->CreateTask("sleeper", 5, reinterpret_cast<APTR>(SleepLong), 4096, nullptr);
    ASSERT_NE(sleeper, nullptr);
    ASSERT_EQ(sleeper->tc_State, TS_WAIT) << "it sleeps in its Delay";
    IExec->DeleteTask(sleeper);
    gWokenBy = 0;
    Task *waiter = IExec->CreateTask("waiter", 5, reinterpret_cast<APTR>(WaitForAnySignal), 4096, nullptr);
    ASSERT_NE(waiter, nullptr);
    tavro::HoldTask(waiter);
    IDOS->Delay(100); // the sleeper's wake-up is due meanwhile
    EXPECT_EQ(gWokenBy, 0u) << "the deleted sleeper's wake-up reached another task";
    IExec->Signal(waiter, SIGBREAKF_CTRL_C);
    EXPECT_EQ(gWokenBy, ULONG(SIGBREAKF_CTRL_C));
    EXPECT_EQ(waiter->tc_State, TS_REMOVED);
    tavro::ReleaseTask(waiter);
}

namespace {

LONG WaitsForCtrlF(STRPTR, LONG, ExecBase *) {
    IExec->Wait(SIGBREAKF_CTRL_F);
    return 0;
}

LONG EndsItselfAtOnce(STRPTR, LONG, ExecBase *) {
    IExec->DeleteTask(nullptr);
    return 0;
}

LONG EndsAsUsual(STRPTR, LONG, ExecBase *) { return 4; }

bool HeardOfChildEnd() {
    for (int i = 0; i < 50; i++) {
        if (IExec->SetSignal(0, SIGF_CHILD) & SIGF_CHILD) return true;
        IDOS->Delay(1);
    }
    return false;
}

} // namespace

// A process that ends without its entry returning - deleted by another task, or by
// DeleteTask(NULL) in its own code - is forgotten by dos and its creator hears of its end;
// processes that end afterwards (each end looks through dos's processes) end as usual.
TEST_F(DosProcess, ADeletedProcessOrOneThatEndsItselfIsToldOfAndForgotten) {
    allowLeaks_ = true; // what an abruptly ended process held (its streams, its locks) stays
    for (bool itself : {false, true}) {
        SCOPED_TRACE(itself ? "ends itself" : "deleted");
        IExec->SetSignal(0, SIGF_CHILD);
        Process *pr = IDOS->CreateNewProcTags(NP_Entry, itself ? EndsItselfAtOnce : WaitsForCtrlF, NP_Name,
                                              "abandoned", NP_NotifyOnDeath, TRUE, TAG_DONE);
        ASSERT_NE(pr, nullptr);
        if (!itself) {
            IDOS->Delay(1);
            ASSERT_EQ(pr->pr_Task.tc_State, TS_WAIT);
            IExec->DeleteTask(&pr->pr_Task);
        }
        EXPECT_TRUE(HeardOfChildEnd());
        EXPECT_EQ(IExec->FindTask("abandoned"), nullptr);
    }
    for (int i = 0; i < 3; i++) {
        IExec->SetSignal(0, SIGF_CHILD);
        ASSERT_NE(IDOS->CreateNewProcTags(NP_Entry, EndsAsUsual, NP_Name, "usual", NP_NotifyOnDeath, TRUE, TAG_DONE),
                  nullptr);
        EXPECT_TRUE(HeardOfChildEnd());
    }
}

// A command line runs the program of C: with its arguments in a shell context, with
// PROGDIR: on its folder; its result and its IoErr come back.
TEST_F(DosProcess, SystemTagListRunsACommandOfC) {
    std::string out = P("out.txt");
    BPTR fh = IDOS->Open(out.c_str(), MODE_NEWFILE);
    ASSERT_NE(fh, 0);
    LONG rc = IDOS->SystemTags("DosProbe RC=5 \"a b\" c", SYS_Output, fh, NP_StackSize, 30000, TAG_DONE);
    EXPECT_EQ(rc, 5);
    EXPECT_EQ(IDOS->IoErr(), 1234);
    IDOS->Close(fh); // a synchronous run leaves the caller's handles open
    std::string text = HostRead(H("out.txt"));
    EXPECT_NE(text.find("runs=1 name=DosProbe home=SYS:C cli=yes words=2"), std::string::npos) << text;
    EXPECT_NE(text.find("args=RC=5 \"a b\" c\n"), std::string::npos) << text;
    // A command that is not there.
    EXPECT_EQ(IDOS->SystemTags("NoSuchCommand x", TAG_DONE), -1);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_NOT_FOUND);
}

// The line goes through the shell: its redirection and built-in commands work, and what
// ran is in the shell's log.
TEST_F(DosProcess, SystemTagListRunsTheLineThroughTheShell) {
    tavro::ClearShellLog();
    EXPECT_EQ(IDOS->SystemTags("Echo \"one two\" >T:echoed", TAG_DONE), 0);
    EXPECT_EQ(HostRead(tavro::HostPath("T:echoed")), "one two\n");
    auto log = tavro::ShellLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].argv, (std::vector<std::string>{"Echo", "one two"}));
}

// An asynchronous run returns at once and closes its streams when it ends. A second run
// while the first is still going gets a copy of the program's data of its own.
TEST_F(DosProcess, AsynchronousRunsAndSeparateProgramData) {
    BPTR first = IDOS->Open(P("first.txt").c_str(), MODE_NEWFILE);
    IExec->SetSignal(0, SIGF_CHILD);
    ASSERT_EQ(IDOS->SystemTags("C:DosProbe WAIT", SYS_Asynch, TRUE, SYS_Output, first, SYS_Input, 0, NP_Priority, 1,
                               TAG_DONE),
              0);
    Task *running = IExec->FindTask("Background CLI");
    ASSERT_NE(running, nullptr);
    BPTR second = IDOS->Open(P("second.txt").c_str(), MODE_NEWFILE);
    EXPECT_EQ(IDOS->SystemTags("DosProbe", SYS_Output, second, TAG_DONE), 0);
    IDOS->Close(second);
    IExec->Signal(running, SIGBREAKF_CTRL_C);
    // Let the first one end: it closes its own output.
    while (IExec->FindTask("Background CLI")) IDOS->Delay(1);
    EXPECT_NE(HostRead(H("first.txt")).find("runs=1 "), std::string::npos);
    EXPECT_NE(HostRead(H("second.txt")).find("runs=1 "), std::string::npos);
}

// RunCommand runs a loaded program on the calling process with the given line.
TEST_F(DosProcess, RunCommandRunsASegmentListHere) {
    BPTR seg = IDOS->LoadSeg("C:DosProbe");
    ASSERT_NE(seg, 0) << IDOS->IoErr();
    tavro::ConsoleCapture(true);
    const char line[] = "RC=3 x y z\n";
    EXPECT_EQ(IDOS->RunCommand(seg, 8192, line, sizeof line - 1), 3);
    std::string text = tavro::ConsoleTake();
    tavro::ConsoleCapture(false);
    EXPECT_NE(text.find("words=3 length=11"), std::string::npos) << text;
    EXPECT_EQ(IDOS->GetArgStr(), nullptr); // the caller's argument line is back
    EXPECT_EQ(IDOS->UnLoadSeg(seg), DOSTRUE);
}

TEST_F(DosProcess, TimedRequestersAreAnsweredByTheScriptAndLogged) {
    tavro::TakeRequesterLog();
    tavro::QueueRequesterAnswers({2, -1});
    ULONG args[] = {reinterpret_cast<ULONG>("FILE"), 3};
    LONG first = IDOS->TimedDosRequesterTags(TDR_TitleString, "opener", TDR_FormatString, "Open %s as %ld?",
                                             TDR_ArgArray, args, TDR_GadgetString, "Text|Hex|Cancel",
                                             TDR_Timeout, 60, TDR_ImageType, TDRIMAGE_QUESTION, TAG_DONE);
    LONG second = IDOS->TimedDosRequesterTags(TDR_FormatString, "Waiting", TDR_GadgetString, "Go|Stop", TDR_Timeout,
                                              10, TAG_DONE);
    // With no answer left, the last button.
    LONG third = IDOS->TimedDosRequesterTags(TDR_FormatString, "Sure?", TDR_GadgetString, "Yes|No", TAG_DONE);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, -1); // timed out
    EXPECT_EQ(third, 0);
    std::vector<tavro::RequesterRecord> log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].title, "opener");
    EXPECT_EQ(log[0].text, "Open FILE as 3?");
    EXPECT_EQ(log[0].buttons, (std::vector<std::string>{"Text", "Hex", "Cancel"}));
    EXPECT_EQ(log[1].answer, -1);
    EXPECT_EQ(log[2].text, "Sure?");
    // A time-out answer where no time-out was set is the last button.
    tavro::QueueRequesterAnswers({-1, 9});
    EXPECT_EQ(IDOS->TimedDosRequesterTags(TDR_FormatString, "a", TDR_GadgetString, "A|B", TAG_DONE), 0);
    EXPECT_EQ(IDOS->TimedDosRequesterTags(TDR_FormatString, "b", TDR_GadgetString, "A|B", TAG_DONE), 0);
    tavro::TakeRequesterLog();
}

// System reports of volume trouble go to the responder, or nowhere for a process that
// asked for no requesters.
TEST_F(DosProcess, ErrorReportsHonourTheRequesterWindow) {
    tavro::TakeRequesterLog();
    tavro::QueueRequesterAnswers({1});
    EXPECT_EQ(IDOS->ErrorReport(ERROR_DISK_WRITE_PROTECTED, REPORT_LOCK, ULONG(IDOS->GetCurrentDir()), nullptr), DOSFALSE);
    std::vector<tavro::RequesterRecord> log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].text.find("write protected"), std::string::npos);
    EXPECT_EQ(log[0].buttons, (std::vector<std::string>{"Retry", "Cancel"}));
    Process *me = Self();
    APTR old = me->pr_WindowPtr;
    me->pr_WindowPtr = reinterpret_cast<APTR>(-1);
    EXPECT_EQ(IDOS->ErrorReport(ERROR_NO_DISK, REPORT_INSERT, 0, nullptr), DOSTRUE);
    me->pr_WindowPtr = old;
    EXPECT_TRUE(tavro::TakeRequesterLog().empty());
    EXPECT_EQ(IDOS->IoErr(), ERROR_NO_DISK);
}
