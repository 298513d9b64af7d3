// varset run by the shell against the REXX host of rexxsyslib.library: what it sets and
// removes in the clip list, how it lists it, and how it refuses what it cannot do.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/dos.h>
#include <proto/rexxsyslib.h>
#include <dos/dostags.h>
#include <rexx/storage.h>
#include <tavro/host.h>
#include <cstring>
#include <map>
#include <string>

struct DOSIFace *IDOS = nullptr;
struct RexxSysIFace *IRexxSys = nullptr;

using tavro::testing::OpenedLibrary;

namespace {

using Clips = std::map<std::string, std::string>;

class Varset : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(REXXSYSLIB_LIBRARY_FILE, "Libs/rexxsyslib.library");
        tavro::testing::InstallModule(VARSET_PROGRAM_FILE, "C/varset");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36)); // dos keeps what its first open makes
    }
    void SetUp() override {
        SystemTest::SetUp();
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 36);
        IDOS = dos_->iface;
        rexx_ = new OpenedLibrary<RexxSysIFace>("rexxsyslib.library", 0);
        IRexxSys = rexx_->iface;
        ASSERT_TRUE(*rexx_);
    }
    void TearDown() override {
        ClearClips();
        delete rexx_;
        delete dos_;
        SystemTest::TearDown();
    }
    static long Run(const std::string &line) { return tavro::RunShellLine(line + " >RAM:out *>RAM:err"); }
    static std::string ReadAll(const char *name) { return tavro::testing::ReadDosFile(name); }
    static void WriteFile(const char *name, const std::string &text) {
        BPTR fh = IDOS->Open(name, MODE_NEWFILE);
        ASSERT_NE(fh, 0);
        IDOS->Write(fh, text.data(), LONG(text.size()));
        IDOS->Close(fh);
    }
    Clips ClipsInBase() {
        Clips out;
        auto *base = reinterpret_cast<RxsLib *>(rexx_->base);
        IRexxSys->LockRexxBase(0);
        for (Node *n = base->rl_ClipList.lh_Head; n->ln_Succ; n = n->ln_Succ) {
            auto value = reinterpret_cast<CONST_STRPTR>(reinterpret_cast<RexxRsrc *>(n)->rr_Arg1);
            out[n->ln_Name] = std::string(value, IRexxSys->LengthArgstring(value));
        }
        IRexxSys->UnlockRexxBase(0);
        return out;
    }
    // Sets or removes a clip as any REXX program would, with a value that may hold any byte.
    static LONG SendToHost(LONG action, const std::string &name, const std::string &value) {
        MsgPort *reply = IExec->CreateMsgPort();
        RexxMsg *msg = IRexxSys->CreateRexxMsg(reply, nullptr, nullptr);
        msg->rm_Action = action;
        msg->rm_Args[0] = IRexxSys->CreateArgstring(name.data(), ULONG(name.size()));
        if (action == RXADDCON) msg->rm_Args[1] = IRexxSys->CreateArgstring(value.data(), ULONG(value.size()));
        IExec->Forbid();
        IExec->PutMsg(IExec->FindPort("REXX"), &msg->rm_Node);
        IExec->Permit();
        IExec->WaitPort(reply);
        IExec->GetMsg(reply);
        LONG rc = msg->rm_Result1;
        IRexxSys->ClearRexxMsg(msg, 2);
        IRexxSys->DeleteRexxMsg(msg);
        IExec->DeleteMsgPort(reply);
        return rc;
    }
    static void SetClip(const char *name, const std::string &value) { EXPECT_EQ(SendToHost(RXADDCON, name, value), 0); }
    void ClearClips() {
        for (auto &[name, value] : ClipsInBase()) SendToHost(RXREMCON, name, "");
    }
    // Runs varset in a process of its own, so a test can set its signals before it runs.
    // Answers the process's return code and its secondary result.
    std::pair<long, LONG> RunProcess(bool shell, Message *startup, ULONG signalsFirst) {
        BPTR seg = IDOS->LoadSeg("C:varset");
        EXPECT_NE(seg, 0);
        static long result;
        result = -1;
        auto exitCode = [](LONG rc, LONG) -> LONG { return result = rc; };
        IExec->SetSignal(0, SIGF_CHILD);
        BPTR out = IDOS->Open("RAM:out", MODE_NEWFILE);
        Process *p = IDOS->CreateNewProcTags(NP_Seglist, seg, NP_FreeSeglist, TRUE, NP_Name, "varset", NP_Cli, shell,
                                             NP_Priority, -1, NP_Output, out, NP_CloseOutput, TRUE, NP_Arguments, "\n",
                                             NP_StartupMsg, startup, NP_NotifyOnDeath, TRUE,
                                             NP_ExitCode, static_cast<LONG (*)(LONG, LONG)>(exitCode), TAG_DONE);
        EXPECT_NE(p, nullptr);
        if (!p) return {-1, 0};
        tavro::HoldTask(&p->pr_Task);
        if (signalsFirst) IExec->Signal(&p->pr_Task, signalsFirst);
        IExec->Wait(SIGF_CHILD);
        LONG secondary = p->pr_Result2;
        tavro::ReleaseTask(&p->pr_Task);
        return {result, secondary};
    }
    OpenedLibrary<DOSIFace> *dos_ = nullptr;
    OpenedLibrary<RexxSysIFace> *rexx_ = nullptr;
};

TEST_F(Varset, SetsTheClipFromTheWaysANameAndValueCanBeWritten) {
    struct Case {
        const char *line;
        Clips expected;
    } cases[] = {
        {"varset a b", {{"a", "b"}}},
        {"varset a \"b c\"", {{"a", "b c"}}},
        {"varset \"a=b c\"", {{"a", "b c"}}},
        {"varset a = two words", {{"a", "two words"}}},
        {"varset a \"one two\" \"three four\"", {{"a", "one two\" \"three four"}}},
        {"varset a one = two", {{"a", "one= two"}}},
        {"varset \"x y\" v", {{"\"x y\"", "v"}}},
        {"varset \"a=\" b", {{"\"a=\"", "b"}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Run(c.line), 0) << c.line;
        EXPECT_EQ(ClipsInBase(), c.expected) << c.line;
        EXPECT_EQ(ReadAll("RAM:out") + ReadAll("RAM:err"), "") << c.line;
        ClearClips();
    }
}

TEST_F(Varset, ANameAloneRemovesItsClipAndAnswersTheHostsResult) {
    SetClip("keep", "1");
    SetClip("gone", "2");
    EXPECT_EQ(Run("varset gone"), 0);
    EXPECT_EQ(ClipsInBase(), (Clips{{"keep", "1"}}));
    EXPECT_EQ(Run("varset gone"), 5) << "the host has no such clip";
    EXPECT_EQ(Run("varset \"keep=\""), 0) << "a quoted name with an empty value removes too";
    EXPECT_EQ(ClipsInBase(), Clips{});
}

TEST_F(Varset, ListsEveryClipQuotingValuesWithUnprintableCharacters) {
    EXPECT_EQ(Run("varset"), 0);
    EXPECT_EQ(ReadAll("RAM:out"), "") << "an empty list prints nothing";
    SetClip("plain", "hello world");
    SetClip("tab", "a\tb");
    SetClip("lines", std::string("x\ny\0z", 5));
    SetClip("quote", "say \"hi\"");
    EXPECT_EQ(Run("varset"), 0);
    EXPECT_EQ(ReadAll("RAM:out"), "plain=hello world\n"
                                  "tab=\"a\\11b\"\n"
                                  "lines=\"x\\12y\\0z\"\n"
                                  "quote=say \"hi\"\n");
}

TEST_F(Varset, RefusesBadArgumentsWithTheFaultReport) {
    for (const char *line : {"varset =", "varset \"\"", "varset = a"}) {
        EXPECT_EQ(Run(line), 10) << line;
        EXPECT_EQ(ReadAll("RAM:out"), "VARSET: required argument missing\n") << line;
    }
    EXPECT_EQ(ClipsInBase(), Clips{});
}

TEST_F(Varset, QuestionMarkShowsTheTemplateAndReadsTheTypedLine) {
    WriteFile("RAM:in", "k \"v w\"\nnext line\n");
    EXPECT_EQ(Run("varset <RAM:in ?"), 0);
    EXPECT_EQ(ReadAll("RAM:out"), "NAME,VALUE/F: ");
    EXPECT_EQ(ClipsInBase(), (Clips{{"k", "v w"}}));
    // The buffers are sized from the command's own short line: a longer typed line is cut.
    WriteFile("RAM:in", "long " + std::string(3000, 'x') + "\n");
    EXPECT_EQ(Run("varset <RAM:in ?"), 0);
    Clips clips = ClipsInBase();
    ASSERT_EQ(clips.count("long"), 1u);
    EXPECT_EQ(clips["long"], std::string(1024 - 2 - 5, 'x'));
}

TEST_F(Varset, SaysSoWhenTheHostIsNotRunning) {
    SetClip("a", "1");
    IExec->Forbid();
    MsgPort *host = IExec->FindPort("REXX");
    ASSERT_NE(host, nullptr);
    IExec->RemPort(host);
    IExec->Permit();
    long setRc = Run("varset b 2");
    std::string setErr = ReadAll("RAM:err");
    long listRc = Run("varset");
    std::string listErr = ReadAll("RAM:err");
    IExec->AddPort(host);
    EXPECT_EQ(setRc, 10);
    EXPECT_EQ(setErr, "VARSET: TRexx server is not active.\n");
    EXPECT_EQ(listRc, 10);
    EXPECT_EQ(listErr, "VARSET: TRexx server is not active.\n");
    EXPECT_EQ(ClipsInBase(), (Clips{{"a", "1"}}));
}

TEST_F(Varset, ABreakStopsTheListing) {
    SetClip("a", "1");
    SetClip("b", "2");
    auto [rc, secondary] = RunProcess(true, nullptr, SIGBREAKF_CTRL_C);
    EXPECT_EQ(rc, 5);
    EXPECT_EQ(ReadAll("RAM:out"), "VARSET: ***Break\n");
}

TEST_F(Varset, AStartFromTheDesktopShowsItsRequesterAndDoesNothingElse) {
    tavro::TakeRequesterLog();
    MsgPort *reply = IExec->CreateMsgPort();
    Message startup{};
    startup.mn_ReplyPort = reply;
    startup.mn_Length = sizeof startup;
    auto [rc, secondary] = RunProcess(false, &startup, 0);
    EXPECT_EQ(rc, 20);
    EXPECT_EQ(secondary, 122);
    EXPECT_EQ(IExec->GetMsg(reply), &startup) << "the start-up message came back";
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, "dos");
    EXPECT_EQ(log[0].title, "varset Error");
    EXPECT_EQ(log[0].text, "\"varset\" is a shell command and cannot\nbe used with Quarn.");
    EXPECT_EQ(log[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(ReadAll("RAM:out"), "");
    IExec->DeleteMsgPort(reply);
}

} // namespace
