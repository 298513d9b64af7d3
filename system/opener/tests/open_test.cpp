// Opening names on the device: how the name is read, the type files, the client choice,
// the command lines, and the configuration offer.
#include "opener_fixture.h"
#include <handler_device.h>

namespace {

using Commands = std::vector<std::vector<std::string>>;
// The directory carries the device's name, as ParseName takes it from the text before the first
// colon.
const std::string kTypes = "ENV:opener/OPENER/";

// The handler runs without a configuration program here, so a failing open shows its own requester
// and no offer after it. Tests that need a startup text use Offering.
class Opening : public OpenerTest {
protected:
    void SetUp() override {
        OpenerTest::SetUp();
        Start();
    }
    void TearDown() override {
        Stop();
        OpenerTest::TearDown();
    }
};

TEST_F(Opening, TheNameGivesTypeWordAndArgument) {
    WriteFile(kTypes + "ABC.OP", "CLIENTPATH C:viewer CMDFORMAT %s\n");
    // Written with "=" and a quoted format, unlike ABC.OP, so both spellings of an item are read.
    WriteFile(kTypes + "FILE.OP", "CLIENTPATH=C:viewer CMDFORMAT=\"%s\"\n");
    // Error 116 stands for a name that runs out before it has both a type and an argument. The
    // file case keeps "Work/a b" as it is, since no opener's directory is applied to it.
    struct Case {
        std::string name;
        Answer answer;
        Commands started;
    } cases[] = {
        {"OPENER:NIL:", {DOSTRUE, 0}, {}},
        {"OPENER:", {DOSFALSE, 116}, {}},
        {"OPENER:::", {DOSFALSE, 116}, {}},
        {"OPENER:abc", {DOSFALSE, 116}, {}},
        {"OPENER:abc://def/ghi", {DOSTRUE, 0}, {{"C:viewer", "def/ghi"}}},
        {"  \"OPENER:file://localhost/Work/a b\"  ", {DOSTRUE, 0}, {{"C:viewer", "Work/a b"}}},
        {"OPENER:file://localhost/", {DOSFALSE, 116}, {}},
        {"OPENER:aBc:x", {DOSTRUE, 0}, {{"C:viewer", "x"}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Open(c.name), c.answer) << c.name;
        // Checked for the refused names too: they must start nothing.
        EXPECT_EQ(Started(), c.started) << c.name;
    }
    // Names with a missing part fail by error code alone.
    EXPECT_TRUE(tavro::TakeRequesterLog().empty());
    // "NIL:" is answered before a type file is looked for or copied.
    EXPECT_FALSE(Exists(kTypes + "NIL.OP"));
}

TEST_F(Opening, TypeWordsUpTo253LettersAreTaken) {
    // One letter over the limit ends in ParseName with 120, before any file is looked for. The
    // name has 263 characters, more than a length byte can count, so it needs the NUL-terminated
    // form.
    EXPECT_EQ(OpenLong("OPENER:" + std::string(254, 'q') + ":x"), (Answer{DOSFALSE, 120}));
    EXPECT_TRUE(tavro::TakeRequesterLog().empty());
    // The type word is accepted this time, so the open gets as far as the missing type file and
    // its requester, which needs an answer.
    tavro::QueueRequesterAnswers({0});
    EXPECT_EQ(OpenLong("OPENER:" + std::string(253, 'q') + ":x"), (Answer{DOSFALSE, 205})) << "no such type file";
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 1u);
    // The requester shows the type in upper case, the form that also names the file.
    EXPECT_NE(log[0].text.find("\"" + std::string(253, 'Q') + "\""), std::string::npos);
    // NIL: with more behind it is a type like any other.
    tavro::QueueRequesterAnswers({0});
    EXPECT_EQ(Open("OPENER:NIL:x"), (Answer{DOSFALSE, 205}));
    EXPECT_NE(tavro::TakeRequesterLog().at(0).text.find("\"NIL\""), std::string::npos);
}

TEST_F(Opening, SeveralClientsAreOfferedByLabel) {
    // The program has to exist, or the handler would drop this client and start the other without
    // asking.
    WriteFile("SYS:Tools/webview", "program");
    WriteFile(kTypes + "HTTP.OP", "; two clients, one a line\n"
                                  "CLIENTNAME \"Text view\" CLIENTPATH C:viewer CMDFORMAT \"-t %s\"\n"
                                  "CLIENTPATH SYS:Tools/webview CMDFORMAT %s\n");
    // Answers count the buttons from 1, so 2 is the second line's client.
    tavro::QueueRequesterAnswers({2});
    EXPECT_EQ(Open("OPENER:http://example.org/"), (Answer{DOSTRUE, 0}));
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 1u);
    // The second line has no CLIENTNAME, so its label is the file part "webview" with a capital.
    EXPECT_EQ(log[0].buttons, (std::vector<std::string>{"Text view", "Webview", "Cancel"}));
    // The slashes after the type word are skipped, so the argument begins at "example".
    EXPECT_EQ(log[0].text, "Open with which program?\n\nexample.org/");
    EXPECT_EQ(Started(), (Commands{{"SYS:Tools/webview", "example.org/"}}));

    tavro::QueueRequesterAnswers({1});
    EXPECT_EQ(Open("OPENER:http://example.org/"), (Answer{DOSTRUE, 0}));
    // The quoted format "-t %s" holds two words, and the client gets them as two.
    EXPECT_EQ(Started(), (Commands{{"C:viewer", "-t", "example.org/"}}));

    tavro::QueueRequesterAnswers({0});
    // Cancel still counts as a successful open; only the second result, 304, tells that nothing
    // was chosen.
    EXPECT_EQ(Open("OPENER:http://example.org/"), (Answer{DOSTRUE, 304})) << "no client chosen";
    EXPECT_EQ(Started(), Commands{});
}

// Both paths of the line get a button but share one number, and the handler collects the client by
// number, so the later path is started whichever button is pressed.
TEST_F(Opening, OneLineIsOneClientWhateverItNames) {
    WriteFile("SYS:Tools/webview", "program");
    WriteFile(kTypes + "FTP.OP", "CLIENTPATH C:viewer CLIENTPATH = SYS:Tools/webview CMDFORMAT %s\n");
    for (LONG answer : {1, 2}) {
        tavro::QueueRequesterAnswers({answer});
        EXPECT_EQ(Open("OPENER:ftp://host/file"), (Answer{DOSTRUE, 0}));
        EXPECT_EQ(tavro::TakeRequesterLog().at(0).buttons, (std::vector<std::string>{"Viewer", "Webview", "Cancel"}));
        EXPECT_EQ(Started(), (Commands{{"SYS:Tools/webview", "host/file"}})) << "the later path of the line";
    }
}

TEST_F(Opening, ClientsWhoseProgramIsMissingAreDroppedUnlessDebugging) {
    WriteFile(kTypes + "GONE.OP", "CLIENTPATH C:nothing CMDFORMAT %s\n");
    tavro::QueueRequesterAnswers({0});
    // Dropping the only path leaves no client, which ends the open with 116 and not with the 205
    // of a missing program.
    EXPECT_EQ(Open("OPENER:gone:x"), (Answer{DOSFALSE, 116}));
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "Cannot open the name:\nNo program is configured for the type  \"GONE\"");

    // DEBUG keeps the missing program on offer. The second line adds a client that exists, so
    // there are two paths and the choice is asked.
    WriteFile(kTypes + "GONE.OP", "DEBUG CLIENTPATH C:nothing CMDFORMAT \"-x %s\"\nCLIENTPATH C:viewer\n");
    // One answer each for the choice, the debug text and the report that the program was not
    // found.
    tavro::QueueRequesterAnswers({1, 0, 0});
    EXPECT_EQ(Open("OPENER:gone:x"), (Answer{DOSFALSE, 205}));
    log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].buttons, (std::vector<std::string>{"Nothing", "Viewer", "Cancel"})) << "kept in debug mode";
    EXPECT_EQ(log[1].buttons, std::vector<std::string>{"DEBUG"});
    EXPECT_NE(log[1].text.find("CLIENTPATH     C:nothing   [not found]"), std::string::npos) << log[1].text;
    // The format's "-x" is written as it stands, while the word that holds the argument is put in
    // quotes even when it has no blanks.
    EXPECT_NE(log[1].text.find("Commandline    C:nothing -x \"x\""), std::string::npos) << log[1].text;
    EXPECT_EQ(log[2].text, "C:nothing\nobject not found");
    EXPECT_EQ(Started(), Commands{});
}

TEST_F(Opening, AFaultyTypeFileIsReported) {
    // "stray" belongs to no item, which makes the whole file faulty although its client path is
    // good.
    WriteFile(kTypes + "BAD.OP", "CLIENTPATH C:viewer stray\n");
    tavro::QueueRequesterAnswers({0});
    EXPECT_EQ(Open("OPENER:bad:x"), (Answer{DOSFALSE, 116}));
    EXPECT_EQ(tavro::TakeRequesterLog().at(0).text, "\"ENV:opener/OPENER/BAD.OP\"\nis faulty and cannot be used.");
}

TEST_F(Opening, AMissingTypeFileIsCopiedFromTheDefaults) {
    // The two defaults differ in their format, so the started command tells which copy was read:
    // the word "to" can only come from the ENV: file.
    WriteFile("ENVARC:opener/OPENER/defaults/MAILTO.OP", "CLIENTPATH C:viewer CMDFORMAT %s ; saved\n");
    WriteFile(kTypes + "defaults/MAILTO.OP", "CLIENTPATH C:viewer CMDFORMAT \"to %s\"\n");
    EXPECT_EQ(Open("OPENER:mailto:someone@example.org"), (Answer{DOSTRUE, 0}));
    // Both trees get their copy, each from its own defaults directory.
    EXPECT_TRUE(Exists("ENVARC:opener/OPENER/MAILTO.OP"));
    EXPECT_TRUE(Exists(kTypes + "MAILTO.OP"));
    EXPECT_EQ(Started(), (Commands{{"C:viewer", "to", "someone@example.org"}}));
}

// The names carry quotes, line feeds, semicolons and redirections. Each row must end as one
// started command whose last word holds the argument unchanged.
TEST_F(Opening, TheArgumentCannotAddWordsOrCommands) {
    // Each format as the type file holds it (a quoted item has "*" escapes); the client
    // gets the format's other words and then the argument's word, as the shell reads them.
    struct Case {
        const char *format;
        std::string name;
        std::vector<std::string> argv;
        // Most rows use the plain viewer; the last three put a blank or a "%" into the path.
        const char *client = "C:viewer";
    } cases[] = {
        {"%s", "OPENER:fmt:x\" ; Echo >RAM:pwned hacked", {"x\" ; Echo >RAM:pwned hacked"}},
        {"%s", "OPENER:fmt:a*\"b >RAM:pwned", {"a*\"b >RAM:pwned"}},
        {"%s", "OPENER:fmt:x\nEcho >RAM:pwned hacked", {"x\nEcho >RAM:pwned hacked"}},
        {"\"--open=%s\"", "OPENER:fmt:y\" >RAM:pwned \"", {"--open=y\" >RAM:pwned \""}},
        {"\"*\"%s*\"\"", "OPENER:fmt:z\" >RAM:pwned \"", {"z\" >RAM:pwned \""}},
        // Quotes inside a word are plain characters to the shell, not quoting.
        {"\"--open=*\"%s*\"\"", "OPENER:fmt:a >RAM:pwned b", {"--open=\"a >RAM:pwned b\""}},
        {"\"--open=*\"%s*\"\"", "OPENER:fmt:q\" >RAM:pwned \"", {"--open=\"q\" >RAM:pwned \"\""}},
        {"\"x*\"y %s\"", "OPENER:fmt:w >RAM:pwned v", {"x\"y", "w >RAM:pwned v"}},
        {"\"x*\"y %s*\"\"", "OPENER:fmt:w\" >RAM:pwned \"", {"x\"y", "w\" >RAM:pwned \"\""}},
        // A quoted word ends at its closing quote: what follows is a word of its own.
        {"\"*\"a*\"%s\"", "OPENER:fmt:b >RAM:pwned", {"a", "b >RAM:pwned"}},
        // A redirection in the format that would take the argument as its file.
        {"\">%s\"", "OPENER:fmt:RAM:pwned", {">RAM:pwned"}},
        {"\"> %s\"", "OPENER:fmt:RAM:pwned", {">RAM:pwned"}},
        // The client path is one word, and no conversion in it takes the argument.
        {"%s", "OPENER:fmt:x >RAM:pwned", {"x >RAM:pwned"}, "C:my viewer"},
        {"%s", "OPENER:fmt:C:my", {"C:my"}, "C:viewer%s"},
        {"%s", "OPENER:fmt:C:my", {"C:my"}, "C:viewer%%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " with " + c.name);
        // The path is quoted so that "C:my viewer" is read from the type file as one value.
        WriteFile(kTypes + "FMT.OP", std::string("CLIENTPATH \"") + c.client + "\" CMDFORMAT " + c.format + "\n");
        EXPECT_EQ(Open(c.name), (Answer{DOSTRUE, 0}));
        // The path is expected exactly as written: "C:viewer%%" keeps both signs, because
        // conversions are read only in the format.
        std::vector<std::string> argv = {c.client};
        argv.insert(argv.end(), c.argv.begin(), c.argv.end());
        // A list with a single command, so a second one started from the argument's text would
        // fail here.
        EXPECT_EQ(Started(), Commands{argv});
        // The file would exist if the shell had taken a ">" in the line as a redirection.
        EXPECT_FALSE(Exists("RAM:pwned"));
    }
}

// A format without "%s" drops the argument. In "%s %s" the second conversion leaves no empty word
// behind, so the client gets just "arg".
TEST_F(Opening, TheFormatFillsOnlyItsFirstConversionWithTheArgument) {
    struct Case {
        const char *format;
        std::vector<std::string> argv;
    } cases[] = {
        {"--new", {"C:viewer", "--new"}},
        {"%s %s", {"C:viewer", "arg"}},
        {"%d%n %s", {"C:viewer", "%d%n", "arg"}},
        {"100%% %s", {"C:viewer", "100%", "arg"}},
    };
    for (const Case &c : cases) {
        WriteFile(kTypes + "FMT.OP", std::string("CLIENTPATH C:viewer CMDFORMAT \"") + c.format + "\"\n");
        EXPECT_EQ(Open("OPENER:fmt:arg"), (Answer{DOSTRUE, 0})) << c.format;
        EXPECT_EQ(Started(), Commands{c.argv}) << c.format;
    }
}

TEST_F(Opening, AFileArgumentBecomesAFullPathFromTheOpenersDirectory) {
    WriteFile(kTypes + "FILE.OP", "CLIENTPATH C:viewer CMDFORMAT %s\n");
    WriteFile("RAM:docs/Work/a b", "text");
    BPTR docs = IDOS->Lock("RAM:docs", SHARED_LOCK);
    ASSERT_NE(docs, 0);
    // The test process stands in for the opener, so its current directory is the one the handler
    // should borrow.
    BPTR before = IDOS->CurrentDir(docs);
    // The handler finds a process by this number; the test waits for its packet meanwhile and is
    // therefore on one of the kernel's lists.
    ULONG me = reinterpret_cast<Process *>(IExec->FindTask(nullptr))->pr_ProcessID;
    // A name with a device of its own ignores the current directory, and "RAM:other" need not
    // exist because only "RAM:" is locked. Opener 0 and a number that no process has both leave
    // the argument as it was.
    struct Case {
        std::string name;
        ULONG opener;
        Answer answer;
        Commands started;
    } cases[] = {
        {"  \"OPENER:file://localhost/Work/a b\"  ", me, {DOSTRUE, 0}, {{"C:viewer", "RAM:docs/Work/a b"}}},
        {"OPENER:file://RAM:other/x", me, {DOSTRUE, 0}, {{"C:viewer", "RAM:other/x"}}},
        {"OPENER:file://Work/a b", 0, {DOSTRUE, 0}, {{"C:viewer", "Work/a b"}}},
        {"OPENER:file://Work/a b", me + 100000, {DOSTRUE, 0}, {{"C:viewer", "Work/a b"}}},
        {"OPENER:file://NOSUCH:x", me, {DOSFALSE, ERROR_DEVICE_NOT_MOUNTED}, {}},
    };
    for (const Case &c : cases) {
        // A failed lookup asks twice: first the system for the volume, then the handler with its
        // report.
        if (c.answer.res1 == DOSFALSE) tavro::QueueRequesterAnswers({0, 0});
        EXPECT_EQ(Open(c.name, c.opener), c.answer) << c.name;
        EXPECT_EQ(Started(), c.started) << c.name;
    }
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 2u) << "only the failed lookup asks";
    EXPECT_EQ(log[0].text, "Please insert volume NOSUCH in any drive") << "asked as any lookup asks";
    EXPECT_EQ(log[1].text, "Cannot open the name:\n\"NOSUCH:x\"\ndevice (or volume) is not mounted");

    // A full path longer than its buffer ends the open without an error code.
    EXPECT_EQ(OpenLong("OPENER:file:" + std::string(4100, 'n'), me), (Answer{DOSFALSE, 0}));
    EXPECT_EQ(Started(), Commands{});

    // The opener's own directory was only borrowed: it is still ours and still RAM:docs.
    char name[64];
    // CurrentDir returns the lock that was current until now, which has to be the very one set
    // above.
    EXPECT_EQ(IDOS->CurrentDir(before), docs);
    ASSERT_TRUE(IDOS->NameFromLock(docs, name, sizeof name));
    EXPECT_STREQ(name, "RAM:docs");
    IDOS->UnLock(docs);
    // The handler went back to its own directories: the type files are still found.
    EXPECT_EQ(Open("OPENER:file://Work/a b", 0), (Answer{DOSTRUE, 0}));
    EXPECT_EQ(Started(), (Commands{{"C:viewer", "Work/a b"}}));
}

} // namespace

// Starts the handler inside the test, because the startup text has to be given at that point.
class Offering : public OpenerTest {};

TEST_F(Offering, TheConfigurationProgramIsOfferedForAMissingClient) {
    // The blanks and quotes must be gone before the text is used as a program path, which the
    // handler's Trim sees to.
    Start("  \"C:viewer\"  ");
    // A name without a path is no client, so the open ends with 116 and the offer follows.
    WriteFile(kTypes + "NEWS.OP", "CLIENTNAME Reader\n");
    // The first answer closes the error report; the second, 1, presses Configure.
    tavro::QueueRequesterAnswers({0, 1});
    EXPECT_EQ(Open("OPENER:news:group"), (Answer{DOSFALSE, 116}));
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].text, "Configure the programs for this type now?\nNEWS.OP");
    EXPECT_EQ(log[1].buttons, (std::vector<std::string>{"Configure", "Cancel"}));
    // The configuration program gets the bare file name of the type as its argument.
    EXPECT_EQ(Started(), (Commands{{"C:viewer", "NEWS.OP"}}));

    // The same open with Cancel in the offer: both requesters still come, but nothing is started.
    tavro::QueueRequesterAnswers({0, 0});
    EXPECT_EQ(Open("OPENER:news:group"), (Answer{DOSFALSE, 116}));
    EXPECT_EQ(tavro::TakeRequesterLog().size(), 2u);
    EXPECT_EQ(Started(), Commands{}) << "declined";
    Stop();
}

// The device as the system tree mounts it: dos starts the handler when a shell command
// first opens a name on it.
class Mounted : public OpenerTest {
protected:
    // Runs once for the suite: it installs the mount entry, makes one open so that dos creates the
    // device's entry, and stops the handler again, so the test begins with a device that is known
    // but not running.
    static void SetUpTestSuite() {
        OpenerTest::SetUpTestSuite();
        tavro::testing::InstallModule(OPENER_MOUNT_ENTRY, "Devs/Mount/OPENER");
        // The device's entry, made on its first use, lives for the run.
        tavro::testing::OpenedLibrary<DOSIFace> dos("dos.library", 36);
        // IDOS is borrowed for this function only; it is cleared again because the interface goes
        // with the local dos.
        IDOS = dos.iface;
        // "NIL:" starts the handler without needing a type file.
        IDOS->Close(IDOS->Open("OPENER:NIL:", MODE_OLDFILE));
        StopMounted();
        IDOS = nullptr;
        // Takes away the requester with which the handler ended, so the test's own log starts
        // empty.
        tavro::TakeRequesterLog();
    }
    static void StopMounted() { tavro::testing::StopHandlerDevice("OPENER"); }
};

TEST_F(Mounted, AShellCommandOpensANameThroughTheDevice) {
    WriteFile("ENV:opener/OPENER/ABC.OP", "CLIENTPATH C:viewer CMDFORMAT %s\n");
    WriteFile("ENV:opener/OPENER/FILE.OP", "CLIENTPATH C:viewer CMDFORMAT %s\n");
    WriteFile("RAM:mounted/notes", "text");
    // The shell line runs from this directory, so the bare name "notes" should come out as
    // "RAM:mounted/notes".
    BPTR dir = IDOS->Lock("RAM:mounted", SHARED_LOCK);
    ASSERT_NE(dir, 0);
    BPTR before = IDOS->CurrentDir(dir);
    // Each redirection opens a name on the device, which starts the client; the echoed text is
    // then written to the handler and dropped.
    EXPECT_EQ(tavro::RunShellLine("Echo >OPENER:abc://def/ghi hello\nEcho >OPENER:file:notes hello"), 0);
    Commands viewers;
    // Only viewer commands are compared, since the log may hold other commands of the shell line
    // as well.
    for (const auto &c : Started())
        if (!c.empty() && c[0] == "C:viewer") viewers.push_back(c);
    EXPECT_EQ(viewers, (Commands{{"C:viewer", "def/ghi"}, {"C:viewer", "RAM:mounted/notes"}}));
    // The handler's last requester appears only when its loop ends, so it is stopped before the
    // log is read.
    StopMounted();
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "OPENER: the handler has ended.") << "the handler ran as the device's";
    IDOS->CurrentDir(before);
    IDOS->UnLock(dir);
}
