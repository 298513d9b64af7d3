// TRexx ports and messages: sending, queueing and acknowledging between two ports of one
// task, the command split, the misuse checks, and a port served on its own task driven by
// RexxSend from the shell.
#include "../../tests/lib_fixture.h"
#include "../trexx.h"
#include <task_harness.h>
#include <proto/rexxsyslib.h>
#include <tavro/host.h>
#include <memory>

// Exercises trexxComm with a public port, LIBTEST, and a nameless client port, both normally owned
// by the test's own task. A command goes out with sendMsg or sendMsgString, is taken in with
// receiveMsg, and returns to its sender when acknowledge is called, after which the trexxMsgSent
// holds the return code and result string. As one task plays both sides, tests receive without
// waiting and acknowledge before they wait for a reply. The last test moves the port to a worker
// task and sends to it from shell commands.
struct RexxSysIFace *IRexxSys = nullptr;

using namespace classlib;

namespace {
// Keeps a NIL string apart from an empty one, which the command split tests depend on.
std::string Str(const EString *s) { return s ? std::string(s->text(), s->length()) : "<NIL>"; }
} // namespace

class TrexxTest : public LibTest {
protected:
    static void SetUpTestSuite() {
        LibTest::SetUpTestSuite();
        // Both modules must be in place before anything opens the library or runs the command.
        tavro::testing::InstallModule(REXXSYSLIB_LIBRARY_FILE, "Libs/rexxsyslib.library");
        tavro::testing::InstallModule(REXXSEND_PROGRAM_FILE, "C/RexxSend");
        // Kept loaded for the whole run, so that what a test leaves on purpose in its
        // memory is not freed in a later test's count.
        kept_ = IExec->OpenLibrary("rexxsyslib.library", 0);
    }
    static void TearDownTestSuite() {
        if (kept_) IExec->CloseLibrary(kept_);
        kept_ = nullptr;
        LibTest::TearDownTestSuite();
    }
    inline static Library *kept_ = nullptr;
    void SetUp() override {
        LibTest::SetUp();
        rexx_ = std::make_unique<tavro::testing::OpenedLibrary<RexxSysIFace>>("rexxsyslib.library", 0);
        // Has to be set before the ports are created: create reports failure while IRexxSys is
        // null.
        IRexxSys = rexx_->iface;
        ASSERT_NE(IRexxSys, nullptr);
        ASSERT_TRUE(server_.create("LIBTEST", 0, nullptr).success);
        ASSERT_TRUE(client_.create(nullptr, 0, "cfg").success);
    }
    void TearDown() override {
        // Some tests close a port themselves, and close raises on a port that is not open. Both
        // ports go before the library they use is released.
        if (client_.isOpen()) client_.close();
        if (server_.isOpen()) server_.close();
        rexx_.reset();
        IRexxSys = nullptr;
        LibTest::TearDown();
    }
    static std::string ReadAll(const char *name) {
        std::string out;
        BPTR fh = IDOS->Open(name, MODE_OLDFILE);
        if (!fh) return "<missing>";
        char buffer[256];
        // Read gives 0 at the end of the file and -1 on an error; either ends the loop, so an
        // error leaves the text read so far.
        for (LONG n; (n = IDOS->Read(fh, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
        IDOS->Close(fh);
        return out;
    }
    // The command line as it reached the other port.
    std::string Delivered(trexxMsgSent *sent) {
        // The message is already queued when sendMsg returns, so noWait is enough. A blocking
        // receive with nothing queued would hang, as no other task would send.
        std::unique_ptr<trexxMsgReceived> got(server_.receiveMsg(true));
        if (!got) return "<none>";
        std::string line = got->infoRexxMsg()->rm_Args[0];
        // An argstring stores its length apart from the text, so the stored length is checked
        // against the terminated string.
        EXPECT_EQ(IRexxSys->LengthArgstring(got->infoRexxMsg()->rm_Args[0]), line.size()) << line;
        got->acknowledge(0, nullptr);
        EXPECT_TRUE(sent->checkForReply());
        return line;
    }
    std::unique_ptr<tavro::testing::OpenedLibrary<RexxSysIFace>> rexx_;
    trexxComm server_, client_;
};

TEST_F(TrexxTest, CommandLinesAreQuotedAsBuilt) {
    // A command with a space in it is put in quotes unless it already has them, so the receiver
    // can find where it ends. Parameters are passed on as they are.
    struct Case {
        const char *command, *parameters, *line;
    } cases[] = {
        {"open file", "a b", "\"open file\" a b"},
        {"QUIT", nullptr, "QUIT"},
        {"\"open file\"", "x", "\"open file\" x"},
        {"LOAD", "df0 game.adf", "LOAD df0 game.adf"},
        {"two words", nullptr, "\"two words\""},
    };
    for (const Case &c : cases) {
        std::unique_ptr<trexxMsgSent> sent(client_.sendMsg("LIBTEST", c.command, c.parameters, 0));
        ASSERT_NE(sent, nullptr) << c.line;
        EXPECT_EQ(Delivered(sent.get()), c.line);
    }
    EXPECT_EQ(client_.infoOutstanding(), 0);
}

TEST_F(TrexxTest, CommandStringsSplitIntoWordAndParameters) {
    // Leading spaces, tabs and line ends are skipped, but only a space ends an unquoted word, so a
    // tab stays inside it. Spaces before the parameters are dropped and trailing ones kept. A
    // missing closing quote makes the whole rest the command, and an empty line gives two empty
    // strings rather than NIL.
    struct Case {
        const char *line, *command, *parameters;
    } cases[] = {
        {"  \"two words\"   p1 p2 ", "two words", "p1 p2 "},
        {"single", "single", ""},
        {"word\tsecond", "word\tsecond", ""},
        {"\"unclosed rest", "unclosed rest", ""},
        {"\t\r\nGO  now", "GO", "now"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        std::unique_ptr<trexxMsgSent> sent(client_.sendMsgString("LIBTEST", c.line, 0, 0));
        ASSERT_NE(sent, nullptr) << c.line;
        std::unique_ptr<trexxMsgReceived> got(server_.receiveMsg(true));
        ASSERT_NE(got, nullptr) << c.line;
        EXPECT_EQ(Str(got->infoCommand()), c.command) << c.line;
        EXPECT_EQ(Str(got->infoParameters()), c.parameters) << c.line;
        got->acknowledge(0, nullptr);
        // Acknowledging hands the message back to its sender, so its text may no longer be read
        // from the receiving side.
        EXPECT_RAISES(got->infoCommand(), "EMU", "trexxMsgReceived.infoCommand(); message has been acknowledged");
        EXPECT_RAISES(got->infoParameters(), "EMU", "trexxMsgReceived.infoParameters(); message has been acknowledged");
    }
    // An explicit length sends only that much of the text.
    std::unique_ptr<trexxMsgSent> sent(client_.sendMsgString("LIBTEST", "STOPNOW", 0, 4));
    EXPECT_EQ(Delivered(sent.get()), "STOP");
}

TEST_F(TrexxTest, QueuedCommandsComeOldestFirstAndAcknowledgeInAnyOrder) {
    std::unique_ptr<trexxMsgSent> s1(client_.sendMsg("LIBTEST", "ONE", nullptr, trexxComm::kResultRequested));
    std::unique_ptr<trexxMsgSent> s2(client_.sendMsg("LIBTEST", "TWO", nullptr, trexxComm::kResultRequested));
    // THREE asks for no result, unlike the other two; the string given in its acknowledge must
    // therefore not reach the sender.
    std::unique_ptr<trexxMsgSent> s3(client_.sendMsg("LIBTEST", "THREE", nullptr, 0));
    ASSERT_TRUE(s1 && s2 && s3);
    EXPECT_EQ(client_.infoOutstanding(), 3);
    std::unique_ptr<trexxMsgReceived> r1(server_.receiveMsg(true)), r2(server_.receiveMsg(true)),
        r3(server_.receiveMsg(true));
    ASSERT_TRUE(r1 && r2 && r3);
    EXPECT_EQ(Str(r1->infoCommand()), "ONE");
    EXPECT_EQ(Str(r2->infoCommand()), "TWO");
    EXPECT_EQ(Str(r3->infoCommand()), "THREE");
    EXPECT_EQ(server_.receiveMsg(true), nullptr) << "noWait with nothing queued";

    // The middle message is answered first, to show that a reply completes its own message and
    // leaves the older one open.
    r2->acknowledge(0, "second");
    EXPECT_FALSE(s1->checkForReply());
    EXPECT_TRUE(s2->checkForReply());
    r3->acknowledge(0, "dropped: no result asked");
    r1->acknowledge(7, nullptr);
    // Both replies have been sent by now. Waiting any earlier would block the one task that could
    // still acknowledge.
    s1->waitForReply();
    s3->waitForReply();
    EXPECT_EQ(client_.infoOutstanding(), 0);
    EXPECT_STREQ(s2->infoReturnString(), "second");
    EXPECT_EQ(IRexxSys->LengthArgstring(const_cast<STRPTR>(s2->infoReturnString())), 6u);
    EXPECT_EQ(s2->infoReturnCode().primary, 0);
    EXPECT_EQ(s3->infoReturnString(), nullptr);
    // rm_Result2 is where a result string's pointer travels, so 0 shows that none was attached and
    // none is left for the sender to free.
    EXPECT_EQ(s3->infoRexxMsg()->rm_Result2, 0);
    EXPECT_EQ(s1->infoReturnCode().primary, 7);
    EXPECT_EQ(s1->infoReturnString(), nullptr);

    EXPECT_RAISES(r1->acknowledge(0, nullptr), "EMU", "trexxMsgReceived.acknowledge(); message has already been acknowledged");
    // Nothing is left for close to acknowledge: a further command shows that the lists
    // still work.
    std::unique_ptr<trexxMsgSent> s4(client_.sendMsg("LIBTEST", "FOUR", nullptr, 0));
    std::unique_ptr<trexxMsgReceived> r4(server_.receiveMsg(true));
    ASSERT_NE(r4, nullptr);
    EXPECT_EQ(Str(r4->infoCommand()), "FOUR");
    EXPECT_EQ(server_.receiveMsg(true), nullptr);
    // Closing answers what the port still holds, with 0.
    server_.close();
    EXPECT_TRUE(r4->infoAcknowledged());
    EXPECT_TRUE(s4->checkForReply());
    EXPECT_EQ(s4->infoReturnCode().primary, 0);
}

TEST_F(TrexxTest, CloseAnswersCommandsNeverHandedOut) {
    std::unique_ptr<trexxMsgSent> sent(client_.sendMsg("LIBTEST", "PENDING", nullptr, trexxComm::kResultRequested));
    // Takes the message in from the port without handing it to the caller, so close has to answer
    // commands that wait in the server's own queue.
    server_.processNewMsgs(0);
    server_.close();
    EXPECT_TRUE(sent->checkForReply());
    EXPECT_EQ(sent->infoReturnCode().primary, 0);
    EXPECT_EQ(IExec->FindPort("LIBTEST"), nullptr);
}

TEST_F(TrexxTest, MisuseAndRefusals) {
    std::unique_ptr<trexxMsgSent> sent(client_.sendMsg("LIBTEST", "A", nullptr, 0));
    std::unique_ptr<trexxMsgReceived> got(server_.receiveMsg(true));
    ASSERT_NE(got, nullptr);
    // In an ARexx reply the second result is a string only when the return code is 0; with a
    // higher code it is an error number. Hence the two together are refused.
    EXPECT_RAISES(got->acknowledge(5, "text"), "EMU", "trexxMsgReceived.acknowledge(); returnString specified, despite returnCode>0");
    EXPECT_RAISES(got->acknowledge(-1, nullptr), "EMU", "trexxMsgReceived.acknowledge(); returnCode<0 which is invalid");
    // A refused acknowledge leaves the message open, so the valid one that follows still works.
    EXPECT_FALSE(got->infoAcknowledged());
    got->acknowledge(0, nullptr);
    sent->waitForReply();

    // A missing port is an ordinary outcome, reported by a null result, and the message must not
    // stay counted as outstanding.
    EXPECT_EQ(client_.sendMsg("NO.SUCH.PORT", "A", nullptr, 0), nullptr);
    EXPECT_EQ(client_.infoOutstanding(), 0);
    EXPECT_TRUE(client_.portExists("LIBTEST"));
    EXPECT_FALSE(client_.portExists("NO.SUCH.PORT"));
    EXPECT_RAISES(client_.portExists(nullptr), "EMU", "trexxComm.portExists(); portName=NILA");

    trexxComm twin;
    // server_ already owns this name, so create fails and twin stays closed, which the next checks
    // rely on.
    trexxComm::Opened opened = twin.create("LIBTEST", 0, nullptr);
    EXPECT_FALSE(opened.success);
    EXPECT_STREQ(opened.failure, "failed to create port");
    EXPECT_FALSE(twin.isOpen());
    EXPECT_RAISES(twin.close(), "EMU", "trexxComm.close(); port not open");
    EXPECT_RAISES(twin.sendMsg("LIBTEST", "A", nullptr, 0), "EMU", "trexxComm.sendMsg(); port not open");
    EXPECT_RAISES(twin.receiveMsg(true), "EMU", "trexxComm.receiveMsg(); port not open");

    RexxSysIFace *saved = IRexxSys;
    // Stands for a library that did not open. The pointer is restored before the checks, because
    // the two open ports still need it in TearDown.
    IRexxSys = nullptr;
    opened = twin.create("OTHER", 0, nullptr);
    IRexxSys = saved;
    EXPECT_FALSE(opened.success);
    EXPECT_STREQ(opened.failure, "failed to open rexxsyslib.library");
}

// A reply that does not come in time: the wait gives up after its ticks, Ctrl-C breaks it,
// and an abandoned message is freed by its late reply (the fixture's leak check sees the
// message and its strings go), or at once when the reply is in already.
TEST_F(TrexxTest, AWaitGivesUpAndAnAbandonedMessageGoesWithItsLateReply) {
    std::unique_ptr<trexxMsgSent> slow(client_.sendMsg("LIBTEST", "SLOW", nullptr, trexxComm::kResultRequested));
    ASSERT_NE(slow, nullptr);
    const UQUAD before = tavro::ClockMicros();
    // Nobody receives SLOW, so the wait can only time out. Ten ticks of 20000 microseconds make at
    // least 200000.
    EXPECT_FALSE(slow->waitForReplyWithin(10));
    EXPECT_GE(tavro::ClockMicros() - before, 10u * 20000u) << "ten ticks of a fiftieth of a second";
    // The break is set before the wait begins, so the wait must notice it at once rather than sit
    // out its 1000 ticks, about 20 seconds.
    IExec->SetSignal(SIGBREAKF_CTRL_C, SIGBREAKF_CTRL_C);
    EXPECT_RAISES(slow->waitForReplyWithin(1000), "BRK", "");
    EXPECT_EQ(IExec->SetSignal(0, SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C, 0u) << "the break was taken";

    // abandon takes over the message, hence release: the unique_ptr would otherwise delete it a
    // second time. Until the reply arrives it counts as both abandoned and outstanding.
    client_.abandon(slow.release());
    EXPECT_EQ(client_.infoAbandoned(), 1);
    EXPECT_EQ(client_.infoOutstanding(), 1);
    std::unique_ptr<trexxMsgReceived> got(server_.receiveMsg(true));
    ASSERT_NE(got, nullptr);
    got->acknowledge(0, "late");
    // The late reply sits at the client's port until it is processed; only then is the message
    // freed and do both counts fall to 0.
    client_.processNewMsgs(0);
    EXPECT_EQ(client_.infoAbandoned(), 0);
    EXPECT_EQ(client_.infoOutstanding(), 0);

    // Answered before it was given up: deleted there and then.
    std::unique_ptr<trexxMsgSent> quick(client_.sendMsg("LIBTEST", "QUICK", nullptr, 0));
    got.reset(server_.receiveMsg(true));
    got->acknowledge(0, nullptr);
    // Even with no time allowed, the wait picks up a reply that has already come.
    EXPECT_TRUE(quick->waitForReplyWithin(0));
    client_.abandon(quick.release());
    EXPECT_EQ(client_.infoAbandoned(), 0);
    EXPECT_EQ(client_.infoOutstanding(), 0);

    std::unique_ptr<trexxMsgSent> other(server_.sendMsg("LIBTEST", "SELF", nullptr, 0));
    // Passed with get, not release, because a refused abandon leaves the message with the caller.
    EXPECT_RAISES(client_.abandon(other.get()), "EMU", "trexxComm.abandon(); message was not sent from this port");
    std::unique_ptr<trexxMsgReceived> self(server_.receiveMsg(true));
    self->acknowledge(0, nullptr);
}

// Closing while an abandoned message is still held does not wait for it, and the late
// reply lands in the port that was kept for it.
TEST_F(TrexxTest, CloseLeavesThePortOfAMessageStillHeld) {
    allowLeaks_ = true;  // the port and the message are kept for the reply that never gets read
    trexxMsgSent *held = client_.sendMsg("LIBTEST", "HELD", nullptr, trexxComm::kResultRequested);
    ASSERT_NE(held, nullptr);
    client_.abandon(held);
    std::unique_ptr<trexxMsgReceived> got(server_.receiveMsg(true));
    ASSERT_NE(got, nullptr);
    const UQUAD before = tavro::ClockMicros();
    // The server side still holds the message, and this same task would have to answer it, so a
    // close that waited would never return.
    client_.close();
    EXPECT_LT(tavro::ClockMicros() - before, 2000000u) << "close did not wait for the held message";
    EXPECT_FALSE(client_.isOpen());
    got->acknowledge(0, "too late");
}

// A port served on a task of its own, as the launcher serves its own, answers RexxSend.
TEST_F(TrexxTest, RexxSendFromTheShellDrivesAPort) {
    server_.close();
    // Declared outside the block because the worker fills it by reference; it is compared only
    // after the group has gone.
    std::vector<std::string> seen;
    {
        tavro::testing::TaskGroup group;
        tavro::testing::Worker worker(group, "served");
        worker.Run([&] {
            // Created inside the worker because a message port signals the task that made it, and
            // that task must be the one waiting in receiveMsg.
            trexxComm port;
            if (!port.create("LAUNCHLIB", 0, nullptr).success) return;
            for (;;) {
                std::unique_ptr<trexxMsgReceived> msg(port.receiveMsg(false));
                // Both strings are copied before the acknowledge, since reading them afterwards
                // raises.
                std::string command = Str(msg->infoCommand()), parameters = Str(msg->infoParameters());
                seen.push_back(command + "|" + parameters);
                if (command == "QUIT") {
                    msg->acknowledge(0, nullptr);
                    // Leaving the loop destroys port, which also removes its public name, as the
                    // last check of the test confirms.
                    break;
                }
                if (command == "FROB") {
                    msg->acknowledge(10, nullptr);
                } else {
                    msg->acknowledge(0, parameters.c_str());
                }
            }
        });
        // Lets the worker run until it waits for a message, so the port exists before the shell
        // commands look for it.
        tavro::testing::RunReadyTasks();
        ASSERT_NE(IExec->FindPort("LAUNCHLIB"), nullptr);
        // ECHO sends its parameters back as the result string, which RexxSend prints. The double
        // space shows that they were not split and joined again on the way.
        EXPECT_EQ(tavro::RunShellLine("RexxSend >RAM:out LAUNCHLIB ECHO hello  there"), 0);
        EXPECT_EQ(ReadAll("RAM:out"), "hello  there\n");
        EXPECT_EQ(tavro::RunShellLine("RexxSend >RAM:out LAUNCHLIB \"two words\" x"), 0);
        EXPECT_EQ(ReadAll("RAM:out"), "x\n");
        // The port's return code becomes that of the shell command, and a line of explanation is
        // printed in place of a result.
        EXPECT_EQ(tavro::RunShellLine("RexxSend >RAM:out LAUNCHLIB FROB"), 10);
        EXPECT_EQ(ReadAll("RAM:out"), "RexxSend: \"LAUNCHLIB\" answered return code 10 (error 0)\n");
        // Needed to end the worker, which would otherwise stay blocked in receiveMsg.
        EXPECT_EQ(tavro::RunShellLine("RexxSend >RAM:out LAUNCHLIB QUIT"), 0);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"ECHO|hello  there", "two words|x", "FROB|", "QUIT|"}));
    EXPECT_EQ(IExec->FindPort("LAUNCHLIB"), nullptr);
}
