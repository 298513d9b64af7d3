// The south bridge's interval timer, counter 0: programmed through the "pci" interface's
// I/O ports, it interrupts 1193180 / count times a second of virtual time.
#include <hw_fixture.h>
#include <via686/via686_card.h>
#include <memory>

using tavro::testing::HardwareTest;
using namespace tavro::hw;

namespace {

ULONG CountRun(ExceptionContext *, ExecBase *, APTR data) {
    ++*static_cast<ULONG *>(data);
    return 0;
}

class IntervalTimerTest : public HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        Via686Card::Options options;
        options.intervalTimer = true;
        bridge_ = std::make_unique<Via686Card>("via686", PciIdeCard::Placement{0, 7, 1, 0}, options);
        server_.is_Node.ln_Type = NT_EXTINTERRUPT;
        server_.is_Data = &runs_;
        server_.is_Code = reinterpret_cast<APTR>(CountRun);
        IExec->AddIntServer(VIA_TIMER_IRQ, &server_);
        tavro::SetVirtualClock(true);
    }
    void TearDown() override {
        IExec->RemIntServer(VIA_TIMER_IRQ, &server_);
        bridge_.reset();
        HardwareTest::TearDown();
    }
    void Program(UBYTE control, UWORD count) {
        pci_->OutByte(0x43, control);
        pci_->OutByte(0x40, UBYTE(count));
        pci_->OutByte(0x40, UBYTE(count >> 8));
    }
    // Interrupts in the next `micros` of virtual time.
    ULONG RunsIn(UQUAD micros) {
        const ULONG before = runs_;
        for (UQUAD t = 0; t < micros; t += 1000) tavro::AdvanceClock(1000);
        return runs_ - before;
    }
    std::unique_ptr<Via686Card> bridge_;
    Interrupt server_ = {};
    ULONG runs_ = 0;
};

TEST_F(IntervalTimerTest, CountsAtTheInputClockDividedByTheCount) {
    EXPECT_EQ(RunsIn(100000), 0u) << "quiet until programmed";
    const struct {
        UWORD count;
        ULONG divisor, perSecond;
    } kCases[] = {{19886, 19886, 60}, {23863, 23863, 50}, {11931, 11931, 100}, {0, 65536, 18}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.count);
        Program(0x34, c.count);
        EXPECT_EQ(bridge_->Timer()->Count(), c.divisor);
        EXPECT_EQ(RunsIn(1000000), c.perSecond);
    }
}

TEST_F(IntervalTimerTest, ANewCountCountsFromWhenItIsLoadedAndOtherCountersAreLeftAlone) {
    Program(0x34, 11931); // 9999.3 us
    EXPECT_EQ(RunsIn(5000), 0u);
    Program(0x34, 11931); // loaded again halfway: the next comes a period from now
    EXPECT_EQ(RunsIn(9000), 0u);
    EXPECT_EQ(RunsIn(1000), 1u);
    pci_->OutByte(0x43, 0x74); // counter 1, at its own port: not modelled, counter 0 runs on
    pci_->OutByte(0x41, 100);
    pci_->OutByte(0x41, 0);
    EXPECT_EQ(bridge_->Timer()->Count(), 11931u);
    EXPECT_EQ(bridge_->Timer()->Control(), 0x34);
    EXPECT_EQ(RunsIn(100000), 10u);
}

} // namespace
