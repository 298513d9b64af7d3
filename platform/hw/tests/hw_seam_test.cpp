// The register-access seam: byte order between the processor and a model, barriers, plain
// memory, absolute windows, device control registers and the model log.
#include <hw_fixture.h>
#include <cstring>

using tavro::testing::HardwareTest;
using tavro::testing::TestFunction;
using tavro::testing::RegisterFile;
using namespace tavro::hw;

namespace {

// Sends the Hw accessors through the window covering an address to a RegisterFile, and compares
// the number, width and log entry that arrive with what was written. One model, regs_, stands
// behind two PCI windows of opposite byte order, so the same access can be tried both ways and any
// difference comes from the window. Tests of absolute and device control windows map models of
// their own beside it. SetUp empties the log after plugging the function in, which the tests that
// count entries depend on.
class Seam : public HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        fn_ = AddPciFunction(TestFunction(2, 0x1000, 0x000F,
                                          {BarSpec::Registers(0x400, ByteOrder::Little),
                                           BarSpec::Registers(0x400, ByteOrder::Big)}),
                             &regs_);
        ASSERT_NE(fn_, nullptr);
        little_ = reinterpret_cast<UBYTE *>(fn_->BarAddress(0));
        big_ = reinterpret_cast<UBYTE *>(fn_->BarAddress(1));
        TakeLog();
    }
    void TearDown() override {
        // The function goes before the base fixture is taken down; regs_, a member, is still alive
        // at this point.
        RemovePciFunction(fn_);
        HardwareTest::TearDown();
    }
    // The name is the key by which WrittenValues picks this model's entries out of the log.
    RegisterFile regs_{"regs"};
    PciFunction *fn_ = nullptr;
    UBYTE *little_ = nullptr, *big_ = nullptr;
};

TEST_F(Seam, TheModelSeesTheValueInItsOwnByteOrder) {
    struct Case {
        const char *what;
        bool littleWindow;
        void (*write)(APTR, ULONG);
        unsigned width;
        ULONG written, seen;
    };
    // A reversed accessor and a little-endian window cancel out, so the number arrives unchanged,
    // as it does with a plain accessor on a big-endian window. With just one of the two reversed
    // the bytes arrive swapped: 0x11223344 becomes 0x44332211. A single byte has no order to swap.
    const Case cases[] = {
        {"reversed 32-bit to little-endian", true, [](APTR a, ULONG v) { HwWrite32Rev(a, v); }, 4, 0x11223344,
         0x11223344},
        {"plain 32-bit to little-endian", true, [](APTR a, ULONG v) { HwWrite32(a, v); }, 4, 0x11223344, 0x44332211},
        {"plain 32-bit to big-endian", false, [](APTR a, ULONG v) { HwWrite32(a, v); }, 4, 0x11223344, 0x11223344},
        {"reversed 32-bit to big-endian", false, [](APTR a, ULONG v) { HwWrite32Rev(a, v); }, 4, 0x11223344,
         0x44332211},
        {"reversed 16-bit to little-endian", true, [](APTR a, ULONG v) { HwWrite16Rev(a, UWORD(v)); }, 2, 0xA1B2,
         0xA1B2},
        {"plain 16-bit to little-endian", true, [](APTR a, ULONG v) { HwWrite16(a, UWORD(v)); }, 2, 0xA1B2, 0xB2A1},
        {"byte", true, [](APTR a, ULONG v) { HwWrite8(a, UBYTE(v)); }, 1, 0x5A, 0x5A},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UBYTE *window = c.littleWindow ? little_ : big_;
        c.write(window + 0x20, c.written);
        EXPECT_EQ(regs_.lastWrite, c.seen);
        EXPECT_EQ(regs_.lastWidth, c.width);
    }
    // Reads mirror it: the register holds 0x11223344 as a little-endian word.
    HwWrite32Rev(little_ + 0x40, 0x11223344);
    EXPECT_EQ(HwRead32Rev(little_ + 0x40), 0x11223344u);
    EXPECT_EQ(HwRead32(little_ + 0x40), 0x44332211u);
    // The bytes from 0x40 are 44 33 22 11, so the reversed word at 0x42 is the upper half, 0x1122.
    EXPECT_EQ(HwRead16Rev(little_ + 0x42), 0x1122);
    EXPECT_EQ(HwRead8(little_ + 0x40), 0x44);
}

TEST_F(Seam, TheLogShowsEachAccessWithItsValueAndBarrier) {
    HwWrite32Rev(little_ + 0x08, 0x00000005, HWB_EIEIO);
    HwWrite32(big_ + 0x0C, 0xABCD0001, HWB_SYNC | HWB_ISYNC);
    // Three equal reads follow two writes, so five accesses leave three log entries.
    for (int i = 0; i < 3; i++) HwRead32Rev(little_ + 0x08, HWB_EIEIO);
    auto log = TakeLog();
    ASSERT_EQ(log.size(), 3u) << Describe(log);
    EXPECT_EQ(log[0].kind, LogEntry::Kind::Write);
    EXPECT_EQ(log[0].window, 0);
    EXPECT_EQ(log[0].offset, 0x08u);
    EXPECT_EQ(log[0].value, 5u);
    EXPECT_EQ(log[0].barrier, ULONG(HWB_EIEIO));
    EXPECT_TRUE(log[0].reversed);
    EXPECT_EQ(log[1].window, 1);
    EXPECT_EQ(log[1].barrier, ULONG(HWB_SYNC | HWB_ISYNC));
    EXPECT_FALSE(log[1].reversed);
    EXPECT_EQ(log[2].kind, LogEntry::Kind::Read);
    EXPECT_EQ(log[2].repeat, 3u) << "identical reads fold into one entry";
    // The value is looked up by model name, window number and offset within the window, not by
    // address.
    EXPECT_EQ(WrittenValues(log, "regs", 1, 0x0C), std::vector<ULONG>{0xABCD0001});
}

TEST_F(Seam, AddressesOutsideEveryWindowArePlainMemory) {
    // The buffer is aligned for the 32-bit accesses made to it below.
    alignas(4) UBYTE buf[8] = {};
    HwWrite32Rev(buf, 0x11223344, HWB_SYNC);
    EXPECT_EQ(buf[0], 0x44);
    EXPECT_EQ(buf[3], 0x11);
    EXPECT_EQ(HwRead32(buf), 0x44332211u);
    HwWrite16(buf + 4, 0xBEEF);
    // The plain write stored BE EF, and reading it reversed gives 0xEFBE.
    EXPECT_EQ(HwRead16Rev(buf + 4), 0xEFBE);
    EXPECT_TRUE(TakeLog().empty()) << "plain memory is not a model's";
    EXPECT_EQ(regs_.reads + regs_.writes, 0u);
}

TEST_F(Seam, AbsoluteWindowsAndDeviceControlRegistersReachTheirModel) {
    RegisterFile chips("chips");
    ASSERT_TRUE(chips.MapWindow(Space::Memory, 0xBFE000, 0x1000, ByteOrder::Big, 7));
    // The range lies inside the window mapped above, and a different window number does not make
    // the overlap acceptable.
    EXPECT_FALSE(chips.MapWindow(Space::Memory, 0xBFE800, 0x100, ByteOrder::Big, 8)) << "overlaps";
    HwWrite8(reinterpret_cast<APTR>(0xBFE001), 0x40);
    EXPECT_EQ(chips.lastWrite, 0x40u);
    EXPECT_EQ(HwRead8(reinterpret_cast<APTR>(0xBFE001)), 0x40);

    RegisterFile dma("dma");
    // The window serves registers 0x200 to 0x22F, so 0x210 appears in the model and the log as
    // offset 0x10.
    ASSERT_TRUE(dma.MapWindow(Space::Dcr, 0x200, 0x30, ByteOrder::Big, 0));
    HwWriteDCR(0x210, 0x85200180);
    EXPECT_EQ(dma.lastWrite, 0x85200180u);
    EXPECT_EQ(HwReadDCR(0x210), 0x85200180u);
    // A device control register that nobody serves reads 0, unlike PCI space, where the answer is
    // all ones.
    EXPECT_EQ(HwReadDCR(0x400), 0u) << "no model serves it";
    auto log = TakeLog();
    EXPECT_EQ(WrittenValues(log, "dma", 0, 0x10), std::vector<ULONG>{0x85200180});
    EXPECT_NE(Describe(log).find("device control register 0x400: none there"), std::string::npos);

    chips.UnmapWindow(Space::Memory, 7);
    dma.UnmapWindow(Space::Dcr, 0);
    // After the window is unmapped the same register reads as one that was never there.
    EXPECT_EQ(HwReadDCR(0x210), 0u);
}

TEST_F(Seam, WithMemoryDecodingOffTheWindowAnswersAllOnes) {
    // A known value is stored first, so the read after decoding returns can show that the write
    // made in between never landed.
    HwWrite32(big_, 0x12345678);
    fn_->SetConfigValue(PCI_COMMAND, 2, 0);
    // The counter is read after decoding is off, so any write that still reached the model would
    // show.
    ULONG writes = regs_.writes;
    HwWrite32(big_, 0);
    EXPECT_EQ(HwRead32(big_), 0xFFFFFFFFu);
    EXPECT_EQ(HwRead16(big_), 0xFFFF);
    EXPECT_EQ(regs_.writes, writes);
    // Only the window was closed, not the model: its contents are there again once the bit is set.
    fn_->SetConfigValue(PCI_COMMAND, 2, PCI_COMMAND_MEMORY);
    EXPECT_EQ(HwRead32(big_), 0x12345678u);
    // An access that runs past the window's end is refused the same way.
    EXPECT_EQ(HwRead32(big_ + 0x3FE), 0xFFFFFFFFu);
    // Four bytes from 0x3FE end at 0x402, two past the 0x400-byte window, so the whole access is
    // refused rather than cut short.
    EXPECT_NE(Describe(TakeLog()).find("runs past the window"), std::string::npos);
}

} // namespace
