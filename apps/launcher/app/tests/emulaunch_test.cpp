// emulaunch in a booted system, started through the shell as a user starts it: the
// installer modes read and write their files and variables, the launcher serves its port
// and window (menus picked, value requesters typed into, the picture read back), and the
// emulator's stand-in logs every command the launcher sends it.
#include "launcher_fixture.h"

namespace {

// ---------------------------------------------------------------- run modes

TEST_F(LauncherTest, EachSwitchRunsItsModeAndAnythingElseStartsTheLauncher) {
    struct Case {
        const char *args;
        bool installerMode;  // -READ-PREFS- writes the variables; the launcher asks to be reinstalled
    };
    const Case cases[] = {
        {"-READ-PREFS-", true},
        {"-read-prefs-", false},          // case counts
        {"-READ-PREFS- extra", false},    // a switch followed by more is a file name
        {"\"-READ-PREFS-\"", true},       // the shell's quotes are gone by then
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        Remove("ENV:emulaunch_uaescr");
        Remove("ENVARC:emulaunch.cfg");  // the launcher stops at once without its settings
        Ran r = RunLine(std::string("emulaunch ") + c.args);
        const auto log = Requesters();
        EXPECT_EQ(Exists("ENV:emulaunch_uaescr"), c.installerMode);
        EXPECT_EQ(Shown(log, "The config file \"EnvArc:emulaunch.cfg\" did not contain all the required parameters "
                             "(or did not exist).\nPlease reinstall emulaunch."),
                  !c.installerMode);
        if (!c.installerMode) {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].title, "emulaunch");
            EXPECT_EQ(log[0].text.rfind("ERROR:  ", 0), 0u);
            EXPECT_EQ(r.rc, 10) << "the launcher ends with ERR, which prints nothing";
            EXPECT_EQ(r.out, "");
        }
    }
}

TEST_F(LauncherTest, AMissingDesktopLibraryIsReportedAsAnUnknownCode) {
    // Without application.library initGlobals raises LIB, which no role catches.
    const std::string lib = Host("Libs/application.library"), aside = Host("application.library.aside");
    tavro::FlushModules();
    ASSERT_EQ(rename(lib.c_str(), aside.c_str()), 0);
    Ran r = RunLine("emulaunch -READ-PREFS-");
    ASSERT_EQ(rename(aside.c_str(), lib.c_str()), 0);
    EXPECT_EQ(r.out, "ERROR:  \" LIB\".\nPlease report this bug to the program author! (bugs@tavro.local)\n");
    EXPECT_EQ(r.rc, 20);
}

// ---------------------------------------------------------------- settings and installer modes

struct Variables {
    std::string uaeexe, uaescr, uaepri, uaebkg, uaefds, timeout, qnprefs;
};
Variables ReadVariables() {
    return {ReadFile("ENV:emulaunch_uaeexe"),  ReadFile("ENV:emulaunch_uaescr"),  ReadFile("ENV:emulaunch_uaepri"),
            ReadFile("ENV:emulaunch_uaebkg"),  ReadFile("ENV:emulaunch_uaefds"),  ReadFile("ENV:emulaunch_timeout"),
            ReadFile("ENV:emulaunch_qnprefs")};
}
void ExpectVariables(const Variables &got, const Variables &want) {
    EXPECT_EQ(got.uaeexe, want.uaeexe);
    EXPECT_EQ(got.uaescr, want.uaescr);
    EXPECT_EQ(got.uaepri, want.uaepri);
    EXPECT_EQ(got.uaebkg, want.uaebkg);
    EXPECT_EQ(got.uaefds, want.uaefds);
    EXPECT_EQ(got.timeout, want.timeout);
    EXPECT_EQ(got.qnprefs, want.qnprefs);
}

TEST_F(LauncherTest, ReadPrefsNormalisesWhatTheSettingsFileHolds) {
    struct Case {
        const char *file;
        Variables want;  // as the installer's variables show the settings read
        const char *uaedir;
    };
    const Case cases[] = {
        // Only the two texts, no blanks around "=", a key in capitals: the rest are defaults.
        {"uaeexe=Work:Emu/e-uae\nUAESCR=E-UAE\n", {"Work:Emu/e-uae", "E-UAE", "0", "0", "2", "20", "-1"}, "Work:Emu"},
        // Clamps, the -1 of old files, a time-out of 0, blanks kept behind a value, a longer key.
        {"uaeexe  = Work:e-uae  \nuaescrXY = T\nuaepri = -200\nuaefds = -1\ntimeout = 0\nqnprefs = 5\n",
         {"Work:e-uae  ", "T", "-127", "0", "1", "0", "-1"}, "Work:"},
        {"uaeexe=a\r\nuaescr=b\r\nuaepri=9\r\nuaefds=0\r\nuaebkg=$10\r\ntimeout=%101\r\n",
         {"a", "b", "5", "-1", "0", "5", "-1"}, ""},
        // Damaged: letters for numbers read as 0, a line without "=" is skipped, a later key wins.
        {"garbage\nuaeexe=x\nuaescr=first\nuaescr=second\nuaepri=abc\ntimeout=12x\nuaefds=99999999999\n",
         {"x", "second", "0", "0", "0", "12", "-1"}, ""},
        // No uaescr: incomplete, placeholders for the texts.
        {"uaeexe=Work:e-uae\nuaepri=3\n", {"\n", "n/a", "3", "0", "2", "20", "-1"}, nullptr},
        // No file at all.
        {nullptr, {"\n", "n/a", "0", "0", "2", "20", "-1"}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "<no file>");
        Remove("ENVARC:emulaunch.cfg");
        Remove("ENVARC:emulaunch_uaedir");
        WriteFile("ENV:emulaunch_uaedir", "old");
        if (c.file) WriteFile("ENVARC:emulaunch.cfg", c.file);
        Ran r = RunLine("emulaunch -READ-PREFS-");
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.out, "");
        ExpectVariables(ReadVariables(), c.want);
        if (c.uaedir) {
            EXPECT_EQ(ReadFile("ENVARC:emulaunch_uaedir"), c.uaedir);
            EXPECT_FALSE(Exists("ENV:emulaunch_uaedir"));
        } else {
            EXPECT_FALSE(Exists("ENVARC:emulaunch_uaedir"));
            EXPECT_TRUE(Exists("ENV:emulaunch_uaedir"));
        }
    }
}

TEST_F(LauncherTest, WritePrefsWritesTheSettingsFileAndReadPrefsGivesItBack) {
    const Variables set{"Work:My Emulator/e-uae", "E-UAE#?", "-3", "-1", "1", "45", "0"};
    WriteFile("ENV:emulaunch_uaeexe", set.uaeexe);
    WriteFile("ENV:emulaunch_uaescr", set.uaescr);
    WriteFile("ENV:emulaunch_uaepri", set.uaepri);
    WriteFile("ENV:emulaunch_uaebkg", set.uaebkg);
    WriteFile("ENV:emulaunch_uaefds", set.uaefds);
    WriteFile("ENV:emulaunch_timeout", set.timeout);
    WriteFile("ENV:emulaunch_qnprefs", set.qnprefs);
    WriteFile("ENVARC:emulaunch.cfg", "old contents that must go entirely, longer than the new file will be ........"
                                      "............................................................................");
    ASSERT_EQ(RunLine("emulaunch -WRITE-PREFS-").rc, 0);
    EXPECT_EQ(ReadFile("ENVARC:emulaunch.cfg"), "uaeexe  = Work:My Emulator/e-uae\n"
                                                "uaescr  = E-UAE#?\n"
                                                "uaepri  = -3\n"
                                                "uaebkg  = -1\n"
                                                "uaefds  = 1\n"
                                                "timeout = 45\n"
                                                "qnprefs = 0\n");
    for (const char *v : {"ENV:emulaunch_uaeexe", "ENV:emulaunch_uaepri", "ENV:emulaunch_qnprefs"}) Remove(v);
    ASSERT_EQ(RunLine("emulaunch -READ-PREFS-").rc, 0);
    ExpectVariables(ReadVariables(), set);
    EXPECT_EQ(ReadFile("ENVARC:emulaunch_uaedir"), "Work:My Emulator");
}

TEST_F(LauncherTest, ReadAndWriteSettingsExchangeThreeBigEndianNumbers) {
    Ready();
    ASSERT_EQ(RunLine("emulaunch -READ-SETTINGS-").rc, 0);
    // Joystick and screen size unknown without an emulator config; floppy noises 3 (full).
    EXPECT_EQ(ReadFile("T:emulaunch_tempSettings"), std::string("\0\0\0\0\0\0\0\0\0\0\0\3", 12));

    // A joystick value the menu has no entry for warns once; the file is read whole.
    WriteFile("T:emulaunch_tempSettings", std::string("\0\0\0\7\0\0\0\3\0\0\0\1", 12));
    Ran r = RunLine("emulaunch -WRITE-SETTINGS-");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, "WARNING:  \"BUG\"; installerMode_writeSettings(); unknown defaultJoystick value\n");
    // A short exchange file is refused by the stream, as a damaged file.
    WriteFile("T:emulaunch_tempSettings", std::string("\0\0\0\1\0\0", 6));
    r = RunLine("emulaunch -WRITE-SETTINGS-");
    EXPECT_EQ(r.rc, 20);
    EXPECT_NE(r.out.find("ERROR:  \" BUG\"; cRestoreStream.read(); Read() read wrong amount.\n"), std::string::npos)
        << r.out;
    // Without settings the modes do nothing.
    Remove("ENVARC:emulaunch.cfg");
    Remove("T:emulaunch_tempSettings");
    EXPECT_EQ(RunLine("emulaunch -READ-SETTINGS-").rc, 0);
    EXPECT_FALSE(Exists("T:emulaunch_tempSettings"));
}

// ---------------------------------------------------------------- the launcher

TEST_F(LauncherTest, OneLauncherAtATimeASecondStartForwardsItsRequest) {
    Ready(kLaunchSettings);
    RecordingPort patch("emulaunch-patch");
    StartLauncher();
    WriteFile("SYS:Work/My Game.adf", "disk");
    Ran r = RunLine("emulaunch \"SYS:Work/My Game.adf\" -fast now");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, "");
    ASSERT_TRUE(AwaitPort("UAE", true)) << "the first launcher launched it";
    emulator_ = true;
    Pass();
    EXPECT_EQ(SplitLines(ReadFile("T:uae-standin.log"))[0], "START -0 \"SYS:Work/My Game.adf\"");
    EXPECT_TRUE(PortExists("emulaunch")) << "the first launcher runs on";
    // The TRexx port's commands: exact words only, RUN without a file runs nothing.
    EXPECT_EQ(tavro::RunShellLine("RexxSend emulaunch run x >Nil:"), 10);
    EXPECT_EQ(tavro::RunShellLine("RexxSend emulaunch RUN >Nil:"), 0);
    Pass();
    EXPECT_EQ(SplitLines(ReadFile("T:uae-standin.log")).size(), 1u) << "nothing more was launched";
    // The clean-up tells the patch process to remove its patches.
    StopLauncher();
    EXPECT_EQ(patch.Take(), std::vector<std::string>{"UNPATCH"});
}

TEST_F(LauncherTest, TheWindowShowsItsTextAndFollowsTheEmulator) {
    Ready();
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    // The text's size in the screen's font, from the lines the window must show.
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    IGraphics->SetFont(&rp, w->WScreen->RastPort.Font);
    auto widest = [&](std::vector<const char *> lines) {
        LONG m = 0;
        for (const char *l : lines) m = std::max<LONG>(m, IGraphics->TextLength(&rp, l, ULONG(strlen(l))));
        return m;
    };
    const LONG free = widest({"Double-click on a 68k program to run it in E-UAE!", "Per-game settings menu is for:  *nothing!*",
                              "(drop a 68k program here to change this)"});
    const LONG lineHeight = w->WScreen->RastPort.Font->tf_YSize;
    EXPECT_EQ(w->Width - w->BorderLeft - w->BorderRight, std::max<LONG>(free + 20, 100));
    EXPECT_EQ(w->Height - w->BorderTop - w->BorderBottom, std::max<LONG>(6 * lineHeight + 20, 100));
    // Text pixels (pen 1) on the background (pen 0): the six lines centred in the inner
    // area, the first, third and last empty, the widest starting 10 pixels in.
    const LONG innerW = w->Width - w->BorderLeft - w->BorderRight, innerH = w->Height - w->BorderTop - w->BorderBottom;
    const LONG top = (innerH - 6 * lineHeight) / 2, left = (innerW - free) / 2;
    std::vector<LONG> inkOfLine(6, 0);
    LONG inkOutside = 0, firstColumn = innerW;
    for (LONG y = 0; y < innerH; y++)
        for (LONG x = 0; x < innerW; x++) {
            const LONG pen = ScreenPen(w->WScreen, w->LeftEdge + w->BorderLeft + x, w->TopEdge + w->BorderTop + y);
            if (pen != 1) {
                EXPECT_EQ(pen, 0) << x << "," << y;
                continue;
            }
            const LONG line = y < top ? -1 : (y - top) / lineHeight;
            if (line < 0 || line > 5) inkOutside++;
            else inkOfLine[line]++;
            firstColumn = std::min(firstColumn, x);
        }
    EXPECT_EQ(inkOutside, 0);
    EXPECT_EQ(inkOfLine[0], 0);
    EXPECT_GT(inkOfLine[1], 100);
    EXPECT_EQ(inkOfLine[2], 0);
    EXPECT_GT(inkOfLine[3], 100);
    EXPECT_GT(inkOfLine[4], 100);
    EXPECT_EQ(inkOfLine[5], 0);
    EXPECT_GE(firstColumn, left);
    EXPECT_LE(firstColumn, left + 2);
    tavro::WriteScreenPNG(w->WScreen, Host("T/launcher.png").c_str());

    // Not running: the Control items are ghosted, the per-game ones too (no target).
    EXPECT_FALSE(Enabled(ItemAt(w, 3, 0)));
    EXPECT_FALSE(Enabled(ItemAt(w, 2, 0)));
    EXPECT_TRUE(Enabled(ItemAt(w, 3, 7))) << "Boot Quarn (separators count in the strip)";
    EXPECT_FALSE(Enabled(ItemAt(w, 3, 6))) << "Relaunch last game";
    // The emulator appears: the next wake-up of the loop sees its port.
    StartEmulator();
    Wake();
    EXPECT_TRUE(Enabled(ItemAt(w, 3, 0)));
    EXPECT_TRUE(Enabled(ItemAt(w, 3, 4))) << "Close E-UAE";
    EXPECT_FALSE(Enabled(ItemAt(w, 3, 3))) << "Save current frame skip needs a game";
    const LONG running = widest({"Double-click on a 68k program to run it in E-UAE!", "Per-game settings menu is for:  *nothing!*"});
    EXPECT_EQ(w->Width - w->BorderLeft - w->BorderRight, std::max<LONG>(running + 20, 100));
    // It quits on its own: at the next wake-up the Control items go grey again.
    StopEmulator();
    Wake();
    EXPECT_FALSE(Enabled(ItemAt(w, 3, 0)));
    EXPECT_EQ(w->Width - w->BorderLeft - w->BorderRight, std::max<LONG>(free + 20, 100));
}

TEST_F(LauncherTest, EmulatorCommandsGoOverItsPort) {
    Ready();
    WriteFile("SYS:E-UAE/.uaerc", "gfx_framerate=100\n");  // sent whole, not cut to two digits
    WriteFile("SYS:Work/Disk Two.adf", "disk");
    StartEmulator("DF0=Work:first.adf");
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    Pick(w, 3, 1, 3);  // Eject disk in > drive 4
    tavro::QueueRequesterChoices("file", {{true, "SYS:Work", "Disk Two.adf"}});
    Pick(w, 3, 0, 0);  // Insert disk in > drive 1...
    Pick(w, 3, 2, 6);  // Set frame skip to > default
    Pick(w, 3, 2, 0);  // Set frame skip to > 0 (off)
    const std::vector<std::string> want = {"QUERY NAME_DF0", "EJECT 3", "QUERY NAME_DF0", "EJECT 0",
                                           "INSERT 0 \"SYS:Work/Disk Two.adf\"", "FRAMERATE 100", "FRAMERATE 1"};
    EXPECT_EQ(Commands(ReadFile("T:uae-standin.log")), want);
    // The disk requester started at the disk that was in the drive.
    bool seen = false;
    for (const auto &r : Requesters())
        if (r.kind == "file")
            seen = r.title == "Choose disk image" &&
                   r.text.find("drawer=\"Work:\" file=\"first.adf\" pattern=\"#?.(adf|dms|zip)\" patterns") !=
                       std::string::npos;
    EXPECT_TRUE(seen);
    // Close E-UAE: the launcher waits until the port is gone.
    Pick(w, 3, 4);
    EXPECT_FALSE(PortExists("UAE"));
    EXPECT_EQ(Commands(ReadFile("T:uae-standin.log")).back(), "QUIT");
    emulator_ = false;
}

TEST_F(LauncherTest, AnEmulatorGoneUnseenIsNotSentTo) {
    Ready();
    StartEmulator();
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Enabled(ItemAt(w, 3, 0)));
    // It goes while the launcher sleeps: the menu still offers the Control items.
    StopEmulator();
    Remove("T:uae-standin.log");
    Pick(w, 3, 0, 1);  // Insert disk in > drive 2...
    EXPECT_TRUE(Shown(Requesters(), "E-UAE is not running."));
    EXPECT_FALSE(Exists("T:uae-standin.log"));
    EXPECT_FALSE(Enabled(ItemAt(w, 3, 0)));
}

TEST_F(LauncherTest, SaveCurrentFrameSkipAsksTheEmulatorForItsRate) {
    Ready();
    WriteFile("SYS:Work/Game.adf", "disk");
    Spy(true);
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    Drop(DDA_DropOnWindow, RegistrationSpy::window, {"SYS:Work/Game.adf"});
    Spy(false);
    StartEmulator("FRAMERATE=4");
    Wake();
    ASSERT_TRUE(Enabled(ItemAt(w, 3, 3))) << "running, with a target";
    Pick(w, 3, 3);  // Save current frame skip
    const std::vector<std::string> log = SplitLines(ReadFile("T:uae-standin.log"));
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "CMD QUERY FRAMERATE");
    EXPECT_EQ(log.back(), "REPLY 0 <4>");
}

// The stand-in as the launcher's peer: what it takes and what it refuses.
TEST_F(LauncherTest, TheEmulatorStandInParsesTheLaunchersCommands) {
    StartEmulator("DF0=Work:first.adf");
    struct Case {
        const char *command;
        long rc;
        const char *result;  // printed by RexxSend
    };
    const Case cases[] = {
        {"QUERY NAME_DF0", 0, "Work:first.adf\n"},
        {"INSERT 1 \"Work:a b.adf\"", 0, ""},
        {"QUERY NAME_DF1", 0, "Work:a b.adf\n"},
        {"INSERT 1 Work:a.adf", 10, nullptr},  // the path must be quoted
        {"EJECT 4", 10, nullptr},
        {"EJECT 1", 0, ""},
        {"QUERY NAME_DF1", 0, "\n"},
        {"FRAMERATE x", 10, nullptr},
        {"FRAMERATE 3", 0, ""},
        {"QUERY FRAMERATE", 0, "3\n"},
        {"QUERY LED_DF2", 0, "0\n"},
        {"UAEEXE \"cd Work:\"", 0, ""},
        {"RESET", 0, ""},
        {"query NAME_DF0", 10, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        Ran r = RunLine(std::string("RexxSend UAE ") + c.command);
        EXPECT_EQ(r.rc, c.rc);
        if (c.result) {
            EXPECT_EQ(r.out, c.result);
        }
    }
    EXPECT_EQ(Commands(ReadFile("T:uae-standin.log")).size(), std::size(cases));
}

TEST_F(LauncherTest, AnEmulatorThatRefusesToQuitIsReported) {
    Ready();
    StartEmulator("REFUSEQUIT");
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    Pick(w, 3, 4);  // Close E-UAE
    EXPECT_TRUE(Shown(Requesters(), "ERROR:  Could not close E-UAE."));
    EXPECT_TRUE(PortExists("UAE"));
    EXPECT_TRUE(Enabled(ItemAt(w, 3, 4))) << "still running";
}

TEST_F(LauncherTest, TimeOutRequesterAsksAgainUntilTheAnswerIsANumberInRange) {
    Ready();
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    Pick(w, 1, 7);  // E-UAE time out... (the strip counts the separators)
    std::string shown = "30";  // the setting, then each refused answer
    for (const char *answer : {"700", "12x", "45"}) {
        Window *r = AwaitOther("emulaunch", w, 100);
        ASSERT_NE(r, nullptr) << answer;
        std::string field = "<no field>";
        for (Gadget *g = r->FirstGadget; g; g = g->NextGadget)
            if ((g->GadgetType & GTYP_GTYPEMASK) == GTYP_STRGADGET)
                field = reinterpret_cast<const char *>(static_cast<StringInfo *>(g->SpecialInfo)->Buffer);
        EXPECT_EQ(field, shown);
        shown = answer;
        for (int i = 0; i < 12; i++) tavro::driver::TypeKey(0x46);  // delete: the cursor starts at the left
        for (int i = 0; i < 12; i++) tavro::driver::TypeKey(0x41);  // backspace
        ASSERT_TRUE(tavro::driver::TypeText((std::string(answer) + "\n").c_str()));
        tavro::driver::TypeKey(0x44);  // Return again: the field has let go
        Pass();
    }
    EXPECT_NE(ReadFile("ENVARC:emulaunch.cfg").find("timeout = 45\n"), std::string::npos)
        << ReadFile("ENVARC:emulaunch.cfg");
}

TEST_F(LauncherTest, PriorityAcceptsMinus127ToZeroAndTheProgramMustHaveItsTemplate) {
    Ready();
    StartEmulator();
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    Pick(w, 1, 8);  // E-UAE priority...
    for (const char *answer : {"1", "-128", "-5"}) {
        Window *r = AwaitOther("emulaunch", w, 100);
        ASSERT_NE(r, nullptr) << answer;
        for (int i = 0; i < 12; i++) tavro::driver::TypeKey(0x46);
        for (int i = 0; i < 12; i++) tavro::driver::TypeKey(0x41);
        ASSERT_TRUE(tavro::driver::TypeText((std::string(answer) + "\n").c_str()));
        tavro::driver::TypeKey(0x44);
        Pass();
    }
    EXPECT_EQ(AwaitOther("emulaunch", w, 5), nullptr) << "-5 was taken";
    EXPECT_NE(ReadFile("ENVARC:emulaunch.cfg").find("uaepri  = -5\n"), std::string::npos);
    EXPECT_TRUE(Shown(Requesters(), "E-UAE must be closed & restarted for this change to take effect."));

    // E-UAE program...: the file must exist and its folder hold the launcher's template.
    MakeDir("SYS:Emu2");
    WriteFile("SYS:Emu2/e-uae", "program");
    struct Case {
        const char *file;
        bool withTemplate;
        const char *message;  // none: stored
    };
    const Case cases[] = {
        {"missing", false, "That E-UAE executable does not exist.\nThe new setting was not stored!"},
        {"e-uae", false,
         "That folder does not contain the required \".uaerc_emulaunch\" config file.\nThe new setting was not stored!"},
        {"e-uae", true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        if (c.withTemplate) WriteFile("SYS:Emu2/.uaerc_emulaunch", "");
        tavro::QueueRequesterChoices("file", {{true, "SYS:Emu2", c.file}});
        Pick(w, 1, 9);  // E-UAE program...
        const auto log = Requesters();
        bool asked = false;
        for (const auto &r : log)
            asked = asked || (r.kind == "file" && r.title == "Choose an E-UAE executable" &&
                              r.text.find("drawer=\"SYS:E-UAE/\" file=\"e-uae\"") != std::string::npos);
        EXPECT_TRUE(asked);
        const std::string cfg = ReadFile("ENVARC:emulaunch.cfg");
        if (c.message) {
            EXPECT_TRUE(Shown(log, c.message));
            EXPECT_NE(cfg.find("uaeexe  = SYS:E-UAE/e-uae\n"), std::string::npos);
        } else {
            EXPECT_NE(cfg.find("uaeexe  = SYS:Emu2/e-uae\n"), std::string::npos) << cfg;
        }
    }
}

TEST_F(LauncherTest, ShowLogAndBasicModeSayWhatTheyCouldNotDo) {
    Ready();
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    Pick(w, 3, 10);  // Show log
    EXPECT_TRUE(Shown(Requesters(), "No log is available."));
    WriteFile("T:uae.log", "log");
    Pick(w, 3, 10);
    for (int i = 0; i < 50 && ReadFile("T:standins.log").empty(); i++) IDOS->Delay(2);
    EXPECT_EQ(ReadFile("T:standins.log"), "MultiView \"T:uae.log\" WINDOW\n");
    Remove("T:uae.log");
    // The classic system has no saved start-up sequence to switch with: the tick goes back.
    Pick(w, 1, 4);  // Basic Quarn mode (faster)
    EXPECT_TRUE(Shown(Requesters(), "ERROR:  Failed to change the Basic Quarn mode.\nYou may need to reinstall "
                                    "emulaunch & create a new Quarn 3.x installation."));
    EXPECT_FALSE(Checked(ItemAt(w, 1, 4)));
}

// Basic Quarn mode swaps the installation's start-up sequence for the minimal one and
// puts the user's back byte for byte; the tick follows the installation.
TEST_F(LauncherTest, BasicQuarnModeSwapsTheStartUpSequence) {
    const std::string minimal =
        "FailAt 21\nC:SetPatch QUIET\nC:Version >Nil:\nC:MakeDir RAM:T RAM:Clipboards RAM:Env RAM:Env/Sys\n"
        "C:Copy >Nil: EnvArc: RAM:Env ALL NOREQ\n\nResident >Nil: C:Assign PURE\nResident >Nil: C:Execute PURE\n\n"
        "Assign >Nil: Env: RAM:Env\nAssign >Nil: T: RAM:T\nAssign >Nil: CLIPS: RAM:Clipboards\nAssign >Nil: REXX: S:\n"
        "Assign >Nil: PRINTERS: DEVS:Printers\nAssign >Nil: KEYMAPS: DEVS:Keymaps\nAssign >Nil: LOCALE: SYS:Locale\n"
        "Assign >Nil: LIBS: SYS:Classes ADD\nAssign >Nil: HELP: LOCALE:Help DEFER\n\nC:IPrefs\n\n"
        "If EXISTS S:User-Startup\n\tExecute S:User-Startup\nEndIf\nExecute S:emulaunch\nEndCLI >NIL:\n";
    ASSERT_EQ(minimal.size(), 574u);
    const std::string users = std::string("; mine\r\nLoadWB\n\0end", 22);
    Ready();
    WriteFile("SYS:Quarn/S/StartUp-Sequence", users);
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(Checked(ItemAt(w, 1, 4)));
    Requesters();
    Pick(w, 1, 4);  // Basic Quarn mode (faster)
    EXPECT_TRUE(Requesters().empty());
    EXPECT_TRUE(Checked(ItemAt(w, 1, 4)));
    EXPECT_EQ(ReadFile("SYS:Quarn/S/StartUp-Sequence"), minimal);
    EXPECT_EQ(ReadFile("SYS:Quarn/S/StartUp-Sequence_DisabledForBasicMode"), users);
    StopLauncher();
    StartLauncher();  // read from the installation at start-up
    w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Checked(ItemAt(w, 1, 4)));
    Pick(w, 1, 4);
    EXPECT_FALSE(Checked(ItemAt(w, 1, 4)));
    EXPECT_EQ(ReadFile("SYS:Quarn/S/StartUp-Sequence"), users);
    EXPECT_FALSE(Exists("SYS:Quarn/S/StartUp-Sequence_DisabledForBasicMode"));
}

TEST_F(LauncherTest, TheCommodityExchangeSwitchesThePatchAndEndsTheLauncher) {
    Ready();
    {
        RecordingPort patch("emulaunch-patch");  // before the launcher: its own patch process ends at once
        StartLauncher();
        EXPECT_TRUE(tavro::BrokerCommand("emulaunch", CXCMD_DISABLE));
        Pass();
        EXPECT_EQ(patch.Take(), std::vector<std::string>{"UNPATCH"});
    }
    tavro::ShellLog();
    tavro::ClearShellLog();
    EXPECT_TRUE(tavro::BrokerCommand("emulaunch", CXCMD_ENABLE));
    Pass();
    bool restarted = false;
    for (const auto &c : tavro::ShellLog())
        for (const auto &a : c.argv)
            if (a == "-DO-PATCH-") restarted = true;
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(tavro::BrokerCommand("emulaunch", CXCMD_KILL));
    EXPECT_TRUE(AwaitPort("emulaunch", false));
    launcher_ = false;
}

TEST_F(LauncherTest, HelpRunsTheViewerOrSaysTheFileIsMissing) {
    Ready();
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(tavro::driver::ActivateWindow(w));
    tavro::driver::TypeKey(0x5F);  // Help
    Pass();
    EXPECT_TRUE(Shown(Requesters(), "Could not find the Help file:\n"));
    WriteFile("C:emulaunch.guide", "help");
    tavro::driver::TypeKey(0x5F);
    Pass();
    for (int i = 0; i < 50 && ReadFile("T:standins.log").empty(); i++) IDOS->Delay(2);
    EXPECT_NE(ReadFile("T:standins.log").find("MultiView \""), std::string::npos) << ReadFile("T:standins.log");
    EXPECT_NE(ReadFile("T:standins.log").find("emulaunch.guide\" WINDOW"), std::string::npos);
    Remove("C:emulaunch.guide");
}

// A quote in the program's path stays inside the quoted path of the command lines it runs.
TEST_F(LauncherTest, CommandLinesQuoteThePathsTheyRun) {
    tavro::testing::InstallModule(EMULAUNCH_FILE, "Odd\"Dir/emulaunch");
    Ready();
    WriteFile("SYS:Odd\"Dir/emulaunch.guide", "help");
    StartLauncher("", "\"SYS:Odd*\"Dir/emulaunch\"");
    EXPECT_TRUE(AwaitPort("emulaunch-patch", true)) << "the patch process started from that path";
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(tavro::driver::ActivateWindow(w));
    tavro::driver::TypeKey(0x5F);  // Help
    Pass();
    for (int i = 0; i < 50 && ReadFile("T:standins.log").empty(); i++) IDOS->Delay(2);
    EXPECT_EQ(ReadFile("T:standins.log"), "MultiView \"SYS:Odd*\"Dir/emulaunch.guide\" WINDOW\n");
}

TEST_F(LauncherTest, TheFloppyNoiseProcessHearsOfEachChangeOnceAndCloseWaitsForThePort) {
    Ready("uaeexe=SYS:E-UAE/e-uae\nuaescr=E-UAE\nuaefds=1\n");  // basic floppy noises
    RecordingPort floppy("emulaunch-floppy");                     // the process runs already
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    StartEmulator("QUITDELAY=3");
    Wake();
    Wake();  // the same state again tells nobody
    const UQUAD before = tavro::ClockMicros();
    Pick(w, 3, 4);  // Close E-UAE: answered at once, the port stays three seconds
    // The launcher looks once a second; it is done when it tells the floppy process.
    for (int i = 0; i < 500 && floppy.Take().size() < 2; i++) IDOS->Delay(1);
    const UQUAD waited = tavro::ClockMicros() - before;
    EXPECT_FALSE(PortExists("UAE"));
    emulator_ = false;
    EXPECT_GE(waited, 3000000u);
    // A look a second after the three: well under the next seconds, with room for a
    // loaded machine.
    EXPECT_LT(waited, 6500000u);
    EXPECT_EQ(floppy.Take(), (std::vector<std::string>{"STARTED", "STOPPED"}));
    // A second start forwards FRONT and leaves the floppy-noise process alone.
    EXPECT_EQ(RunLine("emulaunch").rc, 0);
    EXPECT_EQ(floppy.Take(), (std::vector<std::string>{"STARTED", "STOPPED"}));
    StopLauncher();
    EXPECT_EQ(floppy.Take(), (std::vector<std::string>{"STARTED", "STOPPED", "QUIT"}));
}

TEST_F(LauncherTest, TheHelperProcessesRunFromTheLaunchersOwnFile) {
    Ready("uaeexe=SYS:E-UAE/e-uae\nuaescr=E-UAE\nuaefds=1\n");  // basic floppy noises
    tavro::ClearShellLog();
    StartLauncher();
    EXPECT_TRUE(AwaitPort("emulaunch-patch", true));
    EXPECT_TRUE(AwaitPort("emulaunch-floppy", true));
    std::vector<std::vector<std::string>> runs;
    for (const auto &c : tavro::ShellLog())
        if (!c.argv.empty() && c.argv[0] == "Run") runs.push_back(c.argv);
    // The shell's log keeps no redirections.
    const std::vector<std::vector<std::string>> want = {{"Run", "SYS:C/emulaunch", "-DO-PATCH-"},
                                                        {"Run", "SYS:C/emulaunch", "-DO-FLOPPY-"}};
    EXPECT_EQ(runs, want);
    StopLauncher();
    EXPECT_TRUE(AwaitPort("emulaunch-patch", false)) << "UNPATCH ended it";
    EXPECT_TRUE(AwaitPort("emulaunch-floppy", false)) << "QUIT ended it";
}

// A reply is waited for as long as the time-out setting: then the user is told, the pick
// ends and the launcher takes the next one; the replies that come late are taken quietly.
TEST_F(LauncherTest, AHungEmulatorTimesOutAndTheLauncherGoesOn) {
    Ready("uaeexe=SYS:E-UAE/e-uae\nuaescr=E-UAE\ntimeout=1\n");
    StartEmulator("HANG=1");  // answers the start-up's question, then nothing
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    Requesters();
    const UQUAD before = tavro::ClockMicros();
    Pick(w, 3, 1, 0);  // Eject disk in > drive 1: no answer comes
    std::vector<tavro::RequesterRecord> log;
    for (int i = 0; i < 300 && (log = Requesters()).empty(); i++) IDOS->Delay(1);
    const UQUAD waited = tavro::ClockMicros() - before;
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].title, "emulaunch");
    EXPECT_EQ(log[0].text, "ERROR:  E-UAE did not answer within 1 second.");
    EXPECT_GE(waited, 1000000u) << "the time-out setting is one second";
    EXPECT_LT(waited, 4000000u);

    // The next pick is taken and waited for in the same way.
    Pick(w, 3, 1, 2);  // drive 3
    for (int i = 0; i < 300 && (log = Requesters()).empty(); i++) IDOS->Delay(1);
    EXPECT_TRUE(Shown(log, "ERROR:  E-UAE did not answer within 1 second."));
    EXPECT_EQ(Commands(ReadFile("T:uae-standin.log")),
              (std::vector<std::string>{"QUERY NAME_DF0", "EJECT 0", "EJECT 2"}));

    StopEmulator();  // its held messages go back now, long after the launcher let them go
    Pass();
    Wake();  // still serving its port, and it sees the emulator gone
    EXPECT_FALSE(Enabled(ItemAt(w, 3, 4))) << "Close E-UAE ghosted";
    StopLauncher();
    EXPECT_EQ(ReadFile(outName_).find("ERROR"), std::string::npos) << ReadFile(outName_);
}

// The time-out 0 sets no limit: a working emulator's replies are waited for, at start-up
// and after each command.
TEST_F(LauncherTest, ATimeOutOfZeroWaitsForEveryReply) {
    Ready("uaeexe=SYS:E-UAE/e-uae\nuaescr=E-UAE\ntimeout=0\n");
    StartEmulator("DF0=Work:first.adf");
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    Pick(w, 3, 1, 0);  // Eject disk in > drive 1
    Pick(w, 3, 1, 1);  // drive 2
    EXPECT_EQ(Commands(ReadFile("T:uae-standin.log")),
              (std::vector<std::string>{"QUERY NAME_DF0", "EJECT 0", "EJECT 1"}));
    const std::vector<tavro::RequesterRecord> log = Requesters();
    EXPECT_FALSE(Shown(log, "did not answer")) << (log.empty() ? "" : log.front().text);
    EXPECT_TRUE(Enabled(ItemAt(w, 3, 4))) << "Close E-UAE: the emulator is running";
}

TEST_F(LauncherTest, TheHotKeyTogglesTheWindowAndABadOneIsLeftOut) {
    Ready();
    StartLauncher("\"CX_POPKEY=ctrl alt e\"");
    Window *w = AwaitWindow("emulaunch: Hot Key = <ctrl alt e>");
    ASSERT_NE(w, nullptr);
    tavro::driver::TypeKey(0x12, IEQUALIFIER_CONTROL | IEQUALIFIER_LALT);  // E
    Pass();
    EXPECT_EQ(WindowTitled("emulaunch: Hot Key = <ctrl alt e>"), nullptr);
    tavro::driver::TypeKey(0x12, IEQUALIFIER_CONTROL | IEQUALIFIER_LALT);
    Pass();
    EXPECT_NE(AwaitWindow("emulaunch: Hot Key = <ctrl alt e>"), nullptr);
    StopLauncher();

    Requesters();
    StartLauncher("\"CX_POPKEY=no such key\"");
    EXPECT_NE(AwaitWindow("emulaunch: Hot Key = <no such key>"), nullptr);
    // No message for a hot key the commodity cannot read; the word names no file to run.
    std::vector<tavro::RequesterRecord> log;
    for (const auto &r : Requesters())
        if (r.kind != "notification") log.push_back(r);  // the launch's progress
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text.find("ERROR:  The file \""), 0u);
    EXPECT_NE(log[0].text.find("CX_POPKEY=no such key\" does not exist."), std::string::npos);
}

TEST_F(LauncherTest, ADropOnTheWindowChoosesThePerGameTargetAndItsTicks) {
    Ready();
    WriteFile("SYS:Work/Game.ADF", "disk");
    WriteFile("SYS:Work/Game.ADF.uaerc_emulaunch", "gfx_framerate=1\ngfx_height_windowed=256\njoyport1=JOY0\n");
    WriteFile("SYS:Work/Other.adf", "disk");
    WriteFile("SYS:Work/Other.adf.uaerc_emulaunch", "gfx_framerate=7\ngfx_height_windowed=240\n");
    WriteFile("SYS:Work/Hunks", std::string("\0\0\x03\xF3\0\0\0\0", 8));
    WriteFile("SYS:Work/notes.txt", "text");
    Spy(true);
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    // No target: the per-game items are ghosted, every group shows "default".
    EXPECT_FALSE(Enabled(ItemAt(w, 2, 0)));
    EXPECT_TRUE(Checked(ItemAt(w, 2, 0, 6)));
    EXPECT_TRUE(Checked(ItemAt(w, 2, 1, 5)));
    EXPECT_TRUE(Checked(ItemAt(w, 2, 5, 7)));

    Drop(DDA_DropOnWindow, RegistrationSpy::window, {"SYS:Work/Game.ADF"});
    EXPECT_TRUE(Enabled(ItemAt(w, 2, 0)));
    EXPECT_TRUE(Checked(ItemAt(w, 2, 0, 0))) << "gfx_framerate 1 is \"0 (off)\"";
    EXPECT_TRUE(Checked(ItemAt(w, 2, 4, 1))) << "joy0, whatever its case";
    EXPECT_TRUE(Checked(ItemAt(w, 2, 5, 4))) << "no screen type: window 320x256";
    EXPECT_TRUE(Checked(ItemAt(w, 2, 1, 5))) << "no floppy_speed: default";
    EXPECT_TRUE(Enabled(ItemAt(w, 3, 6))) << "Relaunch last game";
    EXPECT_EQ(tavro::DebugTake().find("startEmulator"), std::string::npos) << "a drop on the window runs nothing";
    // A change goes into the game's own config, in place, and the ticks follow it.
    Pick(w, 2, 0, 2);  // Set frame skip to > 2
    EXPECT_TRUE(Checked(ItemAt(w, 2, 0, 2)));
    EXPECT_FALSE(Checked(ItemAt(w, 2, 0, 0)));
    EXPECT_EQ(ReadFile("SYS:Work/Game.ADF.uaerc_emulaunch"), "gfx_framerate=3\ngfx_height_windowed=256\njoyport1=JOY0\n");

    Drop(DDA_DropOnWindow, RegistrationSpy::window, {"SYS:Work/Other.adf"});
    for (int sub = 0; sub <= 6; sub++) EXPECT_FALSE(Checked(ItemAt(w, 2, 0, sub))) << sub;
    for (int sub = 0; sub <= 7; sub++) EXPECT_FALSE(Checked(ItemAt(w, 2, 5, sub))) << "240 windowed: " << sub;

    Requesters();
    Drop(DDA_DropOnWindow, RegistrationSpy::window, {"SYS:Work/Hunks"});
    bool noted = false;
    for (const auto &r : Requesters())
        noted = noted || (r.kind == "notification" && r.text.rfind("emulaunch will remember to run Hunks in E-UAE", 0) == 0);
    EXPECT_TRUE(noted);
    Drop(DDA_DropOnWindow, RegistrationSpy::window, {"SYS:Work/notes.txt"});
    EXPECT_TRUE(Shown(Requesters(), "That cannot have per-game settings!"));
    Spy(false);
}

// "Prevent game from being run in E-UAE" stores choice 2 for a program the start-intercept
// patch would ask about and lets go of it; a disk image is told it needs no such choice.
TEST_F(LauncherTest, PreventingAProgramRemembersToRunItNatively) {
    Ready();
    WriteFile("SYS:Work/Hunks", std::string("\0\0\x03\xF3\0\0\0\0", 8));
    WriteFile("SYS:Work/Game.adf", "disk");
    Spy(true);
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    Drop(DDA_DropOnWindow, RegistrationSpy::window, {"SYS:Work/Hunks"});
    EXPECT_EQ(SplitLines(ReadFile("ENVARC:emulaunch/apps/Hunks")).back(), "1") << "a drop stores run-in-emulator";
    Requesters();
    Pick(w, 2, 8);  // Prevent game from being run in E-UAE (the bars count as items)
    const std::vector<std::string> stored = SplitLines(ReadFile("ENV:emulaunch/apps/Hunks"));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1], "2");
    EXPECT_EQ(ReadFile("ENVARC:emulaunch/apps/Hunks"), ReadFile("ENV:emulaunch/apps/Hunks"));
    bool noted = false;
    for (const auto &r : Requesters())
        noted = noted || (r.kind == "notification" && r.text.rfind("emulaunch will remember to NOT run Hunks in E-UAE", 0) == 0);
    EXPECT_TRUE(noted);
    EXPECT_FALSE(Enabled(ItemAt(w, 2, 0))) << "no per-game target any more";

    Drop(DDA_DropOnWindow, RegistrationSpy::window, {"SYS:Work/Game.adf"});
    Pick(w, 2, 8);
    EXPECT_TRUE(Shown(Requesters(), "Game.adf is not the kind of game that needs configurable 68k redirection."));
    EXPECT_FALSE(Exists("ENV:emulaunch/apps/Game.adf"));
    EXPECT_TRUE(Enabled(ItemAt(w, 2, 0))) << "the target stays";
    Spy(false);
}

// The shared settings live in the emulator's own config: read back into the ticks at
// start, each pick writing its lines (the screen size its nine, by the board's driver).
TEST_F(LauncherTest, SharedSettingsAreTheEmulatorsOwnConfigLines) {
    Ready(kLaunchSettings);
    WriteFile("SYS:E-UAE/.uaerc", "joyport1=KBD2\ngfx_height_windowed=256\nfloppy0sound=0");
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Checked(ItemAt(w, 1, 0, 4))) << "kbd2, in any case (behind a bar)";
    EXPECT_TRUE(Checked(ItemAt(w, 1, 1, 4))) << "256 lines and no screen type: window 320x256";

    Pick(w, 1, 1, 2);  // Set default screen size to > 640x480
    const std::string hiRes = "joyport1=KBD2\ngfx_height_windowed=480\nfloppy0sound=0\ngfx_width_windowed=640\n"
                              "gfx_lores=false\ngfx_correct_aspect=yes\ngfx_linemode=double\ngfx_framerate=2\n"
                              "tavro.screen_type=custom\ngfx_fullscreen_tavro=true\n"
                              "#EMULAUNCH: SCREENMODE=ScreenMode_HiRes.prefs";
    EXPECT_EQ(ReadFile("SYS:E-UAE/.uaerc"), hiRes);
    Pick(w, 1, 1, 1);  // 320x240: the marker goes
    EXPECT_EQ(ReadFile("SYS:E-UAE/.uaerc"),
              "joyport1=KBD2\ngfx_height_windowed=240\nfloppy0sound=0\ngfx_width_windowed=320\n"
              "gfx_lores=true\ngfx_correct_aspect=no\ngfx_linemode=none\ngfx_framerate=1\n"
              "tavro.screen_type=custom\ngfx_fullscreen_tavro=true");
    tavro::SetGraphicsBoardChipName("RADHD2D.chip");
    Pick(w, 1, 1, 2);
    tavro::SetGraphicsBoardChipName("display.chip");
    EXPECT_NE(ReadFile("SYS:E-UAE/.uaerc").find("gfx_framerate=1\n"), std::string::npos) << "every frame on that board";

    Pick(w, 1, 0, 1);  // Set default joystick to > joy0
    EXPECT_EQ(SplitLines(ReadFile("SYS:E-UAE/.uaerc"))[0], "joyport1=joy0");
    // Full noises while a floppy0sound line is there, whatever its value: nothing changes.
    const std::string before = ReadFile("SYS:E-UAE/.uaerc");
    Pick(w, 1, 2, 2);
    EXPECT_EQ(ReadFile("SYS:E-UAE/.uaerc"), before);
    Pick(w, 1, 2, 0);  // none: the line is parked
    const std::string parked = ReadFile("SYS:E-UAE/.uaerc");
    EXPECT_EQ(parked.find("\nfloppy0sound="), std::string::npos);
    EXPECT_EQ(parked.substr(parked.size() - 26), "\n#DISABLED: floppy0sound=1");
    Pick(w, 1, 2, 2);
    const std::string full = ReadFile("SYS:E-UAE/.uaerc");
    EXPECT_EQ(full.find("#DISABLED"), std::string::npos);
    EXPECT_EQ(full.substr(full.size() - 15), "\nfloppy0sound=1");

    // The CD console's drive: with no disc to name, the volume is "CD:".
    WriteFile("SYS:E-UAE/.uaerc_Orb32", "filesystem2=ro,CD0:Old:ICD0:,1\ngfx_lores=true");
    Pick(w, 3, 8, 0);  // Boot Orb32 from > CD0: (real drive)
    EXPECT_EQ(ReadFile("SYS:E-UAE/.uaerc_Orb32"), "filesystem2=ro,CD0:CD:CD0:,1\ngfx_lores=true");
    // The boot takes that config as it stands: no boot drive, no remote shell.
    ASSERT_TRUE(AwaitPort("UAE", true));
    emulator_ = true;
    Pass();
    EXPECT_EQ(ReadFile("T:uae-standin.log"), "START -f \"SYS:E-UAE/.uaerc_Orb32\"\n");
    Remove("SYS:E-UAE/.uaerc_Orb32");
}

// A game's own config is made from the template when first needed, as its kind asks:
// nothing for a plain disk image, the template without its floppy lines for an AGA one,
// the whole template for a program; a change while the emulator runs asks first and
// then starts the game anew.
TEST_F(LauncherTest, PerGameConfigsAreMadeFromTheTemplateByKind) {
    Ready(kLaunchSettings);
    const std::string templ = "floppy0=df0.adf\nFloppy_speed=100\nkeep=1";
    WriteFile("SYS:E-UAE/.uaerc_emulaunch", templ);
    WriteFile("SYS:E-UAE/.uaerc_emulaunch.bak", "b");
    WriteFile("SYS:Work/Game.adf", "disk");
    WriteFile("SYS:Work/GameAGA.adf", "disk");
    WriteFile("SYS:Work/Hunks", std::string("\0\0\x03\xF3\0\0\0\0", 8));
    Spy(true);
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    struct Case {
        const char *program;
        std::string made;
    };
    const Case cases[] = {
        {"SYS:Work/Game.adf", "gfx_framerate=3"},
        {"SYS:Work/GameAGA.adf", "keep=1\ngfx_framerate=3"},
        {"SYS:Work/Hunks", templ + "\ngfx_framerate=3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        Drop(DDA_DropOnWindow, RegistrationSpy::window, {c.program});
        Requesters();
        tavro::QueueRequesterAnswers({0});  // Cancel: nothing is made
        Pick(w, 2, 0, 2);
        EXPECT_FALSE(Exists(std::string(c.program) + ".uaerc_emulaunch"));
        tavro::QueueRequesterAnswers({1});
        Pick(w, 2, 0, 2);  // Set frame skip to > 2
        const auto log = Requesters();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1].text, std::string("Creating a per-game config file for ") + IDOS->FilePart(c.program) + ".");
        EXPECT_EQ(ReadFile(std::string(c.program) + ".uaerc_emulaunch"), c.made);
    }
    // Default screen size for the game: the nine lines go (the frame rate is one of them),
    // the others stay.
    Pick(w, 2, 5, 2);  // 640x480
    EXPECT_NE(ReadFile("SYS:Work/Hunks.uaerc_emulaunch").find("#EMULAUNCH: SCREENMODE=ScreenMode_HiRes.prefs"),
              std::string::npos);
    Pick(w, 2, 5, 7);  // default
    EXPECT_EQ(ReadFile("SYS:Work/Hunks.uaerc_emulaunch"), templ);

    StartEmulator();
    Wake();
    Requesters();
    tavro::QueueRequesterAnswers({0});  // No
    Pick(w, 2, 4, 0);  // Set joystick to > joy1
    EXPECT_TRUE(Shown(Requesters(), "This requires restarting E-UAE.  Is that OK?"));
    EXPECT_EQ(ReadFile("SYS:Work/Hunks.uaerc_emulaunch"), templ);
    EXPECT_EQ(Commands(ReadFile("T:uae-standin.log")), std::vector<std::string>{}) << "nothing sent";
    // Yes: the line is written and the game launched anew with its own config, which
    // first gets the boot drive and its volume mapped (SYS: under a free name).
    tavro::QueueRequesterAnswers({1});
    Pick(w, 2, 4, 0);
    ASSERT_TRUE(AwaitPort("UAE", true));
    for (int i = 0; i < 100 && Commands(ReadFile("T:uae-standin.log")).size() < 4; i++) IDOS->Delay(2);
    EXPECT_EQ(ReadFile("SYS:Work/Hunks.uaerc_emulaunch"),
              templ + "\njoyport1=joy1\nfilesystem2=rw,DH0:Quarn:SYS:Quarn,1\nfilesystem2=ro,SYS2_:SYS2:SYS:,-1");
    const std::vector<std::string> log = SplitLines(ReadFile("T:uae-standin.log"));
    const std::vector<std::string> want = {
        "START ",
        "CMD QUIT",
        "REPLY 0",
        "END",
        "START -f \"SYS:Work/Hunks.uaerc_emulaunch\"",
        "CMD UAEEXE Echo \"\" >NIL:",
        "REPLY 0",
        "CMD UAEEXE Echo \"CD *\"SYS2:Work/*\"*N*\"Hunks*\" \" >T:emulaunch.script",
        "REPLY 0",
        "CMD UAEEXE Execute T:emulaunch.script <>\"CON:/20///Hunks starting...  Please wait!/WAIT/CLOSE\"",
        "REPLY 0",
    };
    EXPECT_EQ(log, want);
    EXPECT_EQ(ReadFile("SYS:Quarn/S/User-Startup"), "Run <>Nil: C:uae_rcli") << "the remote shell's line was added";
    Spy(false);
}

// Disk images: the first launch starts the emulator with the disk and its numbered
// siblings up to the first one missing; the next, while it runs, swaps the disks in with
// a reset instead of a restart.
TEST_F(LauncherTest, DiskImagesBootWithTheirSiblingsAndASecondIsSwappedIn) {
    Ready(kLaunchSettings);
    for (const char *f : {"SYS:Work/G Disk1.adf", "SYS:Work/G Disk2.adf", "SYS:Work/G Disk3.adf", "SYS:Work/H1.adf",
                          "SYS:Work/H3.adf", "SYS:Work/Other.ADF"})
        WriteFile(f, "disk");
    StartLauncher();
    EXPECT_EQ(tavro::RunShellLine("RexxSend emulaunch RUN \"SYS:Work/G Disk1.adf\" >Nil:"), 0);
    ASSERT_TRUE(AwaitPort("UAE", true));
    emulator_ = true;
    Pass();
    EXPECT_EQ(SplitLines(ReadFile("T:uae-standin.log"))[0],
              "START -0 \"SYS:Work/G Disk1.adf\" -1 \"SYS:Work/G Disk2.adf\" -2 \"SYS:Work/G Disk3.adf\"");
    EXPECT_EQ(ReadFile("T:emulaunch.script"),
              "ChangeTaskPri -2\nStack 132768\ne-uae -0 \"SYS:Work/G Disk1.adf\" -1 \"SYS:Work/G Disk2.adf\" -2 "
              "\"SYS:Work/G Disk3.adf\"\n");
    EXPECT_TRUE(Exists("SYS:E-UAE/Floppies")) << "the emulator's disk requester opens where the disk is";

    EXPECT_EQ(tavro::RunShellLine("RexxSend emulaunch RUN SYS:Work/H1.adf >Nil:"), 0);  // H2 is missing
    for (int i = 0; i < 200 && Commands(ReadFile("T:uae-standin.log")).size() < 6; i++) IDOS->Delay(2);
    EXPECT_EQ(Commands(ReadFile("T:uae-standin.log")),
              (std::vector<std::string>{"EJECT 0", "EJECT 1", "EJECT 2", "EJECT 3", "RESET",
                                        "INSERT 0 \"SYS:Work/H1.adf\""}));
    EXPECT_EQ(SplitLines(ReadFile("T:uae-standin.log"))[0].rfind("START ", 0), 0u);
    size_t starts = 0;
    for (const std::string &l : SplitLines(ReadFile("T:uae-standin.log"))) starts += l.rfind("START", 0) == 0;
    EXPECT_EQ(starts, 1u) << "no restart";
}

// A new target whose name takes as much room as the last one leaves the window's size as
// it is, so no change event comes: the window shows the new name all the same.
TEST_F(LauncherTest, ANewTargetOfTheSameWidthIsShownAtOnce) {
    Ready();
    WriteFile("SYS:Work/A.adf", "disk");
    WriteFile("SYS:Work/B.adf", "disk");
    Spy(true);
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    auto picture = [&]() {
        std::vector<LONG> pens;
        for (LONG y = w->BorderTop; y < w->Height - w->BorderBottom; y++)
            for (LONG x = w->BorderLeft; x < w->Width - w->BorderRight; x++)
                pens.push_back(ScreenPen(w->WScreen, w->LeftEdge + x, w->TopEdge + y));
        return pens;
    };
    Drop(DDA_DropOnWindow, RegistrationSpy::window, {"SYS:Work/A.adf"});
    const WORD width = w->Width;
    const std::vector<LONG> first = picture();
    Drop(DDA_DropOnWindow, RegistrationSpy::window, {"SYS:Work/B.adf"});
    Spy(false);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    IGraphics->SetFont(&rp, w->WScreen->RastPort.Font);
    if (IGraphics->TextLength(&rp, "A", 1) == IGraphics->TextLength(&rp, "B", 1)) {
        EXPECT_EQ(w->Width, width) << "the same size";
    }
    EXPECT_NE(picture(), first) << "B.adf is drawn in place of A.adf";
}

TEST_F(LauncherTest, TheIconTakesDropsAndStartHiddenIsWrittenIntoIt) {
    Ready(kLaunchSettings);
    WriteProgramIcon({"CX_POPUP=YES", "DONOTWAIT"});
    WriteFile("SYS:Work/One.adf", "disk");
    WriteFile("SYS:Work/Two.adf", "disk");
    Spy(true);
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    ASSERT_NE(RegistrationSpy::icon, nullptr) << "the program's icon is the application icon";
    Pick(w, 0, 1);  // Start hidden
    EXPECT_EQ(ProgramToolTypes(), (std::vector<std::string>{"CX_POPUP=NO", "DONOTWAIT"}));
    EXPECT_TRUE(Checked(ItemAt(w, 0, 1)));
    Pick(w, 0, 1);
    EXPECT_EQ(ProgramToolTypes(), (std::vector<std::string>{"CX_POPUP=YES", "DONOTWAIT"}));

    Requesters();
    tavro::DebugTake();
    Drop(DDA_DropOnIcon, RegistrationSpy::icon, {"SYS:Work"});
    EXPECT_TRUE(Shown(Requesters(), "Folders are not (yet) supported here."));
    Drop(DDA_DropOnIcon, RegistrationSpy::icon, {"SYS:Work/One.adf", "SYS:Work/Two.adf"});
    ASSERT_TRUE(AwaitPort("UAE", true));
    emulator_ = true;
    Pass();
    // Only the first runs; a lone disk brings no others along.
    EXPECT_EQ(ReadFile("T:uae-standin.log"), "START -0 \"SYS:Work/One.adf\"\n");
    Spy(false);
    StopLauncher();
    IIcon->DeleteDiskObject("C:emulaunch");
}

TEST_F(LauncherTest, ToolTypesCanStartItHiddenAndWithoutItsIcon) {
    Ready();
    WriteProgramIcon({});
    StartEmulator("DF0=Work:a.adf");
    Spy(true);
    StartLauncher("\"CX_POPUP=no|yes\" APPICON=No");
    Pass();
    EXPECT_EQ(WindowTitled("emulaunch"), nullptr) << "a value matching no starts hidden";
    EXPECT_EQ(RegistrationSpy::icon, nullptr);
    // FRONT opens it, already knowing that the emulator runs.
    EXPECT_EQ(tavro::RunShellLine("RexxSend emulaunch FRONT >Nil:"), 0);
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Enabled(ItemAt(w, 3, 0)));
    Spy(false);
    StopLauncher();
    IIcon->DeleteDiskObject("C:emulaunch");
}

// ---------------------------------------------------------------- screen modes

// Display modes of a board of the test's own, in the display database while it lives.
class ModeBoard {
public:
    struct Mode {
        WORD width, height;
        UWORD depth;
    };
    explicit ModeBoard(std::initializer_list<Mode> modes) {
        struct GfxBase *gfx = reinterpret_cast<struct GfxBase *>(IGraphics->Data.LibBase);
        monitor_ = static_cast<DisplayInfoNode *>(IExec->AllocVec(56, MEMF_SHARED | MEMF_CLEAR));
        monitor_->din_DisplayID = 0x70000000;
        IExec->NewList(reinterpret_cast<List *>(&monitor_->din_Children));
        IExec->AddTail(reinterpret_cast<List *>(&gfx->DisplayInfoDataBase->din_Children), &monitor_->din_Node);
        ULONG id = 0x70001000;
        for (const Mode &m : modes) {
            auto *node = static_cast<DisplayInfoNode *>(IExec->AllocVec(56, MEMF_SHARED | MEMF_CLEAR));
            node->din_DisplayID = ++id;
            node->din_MinX = node->din_MinY = -1;
            node->din_MaxX = WORD(m.width - 1);
            node->din_MaxY = WORD(m.height - 1);
            IExec->AddTail(reinterpret_cast<List *>(&monitor_->din_Children), &node->din_Node);
            DimensionInfo dims{};
            dims.MaxDepth = m.depth;
            dims.Nominal = {0, 0, WORD(m.width - 1), WORD(m.height - 1)};
            EXPECT_EQ(IGraphics->AddDisplayData(node, &dims, sizeof dims, DTAG_DIMS, 0), ULONG(sizeof dims));
        }
    }
    // Records the library keeps for the nodes stay with them: the database never lets go.
    ~ModeBoard() { IExec->Remove(&monitor_->din_Node); }

private:
    DisplayInfoNode *monitor_;
};

TEST_F(LauncherTest, TheScreenModeCheckWarnsWhenOnlyBiggerModesWouldServe) {
    struct Case {
        const char *config;
        std::initializer_list<ModeBoard::Mode> modes;
        const char *warning;  // the size named, or none
    };
    const Case cases[] = {
        {"gfx_width_windowed=640\ngfx_height_windowed=512\ntavro.screen_type=custom\n", {{640, 480, 16}}, nullptr},
        {"gfx_width_windowed=320\ngfx_height_windowed=256\ntavro.screen_type=custom\n", {{640, 480, 16}}, "320x256"},
        {"gfx_width_windowed=320\ngfx_height_windowed=256\n", {{640, 480, 16}, {320, 256, 16}}, nullptr},
        // The best fit is 640x256, not above 479 lines: no warning.
        {"gfx_width_windowed=320\ngfx_height_windowed=256\n", {{800, 600, 16}, {640, 256, 16}}, nullptr},
        {"gfx_width_windowed=320\ngfx_height_windowed=256\ntavro.screen_type=PUBLIC\n", {{640, 480, 16}}, nullptr},
        {"", {{640, 480, 24}}, "0x0"},
        {"gfx_width_windowed=320\ngfx_height_windowed=256\n", {{640, 480, 8}, {800, 600, 15}}, nullptr},
    };
    Ready();
    Remove("ENVARC:emulaunch_qnpath");  // the launcher stops right after the check
    for (const Case &c : cases) {
        SCOPED_TRACE(c.config);
        WriteFile("SYS:E-UAE/.uaerc", c.config);
        ModeBoard board(c.modes);
        Requesters();
        RunLine("emulaunch");
        std::vector<std::string> notes;
        for (const auto &r : Requesters())
            if (r.kind == "notification") notes.push_back(r.title + ": " + r.text);
        if (!c.warning) {
            EXPECT_TRUE(notes.empty()) << notes[0];
            continue;
        }
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0], std::string("emulaunch: WARNING: Your default screen size will not be full-screen, because "
                                        "your Monitor is missing a ") +
                                c.warning + " ScreenMode [screen=FRONT closeonclick]");
    }
}

// ---------------------------------------------------------------- launching a program

// A launch of SYS:Work/Hunks (a 68k program) through the port, with the template and its
// backup in place; the emulator stand-in takes further options from ENV:uae-standin.
class ProgramLaunchTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        WriteFile("SYS:Work/Hunks", std::string("\0\0\x03\xF3\0\0\0\0", 8));
        WriteFile("SYS:E-UAE/.uaerc_emulaunch", "gfx_width=320\ngfx_height=256");
        WriteFile("SYS:E-UAE/.uaerc_emulaunch.bak", "b");
        Remove("ENV:uae-standin");
        Remove("SYS:Quarn/S/emulaunch");
    }
    void TearDown() override {
        Remove("ENV:uae-standin");
        LauncherTest::TearDown();
    }
    static void StandInOptions(const char *options) { WriteFile("ENV:uae-standin", options); }
    // RUN through the port; the emulator it starts is stopped with the test.
    void Launch(const char *file = "SYS:Work/Hunks") {
        EXPECT_EQ(tavro::RunShellLine(std::string("RexxSend emulaunch RUN ") + file + " >Nil:"), 0);
        emulator_ = true;
    }
    // Waits until the stand-in's log holds that command (or two seconds of virtual time went by).
    static bool AwaitCommand(const std::string &command) {
        for (int i = 0; i < 300; i++) {
            for (const std::string &c : Commands(ReadFile("T:uae-standin.log")))
                if (c == command) return true;
            IDOS->Delay(2);
        }
        return false;
    }
    // The requesters shown, without the pop-up notifications ("Launching ...").
    static std::vector<tavro::RequesterRecord> Questions() {
        std::vector<tavro::RequesterRecord> out;
        for (const auto &r : Requesters())
            if (r.kind != "notification") out.push_back(r);
        return out;
    }
    static bool AwaitShown(const std::string &text, std::vector<tavro::RequesterRecord> &log) {
        for (int i = 0; i < 300; i++) {
            for (const auto &r : Requesters()) log.push_back(r);
            if (Shown(log, text)) return true;
            IDOS->Delay(2);
        }
        return false;
    }
};

// With a time-out of one second the remote shell is probed three times, a second apart
// (the count passes the time-out after the second pause), with 0 twice, a second apart;
// then the user is told, one last probe follows, and the program is not sent. A reply is
// never taken as missing with the time-out 0: it sets no limit.
TEST_F(ProgramLaunchTest, ARemoteShellThatNeverAnswersIsReportedAndNothingIsSent) {
    struct Case {
        int timeout;
        size_t probes;
    };
    for (const Case &c : {Case{1, 3}, Case{0, 2}}) {
        SCOPED_TRACE("timeout = " + std::to_string(c.timeout));
        Ready(("uaeexe = SYS:E-UAE/e-uae\nuaescr = E-UAE#?\nuaepri = -2\nuaebkg = 0\nuaefds = 2\ntimeout = " +
               std::to_string(c.timeout) + "\nqnprefs = 0\n")
                  .c_str());
        Remove("T:uae-standin.log");
        StandInOptions("NOSHELL");
        StartLauncher();
        Requesters();
        const UQUAD before = tavro::ClockMicros();
        Launch();
        std::vector<tavro::RequesterRecord> log;
        ASSERT_TRUE(
            AwaitShown("TavroOS in E-UAE is not responding.  Suggestions:\n\n1. If TavroOS boots too slowly", log))
            << ReadFile("T:uae-standin.log") << (log.empty() ? "" : log.back().text);
        EXPECT_GE(tavro::ClockMicros() - before, (c.probes - 1) * 1000000u) << "a second between the probes";
        ASSERT_TRUE(AwaitCommand("UAEEXE Path >NIL:"));
        Pass();
        EXPECT_FALSE(Shown(log, "did not answer"));
        std::vector<std::string> want(c.probes, "UAEEXE Echo \"\" >NIL:");
        want.push_back("UAEEXE Path >NIL:");
        EXPECT_EQ(Commands(ReadFile("T:uae-standin.log")), want);
        Window *w = AwaitWindow("emulaunch");
        ASSERT_NE(w, nullptr);
        Wake();  // the launch ended and the launcher serves its port again
        StopLauncher();
        StopEmulator();
    }
}

// A template smaller than half its backup brings up the replacement question: Yes copies
// the backup over it before the launch edits it, No leaves it.
TEST_F(ProgramLaunchTest, ATemplateSmallerThanHalfItsBackupIsOfferedTheBackup) {
    Ready(kLaunchSettings);
    const std::string backup = "gfx_width=640\ngfx_height=512\nchipmem_size=4";
    struct Case {
        LONG answer;
        const char *firstLine;
    } cases[] = {{1, "gfx_width=640"}, {0, "x=1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        WriteFile("SYS:E-UAE/.uaerc_emulaunch", "x=1");
        WriteFile("SYS:E-UAE/.uaerc_emulaunch.bak", backup);
        Remove("T:uae-standin.log");
        StartLauncher();
        Requesters();
        tavro::QueueRequesterAnswers({c.answer});
        Launch();
        ASSERT_TRUE(AwaitCommand("UAEEXE Execute T:emulaunch.script <>\"CON:/20///Hunks starting...  Please wait!/WAIT/CLOSE\"") ||
                    AwaitCommand("UAEEXE CD \"SYS2:Work/\"")) << ReadFile("T:uae-standin.log");
        const auto log = Questions();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0].text, "The E-UAE config file \"SYS:E-UAE/.uaerc_emulaunch\" looks suspiciously empty, and may "
                               "not work.\nDo you want to replace it with one that should work?");
        EXPECT_EQ(log[0].buttons, (std::vector<std::string>{"Yes", "No"}));
        EXPECT_EQ(SplitLines(ReadFile("SYS:E-UAE/.uaerc_emulaunch"))[0], c.firstLine);
        StopLauncher();
        StopEmulator();
    }
    // Half or more of the backup's size asks nothing.
    WriteFile("SYS:E-UAE/.uaerc_emulaunch", backup.substr(0, backup.size() / 2));
    Remove("T:uae-standin.log");
    StartLauncher();
    Requesters();
    Launch();
    ASSERT_TRUE(AwaitCommand("UAEEXE Echo \"\" >NIL:"));
    for (const auto &r : Requesters()) EXPECT_EQ(r.text.find("suspiciously empty"), std::string::npos);
}

// A game whose own config asks for Basic Quarn mode: Yes switches it on and the program
// goes into the classic system's S/emulaunch; No twice forgets the question for that game.
TEST_F(ProgramLaunchTest, AGameThatWantsBasicQuarnModeAsksAtLaunch) {
    Ready(kLaunchSettings);
    const std::string question = "This game works best using Basic Quarn mode.\n\nIs it OK to switch to Basic Quarn "
                                 "mode?\n(You can switch back later, using the \"Shared settings\" menu.)";
    struct Case {
        std::vector<LONG> answers;
        bool basic, markerKept;
    } cases[] = {{{0, 1}, false, true}, {{0, 0}, false, false}, {{1}, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answers.size() * 10 + c.answers.back());
        WriteFile("SYS:Quarn/S/StartUp-Sequence", "LoadWB\n");
        Remove("SYS:Quarn/S/StartUp-Sequence_DisabledForBasicMode");
        Remove("SYS:Quarn/S/emulaunch");
        Remove("T:uae-standin.log");
        WriteFile("SYS:Work/Hunks.uaerc_emulaunch", "#EMULAUNCH: QUARNMODE=basic\ngfx_width=320");
        StartLauncher();
        Requesters();
        tavro::QueueRequesterAnswers(c.answers);
        Launch();
        ASSERT_TRUE(AwaitPort("UAE", true));
        Pass();
        const auto log = Questions();
        ASSERT_GE(log.size(), c.answers.size());
        EXPECT_EQ(log[0].text, question);
        if (c.answers[0] == 0) {
            EXPECT_EQ(log[1].text, "For this game, do you want to be asked about Basic Quarn mode again?");
        }
        EXPECT_EQ(Exists("SYS:Quarn/S/StartUp-Sequence_DisabledForBasicMode"), c.basic);
        EXPECT_EQ(ReadFile("SYS:Work/Hunks.uaerc_emulaunch").find("#EMULAUNCH: QUARNMODE") != std::string::npos,
                  c.markerKept);
        if (c.basic) {
            EXPECT_NE(ReadFile("SYS:Quarn/S/emulaunch").find("Hunks"), std::string::npos) << "run at the next boot";
            for (const std::string &cmd : Commands(ReadFile("T:uae-standin.log")))
                EXPECT_NE(cmd.rfind("UAEEXE", 0), 0u) << "nothing goes to the remote shell: " << cmd;
        } else {
            EXPECT_TRUE(AwaitCommand("UAEEXE Echo \"\" >NIL:"));
        }
        StopLauncher();
        StopEmulator();
    }
}

// "E-UAE stay in background": the launch waits for the emulator's screen to open, then
// puts the launcher's screen back in front, and goes on with the program.
TEST_F(ProgramLaunchTest, StayInBackgroundWaitsForTheEmulatorsScreen) {
    Ready(kGoodSettings);  // uaebkg = -1, uaescr = E-UAE#?
    StandInOptions("SCREEN=E-UAE_stand-in");
    StartLauncher();
    Window *w = AwaitWindow("emulaunch");
    ASSERT_NE(w, nullptr);
    Screen *ours = w->WScreen;
    Launch();
    ASSERT_TRUE(AwaitCommand("UAEEXE Echo \"\" >NIL:")) << "the launch went on past the wait";
    Screen *emulator = nullptr;
    for (Screen *s = Base()->FirstScreen; s; s = s->NextScreen)
        if (s->Title && std::string(reinterpret_cast<const char *>(s->Title)) == "E-UAE_stand-in") emulator = s;
    ASSERT_NE(emulator, nullptr) << "the emulator opened its screen";
    EXPECT_EQ(Base()->FirstScreen, ours) << "the launcher's screen is in front again";
}

} // namespace
