// The handler's start, its packets and its end.
#include "opener_fixture.h"

// Set by the fixture's SetUp before each test body; the static file helpers of the fixture go
// through it too.
struct DOSIFace *IDOS = nullptr;

namespace {

class Packets : public OpenerTest {};

TEST_F(Packets, FilesOnTheDeviceAreEmptySinks) {
    Start();
    struct Case {
        LONG type, arg3;
        Answer answer;
    } cases[] = {
        {ACTION_READ, 100, {0, 0}},         {ACTION_WRITE, 1000, {1000, 0}}, {ACTION_END, 0, {DOSTRUE, 0}},
        {1027, 0, {DOSFALSE, 0}},           {ACTION_SEEK, 0, {DOSFALSE, 209}}, {1028, 0, {DOSTRUE, 0}},
        {5323, 0, {DOSTRUE, 0}},
    };
    // dp_Arg3 carries the byte count: a read of 100 answers 0, the end of the file, and a write of
    // 1000 answers 1000 as if all had been stored.
    for (const Case &c : cases) EXPECT_EQ(Send(c.type, 0, c.arg3), c.answer) << c.type;
    EXPECT_TRUE(tavro::TakeRequesterLog().empty());
}

TEST_F(Packets, EndPacketsOfOneBatchAreAllAnsweredThenOneRequesterEndsTheHandler) {
    Start("C:Prefs/Opener");
    std::vector<StandardPacket> batch(4);
    // The end packet stands first, so the three behind it show that packets already queued still
    // get their answers.
    batch[0].sp_Pkt.dp_Type = ACTION_DIE;
    batch[1].sp_Pkt.dp_Type = ACTION_WRITE;
    batch[1].sp_Pkt.dp_Arg3 = 7;
    batch[2].sp_Pkt.dp_Type = 3000;
    batch[3].sp_Pkt.dp_Type = ACTION_READ;
    EXPECT_EQ(Batch(batch), (std::vector<Answer>{{DOSTRUE, 0}, {7, 0}, {DOSTRUE, 0}, {0, 0}}));
    EXPECT_TRUE(tavro::TakeRequesterLog().empty()) << "the requester comes after the answers";
    IExec->Wait(SIGF_CHILD);
    handler_ = nullptr;
    // The check above has emptied the log, so the single entry expected here was added after it.
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].title, "opener 53.32");
    EXPECT_EQ(log[0].text, "OPENER: the handler has ended.");
    EXPECT_EQ(log[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(node_.dn_Task, nullptr) << "the next access starts a new handler";
    ASSERT_NE(node_.dn_Startup, 0) << "the start-up text is back";
    EXPECT_EQ(std::string(BSTR_TEXT(node_.dn_Startup), BSTR_LENGTH(node_.dn_Startup)), "C:Prefs/Opener");
}

TEST_F(Packets, AMessageThatIsNoPacketComesBackUntouched) {
    Start();
    // Zeroed, the message has no packet behind ln_Name, which is what a packet's message would
    // carry there.
    Message plain{};
    plain.mn_ReplyPort = reply_;
    plain.mn_Length = sizeof plain;
    IExec->PutMsg(node_.dn_Task, &plain);
    IExec->WaitPort(reply_);
    EXPECT_EQ(IExec->GetMsg(reply_), &plain);
    EXPECT_EQ(Send(ACTION_READ), (Answer{0, 0})) << "still serving";
}

TEST_F(Packets, FromTheShellItPrintsItsVersionAndTakesNoPackets) {
    EXPECT_EQ(tavro::RunShellLine("L:opener >RAM:out"), 0);
    BPTR fh = IDOS->Open("RAM:out", MODE_OLDFILE);
    ASSERT_NE(fh, 0);
    char text[512] = {};
    IDOS->Read(fh, text, sizeof text - 1);
    IDOS->Close(fh);
    std::string out = text;
    EXPECT_EQ(out.rfind("\nopener 53.32\n", 0), 0u) << out;
    // The first line with its two line feeds is 14 characters long: 1 + 12 + 1.
    std::string second = out.substr(14);
    EXPECT_NE(second.find(" ("), std::string::npos) << "system name (release)";
    ASSERT_GE(second.size(), 4u);
    EXPECT_EQ(second.substr(second.size() - 4), ".\n\n\r") << out;
}

TEST_F(Packets, AnyOtherStartGetsItsRequester) {
    Message startup{};
    startup.mn_ReplyPort = reply_;
    startup.mn_Length = sizeof startup;
    BPTR seg = IDOS->LoadSeg("L:opener");
    // Cleared before the start, so that the Wait below ends with this process and not with an
    // earlier one.
    IExec->SetSignal(0, SIGF_CHILD);
    ASSERT_NE(IDOS->CreateNewProcTags(NP_Seglist, seg, NP_FreeSeglist, TRUE, NP_Name, "stray", NP_StartupMsg, &startup,
                                      NP_NotifyOnDeath, TRUE, TAG_DONE),
              nullptr);
    IExec->Wait(SIGF_CHILD);
    // No WaitPort is needed: the process is gone by now, so its reply must already be on the port.
    // handler_ was never set, so TearDown sends nothing.
    EXPECT_EQ(IExec->GetMsg(reply_), &startup);
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "What the heck are you doing ?");
    EXPECT_EQ(log[0].title, "opener 53.32 (12.5.2012)\r\n");
    EXPECT_EQ(log[0].buttons, std::vector<std::string>{"(\":<"});
}

} // namespace
