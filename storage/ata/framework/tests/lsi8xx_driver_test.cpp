// lsi8xxscsi.device opened by name against the 53C8xx model: the bus scan and its rules,
// what each bus event makes of a command, block transfers in READ(10)/WRITE(10) pieces,
// NOT READY retries on virtual time, the request checks, the custom command, the PCI ID
// override, one adapter only, and a FAT image made by Debian's tools read and written
// through a SCSI disk.
#include "driver_fixture.h"
#include <lsi53c8xx/lsi53c8xx_chip.h>
#include <algorithm>
#include <cstring>

namespace {

using namespace ata_test;

// Where the driver's program has its phase dispatcher and its reselection block.
constexpr ULONG kDispatch = 0x208, kReselection = 0x400;

// Fixture for the SCSI driver: it keeps DriverTest's request helpers but swaps in its own device
// name and chip models. A test attaches its targets to an adapter first, since the bus is scanned
// while the first Opened or Open call starts the driver.
class Lsi : public DriverTest {
protected:
    // This hides the base class's function of the same name, so the base's installation of the
    // other driver does not run for these tests.
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(LSI8XXSCSI_FILE, "Devs/lsi8xxscsi.device");
        tavro::testing::InstallModule(NONVOLATILE_FILE, "Libs/nonvolatile.library");
    }
    void SetUp() override {
        DriverTest::SetUp();
        // Open and Loaded read device_ at each call, so the name has to be in place before a
        // test's first open.
        device_ = "lsi8xxscsi.device";
    }
    void TearDown() override {
        // The base closes the requests and ends the hardware test while the chip models still
        // exist; the adapters go last for that reason.
        DriverTest::TearDown();
        adapters_.clear();
    }
    Lsi53c8xx &Adapter(UBYTE slot = 6, UWORD deviceId = LSI_DEVICE_ID) {
        // Call it before the driver starts. Each chip is held by pointer, so a reference returned
        // earlier stays good when a second adapter makes the vector grow.
        adapters_.push_back(std::make_unique<Lsi53c8xx>("lsi", Lsi53c8xx::Placement{0, slot, 0, 0},
                                                         Lsi53c8xx::Options{deviceId, 0x26}));
        EXPECT_NE(adapters_.back()->Pci(), nullptr);
        return *adapters_.back();
    }
    // A disk whose blocks each start with their number.
    static ScsiBusTarget &Disk(Lsi53c8xx &chip, int id, ULONG blocks = 0x4000, ULONG blockSize = 512,
                               ScsiTarget::Identity identity = ScsiTarget::Identity()) {
        auto image = std::make_unique<DiskImage>(blocks, blockSize);
        std::vector<UBYTE> b(blockSize);
        // The number is two bytes, high byte first: block 300 starts with 01 2C. Just the first
        // 1024 blocks are numbered, so a test that checks block numbers has to stay below that.
        for (ULONG n = 0; n < blocks && n < 1024; n++) {
            b[0] = UBYTE(n >> 8);
            b[1] = UBYTE(n);
            image->Write(n, 1, b.data());
        }
        auto target = std::make_unique<ScsiTarget>(ScsiTarget::Kind::Disk, identity);
        target->InsertMedium(std::move(image));
        return *chip.Attach(id, std::move(target));
    }
    // The block commands a target received since the last take: (opcode, block, count).
    static std::vector<std::array<ULONG, 3>> Blocks(ScsiBusTarget &t) {
        std::vector<std::array<ULONG, 3>> v;
        // Taking empties the target's record, so a test calls TakeCommands once after opening to
        // drop what the scan sent. The address is bytes 2 to 5 and the count bytes 7 and 8, high
        // byte first: 28 00 00 00 01 00 00 00 2C 00 becomes (0x28, 256, 44).
        for (auto &c : t.TakeCommands())
            if (c[0] == 0x28 || c[0] == 0x2A)
                v.push_back({c[0], ULONG(c[2]) << 24 | ULONG(c[3]) << 16 | ULONG(c[4]) << 8 | c[5], ULONG(c[7]) << 8 | c[8]});
        return v;
    }
    // The addresses SCRIPTS were started at since the last take, from the program's start.
    static std::vector<ULONG> Starts() {
        // The first start since the last take serves as the base, so it must be a start at the
        // program's beginning. Writes of P and P + 0x208 come back as 0 and 0x208; with no start
        // logged the list is empty.
        std::vector<ULONG> v = WrittenValues(TakeLog(), "lsi", 1, LSI_DSP);
        ULONG first = v.empty() ? 0 : v[0];
        for (ULONG &a : v) a -= first;
        return v;
    }
    static int Count(const std::string &log, const std::string &line) {
        int n = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) n++;
        return n;
    }
    std::vector<std::unique_ptr<Lsi53c8xx>> adapters_;
};

// ---- The bus scan

TEST_F(Lsi, AFreeIdEndsInASilentSelectionTimeoutWithTheLedOff) {
    Lsi53c8xx &chip = Adapter();
    Disk(chip, 0);
    IOStdReq *io = Opened(0);
    // The message in Opened calls DebugTake too, but gtest evaluates it on a failure alone, so
    // after a good open the start-up log is still here to take.
    std::string log = tavro::DebugTake();
    EXPECT_TRUE(Has(log, "[lsi8xxscsi/scsi_scan] Scanning SCSI bus...\n")) << log;
    EXPECT_TRUE(Has(log, "  Device 0: (0:0) Vendor: TAVRO Prod.: VIRTUAL DISK Rev: 1.0\n            Type: Hard Disk\n"));
    EXPECT_TRUE(Has(log, "[lsi8xxscsi/ide_initchip] Waiting for devices to spin up..\n"));
    EXPECT_FALSE(Has(log, "Selection Timeout")) << "quiet without verbose";
    EXPECT_FALSE(Has(log, "SCSI Error")) << log;
    EXPECT_FALSE(chip.LedOn());
    EXPECT_EQ(UnitOf(io)->type, TYPE_ATA);
    // The capacity is a count of blocks, one more than the last address, 0x3FFF, that READ
    // CAPACITY gives.
    EXPECT_EQ(UnitOf(io)->capacity, 0x4000u);
    EXPECT_EQ(UnitOf(io)->block_size, 512u);
    EXPECT_TRUE(UnitOf(io)->flags & 0x200);
    // Each adapter has 16 unit numbers, so 16 would be ID 0 of a second one. Numbers up to 63 are
    // valid and fail as an unanswered selection, while 64 is refused as a number.
    EXPECT_EQ(Open(Request(), 1), HFERR_SelTimeout);
    EXPECT_EQ(Open(Request(), 16), HFERR_SelTimeout) << "no second adapter";
    EXPECT_EQ(Open(Request(), 63), HFERR_SelTimeout);
    EXPECT_EQ(Open(Request(), 64), TDERR_BadUnitNum);
}

TEST_F(Lsi, WithVerboseEachFreeIdShowsItsSelectionTimeout) {
    // The settings are read once, at start-up, so they have to be stored before the first open.
    Settings("lsi8xxscsi_verbose=1\n");
    Lsi53c8xx &chip = Adapter();
    Disk(chip, 0);
    Opened(0);
    std::string log = tavro::DebugTake();
    // Fifteen is the sixteen IDs, 0 to F, less the one where the disk answers; the adapter's own
    // ID 7 is not taken off that sum.
    EXPECT_EQ(Count(log, " Selection Timeout\n"), 15) << log;
    EXPECT_TRUE(Has(log, "[lsi8xxscsi/execute_script] ID: F Selection Timeout\n"));
    EXPECT_TRUE(Has(log, "[lsi8xxscsi/init_port] 1 device(s) on port\n"));
    EXPECT_FALSE(chip.LedOn());
}

TEST_F(Lsi, TheScanKeepsTypesByTheirRulesAndTrimsTheTexts) {
    Lsi53c8xx &chip = Adapter();
    ScsiTarget::Identity blank, none, qualified, scanner;
    // Eight blanks fill the whole vendor field of an INQUIRY answer, so trimming has to cope with
    // a text that has no other character.
    blank.vendor = "        ";
    none.deviceType = 0x1F;
    qualified.qualifier = 1;
    qualified.vendor = " MY  CO";
    qualified.product = "  INNER  BLANKS";
    scanner.deviceType = 6;
    Disk(chip, 0, 64, 512, blank);
    Disk(chip, 1, 64, 512, none);
    Disk(chip, 2, 64, 512, qualified);
    chip.Attach(3, Lsi53c8xx::CdDrive()); // no disc
    ScsiBusTarget &never = Disk(chip, 4);
    // The count is set before the medium goes in, and inserting the medium starts the series of
    // refusals. Thirty is more than the first try and its ten retries can use up, so this disk
    // stays not ready for the whole scan.
    never.Target().becomingReady = 30;
    never.Target().InsertMedium(std::make_unique<DiskImage>(64, 512));
    Disk(chip, 5, 64, 512, scanner);
    Disk(chip, 6).shortBy = 20; // an INQUIRY answer that ends inside the product text
    // The clock is read before the first open because the scan, with its waits, runs inside that
    // call.
    UQUAD start = EClock();
    IOStdReq *io = Opened(0);
    // Taken once and kept: the checks on the log further down all look at this one scan, and the
    // later opens do not scan again.
    std::string log = tavro::DebugTake();
    EXPECT_STREQ(UnitOf(io)->model, "") << "eight blanks";
    EXPECT_EQ(Open(Request(), 1), HFERR_SelTimeout) << "type 0x1F is no device";
    IOStdReq *q = Opened(2);
    // The unit record is shared with the ATA drivers, so the INQUIRY vendor text is found in model
    // and the product text in serial.
    EXPECT_STREQ(UnitOf(q)->model, "MY  CO") << "inner blanks stay";
    EXPECT_STREQ(UnitOf(q)->serial, "INNER  BLANKS");
    EXPECT_EQ(UnitOf(q)->scsi_type, 0) << "recorded by its type, qualifier apart";
    IOStdReq *cd = Opened(3);
    EXPECT_EQ(UnitOf(cd)->type, TYPE_ATAPI);
    EXPECT_EQ(UnitOf(cd)->flags & (UNITF_REMOVABLE | UNITF_ATAPI), ULONG(UNITF_REMOVABLE | UNITF_ATAPI));
    EXPECT_EQ(UnitOf(cd)->change_count & 1, 0u) << "no disc";
    EXPECT_TRUE(Has(log, "  Device 3: (3:0) Vendor: TAVRO Prod.: VIRTUAL CD Rev: 1.0\n            Type: Removable CD ROM\n"));
    // The target does answer selection, but the scan drops it, so opening it gives the same error
    // as an ID with nothing attached.
    EXPECT_EQ(Open(Request(), 4), HFERR_SelTimeout) << "a disk that never becomes ready";
    EXPECT_TRUE(Has(log, "[lsi8xxscsi/execute_cmd] Target 4 not ready, 10 retried\n"));
    // Command 00 is TEST UNIT READY, the command that still failed when the retries ran out.
    EXPECT_TRUE(Has(log, "[lsi8xxscsi/scsi_print_error] SCSI Error: Target 4 LUN 0 Command 00\n"));
    EXPECT_GT(Seconds(start), 5.0) << "ten retries about half a second apart, after the spin-up";
    IOStdReq *s = Opened(5);
    EXPECT_EQ(UnitOf(s)->scsi_type, 6);
    EXPECT_TRUE(Has(log, "            Type: Scanner\n"));
    IOStdReq *brief = Opened(6);
    EXPECT_STREQ(UnitOf(brief)->model, "TAVRO");
    EXPECT_STREQ(UnitOf(brief)->serial, "") << "nothing of the answer before it";
}

// ---- Commands on the bus

TEST_F(Lsi, BusEventsEndCommandsWithTheirStatusCodes) {
    Lsi53c8xx &chip = Adapter();
    ScsiBusTarget &shortData = Disk(chip, 0), &disconnects = Disk(chip, 1), &badMessage = Disk(chip, 2),
                  &longMessage = Disk(chip, 3), &drops = Disk(chip, 4);
    IOStdReq *units[5];
    // The units are opened while their targets still behave. The faults are set afterwards, one
    // kind to a target, so the scan finds all five and one case does not disturb another.
    for (int u = 0; u < 5; u++) units[u] = Opened(u);
    UBYTE *buffer = Aligned(4096);
    tavro::DebugTake();
    TakeLog();

    // A target sending less than asked: one retry from the dispatcher, then completion
    // with the bytes that came.
    shortData.shortBy = 100;
    // READ(10) of one block at address 5. With shortBy at 100 the target sends 512 - 100 = 412
    // bytes, and a short answer is still a success with status 0.
    std::vector<UBYTE> read10 = {0x28, 0, 0, 0, 0, 5, 0, 0, 1, 0};
    SCSICmd cmd = Cdb(read10, buffer, 512);
    EXPECT_EQ(Scsi(units[0], cmd), 0);
    EXPECT_EQ(cmd.scsi_Status, 0);
    EXPECT_EQ(cmd.scsi_Actual, 412u) << "what the target sent";
    EXPECT_EQ(buffer[1], 5);
    EXPECT_EQ(Starts(), (std::vector<ULONG>{0, kDispatch}));

    // DISCONNECT, then the target reselects: the driver restarts at the reselection block.
    disconnects.disconnect = true;
    // Two blocks from byte 7 * 512, so block 7 fills the first half of the buffer and block 8 the
    // second, whose number byte is at 513. Both must arrive although the target left the bus in
    // between.
    EXPECT_EQ(Do(units[1], CMD_READ, buffer, 1024, 7 * 512), 0);
    EXPECT_EQ(buffer[1], 7);
    EXPECT_EQ(buffer[513], 8);
    EXPECT_EQ(Starts(), (std::vector<ULONG>{0, kReselection}));

    // Each case puts a message of its own in place of the target's usual one. The second is an
    // extended message (first byte 01) whose length byte announces 8 bytes, one more than the 7
    // the driver's text names.
    struct Case {
        ScsiBusTarget *target;
        int unit;
        std::vector<UBYTE> message;
        const char *text;
    } cases[] = {
        {&badMessage, 2, {0x05}, "     Cntrl: MSG received Error\n"},
        {&longMessage, 3, {0x01, 8, 1, 2, 3, 4, 5, 6, 7}, "     Cntrl: MSG in over 7 bytes\n"},
    };
    for (const Case &c : cases) {
        // The message stays set on that target, which is harmless to the next case because it uses
        // another unit.
        c.target->message = c.message;
        EXPECT_EQ(Do(units[c.unit], CMD_READ, buffer, 512, 0), TDERR_NotSpecified) << c.text;
        EXPECT_TRUE(Has(tavro::DebugTake(), c.text)) << c.text;
    }
    // A CHECK CONDITION whose REQUEST SENSE fails stays a failure, without retries.
    drops.dropAfterOpcode = 0x03;
    // The new medium makes the next command end in CHECK CONDITION, and the driver then sends
    // REQUEST SENSE (opcode 03), where the target drops off the bus. With no sense data the key
    // reads 0, which is not a reason to retry.
    drops.Target().becomingReady = 1;
    drops.Target().InsertMedium(std::make_unique<DiskImage>(64, 512));
    EXPECT_EQ(Do(units[4], CMD_READ, buffer, 512, 0), TDERR_NotSpecified);
    std::string sensed = tavro::DebugTake();
    EXPECT_TRUE(Has(sensed, "[lsi8xxscsi/execute_cmd] Request_sense sense key 0 ASC 0 ASCQ 0\n")) << sensed;
    EXPECT_FALSE(Has(sensed, "not ready, retry"));

    // Turning the opcode trigger off leaves dropAfterCommand as the one cause of the next failure.
    drops.dropAfterOpcode = -1;
    drops.dropAfterCommand = true;
    EXPECT_EQ(Do(units[4], CMD_READ, buffer, 512, 0), TDERR_NotSpecified);
    std::string log = tavro::DebugTake();
    EXPECT_TRUE(Has(log, "[lsi8xxscsi/execute_script] ID: 4 Unexpected Disconnect\n")) << log;
    EXPECT_TRUE(Has(log, "     Cntrl: SCSI unexpected disconnect\n"));
    EXPECT_FALSE(chip.LedOn());
    IExec->FreeVec(buffer);
}

TEST_F(Lsi, WithoutInterruptsTheTaskQueriesTheChipAndAStalledTargetTimesOut) {
    // The shortened timeout bounds the wait for the stalled target below; the test allows 4
    // virtual seconds for the whole command.
    Settings("lsi8xxscsi_timeout=1\n");
    Lsi53c8xx &chip = Adapter();
    ScsiBusTarget &disk = Disk(chip, 0);
    IOStdReq *io = Opened(0);
    UBYTE *buffer = Aligned(1024);
    tavro::DebugTake();
    // Set after the open, so the scan has run with interrupts and just the commands from here on
    // have to find their end without one.
    chip.faults.noInterrupt = true;
    EXPECT_EQ(Do(io, CMD_READ, buffer, 1024, 9 * 512), 0);
    EXPECT_EQ(buffer[1], 9);
    EXPECT_EQ(buffer[513], 10);
    EXPECT_TRUE(Has(tavro::DebugTake(), "[lsi8xxscsi/execute_script] <- here\n"));
    // The status codes come the same way.
    disk.message = {0x05};
    EXPECT_EQ(Do(io, CMD_READ, buffer, 512, 0), TDERR_NotSpecified);
    EXPECT_TRUE(Has(tavro::DebugTake(), "     Cntrl: MSG received Error\n"));
    // Message 00 is COMMAND COMPLETE, the normal end of a command. It is put back so that the
    // stall is the one thing wrong in the next case.
    disk.message = {0x00};

    // A target that never asks for more: the command ends instead of hanging the task.
    chip.faults.noInterrupt = false;
    // Interrupts work again here, so the failure comes from the silent target and not from a lost
    // interrupt.
    disk.stallAfterCommand = true;
    UQUAD start = EClock();
    EXPECT_EQ(Do(io, CMD_READ, buffer, 512, 0), TDERR_NotSpecified);
    std::string log = tavro::DebugTake();
    EXPECT_TRUE(Has(log, "[lsi8xxscsi/execute_script] ID: 0 no answer from the chip, command aborted\n")) << log;
    EXPECT_TRUE(Has(log, "     Cntrl: SCSI Handshake Timeout\n"));
    EXPECT_LT(Seconds(start), 4.0);
    disk.stallAfterCommand = false;
    EXPECT_EQ(Do(io, CMD_READ, buffer, 512, 512), 0) << "the next command runs";
    EXPECT_EQ(buffer[1], 1);
    IExec->FreeVec(buffer);
}

// ---- Transfers

TEST_F(Lsi, BlockTransfersRunInPiecesOf256BlocksAndAtMost128KiB) {
    Lsi53c8xx &chip = Adapter();
    ScsiBusTarget &small = Disk(chip, 0), &large = Disk(chip, 1, 0x1000, 2048);
    IOStdReq *a = Opened(0), *b = Opened(1);
    EXPECT_EQ(UnitOf(b)->block_size, 2048u);
    std::vector<UBYTE> data(300 * 2048);
    // Drops the scan's commands from both records, so that Blocks sees the transfers alone.
    small.TakeCommands();
    large.TakeCommands();
    ASSERT_EQ(Do(a, CMD_READ, data.data(), 300 * 512, 0), 0);
    // 256 blocks of 512 bytes are exactly 128 KiB, so both limits meet here: 300 blocks go as 256
    // and 44.
    EXPECT_EQ(Blocks(small), (std::vector<std::array<ULONG, 3>>{{0x28, 0, 256}, {0x28, 256, 44}}));
    EXPECT_EQ(data[299 * 512 + 1], UBYTE(299));
    EXPECT_EQ(a->io_Actual, 300u * 512);
    ASSERT_EQ(Do(b, CMD_READ, data.data(), 300 * 2048, 0), 0);
    // With 2048-byte blocks the byte limit comes first: 128 KiB hold 64 blocks, so 300 go as four
    // pieces of 64 and one of 44.
    EXPECT_EQ(Blocks(large), (std::vector<std::array<ULONG, 3>>{
                                 {0x28, 0, 64}, {0x28, 64, 64}, {0x28, 128, 64}, {0x28, 192, 64}, {0x28, 256, 44}}));
    // Block 257 lies in the last piece, which starts at 256, so this shows that later pieces land
    // at their own place in the buffer.
    EXPECT_EQ(data[257 * 2048 + 1], UBYTE(257));

    for (ULONG i = 0; i < 300 * 512; i++) data[i] = UBYTE(i * 7 + 3);
    ASSERT_EQ(Do(a, CMD_WRITE, data.data(), 300 * 512, 1000 * 512), 0);
    EXPECT_EQ(Blocks(small), (std::vector<std::array<ULONG, 3>>{{0x2A, 1000, 256}, {0x2A, 1256, 44}}));
    std::vector<UBYTE> back(300 * 512);
    // The medium is read directly, not through the driver, so a matching mistake in the driver's
    // read path cannot hide a wrong write.
    small.Target().Medium()->Read(1000, 300, back.data());
    EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin()));

    // The checks of a packet unit before anything moves.
    EXPECT_EQ(Do(a, CMD_READ, data.data(), 512, 100), IOERR_BADADDRESS);
    EXPECT_EQ(Do(a, CMD_READ, data.data(), 100, 0), IOERR_BADLENGTH);
    // Block 0x3FFF is the disk's last, so two blocks from there end one past it.
    EXPECT_EQ(Do(a, CMD_READ, data.data(), 1024, 0x3FFF * 512), IOERR_BADLENGTH);
    // TD_READ64 takes the upper 32 bits of the byte offset from io_Actual: 512 * 2^32 bytes is
    // block 2^32, one past what a 32-bit block address can name.
    EXPECT_EQ(Do(a, TD_READ64, data.data(), 512, 0, 512), IOERR_BADADDRESS) << "past (2^32 - 1) blocks";
    // An empty record shows that the four refused requests sent no block command to the target.
    EXPECT_TRUE(Blocks(small).empty());
    EXPECT_EQ(Do(a, CMD_UPDATE), 0);
}

TEST_F(Lsi, NotReadyIsRetriedTenTimesHalfASecondApartThenFails) {
    Lsi53c8xx &chip = Adapter();
    ScsiBusTarget &disk = Disk(chip, 0);
    IOStdReq *io = Opened(0);
    std::vector<UBYTE> buffer(512);
    tavro::DebugTake();
    // The first command after the insertion meets the medium-change sense (key 6, ASC 28), the
    // following ones NOT READY (key 2, ASC 4). Twenty outlasts the ten retries, so the last sense
    // printed is a NOT READY.
    disk.Target().becomingReady = 20;
    disk.Target().InsertMedium(std::make_unique<DiskImage>(0x4000, 512));
    UQUAD start = EClock();
    EXPECT_EQ(Do(io, CMD_READ, buffer.data(), 512, 0), TDERR_NotSpecified);
    double took = Seconds(start);
    std::string log = tavro::DebugTake();
    EXPECT_TRUE(Has(log, "[lsi8xxscsi/execute_cmd] Request_sense sense key 6 ASC 28 ASCQ 0\n")) << log;
    EXPECT_TRUE(Has(log, "[lsi8xxscsi/execute_cmd] Request_sense sense key 2 ASC 4 ASCQ 1\n"));
    EXPECT_TRUE(Has(log, "[lsi8xxscsi/execute_cmd] Target 0 not ready, retry 9\n"));
    EXPECT_EQ(Count(log, " not ready, retry "), 10);
    EXPECT_TRUE(Has(log, "[lsi8xxscsi/execute_cmd] Target 0 not ready, 10 retried\n"));
    EXPECT_TRUE(Has(log, "[lsi8xxscsi/scsi_print_error] SCSI Error: Target 0 LUN 0 Command 28\n"));
    EXPECT_TRUE(Has(log, "     Sense: SK 2 (Not Ready) ASC 4 ASCQ 1\n    Status: Check condition\n"));
    // Ten waits of half a second make 5 virtual seconds. The bounds leave a little room on both
    // sides, but not enough for one wait fewer or two more.
    EXPECT_GT(took, 4.9);
    EXPECT_LT(took, 6.0);

    // Becoming ready within the retries: the read succeeds.
    disk.Target().becomingReady = 3;
    disk.Target().InsertMedium(std::make_unique<DiskImage>(0x4000, 512));
    EXPECT_EQ(Do(io, CMD_READ, buffer.data(), 512, 0), 0);
    // One retry for the medium-change sense and three for NOT READY make four; the fifth try reads
    // the block.
    EXPECT_EQ(Count(tavro::DebugTake(), " not ready, retry "), 4);
}

// ---- Requests

TEST_F(Lsi, PassThroughChecksItsCommandAndFetchesSenseAndCustomTakesOnlyPower) {
    Lsi53c8xx &chip = Adapter();
    Disk(chip, 0);
    IOStdReq *io = Opened(0);
    tavro::DebugTake();
    std::vector<UBYTE> read16(16, 0);
    read16[0] = 0x88;
    UBYTE data[512];
    SCSICmd cmd = Cdb(read16, data, 512);
    EXPECT_EQ(Scsi(io, cmd), IOERR_BADLENGTH);
    // The driver itself turns the command down for its length, yet the caller also finds status 2,
    // CHECK CONDITION, in the record.
    EXPECT_EQ(cmd.scsi_Status, 2);
    EXPECT_TRUE(Has(tavro::DebugTake(), "[lsi8xxscsi/cmd_scsidirect] scsi cmd $88 : invalid size (16 > 12)\n"));

    // More than the chip's 24-bit count: refused before anything moves.
    UBYTE *big = Aligned(4096);
    // The count is 0x8000 blocks, 32768 * 512 = 0x1000000 bytes, which agrees with the length
    // given, so the size is the one thing to object to. It is one byte over the limit. The buffer
    // has just 4096 bytes, so the refusal must come before any data moves.
    std::vector<UBYTE> read10 = {0x28, 0, 0, 0, 0, 0, 0, 0x80, 0, 0};
    cmd = Cdb(read10, big, 0x1000000);
    EXPECT_EQ(Scsi(io, cmd), IOERR_BADLENGTH);
    EXPECT_TRUE(Has(tavro::DebugTake(), "scsi cmd $28 : data size (16777216) > 16777215, not supported yet\n"));
    IExec->FreeVec(big);

    // CHECK CONDITION with autosense, through the bounce buffer (an odd buffer).
    UBYTE *sense = Aligned(64);
    // Block 0x4000 is the first one past a disk of 0x4000 blocks.
    std::vector<UBYTE> beyond = {0x28, 0, 0, 0, 0x40, 0, 0, 0, 1, 0};
    cmd = Cdb(beyond, data + 1, 512, SCSIF_READ | SCSIF_AUTOSENSE);
    // Aligned returns a multiple of 64, so one byte further is an odd address for the sense data
    // as well. The checks below therefore add 1 to each sense offset.
    cmd.scsi_SenseData = sense + 1;
    cmd.scsi_SenseLength = 32;
    EXPECT_EQ(Scsi(io, cmd), HFERR_BadStatus);
    EXPECT_EQ(cmd.scsi_Status, 2);
    // The target has 18 bytes of sense to give where 32 were asked for, and the count tells the
    // caller where the valid bytes end.
    EXPECT_EQ(cmd.scsi_SenseActual, 18) << "the bytes the target sent";
    // In fixed-format sense data the low four bits of byte 2 are the key and byte 12 is the ASC;
    // 0x21 is a block address out of range.
    EXPECT_EQ(sense[1 + 2] & 0x0F, SENSE_ILLEGAL_REQUEST);
    EXPECT_EQ(sense[1 + 12], 0x21);

    std::vector<UBYTE> inquiry = {0x12, 0, 0, 0, 36, 0};
    cmd = Cdb(inquiry, data + 3, 36);
    EXPECT_EQ(Scsi(io, cmd), 0);
    // The vendor field starts at byte 8 of the answer. The pass-through hands it over as sent,
    // with its trailing blanks, unlike the trimmed text in the unit record.
    EXPECT_EQ(memcmp(data + 3 + 8, "TAVRO   ", 8), 0);

    for (UBYTE sub : {CMDIDE_SETXFERMODE, CMDIDE_SETIRQMODE, CMDIDE_DIRECTATA, CMDIDE_DIRECTATAPI}) {
        EXPECT_EQ(Custom(io, sub, 0), IOERR_NOCMD) << int(sub);
        EXPECT_TRUE(Has(tavro::DebugTake(), "[lsi8xxscsi/cmd_custom] subcommand " + std::to_string(sub) +
                                                " (args 0, 0, 0) not handled\n"));
    }
    EXPECT_EQ(Custom(io, 0, 0), 15);
    EXPECT_EQ(Custom(io, CMDIDE_SETPOWERMODE, 4), -1);
    EXPECT_EQ(Custom(io, CMDIDE_SETPOWERMODE, 3), 0);
    EXPECT_EQ(UnitOf(io)->power_state, 0xE0);
    // Six zero bytes are TEST UNIT READY. It moves no data, so the change of power_state comes
    // from the driver's step ahead of the command.
    std::vector<UBYTE> tur(6, 0);
    cmd = Cdb(tur, nullptr, 0);
    EXPECT_EQ(Scsi(io, cmd), 0);
    EXPECT_EQ(UnitOf(io)->power_state, 0xE1) << "spun up before a SCSI command";
    IExec->FreeVec(sense);
}

TEST_F(Lsi, PassThroughTransfersAreBoundByTheCallersBuffer) {
    Lsi53c8xx &chip = Adapter();
    auto target = std::make_unique<ScsiTarget>(ScsiTarget::Kind::Disk, ScsiTarget::Identity());
    // The medium has 2^32 blocks, so a count of 2^21 + 1 from an address just over 100 lies within
    // it and the refusal cannot be put down to the disk's end.
    target->InsertMedium(std::make_unique<DiskImage>(0x100000000ull, 2048));
    // Taken before the target is handed to the chip. Moving the owning pointer leaves the target
    // where it is, so the reference still names the medium the driver works on.
    DiskImage &medium = *target->Medium();
    chip.Attach(0, std::move(target));
    // A data phase longer than the buffer ends the program without completion: -3.
    ExpectTransfersBoundByTheBuffer(Opened(0), medium, IOERR_NOCMD);
}

TEST_F(Lsi, TheOverrideTakesADeviceIdWithItsPrefix) {
    // The value is written in hexadecimal and must equal the card's device ID below; a reading
    // that stopped at the 0 before the x would not give 000C.
    Settings("lsi8xxscsi_override=0x0C\nlsi8xxscsi_verbose=1\n");
    Lsi53c8xx &chip = Adapter(6, 0x000C);
    Disk(chip, 0);
    Opened(0);
    EXPECT_TRUE(Has(tavro::DebugTake(), "[lsi8xxscsi/dev_init] Adjusted pci_prodid to 000C\n"));
}

TEST_F(Lsi, AnOverrideOutsideTheFamilyIsIgnored) {
    Settings("lsi8xxscsi_override=0x1F\nlsi8xxscsi_verbose=1\n");
    Lsi53c8xx &chip = Adapter(6, 0x001F);
    Disk(chip, 0);
    // The driver ends up looking for 000F while the card answers as 001F, so no adapter matches
    // and the open fails.
    EXPECT_NE(Open(Request(), 0), 0);
    EXPECT_TRUE(Has(tavro::DebugTake(), "[lsi8xxscsi/dev_init] Adjusted pci_prodid to 000F\n"));
}

TEST_F(Lsi, OnlyTheFirstAdapterIsServed) {
    Lsi53c8xx &first = Adapter(6), &second = Adapter(7);
    Disk(first, 0);
    ScsiBusTarget &other = Disk(second, 0);
    IOStdReq *io = Opened(0);
    EXPECT_TRUE(Has(tavro::DebugTake(), "[lsi8xxscsi/ide_initchip] 1 more adapter(s) found, only the first is served\n"));
    EXPECT_EQ(Open(Request(), 16), HFERR_SelTimeout);
    UBYTE buffer[512];
    EXPECT_EQ(Do(io, CMD_READ, buffer, 512, 0), 0);
    // This record was not taken before, so it covers the scan too: not even an INQUIRY reached the
    // second bus.
    EXPECT_TRUE(other.TakeCommands().empty()) << "the second adapter's bus is never used";
}

// ---- Debian's FAT images through a SCSI disk, and the machine description

TEST_F(Lsi, AFatImageReadsBlockForBlockAndWritesMakeTheSecondImage) {
    const std::string root = tavro::testing::TreeRoot(), filled = root + "/filled.img", empty = root + "/empty.img",
                      second = root + "/second.img", note = root + "/note.txt";
    // The unnamed stream is destroyed at the end of the statement, which writes the text out
    // before the host's tools read the file.
    std::ofstream(note) << "written through lsi8xxscsi.device\n";
    // An ASSERT inside a helper leaves just that helper, so this wrapper is what stops the test
    // when an image could not be made.
    ASSERT_NO_FATAL_FAILURE(MakeFatImages(filled, empty, second, note));
    std::ofstream(root + "/odd.img", std::ios::binary) << std::string(700, 'x');
    std::ofstream(root + "/Machine.cards") << "card lsi53c8xx 6\ndisk 2 filled.img\ndisk 7 empty.img\ndisk 5 empty.img\n"
                                              "cdrom 3\ndisk 4 odd.img\ndisk 5 filled.img\n"
                                              "disk 9 filled.img empty.img\ndisk 1x filled.img\n";
    MachineReport report = LoadMachineDescription(root + "/Machine.cards");
    EXPECT_EQ(report.errors, (std::vector<std::string>{
                                 root + "/Machine.cards:3: disk needs a SCSI ID from 0 to 15 but 7 (the adapter's)",
                                 root + "/Machine.cards:6: odd.img: 700 bytes, not a whole number of 512-byte sectors",
                                 root + "/Machine.cards:7: SCSI ID 5 is taken",
                                 root + "/Machine.cards:8: unexpected \"empty.img\" at the end of the line",
                                 root + "/Machine.cards:9: disk needs a SCSI ID from 0 to 15 but 7 (the adapter's)"}));
    // mkfs.fat counts in KiB, so its 8192 and 4096 become 16384 and 8192 blocks of 512 bytes. The
    // list follows the order of the description.
    EXPECT_EQ(report.built, (std::vector<std::string>{"lsi53c8xx card in PCI slot 6", "disk 2: filled.img (16384 blocks)",
                                                      "disk 5: empty.img (8192 blocks)", "cdrom 3: empty"}));
    IOStdReq *io = Opened(2), *blank = Opened(5);
    // The image's file name is given as the disk's product text, which the driver keeps in serial.
    EXPECT_STREQ(UnitOf(io)->serial, "filled.img");
    EXPECT_EQ(UnitOf(Opened(3))->type, TYPE_ATAPI);

    ASSERT_NO_FATAL_FAILURE(ExpectReadsBack(io, filled, "the disk reads back the file"));
    // The writes land in the host's file empty.img, so the host's own tools can judge the result
    // next. Only blocks that differ from second.img are written, which are the ones mcopy changed.
    ASSERT_NO_FATAL_FAILURE(WriteDifferingBlocks(blank, empty, second));
    // With -n the check changes nothing in the image, and its output is thrown away, so the word
    // from echo appears alone when it succeeds.
    EXPECT_EQ(Host("fsck.fat -n " + empty + " >/dev/null && echo clean"), "clean\n");
    EXPECT_EQ(Host("mtype -i " + empty + " ::/NOTE.TXT"), "written through lsi8xxscsi.device\n");
    // The description built this card, so adapters_ is empty and TearDown has nothing of it to
    // clear.
    DropMachine();
}

// Sparse image files of 2 TiB (2^32 blocks, the last address 0xFFFFFFFF) and 3 TiB (whose
// last address READ CAPACITY(10) cannot give: it answers 0xFFFFFFFF) both show the 2^32
// blocks READ(10) reaches, and their last block is read and written in place.
TEST_F(Lsi, DisksOf2TiBAndMoreShowTheBlocksTheCommandsReach) {
    const std::string root = tavro::testing::TreeRoot();
    // truncate sets a length without writing data, so the files take hardly any room and read as
    // zeros.
    ASSERT_EQ(Host("truncate -s 2T " + root + "/two.img && truncate -s 3T " + root + "/three.img"), "");
    const UQUAD last = 0xFFFFFFFFull;
    {
        // Opening for both input and output keeps the file's length; output alone would cut it to
        // nothing. The block around it closes the file before the machine description opens it.
        std::fstream f(root + "/two.img", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(last * 512));
        f << "the last block";
    }
    std::ofstream(root + "/Machine.cards") << "card lsi53c8xx 6\ndisk 0 two.img\ndisk 1 three.img\n";
    MachineReport report = LoadMachineDescription(root + "/Machine.cards");
    EXPECT_TRUE(report.errors.empty());
    EXPECT_EQ(report.built, (std::vector<std::string>{"lsi53c8xx card in PCI slot 6", "disk 0: two.img (4294967296 blocks)",
                                                      "disk 1: three.img (6442450944 blocks)"}));
    for (ULONG unit : {0u, 1u}) {
        SCOPED_TRACE(unit);
        IOStdReq *io = Opened(unit);
        // For three.img this is less than its 6442450944 blocks: the unit stops at what a 32-bit
        // block address can reach.
        EXPECT_EQ(UnitOf(io)->capacity, 0x100000000ull);
        DriveGeometry g{};
        EXPECT_EQ(Do(io, TD_GETGEOMETRY, &g, sizeof g), 0);
        // 2^32 does not fit the 32-bit field. The value stays at the largest one instead of
        // wrapping round to 0.
        EXPECT_EQ(g.dg_TotalSectors, 0xFFFFFFFFu) << "the most the record holds";
        std::vector<UBYTE> block(512);
        // The byte offset is 0x1FFFFFFFE00, passed as a low word of 0xFFFFFE00 and a high word of
        // 0x1FF.
        EXPECT_EQ(Do(io, TD_READ64, block.data(), 512, ULONG(last * 512), ULONG(last * 512 >> 32)), 0);
        if (unit == 0) {
            // The rest of the block is zeros from the sparse file, so the string ends right after
            // the text.
            EXPECT_EQ(std::string(reinterpret_cast<char *>(block.data())), "the last block");
        }
        // Thirteen bytes are the twelve letters and the closing zero, which lets the check on the
        // file compare a C string.
        memcpy(block.data(), "written back", 13);
        EXPECT_EQ(Do(io, TD_WRITE64, block.data(), 512, ULONG(last * 512), ULONG(last * 512 >> 32)), 0);
        // Two blocks starting at the last one reach one past the capacity. On three.img the file
        // goes on there, but the unit's limit still holds.
        EXPECT_EQ(Do(io, TD_READ64, block.data(), 1024, ULONG(last * 512), ULONG(last * 512 >> 32)), IOERR_BADLENGTH);
    }
    std::ifstream f(root + "/three.img", std::ios::binary);
    // Checked in the larger file itself: the block must be at 2 TiB less 512 bytes, neither at the
    // file's end nor at an address that wrapped round.
    f.seekg(std::streamoff(last * 512));
    char text[13] = {};
    f.read(text, sizeof text);
    EXPECT_STREQ(text, "written back");
    DropMachine();
}

} // namespace
