// Environment variables and change notification of dos.library.
#include "dos_fixture.h"
#include <filesystem>
#include <string>
#include <vector>

class DosVars : public DosTest {
protected:
    void TearDown() override {
        std::error_code ec;
        for (const char *volume : {"ENV:", "ENVARC:"})
            for (const char *name : {"test", "kel"}) std::filesystem::remove_all(tavro::HostPath(volume) + "/" + name, ec);
        DosTest::TearDown();
    }
    static std::string Env(const std::string &name) { return tavro::HostPath("ENV:") + "/" + name; }
    static std::string EnvArc(const std::string &name) { return tavro::HostPath("ENVARC:") + "/" + name; }
    static std::string Get(const char *name, ULONG flags = 0, LONG size = 256) {
        std::vector<char> buf(size_t(size) + 1, '#');
        LONG n = IDOS->GetVar(name, buf.data(), size, flags);
        if (n < 0) return "<none>";
        EXPECT_EQ(strnlen(buf.data(), size_t(size)), size_t(n)) << "terminated within the buffer";
        return std::string(buf.data(), size_t(n));
    }
};

namespace {

// Collects notification messages on a port of the test's own.
struct Watcher {
    MsgPort *port = IExec->CreateMsgPort();
    ~Watcher() {
        Drain();
        IExec->DeleteMsgPort(port);
    }
    // The user data of each message waiting, replied as they are read.
    std::vector<ULONG> Drain() {
        std::vector<ULONG> got;
        while (Message *m = IExec->GetMsg(port)) {
            auto *nm = reinterpret_cast<NotifyMessage *>(m);
            EXPECT_EQ(nm->nm_Class, ULONG(NOTIFY_CLASS));
            EXPECT_EQ(nm->nm_Code, NOTIFY_CODE);
            got.push_back(nm->nm_NReq->nr_UserData);
            IExec->ReplyMsg(m);
        }
        return got;
    }
};

} // namespace

// Global variables are files in ENV:; one whose name starts with "env:" is the same thing.
TEST_F(DosVars, AGlobalVariableIsAFileInEnv) {
    ASSERT_EQ(IDOS->SetVar("test/colour", "red\nsecond line", -1, GVF_GLOBAL_ONLY), DOSTRUE) << IDOS->IoErr();
    EXPECT_EQ(HostRead(Env("test/colour")), "red\nsecond line"); // the folder was made for it
    EXPECT_EQ(Get("test/colour", GVF_GLOBAL_ONLY), "red");      // text stops at the line feed
    EXPECT_EQ(IDOS->IoErr(), 3);
    EXPECT_EQ(Get("ENV:test/colour"), "red");
    EXPECT_EQ(Get("test/colour", GVF_GLOBAL_ONLY | GVF_BINARY_VAR), "red\nsecond line");
    EXPECT_EQ(Get("test/colour", GVF_LOCAL_ONLY), "<none>");
    EXPECT_FALSE(std::filesystem::exists(EnvArc("test/colour")));
    // A file the host writes is a variable too.
    HostWrite(Env("test/host"), "from the host");
    EXPECT_EQ(Get("env:TEST/HOST"), "from the host");
    ASSERT_EQ(IDOS->DeleteVar("test/colour", GVF_GLOBAL_ONLY), DOSTRUE);
    EXPECT_FALSE(std::filesystem::exists(Env("test/colour")));
    EXPECT_EQ(Get("test/colour", GVF_GLOBAL_ONLY), "<none>");
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_NOT_FOUND);
}

// Saving writes ENVARC: as well; a name that starts with "envarc:" is the saved copy alone.
TEST_F(DosVars, SavedVariablesGoToEnvarcToo) {
    ASSERT_EQ(IDOS->SetVar("test/mode", "2", -1, GVF_GLOBAL_ONLY | GVF_SAVE_VAR), DOSTRUE);
    EXPECT_EQ(HostRead(Env("test/mode")), "2");
    EXPECT_EQ(HostRead(EnvArc("test/mode")), "2");
    ASSERT_EQ(IDOS->SetVar("envarc:test/mode", "3", -1, GVF_GLOBAL_ONLY), DOSTRUE);
    EXPECT_EQ(HostRead(EnvArc("test/mode")), "3");
    EXPECT_EQ(HostRead(Env("test/mode")), "2");
    EXPECT_EQ(Get("envarc:test/mode"), "3");
    EXPECT_EQ(Get("env:test/mode"), "2");
    ASSERT_EQ(IDOS->DeleteVar("test/mode", GVF_GLOBAL_ONLY | GVF_SAVE_VAR), DOSTRUE);
    EXPECT_FALSE(std::filesystem::exists(Env("test/mode")));
    EXPECT_FALSE(std::filesystem::exists(EnvArc("test/mode")));
    // Names no variable can have.
    for (const char *bad : {"", "env:", "RAM:x", "env:a//b", "env:/a"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(IDOS->SetVar(bad, "x", -1, GVF_GLOBAL_ONLY), DOSFALSE);
        EXPECT_EQ(Get(bad, GVF_GLOBAL_ONLY), "<none>");
    }
    std::string tooLong(300, 'n');
    EXPECT_EQ(IDOS->SetVar(tooLong.c_str(), "x", -1, 0), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_LINE_TOO_LONG);
}

// The value is cut to the buffer and always terminated inside it (a binary variable of
// 3000 bytes read into 2048 gives 2047); the result is the length given, or -1.
TEST_F(DosVars, ValuesAreCutToTheBuffer) {
    std::string value(3000, 'v');
    value[100] = '\n';
    ASSERT_EQ(IDOS->SetVar("test/big", value.c_str(), LONG(value.size()), GVF_GLOBAL_ONLY), DOSTRUE);
    std::vector<char> buf(2048, '#');
    EXPECT_EQ(IDOS->GetVar("env:test/big", buf.data(), 2048, GVF_GLOBAL_ONLY | GVF_BINARY_VAR), 2047);
    EXPECT_EQ(buf[2047], 0);
    EXPECT_EQ(std::string(buf.data(), 2047), value.substr(0, 2047));
    EXPECT_EQ(IDOS->IoErr(), 3000);
    EXPECT_EQ(IDOS->GetVar("test/big", buf.data(), 2048, GVF_GLOBAL_ONLY), 100);
    // Without a terminator the whole buffer is used.
    char four[4];
    EXPECT_EQ(IDOS->GetVar("test/big", four, 4, GVF_GLOBAL_ONLY | GVF_BINARY_VAR | GVF_DONT_NULL_TERM), 4);
    EXPECT_EQ(std::string(four, 4), "vvvv");
    char one[1] = {'#'};
    EXPECT_EQ(IDOS->GetVar("test/big", one, 1, GVF_GLOBAL_ONLY), 0);
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(IDOS->GetVar("test/big", one, 0, GVF_GLOBAL_ONLY), -1);
}

// Local variables belong to the process and come before global ones of the same name.
TEST_F(DosVars, LocalVariablesComeFirstAndStayLocal) {
    ASSERT_EQ(IDOS->SetVar("test/both", "global", -1, GVF_GLOBAL_ONLY), DOSTRUE);
    ASSERT_EQ(IDOS->SetVar("test/both", "local", -1, 0), DOSTRUE);
    EXPECT_EQ(Get("test/both"), "local");
    EXPECT_EQ(Get("test/both", GVF_GLOBAL_ONLY), "global");
    EXPECT_EQ(HostRead(Env("test/both")), "global");
    LocalVar *lv = IDOS->FindVar("TEST/BOTH", LV_VAR);
    ASSERT_NE(lv, nullptr);
    EXPECT_EQ(lv->lv_Len, 5u);
    EXPECT_EQ(IDOS->FindVar("test/both", LV_ALIAS), nullptr);
    ASSERT_EQ(IDOS->SetVar("test/both", "changed", -1, 0), DOSTRUE);
    EXPECT_EQ(IDOS->FindVar("test/both", LV_VAR), lv);
    EXPECT_EQ(Get("test/both"), "changed");
    // Aliases are local only.
    EXPECT_EQ(IDOS->SetVar("ll", "list", -1, LV_ALIAS | GVF_GLOBAL_ONLY), DOSFALSE);
    ASSERT_EQ(IDOS->SetVar("ll", "list", -1, LV_ALIAS), DOSTRUE);
    EXPECT_EQ(Get("ll"), "<none>");
    EXPECT_EQ(Get("ll", LV_ALIAS), "list");
    EXPECT_EQ(IDOS->DeleteVar("ll", LV_ALIAS), DOSTRUE);
    EXPECT_EQ(IDOS->DeleteVar("test/both", 0), DOSTRUE);
    EXPECT_EQ(Get("test/both"), "global");
    EXPECT_EQ(IDOS->DeleteVar("test/both", GVF_LOCAL_ONLY), DOSFALSE);
    EXPECT_EQ(IDOS->DeleteVar("test/both", GVF_GLOBAL_ONLY), DOSTRUE);
}

// A variable set through dos is noticed at once; the initial notification comes at the
// start; EndNotify takes back what the watcher has not read.
TEST_F(DosVars, ANotificationArrivesForAGlobalVariable) {
    Watcher w;
    auto *nr = static_cast<NotifyRequest *>(IDOS->AllocDosObjectTags(
        DOS_NOTIFYREQUEST, ADO_NotifyName, "ENV:test/watched", ADO_NotifyUserData, 17, ADO_NotifyMethod,
        NRF_SEND_MESSAGE, ADO_NotifyPort, w.port, ADO_NotifyInitial, TRUE, TAG_DONE));
    ASSERT_NE(nr, nullptr);
    ASSERT_EQ(IDOS->StartNotify(nr), DOSTRUE) << IDOS->IoErr();
    EXPECT_NE(std::string(reinterpret_cast<char *>(nr->nr_FullName)).find("test/watched"), std::string::npos);
    EXPECT_EQ(w.Drain(), std::vector<ULONG>{17}); // the initial one, though nothing is there yet
    ASSERT_EQ(IDOS->SetVar("test/watched", "1", -1, GVF_GLOBAL_ONLY), DOSTRUE);
    EXPECT_EQ(HostRead(Env("test/watched")), "1");
    EXPECT_EQ(w.Drain(), std::vector<ULONG>{17});
    EXPECT_EQ(nr->nr_MsgCount, 0u);
    // A variable of another name tells nothing; deleting this one does.
    ASSERT_EQ(IDOS->SetVar("test/other", "x", -1, GVF_GLOBAL_ONLY), DOSTRUE);
    EXPECT_TRUE(w.Drain().empty());
    ASSERT_EQ(IDOS->DeleteVar("test/watched", GVF_GLOBAL_ONLY), DOSTRUE);
    EXPECT_EQ(w.Drain(), std::vector<ULONG>{17});
    // A change on the host is found when a process next waits with Delay.
    HostWrite(Env("test/watched"), "from the host");
    EXPECT_TRUE(w.Drain().empty());
    IDOS->Delay(1);
    EXPECT_EQ(w.Drain(), std::vector<ULONG>{17});
    // Messages still waiting at the end are taken back with the request.
    IDOS->SetVar("test/watched", "2", -1, GVF_GLOBAL_ONLY);
    EXPECT_EQ(nr->nr_MsgCount, 1u);
    IDOS->EndNotify(nr);
    EXPECT_TRUE(w.Drain().empty());
    IDOS->SetVar("test/watched", "3", -1, GVF_GLOBAL_ONLY);
    EXPECT_TRUE(w.Drain().empty());
    IDOS->FreeDosObject(DOS_NOTIFYREQUEST, nr);
    IDOS->DeleteVar("test/watched", GVF_GLOBAL_ONLY);
    IDOS->DeleteVar("test/other", GVF_GLOBAL_ONLY);
}

// The signal kind, a watched folder, and waiting for the reply before the next message.
TEST_F(DosVars, SignalsFoldersAndWaitingForReplies) {
    BYTE bit = IExec->AllocSignal(-1);
    ASSERT_GE(bit, 0);
    IExec->SetSignal(0, 1UL << bit);
    NotifyRequest byFile{};
    std::string file = P("settings.prefs");
    byFile.nr_Name = reinterpret_cast<UBYTE *>(file.data());
    byFile.nr_Flags = NRF_SEND_SIGNAL;
    byFile.nr_stuff.nr_Signal.nr_Task = IExec->FindTask(nullptr);
    byFile.nr_stuff.nr_Signal.nr_SignalNum = UBYTE(bit);
    ASSERT_EQ(IDOS->StartNotify(&byFile), DOSTRUE);
    DosWrite(file, "x=1\n");
    EXPECT_EQ(IDOS->CheckSignal(1UL << bit), 1UL << bit);
    EXPECT_EQ(IDOS->CheckSignal(1UL << bit), 0u);
    ASSERT_EQ(IDOS->Rename(file.c_str(), P("renamed.prefs").c_str()), DOSTRUE);
    EXPECT_EQ(IDOS->CheckSignal(1UL << bit), 1UL << bit);
    IDOS->EndNotify(&byFile);

    Watcher w;
    NotifyRequest byFolder{};
    byFolder.nr_Name = reinterpret_cast<UBYTE *>(dir_.data());
    byFolder.nr_UserData = 5;
    byFolder.nr_Flags = NRF_SEND_MESSAGE | NRF_WAIT_REPLY;
    byFolder.nr_stuff.nr_Msg.nr_Port = w.port;
    ASSERT_EQ(IDOS->StartNotify(&byFolder), DOSTRUE);
    DosWrite(P("one"), "1");
    DosWrite(P("two"), "2"); // the first message is not replied yet: no second one
    EXPECT_EQ(w.Drain(), std::vector<ULONG>{5});
    ASSERT_EQ(IDOS->DeleteFile(P("one").c_str()), DOSTRUE);
    EXPECT_EQ(w.Drain(), std::vector<ULONG>{5});
    IDOS->EndNotify(&byFolder);
    IExec->FreeSignal(bit);
    // A request without a port or task, or without a kind, is refused.
    NotifyRequest bad{};
    bad.nr_Name = reinterpret_cast<UBYTE *>(file.data());
    bad.nr_Flags = NRF_SEND_MESSAGE;
    EXPECT_EQ(IDOS->StartNotify(&bad), DOSFALSE);
    bad.nr_Flags = 0;
    EXPECT_EQ(IDOS->StartNotify(&bad), DOSFALSE);
}
