// The 53C8xx model through its registers, as a driver reaches it: SCRIPTS words
// assembled by hand from the chip manual's instruction format run from main memory, and
// the SCSI bus events (selection time-out, phase mismatch, disconnect and reselection,
// messages, unexpected disconnect, bus reset) raise their status bits.
#include <hw_fixture.h>
#include <lsi53c8xx/lsi53c8xx_chip.h>
#include <cstring>

using namespace tavro::hw;

namespace {

// Hand-assembled instruction words.
constexpr ULONG kMoveCommand6 = 0x0A000006;      // MOVE 6, addr, WHEN COMMAND
constexpr ULONG kMoveDataIn36 = 0x09000024;      // MOVE 36, addr, WHEN DATA_IN
constexpr ULONG kMoveDataOut512 = 0x08000200;    // MOVE 512, addr, WHEN DATA_OUT
constexpr ULONG kMoveStatus = 0x0B000001;        // MOVE 1, addr, WHEN STATUS
constexpr ULONG kMoveMsgIn = 0x0F000001;         // MOVE 1, addr, WHEN MSG_IN
constexpr ULONG kSelect2 = 0x40020000;           // SELECT 2, alternate
constexpr ULONG kSelect3 = 0x40030000;           // SELECT 3, alternate
constexpr ULONG kWaitDisconnect = 0x48000000;    // WAIT DISCONNECT
constexpr ULONG kWaitReselect = 0x50000000;      // WAIT RESELECT alternate
constexpr ULONG kClearAck = 0x60000040;          // CLEAR ACK
constexpr ULONG kMoveData8ToScratchA = 0x78345A00; // MOVE 0x5A TO SCRATCHA0
constexpr ULONG kScratchAToSfbr = 0x68340000;    // MOVE SCRATCHA0 TO SFBR
constexpr ULONG kSfbrOr3ToScratchB = 0x725C0300; // MOVE SFBR | 0x03 TO SCRATCHB0
constexpr ULONG kGpregAndFE = 0x7C07FE00;        // MOVE GPREG & 0xFE TO GPREG
constexpr ULONG kGpregOr01 = 0x7A070100;         // MOVE GPREG | 0x01 TO GPREG
constexpr ULONG kScntl2And7F = 0x7C027F00;       // MOVE SCNTL2 & 0x7F TO SCNTL2
constexpr ULONG kJump = 0x80080000;              // JUMP addr
constexpr ULONG kJumpRelative = 0x80880000;      // JUMP REL(offset)
constexpr ULONG kJumpIfNot00 = 0x80040000;       // JUMP addr, IF NOT 0x00
constexpr ULONG kJumpIfStatus = 0x830A0000;      // JUMP addr, IF STATUS
constexpr ULONG kCall = 0x88080000;              // CALL addr
constexpr ULONG kReturn = 0x90080000;            // RETURN
constexpr ULONG kInt = 0x98080000;               // INT code
constexpr ULONG kIntFly = 0x98180000;            // INTFLY code
constexpr ULONG kIntWhenNotMsgIn = 0x9F030000;   // INT code, WHEN NOT MSG_IN
constexpr ULONG kMemoryMove = 0xC0000004;        // MOVE MEMORY 4, from, to (not modelled)

class Lsi53c8xxModel : public tavro::testing::HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        chip_ = std::make_unique<Lsi53c8xx>("lsi", Lsi53c8xx::Placement{0, 5, 0, 0});
        ASSERT_NE(chip_->Pci(), nullptr);
        PciFunction *fn = chip_->Pci();
        fn->SetConfigValue(PCI_COMMAND, 2, fn->Command() | PCI_COMMAND_MASTER);
        regs_ = static_cast<UBYTE *>(reinterpret_cast<APTR>(uintptr_t(fn->BarAddress(1))));
        const TagItem tags[] = {{AVT_Type, MEMF_SHARED}, {AVT_Contiguous, TRUE}, {AVT_Alignment, 64},
                                {AVT_ClearWithValue, 0}, {TAG_DONE, 0}};
        mem_ = static_cast<UBYTE *>(IExec->AllocVecTagList(kMemory, tags));
        ASSERT_NE(mem_, nullptr);
        Write8(LSI_SCID, 0x47);
        Write8(LSI_STIME0, 0x08); // selection time-out 12.8 ms
        Write8(LSI_DIEN, 0xFF);
        Write8(LSI_SIEN0, LSI_SIST0_MA | LSI_SIST0_UDC);
        Write8(LSI_SIEN1, LSI_SIST1_STO);
        Write8(LSI_GPCNTL, 0x0E);
    }
    void TearDown() override {
        chip_.reset();
        IExec->FreeVec(mem_);
        HardwareTest::TearDown();
    }
    UBYTE Read8(ULONG r) { return HwRead8(regs_ + r, HWB_EIEIO); }
    void Write8(ULONG r, UBYTE v) { HwWrite8(regs_ + r, v, HWB_EIEIO); }
    ULONG Read32(ULONG r) { return HwRead32Rev(regs_ + r, HWB_EIEIO); }
    ULONG Phys(ULONG offset) const { return VirtualToPhysical(mem_ + offset); }
    // One instruction at a program offset, in the chip's (little-endian) order.
    void Put(ULONG offset, ULONG w0, ULONG w1 = 0) {
        for (int b = 0; b < 4; b++) {
            mem_[offset + b] = UBYTE(w0 >> (8 * b));
            mem_[offset + 4 + b] = UBYTE(w1 >> (8 * b));
        }
    }
    // Starts SCRIPTS at an offset and lets virtual time pass until they stop (or the limit).
    void Run(ULONG offset, UQUAD limit = 100000) {
        HwWrite32Rev(regs_ + LSI_DSP, Phys(offset), HWB_EIEIO);
        Settle(limit);
    }
    void Settle(UQUAD limit = 100000) {
        for (UQUAD t = 0; t < limit && chip_->ScriptsRunning(); t += 10) tavro::AdvanceClock(10);
    }
    ULONG Dsp() { return Read32(LSI_DSP) - Phys(0); }
    ScsiBusTarget &Disk(int id) {
        auto image = std::make_unique<DiskImage>(64, 512);
        std::vector<UBYTE> block(512, 0xA5);
        image->Write(3, 1, block.data());
        return *chip_->Attach(id, Lsi53c8xx::Disk(std::move(image)));
    }
    // SELECT id; the command block at kCdb; data phase; status; message; disconnect.
    void CommandProgram(ULONG select, ULONG dataMove) {
        Put(0x00, select, Phys(0x300));
        Put(0x08, kMoveCommand6, Phys(kCdb));
        Put(0x10, dataMove, Phys(kData));
        Put(0x18, kMoveStatus, Phys(kStatus));
        Put(0x20, kMoveMsgIn, Phys(kMessage));
        Put(0x28, kJumpIfNot00, Phys(0x300));
        Put(0x30, kScntl2And7F);
        Put(0x38, kClearAck);
        Put(0x40, kWaitDisconnect);
        Put(0x48, kInt, 0x600D);
        Put(0x300, kInt, 0xBAD);
    }
    void Cdb(std::initializer_list<UBYTE> bytes) { std::copy(bytes.begin(), bytes.end(), mem_ + kCdb); }

    static constexpr ULONG kMemory = 8192, kCdb = 0x800, kStatus = 0x810, kMessage = 0x818, kData = 0x1000;
    std::unique_ptr<Lsi53c8xx> chip_;
    UBYTE *regs_ = nullptr, *mem_ = nullptr;
};

TEST_F(Lsi53c8xxModel, RegisterInstructionsCallsAndInterruptsRunAsTheFormatSays) {
    Put(0x00, kGpregAndFE);
    Put(0x08, kMoveData8ToScratchA);
    Put(0x10, kScratchAToSfbr);
    Put(0x18, kSfbrOr3ToScratchB);
    Put(0x20, kCall, Phys(0x100));
    Put(0x28, kJumpRelative, 0x000010); // over the next two instructions
    Put(0x30, kInt, 0xBAD);
    Put(0x38, kInt, 0xBAD);
    Put(0x40, kIntFly, 0x77);
    Put(0x48, kInt, 0x1234);
    Put(0x100, kGpregOr01);
    Put(0x108, kReturn);
    Run(0);
    EXPECT_EQ(Read8(LSI_SCRATCHA), 0x5A);
    EXPECT_EQ(Read8(LSI_SFBR), 0x5A);
    EXPECT_EQ(Read8(LSI_SCRATCHB), 0x5B);
    EXPECT_FALSE(chip_->LedOn()) << "the subroutine switched the LED off again";
    EXPECT_EQ(Dsp(), 0x50u) << "stopped after the INT";
    EXPECT_EQ(Read32(LSI_DSPS), 0x1234u);
    UBYTE istat = Read8(LSI_ISTAT);
    EXPECT_EQ(istat & (LSI_ISTAT_DIP | LSI_ISTAT_INTF), LSI_ISTAT_DIP | LSI_ISTAT_INTF) << "INTFLY went on";
    EXPECT_TRUE(chip_->LineHigh());
    EXPECT_EQ(Read8(LSI_DSTAT), LSI_DSTAT_DFE | LSI_DSTAT_SIR);
    EXPECT_EQ(Read8(LSI_DSTAT), LSI_DSTAT_DFE) << "reading DSTAT takes the interrupt";
    Write8(LSI_ISTAT, LSI_ISTAT_INTF);
    EXPECT_EQ(Read8(LSI_ISTAT) & (LSI_ISTAT_DIP | LSI_ISTAT_INTF), 0);
    EXPECT_FALSE(chip_->LineHigh());

    // The operand of an INT stored as the processor holds it is what a plain load of DSPS reads.
    Put(0x200, kInt, 0);
    memcpy(mem_ + 0x204, "\x10\x00\x00\x00", 4);
    Run(0x200);
    EXPECT_EQ(HwRead32(regs_ + LSI_DSPS, HWB_EIEIO), 0x10000000u);
    Read8(LSI_DSTAT);

    // Instructions the model does not run stop with an illegal-instruction interrupt, and
    // the line stays low while DCNTL disables it.
    Write8(LSI_DCNTL, LSI_DCNTL_IRQD);
    Put(0x280, kMemoryMove, Phys(0x800));
    Run(0x280);
    EXPECT_FALSE(chip_->LineHigh());
    EXPECT_EQ(Read8(LSI_DSTAT), LSI_DSTAT_DFE | LSI_DSTAT_IID);
}

TEST_F(Lsi53c8xxModel, ACommandRunsThroughItsPhasesAndAFreeIdTimesOut) {
    ScsiBusTarget &disk = Disk(2);
    CommandProgram(kSelect2, kMoveDataIn36);
    Cdb({0x12, 0, 0, 0, 36, 0});
    Run(0);
    EXPECT_EQ(Read32(LSI_DSPS), 0x600Du);
    EXPECT_EQ(mem_[kStatus], 0x00);
    EXPECT_EQ(mem_[kMessage], 0x00);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(mem_ + kData + 8), 5), "TAVRO");
    EXPECT_FALSE(chip_->Connected());
    ASSERT_EQ(disk.TakeCommands().size(), 1u);

    // Out of the block move: 512 bytes of data out to block 3 (once the disk has
    // reported that its medium went in).
    std::vector<UBYTE> in;
    const UBYTE tur[6] = {};
    disk.Target().Execute(tur, {}, in);
    memset(mem_ + kData, 0x3C, 512);
    CommandProgram(kSelect2, kMoveDataOut512);
    Cdb({0x0A, 0, 0, 3, 1, 0});
    Run(0);
    EXPECT_EQ(Read32(LSI_DSPS), 0x600Du);
    std::vector<UBYTE> block(512);
    disk.Target().Medium()->Read(3, 1, block.data());
    EXPECT_EQ(block, std::vector<UBYTE>(512, 0x3C));

    // Nobody at ID 3: STO after the selection time-out of STIME0, SCRIPTS stopped.
    CommandProgram(kSelect3, kMoveDataIn36);
    HwWrite32Rev(regs_ + LSI_DSP, Phys(0), HWB_EIEIO);
    tavro::AdvanceClock(12000);
    EXPECT_EQ(Read8(LSI_ISTAT) & LSI_ISTAT_SIP, 0) << "still selecting";
    tavro::AdvanceClock(1000);
    EXPECT_FALSE(chip_->ScriptsRunning());
    EXPECT_EQ(Read8(LSI_ISTAT) & LSI_ISTAT_SIP, LSI_ISTAT_SIP);
    EXPECT_EQ(Read8(LSI_SIST0), 0);
    EXPECT_EQ(Read8(LSI_SIST1), LSI_SIST1_STO);
    EXPECT_EQ(Read8(LSI_ISTAT) & LSI_ISTAT_SIP, 0);
}

TEST_F(Lsi53c8xxModel, AShortDataPhaseIsAPhaseMismatchWithTheCountLeft) {
    ScsiBusTarget &disk = Disk(2);
    disk.shortBy = 6;
    CommandProgram(kSelect2, kMoveDataIn36);
    Cdb({0x12, 0, 0, 0, 36, 0});
    Run(0);
    EXPECT_EQ(Read8(LSI_SIST0), LSI_SIST0_MA);
    EXPECT_EQ(ULONG(Read8(LSI_DBC)) | ULONG(Read8(LSI_DBC + 1)) << 8 | ULONG(Read8(LSI_DBC + 2)) << 16, 6u);
    EXPECT_EQ(Dsp(), 0x18u) << "DSP after the move that was cut short";
    EXPECT_EQ(Read8(LSI_SBCL) & 0x07, 3) << "the target is in the STATUS phase";
    // Going on from the status block completes the command.
    Put(0x60, kJumpIfStatus, Phys(0x18));
    Put(0x68, kInt, 0xBAD);
    Run(0x60);
    EXPECT_EQ(Read32(LSI_DSPS), 0x600Du);

    // A masked mismatch sets its bit and stops SCRIPTS, but raises nothing.
    Write8(LSI_SIEN0, 0);
    Run(0);
    EXPECT_EQ(Read8(LSI_ISTAT) & LSI_ISTAT_SIP, 0);
    EXPECT_FALSE(chip_->ScriptsRunning());
    EXPECT_EQ(Read8(LSI_SIST0), LSI_SIST0_MA);
}

TEST_F(Lsi53c8xxModel, ADisconnectedTargetReselectsAndSigpEndsTheWait) {
    ScsiBusTarget &disk = Disk(2);
    disk.disconnect = true;
    disk.reselectMicros = 3000;
    Put(0x00, kSelect2, Phys(0x300));
    Put(0x08, kMoveCommand6, Phys(kCdb));
    Put(0x10, kMoveMsgIn, Phys(kMessage)); // DISCONNECT
    Put(0x18, kScntl2And7F);
    Put(0x20, kClearAck);
    Put(0x28, kWaitDisconnect);
    Put(0x30, kWaitReselect, Phys(0x300));
    Put(0x38, kMoveMsgIn, Phys(kMessage + 1)); // IDENTIFY
    Put(0x40, kClearAck);
    Put(0x48, kMoveDataIn36, Phys(kData));
    Put(0x50, kMoveStatus, Phys(kStatus));
    Put(0x58, kMoveMsgIn, Phys(kMessage + 2));
    Put(0x60, kScntl2And7F);
    Put(0x68, kClearAck);
    Put(0x70, kWaitDisconnect);
    Put(0x78, kInt, 0x600D);
    Put(0x300, kInt, 0xBAD);
    Cdb({0x12, 0, 0, 0, 36, 0});
    HwWrite32Rev(regs_ + LSI_DSP, Phys(0), HWB_EIEIO);
    tavro::AdvanceClock(1000);
    EXPECT_FALSE(chip_->Connected()) << "off the bus while it works";
    EXPECT_EQ(Dsp(), 0x38u) << "waiting for the reselection";
    EXPECT_EQ(Read8(LSI_SIST0) & LSI_SIST0_UDC, 0) << "an expected disconnect";
    Settle();
    EXPECT_EQ(Read32(LSI_DSPS), 0x600Du);
    EXPECT_EQ(mem_[kMessage], 0x04);
    EXPECT_EQ(mem_[kMessage + 1], 0x80);
    EXPECT_EQ(mem_[kMessage + 2], 0x00);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(mem_ + kData + 8), 5), "TAVRO");
    EXPECT_EQ(Read8(LSI_SSID), 0x82);

    // SIGP ends a WAIT RESELECT at its alternate address.
    Put(0x400, kWaitReselect, Phys(0x410));
    Put(0x408, kInt, 0xBAD);
    Put(0x410, kInt, 0x516);
    HwWrite32Rev(regs_ + LSI_DSP, Phys(0x400), HWB_EIEIO);
    tavro::AdvanceClock(100);
    EXPECT_TRUE(chip_->ScriptsRunning());
    Write8(LSI_ISTAT, LSI_ISTAT_SIGP);
    Settle();
    EXPECT_EQ(Read32(LSI_DSPS), 0x516u);
}

TEST_F(Lsi53c8xxModel, MessageBytesHoldAckAndATargetLeavingUnexpectedlyRaisesUdc) {
    ScsiBusTarget &disk = Disk(2);
    disk.message = {0x01, 0x01, 0x07}; // an extended message
    Put(0x00, kSelect2, Phys(0x300));
    Put(0x08, kMoveCommand6, Phys(kCdb));
    Put(0x10, kMoveStatus, Phys(kStatus));
    Put(0x18, kMoveMsgIn, Phys(kMessage));
    Put(0x20, kInt, 0x1);
    Cdb({0x00, 0, 0, 0, 0, 0});
    Run(0);
    EXPECT_EQ(mem_[kMessage], 0x01);
    EXPECT_EQ(Read8(LSI_SBCL) & 0x47, 0x47) << "ACK held in MSG_IN";
    tavro::AdvanceClock(1000);
    EXPECT_EQ(Read8(LSI_SBCL) & 0x47, 0x47) << "the target waits for ACK";
    // The next move takes the next byte; IF NOT MSG_IN sees the phase.
    Put(0x40, kMoveMsgIn, Phys(kMessage + 1));
    Put(0x48, kMoveMsgIn, Phys(kMessage + 2));
    Put(0x50, kIntWhenNotMsgIn, 0xBAD);
    Put(0x58, kInt, 0x2);
    Run(0x40);
    EXPECT_EQ(Read32(LSI_DSPS), 0x2u);
    EXPECT_EQ(mem_[kMessage + 1], 0x01);
    EXPECT_EQ(mem_[kMessage + 2], 0x07);
    // Releasing ACK after the last byte with SDU still set: the target leaves, UDC.
    Put(0x60, kClearAck);
    Put(0x68, kWaitDisconnect);
    Put(0x70, kInt, 0x3);
    Run(0x60);
    EXPECT_EQ(Read8(LSI_SIST0), LSI_SIST0_UDC);
    EXPECT_FALSE(chip_->ScriptsRunning());

    // A target dropping off after its command block: UDC too.
    disk.message = {0x00};
    disk.dropAfterCommand = true;
    CommandProgram(kSelect2, kMoveDataIn36);
    Cdb({0x12, 0, 0, 0, 36, 0});
    Run(0);
    EXPECT_EQ(Read8(LSI_SIST0), LSI_SIST0_UDC);
    EXPECT_FALSE(chip_->Connected());
}

TEST_F(Lsi53c8xxModel, ABusResetGivesUnitAttentionAndAChipResetClearsTheRegisters) {
    ScsiBusTarget &disk = Disk(2);
    std::vector<UBYTE> in;
    const UBYTE tur[6] = {};
    EXPECT_EQ(disk.Target().Execute(tur, {}, in), SCSI_CHECK_CONDITION) << "the medium was put in";
    EXPECT_EQ(disk.Target().Execute(tur, {}, in), SCSI_GOOD);
    Write8(LSI_SCNTL1, LSI_SCNTL1_RST);
    Write8(LSI_SCNTL1, 0);
    EXPECT_EQ(chip_->BusResets(), 1u);
    EXPECT_EQ(disk.Target().Execute(tur, {}, in), SCSI_CHECK_CONDITION);
    EXPECT_EQ(disk.Target().Sense()[2], SENSE_UNIT_ATTENTION);
    EXPECT_EQ(disk.Target().Sense()[12], 0x29);
    Write8(LSI_ISTAT, LSI_ISTAT_SRST);
    Write8(LSI_ISTAT, 0);
    EXPECT_EQ(Read8(LSI_SCID), 0);
    EXPECT_EQ(Read8(LSI_SIST0), 0);
}

} // namespace
