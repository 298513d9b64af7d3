// SyncClock's tags, servers and the time settings file, against scripted servers.
#include "clocksync_fixture.h"
#include <proto/dos.h>
#include <libraries/bsdsocket.h>
#include <tavro/library_interface.h>
#include <cstring>

// Checks how SyncClock's tags, its server list and the time settings file choose the server, port,
// zone and clocks to set. The fixture opens dos.library and stores its interface here, which the
// file calls of the tests go through. Settings files are built byte by byte in memory, written
// under ENV:Sys and deleted after each test. A clock starting at kStart and ending elsewhere shows
// which server and offset took effect.
struct DOSIFace *IDOS = nullptr;

namespace {

constexpr ULONG kStart = 1000000;
const std::string kDayStamp = "fixed:" + std::to_string(kEpochDifference + 86400);

// Tag data is 32 bits wide, so a string travels as its address.
ULONG Text(const char *s) { return ULONG(reinterpret_cast<uintptr_t>(s)); }

class Options : public ClockSyncTest {
protected:
    void SetUp() override {
        ClockSyncTest::SetUp();
        // Created here and not as a plain member, so that it opens after the base class has set
        // the system up and closes before that is torn down.
        dos_ = new tavro::LibraryInterface<DOSIFace>("dos.library", 36);
        IDOS = dos_->get();
        SetClock(kStart);
    }
    void TearDown() override {
        // The files go while IDOS still works, that is before dos_ is deleted; otherwise the next
        // test could read them. Deleting an absent file merely fails.
        IDOS->DeleteFile("ENV:Sys/time.prefs");
        IDOS->DeleteFile("ENV:Sys/locale.prefs");
        delete dos_;
        ClockSyncTest::TearDown();
    }
    static void WriteFile(const char *name, const std::string &bytes) {
        // CreateDir returns a lock that has to be released, or zero when the directory is already
        // there.
        if (BPTR dir = IDOS->CreateDir("ENV:Sys")) IDOS->UnLock(dir);
        BPTR fh = IDOS->Open(name, MODE_NEWFILE);
        // Fatal for this helper only: the calling test still runs on.
        ASSERT_NE(fh, 0) << name;
        IDOS->Write(fh, bytes.data(), LONG(bytes.size()));
        IDOS->Close(fh);
    }
    static std::string Be32(ULONG v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
    // A time settings file: FORM PREF with a header and a TIME chunk of `size` bytes.
    static std::string TimePrefs(const char *server, UWORD port, LONG offset, ULONG size = 104) {
        // 18 zero bytes, the name at 18 to 97, the port at 98 and 99, the offset at 100 to 103:
        // 104 in all, the layout ReadTimePrefs decodes.
        std::string time(18, '\0');
        std::string name(server);
        name.resize(80, '\0');
        time += name + std::string{char(port >> 8), char(port)} + Be32(ULONG(offset));
        // Cuts or pads to the size asked for: 103 loses the offset's last byte, 105 gains a zero.
        time.resize(size, '\0');
        std::string form = "PREF" + std::string("PRHD") + Be32(6) + std::string(6, '\0') + "TIME" + Be32(size) + time;
        // IFF pads odd chunks to an even length. The pad byte counts in the form's size but not in
        // the chunk's own; with 104 bytes the form's size is 4 + 14 + 112 = 130.
        if (size & 1) form += '\0';
        return "FORM" + Be32(ULONG(form.size())) + form;
    }
    tavro::LibraryInterface<DOSIFace> *dos_ = nullptr;
};

TEST_F(Options, TheLibraryIsVersion53Revision5) {
    EXPECT_EQ(IExec->OpenLibrary(CLOCKSYNCNAME, CLOCKSYNC_VERSION + 1), nullptr);
    EXPECT_EQ(lib_.library()->lib_Version, 53);
    EXPECT_EQ(lib_.library()->lib_Revision, 5);
    EXPECT_STREQ(static_cast<char *>(lib_.library()->lib_IdString), "clocksync.library 53.5 (6.7.2012)\r\n");
}

TEST_F(Options, NoServerGivesTwentyAndLeavesTheClock) {
    TagItem none[] = {{TAG_DONE, 0}};
    EXPECT_EQ(cs_->SyncClock(none), SC_FAILED);
    // A port and an offset without a server are not enough either.
    EXPECT_EQ(cs_->SyncClockTags(SCT_Port, 5, SCT_TimeZoneOffset, 0, TAG_DONE), SC_FAILED);
    EXPECT_EQ(Clock().Seconds, kStart);
}

TEST_F(Options, ANetworkFailureReportsItsTextAndNumber) {
    char text[128] = "untouched";
    LONG code = 0;
    EXPECT_EQ(cs_->SyncClockTags(SCT_Server, Text("no.such.host"), SCT_ErrorText, text, SCT_ErrorCode, &code, TAG_DONE),
              SC_FAILED);
    EXPECT_EQ(code, HOST_NOT_FOUND);
    EXPECT_STRNE(text, "untouched");
    EXPECT_GT(strlen(text), 0u);
}

TEST_F(Options, ServersAreAskedInTurnUntilOneAnswers) {
    // 127.0.0.2 is loopback too: two servers on the one port the call names.
    Responder second({"--bind", "127.0.0.2", kDayStamp});
    ASSERT_GT(second.Port(), 0) << second.Status();
    // Takes the port number the second server was given; the two can share it because they bind
    // different addresses. An answer of stratum 0 costs one request and sends the call on to the
    // list's entry.
    Responder first({"--port", std::to_string(second.Port()), "stratum0"});
    ASSERT_GT(first.Port(), 0) << first.Status();
    List list;
    IExec->NewList(&list);
    Node entry{};
    entry.ln_Name = const_cast<char *>("127.0.0.2");
    IExec->AddTail(&list, &entry);
    EXPECT_EQ(cs_->SyncClockTags(SCT_Server, Text("no.such.host"), SCT_Server, Text("127.0.0.1"), SCT_ServerList, &list,
                                 SCT_Port, second.Port(), SCT_TimeZoneOffset, 3600, TAG_DONE),
              SC_OK);
    EXPECT_EQ(Clock().Seconds, 90000u);
    EXPECT_EQ(first.Requests().size(), 1u);
    EXPECT_EQ(second.Requests().size(), 1u);

    // A server that answers ends the round: the next one is not asked.
    SetClock(kStart);
    Responder answering({kDayStamp});
    // Its word is not used up in a passing run, and Requests below returns only when this server's
    // output ends.
    Responder unasked({"--bind", "127.0.0.2", "--port", std::to_string(answering.Port()), "--wait", "1", kDayStamp});
    EXPECT_EQ(cs_->SyncClockTags(SCT_Server, Text("127.0.0.1"), SCT_Server, Text("127.0.0.2"), SCT_Port,
                                 answering.Port(), SCT_TimeZoneOffset, 0, TAG_DONE),
              SC_OK);
    EXPECT_EQ(Clock().Seconds, 86400u) << "offset 0: UTC";
    EXPECT_EQ(answering.Requests().size(), 1u);
    EXPECT_EQ(unasked.Requests().size(), 0u);
}

TEST_F(Options, SwitchesTakeOnlyTheLowSixteenBitsOfOne) {
    struct Case {
        ULONG value;
        // 0x10001 has 1 in its low half and switches on; -1 leaves 0xFFFF and 2 leaves 2, which
        // both switch off. The call succeeds either way.
        bool set;
    } cases[] = {{1, true}, {0x10001, true}, {ULONG(-1), false}, {2, false}, {0, false}};
    for (const Case &c : cases) {
        SetClock(kStart);
        Responder server({kDayStamp});
        EXPECT_EQ(cs_->SyncClockTags(SCT_Server, Text("127.0.0.1"), SCT_Port, server.Port(), SCT_TimeZoneOffset, 3600,
                                     SCT_SetSysClock, c.value, TAG_DONE),
                  SC_OK);
        EXPECT_EQ(Clock().Seconds, c.set ? 90000u : kStart) << std::hex << c.value;
    }
}

TEST_F(Options, APortOfZeroKeepsTheNtpPort) {
    Responder server({"--port", "123", kDayStamp});
    if (server.Port() != 123) GTEST_SKIP() << "port 123 cannot be had here: " << server.Status();
    EXPECT_EQ(cs_->SyncClockTags(SCT_Server, Text("127.0.0.1"), SCT_Port, 0, SCT_TimeZoneOffset, 3600, TAG_DONE), SC_OK);
    EXPECT_EQ(Clock().Seconds, 90000u);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(Options, PrefsTakesServerPortAndOffsetFromTheTimeSettings) {
    // One word for each of the four calls below, all served by this one process.
    Responder server({kDayStamp, kDayStamp, kDayStamp, kDayStamp});
    ASSERT_GT(server.Port(), 0);
    UWORD port = UWORD(server.Port());
    WriteFile("ENV:Sys/time.prefs", TimePrefs("127.0.0.1", port, 7200));
    // Lower case works as well as "PREFS".
    EXPECT_EQ(cs_->SyncClockTags(SCT_Server, Text("prefs"), TAG_DONE), SC_OK);
    EXPECT_EQ(Clock().Seconds, 86400u + 7200);

    // Tags win over the file.
    SetClock(kStart);
    // Port 1 in the file, so the answer has to come through SCT_Port; likewise the clock shows
    // -3600 and not 7200.
    WriteFile("ENV:Sys/time.prefs", TimePrefs("127.0.0.1", 1, 7200));
    EXPECT_EQ(cs_->SyncClockTags(SCT_Server, Text("PREFS"), SCT_Port, port, SCT_TimeZoneOffset, -3600, TAG_DONE), SC_OK);
    EXPECT_EQ(Clock().Seconds, 86400u - 3600);

    // 65535: the zone comes from the system (the locale, through the time-zone library).
    SetClock(kStart);
    // Minutes: -300 makes -18000 seconds, so the clock reads 68400.
    WriteFile("ENV:Sys/locale.prefs", "gmtoffset = -300\n");
    WriteFile("ENV:Sys/time.prefs", TimePrefs("127.0.0.1", port, 65535));
    EXPECT_EQ(cs_->SyncClockTags(SCT_Server, Text("PREFS"), TAG_DONE), SC_OK);
    EXPECT_EQ(Clock().Seconds, 86400u - 5 * 3600);
    // Counted after a first call of the same kind, so that what the libraries keep from it is not
    // taken for a loss in the second.
    long live = tavro::LiveAllocations();
    SetClock(kStart);
    EXPECT_EQ(cs_->SyncClockTags(SCT_Server, Text("PREFS"), TAG_DONE), SC_OK);
    EXPECT_EQ(tavro::LiveAllocations(), live);
    EXPECT_EQ(server.Requests().size(), 4u);
}

TEST_F(Options, AnUnreadableTimeSettingsFileMakesPrefsAHostName) {
    // A TIME chunk one byte short, one a byte long, a form of another type, and no IFF at all.
    const std::string broken[] = {TimePrefs("127.0.0.1", 123, 0, 103), TimePrefs("127.0.0.1", 123, 0, 105),
                                  "FORM" + Be32(4) + "ILBM", "not an IFF file"};
    for (const std::string &file : broken) {
        WriteFile("ENV:Sys/time.prefs", file);
        LONG code = 0;
        EXPECT_EQ(cs_->SyncClockTags(SCT_Server, Text("PREFS"), SCT_ErrorCode, &code, TAG_DONE), SC_FAILED);
        EXPECT_EQ(code, HOST_NOT_FOUND) << "\"PREFS\" looked up as a host";
    }
    IDOS->DeleteFile("ENV:Sys/time.prefs");
    LONG code = 0;
    EXPECT_EQ(cs_->SyncClockTags(SCT_Server, Text("PREFS"), SCT_ErrorCode, &code, TAG_DONE), SC_FAILED);
    EXPECT_EQ(code, HOST_NOT_FOUND);
    EXPECT_EQ(Clock().Seconds, kStart);
}

} // namespace
