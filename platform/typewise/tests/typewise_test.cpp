// Typewise started from the shell and asked through its REXX port "TYPEWISE": the default
// icon each kind of object gets, Flush after a default icon was stored, and messages it
// must refuse.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/dos.h>
#include <proto/rexxsyslib.h>
#include <tavro/host.h>
#include <string>

// Runs the real program in the emulated system and talks to it by messages, as another program
// would. SetUp starts a fresh Typewise for each test, so its memory of stored icons begins empty,
// and TearDown stops it with Ctrl-C and waits for its ports to go. In between, Ask carries one
// command line to the port and blocks until the reply is back. The program looks up default icons
// in ENV:Sys, where the tests store empty ones to steer its answers.
struct DOSIFace *IDOS = nullptr;

using tavro::testing::OpenedLibrary;
using tavro::testing::SystemTest;

namespace {

// The error is kept for failures only, since on success the same message field carries the result
// string.
struct Reply {
    LONG rc, error;
    std::string result;
};

class TypewiseTest : public SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(TYPEWISE_PROGRAM_FILE, "C/Typewise");
        tavro::testing::InstallModule(REXXSEND_PROGRAM_FILE, "C/RexxSend");
        tavro::testing::InstallModule(REXXSYSLIB_LIBRARY_FILE, "Libs/rexxsyslib.library");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36)); // dos keeps what its first open makes
    }
    void SetUp() override {
        SystemTest::SetUp();
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 36);
        IDOS = dos_->iface;
        rexx_ = new OpenedLibrary<RexxSysIFace>("rexxsyslib.library", 0);
        ASSERT_EQ(tavro::RunShellLine("Run >NIL: Typewise"), 0);
        // Run returns while the program is still starting, so its port is polled for, one tick at
        // a time and at most 100 times.
        for (int i = 0; i < 100 && !IExec->FindPort("TYPEWISE"); i++) IDOS->Delay(1);
        ASSERT_NE(IExec->FindPort("TYPEWISE"), nullptr);
        ASSERT_NE(IExec->FindPort("typewise"), nullptr);
    }
    void TearDown() override {
        // Without Forbid the program could close the port and exit between the lookup and the
        // signal, leaving a stale task pointer.
        IExec->Forbid();
        if (MsgPort *port = IExec->FindPort("TYPEWISE")) IExec->Signal(static_cast<Task *>(port->mp_SigTask), SIGBREAKF_CTRL_C);
        IExec->Permit();
        for (int i = 0; i < 100 && IExec->FindPort("TYPEWISE"); i++) IDOS->Delay(1);
        // The program closes this port before "TYPEWISE", so once the wait above has seen that one
        // go, this one must be gone too.
        EXPECT_EQ(IExec->FindPort("typewise"), nullptr);
        // Held by pointer so that both libraries close here, before the base class takes the
        // system down.
        delete rexx_;
        delete dos_;
        SystemTest::TearDown();
    }
    void Write(const char *name, const std::string &bytes) {
        BPTR f = IDOS->Open(name, MODE_NEWFILE);
        ASSERT_NE(f, 0) << name;
        IDOS->Write(f, bytes.data(), LONG(bytes.size()));
        IDOS->Close(f);
    }
    Reply Ask(const char *command) {
        RexxSysIFace *rexx = rexx_->iface;
        MsgPort *reply = IExec->CreateMsgPort();
        RexxMsg *rm = rexx->CreateRexxMsg(reply, nullptr, nullptr);
        rm->rm_Action = RXCOMM | RXFF_RESULT;
        ARG0(rm) = rexx->CreateArgstring(command, ULONG(strlen(command)));
        IExec->PutMsg(IExec->FindPort("TYPEWISE"), &rm->rm_Node);
        IExec->WaitPort(reply);
        IExec->GetMsg(reply);
        Reply r{rm->rm_Result1, rm->rm_Result1 ? rm->rm_Result2 : 0, {}};
        // With RXFF_RESULT set, a successful reply hands over an argstring that now belongs to the
        // receiver: it is copied out, then deleted.
        if (!r.rc && rm->rm_Result2) {
            auto text = reinterpret_cast<STRPTR>(rm->rm_Result2);
            r.result.assign(text, rexx->LengthArgstring(text));
            rexx->DeleteArgstring(text);
        }
        rexx->DeleteArgstring(ARG0(rm));
        rexx->DeleteRexxMsg(rm);
        IExec->DeleteMsgPort(reply);
        return r;
    }
    OpenedLibrary<DOSIFace> *dos_ = nullptr;
    OpenedLibrary<RexxSysIFace> *rexx_ = nullptr;
};

TEST_F(TypewiseTest, NamesTheDefaultIconOfEachKind) {
    IDOS->UnLock(IDOS->CreateDir("RAM:My Drawer"));
    IDOS->UnLock(IDOS->CreateDir("ENV:Sys"));
    // Empty files are enough, as the program checks only that the icon can be locked.
    for (const char *kind : {"ilbm", "guide", "text"}) Write(("ENV:Sys/def_" + std::string(kind) + ".info").c_str(), "");
    // The length is given because the FORM size holds zero bytes, which would end the string
    // early: 4 + 4 + 4 = 12.
    Write("RAM:My Drawer/picture", std::string("FORM\0\0\0\x04ILBM", 12));
    // The literal is split before the 8, which would otherwise be read as another digit of the hex
    // escape.
    Write("RAM:sound", std::string("FORM\0\0\0\x04" "8SVX", 12)); // no def_8svx: the built-in one
    Write("RAM:manual", "@database manual\n@node main\n");
    Write("RAM:notes", "a line\n\tand another\n");
    Write("RAM:program", std::string("\x7F" "ELF\x01\x02\x01", 7));
    Write("RAM:data", std::string("\x01\x02\x00\x7F", 4));
    Write("RAM:empty", "");

    struct Case {
        const char *command;
        LONG rc;
        const char *result;
    } cases[] = {
        {"Identify \"RAM:My Drawer/picture\"", 0, "ilbm"},
        {"identify RAM:sound", 0, "project"},
        {"Identify RAM:manual", 0, "guide"},
        {"Identify RAM:notes", 0, "text"},
        {"Identify RAM:program", 0, "tool"},
        {"Identify RAM:data", 0, "project"},
        {"Identify RAM:empty", 0, "project"},
        {"Identify \"RAM:My Drawer\"", 0, "drawer"},
        {"Identify RAM:", 0, "disk"},
        {"Identify RAM:nothing", RC_ERROR, ""},
        {"Identify", RC_ERROR, ""},
        {"Format DH0:", RC_ERROR, ""},
        {"", RC_ERROR, ""},
    };
    for (const Case &c : cases) {
        Reply r = Ask(c.command);
        EXPECT_EQ(r.rc, c.rc) << c.command;
        EXPECT_EQ(r.result, c.result) << c.command;
    }
    // The loop compares only rc and result; this shows that the dos error code reaches the sender
    // as well.
    EXPECT_EQ(Ask("Identify RAM:nothing").error, ERROR_OBJECT_NOT_FOUND);
}

// The first question makes the program remember that 8svx has no stored icon. Saving one does not
// change that answer until Flush empties the memory and the next question looks in ENV:Sys again.
TEST_F(TypewiseTest, FlushSeesANewlyStoredDefaultIcon) {
    Write("RAM:sound", std::string("FORM\0\0\0\x04" "8SVX", 12));
    EXPECT_EQ(Ask("Identify RAM:sound").result, "project");
    IDOS->UnLock(IDOS->CreateDir("ENV:Sys"));
    Write("ENV:Sys/def_8svx.info", "");
    EXPECT_EQ(Ask("Identify RAM:sound").result, "project"); // what it knew
    EXPECT_EQ(Ask("Flush").rc, 0);
    EXPECT_EQ(Ask("Identify RAM:sound").result, "8svx");
    // From the shell, as a user would ask; a second copy does not start.
    EXPECT_EQ(tavro::RunShellLine("RexxSend >RAM:out TYPEWISE Identify RAM:sound"), 0);
    BPTR f = IDOS->Open("RAM:out", MODE_OLDFILE);
    // Zeroed and read one byte short, so the text stays terminated.
    char text[32] = {};
    IDOS->Read(f, text, sizeof text - 1);
    IDOS->Close(f);
    EXPECT_STREQ(text, "8svx\n");
    // The copy started by SetUp still owns the port, so this one finds it and leaves with a
    // warning.
    EXPECT_EQ(tavro::RunShellLine("Typewise >RAM:out"), RETURN_WARN);
}

TEST_F(TypewiseTest, RefusesWhatIsNoCommandMessage) {
    MsgPort *reply = IExec->CreateMsgPort();
    Message shortMessage = {};
    // Shorter than a RexxMsg, so there are no result fields to write into; the message must simply
    // come back.
    shortMessage.mn_Length = sizeof shortMessage;
    shortMessage.mn_ReplyPort = reply;
    IExec->PutMsg(IExec->FindPort("TYPEWISE"), &shortMessage);
    IExec->WaitPort(reply);
    EXPECT_EQ(IExec->GetMsg(reply), &shortMessage);

    // A message of the right size that the library did not make is answered with an error.
    RexxMsg forged = {};
    forged.rm_Node.mn_Length = sizeof forged;
    forged.rm_Node.mn_ReplyPort = reply;
    // Action and argument look like a valid Flush, so the library's own check of the message is
    // what must stop it. The argument is a plain C string without the length an argstring carries
    // in front of its text, so measuring it as one would read foreign memory. It goes to
    // "typewise" to show that the second port is served by the same rules.
    forged.rm_Action = RXCOMM;
    ARG0(&forged) = const_cast<STRPTR>("Flush");
    IExec->PutMsg(IExec->FindPort("typewise"), &forged.rm_Node);
    IExec->WaitPort(reply);
    EXPECT_EQ(IExec->GetMsg(reply), &forged.rm_Node);
    EXPECT_EQ(forged.rm_Result1, RC_FATAL);
    IExec->DeleteMsgPort(reply);
}

} // namespace
