// EDID over DDC from the Radeon model's monitors: bus records whose line hooks work the
// chip's GPIO DDC registers as its chip driver's do (open-drain: enabling an output pulls
// the line low), a bus without a readable clock, a transfer hook, and monitors that do not
// answer or send a damaged block.
#include "radeon_fixture.h"
#include <gtest/gtest.h>
#include <tavro/host.h>
#include <vidcore/board.h>
#include <vidcore/ddc_bus.h>
#include <vidcore/monitor_record.h>
#include <exec/lists.h>
#include <memory>
#include <string>

using namespace tavro::hw;
using vidcore::DdcBus;

namespace vidcore_test {
namespace {

// Driver word 0 holds the register base and word 1 the offset of this bus's GPIO register; Bus()
// fills both.
UBYTE *LineRegister(DdcBus *bus) { return reinterpret_cast<UBYTE *>(uintptr_t(bus->driver[0])) + bus->driver[1]; }
// The sense is inverted: level 1 clears the output enable and releases the line, level 0 sets it
// and pulls the line low. The read before the write keeps the other line's enable bit, since clock
// and data share the register.
void SetLine(DdcBus *bus, ULONG pullBit, ULONG level) {
    const ULONG v = HwRead32(LineRegister(bus), HWB_EIEIO);
    HwWrite32(LineRegister(bus), level ? v & ~pullBit : v | pullBit, HWB_SYNC);
}
void SetSda(DdcBus *bus, ULONG level) { SetLine(bus, RADEON_GPIO_DATA_OUT_EN, level); }
void SetScl(DdcBus *bus, ULONG level) { SetLine(bus, RADEON_GPIO_CLK_OUT_EN, level); }
// Returns the masked input bit, so a high line is non-zero but not necessarily 1.
ULONG GetSda(DdcBus *bus) { return HwRead32(LineRegister(bus), HWB_EIEIO) & RADEON_GPIO_DATA_IN; }
ULONG GetScl(DdcBus *bus) { return HwRead32(LineRegister(bus), HWB_EIEIO) & RADEON_GPIO_CLK_IN; }

// A transfer hook that fails its first calls (driver word 2 counts them down), then
// reads the block from the model's EEPROM over the same lines.
ULONG FlakyTransfer(DdcBus *bus, ULONG address, const UBYTE *write, ULONG writeLength, UBYTE *read, ULONG readLength);

class Ddc : public tavro::testing::RadeonTest {
protected:
    void SetUp() override {
        RadeonTest::SetUp();
        tavro::DebugCapture(true);
        // MEMF_CLEAR leaves MonitorRecord null, which ForgetMonitor relies on. A zeroed list
        // header is not yet an empty Exec list, so NewList must run before the first AddTail.
        board_ = static_cast<BoardContext *>(IExec->AllocVec(sizeof(BoardContext), MEMF_SHARED | MEMF_CLEAR));
        ASSERT_NE(board_, nullptr);
        IExec->NewList(reinterpret_cast<List *>(&board_->DdcBuses));
    }
    void TearDown() override {
        // Must come before the board is freed, because it reads the record's pointer from the
        // board.
        ForgetMonitor();
        IExec->FreeVec(board_);
        tavro::DebugCapture(false);
        RadeonTest::TearDown();
    }
    void ForgetMonitor() {
        if (auto *rec = static_cast<vidcore::MonitorRecord *>(board_->MonitorRecord)) {
            // The modes hang off the record, so they go first. Clearing the pointer afterwards
            // makes a second call harmless and keeps a later Scan from returning the old record.
            vidcore::FreeMonitorModes(rec);
            IExec->FreeVec(rec);
        }
        board_->MonitorRecord = nullptr;
    }
    // Call this before Bus(), which copies regs_ into the bus's driver words.
    void Monitors(RadeonChip::Config config) {
        Plug(std::move(config));
        ASSERT_NE(regs_, nullptr);
    }
    DdcBus &Bus(const char *name, ULONG gpio, bool readableClock = true) {
        // The board's list links to the node inside the DdcBus. Allocating each bus separately
        // keeps that address fixed when buses_ grows.
        auto bus = std::make_unique<DdcBus>();
        *bus = DdcBus{};
        bus->node.ln_Name = const_cast<char *>(name);
        bus->setSDA = SetSda;
        bus->getSDA = GetSda;
        bus->setSCL = SetScl;
        // A null getSCL stands for hardware on which the clock line cannot be read back.
        bus->getSCL = readableClock ? GetScl : nullptr;
        bus->delay = 40;
        bus->timeout = 100;
        bus->driver[0] = ULONG(uintptr_t(regs_));
        bus->driver[1] = gpio;
        IExec->AddTail(reinterpret_cast<List *>(&board_->DdcBuses), &bus->node);
        buses_.push_back(std::move(bus));
        return *buses_.back();
    }
    const vidcore::MonitorRecord *Scan() {
        // Throws away earlier debug output, so that log_ and Count cover this scan alone.
        tavro::DebugTake();
        vidcore::ScanDdcBuses(board_, timer_);
        log_ = tavro::DebugTake();
        return static_cast<const vidcore::MonitorRecord *>(board_->MonitorRecord);
    }
    static std::vector<UBYTE> Monitor(const char *name) {
        EdidDescription d;
        d.name = name;
        return BuildEdid(d);
    }
    size_t Count(const std::string &what) const {
        size_t n = 0;
        for (size_t at = log_.find(what); at != std::string::npos; at = log_.find(what, at + 1)) n++;
        return n;
    }
    BoardContext *board_ = nullptr;
    // Owns the buses whose nodes are linked into the board's list; emptying it calls for a fresh
    // list as well.
    std::vector<std::unique_ptr<DdcBus>> buses_;
    std::string log_;
};

TEST_F(Ddc, TheFirstBusWithAGoodBlockGivesTheMonitorAndDviIsNoted) {
    RadeonChip::Config config;
    config.vgaMonitor = Monitor("VGA CRT");
    Monitors(config);
    // Buses are scanned in the order they are added, so the silent "dvi" is tried before "vga".
    Bus("dvi", RADEON_GPIO_DVI_DDC);
    Bus("vga", RADEON_GPIO_VGA_DDC);
    const vidcore::MonitorRecord *rec = Scan();
    ASSERT_NE(rec, nullptr) << log_;
    EXPECT_STREQ(rec->name, "VGA CRT");
    EXPECT_EQ(rec->onDviBus, 0u);
    EXPECT_EQ(rec->recordSize, vidcore::MONITOR_RECORD_SIZE);
    EXPECT_NE(log_.find("Scanning bus 'dvi'\n"), std::string::npos);
    // Nobody answers on "dvi": three attempts, each with an unacknowledged address byte.
    EXPECT_EQ(Count("I2C_GetAck: timeout!\n"), 3u) << log_;
    // Three attempts, but one failure line for the bus as a whole.
    EXPECT_EQ(Count("failed.\n"), 1u);
    EXPECT_NE(log_.find("0000: 00 ff ff ff ff ff ff 00 "), std::string::npos) << log_;
    EXPECT_NE(log_.find(" .........."), std::string::npos) << "bytes outside 0x21-0x7E dump as dots";

    // The same monitor on "dvi".
    ForgetMonitor();
    // The VGA monitor stays plugged in, so getting "DVI FLAT" shows that the earlier bus wins and
    // not just that one monitor was left.
    ASSERT_TRUE(chip_->AttachMonitor(RADEON_GPIO_DVI_DDC, Monitor("DVI FLAT")));
    rec = Scan();
    ASSERT_NE(rec, nullptr);
    EXPECT_STREQ(rec->name, "DVI FLAT");
    EXPECT_EQ(rec->onDviBus, 1u);
    EXPECT_EQ(log_.find("Scanning bus 'vga'"), std::string::npos) << "scanning stops at the first monitor";
}

TEST_F(Ddc, ADamagedBlockIsDroppedForTheNextBus) {
    RadeonChip::Config config;
    config.dviMonitor = Monitor("BROKEN");
    // BuildEdid has already set the checksum; flipping one bit afterwards makes the sum wrong by
    // 0x40 while the header stays intact.
    config.dviMonitor[100] ^= 0x40;
    config.crt2Monitor = Monitor("SECOND");
    Monitors(config);
    Bus("dvi", RADEON_GPIO_DVI_DDC);
    Bus("crt2", RADEON_GPIO_CRT2_DDC);
    const vidcore::MonitorRecord *rec = Scan();
    ASSERT_NE(rec, nullptr) << log_;
    EXPECT_STREQ(rec->name, "SECOND");
    EXPECT_EQ(Count("Wrong chksum!\n"), 1u);
}

TEST_F(Ddc, ABusWithoutAReadableClockStillReads) {
    RadeonChip::Config config;
    config.monidMonitor = Monitor("NO STRETCH");
    Monitors(config);
    Bus("monid", RADEON_GPIO_MONID, false);
    const vidcore::MonitorRecord *rec = Scan();
    ASSERT_NE(rec, nullptr) << log_;
    EXPECT_STREQ(rec->name, "NO STRETCH");
    // This also rules out acknowledge timeouts, which log the same word.
    EXPECT_EQ(log_.find("timeout"), std::string::npos) << log_;
}

TEST_F(Ddc, ATransferHookGetsThreeTries) {
    RadeonChip::Config config;
    config.vgaMonitor = Monitor("HOOKED");
    Monitors(config);
    // Two failures leave the third try to succeed; three use up all the tries and the bus is given
    // up.
    for (ULONG failures : {2u, 3u}) {
        SCOPED_TRACE(failures);
        // The list is reset together with buses_, otherwise it would still link to nodes that
        // clear() has freed. Bus() then starts with zeroed driver words, so the call count begins
        // at 0 again.
        IExec->NewList(reinterpret_cast<List *>(&board_->DdcBuses));
        buses_.clear();
        ForgetMonitor();
        DdcBus &bus = Bus("vga", RADEON_GPIO_VGA_DDC);
        bus.transfer = FlakyTransfer;
        bus.driver[2] = failures;
        const vidcore::MonitorRecord *rec = Scan();
        EXPECT_EQ(rec != nullptr, failures < 3) << log_;
        EXPECT_EQ(Count("failed.\n"), failures < 3 ? 0u : 1u);
        // With 2 failures the hook is called 2 + 1 = 3 times, with 3 failures also 3 times, but
        // without a good block.
        EXPECT_EQ(bus.driver[3], failures < 3 ? failures + 1 : 3u) << "calls made";
        if (rec) {
            EXPECT_STREQ(rec->name, "HOOKED");
        }
    }
}

// The transfer itself is done by driving the lines as a driver with its own I2C engine
// would; here a plain master on the same register.
ULONG FlakyTransfer(DdcBus *bus, ULONG address, const UBYTE *write, ULONG writeLength, UBYTE *read, ULONG readLength) {
    // Counted before any early return, so failed calls are included in the number the test checks.
    bus->driver[3]++;
    if (bus->driver[2]) {
        bus->driver[2]--;
        return 0;
    }
    // Accepts just the request for a base EDID block: device 0x50, one offset byte of 0, 128 bytes
    // to read.
    if (address != 0x50 || writeLength != 1 || write[0] != 0 || readLength != 128) return 0;
    // One clock cycle: data is set while the clock is low and sampled while it is high. Passing 1
    // releases the data line, so pulse(1) is also how a bit from the other side is read.
    auto pulse = [&](ULONG data) {
        SetSda(bus, data);
        SetScl(bus, 1);
        ULONG in = GetSda(bus);
        SetScl(bus, 0);
        return in;
    };
    // A start is data falling while the clock is high. Both lines are released first, data before
    // clock, so the same sequence works as a repeated start in the middle of a transfer.
    auto start = [&] { SetSda(bus, 1), SetScl(bus, 1), SetSda(bus, 0), SetScl(bus, 0); };
    auto send = [&](UBYTE b) {
        for (int bit = 7; bit >= 0; bit--) pulse((b >> bit) & 1);
        // The ninth clock is the acknowledge: the line is released and the receiver answers by
        // pulling it low.
        return pulse(1) == 0;
    };
    start();
    // 0xA0 is address 0x50 shifted left by one with the write bit 0; the second byte sets the
    // EEPROM's read offset.
    if (!send(0xA0) || !send(0)) return 0;
    // A repeated start changes the direction without a stop; 0xA1 is the same address with the
    // read bit set.
    start();
    if (!send(0xA1)) return 0;
    for (ULONG k = 0; k < readLength; k++) {
        UBYTE b = 0;
        for (int bit = 7; bit >= 0; bit--)
            if (pulse(1)) b = UBYTE(b | 1 << bit);
        read[k] = b;
        // Bytes 0 to 126 are acknowledged with a low bit. The last one, k = 127, is not, which
        // tells the EEPROM to let go of the data line so that the stop can be sent.
        pulse(k + 1 == readLength);
    }
    // Stop condition: data rises while the clock is high.
    SetSda(bus, 0), SetScl(bus, 1), SetSda(bus, 1);
    return 1;
}

} // namespace
} // namespace vidcore_test
