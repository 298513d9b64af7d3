// Interrupts from device models: servers by priority until one claims, level lines that
// keep interrupting until a server quiets the device, edges, stuck lines, faults, and
// software interrupts.
#include <algorithm>
#include <hw_fixture.h>
#include <string>

using tavro::testing::HardwareTest;
using namespace tavro::hw;

namespace {

// A device with one "pending" register: the line is high while it is non-zero, and a
// write of 0 acknowledges. Reads of it through the seam give the pending count.
class Pending : public Model {
public:
    // The window is 16 bytes, big-endian, at kBase, so HwRead32 and HwWrite32 on that address end
    // up in the two overrides below.
    Pending() : Model("pending") { MapWindow(Space::Memory, kBase, 0x10, ByteOrder::Big, 0); }
    ULONG ReadRegister(int, ULONG, unsigned) override { return pending; }
    // The offset is ignored and the value replaces the count rather than adding to it. The line is
    // set again on each write, so a 0 written from inside a server lowers it before that server
    // returns.
    void WriteRegister(int, ULONG, unsigned, ULONG value) override {
        pending = value;
        SetLine(pending != 0);
    }
    static constexpr ULONG kBase = 0x00DF0000;
    ULONG pending = 0;
};

// Servers of one test point at the same order string, so it records who ran and in what sequence.
struct Server {
    char name;
    bool claim;
    bool acknowledge; // write 0 to the device
    std::string *order;
    ULONG sawPending = 0;
};

// The count is read before the acknowledge, so sawPending keeps what the device held on entry. The
// return value is the claim: non-zero ends the walk through the line's servers, zero passes the
// interrupt to the next one.
ULONG RunServer(ExceptionContext *, ExecBase *sysbase, APTR data) {
    auto *s = static_cast<Server *>(data);
    *s->order += s->name;
    if (sysbase->IDNestCnt < 0) *s->order += '!'; // servers run with interrupts off
    s->sawPending = HwRead32(reinterpret_cast<APTR>(Pending::kBase));
    if (s->acknowledge) HwWrite32(reinterpret_cast<APTR>(Pending::kBase), 0);
    return s->claim;
}

// The node keeps the bare Server pointer, so the Server and the Interrupt must both stay alive
// until RemIntServer.
Interrupt Node(Server *s, BYTE pri) {
    Interrupt is{};
    is.is_Node.ln_Type = NT_EXTINTERRUPT;
    is.is_Node.ln_Pri = pri;
    is.is_Data = s;
    is.is_Code = reinterpret_cast<APTR>(RunServer);
    return is;
}

// GoogleTest builds a new fixture for each test, so the device starts with nothing pending and
// order_ starts empty.
class ModelInterrupts : public HardwareTest {
protected:
    static constexpr ULONG kLine = 90;
    void SetUp() override {
        HardwareTest::SetUp();
        dev_.AttachLine(kLine);
    }
    Pending dev_;
    std::string order_;
};

TEST_F(ModelInterrupts, TwoServersOnOneLineRunByPriorityUntilOneClaims) {
    Server low{'l', true, true, &order_}, high{'h', false, false, &order_};
    Interrupt a = Node(&low, -5), b = Node(&high, 10);
    IExec->AddIntServer(kLine, &a);
    IExec->AddIntServer(kLine, &b);
    // Later checks compare against this starting value, so the test does not need the counter to
    // begin at zero.
    unsigned long unclaimed = tavro::UnclaimedInterrupts(kLine);

    dev_.PulseLine();
    EXPECT_EQ(order_, "hl") << "the high one passes, the low one claims";
    EXPECT_EQ(tavro::UnclaimedInterrupts(kLine), unclaimed);

    low.claim = false;
    order_.clear();
    dev_.PulseLine();
    EXPECT_EQ(order_, "hl");
    EXPECT_EQ(tavro::UnclaimedInterrupts(kLine), unclaimed + 1) << "nobody claimed it";
    IExec->RemIntServer(kLine, &a);
    IExec->RemIntServer(kLine, &b);
}

TEST_F(ModelInterrupts, ALevelLineInterruptsUntilAServerAcknowledgesTheDevice) {
    // The first server neither claims nor acknowledges, so while it is alone nothing lowers the
    // line.
    Server quiet{'q', false, false, &order_}, ack{'a', true, true, &order_};
    Interrupt a = Node(&quiet, 0), b = Node(&ack, -1);
    IExec->AddIntServer(kLine, &a);
    // The raise inside the register write reaches the server only after the write: it
    // sees the device's new state.
    HwWrite32(reinterpret_cast<APTR>(Pending::kBase), 3);
    EXPECT_EQ(quiet.sawPending, 3u);
    // Each call adds one 'q', so the length is the number of rounds; the search for '!' below
    // confirms that no other character inflated it.
    size_t rounds = order_.size();
    EXPECT_GT(rounds, 4u) << "a line left high interrupts again and again";
    EXPECT_TRUE(LineMasked(kLine)) << "until the controller masks it";
    EXPECT_EQ(order_.find('!'), std::string::npos);

    IExec->AddIntServer(kLine, &b);
    order_.clear();
    HwWrite32(reinterpret_cast<APTR>(Pending::kBase), 0);
    EXPECT_FALSE(LineMasked(kLine)) << "a line that goes low is unmasked";
    HwWrite32(reinterpret_cast<APTR>(Pending::kBase), 1);
    EXPECT_EQ(order_, "qa") << "one round: the second server quieted the device";
    EXPECT_FALSE(dev_.LineHigh());
    std::string log = Describe(TakeLog());
    EXPECT_NE(log.find("masked until it goes low"), std::string::npos) << log;
    IExec->RemIntServer(kLine, &a);
    IExec->RemIntServer(kLine, &b);
}

// However deep the nesting (the nesting byte holds 127), the interrupt waits for the last
// Enable.
TEST_F(ModelInterrupts, DisableHoldsAModelsInterruptOffUntilTheLastEnable) {
    Server ack{'a', true, true, &order_};
    Interrupt a = Node(&ack, 0);
    IExec->AddIntServer(kLine, &a);
    // The expected nesting is 0, 127 and 127: at 300 the byte stops at 127, yet 299 Enables must
    // still leave interrupts off.
    for (int depth : {1, 128, 300}) {
        SCOPED_TRACE(depth);
        order_.clear();
        for (int i = 0; i < depth; i++) IExec->Disable();
        EXPECT_EQ(SysBase->IDNestCnt, std::min(depth - 1, 127));
        HwWrite32(reinterpret_cast<APTR>(Pending::kBase), 1);
        // Starting at 1 gives depth - 1 Enables, none at all for depth 1, and leaves the last one
        // for after the check.
        for (int i = 1; i < depth; i++) IExec->Enable();
        EXPECT_EQ(order_, "") << "served while still disabled";
        IExec->Enable();
        EXPECT_EQ(order_, "a");
        EXPECT_EQ(SysBase->IDNestCnt, -1);
    }
    IExec->RemIntServer(kLine, &a);
}

TEST_F(ModelInterrupts, TheNoInterruptFaultKeepsTheLineQuiet) {
    Server ack{'a', true, true, &order_};
    Interrupt a = Node(&ack, 0);
    IExec->AddIntServer(kLine, &a);
    dev_.faults.noInterrupt = true;
    HwWrite32(reinterpret_cast<APTR>(Pending::kBase), 1);
    dev_.PulseLine();
    EXPECT_EQ(order_, "");
    EXPECT_FALSE(dev_.LineHigh());
    dev_.faults.noInterrupt = false;
    // One spurious interrupt is armed here. The next write stores 0, so the server runs with the
    // line low and reads 0.
    dev_.faults.spuriousInterrupts = 1;
    HwWrite32(reinterpret_cast<APTR>(Pending::kBase), 0);
    EXPECT_EQ(order_, "a") << "a spurious interrupt follows the next register write";
    EXPECT_EQ(ack.sawPending, 0u) << "with nothing pending";
    HwWrite32(reinterpret_cast<APTR>(Pending::kBase), 0);
    EXPECT_EQ(order_, "a") << "once";
    IExec->RemIntServer(kLine, &a);
}

ULONG SoftWork(ExceptionContext *, ExecBase *, APTR data) {
    ++*static_cast<int *>(data);
    return 0;
}

TEST_F(ModelInterrupts, AModelCausesSoftwareInterrupts) {
    int runs = 0;
    Interrupt soft{};
    soft.is_Node.ln_Type = NT_EXTINTERRUPT;
    soft.is_Data = &runs;
    soft.is_Code = reinterpret_cast<APTR>(SoftWork);
    // The callback holds soft by reference, and soft points at runs, so both must outlive the 50
    // microseconds. Advancing 49 and then 1 pins the exact moment.
    dev_.After(50, [&] { dev_.CauseSoftInterrupt(&soft); });
    tavro::AdvanceClock(49);
    EXPECT_EQ(runs, 0);
    tavro::AdvanceClock(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(ModelInterrupts, APciFunctionsLineIsItsMappedInterrupt) {
    Pending card;
    FunctionSpec spec;
    spec.device = 12;
    spec.vendor = 0x126F;
    spec.deviceId = 0x0501;
    spec.interrupt = 93;
    PciFunction *fn = AddPciFunction(spec, &card);
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(card.Line(), 93u);
    PCIDevice *dev = pci_->FindDeviceTags(FDT_VendorID, 0x126F, TAG_DONE);
    EXPECT_EQ(pci_->MapInterrupt(dev), 93u);
    EXPECT_EQ(pci_->ReadConfigByte(dev, PCI_INTERRUPT_LINE), 93);
    EXPECT_EQ(pci_->ReadConfigByte(dev, PCI_INTERRUPT_PIN), 1);
    pci_->FreeDevice(dev);
    RemovePciFunction(fn);
}

} // namespace
