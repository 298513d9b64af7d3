// A program started with Run while the shell goes on: it gets the processor without the
// shell waiting, and its first open of rexxsyslib.library at the same time as the shell's
// starts the library (and its host process) once. Its own binary: the library must not
// have been opened before.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/dos.h>
#include <tavro/host.h>
#include <string>

struct DOSIFace *IDOS = nullptr;

using tavro::testing::OpenedLibrary;
using tavro::testing::SystemTest;

namespace {

class RexxBackground : public SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(REXXSYSLIB_LIBRARY_FILE, "Libs/rexxsyslib.library");
        tavro::testing::InstallModule(REXXSEND_PROGRAM_FILE, "C/RexxSend");
        tavro::testing::InstallModule(TYPEWISE_PROGRAM_FILE, "C/Typewise");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36)); // dos keeps what its first open makes
    }
};

std::string ReadAll(const char *name) { return tavro::testing::ReadDosFile(name); }

TEST_F(RexxBackground, AProgramStartedWithRunServesWhileTheShellGoesOn) {
    OpenedLibrary<DOSIFace> dos("dos.library", 36);
    IDOS = dos.iface;
    IExec->Forbid();
    ASSERT_EQ(IExec->FindName(&SysBase->LibList, "rexxsyslib.library"), nullptr) << "opened before the test";
    IExec->Permit();
    IDOS->UnLock(IDOS->CreateDir("RAM:My Drawer"));

    // Typewise opens the library while the shell's RexxSend is starting it.
    ASSERT_EQ(tavro::RunShellLine("Run >NIL: Typewise"), 0);
    EXPECT_EQ(tavro::RunShellLine("RexxSend >RAM:out NOPORT x"), RETURN_ERROR);
    EXPECT_EQ(ReadAll("RAM:out"), "RexxSend: no public port \"NOPORT\"\n");
    IExec->Forbid();
    int hosts = 0;
    for (Node *n = SysBase->PortList.lh_Head; n->ln_Succ; n = n->ln_Succ) hosts += std::string(n->ln_Name ? n->ln_Name : "") == "REXX";
    IExec->Permit();
    EXPECT_EQ(hosts, 1) << "the library's host was started more than once";

    // The shell keeps running commands and never waits: Typewise gets on meanwhile.
    int tries = 0;
    while (tries < 20 && tavro::RunShellLine("RexxSend >NIL: TYPEWISE Flush") != 0) tries++;
    EXPECT_LT(tries, 20) << "Typewise never got the processor";
    EXPECT_EQ(tavro::RunShellLine("RexxSend >RAM:out TYPEWISE Identify \"RAM:My Drawer\""), 0);
    EXPECT_EQ(ReadAll("RAM:out"), "drawer\n");

    IExec->Forbid();
    if (MsgPort *port = IExec->FindPort("TYPEWISE")) IExec->Signal(static_cast<Task *>(port->mp_SigTask), SIGBREAKF_CTRL_C);
    IExec->Permit();
    for (int i = 0; i < 100 && IExec->FindPort("TYPEWISE"); i++) IDOS->Delay(1);
    EXPECT_EQ(IExec->FindPort("TYPEWISE"), nullptr);
}

} // namespace
