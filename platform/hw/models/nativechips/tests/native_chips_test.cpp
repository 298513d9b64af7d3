// The native display chips' model as the graphics side reaches it: the beam position and
// its write-back, set/clear interrupt registers, and the second CIA's time-of-day bytes,
// which reach the counter or the alarm by control register B's bit 7.
#include <hw_fixture.h>
#include <nativechips/native_chips.h>

namespace {

APTR At(ULONG address) { return reinterpret_cast<APTR>(address); }

class NativeChipsTest : public tavro::testing::HardwareTest {
protected:
    tavro::hw::NativeDisplayChips chips_;
};

TEST_F(NativeChipsTest, BeamPositionReadsAndTheLongFrameWriteBack) {
    // Line 0x5A3 at horizontal position 0x7C of a long frame: line bits 10-8 in the first
    // word under the long-frame bit, bits 7-0 above the position in the second.
    chips_.PlaceBeam(0x5A3, 0x7C, true);
    EXPECT_EQ(HwRead16(At(0xDFF004)), 0x8005);
    EXPECT_EQ(HwRead16(At(0xDFF006)), 0xA37C);
    EXPECT_EQ(HwRead32(At(0xDFF004)), 0x8005A37Cu) << "one 32-bit read gives both words";
    HwWrite16(At(0xDFF02A), 0x0002);
    EXPECT_FALSE(chips_.LongFrame());
    EXPECT_EQ(HwRead16(At(0xDFF004)), 0x0002);
    EXPECT_EQ(HwRead16(At(0xDFF006)), 0xA37C);
}

TEST_F(NativeChipsTest, InterruptRegistersTakeSetAndClearWrites) {
    HwWrite16(At(0xDFF09A), 0x8041);
    HwWrite16(At(0xDFF09A), 0x0001);
    HwWrite16(At(0xDFF09C), 0x8040);
    EXPECT_EQ(chips_.InterruptsEnabled(), 0x0040);
    EXPECT_EQ(chips_.InterruptsRequested(), 0x0040);
    HwWrite16(At(0xDFF09C), 0x0040);
    EXPECT_EQ(chips_.InterruptsRequested(), 0);
}

TEST_F(NativeChipsTest, TimeOfDayBytesGoToTheCounterOrTheAlarm) {
    HwWrite8(At(0xBFDF00), 0x00);
    HwWrite8(At(0xBFDA00), 0x56);
    HwWrite8(At(0xBFD900), 0x12);
    HwWrite8(At(0xBFD800), 0x34);
    EXPECT_EQ(chips_.TimeOfDay(), 0x561234u);
    EXPECT_EQ(HwRead8(At(0xBFD900)), 0x12);
    HwWrite8(At(0xBFDF00), 0x80);
    EXPECT_EQ(HwRead8(At(0xBFDF00)), 0x80);
    HwWrite8(At(0xBFD800), 0x99);
    EXPECT_EQ(chips_.TimeOfDay(), 0x561234u) << "with bit 7 set the write sets the alarm";
    EXPECT_EQ(chips_.Alarm(), 0x99u);
}

} // namespace
