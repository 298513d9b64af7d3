// The handler started as dos starts it: a process given a start-up packet with its
// device node, then served packets on the port it puts into the node.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/dos.h>
#include <dos/dostags.h>
#include <tavro/host.h>
#include <cstring>
#include <string>
#include <vector>



class OpenerTest : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(OPENER_HANDLER_FILE, "L/opener");
        tavro::testing::InstallModule(OPENER_TEST_CLIENT_FILE, "C/viewer");
        // The same client under names with a blank and with percent signs, so that such names
        // exist as files too.
        for (const char *name : {"C/my viewer", "C/viewer%s", "C/viewer%%"})
            tavro::testing::InstallModule(OPENER_TEST_CLIENT_FILE, name);
        tavro::testing::InstallModule(VERSION_FILE, "Libs/version.library");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36)); // dos keeps what its first open makes
    }
    void SetUp() override {
        SystemTest::SetUp();
        dos_ = new tavro::testing::OpenedLibrary<DOSIFace>("dos.library", 36);
        IDOS = dos_->iface;
        reply_ = IExec->CreateMsgPort();
        tavro::ClearRequesterAnswers();
        // The result is dropped on purpose: taking the log empties it of what an earlier test
        // left.
        tavro::TakeRequesterLog();
        tavro::ClearShellLog();
    }
    void TearDown() override {
        // Stop comes first because its packet still needs reply_ to be answered on.
        if (handler_) Stop();
        IExec->DeleteMsgPort(reply_);
        delete dos_;
        SystemTest::TearDown();
    }
    // Builds a length-prefixed string inside store and returns a pointer into it, so store must
    // outlive the use of the BSTR and must not be resized. The length goes into one byte, which
    // limits text to 255 characters.
    static BSTR MakeBstr(std::vector<char> &store, const std::string &text) {
        store.assign(text.size() + 8, 0);
        // A BPTR is an address divided by four, so the string must start on a multiple of four:
        // 0x1001 becomes 0x1004. The 8 spare bytes cover up to 3 skipped ones, the length byte and
        // a NUL.
        char *at = reinterpret_cast<char *>((uintptr_t(store.data()) + 3) & ~uintptr_t(3));
        at[0] = char(text.size());
        memcpy(at + 1, text.data(), text.size());
        return MKBADDR(at);
    }
    // Starts the handler for the device "OPENER" with the given start-up text.
    void Start(const std::string &startupText = "") {
        // The node and both string stores are members because the handler goes on using them after
        // Start has returned.
        node_ = DeviceNode{};
        node_.dn_Type = DLT_DEVICE;
        node_.dn_Name = MakeBstr(nameStore_, "OPENER");
        node_.dn_Startup = startupText.empty() ? 0 : MakeBstr(startupStore_, startupText);
        BPTR seg = IDOS->LoadSeg("L:opener");
        ASSERT_NE(seg, 0);
        StandardPacket &sp = startup_;
        sp = StandardPacket{};
        // Message and packet point at each other: ln_Name leads to the packet, dp_Link back to the
        // message.
        sp.sp_Msg.mn_Node.ln_Name = reinterpret_cast<char *>(&sp.sp_Pkt);
        sp.sp_Msg.mn_ReplyPort = reply_;
        sp.sp_Msg.mn_Length = sizeof sp;
        sp.sp_Pkt.dp_Link = &sp.sp_Msg;
        sp.sp_Pkt.dp_Port = reply_;
        sp.sp_Pkt.dp_Type = ACTION_STARTUP;
        sp.sp_Pkt.dp_Arg3 = MKBADDR(&node_);
        // Clears a child signal left from before, which would otherwise let Stop return while this
        // handler still runs.
        IExec->SetSignal(0, SIGF_CHILD);
        handler_ = IDOS->CreateNewProcTags(NP_Seglist, seg, NP_FreeSeglist, TRUE, NP_Name, "OPENER", NP_StartupMsg, &sp,
                                           NP_NotifyOnDeath, TRUE, TAG_DONE);
        ASSERT_NE(handler_, nullptr);
        IExec->WaitPort(reply_);
        ASSERT_EQ(IExec->GetMsg(reply_), &sp.sp_Msg);
        ASSERT_EQ(sp.sp_Pkt.dp_Res1, DOSTRUE);
        ASSERT_NE(node_.dn_Task, nullptr) << "the handler serves the device";
    }
    struct Answer {
        LONG res1, res2;
        bool operator==(const Answer &) const = default;
    };
    // Sends packets in one batch and waits for all their replies.
    std::vector<Answer> Batch(std::vector<StandardPacket> &packets) {
        // Task switching is off until the whole batch is queued, so the handler cannot answer the
        // first packet before the last has been put.
        IExec->Forbid();
        for (StandardPacket &sp : packets) {
            sp.sp_Msg.mn_Node.ln_Name = reinterpret_cast<char *>(&sp.sp_Pkt);
            sp.sp_Msg.mn_ReplyPort = reply_;
            sp.sp_Msg.mn_Length = sizeof sp;
            sp.sp_Pkt.dp_Link = &sp.sp_Msg;
            sp.sp_Pkt.dp_Port = reply_;
            IExec->PutMsg(node_.dn_Task, &sp.sp_Msg);
        }
        IExec->Permit();
        // Replies are only counted, not told apart. WaitPort leaves the message on the port, so
        // GetMsg has to take it off or the next round would count it again.
        for (size_t got = 0; got < packets.size(); got++) {
            IExec->WaitPort(reply_);
            IExec->GetMsg(reply_);
        }
        std::vector<Answer> out;
        // The answers follow the order of sending, whatever order the replies came in.
        for (StandardPacket &sp : packets) out.push_back({sp.sp_Pkt.dp_Res1, sp.sp_Pkt.dp_Res2});
        return out;
    }
    Answer Send(LONG type, LONG arg1 = 0, LONG arg3 = 0, LONG arg5 = 0) {
        std::vector<StandardPacket> one(1);
        one[0].sp_Pkt.dp_Type = type;
        one[0].sp_Pkt.dp_Arg1 = arg1;
        one[0].sp_Pkt.dp_Arg3 = arg3;
        one[0].sp_Pkt.dp_Arg5 = arg5;
        return Batch(one)[0];
    }
    // Opens a name on the device, the name length-prefixed as dos passes it.
    // With openerID, the handle records the opening process as dos records it.
    Answer Open(const std::string &name, ULONG openerID = 0) {
        std::vector<char> store;
        BSTR b = MakeBstr(store, name.substr(0, 255));
        // Handle and name live on this stack frame, which is enough because Send returns only
        // after the reply.
        FileHandle fh{};
        fh.fh_Arg2 = LONG(openerID);
        return Send(ACTION_FINDINPUT, openerID ? LONG(MKBADDR(&fh)) : 0, b, 0);
    }
    // A name longer than a length byte holds, NUL-terminated behind it.
    Answer OpenLong(const std::string &name, ULONG openerID = 0) {
        std::vector<char> store(name.size() + 8, 0);
        char *at = reinterpret_cast<char *>((uintptr_t(store.data()) + 3) & ~uintptr_t(3));
        // A length byte of 0 marks the long form: for 300 characters the text starts at at + 1 and
        // its NUL is at at + 301. The same address goes into dp_Arg3 and dp_Arg5, where Open
        // leaves dp_Arg5 at 0.
        at[0] = 0;
        memcpy(at + 1, name.c_str(), name.size());
        FileHandle fh{};
        fh.fh_Arg2 = LONG(openerID);
        return Send(ACTION_FINDINPUT, openerID ? LONG(MKBADDR(&fh)) : 0, MKBADDR(at), MKBADDR(at));
    }
    void Stop() {
        Send(ACTION_DIE);
        // The reply to ACTION_DIE comes before the process is gone, so the child signal is awaited
        // as well.
        IExec->Wait(SIGF_CHILD);
        handler_ = nullptr;
    }
    static void WriteFile(const std::string &name, const std::string &text) {
        // Makes the parent drawers from the outside in: "RAM:a/b/c" creates "RAM:a", then
        // "RAM:a/b". A CreateDir that fails, as for a drawer already there, gives no lock and is
        // passed over.
        for (size_t i = name.find(':') + 1; i < name.size(); i++)
            if (name[i] == '/')
                if (BPTR dir = IDOS->CreateDir(name.substr(0, i).c_str())) IDOS->UnLock(dir);
        BPTR fh = IDOS->Open(name.c_str(), MODE_NEWFILE);
        ASSERT_NE(fh, 0) << name;
        IDOS->Write(fh, text.data(), LONG(text.size()));
        IDOS->Close(fh);
    }
    static bool Exists(const std::string &name) {
        BPTR lock = IDOS->Lock(name.c_str(), SHARED_LOCK);
        if (lock) IDOS->UnLock(lock);
        return lock != 0;
    }
    // The commands the shell ran since the last call.
    static std::vector<std::vector<std::string>> Started() {
        std::vector<std::vector<std::string>> out;
        for (const auto &c : tavro::ShellLog()) out.push_back(c.argv);
        tavro::ClearShellLog();
        return out;
    }
    tavro::testing::OpenedLibrary<DOSIFace> *dos_ = nullptr;
    MsgPort *reply_ = nullptr;
    Process *handler_ = nullptr;
    DeviceNode node_{};
    StandardPacket startup_{};
    std::vector<char> nameStore_, startupStore_;
};
