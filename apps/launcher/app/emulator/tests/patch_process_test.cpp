// The start-intercept patch process run as the launcher runs it ("Run <>Nil: emulaunch
// -DO-PATCH-"): program loads by the desktop's launcher (a process named "QNL") and by
// background shells go through its replacements of dos's loaders and command-run entry;
// a port of the test's own named "emulaunch" stands for the launcher and records what it
// is asked to run. dos's entry points are compared with what they were before.
#include "../../tests/launcher_fixture.h"
#include <dos/dosextens.h>
#include <dos/dostags.h>

namespace {

std::string Long(ULONG v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
// A 68k program of one code hunk: "rts", then its version string.
const std::string k68kProgram = Long(0x3F3) + Long(0) + Long(1) + Long(0) + Long(0) + Long(5) + Long(0x3E9) + Long(5) +
                                Long(0x4E750000) + std::string("$VER: Game 1.0\0\0", 16) + Long(0x3F2);
const char kAsked[] = " is a 68k program.\nDo you want to run it in E-UAE?";

// The six entries the patch replaces, in the patch table's order and then RunCommand.
std::vector<APTR> DosEntries() {
    const LONG offsets[] = {LONG(offsetof(DOSIFace, LoadSegFile)),       LONG(offsetof(DOSIFace, LoadSeg)),
                            LONG(offsetof(DOSIFace, NewLoadSegTags)),    LONG(offsetof(DOSIFace, NewLoadSegTagList)),
                            LONG(offsetof(DOSIFace, NewLoadSeg)),        LONG(offsetof(DOSIFace, RunCommand))};
    std::vector<APTR> out;
    for (LONG o : offsets) out.push_back(*reinterpret_cast<APTR *>(reinterpret_cast<char *>(IDOS) + o));
    return out;
}

// A program started from the desktop: the desktop's launcher process "QNL" loads it from
// its drawer and runs what it got.
struct DesktopStart {
    std::string file, drawer;
    BPTR seg = 0;
    ULONG firstCode = 0;  // the first longword of the loaded code
    bool run = true;
    LONG rc = -2;
    volatile bool done = false;
};
DesktopStart *gStart = nullptr;

LONG QnlEntry(STRPTR, LONG, ExecBase *) {
    DesktopStart *s = gStart;
    s->seg = IDOS->LoadSeg(s->file.c_str());
    if (s->seg && s->run) {
        s->firstCode = static_cast<ULONG *>(BADDR(s->seg))[1];
        s->rc = IDOS->RunCommand(s->seg, 8192, "\n", 1);
    }
    if (s->seg) IDOS->UnLoadSeg(s->seg);
    s->done = true;
    return 0;
}

// Another program's LoadSeg, put in after the patch's: it calls the one it replaced.
struct Other {
    static BPTR LoadSeg(DOSIFace *self, CONST_STRPTR name) {
        return reinterpret_cast<BPTR (*)(DOSIFace *, CONST_STRPTR)>(below)(self, name);
    }
    static inline APTR below = nullptr;
};

class PatchTest : public LauncherTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(VERSION_COMMAND_FILE, "C/Version");
        LauncherTest::SetUpTestSuite();
    }
    void SetUp() override {
        LauncherTest::SetUp();
        for (const char *f : {"ENV:emulaunch/apps/Game", "ENVARC:emulaunch/apps/Game", "ENV:emulaunch/apps/Script",
                              "ENVARC:emulaunch/apps/Script", "T:ran", "T:after", "T:start", "SYS:Work/Script.info"})
            Remove(f);
        WriteFile("SYS:Work/Game", k68kProgram);
        original_ = DosEntries();
    }
    void TearDown() override {
        StopPatch();
        EXPECT_EQ(DosEntries(), original_) << "dos's entry points are back";
        LauncherTest::TearDown();
    }
    void StartPatch() {
        ASSERT_EQ(tavro::RunShellLine("Run <>Nil: C:emulaunch -DO-PATCH-"), 0);
        ASSERT_TRUE(AwaitPort("emulaunch-patch", true));
        patch_ = true;
        ASSERT_NE(DosEntries(), original_);
    }
    // UNPATCH; the entries are put back once the port has gone.
    void StopPatch() {
        if (!patch_) return;
        patch_ = false;
        if (PortExists("emulaunch-patch")) {
            EXPECT_EQ(tavro::RunShellLine("RexxSend emulaunch-patch UNPATCH >Nil:"), 0);
        }
        EXPECT_TRUE(AwaitPort("emulaunch-patch", false));
        for (int i = 0; i < 300 && DosEntries() != original_; i++) IDOS->Delay(1);
    }
    // Whether the patch process's command has ended, by the shell's log.
    static bool PatchEnded() {
        bool ended = false;
        for (const auto &c : tavro::ShellLog())
            if (c.argv.size() == 2 && c.argv[1] == "-DO-PATCH-") ended = c.finished;
        return ended;
    }
    // Waits for a shell command of the log to finish, answering the launcher's port meanwhile.
    void AwaitCommand(const std::vector<std::string> &argv) {
        bool ended = false;
        for (int i = 0; i < 500 && !ended; i++) {
            IDOS->Delay(1);
            if (pump_) pump_->Take();
            for (const auto &c : tavro::ShellLog())
                if (c.argv == argv) ended = c.finished;
        }
        ASSERT_TRUE(ended);
    }
    void RunInBackground(const std::string &line, const std::vector<std::string> &argv) {
        tavro::ClearShellLog();
        ASSERT_EQ(tavro::RunShellLine("Run <>Nil: " + line), 0);
        AwaitCommand(argv);
    }
    // Starts the program from the desktop, with the launcher's process in that drawer.
    void StartFromDesktop(DesktopStart &s, bool wait = true) {
        gStart = &s;
        BPTR dir = IDOS->Lock(s.drawer.c_str(), SHARED_LOCK);
        ASSERT_NE(dir, 0);
        ASSERT_NE(IDOS->CreateNewProcTags(NP_Entry, ULONG(&QnlEntry), NP_Name, ULONG("QNL"), NP_CurrentDir, dir,
                                          NP_Input, 0, NP_Output, 0, TAG_DONE),
                  nullptr);
        if (wait) AwaitStart(s);
    }
    void AwaitStart(DesktopStart &s) {
        for (int i = 0; i < 500 && !s.done; i++) {
            IDOS->Delay(1);
            if (pump_) pump_->Take();
        }
        ASSERT_TRUE(s.done);
    }
    static long Asked(const std::vector<tavro::RequesterRecord> &log, const std::string &name) {
        long n = 0;
        for (const auto &r : log)
            if (r.title == "emulaunch" && r.text == name + kAsked) {
                EXPECT_EQ(r.buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
                n++;
            }
        return n;
    }
    std::vector<APTR> original_;
    bool patch_ = false;
    RecordingPort *pump_ = nullptr;  // the launcher's port, answered while the test waits
};

// Yes runs it in the emulator (the launcher is asked to, and nothing of it runs here), No
// runs it here, Cancel runs it nowhere; Yes and No are remembered and not asked again.
TEST_F(PatchTest, A68kProgramFromTheDesktopIsAskedAboutAndTheAnswerKept) {
    struct Case {
        LONG answer;
        bool runsHere;
        std::vector<std::string> forwarded;
        const char *stored;  // the choice file, NIL for none
    };
    const Case cases[] = {
        {1, false, {"RUN SYS:Work/Game"}, "SYS:/Work/Game\n1"},
        {2, true, {}, "SYS:/Work/Game\n2"},
        {0, false, {}, nullptr},
    };
    StartPatch();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        Remove("ENV:emulaunch/apps/Game");
        Remove("ENVARC:emulaunch/apps/Game");
        RecordingPort launcher("emulaunch");
        pump_ = &launcher;
        Requesters();
        tavro::QueueRequesterAnswers({c.answer});
        tavro::DebugTake();
        DesktopStart s{"Game", "SYS:Work"};
        StartFromDesktop(s);
        EXPECT_EQ(Asked(Requesters(), "Game"), 1);
        ASSERT_NE(s.seg, 0) << "a refused load still loads something";
        EXPECT_EQ(s.firstCode == 0x4E750000, c.runsHere);
        EXPECT_EQ(s.rc, c.runsHere ? -1 : 0) << "the refused program's stand-in runs as nothing";
        EXPECT_EQ(tavro::DebugTake().find("cannot run 68k code") != std::string::npos, c.runsHere);
        EXPECT_EQ(launcher.Take(), c.forwarded);
        if (c.stored) {
            EXPECT_EQ(ReadFile("ENV:emulaunch/apps/Game"), c.stored);
            EXPECT_EQ(ReadFile("ENVARC:emulaunch/apps/Game"), c.stored);
            DesktopStart again{"Game", "SYS:Work"};
            StartFromDesktop(again);
            EXPECT_TRUE(Requesters().empty()) << "not asked again";
            EXPECT_EQ(again.firstCode == 0x4E750000, c.runsHere);
            EXPECT_EQ(launcher.Take().size(), 2 * c.forwarded.size());
        } else {
            EXPECT_FALSE(Exists("ENV:emulaunch/apps/Game"));
        }
        pump_ = nullptr;
    }
}

// Only 68k programs, and only the desktop's and background shells' loads, are looked at;
// the program looked at is the one being loaded, wherever the caller's current directory is.
TEST_F(PatchTest, OtherLoadsPassUntouched) {
    WriteFile("SYS:Game", "a file of the same name that is no program");
    StartPatch();
    RecordingPort launcher("emulaunch");
    pump_ = &launcher;
    Requesters();
    tavro::QueueRequesterAnswers({0, 0, 0, 0});

    DesktopStart native{"C:RexxSend", "SYS:Work"};
    native.run = false;
    StartFromDesktop(native);
    EXPECT_NE(native.seg, 0);
    EXPECT_TRUE(Requesters().empty()) << "a native program";

    BPTR own = IDOS->LoadSeg("SYS:Work/Game");  // this task is neither the desktop nor a background shell
    ASSERT_NE(own, 0);
    EXPECT_EQ(static_cast<ULONG *>(BADDR(own))[1], 0x4E750000u);
    IDOS->UnLoadSeg(own);
    EXPECT_TRUE(Requesters().empty()) << "an interactive task's load";

    DesktopStart missing{"SYS:Work/NoSuchGame", "SYS:Work"};
    StartFromDesktop(missing);
    EXPECT_EQ(missing.seg, 0);
    EXPECT_TRUE(Requesters().empty());

    // From another drawer, by its full path: the file loaded is the one asked about.
    DesktopStart elsewhere{"SYS:Work/Game", "SYS:"};
    StartFromDesktop(elsewhere);
    EXPECT_EQ(Asked(Requesters(), "Game"), 1);
    EXPECT_EQ(elsewhere.rc, 0) << "cancelled";
    EXPECT_TRUE(launcher.Take().empty());
    pump_ = nullptr;
    Remove("SYS:Game");
}

// A second patch process ends at once and changes nothing; only "UNPATCH", in that case,
// ends the first, and dos's entry points are then what they were.
TEST_F(PatchTest, OnePatchProcessAtATimeAndOnlyUnpatchEndsIt) {
    StartPatch();
    const std::vector<APTR> patched = DosEntries();
    Ran second = RunLine("emulaunch -DO-PATCH-");
    EXPECT_EQ(second.out, "ERROR:  main_patch(); Failed to create an TRexx port\n");
    EXPECT_EQ(second.rc, 10);
    EXPECT_EQ(DosEntries(), patched);
    for (const char *word : {"unpatch", "QUIT", "Unpatch"})
        EXPECT_EQ(tavro::RunShellLine(std::string("RexxSend emulaunch-patch ") + word + " >Nil:"), 0) << word;
    Pass();
    EXPECT_TRUE(PortExists("emulaunch-patch"));
    EXPECT_EQ(DosEntries(), patched);
    StopPatch();
    EXPECT_EQ(DosEntries(), original_);
}

// A background shell that has just loaded the Version command loads the next program
// untouched (Version reads the file it names); the load after that is looked at again.
TEST_F(PatchTest, TheLoadAfterVersionPassesUntouched) {
    StartPatch();
    Requesters();
    tavro::QueueRequesterAnswers({0, 0, 0});
    WriteFile("T:start", "SYS:Work/Game\nC:VERSION >NIL: SYS:Work/Game\nSYS:Work/Game\n");
    RunInBackground("Execute T:start", {"Execute", "T:start"});
    EXPECT_EQ(Asked(Requesters(), "Game"), 1) << "the first load is asked about, the one after Version is not";
    // The untouched one was loaded and could not run here: the shell's log says so.
    long failed = 0;
    for (const auto &c : tavro::ShellLog())
        if (c.argv == std::vector<std::string>{"SYS:Work/Game"} && c.finished && c.result == -1) failed++;
    EXPECT_EQ(failed, 1);
}

// A desktop script (its icon's default tool is IconX): asked about at its first 68k
// program, Yes sends the script to the emulator and breaks its shell; once remembered,
// the script does not run here at all.
TEST_F(PatchTest, ADesktopScriptGoesToTheEmulatorWhole) {
    WriteFile("SYS:Work/Script", "Echo ran >T:ran\nSYS:Work/Game\nEcho still >T:ran\n");
    DiskObject *icon = IIcon->GetDefDiskObject(WBPROJECT);
    ASSERT_NE(icon, nullptr);
    icon->do_DefaultTool = const_cast<STRPTR>("C:IconX");
    ASSERT_TRUE(IIcon->PutDiskObject("SYS:Work/Script", icon));
    icon->do_DefaultTool = nullptr;
    IIcon->FreeDiskObject(icon);
    WriteFile("T:start", "CD SYS:Work\nExecute Script\nEcho after >T:after\n");
    StartPatch();
    RecordingPort launcher("emulaunch");
    pump_ = &launcher;
    auto runStart = [&] { RunInBackground("Execute T:start", {"Execute", "T:start"}); };

    Requesters();
    tavro::QueueRequesterAnswers({1});
    runStart();
    EXPECT_EQ(Asked(Requesters(), "Script"), 1) << "the requester names the script";
    EXPECT_EQ(launcher.Take(), std::vector<std::string>{"RUN SYS:Work/Script"});
    EXPECT_EQ(ReadFile("T:ran"), "ran\n") << "the script ran up to its 68k program";
    EXPECT_FALSE(Exists("T:after")) << "its shell was broken";
    EXPECT_EQ(ReadFile("ENV:emulaunch/apps/Script"), "SYS:/Work/Script\n1");

    Remove("T:ran");
    runStart();
    EXPECT_TRUE(Requesters().empty());
    EXPECT_EQ(launcher.Take(), (std::vector<std::string>{"RUN SYS:Work/Script", "RUN SYS:Work/Script"}));
    EXPECT_FALSE(Exists("T:ran")) << "Execute did not run";
    EXPECT_FALSE(Exists("T:after"));

    // Another background shell in that drawer is no script's shell, whatever its record's
    // address: it loads a program it may run here.
    WriteFile("ENV:emulaunch/apps/Game", "SYS:/Work/Game\n2");
    WriteFile("T:other", "CD SYS:Work\nSYS:Work/Game\n");
    RunInBackground("Execute T:other", {"Execute", "T:other"});
    bool loaded = false;
    for (const auto &c : tavro::ShellLog())
        if (c.argv == std::vector<std::string>{"SYS:Work/Game"}) loaded = c.finished && c.result == -1;
    EXPECT_TRUE(loaded) << "loaded and not runnable here, rather than refused";

    // A script without such an icon (as the launcher's own start script) runs as it is.
    ASSERT_TRUE(IIcon->DeleteDiskObject("SYS:Work/Script"));
    WriteFile("SYS:Work/Script", "Echo ran >T:ran\n");
    runStart();
    EXPECT_EQ(ReadFile("T:ran"), "ran\n");
    EXPECT_EQ(ReadFile("T:after"), "after\n");
    EXPECT_EQ(launcher.Take().size(), 2u);
    pump_ = nullptr;
}

// UNPATCH is answered at once; the patches go only when no load is inside them, and an
// entry that another program replaced after the patch stays in force until it is given back.
TEST_F(PatchTest, UnpatchWaitsForLoadsInsideAndForPatchesOnTop) {
    WriteFile("ENV:emulaunch/apps/Game", "SYS:/Work/Game\n1");
    tavro::ClearShellLog();
    StartPatch();
    {
        RecordingPort launcher("emulaunch");  // answers only when the test takes its messages
        DesktopStart s{"Game", "SYS:Work"};
        StartFromDesktop(s, false);
        for (int i = 0; i < 100 && !s.done; i++) IDOS->Delay(1);
        ASSERT_FALSE(s.done) << "the load waits for the launcher's answer";
        EXPECT_EQ(tavro::RunShellLine("RexxSend emulaunch-patch UNPATCH >Nil:"), 0);
        EXPECT_TRUE(AwaitPort("emulaunch-patch", false));
        for (int i = 0; i < 150; i++) IDOS->Delay(1);
        const std::vector<APTR> now = DosEntries();
        EXPECT_EQ(std::vector<APTR>(now.begin(), now.begin() + 5), std::vector<APTR>(original_.begin(), original_.begin() + 5))
            << "the loaders are put back at once";
        EXPECT_NE(now[5], original_[5]) << "the command-run entry after the loaders have drained";
        EXPECT_FALSE(PatchEnded()) << "a load is still inside";
        pump_ = &launcher;
        AwaitStart(s);
        pump_ = nullptr;
        EXPECT_EQ(launcher.Take(), std::vector<std::string>{"RUN SYS:Work/Game"});
        EXPECT_EQ(s.rc, 0);
        for (int i = 0; i < 200 && !PatchEnded(); i++) IDOS->Delay(1);
        EXPECT_TRUE(PatchEnded());
    }
    patch_ = false;

    // Another program's LoadSeg on top of the patch's.
    tavro::ClearShellLog();
    StartPatch();
    auto *dos = reinterpret_cast<Interface *>(IDOS);
    const LONG loadSeg = LONG(offsetof(DOSIFace, LoadSeg));
    Other::below = IExec->SetMethod(dos, loadSeg, reinterpret_cast<APTR>(&Other::LoadSeg));
    EXPECT_EQ(tavro::RunShellLine("RexxSend emulaunch-patch UNPATCH >Nil:"), 0);
    EXPECT_TRUE(AwaitPort("emulaunch-patch", false));
    for (int i = 0; i < 150; i++) IDOS->Delay(1);
    EXPECT_EQ(DosEntries()[1], reinterpret_cast<APTR>(&Other::LoadSeg)) << "left in force";
    EXPECT_EQ(DosEntries()[0], original_[0]) << "the slot before it is back";
    EXPECT_FALSE(PatchEnded());
    BPTR seg = IDOS->LoadSeg("SYS:Work/Game");  // loads still work through both
    EXPECT_NE(seg, 0);
    IDOS->UnLoadSeg(seg);
    EXPECT_EQ(IExec->SetMethod(dos, loadSeg, Other::below), reinterpret_cast<APTR>(&Other::LoadSeg));
    for (int i = 0; i < 200 && !PatchEnded(); i++) IDOS->Delay(1);
    EXPECT_TRUE(PatchEnded());
    EXPECT_EQ(DosEntries(), original_);
    patch_ = false;
}

} // namespace
