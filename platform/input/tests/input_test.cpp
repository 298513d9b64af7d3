// input.device reached by name: its handler chain, its commands, what it keeps of the
// events (qualifiers, key history), its tick, and the window system's handler that
// follows the pointer. The fixture boots on the virtual clock.
#include <system_fixture.h>
#include <devices/input.h>
#include <devices/newstyle.h>
#include <devices/rawkeycodes.h>
#include <interfaces/commodities.h>
#include <interfaces/input.h>
#include <interfaces/intuition.h>
#include <interfaces/keymap.h>
#include <intuition/intuitionbase.h>
#include <tavro/input_driver.h>
#include <algorithm>
#include <memory>
#include <vector>

// Tests input.device through its public commands and then the whole path up to a window. The first
// fixture, Input, opens the device for each test, puts Recorder handlers into the chain, sends
// events with IND_WRITEEVENT or IND_ADDEVENT and looks at what the recorders copied. The second,
// InputOnWindows, opens a window, lets the test driver act as keyboard and mouse and reads the
// messages at the window's port. The device and the libraries outlive a single test, so each test
// has to take its handlers, windows and held keys out again. Time passes on a virtual clock, which
// is why exact intervals can be compared.
struct IntuitionIFace *IIntuition = nullptr;
struct CommoditiesIFace *ICx = nullptr;
struct KeymapIFace *IKeymap = nullptr;

using tavro::testing::SystemTest;

namespace {

// A handler that keeps a copy of every event it is given, optionally consuming them.
struct Recorder {
    // The chain links this node itself and is_Data points back at the recorder, so a recorder must
    // not be moved, copied or destroyed while it is in the chain.
    Interrupt node{};
    std::vector<InputEvent> seen;
    bool consume = false;
    // The task the handler last ran on, to be compared with the input task.
    Task *ranOn = nullptr;

    explicit Recorder(BYTE pri, const char *name = "recorder") {
        node.is_Node.ln_Pri = pri;
        node.is_Node.ln_Name = const_cast<char *>(name);
        node.is_Data = this;
        node.is_Code = reinterpret_cast<APTR>(Code);
    }
    // The copies in seen keep their old ie_NextEvent values, which must not be followed later.
    // Returning null ends the walk; returning the list passes it on unchanged.
    static InputEvent *Code(InputEvent *events, APTR data) {
        auto *self = static_cast<Recorder *>(data);
        self->ranOn = IExec->FindTask(nullptr);
        for (InputEvent *e = events; e; e = e->ie_NextEvent) self->seen.push_back(*e);
        return self->consume ? nullptr : events;
    }
    // Ticks arrive among the other events, so tests pick out one class before they count or index.
    std::vector<InputEvent> OfClass(UBYTE cls) const {
        std::vector<InputEvent> out;
        for (const InputEvent &e : seen)
            if (e.ie_Class == cls) out.push_back(e);
        return out;
    }
};

InputEvent Key(UWORD code, UWORD qualifier = 0) {
    InputEvent e{};
    e.ie_Class = IECLASS_RAWKEY;
    e.ie_Code = code;
    e.ie_Qualifier = qualifier;
    return e;
}

InputEvent Mouse(UWORD code, UWORD qualifier, WORD dx, WORD dy) {
    InputEvent e{};
    e.ie_Class = IECLASS_RAWMOUSE;
    e.ie_Code = code;
    // The relative bit is set on every event made here, so x and y count as distances and not as a
    // position.
    e.ie_Qualifier = UWORD(qualifier | IEQUALIFIER_RELATIVEMOUSE);
    e.ie_X = dx;
    e.ie_Y = dy;
    return e;
}

// Recorders sit above the commodities and window-system handlers, which may take
// events out of the stream.
class Input : public SystemTest {
protected:
    // The window system and commodities put their handlers into the chain when they are
    // made; they live for the whole run, so they are opened once, outside the tests.
    static void SetUpTestSuite() {
        // The order matters for nothing but the chain's contents: both handlers must be in place
        // before a test looks at the chain.
        intuition_ = IExec->OpenLibrary("intuition.library", 54);
        ASSERT_NE(intuition_, nullptr);
        commodities_ = IExec->OpenLibrary("commodities.library", 40);
        ASSERT_NE(commodities_, nullptr);
    }
    static void TearDownTestSuite() {
        IExec->CloseLibrary(commodities_);
        IExec->CloseLibrary(intuition_);
    }
    static inline Library *intuition_ = nullptr, *commodities_ = nullptr;

    void SetUp() override {
        SystemTest::SetUp();
        port_ = IExec->CreateMsgPort();
        ASSERT_NE(port_, nullptr);
        req_ = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port_, sizeof(IOStdReq)));
        ASSERT_NE(req_, nullptr);
        ASSERT_EQ(IExec->OpenDevice(INPUTNAME, 0, reinterpret_cast<IORequest *>(req_), 0), 0);
        // The interface comes from the device base that OpenDevice stored in the request, so it
        // can only be fetched once the device is open.
        input_ = reinterpret_cast<InputIFace *>(
            IExec->GetInterface(&req_->io_Device->dd_Library, "main", 1, nullptr));
        ASSERT_NE(input_, nullptr);
    }
    void TearDown() override {
        // The recorders are destroyed with the fixture, so their nodes must leave the chain first,
        // while the request still works.
        for (auto &r : added_) Command(IND_REMHANDLER, &r->node);
        tavro::driver::ResetInput();
        // The interface belongs to the open device and is dropped before the device is closed.
        if (input_) IExec->DropInterface(reinterpret_cast<Interface *>(input_));
        IExec->CloseDevice(reinterpret_cast<IORequest *>(req_));
        IExec->DeleteIORequest(reinterpret_cast<IORequest *>(req_));
        IExec->DeleteMsgPort(port_);
        SystemTest::TearDown();
    }
    // Runs one command to its end and returns its io_Error. The single request is shared by all
    // helpers, so a test that has sent it by hand must get it back before calling this.
    BYTE Command(UWORD command, APTR data = nullptr, ULONG length = 0) {
        req_->io_Command = command;
        req_->io_Data = data;
        req_->io_Length = length;
        // Cleared so that a count left by an earlier command is not mistaken for the result of
        // this one.
        req_->io_Actual = 0;
        return IExec->DoIO(reinterpret_cast<IORequest *>(req_));
    }
    // A recorder in the chain until the test ends.
    Recorder &Add(BYTE pri, const char *name = "recorder") {
        // Each recorder is allocated on its own, so the references handed out and the nodes in the
        // chain stay valid when the vector grows.
        added_.push_back(std::make_unique<Recorder>(pri, name));
        EXPECT_EQ(Command(IND_ADDHANDLER, &added_.back()->node), 0);
        return *added_.back();
    }
    // The event is a local copy; its address holds for the whole command because DoIO returns only
    // when the request is done.
    BYTE Write(InputEvent e) { return Command(IND_WRITEEVENT, &e, sizeof e); }
    BYTE AddEvents(std::vector<InputEvent> &events) {
        // The length is in bytes: four events of 22 bytes give 88.
        return Command(IND_ADDEVENT, events.data(), ULONG(events.size() * sizeof(InputEvent)));
    }

    MsgPort *port_ = nullptr;
    IOStdReq *req_ = nullptr;
    InputIFace *input_ = nullptr;
    std::vector<std::unique_ptr<Recorder>> added_;
};

TEST_F(Input, HandlersRunOnTheInputTaskByPriorityAndANullResultEndsTheWalk) {
    // Added in the order low, high, middle, so the checks below can hold only if the chain sorts
    // by priority and not by arrival.
    Recorder &low = Add(60, "low");
    Recorder &high = Add(100, "high");
    Recorder &middle = Add(80, "middle");
    ASSERT_EQ(Write(Key(RAWKEY_A)), 0);
    ASSERT_EQ(high.OfClass(IECLASS_RAWKEY).size(), 1u);
    ASSERT_EQ(middle.OfClass(IECLASS_RAWKEY).size(), 1u);
    ASSERT_EQ(low.OfClass(IECLASS_RAWKEY).size(), 1u);
    EXPECT_EQ(high.ranOn, IExec->FindTask(INPUTNAME));
    EXPECT_EQ(high.ranOn->tc_Node.ln_Pri, 20);
    EXPECT_EQ(high.node.is_Node.ln_Type, NT_EXTINTERRUPT) << "a native handler is marked so";

    // From here the walk ends at priority 80: high and middle reach two keys, while low stays at
    // one.
    middle.consume = true;
    ASSERT_EQ(Write(Key(RAWKEY_B)), 0);
    EXPECT_EQ(high.OfClass(IECLASS_RAWKEY).size(), 2u);
    EXPECT_EQ(middle.OfClass(IECLASS_RAWKEY).size(), 2u);
    EXPECT_EQ(low.OfClass(IECLASS_RAWKEY).size(), 1u) << "the consumed event goes no further";

    // A node already in the chain is left as it is; removing one not there is no error.
    ASSERT_EQ(Command(IND_ADDHANDLER, &high.node), 0);
    List *chain = nullptr;
    ASSERT_EQ(Command(IND_GETHANDLERLIST, &chain, sizeof chain), 0);
    ASSERT_NE(chain, nullptr);
    std::vector<std::string> names;
    // The last node of an exec list is followed by the tail marker, whose ln_Succ is null, so the
    // loop stops before reading a name from it.
    for (Node *n = chain->lh_Head; n->ln_Succ; n = n->ln_Succ) names.push_back(n->ln_Name);
    EXPECT_EQ(std::count(names.begin(), names.end(), "high"), 1);
    EXPECT_LT(std::find(names.begin(), names.end(), "high"), std::find(names.begin(), names.end(), "low"));
    // This recorder was never added, so its removal must report success and change nothing.
    Recorder stranger(70);
    EXPECT_EQ(Command(IND_REMHANDLER, &stranger.node), 0);
}

// A handler may hand on more events than it got, or different ones.
InputEvent *Doubler(InputEvent *events, APTR data) {
    auto *spare = static_cast<InputEvent *>(data);
    *spare = *events;
    // The copy is made before the link is set. Code and link are then changed, so the list becomes
    // the original followed by a Z that ends it. A timer event keeps its class and is doubled as a
    // timer event, which the test filters out.
    spare->ie_Code = RAWKEY_Z;
    spare->ie_NextEvent = nullptr;
    events->ie_NextEvent = spare;
    return events;
}

TEST_F(Input, AHandlerCanAddEventsForTheHandlersBelow) {
    InputEvent spare{};
    Interrupt doubler{};
    // Priority 110 puts the doubler above the recorder at 60, which must then see both A and Z.
    doubler.is_Node.ln_Pri = 110;
    doubler.is_Data = &spare;
    doubler.is_Code = reinterpret_cast<APTR>(Doubler);
    ASSERT_EQ(Command(IND_ADDHANDLER, &doubler), 0);
    Recorder &below = Add(60);
    Write(Key(RAWKEY_A));
    // The node and the spare event are locals of this test, so they have to leave the chain before
    // it returns.
    Command(IND_REMHANDLER, &doubler);
    auto keys = below.OfClass(IECLASS_RAWKEY);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].ie_Code, RAWKEY_A);
    EXPECT_EQ(keys[1].ie_Code, RAWKEY_Z);
}

// A handler in 68k code is called through the emulation with the events in A0 and its
// data in A1.
ULONG Trap68kHandler(Regs68k *regs) {
    // Stores two words per call, A0 with the event list and A6, so a size of two in the test means
    // exactly one call.
    auto *seen = reinterpret_cast<std::vector<ULONG> *>(regs->a[1]);
    seen->push_back(regs->a[0]);
    seen->push_back(regs->a[6]);
    return 0; // consumes
}

TEST_F(Input, A68kHandlerGetsTheEventsInRegisters) {
    static TrapCell68k cell;
    // The cell stands where 68k code would be. Its trap word leads the emulation to the native
    // function, and the result kind makes the return value arrive as D0.
    cell.Trap = TRAPINST_68K;
    cell.Kind = TRAPTYPE_RESULT;
    cell.Function = reinterpret_cast<APTR>(Trap68kHandler);
    std::vector<ULONG> seen;
    Interrupt h{};
    h.is_Node.ln_Pri = 90;
    h.is_Data = &seen;
    h.is_Code = &cell;
    ASSERT_EQ(Command(IND_ADDHANDLER, &h), 0);
    Recorder &below = Add(60);
    Write(Key(RAWKEY_A));
    Command(IND_REMHANDLER, &h);
    // A native handler is marked NT_EXTINTERRUPT; this one must keep the plain type, as that is
    // how the two can be told apart.
    EXPECT_EQ(h.is_Node.ln_Type, NT_INTERRUPT);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0], 0u);
    // A6 holds the exec base, as 68k code expects.
    EXPECT_EQ(seen[1], ULONG(SysBase));
    EXPECT_TRUE(below.OfClass(IECLASS_RAWKEY).empty()) << "D0 = NULL consumed the event";
}

TEST_F(Input, CommandsCheckTheirArguments) {
    // One event serves as the data for most rows. An event is 22 bytes, so 21 and 23 test both
    // sides of the exact size for IND_WRITEEVENT, while IND_ADDEVENT is tried with 21 and 1. The
    // last two rows are commands the device does not know.
    InputEvent e = Key(RAWKEY_A);
    struct Case {
        UWORD command;
        APTR data;
        ULONG length;
        BYTE error;
    } cases[] = {
        {IND_ADDHANDLER, nullptr, 0, IOERR_BADADDRESS},   {IND_REMHANDLER, nullptr, 0, IOERR_BADADDRESS},
        {IND_WRITEEVENT, nullptr, 22, IOERR_BADADDRESS},  {IND_WRITEEVENT, &e, 21, IOERR_BADLENGTH},
        {IND_WRITEEVENT, &e, 23, IOERR_BADLENGTH},        {IND_ADDEVENT, nullptr, 22, IOERR_BADADDRESS},
        {IND_ADDEVENT, &e, 21, IOERR_BADLENGTH},          {IND_ADDEVENT, &e, 1, IOERR_BADLENGTH},
        {IND_SETMPORT, nullptr, 1, IOERR_BADADDRESS},     {IND_SETMPORT, &e, 2, IOERR_BADLENGTH},
        {IND_SETMTRIG, &e, 7, IOERR_BADLENGTH},           {IND_GETHANDLERLIST, &e, 3, IOERR_BADLENGTH},
        {NSCMD_DEVICEQUERY, &e, 15, IOERR_BADLENGTH},     {CMD_READ, nullptr, 0, IOERR_NOCMD},
        {IND_ADDNOTIFY, &e, 20, IOERR_NOCMD},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Command(c.command, c.data, c.length), c.error) << "command " << c.command << " length " << c.length;
    // An array of no events succeeds and reports no bytes taken.
    EXPECT_EQ(Command(IND_ADDEVENT, &e, 0), 0);
    EXPECT_EQ(req_->io_Actual, 0u);

    NSDeviceQueryResult q{};
    ASSERT_EQ(Command(NSCMD_DEVICEQUERY, &q, sizeof q), 0);
    EXPECT_EQ(req_->io_Actual, 16u);
    EXPECT_EQ(q.SizeAvailable, 16u);
    EXPECT_EQ(q.DeviceType, NSDEVTYPE_INPUT);
    std::vector<UWORD> commands;
    // Walks up to the zero that ends the table; there is no count to go by.
    for (const UWORD *c = q.SupportedCommands; *c; c++) commands.push_back(*c);
    for (UWORD c : {UWORD(IND_ADDHANDLER), UWORD(IND_REMHANDLER), UWORD(IND_WRITEEVENT), UWORD(IND_SETMPORT),
                    UWORD(IND_ADDEVENT), UWORD(NSCMD_DEVICEQUERY)})
        EXPECT_NE(std::find(commands.begin(), commands.end(), c), commands.end()) << c;
}

TEST_F(Input, RepeatTimingIsKeptAndReadBack) {
    // The time lies over io_Actual and io_Length of the same request. The test therefore fills the
    // request by hand, as Command would overwrite the time.
    auto *tr = reinterpret_cast<TimeRequest *>(req_);
    req_->io_Command = IND_SETTHRESH;
    tr->Time = {1, 250000};
    ASSERT_EQ(IExec->DoIO(reinterpret_cast<IORequest *>(req_)), 0);
    // Wiped before reading back, so the values checked below must have come from the device.
    tr->Time = {0, 0};
    req_->io_Command = IND_GETTHRESH;
    ASSERT_EQ(IExec->DoIO(reinterpret_cast<IORequest *>(req_)), 0);
    EXPECT_EQ(tr->Time.Seconds, 1u);
    EXPECT_EQ(tr->Time.Microseconds, 250000u);
    // The setting stays in the device after the test, so the unusual 1.25 seconds is replaced with
    // 0.8 seconds for the tests that follow.
    req_->io_Command = IND_SETTHRESH;
    tr->Time = {0, 800000};
    IExec->DoIO(reinterpret_cast<IORequest *>(req_));
}

TEST_F(Input, InjectedMovesWithTheSameButtonsMergeAndOthersPassAlone) {
    Recorder &r = Add(60);
    // The mouse's bits (buttons and the relative-move bit) as they are now.
    std::vector<InputEvent> settle = {Mouse(IECODE_NOBUTTON, 0, 0, 0)};
    AddEvents(settle);
    r.seen.clear();
    std::vector<InputEvent> moves = {Mouse(IECODE_NOBUTTON, 0, 3, 1), Mouse(IECODE_NOBUTTON, 0, 4, -2),
                                     Key(RAWKEY_A) /* a key ends the run */, Mouse(IECODE_NOBUTTON, 0, 1, 1)};
    // The key at index 2 becomes a timer event. It is dropped but still separates the moves before
    // and after it.
    moves[2].ie_Class = IECLASS_TIMER; // not something a device sends: skipped, not counted
    ASSERT_EQ(AddEvents(moves), 0);
    // Four events went in and three were accepted, so 66 bytes are reported; merging does not
    // lower the count.
    EXPECT_EQ(req_->io_Actual, 3u * 22u);
    auto mice = r.OfClass(IECLASS_RAWMOUSE);
    ASSERT_EQ(mice.size(), 2u);
    // The first two moves add up: 3 + 4 = 7 across and 1 - 2 = -1 down. The move after the gap
    // stays at 1.
    EXPECT_EQ(mice[0].ie_X, 7);
    EXPECT_EQ(mice[0].ie_Y, -1);
    EXPECT_EQ(mice[1].ie_X, 1);
    EXPECT_TRUE(r.OfClass(IECLASS_TIMER).empty());

    // A press changes the buttons: it goes alone even when a move with the same
    // buttons follows it.
    r.seen.clear();
    std::vector<InputEvent> press = {Mouse(IECODE_LBUTTON, IEQUALIFIER_LEFTBUTTON, 0, 0),
                                     Mouse(IECODE_NOBUTTON, IEQUALIFIER_LEFTBUTTON, 5, 5),
                                     Mouse(IECODE_NOBUTTON, IEQUALIFIER_LEFTBUTTON, 5, 5),
                                     Mouse(IECODE_LBUTTON | IECODE_UP_PREFIX, 0, 0, 0)};
    ASSERT_EQ(AddEvents(press), 0);
    // All four events count as taken, 88 bytes, although the recorder sees three: the press, one
    // drag of 5 + 5 = 10, and the release.
    EXPECT_EQ(req_->io_Actual, 4u * 22u);
    mice = r.OfClass(IECLASS_RAWMOUSE);
    ASSERT_EQ(mice.size(), 3u);
    EXPECT_EQ(mice[0].ie_Code, IECODE_LBUTTON);
    EXPECT_EQ(mice[1].ie_X, 10) << "the two drags came as one";
    EXPECT_EQ(mice[2].ie_Code, IECODE_LBUTTON | IECODE_UP_PREFIX);
}

TEST_F(Input, TheQualifierWordFollowsKeysAndButtons) {
    Recorder &r = Add(60);
    // A shift press followed by a button press; both must show in the qualifier word, although
    // each event carries only its own bit.
    std::vector<InputEvent> events = {Key(RAWKEY_LSHIFT, IEQUALIFIER_LSHIFT),
                                      Mouse(IECODE_LBUTTON, IEQUALIFIER_LEFTBUTTON, 0, 0)};
    AddEvents(events);
    EXPECT_EQ(input_->ReadQualifier(), IEQUALIFIER_LSHIFT | IEQUALIFIER_LEFTBUTTON) << "relative mouse bit masked";
    // A key event keeps the buttons; a mouse event keeps the keys.
    std::vector<InputEvent> more = {Key(RAWKEY_A, IEQUALIFIER_LSHIFT)};
    AddEvents(more);
    // The mask leaves the key bits in the low byte and the three button bits, and drops the rest,
    // among them the relative-mouse bit.
    EXPECT_EQ(r.seen.back().ie_Qualifier & 0x70FF, IEQUALIFIER_LSHIFT | IEQUALIFIER_LEFTBUTTON);
    // Released in the other order, button first; with both gone the word must be back to zero.
    std::vector<InputEvent> release = {Mouse(IECODE_LBUTTON | IECODE_UP_PREFIX, 0, 0, 0),
                                       Key(RAWKEY_LSHIFT | IECODE_UP_PREFIX, 0)};
    AddEvents(release);
    EXPECT_EQ(input_->ReadQualifier(), 0);
}

TEST_F(Input, KeyPressesCarryTheTwoKeysBefore) {
    Recorder &r = Add(60);
    // E is the fourth event, so its key before is F with Alt: neither the release of F nor the
    // shift press enters the history. At X the history has moved on by one, to E with shift and
    // then F with Alt.
    std::vector<InputEvent> keys = {Key(RAWKEY_F, IEQUALIFIER_LALT), Key(RAWKEY_F | IECODE_UP_PREFIX, IEQUALIFIER_LALT),
                                    Key(RAWKEY_LSHIFT, IEQUALIFIER_LSHIFT), Key(RAWKEY_E, IEQUALIFIER_LSHIFT),
                                    Key(RAWKEY_X)};
    AddEvents(keys);
    auto seen = r.OfClass(IECLASS_RAWKEY);
    ASSERT_EQ(seen.size(), 5u);
    const InputEvent &e = seen[3];
    EXPECT_EQ(e.ie_Prev1DownCode, RAWKEY_F) << "the shift key between leaves the history alone";
    EXPECT_EQ(e.ie_Prev1DownQual, IEQUALIFIER_LALT);
    const InputEvent &x = seen[4];
    EXPECT_EQ(x.ie_Prev1DownCode, RAWKEY_E);
    EXPECT_EQ(x.ie_Prev1DownQual, IEQUALIFIER_LSHIFT);
    EXPECT_EQ(x.ie_Prev2DownCode, RAWKEY_F);
    EXPECT_EQ(x.ie_Prev2DownQual, IEQUALIFIER_LALT);
}

// The keys that never repeat (qualifiers, mouse buttons and special keys) stay out of the
// history; every other key goes in. Each code is pressed between A and B: B's key before is
// the code when it counts, else A.
TEST_F(Input, OnlyRepeatableKeysEnterTheHistory) {
    // Together these are 26 codes: 0x60 to 0x6A, 0x6E alone, and 0x72 to 0x7F.
    std::vector<UWORD> neverRepeat = {0x6E};
    for (UWORD c = 0x60; c <= 0x6A; c++) neverRepeat.push_back(c);
    for (UWORD c = 0x72; c <= 0x7F; c++) neverRepeat.push_back(c);
    Recorder &r = Add(60);
    std::vector<InputEvent> keys;
    // Three presses for each of the 128 codes give 384 events in one command, with no releases.
    for (UWORD code = 0; code <= 0x7F; code++)
        for (UWORD k : {UWORD(RAWKEY_A), code, UWORD(RAWKEY_B)}) keys.push_back(Key(k));
    AddEvents(keys);
    auto seen = r.OfClass(IECLASS_RAWKEY);
    ASSERT_EQ(seen.size(), keys.size());
    for (UWORD code = 0; code <= 0x7F; code++) {
        const bool repeats = std::find(neverRepeat.begin(), neverRepeat.end(), code) == neverRepeat.end();
        // The B that follows a code sits at 3 * code + 2. For 0x60 that is index 290, and its key
        // before must be A, since 0x60 is a qualifier key.
        EXPECT_EQ(seen[3 * code + 2].ie_Prev1DownCode, repeats ? code : UWORD(RAWKEY_A))
            << "key 0x" << std::hex << code << (repeats ? " counted as repeatable" : " counted as never repeating");
    }
}

TEST_F(Input, TicksComeEveryTenthOfASecondWhileRunning) {
    Recorder &r = Add(60);
    tavro::driver::Pause(1000000);
    auto ticks = r.OfClass(IECLASS_TIMER);
    // One second holds ten ticks, give or take one, depending on where in a tick the pause begins
    // and ends.
    ASSERT_GE(ticks.size(), 9u);
    ASSERT_LE(ticks.size(), 11u);
    for (size_t i = 1; i < ticks.size(); i++) {
        // The microsecond part of the difference may be negative. From 1.95 to 2.05 seconds it is
        // 1000000 + 50000 - 950000 = 100000.
        LONG gap = LONG(ticks[i].ie_TimeStamp.Seconds - ticks[i - 1].ie_TimeStamp.Seconds) * 1000000 +
                   LONG(ticks[i].ie_TimeStamp.Microseconds) - LONG(ticks[i - 1].ie_TimeStamp.Microseconds);
        EXPECT_EQ(gap, 100000) << "tick " << i;
    }

    // Stopped, nothing is handled; a quick start from here resumes.
    req_->io_Command = CMD_STOP;
    // The test does not wait for a reply to either command, so both depend on being carried out
    // inside BeginIO.
    req_->io_Flags = IOF_QUICK;
    IExec->BeginIO(reinterpret_cast<IORequest *>(req_));
    // Cleared after the stop, so the half second that follows starts from an empty record; a
    // running device would fill it with about five ticks.
    r.seen.clear();
    tavro::driver::Pause(500000);
    EXPECT_TRUE(r.OfClass(IECLASS_TIMER).empty());
    req_->io_Command = CMD_START;
    req_->io_Flags = IOF_QUICK;
    IExec->BeginIO(reinterpret_cast<IORequest *>(req_));
    tavro::driver::Pause(300000);
    EXPECT_FALSE(r.OfClass(IECLASS_TIMER).empty());
}

TEST_F(Input, AQueuedRequestCanBeAborted) {
    InputEvent e = Key(RAWKEY_A);
    req_->io_Command = IND_WRITEEVENT;
    req_->io_Data = &e;
    req_->io_Length = sizeof e;
    // Held off from the input task, the request waits in the queue.
    IExec->Forbid();
    IExec->SendIO(reinterpret_cast<IORequest *>(req_));
    EXPECT_EQ(IExec->AbortIO(reinterpret_cast<IORequest *>(req_)), IOERR_ABORTED);
    IExec->Permit();
    // WaitIO collects the replied request and returns the error the abort left in it.
    EXPECT_EQ(IExec->WaitIO(reinterpret_cast<IORequest *>(req_)), IOERR_ABORTED);
    EXPECT_EQ(IExec->AbortIO(reinterpret_cast<IORequest *>(req_)), 0) << "done: nothing to abort";
}

// A handler that writes an event into the stream from the input task itself: the new
// event follows the one being handled instead of deadlocking the task.
struct Echo {
    Interrupt node{};
    // The handler needs a request of its own: the fixture's request is still in use for the event
    // that is being handled.
    IOStdReq *req = nullptr;
    std::vector<UWORD> order;
};

InputEvent *EchoHandler(InputEvent *events, APTR data) {
    // On A the handler notes the key, writes B, notes 0xFF and returns. B then comes in a later
    // call, which gives A, 0xFF, B. If the write waited for B to be handled, the input task would
    // be waiting for itself.
    auto *echo = static_cast<Echo *>(data);
    for (InputEvent *e = events; e; e = e->ie_NextEvent) {
        if (e->ie_Class != IECLASS_RAWKEY) continue;
        echo->order.push_back(e->ie_Code);
        if (e->ie_Code == RAWKEY_A) {
            // This event is gone when the block ends, while B is handled after that, so the device
            // has to keep a copy of its own.
            InputEvent b = Key(RAWKEY_B);
            echo->req->io_Command = IND_WRITEEVENT;
            echo->req->io_Data = &b;
            echo->req->io_Length = sizeof b;
            IExec->DoIO(reinterpret_cast<IORequest *>(echo->req));
            echo->order.push_back(0xFF); // back from the write, before B is handled
        }
    }
    return events;
}

TEST_F(Input, EventsWrittenFromTheInputTaskFollowTheCurrentOne) {
    Echo echo;
    MsgPort *port = IExec->CreateMsgPort();
    echo.req = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port, sizeof(IOStdReq)));
    ASSERT_EQ(IExec->OpenDevice(INPUTNAME, 0, reinterpret_cast<IORequest *>(echo.req), 0), 0);
    echo.node.is_Node.ln_Pri = 100;
    echo.node.is_Data = &echo;
    echo.node.is_Code = reinterpret_cast<APTR>(EchoHandler);
    ASSERT_EQ(Command(IND_ADDHANDLER, &echo.node), 0);
    Write(Key(RAWKEY_A));
    // The handler is taken out while the echo and its request still exist; both are released
    // below.
    Command(IND_REMHANDLER, &echo.node);
    EXPECT_EQ(echo.order, (std::vector<UWORD>{RAWKEY_A, 0xFF, RAWKEY_B}));
    IExec->CloseDevice(reinterpret_cast<IORequest *>(echo.req));
    IExec->DeleteIORequest(reinterpret_cast<IORequest *>(echo.req));
    IExec->DeleteMsgPort(port);
}

// Brokers see events before the window system, which sees them before handlers added
// at ordinary priorities.
TEST_F(Input, CommoditiesAndTheWindowSystemSitAtTheTopOfTheChain) {
    Add(0, "ordinary");
    // The comparison covers the whole chain, so it also fails if an earlier test left a handler
    // behind.
    List *chain = nullptr;
    ASSERT_EQ(Command(IND_GETHANDLERLIST, &chain, sizeof chain), 0);
    std::vector<std::pair<std::string, int>> order;
    for (Node *n = chain->lh_Head; n->ln_Succ; n = n->ln_Succ) order.emplace_back(n->ln_Name, n->ln_Pri);
    EXPECT_EQ(order, (std::vector<std::pair<std::string, int>>{
                         {"commodities.library", 51}, {"intuition.library", 50}, {"ordinary", 0}}));
}

// ---- The whole path: input driven by the test driver reaching a window on a public
// screen as IDCMP messages.

struct Received {
    // A copy of one window message. The message goes back to the window system when it is replied,
    // and what its address points at may then change, so the wheel data and the previous keys are
    // copied as values.
    ULONG cls;
    UWORD code, qualifier;
    APTR address;
    WORD x, y;
    ULONG seconds, micros;
    Window *window;
    IntuiWheelData wheel;
    ULONG prevKeys; // the word the address of a raw key message points at
};

class InputOnWindows : public SystemTest {
protected:
    static void SetUpTestSuite() {
        // The order fixes the indexes used below: 0 for the window system, 1 for commodities, 2
        // for the keymap.
        for (const char *name : {"intuition.library", "commodities.library", "keymap.library"}) {
            libraries_.push_back(IExec->OpenLibrary(name, 0));
            ASSERT_NE(libraries_.back(), nullptr) << name;
        }
        IIntuition = reinterpret_cast<IntuitionIFace *>(IExec->GetInterface(libraries_[0], "main", 1, nullptr));
        ICx = reinterpret_cast<CommoditiesIFace *>(IExec->GetInterface(libraries_[1], "main", 1, nullptr));
        IKeymap = reinterpret_cast<KeymapIFace *>(IExec->GetInterface(libraries_[2], "main", 1, nullptr));
    }
    static void TearDownTestSuite() {
        // Interfaces go before the libraries they came from.
        for (Interface *i : {reinterpret_cast<Interface *>(IIntuition), reinterpret_cast<Interface *>(ICx),
                             reinterpret_cast<Interface *>(IKeymap)})
            IExec->DropInterface(i);
        for (Library *l : libraries_) IExec->CloseLibrary(l);
        libraries_.clear();
    }
    static struct IntuitionBase *IntuitionBase() { return reinterpret_cast<struct IntuitionBase *>(libraries_[0]); }
    static inline std::vector<Library *> libraries_;

    static constexpr ULONG kIDCMP = IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | IDCMP_INTUITICKS | IDCMP_EXTENDEDMOUSE |
                                    IDCMP_ACTIVEWINDOW | IDCMP_INACTIVEWINDOW | IDCMP_CHANGEWINDOW |
                                    IDCMP_NEWSIZE | IDCMP_REFRESHWINDOW | IDCMP_MENUPICK;
    void SetUp() override {
        SystemTest::SetUp();
        window_ = Open(40, 30, 200, 100, "Input");
        ASSERT_NE(window_, nullptr);
        tavro::driver::ActivateWindow(window_);
        // Opening and activating send messages of their own; they are removed so that a test
        // starts with an empty port.
        Take();
    }
    void TearDown() override {
        // Keys and buttons a test left pressed are released while its windows still exist to
        // receive the events.
        tavro::driver::ResetInput();
        for (Window *w : windows_) {
            Take(w);
            IIntuition->CloseWindow(w);
        }
        SystemTest::TearDown();
    }
    Window *Open(WORD left, WORD top, WORD width, WORD height, const char *title) {
        // Null asks for the default public screen. The lock keeps it from closing until the window
        // is open; from then on the window holds it.
        Screen *s = IIntuition->LockPubScreen(nullptr);
        if (!s) return nullptr;
        Window *w = IIntuition->OpenWindowTags(
            nullptr, WA_PubScreen, ULONG(s), WA_Left, left, WA_Top, top, WA_Width, width, WA_Height, height,
            WA_Title, ULONG(title), WA_IDCMP, kIDCMP, WA_MinWidth, 60, WA_MinHeight, 40, WA_MaxWidth, ~0UL,
            WA_MaxHeight, ~0UL,
            WA_Flags, WFLG_DRAGBAR | WFLG_DEPTHGADGET | WFLG_CLOSEGADGET | WFLG_SIZEGADGET, TAG_DONE);
        IIntuition->UnlockPubScreen(nullptr, s);
        // Windows that did open are noted, so TearDown closes them even when a test stops early.
        if (w) windows_.push_back(w);
        return w;
    }
    // Everything at the window's port, replied.
    std::vector<Received> Take(Window *w = nullptr) {
        // Without an argument this reads the fixture's own window. A null window or one without a
        // port gives an empty list.
        w = w ? w : window_;
        std::vector<Received> out;
        if (!w || !w->UserPort) return out;
        while (auto *im = reinterpret_cast<IntuiMessage *>(IExec->GetMsg(w->UserPort))) {
            Received r{im->Class, im->Code, im->Qualifier, im->IAddress, im->MouseX, im->MouseY,
                       im->Seconds, im->Micros, im->IDCMPWindow, {}, 0};
            // The address means something different for each class, so the class is checked before
            // the pointer is read, and all reading happens before ReplyMsg.
            if (im->Class == IDCMP_EXTENDEDMOUSE && im->IAddress) r.wheel = *static_cast<IntuiWheelData *>(im->IAddress);
            if (im->Class == IDCMP_RAWKEY && im->IAddress) r.prevKeys = *static_cast<ULONG *>(im->IAddress);
            out.push_back(r);
            IExec->ReplyMsg(&im->ExecMessage);
        }
        return out;
    }
    static std::vector<Received> OfClass(const std::vector<Received> &all, ULONG cls) {
        std::vector<Received> out;
        for (const Received &r : all)
            if (r.cls == cls) out.push_back(r);
        return out;
    }
    Window *window_ = nullptr;
    std::vector<Window *> windows_;
};

TEST_F(InputOnWindows, ClicksArriveWithWindowPositionsQualifiersAndTimes) {
    ASSERT_EQ(IntuitionBase()->ActiveWindow, window_);
    tavro::driver::PointAt(window_, 50, 40);
    // Moves the clock on after the pointer has arrived, and the Take below removes whatever that
    // produced before the click.
    tavro::driver::Pause(200000);
    Take();
    tavro::driver::Click();
    auto clicks = OfClass(Take(), IDCMP_MOUSEBUTTONS);
    // A click is a press and a release, each a message of its own, and the button bit is set in
    // the first alone.
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].code, SELECTDOWN);
    EXPECT_EQ(clicks[1].code, SELECTUP);
    EXPECT_TRUE(clicks[0].qualifier & IEQUALIFIER_LEFTBUTTON);
    EXPECT_FALSE(clicks[1].qualifier & IEQUALIFIER_LEFTBUTTON);
    for (const Received &c : clicks) {
        EXPECT_EQ(c.x, 50);
        EXPECT_EQ(c.y, 40);
        EXPECT_EQ(c.window, window_);
    }
    // The product may wrap around in 32 bits. The difference taken below still comes out right,
    // because unsigned subtraction wraps the same way.
    ULONG before = clicks[0].seconds * 1000000 + clicks[0].micros;
    tavro::driver::Pause(300000);
    tavro::driver::Click(IECODE_RBUTTON); // no menu strip: reported as buttons
    auto later = OfClass(Take(), IDCMP_MOUSEBUTTONS);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0].code, MENUDOWN);
    EXPECT_EQ(later[1].code, MENUUP);
    // The difference equals the pause exactly, so a click itself must take no time on the virtual
    // clock.
    EXPECT_EQ(later[0].seconds * 1000000 + later[0].micros - before, 300000u) << "stamped with the system time";
}

TEST_F(InputOnWindows, KeysArriveAsRawKeysWithTheirDeadKeyHistory) {
    tavro::driver::TypeKey(RAWKEY_A, IEQUALIFIER_LSHIFT);
    auto keys = OfClass(Take(), IDCMP_RAWKEY);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].code, RAWKEY_A);
    EXPECT_TRUE(keys[0].qualifier & IEQUALIFIER_LSHIFT);
    EXPECT_EQ(keys[1].code, RAWKEY_A | IECODE_UP_PREFIX);

    // Alt-F, then E: the message of E carries the dead key, and the keymap makes é of it.
    ASSERT_TRUE(tavro::driver::TypeText("\xe9"));
    keys = OfClass(Take(), IDCMP_RAWKEY);
    const Received *e = nullptr;
    for (const Received &k : keys)
        if (k.code == RAWKEY_E) e = &k;
    ASSERT_NE(e, nullptr);
    InputEvent ev{};
    ev.ie_Class = IECLASS_RAWKEY;
    ev.ie_Code = e->code;
    ev.ie_Qualifier = e->qualifier;
    // In an input event the previous-key fields share their place with ie_EventAddress. The four
    // bytes saved by Take go back there, and MapRawKey can then combine the dead key with E.
    ev.ie_EventAddress = reinterpret_cast<APTR>(e->prevKeys);
    char text[4];
    ASSERT_EQ(IKeymap->MapRawKey(&ev, text, 4, nullptr), 1);
    EXPECT_EQ(UBYTE(text[0]), 0xE9);
}

TEST_F(InputOnWindows, TicksComeTenTimesASecondToTheActiveWindowOnly) {
    Window *other = Open(260, 30, 120, 80, "Other");
    ASSERT_NE(other, nullptr);
    Take(other);
    tavro::driver::ActivateWindow(window_);
    Take();
    // The program answers each tick as it comes (a tick is not sent while the last one
    // is still unanswered).
    size_t ticks = 0;
    ULONG lastTime = 0;
    // Forty steps of 25 milliseconds make one second. Four looks per tick make sure each one is
    // answered before the next is due, which gives exactly ten.
    for (int i = 0; i < 40; i++) {
        tavro::driver::Pause(25000);
        for (const Received &t : OfClass(Take(), IDCMP_INTUITICKS)) {
            ticks++;
            EXPECT_EQ(t.window, window_);
            const ULONG time = t.seconds * 1000000 + t.micros;
            // The first tick has nothing before it to compare with.
            if (lastTime) {
                EXPECT_EQ(time - lastTime, 100000u) << "stamped a tenth of a second apart";
            }
            lastTime = time;
        }
    }
    EXPECT_EQ(ticks, 10u);
    EXPECT_TRUE(OfClass(Take(other), IDCMP_INTUITICKS).empty());

    // The input path is the only source: while it is stopped the window gets none.
    MsgPort *port = IExec->CreateMsgPort();
    auto *req = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port, sizeof(IOStdReq)));
    ASSERT_EQ(IExec->OpenDevice(INPUTNAME, 0, reinterpret_cast<IORequest *>(req), 0), 0);
    req->io_Command = CMD_STOP;
    IExec->DoIO(reinterpret_cast<IORequest *>(req));
    tavro::driver::Pause(1000000);
    EXPECT_TRUE(OfClass(Take(), IDCMP_INTUITICKS).empty());
    req->io_Command = CMD_START;
    // DoIO asks for quick handling, which matters here: a stopped input task takes no requests
    // from its port, so a queued start would not be reached.
    IExec->DoIO(reinterpret_cast<IORequest *>(req));
    tavro::driver::Pause(300000);
    EXPECT_FALSE(OfClass(Take(), IDCMP_INTUITICKS).empty());
    IExec->CloseDevice(reinterpret_cast<IORequest *>(req));
    IExec->DeleteIORequest(reinterpret_cast<IORequest *>(req));
    IExec->DeleteMsgPort(port);
}

TEST_F(InputOnWindows, TheWheelArrivesWithItsSteps) {
    tavro::driver::PointAt(window_, 20, 20);
    Take();
    tavro::driver::TurnWheel(0, 3);
    tavro::driver::TurnWheel(-1, 0);
    auto wheel = OfClass(Take(), IDCMP_EXTENDEDMOUSE);
    // Turns in different directions must stay two messages and not be added up.
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_EQ(wheel[0].code, IMSGCODE_INTUIWHEELDATA);
    EXPECT_EQ(wheel[0].wheel.Version, INTUIWHEELDATA_VERSION);
    EXPECT_EQ(wheel[0].wheel.WheelX, 0);
    EXPECT_EQ(wheel[0].wheel.WheelY, 3);
    EXPECT_EQ(wheel[1].wheel.WheelX, -1);
    // The position is that of the pointer in the window, not a wheel amount.
    EXPECT_EQ(wheel[0].x, 20);
}

TEST_F(InputOnWindows, WindowsAreActivatedMovedResizedAndDamagedWithThePointer) {
    Window *other = Open(260, 30, 120, 80, "Other");
    ASSERT_NE(other, nullptr);
    Take(other);
    // Activating the second window must tell both: the first that it lost the input, the second
    // that it got it.
    ASSERT_TRUE(tavro::driver::ActivateWindow(other));
    EXPECT_FALSE(OfClass(Take(), IDCMP_INACTIVEWINDOW).empty());
    EXPECT_FALSE(OfClass(Take(other), IDCMP_ACTIVEWINDOW).empty());
    ASSERT_TRUE(tavro::driver::ActivateWindow(window_));
    Take();

    ASSERT_TRUE(tavro::driver::MoveWindow(window_, 15, 10));
    // The window was opened at 40, 30, so a move by 15, 10 ends at 55, 40.
    EXPECT_EQ(window_->LeftEdge, 55);
    EXPECT_EQ(window_->TopEdge, 40);
    EXPECT_FALSE(OfClass(Take(), IDCMP_CHANGEWINDOW).empty());
    ASSERT_TRUE(tavro::driver::ResizeWindow(window_, 30, 20));
    // From 200 by 100, growing by 30 and 20 gives 230 by 120.
    EXPECT_EQ(window_->Width, 230);
    EXPECT_EQ(window_->Height, 120);
    EXPECT_FALSE(OfClass(Take(), IDCMP_NEWSIZE).empty());

    tavro::driver::DamageWindow(window_, Rectangle{10, 20, 40, 50});
    EXPECT_FALSE(OfClass(Take(), IDCMP_REFRESHWINDOW).empty());
}

// Two items picked in one go (the left button on the first while the right one is held,
// released over the second) make one MENUPICK whose chain holds both.
TEST_F(InputOnWindows, PickingTwoMenuItemsGivesAMenuPickChainOfBoth) {
    IntuiText texts[3] = {{1, 0, JAM1, 2, 1, nullptr, (UBYTE *)"Open", nullptr},
                          {1, 0, JAM1, 2, 1, nullptr, (UBYTE *)"Save", nullptr},
                          {1, 0, JAM1, 2, 1, nullptr, (UBYTE *)"Quit", nullptr}};
    MenuItem items[3] = {};
    for (int i = 0; i < 3; i++) {
        items[i].NextItem = i < 2 ? &items[i + 1] : nullptr;
        // The items lie 12 pixels apart and are 12 high, so they touch without overlapping and
        // each pointer position belongs to one item.
        items[i].TopEdge = WORD(i * 12);
        items[i].Width = 90;
        items[i].Height = 12;
        items[i].Flags = ITEMTEXT | ITEMENABLED | HIGHCOMP;
        items[i].ItemFill = &texts[i];
    }
    Menu project = {nullptr, 4, 0, 70, 10, MENUENABLED, (BYTE *)"Project", &items[0], 0, 0, 0, 0};
    ASSERT_TRUE(IIntuition->SetMenuStrip(window_, &project));
    // Menu 0 with items 0 and 2, neither with a subitem. Save at index 1 is passed over, so the
    // chain must not contain it.
    const UWORD open = FULLMENUNUM(0, 0, NOSUB), quit = FULLMENUNUM(0, 2, NOSUB);
    ASSERT_TRUE(tavro::driver::PickMenuItems(window_, {open, quit}));
    auto picks = OfClass(Take(), IDCMP_MENUPICK);
    ASSERT_EQ(picks.size(), 1u);
    // The message names the first item. Each item then names the next in NextSelect, from Open to
    // Quit, until MENUNULL ends the chain.
    EXPECT_EQ(picks[0].code, open);
    MenuItem *first = IIntuition->ItemAddress(&project, picks[0].code);
    ASSERT_EQ(first, &items[0]);
    EXPECT_EQ(first->NextSelect, quit);
    EXPECT_EQ(IIntuition->ItemAddress(&project, first->NextSelect)->NextSelect, MENUNULL);
    EXPECT_FALSE(tavro::driver::PickMenuItems(window_, {FULLMENUNUM(0, 7, NOSUB)})) << "no such item";
    // The menu, its items and texts are locals, so the window has to let go of them before the
    // test returns.
    IIntuition->ClearMenuStrip(window_);
}

// A broker's custom object runs before the window system: what it removes never reaches
// the window.
void SwallowQ(CxMsg *msg, CxObj *) {
    auto *e = static_cast<InputEvent *>(ICx->CxMsgData(msg));
    // Masking with 0x7F removes the up bit, so the press and the release of Q are both taken out.
    // A message that is not disposed of goes on its way.
    if (e->ie_Class == IECLASS_RAWKEY && (e->ie_Code & 0x7F) == RAWKEY_Q) ICx->DisposeCxMsg(msg);
}

TEST_F(InputOnWindows, ACommoditySeesKeysBeforeTheWindow) {
    MsgPort *port = IExec->CreateMsgPort();
    NewBroker nb{NB_VERSION, "Swallower", "", "", 0, 0, 0, port, 0};
    CxObj *broker = ICx->CxBroker(&nb, nullptr);
    // The function is passed as a number, which is how a custom object takes the code to call for
    // each message.
    ICx->AttachCxObj(broker, ICx->CreateCxObj(CX_CUSTOM, LONG(SwallowQ), 0));
    // A new broker is inactive and passes events by until it is switched on.
    ICx->ActivateCxObj(broker, TRUE);
    ASSERT_TRUE(tavro::driver::TypeText("aqb"));
    std::vector<UWORD> codes;
    for (const Received &k : OfClass(Take(), IDCMP_RAWKEY)) codes.push_back(k.code);
    // Three keys were typed, but only the press and release of A and B arrive.
    EXPECT_EQ(codes, (std::vector<UWORD>{RAWKEY_A, RAWKEY_A | 0x80, RAWKEY_B, RAWKEY_B | 0x80}));
    // Removes the broker together with the custom object attached to it, before the port it was
    // given goes away.
    ICx->DeleteCxObjAll(broker);
    IExec->DeleteMsgPort(port);
}

} // namespace
