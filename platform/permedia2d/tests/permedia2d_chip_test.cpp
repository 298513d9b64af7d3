// permedia2d.chip on the Permedia2 model: InitChip fills a board record as pcicard.card
// hands it over (windows from the card's BARs), its clock and row rules, and its DDC bus,
// through which an I2C read gives the model monitor's EDID.
#include <hw_fixture.h>
#include <opened_library.h>
#include <permedia2/permedia2_chip.h>
#include <tavro/board_chip_part.h>
#include <exec/lists.h>
#include <exec/nodes.h>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <vector>

using namespace tavro::hw;
namespace cp = tavro::board_chip_part;

namespace {

// Plays the part of the card driver and the display system around one chip driver. The fixture
// builds a zeroed board record over a modelled chip, InitChip() has the driver fill it, and the
// tests then read fields back with Get or call the functions found in it through Slot. Those
// functions are there only after InitChip() has returned 1. I2cMaster works on the DDC bus record
// in the same way, moving its two lines by hand.
constexpr ULONG kBoardRecordSize = 1778;

template <typename T> T Get(const UBYTE *record, ULONG offset) {
    T v;
    memcpy(&v, record + offset, sizeof v);
    return v;
}

class Permedia2dChip : public tavro::testing::HardwareTest {
protected:
    static void SetUpTestSuite() { tavro::testing::InstallModule(PERMEDIA2D_CHIP_FILE, "Libs/Ombra/permedia2d.chip"); }
    void SetUp() override {
        HardwareTest::SetUp();
        chip_ = std::make_unique<Permedia2Chip>("permedia2", Permedia2Chip::Placement{0, 6, 0, 0}, Permedia2Chip::Config{});
        ASSERT_NE(chip_->Pci(), nullptr);
        board_.assign(kBoardRecordSize, 0);
        Put<ULONG>(cp::kRegisterBase, chip_->Pci()->BarAddress(0) + P2_HOST_ORDER_REGISTERS);
        Put<ULONG>(cp::kMemoryBase, chip_->Pci()->BarAddress(1));
        Put<ULONG>(cp::kMemorySize, chip_->VideoBytes());
        // An empty exec list is not all zero bytes, as its head points at its own tail. The driver
        // appends its bus with AddTail, which needs this done first.
        IExec->NewList(Buses());
    }
    void TearDown() override {
        // The bus records are the board's; the board goes with the test.
        while (Node *n = IExec->RemHead(Buses())) IExec->FreeVec(n);
        chip_.reset();
        HardwareTest::TearDown();
    }
    template <typename T> void Put(ULONG offset, T v) { memcpy(board_.data() + offset, &v, sizeof v); }
    List *Buses() { return reinterpret_cast<List *>(board_.data() + cp::kDdcBuses); }
    ULONG InitChip() {
        tavro::testing::OpenedLibrary<BoardChipPartIFace> chip("Ombra/permedia2d.chip", 0);
        return chip.iface ? chip.iface->InitChip(board_.data(), nullptr) : 0;
    }
    // Fn has to match the signature of the driver's function; the record holds a bare pointer and
    // nothing checks the cast.
    template <typename Fn> Fn Slot(ULONG offset) { return reinterpret_cast<Fn>(Get<APTR>(board_.data(), offset)); }

    std::unique_ptr<Permedia2Chip> chip_;
    std::vector<UBYTE> board_;
};

TEST_F(Permedia2dChip, FillsTheBoardRecord) {
    ASSERT_EQ(InitChip(), 1u);
    const UBYTE *b = board_.data();
    // The lower half for vidcore's bitmaps; the 3D drivers' blocks take the upper half.
    EXPECT_EQ(Get<ULONG>(b, cp::kMemorySize), chip_->VideoBytes() / 2);
    EXPECT_EQ(Get<ULONG>(b, cp::kApertureBase), chip_->Pci()->BarAddress(1));
    EXPECT_EQ(Get<ULONG>(b, cp::kApertureSize), chip_->VideoBytes() / 2);
    // Bit n stands for format number n, so the mask is 2 + 64 + 1024 = 1090.
    EXPECT_EQ(Get<UWORD>(b, cp::kFormatMask), (1u << 1) | (1u << 6) | (1u << 10)); // CLUT8, ARGB32, RGB16
    EXPECT_EQ(Get<UWORD>(b, cp::kDacBits), 8u);
    // The driver fills entries 1 to 4 of each limit table and leaves entry 0 alone. Entries take 2
    // bytes, the clock counts 4.
    for (ULONG k = 1; k < 5; k++) {
        EXPECT_EQ(Get<UWORD>(b, cp::kMaxWidth + 2 * k), 2048u) << k;
        EXPECT_GT(Get<ULONG>(b, cp::kClockCounts + 4 * k), 0u) << k;
    }
    for (ULONG slot : {cp::kSetPalette, cp::kSetDacFormat, cp::kSetDisplayTiming, cp::kSetDisplayStart,
                       cp::kRowBytesForWidth, cp::kPixelAddressForFormat, cp::kSetDisplayEnable, cp::kResolvePixelClock,
                       cp::kSetPixelClock, cp::kSetApertureFormat, cp::kWaitVSync})
        EXPECT_NE(Get<APTR>(b, slot), nullptr) << "slot at " << slot;
}

TEST_F(Permedia2dChip, RefusesABoardWithoutItsWindows) {
    Put<ULONG>(cp::kRegisterBase, 0);
    EXPECT_EQ(InitChip(), 0u);
    // The register base goes back so that the second refusal comes from the memory size, whose
    // half is 0.
    Put<ULONG>(cp::kRegisterBase, chip_->Pci()->BarAddress(0) + P2_HOST_ORDER_REGISTERS);
    Put<ULONG>(cp::kMemorySize, 0);
    EXPECT_EQ(InitChip(), 0u);
}

TEST_F(Permedia2dChip, ClocksInStepsAndRowsOfWholePitchCodes) {
    ASSERT_EQ(InitChip(), 1u);
    using Resolve = ULONG (*)(APTR, APTR, ULONG, ULONG);
    using Rows = ULONG (*)(APTR, ULONG, ULONG);
    auto resolve = Slot<Resolve>(cp::kResolvePixelClock);
    auto rows = Slot<Rows>(cp::kRowBytesForWidth);
    // 25 MHz and 200 kHz steps, rounded down; 245 MHz is the last step.
    const struct {
        // The index counts steps above 25 MHz: 108 MHz gives 83000000 / 200000 = 415. A wish for
        // 20 MHz takes step 0, and 400 MHz would be step 1875, so it is held at 1099, which makes
        // 25 + 1099 * 0.2 = 244.8 MHz.
        ULONG wanted, index, made;
    } clocks[] = {{25175000, 0, 25000000}, {65000000, 200, 65000000}, {108000000, 415, 108000000},
                  {20000000, 0, 25000000}, {400000000, 1099, 244800000}};
    for (const auto &c : clocks) {
        UBYTE timing[64] = {};
        EXPECT_EQ(resolve(board_.data(), timing, c.wanted, cp::kFormatRgb16), c.index) << c.wanted;
        EXPECT_EQ(Get<ULONG>(timing, cp::kTimingPixelClock), c.made) << c.wanted;
    }
    // Widths rounded up to 32 pixels, times the format's bytes.
    const struct {
        // Width 1000 needs 32 groups of 32 pixels, so 1024 * 2 = 2048 bytes; even 1 pixel takes a
        // full group, 32 * 2 = 64.
        ULONG width, format, bytes;
    } widths[] = {{640, cp::kFormatRgb16, 1280}, {1024, cp::kFormatArgb32, 4096}, {100, cp::kFormatClut8, 128},
                  {1000, cp::kFormatRgb16, 2048}, {1, cp::kFormatRgb16, 64}};
    for (const auto &w : widths) EXPECT_EQ(rows(board_.data(), w.width, w.format), w.bytes) << w.width;
}

// An I2C master over the bus's line hooks.
class I2cMaster {
public:
    explicit I2cMaster(APTR bus) : bus_(bus) {}
    // A start is data falling while the clock is high. Both lines are released first, so this also
    // makes a repeated start within a transfer, and the clock ends low, ready for the first bit.
    void Start() { Sda(1), Scl(1), Sda(0), Scl(0); }
    void Stop() { Sda(0), Scl(1), Sda(1); }
    bool Send(UBYTE byte) {
        // Highest bit first. Data changes only while the clock is low, since a change while it is
        // high would read as a start or stop.
        for (int bit = 7; bit >= 0; bit--) Sda(byte >> bit & 1), Scl(1), Scl(0);
        // On the ninth clock the sender lets go of data, and a receiver that took the byte holds
        // it low.
        Sda(1), Scl(1);
        const bool ack = !GetSda();
        Scl(0);
        return ack;
    }
    UBYTE Receive(bool last) {
        UBYTE byte = 0;
        // Released so that the monitor can drive the line.
        Sda(1);
        for (int bit = 0; bit < 8; bit++) {
            Scl(1);
            // The hook returns a masked register bit, which need not be 1, so it is reduced to 0
            // or 1 before it is shifted in.
            byte = UBYTE(byte << 1 | (GetSda() ? 1 : 0));
            Scl(0);
        }
        // Low asks for another byte; high after the last one tells the monitor to let go of the
        // line, so that a stop can follow.
        Sda(last ? 1 : 0), Scl(1), Scl(0);
        return byte;
    }

private:
    using Set = void (*)(APTR, ULONG);
    using GetLine = ULONG (*)(APTR);
    template <typename F> F Hook(ULONG offset) const { return reinterpret_cast<F>(Get<APTR>(static_cast<UBYTE *>(bus_), offset)); }
    void Sda(ULONG level) { Hook<Set>(cp::kDdcSetSda)(bus_, level); }
    void Scl(ULONG level) { Hook<Set>(cp::kDdcSetScl)(bus_, level); }
    ULONG GetSda() { return Hook<GetLine>(cp::kDdcGetSda)(bus_); }
    APTR bus_;
};

TEST_F(Permedia2dChip, ItsDdcBusReadsTheMonitorsEdid) {
    EdidDescription monitor;
    monitor.preferred = EdidMode1024x768();
    const std::vector<UBYTE> edid = BuildEdid(monitor);
    chip_->AttachMonitor(edid);
    ASSERT_EQ(InitChip(), 1u);
    Node *bus = Buses()->lh_Head;
    // In an empty list lh_Head points at the tail marker, whose ln_Succ is null, so a non-null one
    // means a real node.
    ASSERT_NE(bus->ln_Succ, nullptr) << "no DDC bus";
    EXPECT_STREQ(bus->ln_Name, "vga");
    I2cMaster i2c(bus);
    i2c.Start();
    // Address 0x50 shifted left by one, with bit 0 clear for writing; the next byte sets the EDID
    // offset to 0. The repeated start and 0xA1 then turn to reading from there.
    ASSERT_TRUE(i2c.Send(0xA0)) << "no monitor answers at 0x50";
    ASSERT_TRUE(i2c.Send(0x00));
    i2c.Start();
    ASSERT_TRUE(i2c.Send(0xA1));
    std::vector<UBYTE> read;
    for (int k = 0; k < 128; k++) read.push_back(i2c.Receive(k == 127));
    i2c.Stop();
    // Every EDID starts with this header and sums to 0 modulo 256.
    const UBYTE header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    EXPECT_EQ(memcmp(read.data(), header, 8), 0);
    UBYTE sum = 0;
    for (UBYTE b : read) sum = UBYTE(sum + b);
    EXPECT_EQ(sum, 0u);
    EXPECT_EQ(read, edid);

    // Unplugged, nothing acknowledges.
    chip_->AttachMonitor({});
    i2c.Start();
    EXPECT_FALSE(i2c.Send(0xA0));
    i2c.Stop();
}

} // namespace
