// The engine run as a program, driven through its public port by a front end.
#include "../../tests/front_end.h"
#include <tavro/host.h>
#include <vector>

// Both stay null until SetUpTestSuite has opened dos.library, and are shared by all tests of the
// suite.
struct DOSIFace *IDOS = nullptr;
struct DosLibrary *DOSBase = nullptr;

class Engine : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        DOSBase = reinterpret_cast<DosLibrary *>(IExec->OpenLibrary("dos.library", 0));
        ASSERT_NE(DOSBase, nullptr);
        IDOS = reinterpret_cast<DOSIFace *>(IExec->GetInterface(&DOSBase->dl_lib, "main", 1, nullptr));
        tavro::testing::InstallModule(DISKMASON_FILE, "C/diskmason");
        // The first run's streams and the shell's records stay for the whole run; this
        // run ends at once.
        SetKernelTooOld(true);
        std::string ignored;
        // The kernel check ends the engine before it publishes its port, so this run needs no quit
        // message to finish.
        EngineProcess::RunToEnd("", &ignored);
        // Has to be put back before the first SetUp, where the engine would otherwise refuse to
        // start.
        SetKernelTooOld(false);
    }
    static void TearDownTestSuite() {
        // The interface belongs to the library, so it is dropped before the library is closed.
        IExec->DropInterface(reinterpret_cast<Interface *>(IDOS));
        IExec->CloseLibrary(&DOSBase->dl_lib);
    }
    void SetUp() override {
        SystemTest::SetUp();
        ASSERT_TRUE(engine_.Start()) << engine_.Output();
    }
    void TearDown() override {
        // Tests that end the engine themselves skip this. The others must leave no client
        // registered, or the quit is answered with DM_RES_CLIENTS_REGISTERED and the check in Quit
        // fails. The quit travels through client_, which is therefore cleared only afterwards.
        if (engine_.Running()) Quit();
        client_.Clear();
        SystemTest::TearDown();
    }
    static void SetKernelTooOld(bool old) { tavro::SetKernelVersion(old ? 38 : 53, 70); }
    // A normal quit that the engine accepts when nothing depends on it; its return code.
    LONG Quit() {
        DM_MSG *quit = client_.New(DMCMD_QUIT);
        quit->dm_Arg5 = DM_GUARD_QUIT;
        EXPECT_EQ(client_.Send(quit), ULONG(DM_RES_QUIT));
        // The reply only says that the quit was accepted; the process still has to finish before
        // its return code can be read or its names are sure to be gone.
        return engine_.WaitEnd();
    }
    EngineProcess engine_;
    FrontEnd client_;
};

TEST_F(Engine, PublishesItsPortAndSemaphoreAndEndsOnAQuit) {
    // The system lists may change whenever another task runs, so both lookups happen with task
    // switching off. The pointers stay good afterwards because the engine runs until it is told to
    // quit.
    IExec->Forbid();
    MsgPort *port = IExec->FindPort(DM_PORT_NAME);
    auto *sem = reinterpret_cast<DM_SEMAPHORE *>(IExec->FindSemaphore(DM_SEMAPHORE_NAME));
    IExec->Permit();
    ASSERT_NE(port, nullptr);
    ASSERT_NE(sem, nullptr);
    EXPECT_EQ(port->mp_Node.ln_Pri, 0);
    EXPECT_EQ(sem->ds_Semaphore.ss_Link.ln_Pri, 1);
    // The engine holds it, and it is the engine that serves the port.
    EXPECT_EQ(sem->ds_Semaphore.ss_Owner, port->mp_SigTask);
    EXPECT_EQ(sem->ds_Pad, 0);
    EXPECT_EQ(client_.Send(client_.New(DMCMD_PING)), ULONG(DM_RES_PING));
    EXPECT_EQ(Quit(), 0);
    EXPECT_EQ(IExec->FindPort(DM_PORT_NAME), nullptr);
    EXPECT_EQ(IExec->FindSemaphore(DM_SEMAPHORE_NAME), nullptr);
    // A normal run from start to quit prints nothing.
    EXPECT_EQ(engine_.Output(), "");
}

TEST_F(Engine, ASecondInstanceIsTurnedAwayAndTheFirstServesOn) {
    MsgPort *first = IExec->FindPort(DM_PORT_NAME);
    std::string output;
    EXPECT_EQ(EngineProcess::RunToEnd("DEEPLUNSCAN", &output), 20);
    EXPECT_EQ(output, "Failed setting up message port or semaphore!\n");
    // The failed start must leave the first engine's port in place when it cleans up. The ping
    // that follows shows that the port is also still being served.
    EXPECT_EQ(IExec->FindPort(DM_PORT_NAME), first);
    EXPECT_EQ(client_.Send(client_.New(DMCMD_PING)), ULONG(DM_RES_PING));
}

TEST_F(Engine, AStaleSemaphoreAloneBlocksTheStart) {
    // The fixture's engine holds a semaphore of the same name, so it has to be gone before the
    // stale one is added.
    EXPECT_EQ(Quit(), 0);
    SignalSemaphore stale{};
    stale.ss_Link.ln_Name = const_cast<char *>(DM_SEMAPHORE_NAME);
    IExec->AddSemaphore(&stale);
    std::string output;
    EXPECT_EQ(EngineProcess::RunToEnd("", &output), 20);
    EXPECT_EQ(output, "Failed setting up message port or semaphore!\n");
    // Only the semaphore was in the way, yet the refused engine must not leave a port behind that
    // nobody serves.
    EXPECT_EQ(IExec->FindPort(DM_PORT_NAME), nullptr);
    EXPECT_EQ(IExec->FindSemaphore(DM_SEMAPHORE_NAME), &stale);
    // The semaphore lives on this function's stack, so it must leave the system list before the
    // return. The checks above are non-fatal, so a failing one still gets here.
    IExec->RemSemaphore(&stale);
}

TEST_F(Engine, AnOldKernelIsRefused) {
    EXPECT_EQ(Quit(), 0);
    SetKernelTooOld(true);
    std::string output;
    LONG rc = EngineProcess::RunToEnd("", &output);
    // Restored before anything is checked, so that a failure cannot carry the old version into the
    // next test's SetUp.
    SetKernelTooOld(false);
    EXPECT_EQ(rc, 20);
    EXPECT_EQ(output, "Kernrom 3.x+ required!!\n");
    EXPECT_EQ(IExec->FindPort(DM_PORT_NAME), nullptr);
}

// A command line that does not parse is no reason not to serve.
TEST_F(Engine, StartsWithACommandLineThatDoesNotParse) {
    EXPECT_EQ(Quit(), 0);
    // FROB is not in DM_TEMPLATE, while the second line is made of keywords that are. The engine
    // must serve after either, and each round ends with a quit because a second instance would be
    // turned away.
    for (const char *line : {"FROB=1", "READONLY BB PF=S:Diskwright.prefs DEEPLUNSCAN"}) {
        ASSERT_TRUE(engine_.Start(line)) << line;
        EXPECT_EQ(client_.Send(client_.New(DMCMD_PING)), ULONG(DM_RES_PING)) << line;
        EXPECT_EQ(Quit(), 0) << line;
    }
}

// Frames that are not requests go back untouched, or nowhere when they cannot.
TEST_F(Engine, MalformedMessagesComeBackUnchangedOrAreDropped) {
    // A request must be exactly as long as DM_MSG, 72 bytes, and carry DM_MAGIC. The lengths 71
    // and 73 miss by one byte on either side.
    struct Case {
        const char *what;
        UWORD length;
        ULONG magic;
        bool replyPort;
        bool comesBack;
    };
    const Case cases[] = {
        {"short", 20, DM_MAGIC, true, true},
        {"long", 73, DM_MAGIC, true, true},
        {"short, no reply port", 71, DM_MAGIC, false, false},
        {"wrong magic", 72, 0x1630, true, true},
        {"wrong magic, no reply port", 72, 0, false, false},
        {"no reply port", 72, DM_MAGIC, false, false},
    };
    for (const Case &c : cases) {
        DM_MSG *msg = client_.New(DMCMD_PING);
        msg->dm_Message.mn_Length = c.length;
        msg->dm_Magic = c.magic;
        if (!c.replyPort) msg->dm_Message.mn_ReplyPort = nullptr;
        msg->dm_Arg0 = 0x11111111;
        // Copied before posting, because from then on the message is in the engine's hands.
        DM_MSG before = *msg;
        // Posted without waiting, since some of these frames never come back and waiting for them
        // would not end.
        client_.Post(msg);
        // A ping behind it shows the engine has dealt with it.
        EXPECT_EQ(client_.Send(client_.New(DMCMD_PING)), ULONG(DM_RES_PING)) << c.what;
        EXPECT_EQ(client_.Replied(msg), c.comesBack) << c.what;
        // The command in the frame is a valid ping, so an unset result shows that it was not
        // carried out.
        EXPECT_EQ(msg->dm_Result, FrontEnd::kUnset) << c.what;
        EXPECT_EQ(msg->dm_Arg0, before.dm_Arg0) << c.what;
        EXPECT_EQ(msg->dm_Command, before.dm_Command) << c.what;
    }
}

TEST_F(Engine, CodesOutsideTheTableAnswerUnknown) {
    // The codes lie just outside the table and in its gaps: 99 is below DMCMD_FIRST, 109, 113 and
    // 119 fall between groups, 399 and 401 surround DMCMD_DISCINFO, and 799 and 804 surround the
    // last group.
    for (ULONG code : {0UL, 99UL, 109UL, 113UL, 119UL, 399UL, 401UL, 799UL, 804UL, 0xFFFFFFFFUL}) {
        DM_MSG *msg = client_.New(code);
        msg->dm_Arg0 = 7;
        msg->dm_Arg5 = 9;
        EXPECT_EQ(client_.Send(msg), ULONG(DM_RES_UNKNOWN_COMMAND)) << code;
        EXPECT_EQ(msg->dm_Arg0, 7u) << code;
        EXPECT_EQ(msg->dm_Arg5, 9u) << code;
    }
}

TEST_F(Engine, HelloChecksTheProtocolVersion) {
    DM_MSG *wrong = client_.New(DMCMD_HELLO);
    // 0x10001 is one above DM_PROTOCOL_VERSION. The other arguments get distinct values to show
    // that a refusal fills none of them, although a successful hello uses them for its answer.
    wrong->dm_Arg0 = 1, wrong->dm_Arg1 = 2, wrong->dm_Arg2 = 0x10001, wrong->dm_Arg3 = 4;
    EXPECT_EQ(client_.Send(wrong), ULONG(DM_RES_HELLO_REFUSED));
    EXPECT_EQ(wrong->dm_Arg0, 1u);
    EXPECT_EQ(wrong->dm_Arg1, 2u);
    EXPECT_EQ(wrong->dm_Arg2, 0x10001u);
    EXPECT_EQ(wrong->dm_Arg3, 4u);
    DM_MSG *hello = client_.New(DMCMD_HELLO);
    hello->dm_Arg2 = DM_PROTOCOL_VERSION;
    EXPECT_EQ(client_.Send(hello), ULONG(DM_RES_HELLO));
    EXPECT_STREQ(reinterpret_cast<const char *>(hello->dm_Arg0), " diskmason 53.11 (6.6.2012)");
    // Version and revision packed into one long: 53 is 0x35 and 11 is 0x0B.
    EXPECT_EQ(hello->dm_Arg3, 0x0035000Bu);
}

TEST_F(Engine, CommandsThatOnlyAnswer) {
    EXPECT_EQ(client_.Send(client_.New(DMCMD_NOP800)), ULONG(DM_RES_DONE));
    EXPECT_EQ(client_.Send(client_.New(DMCMD_NOP801)), ULONG(DM_RES_DONE));
    EXPECT_EQ(client_.Send(client_.New(DMCMD_NOP802)), ULONG(DM_RES_CHANGED));
    DM_MSG *info = client_.New(DMCMD_CLIENTINFO);
    // Preset to a value other than the expected one, so the zeros below must have been written by
    // the engine.
    info->dm_Arg0 = info->dm_Arg1 = 5;
    EXPECT_EQ(client_.Send(info), ULONG(DM_RES_OPEN_COUNTS));
    EXPECT_EQ(info->dm_Arg0, 0u);
    EXPECT_EQ(info->dm_Arg1, 0u);
}

// A handle that the engine did not hand out is refused before anything is looked at,
// whatever it points to; guard-first commands test their guard before the handle.
TEST_F(Engine, HandlesTheEngineDidNotGiveOutAreRefused) {
    // Readable memory that is no device record. All zeros but for one marker, so a write to it
    // shows up in the check at the end.
    ULONG decoy[120] = {};
    decoy[48] = 0x1234; // where a device record keeps its option word
    const ULONG handles[] = {0, reinterpret_cast<ULONG>(decoy), 0xFFFFFFF0};
    const ULONG deviceCommands[] = {106, 107, 120, 121, 122, 123, 124, 125, 126, 127, 140, 141, 142, 143, 150, 151,
                                    152, 153, 154, 155, 160, 161, 162, 163, 164, 165, 166, 180, 181, 182, 183, 190,
                                    191, 192, 193, 200, 220, 221, 222, 223, 224, 225, 226, 227, 240, 241, 261, 262,
                                    263, 264, 265, 266, 267, 268, 269, 270, 280, 281, 282, 283, 400, 803};
    for (ULONG handle : handles) {
        for (ULONG code : deviceCommands) {
            DM_MSG *msg = client_.New(code, handle);
            msg->dm_Arg0 = 0;
            msg->dm_Arg1 = 0;
            // The guarded commands get their proper word, so the refusal can only be due to the
            // handle.
            msg->dm_Arg5 = code == 107 ? DM_GUARD_CLOSE : code == 261 ? DM_GUARD_FORMAT : DM_GUARD_RESET;
            EXPECT_EQ(client_.Send(msg), ULONG(DM_RES_BAD_INDEX)) << code << " " << handle;
            EXPECT_EQ(msg->dm_Arg0, 0u) << code;
        }
        for (ULONG code : {128UL, 284UL, 285UL}) {
            DM_MSG *msg = client_.New(code, handle);
            // The same bad handle gives two answers: REFUSED without the guard word and BAD_INDEX
            // with it. That shows the guard is tested first.
            EXPECT_EQ(client_.Send(msg), ULONG(DM_RES_REFUSED)) << code;
            msg = client_.New(code, handle);
            msg->dm_Arg5 = code == 128 ? DM_GUARD_NEWLAYOUT : DM_GUARD_MODESELECT;
            EXPECT_EQ(client_.Send(msg), ULONG(DM_RES_BAD_INDEX)) << code;
        }
        // The device's last sense data needs a device; other sense data does not.
        DM_MSG *sense = client_.New(DMCMD_DECODESENSE, handle);
        // An arg0 of -1 asks for the sense data the device last returned, so here the handle
        // matters.
        sense->dm_Arg0 = ULONG(-1);
        EXPECT_EQ(client_.Send(sense), ULONG(DM_RES_BAD_INDEX));
    }
    EXPECT_EQ(decoy[48], 0x1234u);
    // With the marker checked and cleared, one loop can compare all 120 longs with zero.
    decoy[48] = 0;
    for (size_t i = 0; i < 120; i++) EXPECT_EQ(decoy[i], 0u) << i;
}

TEST_F(Engine, ClientsAreCountedAndHoldOffAQuit) {
    EXPECT_EQ(client_.Send(client_.New(DMCMD_REMCLIENT)), ULONG(DM_RES_NOT_FOUND));
    EXPECT_EQ(client_.Send(client_.New(DMCMD_ADDCLIENT)), ULONG(DM_RES_OK));
    EXPECT_EQ(client_.Send(client_.New(DMCMD_ADDCLIENT)), ULONG(DM_RES_OK));
    for (ULONG force : {ULONG(0), ULONG(DM_GUARD_FORCE)}) {
        DM_MSG *quit = client_.New(DMCMD_QUIT);
        // Arg4 carries the force word in the second round, next to the normal guard in arg5.
        // Registered clients hold off the quit in both.
        quit->dm_Arg4 = force;
        quit->dm_Arg5 = DM_GUARD_QUIT;
        EXPECT_EQ(client_.Send(quit), ULONG(DM_RES_CLIENTS_REGISTERED));
        EXPECT_EQ(quit->dm_Arg0, 1u) << "one task, registered twice";
    }
    // The count for a quit is of tasks, but registrations nest: two were made, so two removals
    // succeed and the third finds nothing.
    EXPECT_EQ(client_.Send(client_.New(DMCMD_REMCLIENT)), ULONG(DM_RES_OK));
    EXPECT_EQ(client_.Send(client_.New(DMCMD_REMCLIENT)), ULONG(DM_RES_OK));
    EXPECT_EQ(client_.Send(client_.New(DMCMD_REMCLIENT)), ULONG(DM_RES_NOT_FOUND));
    EXPECT_EQ(Quit(), 0);
}

TEST_F(Engine, AQuitNeedsItsGuardWord) {
    DM_MSG *noGuard = client_.New(DMCMD_QUIT);
    EXPECT_EQ(client_.Send(noGuard), ULONG(DM_RES_REFUSED));
    // Accepting open devices is not a normal quit; only the force guard makes it one.
    DM_MSG *accepting = client_.New(DMCMD_QUIT);
    accepting->dm_Arg0 = 1;
    accepting->dm_Arg5 = DM_GUARD_QUIT;
    EXPECT_EQ(client_.Send(accepting), ULONG(DM_RES_REFUSED));
    DM_MSG *swapped = client_.New(DMCMD_QUIT);
    // Each guard word counts only in its own argument. Both are present here, but in each other's
    // place.
    swapped->dm_Arg5 = DM_GUARD_FORCE;
    swapped->dm_Arg4 = DM_GUARD_QUIT;
    EXPECT_EQ(client_.Send(swapped), ULONG(DM_RES_REFUSED));
    EXPECT_TRUE(engine_.Running());
}

// A normal quit with requests waiting: they are served, and the engine runs on until a
// quit finds the port empty.
TEST_F(Engine, ANormalQuitWithRequestsWaitingServesThemAndRunsOn) {
    DM_MSG *quit = client_.New(DMCMD_QUIT);
    quit->dm_Arg5 = DM_GUARD_QUIT;
    DM_MSG *ping = client_.New(DMCMD_PING);
    DM_MSG *hello = client_.New(DMCMD_HELLO);
    hello->dm_Arg2 = DM_PROTOCOL_VERSION;
    // All three are posted before a reply is awaited, so the ping and the hello stand behind the
    // quit in the port.
    for (DM_MSG *m : {quit, ping, hello}) client_.Post(m);
    std::vector<Message *> order;
    for (int i = 0; i < 3; i++) order.push_back(client_.NextReply());
    EXPECT_EQ(order, (std::vector<Message *>{&quit->dm_Message, &ping->dm_Message, &hello->dm_Message}));
    EXPECT_EQ(quit->dm_Result, ULONG(DM_RES_QUIT));
    EXPECT_EQ(ping->dm_Result, ULONG(DM_RES_PING));
    EXPECT_EQ(hello->dm_Result, ULONG(DM_RES_HELLO));
    EXPECT_TRUE(engine_.Running());
    // Shown while the engine runs on, not only when it ends.
    EXPECT_EQ(engine_.Output(), "Messages are still pending! Cannot quit yet!\n");
    EXPECT_EQ(Quit(), 0);
    // Output holds everything printed since the start, so the same single line shows that the
    // second quit, with the port empty, added nothing.
    EXPECT_EQ(engine_.Output(), "Messages are still pending! Cannot quit yet!\n");
}

// A forced quit with requests waiting turns them away and serves on; a forced quit that
// finds the port empty ends the engine.
TEST_F(Engine, AForcedQuitTurnsAwayWaitingRequests) {
    DM_MSG *quit = client_.New(DMCMD_QUIT);
    // The force word in arg4 is enough by itself; arg5 is left without the normal guard.
    quit->dm_Arg4 = DM_GUARD_FORCE;
    DM_MSG *ping = client_.New(DMCMD_PING);
    DM_MSG *add = client_.New(DMCMD_ADDCLIENT);
    // A marker to show that a request turned away comes back with its arguments as sent.
    add->dm_Arg3 = 33;
    DM_MSG *wrongMagic = client_.New(DMCMD_PING);
    wrongMagic->dm_Magic = 0;
    DM_MSG *nowhere = client_.New(DMCMD_PING);
    nowhere->dm_Message.mn_ReplyPort = nullptr;
    for (DM_MSG *m : {quit, ping, add, wrongMagic, nowhere}) client_.Post(m);
    std::vector<Message *> order;
    while (Message *m = client_.NextReply()) order.push_back(m);
    EXPECT_EQ(order, (std::vector<Message *>{&quit->dm_Message, &ping->dm_Message, &add->dm_Message,
                                             &wrongMagic->dm_Message}));
    EXPECT_EQ(quit->dm_Result, ULONG(DM_RES_QUIT));
    EXPECT_EQ(ping->dm_Result, ULONG(DM_RES_QUITTING));
    EXPECT_EQ(add->dm_Result, ULONG(DM_RES_QUITTING));
    EXPECT_EQ(add->dm_Arg3, 33u);
    // Even while requests are being turned away, a frame without the magic is not treated as one:
    // it is returned without a result, where the real requests get DM_RES_QUITTING.
    EXPECT_EQ(wrongMagic->dm_Result, FrontEnd::kUnset);
    EXPECT_FALSE(client_.Replied(nowhere));
    // Serving on, with the registration never made.
    EXPECT_EQ(client_.Send(client_.New(DMCMD_PING)), ULONG(DM_RES_PING));
    EXPECT_EQ(client_.Send(client_.New(DMCMD_REMCLIENT)), ULONG(DM_RES_NOT_FOUND));
    DM_MSG *again = client_.New(DMCMD_QUIT);
    again->dm_Arg4 = DM_GUARD_FORCE;
    EXPECT_EQ(client_.Send(again), ULONG(DM_RES_QUIT));
    // This quit does not go through Quit, so the end is awaited here; TearDown then finds the
    // engine no longer running.
    EXPECT_EQ(engine_.WaitEnd(), 0);
    EXPECT_EQ(engine_.Output(), "Messages are still pending! Cannot quit yet!\n");
}
