// tavroguide.library opened by name: a viewer opened asynchronously at a node, its
// start-up message and signal, commands to it, and its close as its person would close
// it (through its REXX port), which the opener learns from the signal.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/dos.h>
#include <proto/tavroguide.h>
#include <interfaces/rexxsyslib.h>
#include <rexx/storage.h>
#include <tavro/requesters.h>
#include <string>
#include <vector>

// Drives the library through its public interface, as an opener would. The fixture opens the
// libraries and writes a small document to RAM:, Collect waits for the viewer's signal and empties
// its messages, and SendRexx plays an outside program. Results are checked twice: by message types
// and codes, and by the log of what the viewer was asked. Each test closes its viewer before
// TearDown releases the libraries.
struct DOSIFace *IDOS = nullptr;

using tavro::testing::OpenedLibrary;
using tavro::testing::SystemTest;

namespace {

class TavroGuideTest : public SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(TAVROGUIDE_LIBRARY_FILE, "Libs/tavroguide.library");
        tavro::testing::InstallModule(REXXSYSLIB_LIBRARY_FILE, "Libs/rexxsyslib.library");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36)); // dos keeps what its first open makes
    }
    void SetUp() override {
        SystemTest::SetUp();
        // Empties the log, so a test that counts entries sees only its own.
        tavro::TakeRequesterLog();
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 36);
        // The DOS calls below go through this global, so it has to be set before the document is
        // written.
        IDOS = dos_->iface;
        guide_ = new OpenedLibrary<TavroGuideIFace>("tavroguide.library", 34);
        // A failure here leaves SetUp at once, but TearDown still runs; rexx_ is then null, which
        // delete accepts.
        ASSERT_TRUE(*guide_);
        rexx_ = new OpenedLibrary<RexxSysIFace>("rexxsyslib.library", 0);
        BPTR f = IDOS->Open("RAM:Viewer.guide", MODE_NEWFILE);
        // 11 bytes for the first line and 9 for the second, without the final NUL.
        IDOS->Write(f, "@node main\n@endnode\n", 20);
        IDOS->Close(f);
    }
    void TearDown() override {
        delete rexx_;
        delete guide_;
        delete dos_;
        SystemTest::TearDown();
    }
    TavroGuideIFace *Guide() { return guide_->iface; }

    // What the opener finds after the viewer's signal: the types of the messages waiting.
    std::vector<ULONG> Collect(APTR viewer, std::vector<ULONG> *results = nullptr) {
        // Blocks until a message comes, so call it only when one is due.
        IExec->Wait(Guide()->TavroGuideSignal(viewer));
        std::vector<ULONG> types;
        // Drains the port, because messages that arrive close together may raise the signal just
        // once.
        while (TavroGuideMsg *m = Guide()->GetTavroGuideMsg(viewer)) {
            types.push_back(m->tgm_Type);
            if (results) results->push_back(m->tgm_Pri_Ret);
            // Frees the message, so its fields are copied out first.
            Guide()->ReplyTavroGuideMsg(m);
        }
        return types;
    }
    // Numbers grow with each viewer opened, so the name cannot be assumed to end in 1. Finds the
    // lowest of 1 to 49, which is the right one while a single viewer is open; empty if there is
    // none.
    std::string ViewerPort() {
        for (int n = 1; n < 50; n++) {
            std::string name = "TAVROGUIDE." + std::to_string(n);
            if (IExec->FindPort(name.c_str())) return name;
        }
        return "";
    }
    // A command to a public port as any program would send it; answers the return code.
    LONG SendRexx(const std::string &port, const char *command) {
        MsgPort *reply = IExec->CreateMsgPort();
        RexxMsg *rm = rexx_->iface->CreateRexxMsg(reply, nullptr, nullptr);
        rm->rm_Action = RXCOMM;
        ARG0(rm) = rexx_->iface->CreateArgstring(command, ULONG(strlen(command)));
        // The port must exist: callers take its name from ViewerPort first.
        IExec->PutMsg(IExec->FindPort(port.c_str()), &rm->rm_Node);
        IExec->WaitPort(reply);
        IExec->GetMsg(reply);
        // Read before the message is deleted. The argument string is released separately.
        LONG rc = rm->rm_Result1;
        rexx_->iface->DeleteArgstring(ARG0(rm));
        rexx_->iface->DeleteRexxMsg(rm);
        IExec->DeleteMsgPort(reply);
        return rc;
    }
    // Takes the entries out of the log, so a second call would not see them again.
    std::vector<std::string> ViewerLog() {
        std::vector<std::string> out;
        for (const auto &r : tavro::TakeRequesterLog())
            if (r.kind == "helpviewer") out.push_back(r.title + ": " + r.text);
        return out;
    }

    OpenedLibrary<DOSIFace> *dos_ = nullptr;
    OpenedLibrary<TavroGuideIFace> *guide_ = nullptr;
    OpenedLibrary<RexxSysIFace> *rexx_ = nullptr;
};

// Follows one viewer from start to close. The requested node appears in the log, as headless there
// is no window to look at.
TEST_F(TavroGuideTest, OpensAtANodeAndSignalsWhenItsPersonClosesIt) {
    NewTavroGuide ntg = {};
    ntg.ntg_Name = const_cast<STRPTR>("RAM:Viewer.guide");
    ntg.ntg_Node = const_cast<STRPTR>("Prefs");
    APTR viewer = Guide()->OpenTavroGuideAsync(&ntg, TAG_DONE);
    ASSERT_NE(viewer, nullptr);
    // Collect waits on this mask, and a wait on 0 would never return.
    ASSERT_NE(Guide()->TavroGuideSignal(viewer), 0u);
    EXPECT_EQ(Collect(viewer), std::vector<ULONG>{TGMT_Startup});

    ASSERT_TRUE(Guide()->SendTavroGuideCmd(viewer, "LINK \"Window\"", TAG_DONE));
    std::vector<ULONG> results;
    EXPECT_EQ(Collect(viewer, &results), std::vector<ULONG>{TGMT_CmdReply});
    // RC_OK from Run, carried in tgm_Pri_Ret.
    EXPECT_EQ(results, std::vector<ULONG>{0});

    std::string port = ViewerPort();
    ASSERT_FALSE(port.empty());
    EXPECT_EQ(SendRexx(port, "QUIT"), 0);
    // The shutdown is already queued when QUIT is answered, since Run posts it before ServeRexx
    // replies.
    EXPECT_EQ(Collect(viewer), std::vector<ULONG>{TGMT_Shutdown}); // the close signal
    // Still needed after QUIT: the process and its public port live on until the opener closes the
    // handle.
    Guide()->CloseTavroGuide(viewer);
    EXPECT_EQ(IExec->FindPort(port.c_str()), nullptr);

    auto log = ViewerLog();
    // Exactly four: closing the handle adds no second "closed" for a viewer that was shut before.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "RAM:Viewer.guide: open at \"Prefs\"");
    // Commands are logged as received, quotes included; only the stored node loses them.
    EXPECT_EQ(log[1], "RAM:Viewer.guide: LINK \"Window\"");
    EXPECT_EQ(log[2], "RAM:Viewer.guide: QUIT");
    EXPECT_EQ(log[3], "RAM:Viewer.guide: closed");
}

TEST_F(TavroGuideTest, AMissingDocumentShutsTheViewerAtOnce) {
    NewTavroGuide ntg = {};
    ntg.ntg_Name = const_cast<STRPTR>("RAM:Missing.guide");
    APTR viewer = Guide()->OpenTavroGuideAsync(&ntg, TAG_DONE);
    // The file is looked up by the viewer's own process, so opening succeeds and the failure
    // arrives as a message.
    ASSERT_NE(viewer, nullptr);
    std::vector<ULONG> results;
    EXPECT_EQ(Collect(viewer, &results), std::vector<ULONG>{TGMT_Shutdown});
    EXPECT_EQ(results, std::vector<ULONG>{ULONG(ERROR_OBJECT_NOT_FOUND)});
    // Unknown commands and REXX messages that are none are refused, never followed.
    ASSERT_TRUE(Guide()->SendTavroGuideCmd(viewer, "FORMAT DH0:", TAG_DONE));
    // Collect appends, so the earlier error code has to go first.
    results.clear();
    EXPECT_EQ(Collect(viewer, &results), std::vector<ULONG>{TGMT_CmdReply});
    EXPECT_EQ(results, std::vector<ULONG>{ULONG(RC_ERROR)});
    MsgPort *reply = IExec->CreateMsgPort();
    Message shortMessage = {};
    // Shorter than a RexxMsg, so the viewer may only reply to it, not read or write REXX fields.
    shortMessage.mn_Length = sizeof shortMessage;
    shortMessage.mn_ReplyPort = reply;
    IExec->PutMsg(IExec->FindPort(ViewerPort().c_str()), &shortMessage);
    // The message lives on this stack and must be back before the test goes on.
    IExec->WaitPort(reply);
    EXPECT_EQ(IExec->GetMsg(reply), &shortMessage);
    IExec->DeleteMsgPort(reply);
    // Left unread: the close takes the messages back.
    ASSERT_TRUE(Guide()->SendTavroGuideCmd(viewer, "LINK main", TAG_DONE));
    // Takes the signal but not the message, so a CmdReply is still queued when the viewer is
    // closed.
    IExec->Wait(Guide()->TavroGuideSignal(viewer));
    Guide()->CloseTavroGuide(viewer);

    // Its name is null, which the library refuses just like a null pointer.
    NewTavroGuide none = {};
    EXPECT_EQ(Guide()->OpenTavroGuideAsync(nullptr, TAG_DONE), nullptr);
    EXPECT_EQ(Guide()->OpenTavroGuideAsync(&none, TAG_DONE), nullptr);
    Guide()->CloseTavroGuide(nullptr);
    // The address is only compared with the list of viewers, and nothing is read from it.
    Guide()->CloseTavroGuide(&none); // no viewer: left alone
    EXPECT_EQ(Guide()->TavroGuideSignal(&none), 0u);
    EXPECT_FALSE(Guide()->SendTavroGuideCmd(&none, "QUIT", TAG_DONE));
}

} // namespace
