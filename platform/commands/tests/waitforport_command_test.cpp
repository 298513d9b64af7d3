// C:WaitForPort in a script as a user writes one: a program started with Run is talked to
// on the line after the wait for its port; a port that does not come ends the wait with 5
// and says so, after the time-out.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/dos.h>
#include <dos/dostags.h>
#include <tavro/host.h>
#include <string>
#include <utility>

struct DOSIFace *IDOS = nullptr;

using tavro::testing::OpenedLibrary;
using tavro::testing::SystemTest;

namespace {

class WaitForPortTest : public SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(WAITFORPORT_COMMAND_FILE, "C/WaitForPort");
        tavro::testing::InstallModule(TYPEWISE_PROGRAM_FILE, "C/Typewise");
        tavro::testing::InstallModule(REXXSEND_PROGRAM_FILE, "C/RexxSend");
        tavro::testing::InstallModule(REXXSYSLIB_LIBRARY_FILE, "Libs/rexxsyslib.library");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36)); // dos keeps what its first open makes
    }
    void SetUp() override {
        SystemTest::SetUp();
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 36);
        IDOS = dos_->iface;
        // The REXX library's host stays once started.
        allowLeaks_ = true;
    }
    void TearDown() override {
        delete dos_;
        SystemTest::TearDown();
    }
    // Return code and what the line printed.
    std::pair<LONG, std::string> Run(const std::string &line) {
        BPTR out = IDOS->Open("RAM:wait.out", MODE_NEWFILE);
        const LONG rc = IDOS->SystemTags(line.c_str(), SYS_Input, 0, SYS_Output, out, SYS_Error, out, TAG_DONE);
        IDOS->Close(out);
        return {rc, tavro::testing::ReadDosFile("RAM:wait.out")};
    }
    OpenedLibrary<DOSIFace> *dos_ = nullptr;
};

// The script steps of the docs: the program is started in the background, and the line
// after the wait finds its port whatever the program has done meanwhile.
TEST_F(WaitForPortTest, AScriptTalksToAProgramItStartedOnTheNextLine) {
    BPTR script = IDOS->Open("RAM:steps", MODE_NEWFILE);
    ASSERT_NE(script, BPTR(0));
    const std::string steps = "Run >NIL: Typewise\nWaitForPort TYPEWISE\nRexxSend TYPEWISE Identify RAM:\n";
    IDOS->Write(script, steps.data(), LONG(steps.size()));
    IDOS->Close(script);
    const auto ran = Run("Execute RAM:steps");
    EXPECT_EQ(ran.first, 0);
    // Run names the new process ("[CLI n]"), then RexxSend prints Typewise's answer.
    EXPECT_EQ(ran.second.substr(ran.second.find(']') + 1), "\ndisk\n") << ran.second;
    IExec->Forbid();
    if (MsgPort *port = IExec->FindPort("TYPEWISE")) IExec->Signal(static_cast<Task *>(port->mp_SigTask), SIGBREAKF_CTRL_C);
    IExec->Permit();
    for (int i = 0; i < 100 && IExec->FindPort("TYPEWISE"); i++) IDOS->Delay(1);
    EXPECT_EQ(IExec->FindPort("TYPEWISE"), nullptr);
}

TEST_F(WaitForPortTest, APortThatIsThereOrDoesNotComeAndBadTimeOuts) {
    MsgPort *port = IExec->CreateMsgPort();
    ASSERT_NE(port, nullptr);
    port->mp_Node.ln_Name = const_cast<STRPTR>("WAITTEST");
    IExec->AddPort(port);
    struct Case {
        const char *line;
        LONG rc;
        const char *said;
    } cases[] = {
        {"WaitForPort WAITTEST", 0, ""},
        {"WaitForPort WAITTEST TIMEOUT=0", 0, ""},
        {"WaitForPort NOPORT", 5, "WaitForPort: no public port \"NOPORT\" after 10 seconds\n"},
        {"WaitForPort NOPORT TIMEOUT=1", 5, "WaitForPort: no public port \"NOPORT\" after 1 second\n"},
        {"WaitForPort NOPORT TIMEOUT=0", 5, "WaitForPort: no public port \"NOPORT\" after 0 seconds\n"},
        {"WaitForPort waittest TIMEOUT=0", 5, "WaitForPort: no public port \"waittest\" after 0 seconds\n"},
        {"WaitForPort NOPORT TIMEOUT=-1", 10, "WaitForPort: TIMEOUT is a number of seconds from 0 to 86400\n"},
        {"WaitForPort NOPORT TIMEOUT=86401", 10, "WaitForPort: TIMEOUT is a number of seconds from 0 to 86400\n"},
        {"WaitForPort", 10, "WaitForPort: required argument missing\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const UQUAD before = tavro::ClockMicros();
        EXPECT_EQ(Run(c.line), std::make_pair(c.rc, std::string(c.said)));
        // A port that does not come is waited for the whole time-out (of the virtual clock).
        if (c.rc == 5) {
            const std::string said = c.said;
            const UQUAD seconds = std::stoul(said.substr(said.find("after ") + 6));
            EXPECT_GE(tavro::ClockMicros() - before, seconds * 1000000);
        }
    }
    IExec->RemPort(port);
    IExec->DeleteMsgPort(port);
}

} // namespace
