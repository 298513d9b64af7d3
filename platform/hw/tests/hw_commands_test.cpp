// The command helper of command-driven chips: a table dispatches codes (with option bits
// masked off) to handlers, a port gathers parameter bytes and hands back results, and an
// unknown code takes the chip's one error path.
#include <hw_fixture.h>
#include <tavro/hw_commands.h>
#include <tavro/hw_registers.h>

using tavro::testing::HardwareTest;
using tavro::testing::TestFunction;
using namespace tavro::hw;

namespace {

// A small controller: commands and their parameters go to the FIFO at 0 and results come
// back from it; a command written to the register at 2 takes its parameter from the
// register at 3, as a task file does.
enum : ULONG { kFifo = 0, kStatus = 1, kCommand = 2, kArgument = 3 };
// Busy and result describe the port's phase and exclude each other. The error bit comes from a
// flag of its own, so it can stand beside a waiting result, as after an unknown code.
enum : UBYTE { kBusy = 0x01, kResult = 0x02, kError = 0x04 };
// kInverted is an option bit of FILL and not a command. FILL's table entry masks codes with 0x0F,
// so 0x84 & 0x0F = 0x04 still finds it.
enum : UBYTE { kNop = 0x01, kAdd = 0x02, kFill = 0x04, kSlow = 0x05, kInverted = 0x80 };

class CalcChip : public RegisterModel {
public:
    // The port takes the same static table that the command register uses, so both ways in know
    // the same codes.
    CalcChip() : RegisterModel("calc"), port_(Commands()) {
        DeclareRegisters(0, {{kFifo, 1}, {kStatus, 1}, {kCommand, 1}, {kArgument, 1}});
        fn = AddPciFunction(TestFunction(7, 0x1234, 0x0C0D, {BarSpec::Registers(0x10, ByteOrder::Little)}), this);
    }
    ~CalcChip() override {
        // AddPciFunction may have given no function, so only one that exists is taken off the bus.
        if (fn) RemovePciFunction(fn);
    }
    PciFunction *fn = nullptr;
    std::vector<std::string> ran; // the table's names of the commands run
    ULONG argument = 0, direct = 0;

protected:
    ULONG OnRead(int, ULONG offset, bool whole) override {
        switch (offset) {
        // Reading the FIFO takes a result out of the port, so a read of only a part of the
        // register answers 0 and leaves the results where they are.
        case kFifo: return whole ? port_.Read() : 0;
        case kStatus: {
            auto phase = port_.State();
            return (phase == CommandPort<CalcChip>::Phase::Executing ? kBusy : 0) |
                   (phase == CommandPort<CalcChip>::Phase::Results ? kResult : 0) | (error_ ? kError : 0);
        }
        case kArgument: return argument;
        default: return direct;
        }
    }
    void OnWrite(int, ULONG offset, ULONG value, ULONG) override {
        switch (offset) {
        case kFifo:
            // Any byte written to the FIFO clears the error flag, even one the port then drops.
            // Commands written to the register at 2 leave the flag as it was.
            error_ = false;
            // The port refuses a byte while a pending command executes. The note puts the refusal
            // in the log, where the test looks for its words.
            if (!port_.Write(*this, UBYTE(value))) Note("busy: byte dropped");
            break;
        // A direct command goes around the port: no parameter bytes are gathered, and a handler
        // that needs one reads `argument`, which must have been written before.
        case kCommand: Commands().Run(*this, UBYTE(value)); break;
        case kArgument: argument = value; break;
        default: break;
        }
    }

private:
    static const CommandTable<CalcChip> &Commands() {
        // An entry holds the code, the name, the number of parameter bytes, the handler and, for
        // FILL alone, the mask applied to a code before it is compared. The handler after the list
        // takes what no entry matches. The table is built on first use and shared by all chips of
        // this class.
        static const CommandTable<CalcChip> table(
            {
                {kNop, "NOP", 0, &CalcChip::Nop},
                {kAdd, "ADD", 2, &CalcChip::Add},
                {kFill, "FILL", 1, &CalcChip::Fill, 0x0F},
                {kSlow, "SLOW", 1, &CalcChip::Slow},
            },
            &CalcChip::Invalid);
        return table;
    }
    void Nop(CommandCall &call) {
        ran.push_back(call.name);
        direct = argument; // as a direct command: takes its register parameter
    }
    void Add(CommandCall &call) {
        ran.push_back(call.name);
        // The sum is cut to a byte: 40 + 2 gives 42, while 200 + 100 would give 300 - 256 = 44.
        call.results = {UBYTE(call.params[0] + call.params[1])};
    }
    void Fill(CommandCall &call) {
        ran.push_back(call.name);
        // The code arrives with its option bits still in it, although the table matched it without
        // them: 0x84 fills with 0xFF and 0x04 with 0x00.
        UBYTE v = (call.code & kInverted) ? 0xFF : 0x00;
        // The parameter is the number of result bytes, so a parameter of 0 leaves no results.
        call.results.assign(call.params[0], v);
    }
    void Slow(CommandCall &call) {
        ran.push_back(call.name);
        // Marked pending, the command keeps the port executing after the handler returns. It ends
        // only with the Finish in the delayed call below.
        call.pending = true;
        After(call.params[0], [this] {
            // The result is handed over before the line is pulsed, so whoever answers the
            // interrupt finds the byte waiting.
            port_.Finish({0xAA});
            PulseLine();
        });
    }
    void Invalid(CommandCall &call) {
        ran.push_back(call.name);
        // An unknown code leaves three traces: the error flag, one result byte and an interrupt.
        // The tests check each of them.
        error_ = true;
        call.results = {0x80};
        PulseLine();
    }

    CommandPort<CalcChip> port_;
    bool error_ = false;
};

class Commands : public HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        chip_ = std::make_unique<CalcChip>();
        ASSERT_NE(chip_->fn, nullptr);
        regs_ = reinterpret_cast<UBYTE *>(chip_->fn->BarAddress(0));
        // Entries logged while the chip was plugged in are dropped, so a test sees just its own.
        TakeLog();
    }
    void TearDown() override {
        // The chip takes its PCI function off the bus in its destructor, which has to happen while
        // the fixture below still stands.
        chip_.reset();
        HardwareTest::TearDown();
    }
    // Writes the bytes, then drains the FIFO for as long as the status shows a result. It does not
    // wait for a pending command: SLOW would show busy, not result, and give an empty list.
    std::vector<UBYTE> Send(std::initializer_list<UBYTE> bytes) {
        for (UBYTE b : bytes) HwWrite8(regs_ + kFifo, b);
        std::vector<UBYTE> results;
        while (HwRead8(regs_ + kStatus) & kResult) results.push_back(HwRead8(regs_ + kFifo));
        return results;
    }
    static size_t Interrupts(const std::vector<LogEntry> &log) {
        size_t n = 0;
        for (const LogEntry &e : log) n += e.kind == LogEntry::Kind::Interrupt;
        return n;
    }
    std::unique_ptr<CalcChip> chip_;
    UBYTE *regs_ = nullptr;
};

TEST_F(Commands, ThePortGathersParametersAndGivesBackResults) {
    struct Case {
        const char *what;
        std::initializer_list<UBYTE> bytes;
        std::vector<UBYTE> results;
        const char *ran;
    };
    const Case cases[] = {
        {"no parameters, no results", {kNop}, {}, "NOP"},
        {"two parameters, one result", {kAdd, 40, 2}, {42}, "ADD"},
        {"option bits select no other command", {kFill | kInverted, 3}, {0xFF, 0xFF, 0xFF}, "FILL"},
        {"without the option", {kFill, 2}, {0x00, 0x00}, "FILL"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The chip lives through all cases of the loop, so its record of names starts afresh for
        // each.
        chip_->ran.clear();
        EXPECT_EQ(Send(c.bytes), c.results);
        EXPECT_EQ(chip_->ran, std::vector<std::string>{c.ran});
        EXPECT_EQ(HwRead8(regs_ + kStatus), 0) << "idle again, no error";
    }
    // A parameter byte alone does not run the command.
    HwWrite8(regs_ + kFifo, kAdd);
    // ADD wants two parameters and has one. The single name still in `ran` is the FILL of the last
    // case; the 2 sent next completes the command, and 1 + 2 = 3 comes back.
    HwWrite8(regs_ + kFifo, 1);
    EXPECT_EQ(chip_->ran.size(), 1u);
    EXPECT_EQ(Send({2}), std::vector<UBYTE>{3});
}

TEST_F(Commands, AnUnknownCodeTakesTheChipsErrorPath) {
    // 0x85 is SLOW's code with the option bit set. Only FILL's entry has a mask, so SLOW does not
    // match and the code counts as unknown.
    for (UBYTE code : {UBYTE(0x00), UBYTE(0x03), UBYTE(0x85), UBYTE(0xFF)}) {
        SCOPED_TRACE(int(code));
        chip_->ran.clear();
        TakeLog();
        HwWrite8(regs_ + kFifo, code);
        // The status is read before the FIFO, because taking the one result byte ends the result
        // phase.
        EXPECT_EQ(HwRead8(regs_ + kStatus), kResult | kError) << "no parameters awaited";
        EXPECT_EQ(HwRead8(regs_ + kFifo), 0x80);
        EXPECT_EQ(Interrupts(TakeLog()), 1u);
        EXPECT_EQ(chip_->ran, std::vector<std::string>{"unknown"});
    }
    // The same table serves a direct command register; it takes the default there too.
    chip_->ran.clear();
    // The argument is written first, since NOP copies it into `direct` at the moment the command
    // register is written.
    HwWrite8(regs_ + kArgument, 0x5A);
    HwWrite8(regs_ + kCommand, kNop);
    HwWrite8(regs_ + kCommand, 0x77);
    EXPECT_EQ(chip_->ran, (std::vector<std::string>{"NOP", "unknown"}));
    EXPECT_EQ(chip_->direct, 0x5Au);
    EXPECT_EQ(HwRead8(regs_ + kStatus) & kError, kError);
}

TEST_F(Commands, APendingCommandEndsLaterAndRefusesBytesMeanwhile) {
    UQUAD start = Model::Now();
    HwWrite8(regs_ + kFifo, kSlow);
    HwWrite8(regs_ + kFifo, 200); // microseconds
    EXPECT_EQ(HwRead8(regs_ + kStatus), kBusy);
    // The port is still executing SLOW, so this NOP is dropped and not kept for later: `ran` holds
    // SLOW alone at the end.
    HwWrite8(regs_ + kFifo, kNop);
    EXPECT_NE(Describe(TakeLog()).find("busy: byte dropped"), std::string::npos);
    // The wait ends on the model's clock after 100000 microseconds at the latest, so a command
    // that never finishes fails the checks below and does not hang the test.
    while ((HwRead8(regs_ + kStatus) & kBusy) && Model::Now() - start < 100000) {
    }
    EXPECT_GE(Model::Now() - start, 200u);
    EXPECT_EQ(HwRead8(regs_ + kStatus), kResult);
    EXPECT_EQ(HwRead8(regs_ + kFifo), 0xAA);
    EXPECT_EQ(Interrupts(TakeLog()), 1u);
    EXPECT_EQ(chip_->ran, (std::vector<std::string>{"SLOW"}));
    EXPECT_EQ(HwRead8(regs_ + kFifo), 0xAA) << "with no result waiting the FIFO repeats the last";
}

} // namespace
