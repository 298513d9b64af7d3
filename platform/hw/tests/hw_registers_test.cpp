// Declared register layouts: the frame splits wide and straddling accesses into the
// registers they cover and merges narrow ones, in the byte order of the window reached.
#include <hw_fixture.h>
#include <tavro/hw_registers.h>
#include <map>

using tavro::testing::HardwareTest;
using tavro::testing::TestFunction;
using namespace tavro::hw;

namespace {

// Registers of 8, 16 and 32 bits; a FIFO whose whole read takes a value out; a status
// register cleared by writing ones; bytes 0x12-0x13 belong to no register.
enum : ULONG { kA = 0x00, kB = 0x01, kC = 0x02, kD = 0x04, kFifo = 0x08, kStatus = 0x0C, kE = 0x10, kF = 0x14 };

// Puts one set of eight registers behind three windows: 0 is big-endian, 1 little-endian and 2 I/O
// ports. Values are kept as plain numbers, without byte order, and the calls arriving from the
// frame are recorded in order, so a test can check both the result and the way it was reached.
class MixedChip : public RegisterModel {
public:
    // A read is recorded with value and mask 0, and a write with whole set to true. The defaulted
    // comparison lets a test compare complete call lists.
    struct Call {
        ULONG offset;
        bool write, whole;
        ULONG value, mask;
        bool operator==(const Call &) const = default;
    };
    MixedChip() : RegisterModel("mixed") {
        // The layout is declared for all three windows before the function joins the bus.
        // REGF_ACTION on kStatus means that a partial write is passed on without first reading and
        // merging the register.
        for (int window : {0, 1, 2})
            DeclareRegisters(window, {{kA, 1}, {kB, 1}, {kC, 2}, {kD, 4}, {kFifo, 4}, {kStatus, 4, REGF_ACTION},
                                      {kE, 2}, {kF, 1}});
        fn = AddPciFunction(TestFunction(6, 0x1234, 0x0777,
                                         {BarSpec::Registers(0x100, ByteOrder::Big),
                                          BarSpec::Registers(0x100, ByteOrder::Little), BarSpec::Io(0x20)}),
                            this);
        Reset();
    }
    // The bus function refers to this model, so it is unplugged before the members are destroyed.
    // The pointer is null if plugging in was refused.
    ~MixedChip() override {
        if (fn) RemovePciFunction(fn);
    }
    void Reset() {
        // The FIFO is left out of this map because its contents live in the vector below.
        values = {{kA, 0x11}, {kB, 0x22}, {kC, 0x3344}, {kD, 0x55667788}, {kStatus, 0x00FF00FF}, {kE, 0x99AA},
                  {kF, 0xBB}};
        fifo = {0xA0A1A2A3, 0xB0B1B2B3};
        calls.clear();
    }
    PciFunction *fn = nullptr;
    std::map<ULONG, ULONG> values;
    std::vector<ULONG> fifo;
    std::vector<Call> calls;

protected:
    ULONG OnRead(int, ULONG offset, bool whole) override {
        calls.push_back({offset, false, whole, 0, 0});
        // The value goes back as a number; placing its bytes is the frame's work.
        if (offset != kFifo) return values[offset];
        if (fifo.empty()) return 0;
        ULONG v = fifo.front();
        // A partial read looks at the oldest value and leaves it there, so reading a byte at a
        // time does not lose data.
        if (whole) fifo.erase(fifo.begin());
        return v;
    }
    // The value arrives already merged to the register's width, and the mask tells which of its
    // bits the access really wrote.
    void OnWrite(int, ULONG offset, ULONG value, ULONG mask) override {
        calls.push_back({offset, true, true, value, mask});
        // Ones clear, zeros leave alone. Writing 0x000F0000 over 0x00FF00FF leaves 0x00F000FF.
        if (offset == kStatus) values[offset] &= ~value;
        else values[offset] = value;
    }
};

class Registers : public HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        // The chip needs the bus that the base class sets up, so it is built second; TearDown
        // undoes the two in the opposite order.
        chip_ = std::make_unique<MixedChip>();
        ASSERT_NE(chip_->fn, nullptr);
        big_ = reinterpret_cast<UBYTE *>(chip_->fn->BarAddress(0));
        little_ = reinterpret_cast<UBYTE *>(chip_->fn->BarAddress(1));
        port_ = chip_->fn->BarAddress(2);
        // Entries made while plugging in are dropped, so the log checks see only the test's own
        // accesses.
        TakeLog();
    }
    void TearDown() override {
        // Destroying the chip unplugs its function, which has to happen while the base fixture
        // still stands.
        chip_.reset();
        HardwareTest::TearDown();
    }
    std::unique_ptr<MixedChip> chip_;
    UBYTE *big_ = nullptr, *little_ = nullptr;
    ULONG port_ = 0;
};

// Plain accessors on the big-endian window and byte-reversed ones on the little-endian
// window both read the register's number; the bytes differ in where they sit.
TEST_F(Registers, ReadsSplitAndMergeInTheWindowsByteOrder) {
    struct Case {
        const char *what;
        ULONG offset;
        unsigned width;
        ULONG big, little;
    };
    // From offset 0 the big-endian window holds 11 22 33 44 55 66 77 88 and the little-endian one
    // 11 22 44 33 88 77 66 55, because bytes swap only inside a register. The word at 1 is
    // therefore 22 33, or 0x2233, in the first and 22 44, read reversed as 0x4422, in the second.
    // The middle of the long register gives 0x6677 in both.
    const Case cases[] = {
        {"a byte register", kB, 1, 0x22, 0x22},
        {"a word register whole", kC, 2, 0x3344, 0x3344},
        {"the first byte of a word register", kC, 1, 0x33, 0x44},
        {"the second byte of a word register", kC + 1, 1, 0x44, 0x33},
        {"a long over two bytes and a word", kA, 4, 0x11223344, 0x33442211},
        {"a word straddling a byte and a word register", kB, 2, 0x2233, 0x4422},
        {"a long straddling a word and a long register", kC, 4, 0x33445566, 0x77883344},
        {"the middle of a long register", kD + 1, 2, 0x6677, 0x6677},
        {"a long register whole", kD, 4, 0x55667788, 0x55667788},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (bool little : {false, true}) {
            UBYTE *at = (little ? little_ : big_) + c.offset;
            // Reversed accessors on the little-endian window cancel the processor's own byte
            // order, so a whole register reads as the same number through either window.
            ULONG got = c.width == 1   ? HwRead8(at)
                        : c.width == 2 ? (little ? HwRead16Rev(at) : HwRead16(at))
                                       : (little ? HwRead32Rev(at) : HwRead32(at));
            EXPECT_EQ(got, little ? c.little : c.big) << (little ? "little-endian" : "big-endian");
        }
    }
    // I/O ports move the number of little-endian bytes.
    EXPECT_EQ(pci_->InLong(port_ + kA), 0x33442211u);
    EXPECT_EQ(pci_->InWord(port_ + kB), 0x4422u);
    // The fourth byte of a little-endian long is its highest, 0x55.
    EXPECT_EQ(pci_->InByte(port_ + kD + 3), 0x55u);
    EXPECT_EQ(Describe(TakeLog()).find("no register"), std::string::npos);
}

TEST_F(Registers, NarrowWritesMergeWithTheRegisterAndWideOnesSplit) {
    struct Case {
        const char *what;
        bool little;
        ULONG offset;
        unsigned width;
        ULONG value;
        std::map<ULONG, ULONG> after; // registers that change
        std::vector<MixedChip::Call> calls;
    };
    // A byte at kD + 1 is bits 16 to 23 of the long in big-endian order and bits 8 to 15 in
    // little-endian order, which accounts for the two masks. A partly covered register is read
    // first with whole false, so the merge has no side effect, while a fully covered one is
    // written without a read. The action register gets 0x000F0000 with no read: merged, it would
    // be 0x000F00FF, and those extra ones would clear the low byte too.
    const Case cases[] = {
        {"a byte into a long, big-endian",
         false,
         kD + 1,
         1,
         0xAA,
         {{kD, 0x55AA7788}},
         {{kD, false, false, 0, 0}, {kD, true, true, 0x55AA7788, 0x00FF0000}}},
        {"a byte into a long, little-endian",
         true,
         kD + 1,
         1,
         0xAA,
         {{kD, 0x5566AA88}},
         {{kD, false, false, 0, 0}, {kD, true, true, 0x5566AA88, 0x0000FF00}}},
        {"a word over a byte and half a word, big-endian",
         false,
         kB,
         2,
         0xCCDD,
         {{kB, 0xCC}, {kC, 0xDD44}},
         {{kB, true, true, 0xCC, 0xFF}, {kC, false, false, 0, 0}, {kC, true, true, 0xDD44, 0xFF00}}},
        {"a word over a byte and half a word, little-endian",
         true,
         kB,
         2,
         0xCCDD,
         {{kB, 0xDD}, {kC, 0x33CC}},
         {{kB, true, true, 0xDD, 0xFF}, {kC, false, false, 0, 0}, {kC, true, true, 0x33CC, 0x00FF}}},
        {"a long over three registers",
         false,
         kA,
         4,
         0x01020304,
         {{kA, 0x01}, {kB, 0x02}, {kC, 0x0304}},
         {{kA, true, true, 0x01, 0xFF}, {kB, true, true, 0x02, 0xFF}, {kC, true, true, 0x0304, 0xFFFF}}},
        {"a byte of an action register leaves the rest 0",
         true,
         kStatus + 2,
         1,
         0x0F,
         {{kStatus, 0x00F000FF}},
         {{kStatus, true, true, 0x000F0000, 0x00FF0000}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cases share the chip, so values and recorded calls go back to their starting state
        // before each one.
        chip_->Reset();
        // Starting from the full set of values means that a write landing in the wrong register
        // fails the comparison as well.
        std::map<ULONG, ULONG> expected = chip_->values;
        for (auto [reg, v] : c.after) expected[reg] = v;
        UBYTE *at = (c.little ? little_ : big_) + c.offset;
        if (c.width == 1) HwWrite8(at, UBYTE(c.value));
        else if (c.width == 2) c.little ? HwWrite16Rev(at, UWORD(c.value)) : HwWrite16(at, UWORD(c.value));
        else c.little ? HwWrite32Rev(at, c.value) : HwWrite32(at, c.value);
        EXPECT_EQ(chip_->values, expected);
        EXPECT_EQ(chip_->calls, c.calls);
    }
}

TEST_F(Registers, OnlyAWholeReadHasTheReadsSideEffect) {
    EXPECT_EQ(HwRead8(big_ + kFifo + 3), 0xA3) << "a byte of the FIFO looks at the oldest value";
    // The little-endian window holds the oldest value as A3 A2 A1 A0, so its first two bytes make
    // 0xA2A3.
    EXPECT_EQ(HwRead16Rev(little_ + kFifo), 0xA2A3);
    EXPECT_EQ(chip_->fifo.size(), 2u);
    EXPECT_EQ(HwRead32(big_ + kFifo), 0xA0A1A2A3u);
    // Both windows draw on one FIFO: the big-endian read took the first value, so this one gets
    // the second.
    EXPECT_EQ(HwRead32Rev(little_ + kFifo), 0xB0B1B2B3u);
    EXPECT_TRUE(chip_->fifo.empty());

    // A wide access covering the FIFO whole takes a value; one covering it in part does not.
    chip_->fifo = {0xC0C1C2C3, 0xD0D1D2D3};
    // Ports 6 and 7 hold 66 55, the upper half of D, and the next two hold C3 C2 from the FIFO.
    // Low byte first, that is 0xC2C35566.
    EXPECT_EQ(pci_->InLong(port_ + kFifo - 2), 0xC2C35566u) << "half of D and half of the FIFO";
    EXPECT_EQ(chip_->fifo.size(), 2u);
    EXPECT_EQ(pci_->InLong(port_ + kFifo), 0xC0C1C2C3u);
    EXPECT_EQ(chip_->fifo.size(), 1u);
}

TEST_F(Registers, BytesOfNoRegisterReadZeroAndAreNoted) {
    EXPECT_EQ(HwRead16(big_ + 0x12), 0u);
    EXPECT_EQ(HwRead32(big_ + kE), 0x99AA0000u) << "the word register's part, then nothing";
    HwWrite32(big_ + kE, 0x12345678);
    // The first two bytes, 0x1234, belong to the word register; 0x5678 falls on bytes 0x12 and
    // 0x13 and is dropped.
    EXPECT_EQ(chip_->values[kE], 0x1234u);
    // The lookup uses count because indexing the map would itself create the entry.
    EXPECT_EQ(chip_->values.count(0x12), 0u);
    std::string log = Describe(TakeLog());
    EXPECT_NE(log.find("read +0x12/2 reaches bytes of no register"), std::string::npos) << log;
    EXPECT_NE(log.find("write +0x10/4 reaches bytes of no register"), std::string::npos) << log;
}

TEST_F(Registers, DeviceControlRegistersAreOneWholeRegisterPerNumber) {
    ASSERT_TRUE(chip_->MapWindow(Space::Dcr, 0x3A0, 2, ByteOrder::Big, 9));
    chip_->calls.clear();
    // Device control registers are numbered singly, so 0x3A1 is offset 1 of the window and reaches
    // kB.
    EXPECT_EQ(HwReadDCR(0x3A1), 0x22u);
    HwWriteDCR(0x3A0, 0x12345678);
    // The write carries the full 32-bit mask even though kA is one byte wide in the other windows:
    // the layouts were declared for windows 0 to 2, not for window 9.
    EXPECT_EQ(chip_->calls, (std::vector<MixedChip::Call>{{kB, false, true, 0, 0},
                                                          {kA, true, true, 0x12345678, 0xFFFFFFFF}}));
    chip_->UnmapWindow(Space::Dcr, 9);
}

// A model of its own to reach the layout's declarations.
class Declarer : public RegisterModel {
public:
    Declarer() : RegisterModel("declarer") {}
    using RegisterModel::DeclareBank;
    using RegisterModel::DeclareRegisters;
    // Returning the offset makes a read show which registers answered it.
    ULONG OnRead(int, ULONG offset, bool) override { return offset; }
    void OnWrite(int, ULONG, ULONG, ULONG) override {}
};

TEST_F(Registers, ADeclarationThatDoesNotFitChangesNothing) {
    Declarer d;
    EXPECT_TRUE(d.DeclareRegisters(0, {{0x00, 2}, {0x04, 4}}));
    // The first entry, at 8, would fit by itself. The list must be refused as a whole, which the
    // bank declared at 8 below then proves.
    EXPECT_FALSE(d.DeclareRegisters(0, {{0x08, 1}, {0x01, 1}})) << "overlaps the word at 0";
    EXPECT_FALSE(d.DeclareRegisters(0, {{0x08, 1}, {0x05, 2}})) << "inside the long at 4";
    EXPECT_FALSE(d.DeclareRegisters(0, {{0x08, 3}})) << "no such width";
    // Four registers of two bytes take 0x08, 0x0A, 0x0C and 0x0E.
    EXPECT_TRUE(d.DeclareBank(0, 0x08, 4, 2)) << "nothing of the refused lists stayed at 8";
    EXPECT_FALSE(d.DeclareBank(0, 0x0E, 2, 2)) << "the bank's last register is at 0x0E";
    EXPECT_TRUE(d.DeclareBank(0, 0x14, 4, 4));
    // The bank would need 0x10 and 0x14, and the bank before it already starts at 0x14.
    EXPECT_FALSE(d.DeclareBank(0, 0x10, 2, 4)) << "its second register is taken";
    EXPECT_TRUE(d.DeclareRegisters(0, {{0x10, 4}})) << "nothing of the refused bank stayed at 0x10";
    // The refusals above may have left entries, so they are discarded before the read is checked.
    TakeLog();
    // The registers at 8 and 0x0A return their offsets, with the lower one in the low half of the
    // result.
    EXPECT_EQ(d.ReadRegister(0, 0x08, 4), 0x000A0008u) << "two words of the bank";
    EXPECT_EQ(Describe(TakeLog()).find("no register"), std::string::npos);
}

} // namespace
