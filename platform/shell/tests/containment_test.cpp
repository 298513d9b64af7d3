// A program's fault ends the program, not the system: commands that write through a null
// pointer, abort, overflow their stack or run an illegal instruction fail with a report
// on their console while the shell and its script go on; exit() ends only the program
// with its code; the stack size a command asks for is the one it gets.
#include <system_fixture.h>
#include <tavro/library_interface.h>
#include <proto/dos.h>
#include <dos/dostags.h>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

struct DOSIFace *IDOS = nullptr;

using tavro::testing::SystemTest;

namespace {

std::string ReadHost(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteHost(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class Containment : public SystemTest {
protected:
    static void SetUpTestSuite() {
        dosBase_.open("dos.library", 0);
        IDOS = dosBase_.get();
        ASSERT_NE(IDOS, nullptr);
        tavro::testing::InstallModule(FAULT_PROBE_PROGRAM_FILE, "C/FaultProbe");
    }
    static void TearDownTestSuite() { dosBase_.close(); }
    void SetUp() override {
        SystemTest::SetUp();
        // A faulted program leaves what it held (its loaded copy's memory, its streams'
        // buffers): that is the price of ending it from outside.
        allowLeaks_ = true;
    }

    using Result = tavro::testing::ShellRun;
    static Result Run(const std::string &line) { return tavro::testing::RunShellCaptured(line); }
    static inline tavro::LibraryInterface<DOSIFace> dosBase_;
};

TEST_F(Containment, AFaultingCommandFailsWithAReportAndTheShellGoesOn) {
    struct Case {
        const char *line;
        long rc;
        const char *report; // what the console shows; empty: no report
    };
    const Case cases[] = {
        {"FaultProbe NULL\n", 20, "\"FaultProbe\" in \"Shell Process\": software failure: invalid memory access (SIGSEGV at 0x00000000"},
        {"FaultProbe ABORT\n", 20, "software failure: abort (SIGABRT"},
        {"FaultProbe RECURSE\n", 20, "software failure: stack overflow (SIGSEGV"},
        {"FaultProbe ILLEGAL\n", 20, "software failure: illegal instruction (SIGILL"},
        {"FaultProbe FORBIDNULL\n", 20, "software failure: invalid memory access"},
        {"FaultProbe EXIT 3\n", 3, ""},
        {"FaultProbe _EXIT 7\n", 7, ""},
        {"FaultProbe EXIT 0\n", 0, ""},
    };
    tavro::DebugCapture(true);
    tavro::DebugTake();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        Result r = Run(c.line);
        EXPECT_EQ(r.rc, c.rc) << r.out;
        EXPECT_EQ(r.out.find("FaultProbe"), 0u) << "the program ran: " << r.out;
        EXPECT_EQ(r.out.find("returns"), std::string::npos) << "it did not go on past its end: " << r.out;
        const std::string log = tavro::DebugTake();
        if (*c.report) {
            EXPECT_NE(r.out.find(c.report), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("; it was ended\n"), std::string::npos) << r.out;
            EXPECT_NE(log.find(c.report), std::string::npos) << log;
        } else {
            EXPECT_EQ(r.out.find("software failure"), std::string::npos) << r.out;
        }
        // The shell and the system go on: switching and interrupts work as before.
        EXPECT_EQ(SysBase->TDNestCnt, -1);
        EXPECT_EQ(SysBase->IDNestCnt, -1);
        Result next = Run("Echo ALIVE\n");
        EXPECT_EQ(next.rc, 0);
        EXPECT_EQ(next.out, "ALIVE\n");
    }
    tavro::DebugCapture(false);
    // Background shells and the timer still run after all of that.
    EXPECT_EQ(Run("Run >T:bg Echo later\n").rc, 0);
    for (int i = 0; i < 200 && ReadHost(tavro::HostPath("T:bg")) != "later\n"; i++) IDOS->Delay(1);
    EXPECT_EQ(ReadHost(tavro::HostPath("T:bg")), "later\n");
}

// The semaphores a faulting program held are given back when it is ended, so the tasks
// waiting for them go on.
ULONG gTakenByAnother = 0;
ULONG TakesTheLock(ULONG sem) {
    IExec->ObtainSemaphore(reinterpret_cast<SignalSemaphore *>(sem));
    gTakenByAnother++;
    IExec->ReleaseSemaphore(reinterpret_cast<SignalSemaphore *>(sem));
    return 0;
}

TEST_F(Containment, AFaultingProgramGivesBackTheSemaphoresItHeld) {
    SignalSemaphore lock{};
    lock.ss_Link.ln_Name = const_cast<char *>("FaultProbe lock");
    IExec->AddSemaphore(&lock);
    for (const char *line : {"FaultProbe SEMNULL 0\n", "FaultProbe SEMNULL 1\n"}) { // exclusive twice; shared
        SCOPED_TRACE(line);
        Result r = Run(line);
        EXPECT_EQ(r.rc, 20) << r.out;
        EXPECT_NE(r.out.find("software failure: invalid memory access"), std::string::npos) << r.out;
        EXPECT_EQ(lock.ss_Owner, nullptr);
        EXPECT_EQ(lock.ss_NestCount, 0);
        // Another task takes it at once.
        gTakenByAnother = 0;
        const TagItem tags[] = {{AT_Param1, ULONG(&lock)}, {TAG_DONE, 0}};
        ASSERT_NE(IExec->CreateTask("takes the lock", 5, reinterpret_cast<APTR>(&TakesTheLock), 16384, tags), nullptr);
        for (int i = 0; i < 100 && !gTakenByAnother; i++) IDOS->Delay(1);
        EXPECT_EQ(gTakenByAnother, 1u);
    }
    // A hold taken before the run that faults stays: the program around it still holds
    // the lock once, and gives it back itself.
    Result r = Run("FaultProbe SEMOUTER\n");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("FaultProbe inner run answered 20; held 1 times, by this task: yes\n"), std::string::npos) << r.out;
    EXPECT_EQ(lock.ss_NestCount, 0);
    IExec->RemSemaphore(&lock);
}

TEST_F(Containment, EveryWayOfRunningACommandContainsItsFault) {
    // SystemTags: the caller gets the failure and goes on.
    BPTR out = IDOS->Open("T:sys.out", MODE_NEWFILE);
    ASSERT_NE(out, 0);
    // The report goes to the error output of the run.
    LONG rc = IDOS->SystemTags("FaultProbe NULL", SYS_Output, out, SYS_Error, out, TAG_DONE);
    IDOS->Close(out);
    EXPECT_EQ(rc, 20);
    EXPECT_NE(ReadHost(tavro::HostPath("T:sys.out")).find("software failure: invalid memory access"), std::string::npos);
    out = IDOS->Open("T:sys.out", MODE_NEWFILE);
    EXPECT_EQ(IDOS->SystemTags("FaultProbe EXIT 9", SYS_Output, out, TAG_DONE), 9);
    IDOS->Close(out);

    // Execute: a script goes on past a program that faulted (the fault is reported; the
    // failure is no code the program chose), and still stops at its fail level when a
    // program answers a code that high itself.
    WriteHost(tavro::HostPath("T:goes-on"), "FaultProbe RECURSE\nFaultProbe ABORT\nEcho ALIVE\n");
    Result r = Run("Execute T:goes-on\n");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("stack overflow"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("abort"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ALIVE\n"), std::string::npos) << r.out;
    WriteHost(tavro::HostPath("T:stops"), "FaultProbe EXIT 20\nEcho NOT REACHED\n");
    r = Run("Execute T:stops\n");
    EXPECT_EQ(r.rc, 20);
    EXPECT_EQ(r.out.find("NOT REACHED"), std::string::npos) << r.out;

    // A fault deep inside Forbid and Disable leaves the shell's later commands no nesting.
    WriteHost(tavro::HostPath("T:nest"), "FaultProbe FORBIDNULL 200\nFaultProbe NEST\n");
    r = Run("Execute T:nest\n");
    EXPECT_NE(r.out.find("FaultProbe nesting -1 -1\n"), std::string::npos) << r.out;

    // Run: the background shell's command fails; the system does not notice.
    EXPECT_EQ(Run("Run >T:bg FaultProbe ILLEGAL\n").rc, 0);
    for (int i = 0; i < 300 && ReadHost(tavro::HostPath("T:bg")).find("it was ended") == std::string::npos; i++)
        IDOS->Delay(1);
    EXPECT_NE(ReadHost(tavro::HostPath("T:bg")).find("illegal instruction"), std::string::npos);
    for (int i = 0; i < 300 && IExec->FindTask("Background CLI"); i++) IDOS->Delay(1);
    EXPECT_EQ(IExec->FindTask("Background CLI"), nullptr);

    // A plain task of the program faults: the task ends, the program goes on.
    tavro::DebugCapture(true);
    tavro::DebugTake();
    r = Run("FaultProbe TASK\n");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("FaultProbe TASK returns"), std::string::npos) << r.out;
    EXPECT_NE(tavro::DebugTake().find("task \"FaultProbe task\": software failure: invalid memory access"),
              std::string::npos);
    tavro::DebugCapture(false);
}

// A process made with an entry of its own (not a command) is contained the same way, and
// still gives back what it owns: its creator hears of its end.
LONG FaultingEntry() {
    *static_cast<volatile int *>(nullptr) = 1;
    return 0;
}

TEST_F(Containment, AProcessEntryThatFaultsEndsTheProcess) {
    BPTR out = IDOS->Open("T:proc.out", MODE_NEWFILE);
    ASSERT_NE(out, 0);
    Process *pr = IDOS->CreateNewProcTags(NP_Entry, reinterpret_cast<ULONG>(FaultingEntry), NP_Name,
                                          reinterpret_cast<ULONG>("Faulting entry"), NP_Output, out,
                                          NP_CloseOutput, TRUE, NP_Synchronous, TRUE, TAG_DONE);
    ASSERT_NE(pr, nullptr);
    EXPECT_NE(ReadHost(tavro::HostPath("T:proc.out")).find("\"Faulting entry\": software failure: invalid memory access"),
              std::string::npos);
    EXPECT_EQ(IExec->FindTask("Faulting entry"), nullptr);
}

// A command whose process ends in the middle of it (DeleteTask(NULL) inside the program)
// gives back the stack it ran on: such ends one after another keep to the same stacks
// instead of taking fresh address space each time.
TEST_F(Containment, AProcessThatEndsInsideACommandGivesBackItsStack) {
    BPTR seg = IDOS->LoadSeg("C:FaultProbe");
    ASSERT_NE(seg, 0);
    std::set<unsigned long> stacks; // by the megabyte
    for (int i = 0; i < 40; i++) {
        SCOPED_TRACE(i);
        IExec->SetSignal(0, SIGF_CHILD);
        BPTR out = IDOS->Open("T:ends.out", MODE_NEWFILE);
        ASSERT_NE(out, 0);
        Process *pr = IDOS->CreateNewProcTags(NP_Seglist, seg, NP_FreeSeglist, FALSE, NP_Arguments,
                                              reinterpret_cast<ULONG>("ENDTASK\n"), NP_Name,
                                              reinterpret_cast<ULONG>("Ends inside"), NP_Output, out,
                                              NP_NotifyOnDeath, TRUE, TAG_DONE);
        ASSERT_NE(pr, nullptr);
        bool ended = false;
        for (int polls = 0; !ended && polls < 500; polls++) {
            ended = IExec->SetSignal(0, SIGF_CHILD) & SIGF_CHILD;
            if (!ended) IDOS->Delay(1);
        }
        ASSERT_TRUE(ended);
        IDOS->Close(out);
        const std::string said = ReadHost(tavro::HostPath("T:ends.out"));
        unsigned long at = 0;
        ASSERT_EQ(sscanf(said.c_str(), "FaultProbe ENDTASK\nFaultProbe stack at %lx", &at), 1) << said;
        stacks.insert(at >> 20);
    }
    EXPECT_LE(stacks.size(), 4u);
    for (int i = 0; i < 100 && IExec->FindTask("Ends inside"); i++) IDOS->Delay(1);
    EXPECT_EQ(IExec->FindTask("Ends inside"), nullptr);
    IDOS->UnLoadSeg(seg);
}

TEST_F(Containment, ACommandRunsOnTheStackItAsksFor) {
    // Three thousand kilobyte frames overflow the default command stack and fit in the
    // stack a shell's Stack command gives its later commands.
    Result r = Run("FaultProbe DEEP 3000\n");
    EXPECT_EQ(r.rc, 20);
    EXPECT_NE(r.out.find("stack overflow"), std::string::npos) << r.out;
    WriteHost(tavro::HostPath("T:deep"), "Stack 4000000\nFaultProbe DEEP 3000\n");
    r = Run("Execute T:deep\n");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("FaultProbe DEEP returns"), std::string::npos) << r.out;
    // A command started in the background gets the Stack of the shell that started it.
    WriteHost(tavro::HostPath("T:deep"), "Stack 4000000\nRun >T:bgdeep FaultProbe DEEP 3000\n");
    EXPECT_EQ(Run("Execute T:deep\n").rc, 0);
    for (int i = 0; i < 300 && ReadHost(tavro::HostPath("T:bgdeep")).find("FaultProbe DEEP") == std::string::npos; i++)
        IDOS->Delay(1);
    for (int i = 0; i < 300 && IExec->FindTask("Background CLI"); i++) IDOS->Delay(1);
    EXPECT_NE(ReadHost(tavro::HostPath("T:bgdeep")).find("FaultProbe DEEP returns"), std::string::npos)
        << ReadHost(tavro::HostPath("T:bgdeep"));
    // A size no command can be given is refused at once.
    r = Run("Stack 300000000\n");
    EXPECT_EQ(r.rc, 10) << r.out;
    // RunCommand's own figure counts the same way.
    BPTR seg = IDOS->LoadSeg("C:FaultProbe");
    ASSERT_NE(seg, 0);
    BPTR nil = IDOS->Open("NIL:", MODE_NEWFILE);
    BPTR old = IDOS->SelectOutput(nil);
    const char args[] = "DEEP 3000\n";
    EXPECT_EQ(IDOS->RunCommand(seg, 4000000, args, sizeof args - 1), 0);
    EXPECT_EQ(IDOS->RunCommand(seg, 16384, args, sizeof args - 1), 20);
    // A stack no one can have is refused, and the command does not run.
    EXPECT_EQ(IDOS->RunCommand(seg, 0xFFFFFFF0u, args, sizeof args - 1), -1);
    EXPECT_EQ(IDOS->IoErr(), ERROR_NO_FREE_STORE);
    IDOS->SelectOutput(old);
    IDOS->Close(nil);
    IDOS->UnLoadSeg(seg);
}

} // namespace
