// keyboard.device with the PS/2 keyboard behind the i8042 model: the controller's
// set-up, the byte decoder, the key buffer and read queue, the matrix, the reset
// sequence and the settings of the non-volatile store.
#include "keyboard_fixture.h"
#include <i8042/i8042_chip.h>
#include <devices/rawkeycodes.h>
#include <exec/emulation.h>
#include <interfaces/timer.h>
#include <memory>

using namespace keyboard_test;

namespace {

// These tests feed scan-code bytes to a model of the i8042 chip and check what the device makes of
// them: the entries its reads deliver, the bytes it sends back to the keyboard, and the reboots it
// asks for. Settings have to be stored before the first Device() or Start(), because the device
// reads them only while it initialises. Start() also discards the set-up traffic, so later byte
// checks see only what the test caused. Keys() sends bytes and then empties the key buffer,
// whereas chip_->Send() alone leaves the entries there for reads the test issues itself.
class Ps2Keyboard : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        chip_ = std::make_unique<tavro::hw::I8042Chip>();
    }
    // The base class aborts outstanding reads and closes the device first, so the chip model has
    // to outlive that step.
    void TearDown() override {
        KeyboardTest::TearDown();
        chip_.reset();
    }
    // Opens the device and forgets the set-up's bytes.
    void Start() {
        ASSERT_NE(Device(), nullptr);
        chip_->TakeKeyboardBytes();
        chip_->TakeControllerCommands();
    }
    std::vector<Entry> Keys(std::initializer_list<UBYTE> bytes) {
        chip_->Send(bytes);
        // Drain reads until a request stays queued and then aborts it, so the buffer is empty and
        // no read is left waiting.
        return Drain();
    }
    std::unique_ptr<tavro::hw::I8042Chip> chip_;
};

constexpr UWORD kUp = IECODE_UP_PREFIX, kPad = IEQUALIFIER_NUMERICPAD;
Entry Key(UWORD code, UWORD qualifier = 0) { return {IECLASS_RAWKEY, 0, code, qualifier}; }
Entry Extended(UBYTE set, UWORD code) { return {IECLASS_EXTENDEDRAWKEY, set, code, 0}; }

} // namespace

TEST_F(Ps2Keyboard, SetUpResetsTheKeyboardAndShowsNumLock) {
    ASSERT_NE(Device(), nullptr);
    EXPECT_EQ(chip_->TakeControllerCommands(), (std::vector<UBYTE>{0xA7, 0x60, 0xA8}));
    EXPECT_EQ(chip_->CommandByte(), 0x43);
    // Reset (acknowledged at once), then the LEDs: Num Lock on.
    EXPECT_EQ(chip_->TakeKeyboardBytes(), (std::vector<UBYTE>{0xFF, 0xED, 0x02}));
    EXPECT_EQ(chip_->Leds(), 0x02);
    // A release is the make code with bit 7 set, 0x1E becoming 0x9E, and it arrives as the raw key
    // with the up prefix.
    EXPECT_EQ(Keys({0x1E, 0x9E}), (std::vector<Entry>{Key(RAWKEY_A), Key(RAWKEY_A | kUp)}));
}

TEST_F(Ps2Keyboard, AKeyboardThatNeverAcknowledgesIsLeftAloneAndTheDeviceStillOpens) {
    // The fault has to be set before the device opens, since the resets are sent during its
    // initialisation.
    chip_->faults.errorStatus = true;
    ASSERT_NE(Device(), nullptr);
    EXPECT_EQ(chip_->TakeKeyboardBytes(), (std::vector<UBYTE>(5, 0xFF))) << "five resets, then no LED command";
    EXPECT_TRUE(Keys({0x1E, 0x9E}).empty()) << "no handler took the bytes";
}

// The rows run on one device, so state carries over: the keypad row relies on Num Lock still being
// on, and the shift row releases the key it pressed. Three repeated makes give a single press. The
// pause sequence gives one entry for its three bytes, and its release becomes an extended entry
// with 0xE1 as subclass and the two remaining bytes as code. The release of shift itself already
// carries no shift qualifier.
TEST_F(Ps2Keyboard, ByteStreamsBecomeKeyEntries) {
    Start();
    struct Case {
        const char *what;
        std::vector<UBYTE> bytes;
        std::vector<Entry> entries;
    } cases[] = {
        {"typematic repeats", {0x1E, 0x1E, 0x1E, 0x9E}, {Key(RAWKEY_A), Key(RAWKEY_A | kUp)}},
        {"prefixed key", {0xE0, 0x4B, 0xE0, 0xCB}, {Key(RAWKEY_CRSRLEFT), Key(RAWKEY_CRSRLEFT | kUp)}},
        {"prefixed key without raw key", {0xE0, 0x5E}, {Extended(1, 0xE05E)}},
        {"pause", {0xE1, 0x1D, 0x45}, {Key(0x6E)}},
        {"pause release", {0xE1, 0x9D, 0xC5}, {Extended(0xE1, 0x9DC5)}},
        {"keypad with Num Lock", {0x48, 0xC8}, {Key(RAWKEY_KP_8, kPad), Key(RAWKEY_KP_8 | kUp, kPad)}},
        {"shift held", {0x2A, 0x1E, 0x9E, 0xAA},
         {Key(RAWKEY_LSHIFT, 1), Key(RAWKEY_A, 1), Key(RAWKEY_A | kUp, 1), Key(RAWKEY_LSHIFT | kUp)}},
        {"ignored bytes", {0xFD, 0xFF}, {}},
    };
    for (const Case &c : cases) {
        chip_->Send(c.bytes);
        std::vector<Entry> got = Drain();
        EXPECT_EQ(got, c.entries) << c.what << ": " << Show(got);
    }
}

TEST_F(Ps2Keyboard, CapsLockReadsHeldWhileLockedAndTheLedsFollowEachAcknowledge) {
    Start();
    // Four bytes give two entries: the first press locks and reads as a press, the second unlocks
    // and reads as a release, and the two physical releases deliver nothing.
    EXPECT_EQ(Keys({0x3A, 0xBA, 0x3A, 0xBA}),
              (std::vector<Entry>{Key(RAWKEY_CAPSLOCK, IEQUALIFIER_CAPSLOCK), Key(RAWKEY_CAPSLOCK | kUp)}));
    // Each change is a command byte followed by a state byte: 0x06 is Caps Lock (0x04) with Num
    // Lock (0x02), and 0x02 is Num Lock alone again.
    EXPECT_EQ(chip_->TakeKeyboardBytes(), (std::vector<UBYTE>{0xED, 0x06, 0xED, 0x02}));
    EXPECT_EQ(chip_->Leds(), 0x02);
}

TEST_F(Ps2Keyboard, AResendRequestRepeatsTheOutstandingLedByte) {
    Start();
    chip_->refuseNext = 1; // the LED command is refused once
    Keys({0x3A});
    // The refused 0xED is repeated, and the state byte 0x06 follows only once the command has been
    // acknowledged.
    EXPECT_EQ(chip_->TakeKeyboardBytes(), (std::vector<UBYTE>{0xED, 0xED, 0x06}));
    chip_->Send({0xFE}); // nothing outstanding: the LED byte goes again
    EXPECT_EQ(chip_->TakeKeyboardBytes(), (std::vector<UBYTE>{0x06}));
}

TEST_F(Ps2Keyboard, WithoutNumLockTheKeypadMovesAndKeypadFiveIsSilent) {
    Start();
    std::vector<Entry> got = Keys({0x45, 0xC5, 0x4C, 0xCC, 0x48, 0xC8});
    // Num Lock starts on, so its first press switches it off and reads as a release, while 0xC5
    // adds nothing. Keypad 5 (0x4C, 0xCC) gives no entry, and scan code 0x48 now gives raw key
    // 0x4C, still with the keypad qualifier.
    EXPECT_EQ(got, (std::vector<Entry>{Key(0x79 | kUp), Key(0x4C, kPad), Key(0x4C | kUp, kPad)})) << Show(got);
    EXPECT_EQ(chip_->Leds(), 0x00);
}

TEST_F(Ps2Keyboard, ReadsTakeAsManyEventsAsFitAndLeaveTheRest) {
    Start();
    chip_->Send({0x1E, 0x9E, 0x30});
    // An event takes 22 bytes, so 44 holds exactly two and the third key stays buffered for the
    // next read.
    Read *two = SendRead(44);
    ASSERT_TRUE(Done(two));
    EXPECT_EQ(two->req->io_Actual, 44u);
    EXPECT_EQ(two->events[0].ie_NextEvent, &two->events[1]);
    EXPECT_EQ(Events(two), (std::vector<Entry>{Key(RAWKEY_A), Key(RAWKEY_A | kUp)}));
    // Thirty bytes hold one whole event; the other 8 are left unused and io_Actual counts only the
    // 22 delivered.
    Read *one = SendRead(30);
    ASSERT_TRUE(Done(one));
    EXPECT_EQ(one->req->io_Actual, 22u);
    EXPECT_EQ(Events(one), (std::vector<Entry>{Key(RAWKEY_B)}));
}

TEST_F(Ps2Keyboard, AFullBufferKeepsThirtyOneEntriesAndMarksTheLoss) {
    Start();
    // Sixteen pairs make 32 entries, more than the buffer takes. The first 30 survive, ending with
    // the fifteenth release at index 29, and the overflow mark takes the 31st place.
    for (int i = 0; i < 16; i++) chip_->Send({0x1E, 0x9E});
    std::vector<Entry> got = Drain();
    ASSERT_EQ(got.size(), 31u);
    EXPECT_EQ(got[29], Key(RAWKEY_A | kUp));
    EXPECT_EQ(got[30], Key(RAWKEY_BUFFER_OVERFLOW));
}

TEST_F(Ps2Keyboard, QueuedReadsWaitForKeysInOrderAndStopHoldsThemBack) {
    Start();
    // Each read has a request of its own, which leaves the main request free for the commands sent
    // while reads are queued.
    Read *first = SendRead(22), *second = SendRead(22);
    EXPECT_FALSE(Done(first));
    chip_->Send({0x1E});
    ASSERT_TRUE(Done(first));
    EXPECT_FALSE(Done(second));
    chip_->Send({0x9E});
    ASSERT_TRUE(Done(second));
    EXPECT_EQ(Events(first), (std::vector<Entry>{Key(RAWKEY_A)}));
    EXPECT_EQ(Events(second), (std::vector<Entry>{Key(RAWKEY_A | kUp)}));

    EXPECT_EQ(Command(CMD_STOP), 0);
    // The read has room for two events but completes with one: once served, it takes what is there
    // and does not wait to be filled.
    Read *held = SendRead(44);
    chip_->Send({0x30});
    EXPECT_FALSE(Done(held)) << "stopped: keys collect in the buffer";
    EXPECT_EQ(Command(CMD_START), 0);
    ASSERT_TRUE(Done(held));
    EXPECT_EQ(Events(held), (std::vector<Entry>{Key(RAWKEY_B)}));
    Read *waiting = SendRead(22);
    EXPECT_EQ(Command(CMD_START), 0);
    EXPECT_FALSE(Done(waiting)) << "start with an empty buffer leaves the read queued";
    EXPECT_EQ(Command(CMD_FLUSH), 0);
    ASSERT_TRUE(Done(waiting));
    // An aborted request has still been replied to the port, so it is collected here before its
    // error is read.
    IExec->WaitIO(Io(waiting->req));
    EXPECT_EQ(waiting->req->io_Error, IOERR_ABORTED);
}

TEST_F(Ps2Keyboard, BadReadsFailWhenTheyReachTheHeadWithoutBlockingTheQueue) {
    Start();
    EXPECT_EQ(Command(CMD_STOP), 0);
    // The first length is one byte short of an event, and the second is long enough but has no
    // buffer, so each read fails for a single reason.
    Read *shortRead = SendRead(21), *noBuffer = SendRead(22, false), *good = SendRead(22);
    EXPECT_FALSE(Done(shortRead)) << "checked when served, not when sent";
    chip_->Send({0x1E});
    EXPECT_EQ(Command(CMD_START), 0);
    ASSERT_TRUE(Done(shortRead) && Done(noBuffer) && Done(good));
    IExec->WaitIO(Io(shortRead->req));
    IExec->WaitIO(Io(noBuffer->req));
    EXPECT_EQ(shortRead->req->io_Error, IOERR_BADLENGTH);
    EXPECT_EQ(noBuffer->req->io_Error, IOERR_BADADDRESS);
    // The only key sent reaches the third read, which shows that the two failing reads consumed
    // nothing from the buffer.
    EXPECT_EQ(Events(good), (std::vector<Entry>{Key(RAWKEY_A)}));
}

TEST_F(Ps2Keyboard, TheMatrixShowsHeldKeysAndIsCopiedUpToItsSize) {
    Start();
    chip_->Send({0x2A, 0x1E}); // left shift and A held
    std::vector<UBYTE> m = Matrix();
    // The matrix has one bit for each raw key: the code divided by 8 picks the byte and the low
    // three bits pick the bit. RAWKEY_A is 0x20, hence byte 4, bit 0.
    EXPECT_EQ(m[RAWKEY_A >> 3], 1 << (RAWKEY_A & 7));
    // Left shift is raw key 0x60, and 0x60 / 8 = 12 with bit 0.
    EXPECT_EQ(m[12], 0x01);
    UBYTE buf[16];
    // The filler exposes a write past the end: the matrix is 15 bytes long, so the sixteenth must
    // still hold 0xEE after a 16-byte request.
    memset(buf, 0xEE, sizeof buf);
    EXPECT_EQ(Command(KBD_READMATRIX, buf, 16), 0);
    EXPECT_EQ(Device()->io_Actual, 15u);
    EXPECT_EQ(buf[15], 0xEE);
    EXPECT_EQ(Command(KBD_READMATRIX, buf, 4), 0);
    EXPECT_EQ(Device()->io_Actual, 4u);
    EXPECT_EQ(Command(KBD_READMATRIX, nullptr, 4), IOERR_BADADDRESS);
}

TEST_F(Ps2Keyboard, DeviceQueryAndUnknownCommands) {
    Start();
    NSDeviceQueryResult q{};
    // The marker shows that the command leaves this field as the caller set it.
    q.DevQueryFormat = 0x12345678;
    // The answer takes 16 bytes, so 15 is refused for its length, while the next call has the
    // length but no address.
    EXPECT_EQ(Command(NSCMD_DEVICEQUERY, &q, 15), IOERR_BADLENGTH);
    EXPECT_EQ(Command(NSCMD_DEVICEQUERY, nullptr, 16), IOERR_BADADDRESS);
    ASSERT_EQ(Command(NSCMD_DEVICEQUERY, &q, sizeof q), 0);
    EXPECT_EQ(q.DevQueryFormat, 0x12345678u);
    EXPECT_EQ(q.SizeAvailable, 16u);
    EXPECT_EQ(q.DeviceType, NSDEVTYPE_KEYBOARD);
    std::vector<UWORD> commands;
    // The command list ends with a zero word, which stops this loop.
    for (const UWORD *c = q.SupportedCommands; *c; c++) commands.push_back(*c);
    EXPECT_EQ(commands, (std::vector<UWORD>{1, 6, 7, 8, 5, 10, 9, 11, 12, 13, 0x4000}));
    EXPECT_EQ(Command(CMD_WRITE), IOERR_NOCMD);
}

TEST_F(Ps2Keyboard, TheKernelsRebootGoesThroughTheDeviceWithoutHandlers) {
    Start();
    EXPECT_NE(KernelReboot(0), reinterpret_cast<APTR>(RecordReboot0));
    // The recorder installed by the fixture returns instead of rebooting, so the test can go on
    // and look at the device afterwards.
    IExec->ColdReboot();
    ASSERT_EQ(gReboots.size(), 1u);
    EXPECT_EQ(gReboots[0].kind, 0);
    EXPECT_TRUE(Keys({0x1E}).empty()) << "no keys once the reset has begun";
}

TEST_F(Ps2Keyboard, TheSecondRebootCommandUsesTheSecondEntry) {
    Start();
    EXPECT_EQ(Command(KBDCMD_REBOOT2), 0);
    ASSERT_EQ(gReboots.size(), 1u);
    // Kind 1 is the recorder behind the kernel's second reboot entry, which shows that the two
    // commands are kept apart.
    EXPECT_EQ(gReboots[0].kind, 1);
}

namespace {
// A reset handler as programs add it: a software interrupt that notes it ran.
ULONG gHandlerRuns = 0;
ULONG NoteReset(ExceptionContext *, ExecBase *, APTR) {
    gHandlerRuns++;
    return 0;
}
// The run count starts again at zero with each new handler. The structure is returned by value, so
// the device is given the address of the caller's own variable, which must stay in place while the
// handler is added.
Interrupt ResetHandler() {
    Interrupt handler{};
    handler.is_Node.ln_Type = NT_EXTINTERRUPT;
    handler.is_Code = reinterpret_cast<APTR>(NoteReset);
    gHandlerRuns = 0;
    return handler;
}
} // namespace

TEST_F(Ps2Keyboard, AHandlerThatNeverReportsHoldsTheRebootTenSeconds) {
    Start();
    Interrupt handler = ResetHandler();
    EXPECT_EQ(Command(KBD_ADDRESETHANDLER, &handler), 0);
    EXPECT_EQ(Command(KBD_ADDRESETHANDLER, &handler), 0) << "a second add changes nothing";
    UQUAD start = tavro::hw::Model::Now();
    IOStdReq *reboot = Open();
    reboot->io_Command = KBDCMD_REBOOT;
    // The request is sent without waiting, because the test has to look at the state while the
    // reboot is still held back.
    IExec->SendIO(Io(reboot));
    EXPECT_EQ(gHandlerRuns, 1u) << "caused once";
    EXPECT_TRUE(gReboots.empty());
    Wait(9);
    EXPECT_TRUE(gReboots.empty());
    // Nine seconds plus two pass the ten-second limit, and the bounds below put the reboot between
    // 10 and 11 seconds after the start.
    Wait(2);
    ASSERT_EQ(gReboots.size(), 1u);
    EXPECT_EQ(gReboots[0].kind, 0);
    EXPECT_GE(gReboots[0].micros - start, 10000000u);
    EXPECT_LT(gReboots[0].micros - start, 11000000u);
    IExec->WaitIO(Io(reboot));
}

TEST_F(Ps2Keyboard, TheKeyCombinationStartsTheResetAndTheLastReportRebootsAtOnce) {
    Start();
    Interrupt handler = ResetHandler();
    EXPECT_EQ(Command(KBD_ADDRESETHANDLER, &handler), 0);
    Keys({0x1D, 0x38, 0xE0, 0x38}); // control and both alts: the second kind
    EXPECT_EQ(gHandlerRuns, 1u);
    EXPECT_TRUE(gReboots.empty());
    // The only handler reports, so nothing is left to wait for and the reboot comes without the
    // ten-second delay.
    EXPECT_EQ(Command(KBD_RESETHANDLERDONE), 0);
    ASSERT_EQ(gReboots.size(), 1u);
    EXPECT_EQ(gReboots[0].kind, 1);
    // Eleven seconds go beyond the time-out, which would show up as a second record if it still
    // fired.
    Wait(11);
    EXPECT_EQ(gReboots.size(), 1u) << "the time-out does not reboot again";
}

TEST_F(Ps2Keyboard, ARemovedHandlerIsNotCaused) {
    Start();
    Interrupt handler = ResetHandler();
    EXPECT_EQ(Command(KBD_ADDRESETHANDLER, &handler), 0);
    EXPECT_EQ(Command(KBD_REMRESETHANDLER, &handler), 0);
    EXPECT_EQ(Command(KBD_REMRESETHANDLER, nullptr), IOERR_BADADDRESS);
    Keys({0x1D, 0xE0, 0x5B, 0xE0, 0x5C}); // control and both command keys: the first kind
    EXPECT_EQ(gHandlerRuns, 0u);
    // With the handler gone the reset has nobody to wait for, so the reboot is recorded without a
    // report or a time-out.
    ASSERT_EQ(gReboots.size(), 1u);
    EXPECT_EQ(gReboots[0].kind, 0);
}

// Settings of the non-volatile store, one system each.
TEST_F(Ps2Keyboard, NumLockSettingOnStaysOn) {
    StoreSettings({{"kbddev_numlock", "on"}});
    Start();
    EXPECT_EQ(chip_->Leds(), 0x02);
}
TEST_F(Ps2Keyboard, NumLockSettingOneStaysOn) {
    // This passes by its first character, unlike "on", which has to match as a whole.
    StoreSettings({{"kbddev_numlock", "1"}});
    Start();
    EXPECT_EQ(chip_->Leds(), 0x02);
}
TEST_F(Ps2Keyboard, NumLockSettingOnxSwitchesItOff) {
    // The word begins with "on" but is not equal to it, so it counts as off.
    StoreSettings({{"kbddev_numlock", "onx"}});
    Start();
    EXPECT_EQ(chip_->Leds(), 0x00);
    EXPECT_EQ(Keys({0x48}), (std::vector<Entry>{Key(0x4C, kPad)})) << "the keypad's cursor keys";
}
TEST_F(Ps2Keyboard, NumLockSettingOffSwitchesItOff) {
    StoreSettings({{"kbddev_numlock", "off"}});
    Start();
    EXPECT_EQ(chip_->Leds(), 0x00);
}

TEST_F(Ps2Keyboard, MenuKeyAndSysReqSettingsChangeTheirEntries) {
    StoreSettings({{"kbddev_norwin", "yes"}, {"kbddev_sysreqishelp", "1"}});
    Start();
    std::vector<Entry> got = Keys({0xE0, 0x5D, 0xE0, 0xDD, 0xE0, 0x37, 0xE0, 0xB7, 0x46, 0xC6});
    // The prefixed 0x5D uses entry 0xDD, now the right command key with its qualifier 0x80. The
    // prefixed 0x37 uses entry 0xB7, now Help. Entry 0x46 became 0xFF, which gives extended
    // entries that carry the scan code itself, 0x46 and 0xC6.
    EXPECT_EQ(got, (std::vector<Entry>{Key(RAWKEY_RCOMMAND, 0x80), Key(RAWKEY_RCOMMAND | kUp), Key(RAWKEY_HELP),
                                       Key(RAWKEY_HELP | kUp), Extended(1, 0x46), Extended(1, 0xC6)}))
        << Show(got);
}

TEST_F(Ps2Keyboard, MenuKeyAndSysReqSettingsOffGiveTheOtherEntries) {
    StoreSettings({{"kbddev_norwin", "no"}, {"kbddev_sysreqishelp", "no"}});
    Start();
    std::vector<Entry> got = Keys({0xE0, 0x5D, 0xE0, 0x37, 0x46});
    // Any value other than a yes or 1 still writes its entries: 0x6B for the menu key, Print
    // Screen for the prefixed 0x37, and Help for 0x46.
    EXPECT_EQ(got, (std::vector<Entry>{Key(0x6B), Key(RAWKEY_PRINTSCR), Key(RAWKEY_HELP)})) << Show(got);
}

TEST_F(Ps2Keyboard, MappingPairsChangeSingleEntries) {
    // The first pair writes the value entry 0x45 already has. The second is folded from 0xE05D to
    // index 0xDD and changes the menu key.
    StoreSettings({{"kbddev_mapping", "0x45=0x79 0xE05D=0x67"}});
    Start();
    std::vector<Entry> got = Keys({0xE0, 0x5D});
    EXPECT_EQ(got, (std::vector<Entry>{Key(RAWKEY_RCOMMAND, 0x80)})) << Show(got);
}

TEST_F(Ps2Keyboard, AMappingWithABlankBeforeItsEqualsChangesNothing) {
    StoreSettings({{"kbddev_mapping", "0x10 =0x20"}});
    Start();
    // The number ends at the blank and not at an equals sign, so parsing stops before a store and
    // scan code 0x10 is still Q.
    EXPECT_EQ(Keys({0x10}), (std::vector<Entry>{Key(RAWKEY_Q)}));
}

TEST_F(Ps2Keyboard, AMappingStopsAtTheFirstWordThatIsNoNumber) {
    StoreSettings({{"kbddev_mapping", "0x10=0x20 word 0x11=0x21"}});
    Start();
    std::vector<Entry> got = Keys({0x10, 0x11});
    // The first pair was stored before the bad word and stays, so 0x10 reads as raw key 0x20,
    // which is A. The pair after the word is never reached, so 0x11 is still W.
    EXPECT_EQ(got, (std::vector<Entry>{Key(RAWKEY_A), Key(RAWKEY_W)})) << Show(got);
}

TEST_F(Ps2Keyboard, SixtyEightKCallersReachTheDeviceThroughItsJumpTable) {
    Start();
    Read *waiting = SendRead(22);
    auto *base = reinterpret_cast<UBYTE *>(Device()->io_Device);
    // AbortIO is the sixth entry and answers the request's error in D0.
    ULONG result = IExec->EmulateTags(base - 36, ET_RegisterA(1), ULONG(waiting->req), ET_RegisterA6, ULONG(base),
                                      TAG_DONE);
    EXPECT_EQ(LONG(result), IOERR_ABORTED);
    ASSERT_TRUE(Done(waiting));
}

TEST_F(Ps2Keyboard, WithoutTheKeymapTheTableStaysEmptyAndTheSettingsUnread) {
    StoreSettings({{"kbddev_numlock", "off"}});
    // A keymap.library too old to be opened stands in the way of the platform's own.
    tavro::testing::InstallModule(SAMPLE_LIBRARY_FILE, "Libs/keymap.library");
    // The count is taken before the device opens, so the comparison sees only alerts raised from
    // then on.
    unsigned long alerts = tavro::AlertCount();
    Start();
    EXPECT_EQ(tavro::AlertCount(), alerts + 1);
    EXPECT_EQ(tavro::LastAlert(), 0x0003800Du);
    EXPECT_EQ(chip_->Leds(), 0x02) << "Num Lock stays on: the setting was not read";
    // Raw key 0 is an ordinary key entry, unlike 0xFF, which turns the scan code into an extended
    // one.
    EXPECT_EQ(Keys({0x1E}), (std::vector<Entry>{Key(0x00)})) << "every scan code reads as raw key 0";
}
