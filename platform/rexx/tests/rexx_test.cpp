// rexxsyslib.library opened by name: messages and argument strings, the "REXX" host's
// clip list, malformed messages refused, and RexxSend driving a program's public port.
#include <system_fixture.h>
#include <opened_library.h>
#include <task_harness.h>
#include <proto/rexxsyslib.h>
#include <proto/dos.h>
#include <tavro/host.h>
#include <cstring>
#include <string>
#include <vector>

// Exercises rexxsyslib.library through its interface, through messages to its host's port and
// through shell lines that run RexxSend. The fixture opens dos and the library for each test and
// puts their interfaces in the two globals, which helpers and spawned tasks use too. Send builds a
// message, Exchange carries it to a port and back, and Send then unpacks the answer and frees what
// it made. Responder and Silent play the receiving program in a task of their own; each finds its
// object through a static pointer that must be set before the task is spawned.
struct DOSIFace *IDOS = nullptr;
struct RexxSysIFace *IRexxSys = nullptr;

using tavro::testing::OpenedLibrary;
using tavro::testing::SystemTest;
using tavro::testing::TaskGroup;

namespace {

// rc is rm_Result1. error is rm_Result2, except when that field carried a result string: then
// result holds a copy of the text and error is 0.
struct Reply {
    LONG rc, error;
    std::string result;
};

class RexxTest : public SystemTest {
protected:
    // Runs once, before the first SetUp, because SetUp opens the library by name and needs its
    // file installed by then.
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(REXXSYSLIB_LIBRARY_FILE, "Libs/rexxsyslib.library");
        tavro::testing::InstallModule(REXXSEND_PROGRAM_FILE, "C/RexxSend");
        // dos keeps what its first open makes.
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36));
    }
    // A failed ASSERT_TRUE leaves before the reply port is made, so reply_ is still nullptr when
    // TearDown runs.
    void SetUp() override {
        SystemTest::SetUp();
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 36);
        IDOS = dos_->iface;
        rexx_ = new OpenedLibrary<RexxSysIFace>("rexxsyslib.library", 0);
        IRexxSys = rexx_->iface;
        ASSERT_TRUE(*rexx_);
        reply_ = IExec->CreateMsgPort();
    }
    // Undoes SetUp backwards: the port first, then the library, then dos, and the base fixture
    // last.
    void TearDown() override {
        IExec->DeleteMsgPort(reply_);
        delete rexx_;
        delete dos_;
        SystemTest::TearDown();
    }
    // Puts the message to the public port and waits for its reply.
    void Exchange(const char *portName, Message *msg) {
        msg->mn_ReplyPort = reply_;
        // Held from the search to PutMsg, so that the port's owner cannot remove the port between
        // finding it and queuing the message.
        IExec->Forbid();
        MsgPort *port = IExec->FindPort(portName);
        ASSERT_NE(port, nullptr) << portName;
        IExec->PutMsg(port, msg);
        IExec->Permit();
        // WaitPort leaves the message on the port; GetMsg takes it off. Comparing the pointer
        // works because only one message is under way at a time.
        IExec->WaitPort(reply_);
        EXPECT_EQ(IExec->GetMsg(reply_), msg);
    }
    // The arguments fill rm_Args from slot 0 and their count is ORed into the action: RXADDCON
    // with "shape" and "round" is sent as RXADDCON | 2. The caller passes the action without a
    // count.
    Reply Send(LONG action, std::vector<const char *> args) {
        RexxMsg *msg = IRexxSys->CreateRexxMsg(reply_, "rexx", "REXX");
        for (size_t i = 0; i < args.size(); i++) msg->rm_Args[i] = IRexxSys->CreateArgstring(args[i], strlen(args[i]));
        msg->rm_Action = action | LONG(args.size());
        Exchange("REXX", &msg->rm_Node);
        Reply r{msg->rm_Result1, msg->rm_Result2, {}};
        // rm_Result2 has two meanings: a result string when rc is 0 and RXFF_RESULT was asked for,
        // otherwise an error number. The string belongs to the sender, so it is copied first and
        // then deleted. A zero there means no string, and result stays empty.
        if (r.rc == 0 && (action & RXFF_RESULT) && r.error) {
            r.result = reinterpret_cast<STRPTR>(r.error);
            IRexxSys->DeleteArgstring(reinterpret_cast<STRPTR>(r.error));
            r.error = 0;
        }
        // Frees the argument strings, however many of the 16 slots were filled. It has to come
        // before DeleteRexxMsg, which frees the message but not its arguments.
        IRexxSys->ClearRexxMsg(msg, 16);
        IRexxSys->DeleteRexxMsg(msg);
        return r;
    }
    // Asks for a result string each time, so text such as a clip's value arrives in Reply::result.
    Reply Command(const char *line) { return Send(RXCOMM | RXFF_RESULT, {line}); }
    // Reads the library's own list instead of asking the host, so a test can compare what is
    // stored with what LISTCLIPS reports. Entries come out as "name=value" in list order.
    std::vector<std::string> ClipsInBase() {
        std::vector<std::string> out;
        auto *base = reinterpret_cast<RxsLib *>(rexx_->base);
        IRexxSys->LockRexxBase(0);
        // The loop stops at the list's tail node, whose ln_Succ is null; an empty list gives an
        // empty vector.
        for (Node *n = base->rl_ClipList.lh_Head; n->ln_Succ; n = n->ln_Succ)
            out.push_back(std::string(n->ln_Name) + "=" + reinterpret_cast<const char *>(reinterpret_cast<RexxRsrc *>(n)->rr_Arg1));
        IRexxSys->UnlockRexxBase(0);
        return out;
    }

    OpenedLibrary<DOSIFace> *dos_ = nullptr;
    OpenedLibrary<RexxSysIFace> *rexx_ = nullptr;
    MsgPort *reply_ = nullptr;
};

TEST_F(RexxTest, MessagesAndArgumentStrings) {
    RexxMsg *msg = IRexxSys->CreateRexxMsg(reply_, "krx", "MYAPP");
    ASSERT_NE(msg, nullptr);
    EXPECT_TRUE(IRexxSys->IsRexxMsg(msg));
    EXPECT_EQ(msg->rm_Node.mn_Length, sizeof(RexxMsg));
    EXPECT_EQ(msg->rm_Node.mn_ReplyPort, reply_);
    EXPECT_STREQ(msg->rm_FileExt, "krx");
    EXPECT_STREQ(msg->rm_CommAddr, "MYAPP");
    EXPECT_EQ(msg->rm_LibBase, rexx_->base);

    // Only 5 of the 11 characters are asked for, so the string must end after "hello".
    STRPTR arg = IRexxSys->CreateArgstring("hello there", 5);
    ASSERT_NE(arg, nullptr);
    EXPECT_STREQ(arg, "hello");
    EXPECT_EQ(IRexxSys->LengthArgstring(arg), 5u);
    // An argument string points at ra_Buff inside a RexxArg, so stepping back by that member's
    // offset reaches the length and hash.
    auto *header = reinterpret_cast<RexxArg *>(arg - offsetof(RexxArg, ra_Buff));
    EXPECT_EQ(header->ra_Length, 5);
    // The hash is the sum of the characters cut to a byte: 104 + 101 + 108 + 108 + 111 = 532,
    // which leaves 20.
    EXPECT_EQ(header->ra_Hash, UBYTE('h' + 'e' + 'l' + 'l' + 'o'));
    char plain[] = "not made by the library";
    EXPECT_EQ(IRexxSys->LengthArgstring(plain), 0u);
    IRexxSys->DeleteArgstring(plain); // refused, logged

    // Variables set from a message, as a host sets "<port>.LASTERROR".
    EXPECT_EQ(IRexxSys->SetRexxVarFromMsg("MYAPP.LASTERROR", "bad args", msg), 0);
    // Room for five characters and the terminator: "bad args" is cut to "bad a", and the call
    // still returns 0.
    char buffer[6];
    EXPECT_EQ(IRexxSys->GetRexxVarFromMsg("MYAPP.LASTERROR", buffer, sizeof buffer, msg), 0);
    EXPECT_STREQ(buffer, "bad a");
    // A name with a blank in it is refused with the same code as reading a variable that was not
    // set.
    EXPECT_EQ(IRexxSys->SetRexxVarFromMsg("bad name", "x", msg), ERR10_040);
    EXPECT_EQ(IRexxSys->GetRexxVarFromMsg("UNSET", buffer, sizeof buffer, msg), ERR10_040);

    Message notRexx{};
    notRexx.mn_Length = sizeof notRexx;
    // Only a bare Message lies behind this pointer, so the check must refuse it without relying on
    // the later RexxMsg fields.
    EXPECT_FALSE(IRexxSys->IsRexxMsg(reinterpret_cast<RexxMsg *>(&notRexx)));
    RexxMsg forged = *msg;
    forged.rm_LibBase = nullptr;
    EXPECT_FALSE(IRexxSys->IsRexxMsg(&forged));
    EXPECT_EQ(IRexxSys->SetRexxVarFromMsg("X", "1", &forged), ERR10_010);

    // The message takes over the string here. ClearRexxMsg frees it and empties the slot, so arg
    // must not be deleted again.
    ARG0(msg) = arg;
    IRexxSys->ClearRexxMsg(msg, 1);
    EXPECT_EQ(ARG0(msg), nullptr);
    IRexxSys->DeleteRexxMsg(msg);
}

TEST_F(RexxTest, ClipListSetListedAndRemovedThroughTheRexxPort) {
    EXPECT_EQ(Command("SETCLIP colour deep blue").rc, RC_OK);
    // Command words match in either case, and the value is everything after the name, blanks
    // included.
    EXPECT_EQ(Command("setclip size 12").rc, RC_OK);
    // The direct action takes name and value as two arguments, with no command line to parse, and
    // ends up in the same list.
    EXPECT_EQ(Send(RXADDCON, {"shape", "round"}).rc, RC_OK);
    EXPECT_EQ(Command("LISTCLIPS").result, "colour size shape");
    EXPECT_EQ(Command("GETCLIP colour").result, "deep blue");
    EXPECT_EQ(ClipsInBase(), (std::vector<std::string>{"colour=deep blue", "size=12", "shape=round"}));

    EXPECT_EQ(Command("SETCLIP size 14").rc, RC_OK); // replaced in place
    EXPECT_EQ(Command("GETCLIP size").result, "14");
    EXPECT_EQ(Command("REMCLIP colour").rc, RC_OK);
    // Removing a clip that is already gone is a warning, not an error.
    EXPECT_EQ(Command("REMCLIP colour").rc, RC_WARN);
    EXPECT_EQ(Send(RXREMCON, {"shape"}).rc, RC_OK);
    EXPECT_EQ(Command("LISTCLIPS").result, "size");
    EXPECT_EQ(Command("GETCLIP colour").result, "");
    EXPECT_EQ(Command("REMCLIP size").rc, RC_OK);
    EXPECT_TRUE(ClipsInBase().empty());

    // A first word that is not one of the host's commands gets RC_ERROR with ERR10_001, while a
    // known command without its arguments gets ERR10_017.
    Reply macro = Command("mymacro.rexx 1 2");
    EXPECT_EQ(macro.rc, RC_ERROR);
    EXPECT_EQ(macro.error, ERR10_001);
    EXPECT_EQ(Command("SETCLIP").error, ERR10_017);
}

TEST_F(RexxTest, MalformedMessagesAreRefused) {
    // Same kind of text as a real argument, but an ordinary array that CreateArgstring did not
    // make.
    char plain[] = "SETCLIP a 1";
    struct Case {
        const char *what;
        void (*spoil)(RexxMsg *, char *);
    } cases[] = {
        {"no REXX mark", [](RexxMsg *m, char *) { m->rm_Node.mn_Node.ln_Name = nullptr; }},
        {"another library's message", [](RexxMsg *m, char *) { m->rm_LibBase = m; }},
        {"argument not an argument string", [](RexxMsg *m, char *p) { ARG0(m) = p; }},
        {"no argument", [](RexxMsg *m, char *) { ARG0(m) = nullptr; }},
        {"unknown action", [](RexxMsg *m, char *) { m->rm_Action = 0x7F000001; }},
        {"clip without its value", [](RexxMsg *m, char *) { m->rm_Action = RXADDCON | 2; }},
    };
    // Each round starts from a valid "SETCLIP a 1" message and spoils one thing, so a refusal can
    // be put down to that one change.
    for (const Case &c : cases) {
        RexxMsg *msg = IRexxSys->CreateRexxMsg(reply_, nullptr, "REXX");
        STRPTR arg = IRexxSys->CreateArgstring(plain, strlen(plain));
        msg->rm_Action = RXCOMM | RXFF_RESULT | 1;
        ARG0(msg) = arg;
        c.spoil(msg, plain);
        RexxMsg *sent = msg;
        RexxMsg copy = *msg;
        Exchange("REXX", &msg->rm_Node);
        EXPECT_EQ(msg->rm_Result1, RC_FATAL) << c.what;
        EXPECT_EQ(msg->rm_Result2, ERR10_010) << c.what;
        *sent = copy; // restore the fields that mark it ours, so it can be freed
        sent->rm_Node.mn_Node.ln_Name = const_cast<char *>("REXX");
        sent->rm_LibBase = rexx_->base;
        // Deleted through its own pointer, because some cases have replaced ARG0 with null or with
        // the plain array.
        IRexxSys->DeleteArgstring(arg);
        IRexxSys->DeleteRexxMsg(sent);
    }
    // Too short to be a REXX message: replied untouched.
    struct {
        Message node;
        LONG words[4];
    } shortMsg{};
    shortMsg.node.mn_Length = sizeof shortMsg;
    // A mark in the last word: it must come back unchanged, which shows that the host wrote no
    // result there.
    shortMsg.words[3] = 0x1234;
    Exchange("REXX", &shortMsg.node);
    EXPECT_EQ(shortMsg.words[3], 0x1234);
    // The host is still there, and no clip was made by any of them.
    EXPECT_EQ(Command("LISTCLIPS").result, "");
}

// A program with a public port that answers one command.
struct Responder {
    // Run takes no arguments, so the test leaves the object here before spawning the task.
    static Responder *active;
    std::string received;
    LONG rc = 0;
    // Serves exactly one message and ends. The port is named before AddPort, since senders look it
    // up by name.
    static void Run() {
        Responder *self = active;
        MsgPort *port = IExec->CreateMsgPort();
        port->mp_Node.ln_Name = const_cast<char *>("TESTAPP");
        IExec->AddPort(port);
        IExec->WaitPort(port);
        auto *msg = reinterpret_cast<RexxMsg *>(IExec->GetMsg(port));
        // Taken off the public list before the reply, so the name is free again when the sender
        // goes on and a later run adds its own TESTAPP.
        IExec->RemPort(port);
        // Copied while the message is still held: after ReplyMsg it and its arguments are the
        // sender's to free.
        self->received.assign(ARG0(msg), IRexxSys->LengthArgstring(ARG0(msg)));
        msg->rm_Result1 = self->rc;
        msg->rm_Result2 = 0;
        if (self->rc == 0 && (msg->rm_Action & RXFF_RESULT)) {
            std::string answer = "got " + self->received;
            // The answer travels as an argument string that the sender must delete, as Send does.
            msg->rm_Result2 = LONG(IRexxSys->CreateArgstring(answer.c_str(), answer.size()));
        }
        IExec->ReplyMsg(&msg->rm_Node);
        IExec->DeleteMsgPort(port);
    }
};
Responder *Responder::active = nullptr;

std::string ReadAll(const char *name) { return tavro::testing::ReadDosFile(name); }

TEST_F(RexxTest, RexxSendDrivesAProgramsPublicPort) {
    // answerRc is what the Responder puts in rm_Result1; rc is what RexxSend must then return to
    // the shell.
    struct Run {
        const char *line;
        LONG answerRc;
        const char *received, *printed;
        long rc;
    } runs[] = {
        // The command reaches the port as it was written: quotes, escapes and blanks kept.
        {"RexxSend >RAM:out TESTAPP open \"My File\" now", 0, "open \"My File\" now", "got open \"My File\" now\n", 0},
        {"RexxSend TESTAPP >RAM:out Identify *\"SYS:My Drawer*\"", 0, "Identify *\"SYS:My Drawer*\"",
         "got Identify *\"SYS:My Drawer*\"\n", 0},
        {"RexxSend >RAM:out \"TESTAPP\"   SETCLIP   a  \"x   *\"y*\"\"\t ", 0, "SETCLIP   a  \"x   *\"y*\"\"",
         "got SETCLIP   a  \"x   *\"y*\"\"\n", 0},
        {"RexxSend >RAM:out TESTAPP \"one quoted command\"", 0, "\"one quoted command\"",
         "got \"one quoted command\"\n", 0},
        {"RexxSend >RAM:out TESTAPP QUIT", 5, "QUIT", "RexxSend: \"TESTAPP\" answered return code 5 (error 0)\n", 5},
    };
    // The inner block ends the task group before the received text is compared, while responder
    // itself lives on to the end of the round.
    for (const Run &r : runs) {
        Responder responder;
        responder.rc = r.answerRc;
        Responder::active = &responder;
        {
            TaskGroup group;
            group.Spawn("testapp", 1, reinterpret_cast<APTR>(&Responder::Run));
            EXPECT_EQ(tavro::RunShellLine(r.line), r.rc) << r.line;
        }
        EXPECT_EQ(responder.received, r.received);
        EXPECT_EQ(ReadAll("RAM:out"), r.printed);
    }
    EXPECT_EQ(tavro::RunShellLine("RexxSend >RAM:out NOSUCHPORT hello"), RETURN_ERROR);
    EXPECT_EQ(ReadAll("RAM:out"), "RexxSend: no public port \"NOSUCHPORT\"\n");
    EXPECT_EQ(tavro::RunShellLine("RexxSend >RAM:out REXX SETCLIP who me"), 0);
    // The clip outlives the RexxSend run that set it, so a second run can read it back.
    EXPECT_EQ(tavro::RunShellLine("RexxSend >RAM:out REXX GETCLIP who"), 0);
    EXPECT_EQ(ReadAll("RAM:out"), "me\n");
    EXPECT_EQ(Command("REMCLIP who").rc, RC_OK);
    EXPECT_NE(tavro::RunShellLine("RexxSend >RAM:out"), 0);
    EXPECT_NE(tavro::RunShellLine("RexxSend >RAM:out TESTAPP"), 0) << "a port and no command";
}

// The longest command an argument string holds goes through; one longer is refused as
// too long, without sending anything.
TEST_F(RexxTest, ACommandTooLongForAnArgumentStringIsRefusedAsSuch) {
    for (size_t length : {size_t(65535), size_t(70000)}) {
        SCOPED_TRACE(length);
        // "SETCLIP big " is 12 characters, so 65523 v's make a command of exactly 65535, the
        // longest allowed.
        std::string value(length - strlen("SETCLIP big "), 'v');
        long rc = tavro::RunShellLine("RexxSend >RAM:out REXX SETCLIP big " + value);
        if (length <= 65535) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(Command("GETCLIP big").result, value);
            EXPECT_EQ(Command("REMCLIP big").rc, RC_OK);
        } else {
            EXPECT_EQ(rc, RETURN_ERROR);
            EXPECT_EQ(ReadAll("RAM:out"), "RexxSend: the command is too long (70000 characters, at most 65535)\n");
            // An empty answer shows that the refused command did not set the clip, not even with a
            // shortened value.
            EXPECT_EQ(Command("GETCLIP big").result, "");
        }
    }
}

// A program whose port takes messages and never answers them.
struct Silent {
    static Silent *active;
    bool takes = false;             // takes the message off its port (and answers it only at the end)
    RexxMsg *held = nullptr;
    static void Run() {
        Silent *self = active;
        MsgPort *port = IExec->CreateMsgPort();
        port->mp_Node.ln_Name = const_cast<char *>("SILENT");
        IExec->AddPort(port);
        for (;;) {
            ULONG got = IExec->Wait((1UL << port->mp_SigBit) | SIGBREAKF_CTRL_C);
            // Takes at most one message. With takes off, the message stays queued for the sender
            // to take back.
            if (self->takes && !self->held) self->held = reinterpret_cast<RexxMsg *>(IExec->GetMsg(port));
            // Looked at after the port, so a message that arrives together with Ctrl-C is still
            // picked up.
            if (got & SIGBREAKF_CTRL_C) break;
        }
        IExec->RemPort(port);
        // Answered long after the sender gave up: the reply must go nowhere harmful.
        if (self->held) IExec->ReplyMsg(&self->held->rm_Node);
        IExec->DeleteMsgPort(port);
    }
};
Silent *Silent::active = nullptr;

// Runs once the shell waits: Ctrl-C to the shell process, as the console would send it.
ULONG BreakMain() {
    // Keeps the shell process from ending between being found and being signalled.
    IExec->Forbid();
    if (Task *shell = IExec->FindTask("Shell Process")) IExec->Signal(shell, SIGBREAKF_CTRL_C);
    IExec->Permit();
    return 0;
}

// Waiting for the reply ends after the time-out or at Ctrl-C, each with its message and
// a failing return code; a message the program never took is taken back.
TEST_F(RexxTest, WaitingForAReplyEndsAtTheTimeOutOrAtCtrlC) {
    struct Case {
        const char *what;
        bool takes, breaks;
        const char *printed;
    } cases[] = {
        {"not taken, time-out", false, false, "RexxSend: \"SILENT\" did not answer within 30 seconds\n"},
        {"not taken, Ctrl-C", false, true, "RexxSend: ***Break\n"},
        {"taken, time-out", true, false, "RexxSend: \"SILENT\" did not answer within 30 seconds\n"},
    };
    allowLeaks_ = true; // a message the program took stays with it
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the group, so it is destroyed after it; the task goes on using this
        // object until it ends.
        Silent silent;
        silent.takes = c.takes;
        Silent::active = &silent;
        TaskGroup group;
        Task *app = group.Spawn("silent", 1, reinterpret_cast<APTR>(&Silent::Run));
        if (c.breaks) group.Spawn("breaker", -1, reinterpret_cast<APTR>(&BreakMain));
        UQUAD before = tavro::ClockMicros();
        EXPECT_EQ(tavro::RunShellLine("RexxSend >RAM:out SILENT hello"), RETURN_ERROR);
        UQUAD waited = tavro::ClockMicros() - before;
        EXPECT_EQ(ReadAll("RAM:out"), c.printed);
        // The clock counts microseconds, so 30000000 is the 30 seconds named in the message:
        // Ctrl-C must end the wait sooner, the time-out not before.
        if (c.breaks) EXPECT_LT(waited, 30000000u);
        else EXPECT_GE(waited, 30000000u);
        IExec->Forbid();
        MsgPort *port = IExec->FindPort("SILENT");
        EXPECT_TRUE(port && IsListEmpty(&port->mp_MsgList)) << "the message was left queued";
        IExec->Permit();
        EXPECT_EQ(silent.held != nullptr, c.takes);
        // Sent only after the port has been examined, because Ctrl-C makes Silent remove it and
        // reply to a held message.
        IExec->Signal(app, SIGBREAKF_CTRL_C);
    }
}

} // namespace
