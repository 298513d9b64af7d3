// The whole road of a key: pressed on the PS/2 keyboard model, decoded by keyboard.device,
// read and passed down the chain by input.device (both from the test tree), and taken by
// the window system into a window's IDCMP and a string gadget's text.
#include "intuition_fixture.h"
#include <i8042/i8042_chip.h>
#include <devices/input.h>
#include <devices/rawkeycodes.h>
#include <memory>

namespace {

using tavro::testing::IntuitionTest;
using tavro::testing::Seen;

// One system, keyboard model and pair of devices serve all tests of the suite, while each test
// opens a window of its own with a string gadget in it.
class KeyToWindow : public IntuitionTest {
protected:
    // The device files and the chip are put in place before the base suite comes up, and the chip
    // is deleted only after that suite has gone down.
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(KEYBOARD_DEVICE_FILE, "Devs/keyboard.device");
        tavro::testing::InstallModule(INPUT_DEVICE_FILE, "Devs/input.device");
        chip_ = new tavro::hw::I8042Chip();
        IntuitionTest::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        IntuitionTest::TearDownTestSuite();
        delete chip_;
    }
    void SetUp() override {
        IntuitionTest::SetUp();
        si_.Buffer = buffer_;
        si_.UndoBuffer = undo_;
        // Intuition counts the ending null in MaxChars, so 31 characters can be typed.
        si_.MaxChars = sizeof buffer_;
        gadget_.LeftEdge = 20;
        gadget_.TopEdge = 30;
        gadget_.Width = 120;
        gadget_.Height = 12;
        gadget_.GadgetType = GTYP_STRGADGET;
        // Without GACT_RELVERIFY, ending the edit would send no IDCMP_GADGETUP.
        gadget_.Activation = GACT_RELVERIFY;
        gadget_.GadgetID = 7;
        gadget_.SpecialInfo = &si_;
        window_ = IIntuition->OpenWindowTags(nullptr, WA_Left, 40, WA_Top, 40, WA_Width, 240, WA_Height, 120,
                                             WA_IDCMP, IDCMP_RAWKEY | IDCMP_GADGETUP, WA_Gadgets, ULONG(&gadget_),
                                             WA_Activate, TRUE, WA_Title, ULONG("Keys"), TAG_END);
        ASSERT_NE(window_, nullptr);
        tavro::driver::Settle();
        // Empties the port of anything opening the window caused, so a test sees only the messages
        // its own keys bring.
        Drain(window_->UserPort);
    }
    void TearDown() override {
        // The window is null if opening it failed. It must close while gadget_ and its buffers
        // still exist, since it points to them.
        if (window_) IIntuition->CloseWindow(window_);
        IntuitionTest::TearDown();
    }
    static void Keys(std::initializer_list<UBYTE> bytes) {
        chip_->Send(bytes);
        tavro::driver::Settle();
    }
    static inline tavro::hw::I8042Chip *chip_ = nullptr;
    Window *window_ = nullptr;
    Gadget gadget_{};
    StringInfo si_{};
    char buffer_[32] = "", undo_[32] = "";
};

TEST_F(KeyToWindow, APressedKeyReachesTheActiveWindowAsItsRawKey) {
    ASSERT_EQ(Base()->ActiveWindow, window_);
    // Releases are the press codes plus 0x80, as in 0x30 and 0xB0. Six bytes give six messages,
    // the shift key's own among them.
    Keys({0x30, 0xB0, 0x2A, 0x1E, 0x9E, 0xAA}); // B, then shift-A
    std::vector<Seen> seen = Drain(window_->UserPort);
    const UWORD codes[] = {RAWKEY_B, RAWKEY_B | IECODE_UP_PREFIX, RAWKEY_LSHIFT, RAWKEY_A, RAWKEY_A | IECODE_UP_PREFIX,
                           RAWKEY_LSHIFT | IECODE_UP_PREFIX};
    // Has to stop the test on a mismatch, because seen[3], the press of A under shift, is read
    // below.
    ASSERT_EQ(seen.size(), std::size(codes));
    for (size_t i = 0; i < seen.size(); i++) {
        EXPECT_EQ(seen[i].cls, ULONG(IDCMP_RAWKEY));
        EXPECT_EQ(seen[i].code, codes[i]) << i;
    }
    EXPECT_TRUE(seen[3].qualifier & IEQUALIFIER_LSHIFT);
    // The key pressed before, from input.device's history (shift does not count).
    EXPECT_EQ(seen[3].prevKeys[0], RAWKEY_B);
}

TEST_F(KeyToWindow, TypedKeysFillAStringGadgetAndReturnEndsIt) {
    // Typed keys go into the text only while the gadget is active. Otherwise they would reach the
    // window as raw keys.
    ASSERT_TRUE(IIntuition->ActivateGadget(&gadget_, window_, nullptr));
    tavro::driver::Settle();
    Keys({0x23, 0xA3, 0x2A, 0x17, 0x97, 0xAA, 0x1C, 0x9C}); // h, shift-i, return
    EXPECT_STREQ(buffer_, "hI");
    std::vector<Seen> seen = Drain(window_->UserPort);
    bool up = false;
    // Other messages may be in the port as well, so any one that matches both class and gadget is
    // enough.
    for (const Seen &s : seen) up |= s.cls == IDCMP_GADGETUP && s.address == &gadget_;
    EXPECT_TRUE(up) << "return ends the edit";
}

} // namespace
