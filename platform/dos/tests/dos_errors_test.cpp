// dos errors, the standard streams and the console stand-in, dates, dos objects, and
// calls inside dos going through its own interface.
#include "dos_fixture.h"
#include "task_harness.h"
#include <cstring>

namespace {

// Fixture whose tests compare console text exactly. Output is captured from SetUp to TearDown, and
// ConsoleTake hands over what has gathered since the last take, so each take in a test must
// account for everything written before it.
class DosErrors : public DosTest {
protected:
    void SetUp() override {
        DosTest::SetUp();
        tavro::ConsoleCapture(true);
        // Throws away text gathered earlier, so that a test's first take holds only its own
        // output.
        tavro::ConsoleTake();
    }
    void TearDown() override {
        tavro::ConsoleCapture(false);
        // Undoes SetConsoleInput. It stands here and not in the test, because a failed ASSERT
        // leaves the test body early while TearDown still runs.
        tavro::UseHostConsoleInput();
        DosTest::TearDown();
    }
};

TEST_F(DosErrors, FaultTextsWithAHeaderAndPrintFault) {
    char buf[64];
    struct Case {
        LONG code;
        const char *header;
        const char *text;
    } cases[] = {
        {ERROR_OBJECT_NOT_FOUND, "VARSET", "VARSET: object not found"},
        {ERROR_NO_MORE_ENTRIES, nullptr, "no more entries in directory"},
        {ERROR_DELETE_PROTECTED, "Delete", "Delete: object is protected from deletion"},
        {ERROR_REQUIRED_ARG_MISSING, "Copy", "Copy: required argument missing"},
        {ERROR_BREAK, nullptr, "***Break"},
        {9999, "X", "X: Error 9999"},
    };
    // Fault returns the length without the terminating zero. A header is joined with ": ", a null
    // header adds nothing, and a code with no text of its own becomes "Error 9999".
    for (const auto &c : cases) {
        LONG n = IDOS->Fault(c.code, c.header, buf, sizeof buf);
        EXPECT_STREQ(buf, c.text);
        EXPECT_EQ(n, LONG(strlen(c.text)));
    }
    // Eight bytes hold seven characters and the zero: "HDR: " takes five, leaving two for "ob".
    // The result is the cut length, not the full one.
    EXPECT_EQ(IDOS->Fault(ERROR_OBJECT_IN_USE, "HDR", buf, 8), 7); // cut to the buffer
    EXPECT_STREQ(buf, "HDR: ob");
    // Code 0 means no error, so even the header is left out.
    EXPECT_EQ(IDOS->Fault(0, "HDR", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");

    EXPECT_EQ(IDOS->PrintFault(ERROR_DISK_FULL, "Save"), DOSTRUE);
    EXPECT_EQ(tavro::ConsoleTake(), "Save: disk is full\n");
    // Printing leaves the code readable through IoErr.
    EXPECT_EQ(IDOS->IoErr(), ERROR_DISK_FULL);
}

TEST_F(DosErrors, EachProcessAndTaskKeepsItsOwnErrorCode) {
    // SetIoErr returns the code it replaces, so the first call expects 0 and the second gets the
    // first one's value.
    EXPECT_EQ(IDOS->SetIoErr(ERROR_OBJECT_EXISTS), 0);
    EXPECT_EQ(IDOS->SetIoErr(ERROR_DISK_FULL), ERROR_OBJECT_EXISTS);
    EXPECT_EQ(reinterpret_cast<Process *>(IExec->FindTask(nullptr))->pr_Result2, ERROR_DISK_FULL);
    // Static because the task's entry is a plain function pointer: a lambda that captured locals
    // could not be converted to one.
    static LONG seen[2];
    {
        tavro::testing::TaskGroup group;
        group.Spawn("errors", 5, reinterpret_cast<APTR>(+[] {
            seen[0] = IDOS->IoErr();
            IDOS->SetIoErr(ERROR_NO_DISK);
            seen[1] = IDOS->IoErr();
        }));
    }
    // The new task starts at 0 instead of inheriting ERROR_DISK_FULL, and the code it sets does
    // not show up in this process.
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], ERROR_NO_DISK);
    EXPECT_EQ(IDOS->IoErr(), ERROR_DISK_FULL);
}

TEST_F(DosErrors, TheConsoleStandInAndNil) {
    BPTR out = IDOS->Output();
    ASSERT_NE(out, 0);
    EXPECT_EQ(IDOS->IsInteractive(out), DOSTRUE);
    EXPECT_EQ(IDOS->Printf("%ld files, %s\n", 3, ULONG("done")), 14);
    EXPECT_EQ(IDOS->PutStr("line\n"), 0);
    EXPECT_EQ(IDOS->WriteChars("abc", 3), 3);
    // "abc" ends without a newline, so buffered text is pushed out before the take.
    IDOS->Flush(out);
    EXPECT_EQ(tavro::ConsoleTake(), "3 files, done\nline\nabc");

    tavro::SetConsoleInput("first answer\nsecond\n");
    BPTR in = IDOS->Input();
    char line[64];
    EXPECT_EQ(IDOS->WaitForChar(in, 0), DOSTRUE);
    EXPECT_STREQ(IDOS->FGets(in, line, sizeof line), "first answer\n");
    // FGets must consume just its own line: "second\n" is still there for Read, six letters and
    // the newline. The next Read gives 0, the end of input.
    EXPECT_EQ(IDOS->Read(in, line, sizeof line), 7); // a console read gives one line
    EXPECT_EQ(IDOS->Read(in, line, sizeof line), 0);
    EXPECT_EQ(IDOS->WaitForChar(in, 0), DOSFALSE);

    BPTR win = IDOS->Open("CON:0/0/640/200/Copy progress/AUTO/WAIT", MODE_NEWFILE);
    ASSERT_NE(win, 0);
    IDOS->FPuts(win, "copying\n");
    char name[32];
    IDOS->NameFromFH(win, name, sizeof name);
    EXPECT_STREQ(name, "CONSOLE:");
    IDOS->Close(win);
    EXPECT_EQ(tavro::ConsoleWindows(), std::vector<std::string>{"0/0/640/200/Copy progress/AUTO/WAIT"});
    EXPECT_EQ(tavro::ConsoleTake(), "copying\n");
    BPTR star = IDOS->Open("*", MODE_OLDFILE);
    EXPECT_EQ(IDOS->Write(star, "star", 4), 4);
    IDOS->Close(star);
    EXPECT_EQ(tavro::ConsoleTake(), "star");

    // The lower-case name shows that device names match in any case. Writes report full success
    // and reads give end of file at once.
    BPTR nil = IDOS->Open("nil:", MODE_NEWFILE);
    ASSERT_NE(nil, 0);
    EXPECT_EQ(IDOS->Write(nil, "gone", 4), 4);
    EXPECT_EQ(IDOS->FPuts(nil, "gone too\n"), 0);
    EXPECT_EQ(IDOS->Read(nil, line, sizeof line), 0);
    EXPECT_EQ(IDOS->IsInteractive(nil), DOSFALSE);
    IDOS->Close(nil);
    EXPECT_EQ(tavro::ConsoleTake(), "");

    // Output can go elsewhere for a while.
    DosWrite(P("log"), "");
    // MODE_OLDFILE needs an existing file, which is why an empty one is written first.
    BPTR log = IDOS->Open(P("log").c_str(), MODE_OLDFILE);
    BPTR old = IDOS->SelectOutput(log);
    EXPECT_EQ(old, out);
    IDOS->PrintFault(ERROR_OBJECT_NOT_FOUND, "Type");
    EXPECT_EQ(IDOS->ErrorOutput(), log);
    // The old handle goes back before the log is closed; otherwise the process's output would be a
    // closed handle. The host file is read only after Close.
    IDOS->SelectOutput(old);
    IDOS->Close(log);
    EXPECT_EQ(HostRead(H("log")), "Type: object not found\n");
}

// Global because the replacement method is a plain function with no place for context of its own.
std::string gWritten;
LONG RecordingFPuts(DOSIFace *, BPTR, CONST_STRPTR text) {
    gWritten += text;
    return 0;
}

TEST_F(DosErrors, DosCallsItselfThroughItsInterface) {
    // A replaced FPuts is what PutStr and PrintFault reach.
    APTR old = IExec->SetMethod(reinterpret_cast<Interface *>(IDOS), IFACE_SLOT_OFFSET(16),
                                reinterpret_cast<APTR>(RecordingFPuts));
    ASSERT_NE(old, nullptr);
    gWritten.clear();
    IDOS->PutStr("hello ");
    IDOS->PrintFault(ERROR_DISK_FULL, "X");
    // Put back before the checks, since later tests use the same interface.
    IExec->SetMethod(reinterpret_cast<Interface *>(IDOS), IFACE_SLOT_OFFSET(16), old);
    EXPECT_EQ(gWritten, "hello X: disk is full\n");
    EXPECT_EQ(tavro::ConsoleTake(), "");
}

TEST_F(DosErrors, DatesAsStampsAndText) {
    DateStamp a{0, 0, 0}, b{0, 0, 1};
    EXPECT_GT(IDOS->CompareDates(&a, &b), 0); // the first is earlier
    EXPECT_LT(IDOS->CompareDates(&b, &a), 0);
    EXPECT_EQ(IDOS->CompareDates(&a, &a), 0);
    DateStamp now;
    IDOS->DateStamp(&now);
    EXPECT_GT(now.ds_Days, 16000); // well after 2021
    char day[LEN_DATSTRING], date[LEN_DATSTRING], time[LEN_DATSTRING];
    DateTime dt{};
    // Days count from 1 January 1978: 45 years of 365 days plus 11 leap days make 16436. Ticks run
    // at 50 a second, so 9 * 50 is nine seconds.
    dt.dat_Stamp = {16436, 13 * 60 + 5, 9 * 50}; // 1 January 2023
    dt.dat_StrDay = day;
    dt.dat_StrDate = date;
    dt.dat_StrTime = time;
    struct Case {
        UBYTE format;
        const char *text;
    } cases[] = {{FORMAT_DOS, "01-Jan-23"}, {FORMAT_INT, "23-01-01"}, {FORMAT_USA, "01-01-23"}, {FORMAT_CDN, "01-01-23"}};
    // Each text is parsed back in the same format, and the two-digit year 23 must return as 2023.
    // Day and month are both 1, so the USA and CDN texts agree.
    for (const auto &c : cases) {
        dt.dat_Format = c.format;
        ASSERT_EQ(IDOS->DateToStr(&dt), DOSTRUE);
        EXPECT_STREQ(date, c.text);
        DateTime back{};
        back.dat_Format = c.format;
        back.dat_StrDate = date;
        back.dat_StrTime = time;
        ASSERT_EQ(IDOS->StrToDate(&back), DOSTRUE) << c.text;
        EXPECT_EQ(back.dat_Stamp.ds_Days, 16436);
        EXPECT_EQ(back.dat_Stamp.ds_Minute, 13 * 60 + 5);
    }
    EXPECT_STREQ(day, "Sunday");
    EXPECT_STREQ(time, "13:05:09");
    DateTime bad{};
    // A day the month lacks is refused, not carried over into March.
    bad.dat_StrDate = const_cast<char *>("31-Feb-23");
    EXPECT_EQ(IDOS->StrToDate(&bad), DOSFALSE);
}

TEST_F(DosErrors, DosObjectsComeReadyForUse) {
    auto *cli = static_cast<CommandLineInterface *>(
        IDOS->AllocDosObjectTags(DOS_CLI, ADO_CommNameLen, 40, TAG_DONE));
    ASSERT_NE(cli, nullptr);
    // A BPTR is an address divided by four, so the string must start on a four-byte boundary. Byte
    // 0 is the length and the text follows, here empty and zero-terminated.
    auto *command = static_cast<UBYTE *>(BADDR(cli->cli_CommandName));
    EXPECT_EQ(command[0], 0);
    EXPECT_EQ(command[1], 0);
    EXPECT_EQ(reinterpret_cast<ULONG>(command) % 4, 0u);
    EXPECT_EQ(std::string(BSTR_TEXT(cli->cli_Prompt), BSTR_LENGTH(cli->cli_Prompt)), "%N> ");
    IDOS->FreeDosObject(DOS_CLI, cli);

    MsgPort port{};
    auto *nr = static_cast<NotifyRequest *>(IDOS->AllocDosObjectTags(
        DOS_NOTIFYREQUEST, ADO_NotifyName, ULONG("ENV:Test/var"), ADO_NotifyUserData, 77, ADO_NotifyMethod,
        NRF_SEND_MESSAGE, ADO_NotifyPort, ULONG(&port), ADO_NotifyInitial, TRUE, TAG_DONE));
    ASSERT_NE(nr, nullptr);
    EXPECT_STREQ(reinterpret_cast<char *>(nr->nr_Name), "ENV:Test/var");
    EXPECT_EQ(nr->nr_UserData, 77u);
    // The method tag supplies the first flag, and ADO_NotifyInitial adds the second to it.
    EXPECT_EQ(nr->nr_Flags, ULONG(NRF_SEND_MESSAGE | NRF_NOTIFY_INITIAL));
    EXPECT_EQ(nr->nr_stuff.nr_Msg.nr_Port, &port);
    IDOS->FreeDosObject(DOS_NOTIFYREQUEST, nr);

    auto *sp = static_cast<StandardPacket *>(IDOS->AllocDosObject(DOS_STDPKT, nullptr));
    ASSERT_NE(sp, nullptr);
    // Message and packet point at each other, so either can be found from the other.
    EXPECT_EQ(sp->sp_Msg.mn_Node.ln_Name, reinterpret_cast<char *>(&sp->sp_Pkt));
    EXPECT_EQ(sp->sp_Pkt.dp_Link, &sp->sp_Msg);
    IDOS->FreeDosObject(DOS_STDPKT, sp);
    EXPECT_EQ(IDOS->AllocDosObject(99, nullptr), nullptr);
    EXPECT_EQ(IDOS->IoErr(), ERROR_BAD_NUMBER);
}

} // namespace

namespace {

// A name on a volume that is not mounted asks for it once by name, then fails; with the
// process's requesters turned off it fails at once.
TEST_F(DosErrors, AnUnknownVolumeAsksForItsDiskByName) {
    tavro::TakeRequesterLog();
    // Answers the requester in advance, so the test does not wait for a user. One log entry then
    // shows that Cancel is not followed by a second request.
    tavro::QueueRequesterAnswers({0}); // Cancel
    EXPECT_EQ(IDOS->Lock("NOSUCHVOL:file", SHARED_LOCK), 0);
    EXPECT_EQ(IDOS->IoErr(), ERROR_DEVICE_NOT_MOUNTED);
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].text.find("NOSUCHVOL"), std::string::npos) << log[0].text;

    auto *self = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    APTR old = self->pr_WindowPtr;
    // A window pointer of -1 turns requesters off for this process. It is restored right after the
    // call, before anything is checked.
    self->pr_WindowPtr = reinterpret_cast<APTR>(-1);
    EXPECT_EQ(IDOS->Lock("NOSUCHVOL:file", SHARED_LOCK), 0);
    self->pr_WindowPtr = old;
    EXPECT_TRUE(tavro::TakeRequesterLog().empty());
    tavro::ClearRequesterAnswers();
}

} // namespace
