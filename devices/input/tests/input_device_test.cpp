// input.device: request routing, the handler chain, the commands and their errors, key
// repeat on virtual time, the game port, and stopping the task.
#include "input_fixture.h"
#include <devices/rawkeycodes.h>
#include <interfaces/utility.h>
#include <utility/hooks.h>
#include <cstring>
#include <string>

using namespace input_test;

namespace {

constexpr UWORD kUp = IECODE_UP_PREFIX;

InputEvent Event(UBYTE cls, UWORD code, UWORD qualifier = 0, WORD x = 0, WORD y = 0) {
    InputEvent e{};
    e.ie_Class = cls;
    e.ie_Code = code;
    e.ie_Qualifier = qualifier;
    e.ie_X = x;
    e.ie_Y = y;
    return e;
}

// Handlers that stop the walk or note their turn.
std::string gOrder;
// Returns the list it was given, so the walk goes on to the next handler.
InputEvent *First(InputEvent *e, APTR) {
    gOrder += "1";
    return e;
}
// The null result is what ends the walk: handlers of lower priority are not called for this event.
InputEvent *Second(InputEvent *, APTR) {
    gOrder += "2";
    return nullptr;
}
InputEvent *Third(InputEvent *e, APTR) {
    gOrder += "3";
    return e;
}

// A notification boiled down to its kind and the first two longwords of its data. What a and b
// mean depends on kind: seconds and microseconds for the period, a name's address in a for the
// device kinds, the port number in a for INPUTNOTIFY_MPORT.
struct Notice {
    ULONG kind, a, b;
};
std::vector<Notice> gNotices;
// Reads two longwords whatever the kind, so a test must look at b only for kinds that fill it. A
// device name is noted as an address, not copied. The object is expected to be null on every call.
ULONG NoteHook(Hook *, APTR object, APTR message) {
    auto *m = static_cast<InputNotifyMsg *>(message);
    const ULONG *w = reinterpret_cast<const ULONG *>(&m->inm_Data);
    gNotices.push_back({m->inm_Kind, w[0], w[1]});
    EXPECT_EQ(object, nullptr);
    return 0;
}

} // namespace

TEST_F(InputTest, AlwaysQueuedCommandsAreRepliedEvenWhenAskedForQuick) {
    InputEvent e = Event(IECLASS_RAWMOUSE, IECODE_NOBUTTON);
    req_->io_Command = IND_WRITEEVENT;
    req_->io_Data = &e;
    req_->io_Length = sizeof e;
    req_->io_Flags = IOF_QUICK;
    IExec->BeginIO(Io(req_));
    EXPECT_FALSE(req_->io_Flags & IOF_QUICK);
    // Takes the reply off port_. Left there, it would be found by the GetMsg below, which has to
    // show that the quick command sent none.
    IExec->WaitIO(Io(req_));
    EXPECT_EQ(req_->io_Error, 0);
    EXPECT_EQ(Take(IECLASS_RAWMOUSE).size(), 1u);

    // Another command asked for quick runs in the caller and is not replied.
    req_->io_Command = IND_GETTHRESH;
    req_->io_Flags = IOF_QUICK;
    IExec->BeginIO(Io(req_));
    EXPECT_TRUE(req_->io_Flags & IOF_QUICK);
    EXPECT_EQ(IExec->GetMsg(port_), nullptr);
    // The fixture allocates requests large enough for a TimeRequest, so the same memory can be
    // read as one. The threshold comes back in Time, which lies over io_Actual and io_Length: 0 s
    // and 800000 us.
    auto *t = reinterpret_cast<TimeRequest *>(req_);
    EXPECT_EQ(t->Time.Seconds, 0u);
    EXPECT_EQ(t->Time.Microseconds, 800000u);
}

TEST_F(InputTest, AQueuedRequestCanBeAbortedOnlyWhileItWaits) {
    EXPECT_EQ(Command(CMD_STOP), 0);
    // A second request is needed because req_ must stay free to send CMD_START while this one is
    // queued.
    IOStdReq *waiting = Copy();
    InputEvent e = Event(IECLASS_RAWMOUSE, IECODE_NOBUTTON);
    waiting->io_Command = IND_WRITEEVENT;
    waiting->io_Data = &e;
    waiting->io_Length = sizeof e;
    // SendIO returns at once. DoIO would wait here for a reply that cannot come while the device
    // is stopped.
    IExec->SendIO(Io(waiting));
    Settle();
    EXPECT_FALSE(IExec->CheckIO(Io(waiting))) << "stopped: queued requests wait";
    EXPECT_EQ(IExec->AbortIO(Io(waiting)), IOERR_ABORTED);
    IExec->WaitIO(Io(waiting));
    EXPECT_EQ(waiting->io_Error, IOERR_ABORTED);
    EXPECT_EQ(IExec->AbortIO(Io(waiting)), 0) << "nothing to abort any more";
    // Starts the device again, quick so that no reply has to be collected. The recorder must then
    // have no mouse event, since the aborted write was taken out of the queue and not merely
    // marked.
    req_->io_Command = CMD_START;
    req_->io_Flags = IOF_QUICK;
    IExec->BeginIO(Io(req_));
    EXPECT_TRUE(Take(IECLASS_RAWMOUSE).empty());
}

TEST_F(InputTest, TheChainRunsByPriorityAndANullResultEndsIt) {
    Interrupt a{}, b{}, c{};
    a.is_Node.ln_Pri = 50;
    a.is_Code = reinterpret_cast<APTR>(First);
    b.is_Node.ln_Pri = 40;
    b.is_Code = reinterpret_cast<APTR>(Second);
    c.is_Node.ln_Pri = 30;
    c.is_Code = reinterpret_cast<APTR>(Third);
    // Added as 30, 50, 40 on purpose: the order seen later can then come only from ln_Pri, not
    // from the order of adding.
    for (Interrupt *n : {&c, &a, &b}) EXPECT_EQ(Command(IND_ADDHANDLER, n), 0);
    EXPECT_EQ(a.is_Node.ln_Type, NT_EXTINTERRUPT) << "native code";
    EXPECT_EQ(Command(IND_ADDHANDLER, &a), 0) << "already there: nothing changes";
    List *chain = nullptr;
    // The length is that of the pointer the command fills in: it stores the chain's address in the
    // caller's variable, and the list itself stays the device's.
    EXPECT_EQ(Command(IND_GETHANDLERLIST, &chain, 4), 0);
    std::vector<std::string> names;
    int count = 0;
    // An exec list ends in a tail node whose ln_Succ is null, so the loop stops there without
    // counting it. A second link for a, added twice above, would show as a count other than 4.
    for (Node *n = chain->lh_Head; n->ln_Succ; n = n->ln_Succ) count++;
    EXPECT_EQ(count, 4) << "the recorder and three";
    gOrder.clear();
    InputEvent e = Event(IECLASS_RAWMOUSE, IECODE_NOBUTTON);
    EXPECT_EQ(Command(IND_WRITEEVENT, &e, sizeof e), 0);
    // First passes the event on, Second returns null, and Third is never reached. With Second
    // removed the same event gives "13".
    EXPECT_EQ(gOrder, "12");
    EXPECT_EQ(Command(IND_REMHANDLER, &b), 0);
    EXPECT_EQ(Command(IND_REMHANDLER, &b), 0) << "not in the chain: still 0";
    gOrder.clear();
    EXPECT_EQ(Command(IND_WRITEEVENT, &e, sizeof e), 0);
    EXPECT_EQ(gOrder, "13");
    // The nodes live on this function's stack, so they must leave the chain before it returns.
    // Second's node went out above.
    for (Interrupt *n : {&a, &c}) Command(IND_REMHANDLER, n);
}

TEST_F(InputTest, CommandErrors) {
    InputEvent e = Event(IECLASS_RAWMOUSE, IECODE_NOBUTTON);
    // Each row breaks one condition. An event is 22 bytes: IND_WRITEEVENT takes exactly that, so
    // 21 and 23 both fail, while IND_ADDEVENT only needs room for one. Rows about length pass a
    // valid address, and rows with a null address pass an acceptable length, so the error shows
    // which check refused the command.
    struct Case {
        UWORD command;
        APTR data;
        ULONG length;
        BYTE error;
    } cases[] = {
        {IND_WRITEEVENT, &e, 21, IOERR_BADLENGTH},
        {IND_WRITEEVENT, &e, 23, IOERR_BADLENGTH},
        {IND_WRITEEVENT, nullptr, 22, IOERR_BADADDRESS},
        {IND_ADDHANDLER, nullptr, 0, IOERR_BADADDRESS},
        {IND_ADDEVENT, &e, 21, IOERR_BADLENGTH},
        {IND_ADDEVENT, nullptr, 22, IOERR_BADADDRESS},
        {IND_SETMPORT, &e, 2, IOERR_BADLENGTH},
        {IND_SETMTRIG, nullptr, 8, IOERR_BADADDRESS},
        {IND_GETHANDLERLIST, &e, 3, IOERR_BADLENGTH},
        {NSCMD_DEVICEQUERY, &e, 15, IOERR_BADLENGTH},
        {CMD_WRITE, nullptr, 0, IOERR_NOCMD},
        {28, nullptr, 0, IOERR_NOCMD},
    };
    for (const Case &c : cases) EXPECT_EQ(Command(c.command, c.data, c.length), c.error) << "command " << c.command;

    NSDeviceQueryResult q{};
    ASSERT_EQ(Command(NSCMD_DEVICEQUERY, &q, sizeof q), 0);
    EXPECT_EQ(q.DeviceType, NSDEVTYPE_INPUT);
    std::vector<UWORD> commands;
    // The device's command list ends with a 0 entry. Comparing vectors checks the order as well as
    // the contents. 27 is the highest plain command in it, which is why the table above tries 28
    // as an unknown one.
    for (const UWORD *c = q.SupportedCommands; *c; c++) commands.push_back(*c);
    EXPECT_EQ(commands, (std::vector<UWORD>{1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 24, 25, 26, 19, 20,
                                            27, 21, 22, 23, 0x4000}));
}

TEST_F(InputTest, AddEventCountsOnlyTheKeyAndMouseEventsItPasses) {
    // No events at all is a success with nothing passed, not a length error.
    EXPECT_EQ(Command(IND_ADDEVENT, &recorder_, 0), 0);
    EXPECT_EQ(req_->io_Actual, 0u);
    // The length is 2 * 22 + 5 = 49 bytes, so two whole events are looked at. The timer event is
    // not passed and does not count, which leaves io_Actual at 22 for the key alone.
    InputEvent mixed[2] = {Event(IECLASS_TIMER, 0), Event(IECLASS_RAWKEY, RAWKEY_A)};
    EXPECT_EQ(Command(IND_ADDEVENT, mixed, sizeof mixed + 5), 0) << "a trailing part event is ignored";
    EXPECT_EQ(req_->io_Actual, 22u);
    EXPECT_EQ(Take(IECLASS_RAWKEY).size(), 1u);

    // Both moves are taken, so io_Actual is 44, yet they go down the chain as one event: x is 3 +
    // 4 = 7, y is -2 + 7 = 5. The second event's code 0x55 does not survive the merge.
    InputEvent moves[2] = {Event(IECLASS_RAWMOUSE, IECODE_NOBUTTON, 0, 3, -2),
                           Event(IECLASS_RAWMOUSE, 0x55, 0x0100, 4, 7)};
    EXPECT_EQ(Command(IND_ADDEVENT, moves, sizeof moves), 0);
    EXPECT_EQ(req_->io_Actual, 44u);
    std::vector<Seen> seen = Take(IECLASS_RAWMOUSE);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].x, 7);
    EXPECT_EQ(seen[0].y, 5);
    EXPECT_EQ(seen[0].code, IECODE_NOBUTTON) << "the first event's code";
}

TEST_F(InputTest, NotificationHooksHearEverySettingInOrder) {
    Hook first{}, second{};
    first.h_Entry = NoteHook;
    second.h_Entry = NoteHook;
    EXPECT_EQ(Command(IND_ADDNOTIFY, &first, sizeof first), 0);
    EXPECT_EQ(Command(IND_ADDNOTIFY, &first, sizeof first), INPUTERR_HOOKTHERE);
    EXPECT_EQ(Command(IND_ADDNOTIFY, &first, 19), IOERR_BADLENGTH);
    // Cleared here so that the seven notices counted next belong to IND_ADDNOTIFYNOW. It tells the
    // current settings to the new hook only: if first were called too, there would be 14.
    gNotices.clear();
    EXPECT_EQ(Command(IND_ADDNOTIFYNOW, &second, sizeof second), 0);
    ASSERT_EQ(gNotices.size(), 7u);
    for (ULONG k = 0; k < 7; k++) EXPECT_EQ(gNotices[k].kind, k + 1);
    // For the two times, a holds the seconds and b the microseconds.
    EXPECT_EQ(gNotices[0].b, 800000u) << "the threshold";
    EXPECT_EQ(gNotices[1].b, 100000u) << "the period";
    EXPECT_STREQ(reinterpret_cast<const char *>(gNotices[5].a), "gameport.device");
    EXPECT_STREQ(reinterpret_cast<const char *>(gNotices[6].a), "keyboard.device");

    gNotices.clear();
    auto *t = reinterpret_cast<TimeRequest *>(req_);
    t->Time = {1, 5};
    // Sent by hand because Command() would write io_Length, which lies over Time.Microseconds, and
    // so destroy the period just set.
    req_->io_Command = IND_SETPERIOD;
    req_->io_Flags = 0;
    EXPECT_EQ(IExec->DoIO(Io(req_)), 0);
    ASSERT_EQ(gNotices.size(), 2u) << "each hook once";
    EXPECT_EQ(gNotices[0].kind, ULONG(INPUTNOTIFY_PERIOD));
    EXPECT_EQ(gNotices[0].a, 1u);
    EXPECT_EQ(gNotices[0].b, 5u);
    // Both hooks are local variables, so they have to be unhooked before the test returns.
    // Removing one twice is reported and changes nothing.
    EXPECT_EQ(Command(IND_REMNOTIFY, &first, sizeof first), 0);
    EXPECT_EQ(Command(IND_REMNOTIFY, &first, sizeof first), INPUTERR_NOHOOK);
    EXPECT_EQ(Command(IND_REMNOTIFY, &second, sizeof second), 0);
}

TEST_F(InputTest, DeviceNamesAndTheirFallback) {
    char name[32];
    // The unit starts as 99 so that the 0 read back later must have been written by the command.
    // The name has 15 letters and needs a 16th byte for its ending null, so a buffer of 15 is one
    // too small.
    InputDeviceSpec spec{name, 15, 99};
    EXPECT_EQ(Command(IND_GETKDEVICE, &spec, sizeof spec), INPUTERR_BUFFERSMALL) << "\"keyboard.device\" needs 16";
    spec.ids_BufferSize = 16;
    EXPECT_EQ(Command(IND_GETKDEVICE, &spec, sizeof spec), 0);
    EXPECT_STREQ(name, "keyboard.device");
    EXPECT_EQ(spec.ids_Unit, 0u);
    spec.ids_Name = nullptr;
    EXPECT_EQ(Command(IND_GETMDEVICE, &spec, sizeof spec), INPUTERR_NONAME);

    Hook hook{};
    hook.h_Entry = NoteHook;
    EXPECT_EQ(Command(IND_ADDNOTIFY, &hook, sizeof hook), 0);
    gNotices.clear();
    char missing[] = "missing.device";
    InputDeviceSpec other{missing, 0, 3};
    // A failed change of keyboard is not announced to hooks, and the name and unit that can be
    // read afterwards are the default ones, not those asked for.
    EXPECT_NE(Command(IND_SETKDEVICE, &other, sizeof other), 0) << "the device cannot be opened";
    EXPECT_TRUE(gNotices.empty());
    spec = {name, sizeof name, 99};
    EXPECT_EQ(Command(IND_GETKDEVICE, &spec, sizeof spec), 0);
    EXPECT_STREQ(name, "keyboard.device") << "back to the default";
    EXPECT_EQ(spec.ids_Unit, 0u);
    Keys({0x1E});
    EXPECT_EQ(Take(IECLASS_RAWKEY).size(), 1u) << "the default keyboard reads again";

    tavro::RefuseGamePortOpen(1, true);
    UBYTE port = 1;
    // The refused open sends no notice either: after the second, successful try exactly one is
    // there. The open counts then show that unit 1 is held and unit 0 was let go.
    EXPECT_EQ(Command(IND_SETMPORT, &port, 1), IOERR_OPENFAIL);
    tavro::RefuseGamePortOpen(1, false);
    EXPECT_EQ(Command(IND_SETMPORT, &port, 1), 0);
    EXPECT_EQ(tavro::InspectGamePort(1).opens, 1u);
    EXPECT_EQ(tavro::InspectGamePort(0).opens, 0u);
    ASSERT_EQ(gNotices.size(), 1u);
    EXPECT_EQ(gNotices[0].kind, ULONG(INPUTNOTIFY_MPORT));
    EXPECT_EQ(gNotices[0].a, 1u);
    Command(IND_REMNOTIFY, &hook, sizeof hook);
}

TEST_F(InputTest, GamePortSettingsGoToTheOpenUnit) {
    // Gives the input task its turn to open the unit and send its first read before the port is
    // inspected.
    Settle();
    EXPECT_EQ(tavro::InspectGamePort(0).controllerType, GPCT_MOUSE) << "set when the unit opened";
    UBYTE type = GPCT_ABSJOYSTICK;
    EXPECT_EQ(Command(IND_SETMTYPE, &type, 1), 0);
    EXPECT_EQ(tavro::InspectGamePort(0).controllerType, GPCT_ABSJOYSTICK);
    EXPECT_EQ(tavro::InspectGamePort(0).readsPending, 1u) << "the read is out again";
    // 7 is just a value that can be recognised: the game port's error must come back unchanged as
    // the command's own. The failed command must still leave a read pending, or the mouse would go
    // dead.
    tavro::SetGamePortCommandError(GPD_SETTRIGGER, 7);
    UBYTE trigger[8] = {0, 1, 0, 2, 0, 3, 0, 4};
    EXPECT_EQ(Command(IND_SETMTRIG, trigger, 8), 7);
    EXPECT_EQ(tavro::InspectGamePort(0).readsPending, 1u);
}

TEST_F(InputTest, MouseMovesOfOneReadMergeUntilTheButtonsChange) {
    Settle();
    // Eight moves of (1, 2) delivered in one read add up to a single event of (8, 16).
    std::vector<InputEvent> moves(8, Event(IECLASS_RAWMOUSE, IECODE_NOBUTTON, 0, 1, 2));
    tavro::FeedGamePort(0, moves);
    Settle();
    std::vector<Seen> seen = Take(IECLASS_RAWMOUSE);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].x, 8);
    EXPECT_EQ(seen[0].y, 16);

    // The press ends any merging, so it keeps its own x of 1. The two moves after it have no
    // button code and merge to 2 + 3 = 5.
    tavro::FeedGamePort(0, {Event(IECLASS_RAWMOUSE, IECODE_LBUTTON, IEQUALIFIER_LEFTBUTTON, 1, 1),
                            Event(IECLASS_RAWMOUSE, IECODE_NOBUTTON, IEQUALIFIER_LEFTBUTTON, 2, 2),
                            Event(IECLASS_RAWMOUSE, IECODE_NOBUTTON, IEQUALIFIER_LEFTBUTTON, 3, 3)});
    Settle();
    seen = Take(IECLASS_RAWMOUSE);
    ASSERT_EQ(seen.size(), 2u) << "the button change goes alone";
    EXPECT_EQ(seen[0].code, IECODE_LBUTTON);
    EXPECT_EQ(seen[0].x, 1);
    EXPECT_EQ(seen[1].x, 5);
    EXPECT_EQ(Qualifier(), IEQUALIFIER_LEFTBUTTON);
}

TEST_F(InputTest, AHeldKeyRepeatsAfterTheThresholdThenEveryPeriod) {
    Keys({0x48}); // keypad 8: a numeric-pad key
    UQUAD pressed = Micros(Take(IECLASS_RAWKEY).at(0).time);
    // Long enough for three repeats and too short for a fourth: they fall at about 0.8, 0.9 and
    // 1.0 s after the press, each up to 40 ms later, and the next would not come before 1.1 s.
    Wait(1060000);
    std::vector<Seen> repeats = Take(IECLASS_RAWKEY);
    ASSERT_EQ(repeats.size(), 3u);
    // The repeat timer runs in vertical blanks: the first repeat falls in the one after
    // the threshold, the next ones a period apart.
    UQUAD first = Micros(repeats[0].time) - pressed;
    EXPECT_GE(first, 800000u);
    EXPECT_LT(first, 840000u);
    for (size_t i = 0; i < repeats.size(); i++) {
        EXPECT_EQ(repeats[i].code, RAWKEY_KP_8);
        EXPECT_EQ(repeats[i].qualifier, IEQUALIFIER_REPEAT | IEQUALIFIER_NUMERICPAD);
        if (i) {
            EXPECT_EQ(Micros(repeats[i].time) - Micros(repeats[i - 1].time), 100000u) << "repeat " << i;
        }
    }
    // A release is the press code with 0x80 added: 0x48 becomes 0xC8. Its event is taken out
    // first, so that anything found after the wait, five periods long, would be a repeat.
    Keys({0xC8});
    Take(IECLASS_RAWKEY);
    Wait(500000);
    EXPECT_TRUE(Take(IECLASS_RAWKEY).empty()) << "the release ends the repeat";
}

TEST_F(InputTest, TheRepeatMovesToTheNewestKeyAndQualifierKeysLeaveItAlone) {
    Keys({0x1E, 0x30}); // A, then B held
    Keys({0x9E});       // A released: B goes on
    Keys({0x2A});       // left shift: no repeat of its own
    Take(-1);
    // Just past the 800000 us threshold, counted from the press of B. Shift went down later and is
    // still held, so it shows in the repeat's qualifier but does not become the repeating key.
    Wait(850000);
    std::vector<Seen> seen = Take(IECLASS_RAWKEY);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].code, RAWKEY_B);
    EXPECT_EQ(seen[0].qualifier, IEQUALIFIER_REPEAT | IEQUALIFIER_LSHIFT);
    // History of a repeat: the keys before (B, then A), left shift not among them.
    EXPECT_EQ(UBYTE(UQUAD(ULONG(seen[0].address)) >> 24), RAWKEY_B);
    // For a raw key the address field holds packed bytes, not a pointer: the top byte is the
    // latest key before, bits 8 to 15 the key before that one.
    EXPECT_EQ(UBYTE(UQUAD(ULONG(seen[0].address)) >> 8), RAWKEY_A);
}

TEST_F(InputTest, KeyHistoryShowsExtendedKeysAsTheirMark) {
    Keys({0x1E, 0x9E});             // A
    Keys({0xE0, 0x5E, 0xE0, 0xDE}); // a key without raw key: class 24, set 1
    Keys({0xE0, 0x5E});             // the same again
    Keys({0x30});                   // B
    std::vector<Seen> ext = Take(IECLASS_EXTENDEDRAWKEY);
    // Press, release and press again. The prefix byte becomes the high half of the code, so 0xE0
    // 0x5E arrives as 0xE05E.
    ASSERT_EQ(ext.size(), 3u);
    EXPECT_EQ(ext[0].subclass, 1);
    EXPECT_EQ(ext[0].code, 0xE05E);
    const ExtKeyHistory &first = ext[0].history;
    EXPECT_EQ(first.ekh_Reserved, 0u);
    EXPECT_EQ(first.ekh_Prev1Set, 0);
    EXPECT_EQ(first.ekh_Prev1Code, RAWKEY_A);
    // The release in between left no entry: the key before is the first press of this same key,
    // and the one before that is A. The Set field tells an extended code (1) from a raw key (0).
    const ExtKeyHistory &again = ext[2].history;
    EXPECT_EQ(again.ekh_Prev1Set, 1);
    EXPECT_EQ(again.ekh_Prev1Code, 0xE05E);
    EXPECT_EQ(again.ekh_Prev2Code, RAWKEY_A);
    EXPECT_NE(ext[0].address, ext[2].address) << "the two records take turns";
    std::vector<Seen> keys = Take(IECLASS_RAWKEY);
    ASSERT_EQ(keys.size(), 3u);
    const Seen &b = keys[2];
    EXPECT_EQ(b.code, RAWKEY_B);
    EXPECT_EQ(UBYTE(ULONG(b.address) >> 24), 0x80) << "the key before was an extended one";
    // A code such as 0xE05E does not fit the single byte a raw key has for each earlier key, so
    // 0x80 stands in its place. Both keys before B were extended ones.
    EXPECT_EQ(UBYTE(ULONG(b.address) >> 8), 0x80);
}

TEST_F(InputTest, WhileStoppedNothingMovesUntilAQuickStartFromAnotherTask) {
    Settle();
    EXPECT_EQ(Command(CMD_STOP), 0);
    // Drops what came in before the stop, so the emptiness checked below covers the stopped time
    // alone.
    Take(-1);
    // Pressed while stopped, this key must not be lost: it is looked for among the events after
    // the start.
    Keys({0x1E});
    Wait(300000);
    EXPECT_TRUE(Take(-1).empty()) << "no ticks, keys or mouse while stopped";
    IOStdReq *queued = Copy();
    InputEvent e = Event(IECLASS_RAWMOUSE, IECODE_NOBUTTON);
    queued->io_Command = IND_WRITEEVENT;
    queued->io_Data = &e;
    queued->io_Length = sizeof e;
    IExec->SendIO(Io(queued));
    Settle();
    EXPECT_FALSE(IExec->CheckIO(Io(queued)));
    {
        tavro::testing::TaskGroup group;
        tavro::testing::Worker other(group, "starter", 1);
        IOStdReq *start = Copy();
        other.Run([&] {
            start->io_Command = CMD_START;
            start->io_Flags = IOF_QUICK;
            // Issued by the worker, not by the task that stopped the device. Being quick, it does
            // its work in the caller, and the input task has to be woken from there to take up the
            // queued write.
            IExec->BeginIO(Io(start));
        });
        other.Finish();
    }
    Settle();
    EXPECT_TRUE(IExec->CheckIO(Io(queued)));
    // CheckIO only looks. WaitIO also removes the reply from port_, which later requests share.
    IExec->WaitIO(Io(queued));
    std::vector<Seen> seen = Take(-1);
    bool key = false, mouse = false;
    for (const Seen &s : seen) {
        key |= s.cls == IECLASS_RAWKEY && s.code == RAWKEY_A;
        mouse |= s.cls == IECLASS_RAWMOUSE;
    }
    EXPECT_TRUE(key && mouse);
    Wait(200000);
    EXPECT_FALSE(Take(IECLASS_TIMER).empty()) << "ticks again";
}

TEST_F(InputTest, ReadQualifierShowsButtonsAndQualifierKeysOnly) {
    Keys({0x2A, 0x48}); // shift, keypad 8 (numeric pad)
    InputEvent move = Event(IECLASS_RAWMOUSE, IECODE_NOBUTTON, IEQUALIFIER_RELATIVEMOUSE | IEQUALIFIER_RBUTTON);
    EXPECT_EQ(Command(IND_ADDEVENT, &move, sizeof move), 0);
    // By now three bits that must not show have passed through: relative mouse from the move,
    // numeric pad from keypad 8 and repeat from its first repeat after 800000 us. Only the held
    // shift and the button remain.
    Wait(900000); // a repeat of keypad 8 comes with the repeat bit
    EXPECT_EQ(Qualifier(), IEQUALIFIER_LSHIFT | IEQUALIFIER_RBUTTON);
}

namespace {
// A handler that writes an event of its own into the stream when it sees a key, from the
// input task, as commodities do.
struct Injector {
    // A request of its own: req_ is still in use by the command whose event the handler is looking
    // at.
    IOStdReq *req;
    InputEvent extra;
};
InputEvent *Inject(InputEvent *events, APTR data) {
    auto *in = static_cast<Injector *>(data);
    // The class test also keeps this from feeding itself: the written event passes through the
    // handler too, and if it were a key it would cause another write without end.
    if (events->ie_Class == IECLASS_RAWKEY) {
        in->req->io_Command = IND_WRITEEVENT;
        in->req->io_Data = &in->extra;
        in->req->io_Length = sizeof in->extra;
        in->req->io_Flags = 0;
        IExec->DoIO(reinterpret_cast<IORequest *>(in->req));
    }
    return events;
}
} // namespace

TEST_F(InputTest, AnEventAHandlerWritesFollowsTheOneBeingHandled) {
    Injector in{Copy(), Event(IECLASS_DISKINSERTED, 0)};
    Interrupt node{};
    // Above the recorder's 100, so the extra event is written before the recorder has seen the
    // key. The key still has to be recorded first, which shows that the written event waits until
    // the current one has gone down the whole chain.
    node.is_Node.ln_Pri = 120;
    node.is_Code = reinterpret_cast<APTR>(Inject);
    node.is_Data = &in;
    ASSERT_EQ(Command(IND_ADDHANDLER, &node), 0);
    Take(-1);
    InputEvent key = Event(IECLASS_RAWKEY, RAWKEY_A);
    EXPECT_EQ(Command(IND_ADDEVENT, &key, sizeof key), 0) << "the handler's own request does not wait for the task";
    std::vector<Seen> seen = Take(-1);
    std::vector<UBYTE> classes;
    // Timer ticks come by the clock and may fall anywhere, so they are left out of the order
    // compared.
    for (const Seen &s : seen)
        if (s.cls != IECLASS_TIMER) classes.push_back(s.cls);
    EXPECT_EQ(classes, (std::vector<UBYTE>{IECLASS_RAWKEY, IECLASS_DISKINSERTED}));
    // Both the node and the data it points to are on the stack and must be out of the chain before
    // the test ends.
    Command(IND_REMHANDLER, &node);
}
