// The application's REXX port: commands sent as REXX messages by name, the standard
// commands, the application's table and fallback hook, return codes and result strings,
// SyncRexx, and RexxSend from the shell driving an application served on its own task.
#include "../../tests/application_fixture.h"
#include "../rexx_port.h"
#include <opened_library.h>
#include <task_harness.h>
#include <proto/rexxsyslib.h>
#include <proto/dos.h>
#include <tavro/host.h>
#include <string>
#include <kel/ids/application.h>

// Drives the REXX port from outside, as another program would, and checks the return codes,
// results and return IDs that come back. The fixture installs the libraries, opens them and points
// these globals at their interfaces, then creates an application whose port is found as DEMO.1.
// Most tests go through Send, which posts a hand-made message, lets the application's loop serve
// it and takes the reply from a port of the fixture's own. The shell test instead serves a second
// application on another task, and the closing test calls the port functions directly. The globals
// are valid from SetUp until TearDown deletes the objects behind them.
struct DOSIFace *IDOS = nullptr;
struct RexxSysIFace *IRexxSys = nullptr;

namespace {

using tavro::testing::OpenedLibrary;

// What one command brought back: the code and string come from the reply message, the return ID
// from the application's loop.
struct Answer {
    LONG rc;
    std::string result; // "<none>" when no result string came
    ULONG returned;     // what the loop returned while serving the command
};

// A fallback hook: notes whether it was handed a REXX message, and answers with a result.
ULONG FallbackHook(Hook *hook, Object *app, APTR arg) {
    // The hook's data starts as null, so 1 means called with a REXX message, 2 called with
    // something else, and null not called at all. The null test comes first so that IsRexxMsg is
    // not asked about a missing message.
    hook->h_Data = reinterpret_cast<APTR>(arg && IRexxSys->IsRexxMsg(static_cast<RexxMsg *>(arg)) ? 1 : 2);
    IIntuition->SetAttrs(app, KELA_Application_RexxString, reinterpret_cast<ULONG>("from the hook"), TAG_DONE);
    return 0;
}

class RexxPortTest : public ApplicationFixture {
protected:
    static void SetUpTestSuite() {
        ApplicationFixture::SetUpTestSuite();
        // The modules have to be in place before SetUp opens rexxsyslib.library and before a shell
        // line runs RexxSend.
        tavro::testing::InstallModule(REXXSYSLIB_LIBRARY_FILE, "Libs/rexxsyslib.library");
        tavro::testing::InstallModule(REXXSEND_PROGRAM_FILE, "C/RexxSend");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36));
    }
    void SetUp() override {
        ApplicationFixture::SetUp();
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 36);
        IDOS = dos_->iface;
        rexx_ = new OpenedLibrary<RexxSysIFace>("rexxsyslib.library", 0);
        IRexxSys = rexx_->iface;
        ASSERT_TRUE(*rexx_);
        // Replies to the hand-made messages arrive here, apart from the application's own port.
        rexxReplies_ = IExec->CreateMsgPort();
        fallback_.h_Entry = reinterpret_cast<HOOKFUNC>(&FallbackHook);
        // The two entries reach different ends in the dispatcher: the first reports return ID 42
        // without a hook, the second has neither marker nor hook and gives KEL_RC_NOHOOK. The null
        // name ends the table.
        commands_[0] = {"answer", KEL_COMMAND_RETURNID, 42, nullptr, {}};
        commands_[1] = {"hookless", nullptr, 0, nullptr, {}};
        commands_[2] = {nullptr, nullptr, 0, nullptr, {}};
        app_ = App({{KELA_Application_Base, Addr("Demo")}, {KELA_Application_Title, Addr("Shown")},
                    {KELA_Application_Commands, Addr(commands_)}});
    }
    void TearDown() override {
        // The applications go first, while the libraries and the reply port they may still use are
        // open; the interfaces behind the globals are closed after that.
        for (Object *app : apps_) Dispose(app);
        apps_.clear();
        for (Object *o : loose_) Dispose(o);
        loose_.clear();
        IExec->DeleteMsgPort(rexxReplies_);
        delete rexx_;
        delete dos_;
        ApplicationFixture::TearDown();
    }

    // Sends the line to the application's port as a REXX command and serves the loop.
    Answer Send(const char *line, bool wantResult = true) {
        RexxMsg *m = IRexxSys->CreateRexxMsg(rexxReplies_, "krx", "DEMO.1");
        // RXFF_RESULT asks for a result string. Without it the same command answers with its code
        // alone.
        m->rm_Action = RXCOMM | (wantResult ? RXFF_RESULT : 0);
        ARG0(m) = IRexxSys->CreateArgstring(line, strlen(line));
        IExec->PutMsg(IExec->FindPort("DEMO.1"), &m->rm_Node);
        Answer a{0, "<none>", 0};
        for (int k = 0; k < 10 && !a.returned; k++) {
            ULONG signals = 0;
            if (!(a.returned = Do(app_, {KELM_Application_NewInput, Addr(&signals)}))) break;
        }
        // GetMsg does not wait, so the command must have been answered while the loop was served;
        // otherwise this is null and the check below fails.
        auto *reply = reinterpret_cast<RexxMsg *>(IExec->GetMsg(rexxReplies_));
        EXPECT_EQ(reply, m) << line << ": replied";
        if (!reply) return a;
        a.rc = reply->rm_Result1;
        // rm_Result2 holds a string just when the code is 0 and one was supplied. It then belongs
        // to the receiver, which copies it and deletes it.
        if (a.rc == 0 && reply->rm_Result2) {
            a.result = reinterpret_cast<const char *>(reply->rm_Result2);
            IRexxSys->DeleteArgstring(reinterpret_cast<STRPTR>(reply->rm_Result2));
        }
        // The argument string and the message remain the sender's and are deleted once the reply
        // is back.
        IRexxSys->DeleteArgstring(ARG0(reply));
        IRexxSys->DeleteRexxMsg(reply);
        return a;
    }
    static std::string ReadAll(const char *name) {
        std::string out;
        BPTR fh = IDOS->Open(name, MODE_OLDFILE);
        // The marker keeps a file that could not be opened apart from an empty one.
        if (!fh) return "<missing>";
        char buffer[256];
        // Read gives 0 at the end and a negative number on failure; both end the loop, and the
        // last, shorter block is added with its true length.
        for (LONG n; (n = IDOS->Read(fh, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
        IDOS->Close(fh);
        return out;
    }

    OpenedLibrary<DOSIFace> *dos_ = nullptr;
    OpenedLibrary<RexxSysIFace> *rexx_ = nullptr;
    MsgPort *rexxReplies_ = nullptr;
    Hook fallback_{};
    KEL_Command commands_[3];
    Object *app_ = nullptr;
};

TEST_F(RexxPortTest, CommandsAnswerWithTheirCodesAndResults) {
    struct Case {
        const char *line;
        bool wantResult;
        LONG rc;
        const char *result;
        ULONG returned;
    } cases[] = {
        {"info title", true, 0, "Shown", 0},
        {"INFO Base", true, 0, "DEMO.1", 0},
        {"info title", false, 0, "<none>", 0}, // no result unless asked for
        {"info nothing", true, KEL_RC_BADARGS, "<none>", 0},
        {"help", true, KEL_RC_BADARGS, "<none>", 0},
        {"nosuch thing", true, KEL_RC_UNKNOWN, "<none>", 0},
        {"answer", true, 0, "<none>", 42},
        {"hookless", true, KEL_RC_NOHOOK, "<none>", 0},
        {"qu", true, 0, "<none>", KELV_Application_ReturnID_Quit}, // an abbreviation of the first match
    };
    // One application serves the cases in turn, so what a command sets is still there for the
    // next.
    for (const Case &c : cases) {
        Answer a = Send(c.line, c.wantResult);
        EXPECT_EQ(a.rc, c.rc) << c.line;
        EXPECT_EQ(a.result, c.result) << c.line;
        EXPECT_EQ(a.returned, c.returned) << c.line;
    }
    // "qu" ran quit without FORCE, so its slot was 0 and the attribute stayed off; the next line
    // gives the switch, in capitals, and turns it on.
    EXPECT_EQ(Get(app_, KELA_Application_ForceQuit), 0u);
    EXPECT_EQ(Send("QUIT FORCE").returned, KELV_Application_ReturnID_Quit);
    EXPECT_EQ(Get(app_, KELA_Application_ForceQuit), 1u);
}

TEST_F(RexxPortTest, HideAndShowArePushedToTheApplication) {
    Send("hide");
    // The change is pushed to the application and not made inside the hook, so the loop has to run
    // on before the attribute can be checked.
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Get(app_, KELA_Application_Iconified), 1u);
    // This is the second name of the show command and shares its hook.
    Send("activate");
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Get(app_, KELA_Application_Iconified), 0u);
}

TEST_F(RexxPortTest, TheFallbackHookGetsTheMessageOfUnknownCommands) {
    // The hook is set here and not in SetUp, so that the table test can still see KEL_RC_UNKNOWN
    // for a word without an entry.
    Set(app_, {{KELA_Application_RexxHook, Addr(&fallback_)}});
    Answer a = Send("whatever you like");
    EXPECT_EQ(a.rc, 0);
    EXPECT_EQ(a.result, "from the hook");
    EXPECT_EQ(fallback_.h_Data, reinterpret_cast<APTR>(1)) << "the hook was handed the message itself";
}

TEST_F(RexxPortTest, HelpWritesBothCommandLists) {
    EXPECT_EQ(Send("help RAM:commands").rc, 0);
    // Rows without a template keep the space after the padded name. "deactivate" has 10 letters,
    // so 2 places of padding and that space make three. The return-ID entry also shows a blank
    // template.
    EXPECT_EQ(ReadAll("RAM:commands"), "Standard-Commands:\n\n"
                                       "Command      Template\n"
                                       "-------      --------\n"
                                       "quit         FORCE/S\n"
                                       "hide         \n"
                                       "deactivate   \n"
                                       "show         \n"
                                       "activate     \n"
                                       "info         ITEM/A\n"
                                       "help         FILE/A\n"
                                       "\n\nCommands for application \"Shown\":\n\n"
                                       "Command      Template\n"
                                       "-------      --------\n"
                                       "answer       \n"
                                       "hookless     \n");
    // The volume does not exist, so opening the file fails and the command answers with its own
    // code.
    EXPECT_EQ(Send("help NOSUCHVOLUME:x").rc, KEL_RC_NOFILE);
}

TEST_F(RexxPortTest, SyncRexxRunsACommandWithoutAMessage) {
    EXPECT_EQ(Do(app_, {KELM_Application_SyncRexx, Addr("info version")}), 0u);
    // The code is negative and comes back as a ULONG, so it is cast to LONG before the comparison.
    EXPECT_EQ(LONG(Do(app_, {KELM_Application_SyncRexx, Addr("frobnicate")})), KEL_RC_UNKNOWN);
    // The call itself gives 0 for a return-ID entry; the 42 is delivered by the next NewInput.
    EXPECT_EQ(Do(app_, {KELM_Application_SyncRexx, Addr("answer")}), 0u);
    EXPECT_EQ(Do(app_, {KELM_Application_NewInput, 0}), 42u) << "the return ID is queued";
}

// The shell's RexxSend talks to an application whose loop runs on a task of its own.
TEST_F(RexxPortTest, RexxSendFromTheShellDrivesAnApplication) {
    Object *served = nullptr;
    std::vector<ULONG> iconified;
    {
        tavro::testing::TaskGroup group;
        tavro::testing::Worker worker(group, "served");
        worker.Run([&] {
            served = New("Application.kel", {{KELA_Application_Base, Addr("Shell")}, {KELA_Application_Title, Addr("Shelled")}});
            if (!served) return;
            // The starting value is neither 0 nor 1, so the first state seen is recorded too and
            // the list begins with 0.
            ULONG signals = 0, last = ULONG(-2);
            for (;;) {
                ULONG id = Do(served, {KELM_Application_NewInput, Addr(&signals)});
                if (id == KELV_Application_ReturnID_Quit) break;
                ULONG now = Get(served, KELA_Application_Iconified);
                // Only changes are noted, so further rounds of the loop in the same state add
                // nothing to the list.
                if (now != last) iconified.push_back(last = now);
                // The task sleeps just when no ID came back and there are signals to wait for.
                // What Wait returns goes into the next NewInput.
                if (!id && signals) signals = IExec->Wait(signals);
            }
            // The application is disposed of on the task that created it, the one its port
            // signals.
            Dispose(served);
        });
        // The worker gets to run first, so that the application and its port exist before the
        // shell commands look for SHELL.1.
        tavro::testing::RunReadyTasks();
        ASSERT_NE(served, nullptr);
        EXPECT_EQ(tavro::RunShellLine("RexxSend >RAM:out SHELL.1 info title"), 0);
        EXPECT_EQ(ReadAll("RAM:out"), "Shelled\n");
        EXPECT_EQ(tavro::RunShellLine("RexxSend >RAM:out SHELL.1 hide"), 0);
        EXPECT_EQ(tavro::RunShellLine("RexxSend >RAM:out SHELL.1 show"), 0);
        EXPECT_EQ(tavro::RunShellLine("RexxSend >RAM:out SHELL.1 info colour"), KEL_RC_BADARGS);
        EXPECT_EQ(ReadAll("RAM:out"), "RexxSend: \"SHELL.1\" answered return code -4 (error 0)\n");
        // The return ID of quit ends the worker's loop, after which the application is disposed
        // of.
        EXPECT_EQ(tavro::RunShellLine("RexxSend >RAM:out SHELL.1 quit"), 0);
    }
    EXPECT_EQ(iconified, (std::vector<ULONG>{0, 1, 0}));
    EXPECT_EQ(IExec->FindPort("SHELL.1"), nullptr) << "the port went with the application";
}

// The port's own messages: replies taken back, and closing, which waits for replies still
// out and answers late commands with 100 and the error variable "99: Port Closed!".
TEST_F(RexxPortTest, ClosingWaitsForRepliesAndRefusesLateCommands) {
    KEL_RexxPort *rp = KELR_InitTRexx("CLOSER", nullptr);
    ASSERT_NE(rp, nullptr);
    EXPECT_STREQ(rp->extension, "rexx");
    EXPECT_STREQ(rp->errorVariable, "CLOSER.LASTERROR");
    EXPECT_NE(KELR_TRexxSignal(rp), 0u);
    ASSERT_EQ(KELR_SendTRexxMsg(rp, "GETCLIP nothing", FALSE), 1u);
    // KELR_GetTRexxMsg does not wait and gives null for an empty queue as well, so without this
    // wait the next check could pass before the reply had come.
    IExec->WaitPort(rp->port);
    EXPECT_EQ(KELR_GetTRexxMsg(rp), nullptr) << "a reply with code 0";
    ASSERT_EQ(KELR_SendTRexxMsg(rp, "nosuchmacro", FALSE), 1u);
    IExec->WaitPort(rp->port);
    EXPECT_EQ(KELR_GetTRexxMsg(rp), kRexxReplyFailed) << "a reply with another code";
    EXPECT_EQ(rp->outstanding, 0);

    // This reply is left uncollected on purpose: closing has to take it back itself, and the count
    // is 1 when KELR_FreeTRexx starts.
    ASSERT_EQ(KELR_SendTRexxMsg(rp, "GETCLIP nothing", FALSE), 1u);
    RexxMsg *late = IRexxSys->CreateRexxMsg(rexxReplies_, "krx", "CLOSER");
    late->rm_Action = RXCOMM;
    // 10 is the length of "info title" without its terminator.
    ARG0(late) = IRexxSys->CreateArgstring("info title", 10);
    IExec->PutMsg(IExec->FindPort("CLOSER"), &late->rm_Node);
    // Both kinds of message meet here: the host's reply is cleaned up and lowers the count, while
    // the late command is answered and goes back to the test.
    KELR_FreeTRexx(rp);
    EXPECT_EQ(IExec->FindPort("CLOSER"), nullptr);
    auto *reply = reinterpret_cast<RexxMsg *>(IExec->GetMsg(rexxReplies_));
    ASSERT_EQ(reply, late);
    EXPECT_EQ(reply->rm_Result1, KEL_RC_CLOSING);
    char error[40] = {};
    // The variable is read through the message that came back, so this has to happen before the
    // message is deleted.
    EXPECT_EQ(IRexxSys->GetRexxVarFromMsg("CLOSER.LASTERROR", error, sizeof error, reply), 0);
    EXPECT_STREQ(error, "99: Port Closed!");
    IRexxSys->DeleteArgstring(ARG0(reply));
    IRexxSys->DeleteRexxMsg(reply);
}

} // namespace
