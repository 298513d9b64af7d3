// The sample driver and the sample chip end to end: counter.device, loaded by name, finds
// its cards through the expansion library and reads counter values by interrupt, by
// polling and by DMA; every injected fault takes it down its error path.
#include <hw_fixture.h>
#include "modules/counter.h"
#include <counter/counter_chip.h>
#include <chrono>
#include <functional>
#include <memory>

using tavro::testing::HardwareTest;
using tavro::testing::InstallModule;
using namespace tavro::hw;

namespace {

// Two cards are plugged in and one request is open on unit 0 for the whole test. Helpers that talk
// to the driver reuse that request, so what one leaves in its fields lasts until the next call.
class CounterDriver : public HardwareTest {
protected:
    // The device must be in place before the first OpenDevice looks for it by name. Once for the
    // suite is enough.
    static void SetUpTestSuite() { InstallModule(COUNTER_DEVICE_FILE, "Devs/counter.device"); }
    void SetUp() override {
        HardwareTest::SetUp();
        // Plugged in out of bus order: unit 0 is the card at the lower device number.
        second_ = std::make_unique<CounterChip>("second", CounterChip::Placement{0, 9, 0, 0});
        // Device number 4 is below the other card's 9, so this card becomes unit 0 although it was
        // plugged in second.
        first_ = std::make_unique<CounterChip>("first", CounterChip::Placement{0, 4, 0, 0});
        ASSERT_TRUE(first_->Pci() && second_->Pci());
        port_ = IExec->CreateMsgPort();
        ASSERT_NE(port_, nullptr);
        io_ = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port_, sizeof(IOStdReq)));
        ASSERT_NE(io_, nullptr);
        ASSERT_EQ(IExec->OpenDevice(COUNTER_DEVICE_NAME, 0, reinterpret_cast<IORequest *>(io_), 0), 0);
        // The register accesses the driver made while opening are dropped, so that a test's log
        // holds its own request only.
        TakeLog();
    }
    void TearDown() override {
        // Things go in the order of their use: the device is closed before its request is freed,
        // the request goes before its reply port, and the cards leave when the driver no longer
        // has them open.
        if (io_->io_Device) IExec->CloseDevice(reinterpret_cast<IORequest *>(io_));
        IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io_));
        IExec->DeleteMsgPort(port_);
        first_.reset();
        second_.reset();
        HardwareTest::TearDown();
    }
    // Counts in values, where the request counts in bytes: 40 values become a length of 160. The
    // offset field carries the first counter value wanted. DoIO waits for the end and returns the
    // error; the number of bytes read stays in io_Actual.
    BYTE Read(UWORD command, ULONG *to, ULONG values, ULONG from) {
        io_->io_Command = command;
        io_->io_Data = to;
        io_->io_Length = values * 4;
        io_->io_Offset = from;
        return IExec->DoIO(reinterpret_cast<IORequest *>(io_));
    }
    // Checks for a run of consecutive values beginning at `from`. With n = 0 it is true, as for
    // the faults that deliver nothing.
    static bool Counts(const ULONG *v, ULONG n, ULONG from) {
        for (ULONG i = 0; i < n; i++)
            if (v[i] != from + i) return false;
        return true;
    }
    // The driver answers its count of spurious interrupts in io_Actual, overwriting the result of
    // the read before, so a test checks that result first.
    ULONG Spurious() {
        io_->io_Command = CNTCMD_SPURIOUS;
        IExec->DoIO(reinterpret_cast<IORequest *>(io_));
        return io_->io_Actual;
    }
    static size_t CountKind(const std::vector<LogEntry> &log, LogEntry::Kind kind, const std::string &model) {
        size_t n = 0;
        // The comparison is added as 0 or 1. The model's name tells the two cards apart in the one
        // log.
        for (const LogEntry &e : log) n += e.kind == kind && e.model == model;
        return n;
    }
    std::unique_ptr<CounterChip> first_, second_;
    MsgPort *port_ = nullptr;
    IOStdReq *io_ = nullptr;
};

TEST_F(CounterDriver, UnitsAreTheCardsInBusOrderAndAThirdFails) {
    ULONG v[4];
    ASSERT_EQ(Read(CNTCMD_READ, v, 4, 0), 0);
    // Unit 0's read made values on the card at device 4 and none on the other, which shows the
    // order of the units.
    EXPECT_GT(first_->Made(), 0u);
    EXPECT_EQ(second_->Made(), 0u);

    // The second request can share the reply port because the first one is idle and DoIO waits for
    // each reply before going on.
    IOStdReq *other = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port_, sizeof(IOStdReq)));
    ASSERT_EQ(IExec->OpenDevice(COUNTER_DEVICE_NAME, 1, reinterpret_cast<IORequest *>(other), 0), 0);
    other->io_Command = CNTCMD_READPOLLED;
    other->io_Data = v;
    other->io_Length = sizeof v;
    other->io_Offset = 0;
    EXPECT_EQ(IExec->DoIO(reinterpret_cast<IORequest *>(other)), 0);
    EXPECT_EQ(second_->Made(), 4u);
    // The request must be closed before it can serve for another open. Unit 2 then fails, since
    // two cards give units 0 and 1 only, and a failed open leaves nothing to close.
    IExec->CloseDevice(reinterpret_cast<IORequest *>(other));
    EXPECT_EQ(IExec->OpenDevice(COUNTER_DEVICE_NAME, 2, reinterpret_cast<IORequest *>(other), 0), IOERR_OPENFAIL);
    IExec->DeleteIORequest(reinterpret_cast<IORequest *>(other));
}

// The chip's own words, as a driver reaching them in parts sees them: narrow reads see
// their part, narrow writes change their part, and only a whole read takes from the FIFO.
TEST_F(CounterDriver, TheChipsWordsAreReachedInParts) {
    // The test works on the second card because the driver has only unit 0, the first card, open.
    // The same registers are reached as memory through BAR 0 and as I/O ports through BAR 1.
    auto *regs = reinterpret_cast<UBYTE *>(second_->Pci()->BarAddress(0));
    ULONG port = second_->Pci()->BarAddress(1);
    // The registers are little-endian: the byte at offset 0 holds bits 0 to 7, the half word at
    // offset 2 the upper half, and a half word at offset 1 bits 8 to 23.
    EXPECT_EQ(HwRead8(regs + CNTR_ID), COUNTER_ID_VALUE & 0xFF);
    EXPECT_EQ(HwRead16Rev(regs + CNTR_ID + 2), COUNTER_ID_VALUE >> 16);
    EXPECT_EQ(pci_->InWord(port + CNTR_ID + 1), (COUNTER_ID_VALUE >> 8) & 0xFFFF);

    HwWrite32Rev(regs + CNTR_FIRST, 0x11223344);
    // Step by step, 0x11223344 becomes 0x1122AB44 with the byte at offset 1, and then 0x0000AB44
    // with the zero half word at offset 2.
    HwWrite8(regs + CNTR_FIRST + 1, 0xAB);
    pci_->OutWord(port + CNTR_FIRST + 2, 0x0000);
    EXPECT_EQ(HwRead32Rev(regs + CNTR_FIRST), 0x0000AB44u);

    HwWrite32Rev(regs + CNTR_COUNT, 2);
    HwWrite32Rev(regs + CNTR_PERIOD, 1);
    // Start is written last, when first value, count and period are in place. The chip then makes
    // two values, 0xAB44 and 0xAB45.
    HwWrite8(regs + CNTR_CONTROL, CNTRF_START);
    UQUAD start = tavro::ClockMicros();
    // The wait for both values gives up after a tenth of a second, so a chip that stands still
    // fails the checks below and does not hang the test.
    while (HwRead32Rev(regs + CNTR_LEVEL) < 2 && tavro::ClockMicros() - start < 100000) {
    }
    EXPECT_EQ(HwRead8(regs + CNTR_FIFO), 0x44);
    EXPECT_EQ(HwRead16Rev(regs + CNTR_FIFO + 2), 0x0000);
    EXPECT_EQ(HwRead32Rev(regs + CNTR_LEVEL), 2u) << "a part of the FIFO takes nothing out";
    EXPECT_EQ(HwRead32Rev(regs + CNTR_FIFO), 0xAB44u);
    // Both windows lead to one FIFO: the memory read took 0xAB44, so the port read gets 0xAB45 and
    // the level falls to 0.
    EXPECT_EQ(pci_->InLong(port + CNTR_FIFO), 0xAB45u);
    EXPECT_EQ(HwRead32Rev(regs + CNTR_LEVEL), 0u);
    // Status bits are cleared by writing them as 1. Both bits lie in the register's low byte, so a
    // byte write reaches them.
    HwWrite8(regs + CNTR_STATUS, CNTRF_DONE | CNTRF_IRQ);
    EXPECT_EQ(HwRead32Rev(regs + CNTR_STATUS), 0u) << "a byte acknowledges";
}

TEST_F(CounterDriver, ReadsByInterrupt) {
    ULONG v[40] = {};
    // The line's count of unclaimed interrupts may not start at zero, so the test compares it with
    // its value before the read.
    unsigned long unclaimed = tavro::UnclaimedInterrupts(first_->Line());
    UQUAD start = tavro::ClockMicros();
    ASSERT_EQ(Read(CNTCMD_READ, v, 40, 1000), 0);
    EXPECT_EQ(io_->io_Actual, 160u);
    EXPECT_TRUE(Counts(v, 40, 1000)) << "more than the FIFO holds comes in three runs";
    EXPECT_GE(tavro::ClockMicros() - start, 40u * COUNTER_PERIOD_MICROS) << "the chip took its time";
    auto log = TakeLog();
    // Three runs, each raising and lowering the line once, make 3 x 2 = 6 entries.
    EXPECT_EQ(CountKind(log, LogEntry::Kind::Interrupt, "first"), 6u) << "raised and lowered per run\n"
                                                                       << Describe(log);
    EXPECT_EQ(tavro::UnclaimedInterrupts(first_->Line()), unclaimed);
    EXPECT_EQ(Spurious(), 0u);
    // Holds for each register access the driver made to this card: byte-reversed, as little-endian
    // registers need on a big-endian processor, and followed by an eieio barrier that keeps device
    // accesses in order.
    for (const LogEntry &e : log)
        if (e.model == "first" && (e.kind == LogEntry::Kind::Read || e.kind == LogEntry::Kind::Write)) {
            EXPECT_TRUE(e.reversed) << "little-endian registers take the reversed accessors: " << Describe(e);
            EXPECT_EQ(e.barrier, ULONG(HWB_EIEIO)) << Describe(e);
        }
}

TEST_F(CounterDriver, ReadsByPolling) {
    ULONG v[10] = {};
    ASSERT_EQ(Read(CNTCMD_READPOLLED, v, 10, 7), 0);
    EXPECT_TRUE(Counts(v, 10, 7));
    auto log = TakeLog();
    EXPECT_EQ(CountKind(log, LogEntry::Kind::Interrupt, "first"), 0u) << "no interrupt was enabled";
    // Start is the only value ever written to the control register here, so the interrupt enable
    // was not set even for a moment.
    EXPECT_EQ(WrittenValues(log, "first", 0, CNTR_CONTROL), std::vector<ULONG>{CNTRF_START});
}

TEST_F(CounterDriver, ReadsByDmaIntoScatteredPagesAfterMaintainingTheCache) {
    // Neighbouring pages now get physical addresses that do not follow each other, so the driver
    // cannot pass the buffer to the chip as one piece.
    SetMmuMode(MmuMode::ScatteredPages);
    auto *block = static_cast<UBYTE *>(IExec->AllocVec(4 * 4096, MEMF_CLEAR));
    ASSERT_NE(block, nullptr);
    // Rounding up to a page costs at most 4095 of the four pages, which leaves three whole ones.
    // The buffer starts at 3000 and ends at 3000 + 8000 = 11000, below 12288.
    uintptr_t page = (reinterpret_cast<uintptr_t>(block) + 4095) & ~uintptr_t(4095);
    auto *buf = reinterpret_cast<ULONG *>(page + 3000); // runs across three pages
    const ULONG n = 2000;
    // Cache operations from before the request are dropped, so that an invalidate found later
    // belongs to this transfer.
    TakeCacheOps();
    ASSERT_EQ(Read(CNTCMD_READDMA, buf, n, 50000), 0);
    EXPECT_EQ(io_->io_Actual, n * 4);
    EXPECT_TRUE(Counts(buf, n, 50000));

    auto log = TakeLog();
    std::vector<ULONG> targets;
    for (const LogEntry &e : log) {
        if (e.kind != LogEntry::Kind::DmaWrite) continue;
        targets.push_back(e.offset);
        EXPECT_TRUE(e.flushed) << "the cache was maintained before the chip wrote: " << Describe(e);
    }
    // The 8000 bytes split at the page boundaries into 1096, 4096 and 2808, and each piece is one
    // write by the chip.
    ASSERT_EQ(targets.size(), 3u) << Describe(log);
    EXPECT_EQ(WrittenValues(log, "first", 0, CNTR_DMA_ADDRESS), targets) << "one run per fragment";
    // The first piece is 4096 - 3000 = 1096 bytes long. Were the second to begin right behind it,
    // the pages would not be scattered and the test would prove nothing.
    EXPECT_NE(targets[0] + (4096 - (reinterpret_cast<uintptr_t>(buf) & 4095)), targets[1]);
    bool invalidated = false;
    for (const tavro::CacheOp &op : TakeCacheOps())
        invalidated = invalidated || CacheOpCovers(op, buf, n * 4, CACRF_InvalidateD);
    EXPECT_TRUE(invalidated) << "what the chip wrote is dropped from the cache at the end";
    IExec->FreeVec(block);
}

TEST_F(CounterDriver, BadRequestsAreRefusedBeforeTheChipIsTouched) {
    ULONG v[2];
    io_->io_Command = CNTCMD_READ;
    io_->io_Data = v;
    // Values are four bytes each, so 6 bytes are no whole number of them.
    io_->io_Length = 6;
    EXPECT_EQ(IExec->DoIO(reinterpret_cast<IORequest *>(io_)), IOERR_BADLENGTH);
    // One byte past an aligned array is an address where no ULONG can lie, and the DMA command
    // refuses it.
    EXPECT_EQ(Read(CNTCMD_READDMA, reinterpret_cast<ULONG *>(reinterpret_cast<UBYTE *>(v) + 1), 1, 0),
              IOERR_BADADDRESS);
    io_->io_Command = 0x7777;
    EXPECT_EQ(IExec->DoIO(reinterpret_cast<IORequest *>(io_)), IOERR_NOCMD);
    EXPECT_EQ(first_->Made(), 0u);
}

// Each fault, the command it shows under, and where the driver ends up.
struct FaultCase {
    const char *name;
    UWORD command;
    // Runs on the first card before the request is sent. The refused DMA is a setting of the test
    // system and not of the card, so that case ignores its argument.
    std::function<void(CounterChip &)> inject;
    BYTE error;
    ULONG actualValues; // of 8 asked
    // Chooses the bounds for the wait on the E-clock: from the timeout to less than a second more,
    // or less than one second in all.
    bool timesOut;
};

class CounterFaults : public CounterDriver, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CounterFaults, TakeTheDriverDownItsErrorPath) {
    const FaultCase &c = GetParam();
    // The fault is in place before the clocks are read and the request goes out, so the whole
    // request runs under it.
    c.inject(*first_);
    ULONG freq;
    // The E-clock gives the time the driver lives by, with `freq` ticks to the second. The steady
    // clock beside it measures what the test really takes.
    UQUAD eclock = EClock(&freq);
    unsigned long unclaimed = tavro::UnclaimedInterrupts(first_->Line());
    auto realStart = std::chrono::steady_clock::now();
    ULONG v[8] = {};
    EXPECT_EQ(Read(c.command, v, 8, 300), c.error);
    EXPECT_EQ(io_->io_Actual, c.actualValues * 4);
    EXPECT_TRUE(Counts(v, c.actualValues, 300));
    UQUAD waited = EClock() - eclock;
    if (c.timesOut) {
        EXPECT_GE(waited, UQUAD(freq) * COUNTER_TIMEOUT_SECONDS) << "the deadline passed on the E-clock";
        EXPECT_LT(waited, UQUAD(freq) * (COUNTER_TIMEOUT_SECONDS + 1));
        auto real = std::chrono::steady_clock::now() - realStart;
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(real).count(), 3000) << "at once in real time";
    } else {
        EXPECT_LT(waited, UQUAD(freq));
    }
    // Taking the log empties it, so these are the control writes of the faulty read alone and not
    // of the good one at the end.
    auto control = WrittenValues(TakeLog(), "first", 0, CNTR_CONTROL);
    if (c.error == CNTERR_DMA) {
        EXPECT_TRUE(control.empty()) << "the chip was never started";
    } else if (c.error > 0) {
        // Positive errors are the driver's own. Whatever it wrote to the control register before,
        // the last write must be the reset, or the chip would be left running for the next
        // request.
        ASSERT_FALSE(control.empty());
        EXPECT_EQ(control.back(), ULONG(CNTRF_RESET)) << "the driver stopped the chip";
    }
    if (std::string(c.name) == "spurious") {
        // The case injects two interrupts that the driver's server does not claim. The driver
        // counts them, and so does the line.
        EXPECT_EQ(Spurious(), 2u) << "declined by the server";
        EXPECT_EQ(tavro::UnclaimedInterrupts(first_->Line()), unclaimed + 2);
    }

    // Once the fault is gone the same unit works again.
    first_->faults = Faults();
    first_->ThawRegisters();
    SetDmaRefused(false);
    EXPECT_EQ(Read(c.command, v, 8, 20), 0);
    EXPECT_TRUE(Counts(v, 8, 20));
}

// A case's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores. In the short_data case the chip holds back 3 of 8 values, hence the 5 expected.
INSTANTIATE_TEST_SUITE_P(
    EachFault, CounterFaults,
    ::testing::Values(
        FaultCase{"stuck_busy_interrupt", CNTCMD_READ, [](CounterChip &c) { c.faults.stuckBusy = true; },
                  CNTERR_TIMEOUT, 0, true},
        FaultCase{"stuck_busy_polled", CNTCMD_READPOLLED, [](CounterChip &c) { c.faults.stuckBusy = true; },
                  CNTERR_TIMEOUT, 0, true},
        FaultCase{"no_interrupt", CNTCMD_READ, [](CounterChip &c) { c.faults.noInterrupt = true; }, CNTERR_TIMEOUT, 0,
                  true},
        FaultCase{"error_status_interrupt", CNTCMD_READ, [](CounterChip &c) { c.faults.errorStatus = true; },
                  CNTERR_DEVICE, 0, false},
        FaultCase{"error_status_polled", CNTCMD_READPOLLED, [](CounterChip &c) { c.faults.errorStatus = true; },
                  CNTERR_DEVICE, 0, false},
        FaultCase{"short_data", CNTCMD_READ, [](CounterChip &c) { c.faults.shortData = 3; }, CNTERR_SHORT, 5, false},
        FaultCase{"frozen_status", CNTCMD_READPOLLED,
                  [](CounterChip &c) { c.FreezeRegister(0, CNTR_STATUS); }, CNTERR_TIMEOUT, 0, true},
        FaultCase{"spurious", CNTCMD_READ, [](CounterChip &c) { c.faults.spuriousInterrupts = 2; }, 0, 8, false},
        FaultCase{"dma_refused", CNTCMD_READDMA, [](CounterChip &) { SetDmaRefused(true); }, CNTERR_DMA, 0, false}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

} // namespace
