// keyboard.device's other key sources and the machine kinds that choose them: the laptop
// controller of the system-on-chip board, the classic keyboard on the CIA's serial port,
// the floppy card's keyboard port, and a machine with no keyboard controller at all.
#include "keyboard_fixture.h"
#include <cia/cia_chip.h>
#include <kbdcard/kbdcard_chip.h>
#include <laptopkbd/laptopkbd_chip.h>
#include <devices/rawkeycodes.h>
#include <expansion/machine.h>
#include <memory>

using namespace keyboard_test;

namespace {

// The release bit is or-ed into the key code while the pad flag goes into the qualifier, so keypad
// 0 going up is Key(RAWKEY_KP_0 | kUp, kPad).
constexpr UWORD kUp = IECODE_UP_PREFIX, kPad = IEQUALIFIER_NUMERICPAD;
// Leaving the qualifier out states an expected value of 0; a key that sets one, such as left
// Command, has to name it.
Entry Key(UWORD code, UWORD qualifier = 0) { return {IECLASS_RAWKEY, 0, code, qualifier}; }

// A global because the handler is reached through a plain function pointer; a test that counts
// runs sets it to 0 first.
ULONG gHandlerRuns = 0;
// Counts the call and nothing more. It does not report that it is done, so the test can look at
// the state in between and then send KBD_RESETHANDLERDONE itself.
ULONG NoteReset(ExceptionContext *, ExecBase *, APTR) {
    gHandlerRuns++;
    return 0;
}

class LaptopKeyboard : public KeyboardTest {
protected:
    // The machine kind chooses the key source, so it is set, and the chip built, before Device()
    // is first called. A failed ASSERT here makes the framework skip the test body.
    void SetUp() override {
        KeyboardTest::SetUp();
        tavro::hw::SetMachine(MACHINETYPE_SOC_BOARD, "system-on-chip board");
        chip_ = std::make_unique<tavro::hw::LaptopKeyboardChip>();
        ASSERT_NE(Device(), nullptr);
    }
    // The base class goes first so that the chip outlives its teardown.
    void TearDown() override {
        KeyboardTest::TearDown();
        chip_.reset();
    }
    std::vector<Entry> Keys(std::initializer_list<UBYTE> bytes) {
        chip_->Send(bytes);
        return Drain();
    }
    std::unique_ptr<tavro::hw::LaptopKeyboardChip> chip_;
};

// In this byte stream 0xF0 announces a press and 0xE0 a release: F0 1B is A going down, E0 1B is A
// coming up.
TEST_F(LaptopKeyboard, TheHandlerIsAddedAndEnablesTheController) {
    EXPECT_TRUE(chip_->Enabled());
    EXPECT_EQ(Keys({0xF0, 0x1B, 0xE0, 0x1B}), (std::vector<Entry>{Key(RAWKEY_A), Key(RAWKEY_A | kUp)}));
    EXPECT_GE(chip_->Acknowledged(), 1u);
}

TEST_F(LaptopKeyboard, ByteStreamsGoThroughTheFnLayerToThePs2Decoder) {
    // The order of the cases matters, since the Fn state lasts from one to the next. The first
    // turns the layer on with F0 01 and byte 0x14 becomes keypad 0; the second turns it off with
    // E0 01, and that same E0 then makes the following 0x14 a release of M. F0 14 and E0 14 after
    // it are M down and up.
    struct Case {
        const char *what;
        std::vector<UBYTE> bytes;
        std::vector<Entry> entries;
    } cases[] = {
        {"Fn layer: the prefix serves the Fn byte and the key", {0xF0, 0x01, 0x14, 0xE0, 0x14},
         {Key(RAWKEY_KP_0, kPad), Key(RAWKEY_KP_0 | kUp, kPad)}},
        {"back to the normal layer, the prefix kept for a release", {0xE0, 0x01, 0x14, 0xF0, 0x14, 0xE0, 0x14},
         {Key(RAWKEY_M | kUp), Key(RAWKEY_M), Key(RAWKEY_M | kUp)}},
        {"a key needing the 0xE0 prefix", {0xF0, 0x03, 0xE0, 0x03},
         {Key(RAWKEY_LCOMMAND, IEQUALIFIER_LCOMMAND), Key(RAWKEY_LCOMMAND | kUp)}},
        {"a key byte without a prefix", {0x14}, {}},
        {"a key byte with no key", {0xF0, 0x04}, {}},
    };
    for (const Case &c : cases) {
        // Sent one at a time, so prefix and layer have to survive between separate sends.
        for (UBYTE b : c.bytes) chip_->Send({b});
        std::vector<Entry> got = Drain();
        EXPECT_EQ(got, c.entries) << c.what << ": " << Show(got);
    }
}

TEST_F(LaptopKeyboard, BytesThatCompleteNoSequenceOnlyLeaveADebugLine) {
    tavro::DebugCapture(true);
    // Throws away what was logged earlier, so the log read below comes from the two sends alone.
    tavro::DebugTake();
    chip_->Send({0x14});
    chip_->Send({0xF0, 0x01});
    std::string log = tavro::DebugTake();
    // Switched off before the checks, so capture does not stay on whichever of them fails.
    tavro::DebugCapture(false);
    EXPECT_NE(log.find("[keyboard.device] prefix=0 c=14\n"), std::string::npos) << log;
    EXPECT_NE(log.find("fn=1\n"), std::string::npos) << log;
    EXPECT_TRUE(Drain().empty());
}

class ClassicKeyboard : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        tavro::hw::SetMachine(MACHINETYPE_CLASSIC_ACCEL_A, "classic");
        chip_ = std::make_unique<tavro::hw::CiaChip>();
        ASSERT_NE(Device(), nullptr);
        // Drops handshakes recorded while the device was opened; the tests can then count exactly
        // those they cause.
        chip_->TakeHandshakes();
    }
    void TearDown() override {
        KeyboardTest::TearDown();
        chip_.reset();
    }
    std::vector<Entry> Keys(std::initializer_list<UBYTE> codes) {
        for (UBYTE c : codes) chip_->KeyboardSends(c);
        return Drain();
    }
    std::unique_ptr<tavro::hw::CiaChip> chip_;
};

// Bit 7 of a sent code marks a release: 0xA0 is 0x20 | 0x80, so A goes down and up. 0x5A lies on
// the pad and gets the pad qualifier. Three codes must give three handshakes.
TEST_F(ClassicKeyboard, EachKeyIsAnsweredWithAHandshakeOfAtLeast85Microseconds) {
    EXPECT_EQ(chip_->InterruptMask() & (1 << CIAICRB_SP), 1 << CIAICRB_SP) << "the serial source is enabled";
    EXPECT_EQ(Keys({0x20, 0xA0, 0x5A}), (std::vector<Entry>{Key(RAWKEY_A), Key(RAWKEY_A | kUp), Key(0x5A, kPad)}));
    std::vector<UQUAD> handshakes = chip_->TakeHandshakes();
    ASSERT_EQ(handshakes.size(), 3u);
    for (UQUAD micros : handshakes) {
        // The lower bound is the minimum pulse the test name gives; the upper one catches a
        // handshake that holds the line much too long.
        EXPECT_GE(micros, 85u);
        EXPECT_LT(micros, 200u);
    }
    EXPECT_FALSE(chip_->LineHeld());
}

// A single 0x78 followed by another key passes through as an ordinary key. Two in a row start the
// reset, which then goes through handler run, held line, done command, released line and reboot.
TEST_F(ClassicKeyboard, OneResetWarningIsAKeyAndTwoHoldTheLineForTheHandlers) {
    EXPECT_EQ(Keys({0x78, 0x20}), (std::vector<Entry>{Key(0x78), Key(RAWKEY_A)}));
    Interrupt handler{};
    handler.is_Node.ln_Type = NT_EXTINTERRUPT;
    handler.is_Code = reinterpret_cast<APTR>(NoteReset);
    gHandlerRuns = 0;
    EXPECT_EQ(Command(KBD_ADDRESETHANDLER, &handler), 0);
    Keys({0x78, 0x78});
    // Once for the pair, not once per code.
    EXPECT_EQ(gHandlerRuns, 1u);
    EXPECT_TRUE(chip_->LineHeld()) << "held until the handlers are done";
    EXPECT_TRUE(gReboots.empty());
    // The test answers for the handler here; only after this may the line be released and the
    // reboot of kind 0 be recorded.
    EXPECT_EQ(Command(KBD_RESETHANDLERDONE), 0);
    EXPECT_FALSE(chip_->LineHeld());
    ASSERT_EQ(gReboots.size(), 1u);
    EXPECT_EQ(gReboots[0].kind, 0);
}

// The three keys go down without a release between them. No handler is added here, so the reboot
// is recorded as soon as the codes are in.
TEST_F(ClassicKeyboard, ControlAndBothAltsStartTheSecondKindOfReset) {
    Keys({0x63, 0x64, 0x65});
    ASSERT_EQ(gReboots.size(), 1u);
    EXPECT_EQ(gReboots[0].kind, 1);
}

TEST_F(ClassicKeyboard, ResetFlushesReadsWithAHandshake) {
    Read *waiting = SendRead(22);
    EXPECT_EQ(Command(CMD_RESET), 0);
    ASSERT_TRUE(Done(waiting));
    // Done() has already shown the request finished, so WaitIO returns without blocking and the
    // error field can be read.
    IExec->WaitIO(Io(waiting->req));
    EXPECT_EQ(waiting->req->io_Error, IOERR_ABORTED);
    // SetUp emptied the list, so this one handshake belongs to the reset.
    EXPECT_EQ(chip_->TakeHandshakes().size(), 1u);
}

class CardKeyboard : public KeyboardTest {
protected:
    // Does not open the device, unlike the other fixtures: one test has to lock the card before
    // that happens.
    void SetUp() override {
        KeyboardTest::SetUp();
        tavro::hw::SetMachine(MACHINETYPE_PCI_BOARD_B, "board");
        card_ = std::make_unique<tavro::hw::KeyboardCardChip>();
    }
    void TearDown() override {
        KeyboardTest::TearDown();
        card_.reset();
    }
    std::unique_ptr<tavro::hw::KeyboardCardChip> card_;
};

TEST_F(CardKeyboard, ThePortIsSetUpAndPolledAndEachCodeAcknowledged) {
    ASSERT_NE(Device(), nullptr);
    // 0xF1 shows that the port was set up; the locked-card test finds 0x00 in the same register.
    EXPECT_EQ(card_->Register(0x00), 0xF1);
    card_->KeyboardSends(0x20);
    card_->KeyboardSends(0xA0);
    Wait(1);
    EXPECT_EQ(card_->Taken(), 2u);
    EXPECT_EQ(Drain(), (std::vector<Entry>{Key(RAWKEY_A), Key(RAWKEY_A | kUp)}));
    // One 0x78 is enough on the card, where the serial keyboard needs two.
    card_->KeyboardSends(0x78);
    Wait(1);
    ASSERT_EQ(gReboots.size(), 1u) << "the card's reset code";
    EXPECT_EQ(gReboots[0].kind, 0);
}

// The card's timer request shares the reset timer's unit, which counts in vertical
// blanks (20 ms): 40 ms comes to the blank after it, 1 ms to the next blank.
TEST_F(CardKeyboard, ThePortIsReadEvery40msAndAKeyIsTakenAMillisecondLater) {
    ASSERT_NE(Device(), nullptr);
    Wait(1);
    // Ten reads show that polling is running steadily before the last two are compared.
    ASSERT_GE(card_->statusReads.size(), 10u);
    size_t n = card_->statusReads.size();
    UQUAD poll = card_->statusReads[n - 1] - card_->statusReads[n - 2];
    EXPECT_GE(poll, 40000u);
    EXPECT_LE(poll, 60000u);
    card_->KeyboardSends(0x20);
    // Cleared after the key is sent, so entry 0 is the first read that can find it, followed by
    // the acknowledge and then read 1.
    card_->statusReads.clear();
    Wait(1);
    ASSERT_EQ(card_->acknowledges.size(), 1u);
    ASSERT_GE(card_->statusReads.size(), 2u);
    // The differences are unsigned: events in the wrong order would wrap to a huge number and fail
    // the upper bounds.
    UQUAD toAck = card_->acknowledges[0] - card_->statusReads[0], toNext = card_->statusReads[1] - card_->acknowledges[0];
    EXPECT_GE(toAck, 1000u);
    EXPECT_LE(toAck, 20000u) << "taken at the next blank after it was read";
    EXPECT_GE(toNext, 1000u);
    EXPECT_LE(toNext, 20000u) << "and read again at the blank after that";
}

TEST_F(CardKeyboard, ACardThatCannotBeLockedIsNotUsed) {
    PCIDevice *dev = pci_->FindDeviceTags(FDT_VendorID, KBDCARD_VENDOR_ID, FDT_DeviceID, KBDCARD_DEVICE_ID,
                                          FDT_Index, 0, TAG_DONE);
    ASSERT_NE(dev, nullptr);
    // The lock must be taken before Device(), so that the driver finds the card already held.
    ASSERT_TRUE(pci_->LockDevice(dev, PCI_LOCK_EXCLUSIVE));
    ASSERT_NE(Device(), nullptr) << "no error for the device";
    EXPECT_EQ(card_->Register(0x00), 0x00);
    card_->KeyboardSends(0x20);
    Wait(1);
    EXPECT_EQ(card_->Taken(), 0u);
    pci_->UnlockDevice(dev);
    pci_->FreeDevice(dev);
}

TEST_F(KeyboardTest, AMachineWithoutKeyboardControllerRefusesTheDeviceAndKeepsTheRebootEntries) {
    tavro::hw::SetMachine(MACHINETYPE_UNKNOWN, "unknown");
    // Open() rather than Device(), because here a null result is what the test expects.
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(KernelReboot(0), reinterpret_cast<APTR>(RecordReboot0));
    EXPECT_EQ(KernelReboot(1), reinterpret_cast<APTR>(RecordReboot1));
}

TEST_F(KeyboardTest, AKernelThatRefusesTheNewRebootEntriesRefusesTheDevice) {
    tavro::hw::SetMachine(MACHINETYPE_PCI_BOARD_D, "board");
    IExec->Data.Flags |= IFLF_PROTECTED;
    IOStdReq *opened = Open();
    // Cleared straight after the open and before any check, so the flag cannot outlast this test.
    IExec->Data.Flags &= ~IFLF_PROTECTED;
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(KernelReboot(0), reinterpret_cast<APTR>(RecordReboot0));
}

TEST_F(KeyboardTest, ABoardWithoutAKeyboardOfItsOwnStillHasTheDevice) {
    tavro::hw::SetMachine(MACHINETYPE_PCI_BOARD_D, "board");
    ASSERT_NE(Device(), nullptr);
    // The entry no longer points at the recorder, yet the reboot command below still ends in one
    // recorded reboot.
    EXPECT_NE(KernelReboot(0), reinterpret_cast<APTR>(RecordReboot0));
    EXPECT_EQ(Command(KBDCMD_REBOOT), 0);
    ASSERT_EQ(gReboots.size(), 1u);
}

} // namespace
