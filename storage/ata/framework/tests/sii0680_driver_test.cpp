// sii0680ata.device opened by name against SiI0680 cards and drive models: opening and
// unit numbering, the settings variables, the BeginIO table, interrupts and waiting on
// virtual time, the ATA command engine and the SiI0680 chip part.
#include "driver_fixture.h"
#include <devices/newstyle.h>
#include <ata/ata_regs.h>
#include <cstring>
#include <functional>
#include <exec/emulation.h>

namespace {

using namespace ata_test;

// Each test places card models on the PCI bus, attaches drive models, writes the settings
// variables and only then opens a unit, because the first successful open starts the driver and
// runs its probing once. After that, requests go through the normal device calls or through direct
// ATA commands whose record returns an error code and the registers. Results are checked from
// several sides: the driver's own unit and port structures, its debug text, the card model's
// registers and the bus log. Faults are usually switched on after the open so that start-up is not
// disturbed, and waits are measured in virtual time. The last test builds its cards from a
// description file instead.
class Sii0680 : public DriverTest {
protected:
    // A command the drive never answers: how long, in virtual seconds, until it failed.
    double SilentCommandSeconds(Sii0680Card &card, IOStdReq *io) {
        // The fault stays on when the function returns, so later commands on this card go
        // unanswered too. The command moves no data, which leaves the interrupt as the event the
        // driver waits for.
        card.faults.noInterrupt = true;
        ide_direct_cmd rec = Command(ATA_CMD_IDLE_IMMEDIATE);
        UQUAD start = EClock();
        EXPECT_EQ(Direct(io, rec, IDE_DIRECT_NODATA28, nullptr, 0), -1);
        // 255 is the code of a wait that ran out, as opposed to the engine's own step codes such
        // as 21 or 78.
        EXPECT_EQ(rec.error_code, 255);
        return Seconds(start);
    }
};

// ---- Opening and unit numbers

TEST_F(Sii0680, OpeningRefusesBadAndAbsentUnitsAndCloseNeverUnloads) {
    Card(4).Attach(0, 0, Disk());
    Settings("sii0680ata_verbose=1\n");
    IOStdReq *io = Request();
    // Two kinds of refusal are told apart. Unit 16 is outside the range of unit numbers and gives
    // TDERR_BadUnitNum, while 1 and 4 are valid numbers with nothing behind them and give
    // HFERR_SelTimeout.
    EXPECT_EQ(Open(io, 16), TDERR_BadUnitNum);
    EXPECT_EQ(Open(io, 1), HFERR_SelTimeout) << "no drive 1 on port 0";
    EXPECT_EQ(Open(io, 4), HFERR_SelTimeout) << "only one chip";
    EXPECT_TRUE(Has(tavro::DebugTake(), "[sii0680ata/find_unit] unitnum 4 invalid (!chip)\n"));
    EXPECT_EQ(Open(io, 1, IDEF_OPEN_ABSENT), 0) << "tools may open an absent position";
    EXPECT_EQ(UnitOf(io)->flags & UNITF_PRESENT, 0u);
    IExec->CloseDevice(reinterpret_cast<IORequest *>(io));

    IOStdReq *disk = Opened(0);
    ide_unit *unit = UnitOf(disk);
    EXPECT_EQ(unit->flags & (UNITF_PRESENT | UNITF_IRQ | UNITF_DMA), ULONG(UNITF_PRESENT | UNITF_IRQ | UNITF_DMA));
    EXPECT_EQ(unit->unit.unit_OpenCnt, 1);
    // The library pointer has to be taken before CloseDevice, which overwrites io_Device and
    // io_Unit with -1.
    Library *lib = reinterpret_cast<Library *>(disk->io_Device);
    IExec->CloseDevice(reinterpret_cast<IORequest *>(disk));
    EXPECT_EQ(disk->io_Device, reinterpret_cast<Device *>(-1));
    EXPECT_EQ(disk->io_Unit, reinterpret_cast<Unit *>(-1));
    EXPECT_EQ(unit->unit.unit_OpenCnt, 0);
    // Removal and a module flush are both tried while nobody has the device open. The same library
    // address, the same unit structure and no start-up banner on the next open show that the
    // driver stayed resident with its state intact.
    IExec->RemDevice(reinterpret_cast<Device *>(lib));
    tavro::FlushModules();
    tavro::DebugTake();
    IOStdReq *again = Opened(0);
    EXPECT_EQ(reinterpret_cast<Library *>(again->io_Device), lib) << "still the same driver";
    EXPECT_EQ(UnitOf(again), unit);
    EXPECT_FALSE(Has(tavro::DebugTake(), "sii0680ata.device 53.15")) << "no second start-up";
    EXPECT_EQ(lib->lib_Version, 53);
    EXPECT_EQ(lib->lib_Revision, 15);

    // 68k callers: Open with the request in A1, the unit in D0 and the flags in D1, then
    // BeginIO and AbortIO with the request in A1.
    IOStdReq *old = Request();
    // The 68k entry points are called by their vector offsets: -6 is Open, LIB_USERDEF (-30) is
    // BeginIO and one vector further down (-36) is AbortIO. Arguments travel in the register
    // image, so a change to which register holds what would break old callers without any compile
    // error.
    Regs68k open{};
    open.a[1] = ULONG(old);
    open.d[0] = 1;
    open.d[1] = IDEF_OPEN_ABSENT;
    old->io_Device = reinterpret_cast<Device *>(lib); // as the 68k OpenDevice sets it
    EXPECT_EQ(IExec->Call68kFunction(lib, -6, &open), 0u);
    EXPECT_EQ(UnitOf(old)->unit_num, 1) << "position 1 of port 0, never configured";
    // Both requests must lead to the same port structure, so the position opened by the 68k call
    // is the neighbour of the drive opened natively.
    EXPECT_EQ(UnitOf(old), UnitOf(again)->port->units[1]);
    old->io_Command = TD_CHANGESTATE;
    old->io_Flags = IOF_QUICK;
    Regs68k begin{};
    begin.a[1] = ULONG(old);
    IExec->Call68kFunction(lib, LIB_USERDEF, &begin);
    EXPECT_EQ(old->io_Error, 0);
    EXPECT_EQ(old->io_Actual, 1u) << "no medium at an absent position";
    // The request in A1 has already been answered, so there is nothing to abort, and the call
    // returns 0.
    EXPECT_EQ(IExec->Call68kFunction(lib, LIB_USERDEF - LIB_VECTSIZE, &begin), 0u);
}

TEST_F(Sii0680, UnitNumbersAreChipPortDriveAndTheSearchStopsAtTheFirstMissingChip) {
    Card(4);
    Card(6).Attach(1, 0, Disk());
    Settings("sii0680ata_verbose=1\n");
    // A unit number is chip * 4 + port * 2 + drive, so chip 1, port 1, drive 0 is 1 * 4 + 1 * 2 +
    // 0 = 6. The card in slot 4 has no drives but still counts as chip 0; skipping it would
    // renumber the units behind it.
    IOStdReq *io = Opened(6);
    std::string log = tavro::DebugTake();
    ide_unit *unit = UnitOf(io);
    EXPECT_EQ(unit->unit_num, 6);
    EXPECT_EQ(unit->port->port_num, 1);
    EXPECT_EQ(unit->port->chip->chip_num, 1);
    EXPECT_EQ(unit->dev_bits, 0);
    EXPECT_EQ(unit->port->units[0], unit);
    EXPECT_TRUE(Has(log, "[sii0680ata/dev_init] Found chip #0\n"));
    EXPECT_TRUE(Has(log, "[sii0680ata/dev_init] Found chip #1\n"));
    EXPECT_FALSE(Has(log, "Found chip #2"));
    EXPECT_TRUE(Has(log, "[sii0680ata/init_port] Starting 'sii0680ata.device - chip 1 port 1' task\n"));
    EXPECT_NE(IExec->FindTask("sii0680ata.device - chip 1 port 1"), nullptr);
    EXPECT_EQ(IExec->FindTask("sii0680ata.device - chip 0 port 0"), nullptr) << "no drives, no task";
    IOStdReq *other = Request();
    // Unit 8 would be the first drive of chip 2, where the search found no card.
    EXPECT_EQ(Open(other, 8), HFERR_SelTimeout);
}

TEST_F(Sii0680, AChipWithoutDrivesFailsStartUpAndLeavesNothingBehind) {
    Sii0680Card &card = Card(4);
    Settings("sii0680ata_verbose=1\n");
    IOStdReq *io = Request();
    // The count is taken after the request exists, so the request does not show up as a
    // difference. The flush before the second count matters as well, since a module still loaded
    // would hold memory of its own.
    long before = tavro::LiveAllocations();
    EXPECT_NE(Open(io, 0), 0);
    EXPECT_TRUE(Has(tavro::DebugTake(), "[sii0680ata/dev_init] Nothing started, bailing out\n"));
    tavro::FlushModules();
    EXPECT_EQ(tavro::LiveAllocations(), before);
    card.Attach(0, 0, Disk());
    // The failed start must not be remembered: the same request opens unit 0 once a drive is
    // attached.
    EXPECT_EQ(Open(io, 0), 0) << "a later open starts the driver again";
}

// ---- Settings

TEST_F(Sii0680, ATimeoutOutOfRangeIsIgnoredAndSaysSo) {
    Card(4).Attach(0, 0, Disk());
    // 45 is refused and the timeout becomes 20 seconds, the same length
    // ASilentDriveTimesOutWith255AfterTheAtaTimeout measures with no setting at all.
    Settings("sii0680ata_verbose=yes\nsii0680ata_timeout=45\n");
    Opened(0);
    EXPECT_TRUE(Has(tavro::DebugTake(), "[sii0680ata/dev_init] sii0680ata_timeout : '45', adjusted ata timeout to 20\n"));
}

TEST_F(Sii0680, ATimeoutOf7sWaitsSevenSecondsOfVirtualTime) {
    Sii0680Card &card = Card(4);
    card.Attach(0, 0, Disk());
    Settings("sii0680ata_timeout=7s\n");
    // Opened(0) is an argument, so it finishes before the function body switches interrupts off.
    // Start-up and probing therefore run on a healthy card, and only the one command afterwards is
    // timed.
    EXPECT_NEAR(SilentCommandSeconds(card, Opened(0)), 7.0, 0.5);
}

TEST_F(Sii0680, AnEmptyTimeoutChangesNothingAndPrintsNothing) {
    Card(4).Attach(0, 0, Disk());
    Settings("sii0680ata_verbose=1\nsii0680ata_timeout=\n");
    Opened(0);
    // Searching for the suffix alone catches a message about the timeout from whichever driver
    // function might print it, and verbose output is on so that such a message would appear.
    EXPECT_FALSE(Has(tavro::DebugTake(), "_timeout"));
}

TEST_F(Sii0680, AForcedConfigurationIsNotProbedAndAShortOneIsIgnored) {
    Sii0680Card &first = Card(4);
    first.Attach(0, 0, Disk());
    first.Attach(1, 0, Disk());
    Sii0680Card &second = Card(6);
    second.Attach(0, 0, Disk());
    // One digit stands for each unit of the chip, in unit order: 1 is an ATA drive, 2 a packet
    // device, 0 nothing. 1200 thus forces port 0 to a disk and a packet device and port 1 to
    // empty. The suffix .2 belongs to the second chip, but 12 has two digits instead of four, so
    // that chip is scanned as if the variable were not set.
    Settings("sii0680ata_verbose=1\nsii0680ata_conf=1200\nsii0680ata_conf.2=12\n");
    IOStdReq *io = Opened(0);
    std::string log = tavro::DebugTake();
    EXPECT_TRUE(Has(log, "[sii0680ata/dev_init] Config forced in $sii0680ata_conf : 1200\n"));
    EXPECT_TRUE(Has(log, "[sii0680ata/init_port] Config forced, won't scan port 0\n"));
    EXPECT_TRUE(Has(log, "[sii0680ata/init_port] Config forced, won't scan port 1\n"));
    EXPECT_TRUE(Has(log, "[sii0680ata/init_port] Config not forced, scanning port 0...\n")) << "the second chip";
    EXPECT_FALSE(Has(log, "$sii0680ata_conf.2"));
    ide_port *port0 = UnitOf(io)->port;
    EXPECT_EQ(port0->units[1]->type, TYPE_NONE) << "forced ATAPI, but no packet device answered";
    EXPECT_NE(IExec->FindTask("sii0680ata.device - chip 0 port 0"), nullptr);
    EXPECT_EQ(IExec->FindTask("sii0680ata.device - chip 0 port 1"), nullptr) << "forced empty, though a disk is there";
    IOStdReq *other = Request();
    // Unit 2 is port 1, drive 0: its disk is attached, but the forced 0 wins. Unit 4 opens because
    // the second chip was scanned.
    EXPECT_EQ(Open(other, 2), HFERR_SelTimeout);
    EXPECT_EQ(Open(other, 4), 0);
}

TEST_F(Sii0680, ForcedTransferModesAreTrimmedToTheDrive) {
    Sii0680Card &card = Card(4);
    for (int ch : {0, 1})
        for (int d : {0, 1}) card.Attach(ch, d, Disk(0x4000, 0x3F));
    // One letter stands for each unit. Lower case counts PIO modes from a, so e is PIO 4 and a is
    // PIO 0; upper case counts UDMA modes from A, so G is UDMA 6. Z leaves the choice to the
    // driver.
    Settings("sii0680ata_xfer=eZGa\n");
    // The machine type has to be set before the first open, since that open starts the driver and
    // settles the transfer modes.
    SetMachine(3, "no automatic UDMA");
    IOStdReq *u[4];
    for (ULONG n = 0; n < 4; n++) u[n] = Opened(n);
    std::string log = tavro::DebugTake();
    EXPECT_EQ(UnitOf(u[0])->xfer_mode, IDE_XFER_PIO(4));
    EXPECT_EQ(UnitOf(u[1])->xfer_mode, IDE_XFER_PIO(4)) << "automatic: best PIO on machine type 3";
    EXPECT_EQ(UnitOf(u[2])->xfer_mode, IDE_XFER_UDMA(5));
    // UDMA codes start at 64, so the letter G asks for 64 + 6 = 70 and is cut to the drive's best,
    // 64 + 5 = 69.
    EXPECT_TRUE(Has(log, "[sii0680ata/ata_read_drive_properties] xfer mode 70 asked not supported by unit 2, trimmed to 69\n"));
    EXPECT_EQ(UnitOf(u[3])->xfer_mode, IDE_XFER_PIO(0));
    EXPECT_TRUE(Has(log, "[sii0680ata/ide_set_xfermode] xfer mode 8 is current, nothing changed\n"));
    // The drive model's own record is checked as well, because the unit structure alone would not
    // show that the mode was really sent.
    EXPECT_EQ(card.Channel(1).Device(0)->TransferMode(), IDE_XFER_UDMA(5));
}

TEST_F(Sii0680, LaterChipsSettingsAreReadUnderTheirSuffixedNames) {
    Card(4).Attach(0, 0, Disk());
    // The variable of a fourth chip is read although a single card is on the bus. In 0111 each
    // digit belongs to one unit, and the leading 0 switches unit 0 to polling.
    Settings("sii0680ata_verbose=1\nsii0680ata_irq.3=0000\nsii0680ata_irq=0111\n");
    IOStdReq *io = Opened(0);
    EXPECT_TRUE(Has(tavro::DebugTake(), "[sii0680ata/dev_init] IRQ modes forced in $sii0680ata_irq.3 : 0000\n"));
    EXPECT_EQ(UnitOf(io)->flags & UNITF_IRQ, 0u) << "unit 0 polls";
}

// ---- BeginIO

TEST_F(Sii0680, BeginIOAnswersCheapCommandsAtOnceAndQueuesTheRest) {
    Card(4).Attach(0, 0, Disk());
    IOStdReq *disk = Opened(0);
    IOStdReq *absent = Opened(1, IDEF_OPEN_ABSENT);
    EXPECT_EQ(Do(disk, TD_CHANGESTATE), 0);
    EXPECT_EQ(disk->io_Actual, 0u) << "a fixed disk has its medium";
    EXPECT_EQ(Do(absent, TD_CHANGESTATE), 0);
    EXPECT_EQ(absent->io_Actual, 1u);
    EXPECT_EQ(Do(absent, TD_CHANGENUM), TDERR_BadUnitNum);
    EXPECT_EQ(Do(disk, TD_CHANGENUM), 0);
    EXPECT_EQ(disk->io_Actual, 1u);
    NSDeviceQueryResult q{};
    // The answer record takes 16 bytes, so 15 is one too few. The query works at a position
    // without a drive, because it describes the driver and not the medium.
    EXPECT_EQ(Do(absent, NSCMD_DEVICEQUERY, &q, 15), IOERR_BADLENGTH);
    EXPECT_EQ(Do(absent, NSCMD_DEVICEQUERY, nullptr, 16), IOERR_BADLENGTH) << "no answer record";
    EXPECT_EQ(Do(absent, NSCMD_DEVICEQUERY, &q, 16), 0);
    EXPECT_EQ(absent->io_Actual, 16u);
    EXPECT_EQ(q.DeviceType, NSDEVTYPE_TRACKDISK);
    std::vector<UWORD> listed;
    // The command list ends with a zero word, without which callers would read past it. The
    // comparison also fixes the order, so a new command must be added here at its place in the
    // driver's list.
    for (const UWORD *c = q.SupportedCommands; *c; c++) listed.push_back(*c);
    EXPECT_EQ(listed, (std::vector<UWORD>{0x4000, 28, 2, 3, 5, 11, 10, 0xC000, 0xC001, 0xC003, 0xC002, 13, 14, 15, 9, 20,
                                          21, 22, 24, 25, 27, 26}));
    struct Case {
        UWORD command;
        BYTE error;
    } atOnce[] = {{CMD_INVALID, IOERR_NOCMD}, {CMD_RESET, IOERR_NOCMD}, {TD_REMOVE, IOERR_NOCMD}, {17, IOERR_NOCMD},
                  {CMD_CLEAR, 0},             {TD_MOTOR, 0},            {TD_SEEK, 0},            {TD_SEEK64, 0},
                  {NSCMD_TD_SEEK64, 0}};
    for (const Case &c : atOnce) EXPECT_EQ(Do(disk, c.command), c.error) << c.command;
    // The seek does nothing on a present drive, yet the presence check still comes first.
    EXPECT_EQ(Do(absent, TD_SEEK), TDERR_BadUnitNum);

    // Quick IO: answered at once means not replied; queued means replied.
    disk->io_Command = TD_READ64;
    // Length 0 at offset 0 is answered inside BeginIO. Below, only the offset changes to 512: the
    // length is still 0, but the request now goes to the queue. io_Actual is the upper half of the
    // 64-bit offset for TD_READ64, so it must be cleared or the request would point elsewhere.
    disk->io_Length = 0;
    disk->io_Offset = 0;
    disk->io_Actual = 0;
    disk->io_Flags = IOF_QUICK;
    IExec->BeginIO(reinterpret_cast<IORequest *>(disk));
    EXPECT_EQ(disk->io_Error, 0);
    EXPECT_EQ(disk->io_Flags & IOF_QUICK, IOF_QUICK);
    EXPECT_EQ(IExec->GetMsg(port_), nullptr);
    disk->io_Offset = 512;
    disk->io_Flags = IOF_QUICK;
    IExec->BeginIO(reinterpret_cast<IORequest *>(disk));
    EXPECT_EQ(disk->io_Flags & IOF_QUICK, 0) << "queued";
    IExec->WaitIO(reinterpret_cast<IORequest *>(disk));
    EXPECT_EQ(IExec->GetMsg(port_), nullptr) << "WaitIO took the reply";
}

// ---- Interrupts and waiting

TEST_F(Sii0680, ThePort1InterruptIsServedByPort0sServerAndAnUnexpectedOneIsSpurious) {
    Sii0680Card &card = Card(4);
    card.Attach(0, 0, Disk());
    card.Attach(1, 0, Disk());
    IOStdReq *p0 = Opened(0);
    IOStdReq *p1 = Opened(2);
    ide_port *port0 = UnitOf(p0)->port, *port1 = UnitOf(p1)->port;
    EXPECT_EQ(port0->chip->irq_installed, 1u);
    EXPECT_NE(port0->irq_server.is_Code, nullptr);
    EXPECT_EQ(port1->irq_server.is_Code, nullptr) << "one server for the chip";
    ide_direct_cmd rec = Command(ATA_CMD_IDLE_IMMEDIATE);
    UQUAD start = EClock();
    EXPECT_EQ(Direct(p1, rec, IDE_DIRECT_NODATA28, nullptr, 0), 0);
    EXPECT_LT(Seconds(start), 0.5) << "woken by the interrupt, not the time-out";

    ULONG spurious = port1->irq_spurious;
    // Writing the status register's address issues a command, and no task is waiting for its end,
    // so the interrupt counts as spurious.
    pci_->OutByte(port1->reg_status, ATA_CMD_IDLE_IMMEDIATE); // behind the driver's back
    // The loop reads the alternate status because a read of the status register itself would
    // acknowledge the drive's interrupt before the server could see it. It gives up after 1000
    // reads instead of hanging.
    for (int i = 0; i < 1000 && port1->irq_spurious == spurious; i++) pci_->InByte(port1->reg_altstatus);
    EXPECT_EQ(port1->irq_spurious, spurious + 1);
    // A PCI interrupt line is level-triggered, so an interrupt nobody waited for must still be
    // acknowledged, or the line would stay up and the server would be called again and again.
    EXPECT_FALSE(card.LineHigh());
}

TEST_F(Sii0680, ABusMasterErrorEndsADmaCommandWithCode78BeforeTheTimeout) {
    Sii0680Card &card = Card(4);
    card.Attach(0, 0, Disk());
    IOStdReq *io = Opened(0);
    card.faults.errorStatus = true;
    std::vector<UBYTE> buf(4096);
    ide_direct_cmd rec = Command(ATA_CMD_READ_DMA, 8, 0, 8);
    UQUAD start = EClock();
    // Eight sectors fill the 4096-byte buffer exactly, so the buffer length cannot be what ends
    // the command.
    EXPECT_EQ(Direct(io, rec, IDE_DIRECT_DMA28, buf.data(), ULONG(buf.size())), -1);
    EXPECT_EQ(rec.error_code, 78);
    EXPECT_LT(Seconds(start), 0.5);
    EXPECT_TRUE(Has(tavro::DebugTake(), "[sii0680ata/cmd_custom] direct command 200 returned -1, ec 78\n"));
}

TEST_F(Sii0680, ASilentDriveTimesOutWith255AfterTheAtaTimeout) {
    Sii0680Card &card = Card(4);
    card.Attach(0, 0, Disk());
    EXPECT_NEAR(SilentCommandSeconds(card, Opened(0)), 20.0, 0.5);
    std::string log = tavro::DebugTake();
    EXPECT_TRUE(Has(log, "[sii0680ata/irq_wait] timed out\n"));
    EXPECT_TRUE(Has(log, "[sii0680ata/exec_non_data_cmd] <- here\n"));
}

// ---- The command engine

std::vector<std::vector<ULONG>> PrdTable(ide_port *port) {
    // Descriptors lie in memory in little-endian order and are swapped for the big-endian
    // processor. Reading stops at the entry with the end flag 0x8000; entries behind it may be
    // left over from an earlier command.
    std::vector<std::vector<ULONG>> t;
    for (int i = 0; i < IDE_PRD_ENTRIES; i++) {
        const ide_prd &e = port->prd[i];
        ULONG flags = __builtin_bswap16(e.flags);
        t.push_back({__builtin_bswap32(e.address), __builtin_bswap16(e.count), flags});
        if (flags & 0x8000) break;
    }
    return t;
}

TEST_F(Sii0680, DmaDescriptorsEndAt64KiBBoundariesAndAZeroLengthCommandHasOneEntry) {
    Sii0680Card &card = Card(4);
    card.Attach(0, 0, Disk());
    IOStdReq *io = Opened(0);
    ide_port *port = UnitOf(io)->port;

    // Zero sectors still give one entry with the end flag, so the bus master finds an end of table
    // and not the descriptors of an earlier command.
    ide_direct_cmd none = Command(ATA_CMD_READ_DMA, 0, 0, 0);
    Direct(io, none, IDE_DIRECT_DMA28, nullptr, 0);
    EXPECT_EQ(PrdTable(port), (std::vector<std::vector<ULONG>>{{0, 0, 0x8000}}));

    const TagItem tags[] = {{AVT_Type, MEMF_SHARED}, {AVT_Contiguous, TRUE}, {AVT_Alignment, 0x10000},
                            {AVT_PhysicalAlignment, 0x10000}, {TAG_DONE, 0}};
    auto *block = static_cast<UBYTE *>(IExec->AllocVecTagList(0x40000, tags));
    ASSERT_NE(block, nullptr);
    // The buffer starts 0x100 bytes below a 64 KiB boundary, which no descriptor may cross. Its
    // 0x20000 bytes split into 0x100 up to the boundary, a full 0x10000, whose 16-bit count is
    // written as 0, and the remaining 0xFF00. The alignment and contiguity tags make this split
    // predictable.
    UBYTE *buf = block + 0x10000 - 0x100;
    ULONG phys = ULONG(reinterpret_cast<uintptr_t>(mmu_->GetPhysicalAddress(buf)));
    ide_direct_cmd rec = Command(ATA_CMD_READ_DMA, 0, 0, 256); // count 0: 256 sectors
    EXPECT_EQ(Direct(io, rec, IDE_DIRECT_DMA28, buf, 0x20000), 0) << int(rec.error_code);
    EXPECT_EQ(PrdTable(port), (std::vector<std::vector<ULONG>>{
                                  {phys, 0x100, 0}, {phys + 0x100, 0, 0}, {phys + 0x10100, 0xFF00, 0x8000}}));
    for (ULONG s = 0; s < 256; s++) ASSERT_EQ(buf[s * 512 + 1], UBYTE(s)) << "sector " << s;
    EXPECT_EQ(rec.transferred, 0x20000u);
    IExec->FreeVec(block);
}

TEST_F(Sii0680, ReadMultipleMovesBlocksOfTheMultipleCountAndTheBufferLengthBoundsATransfer) {
    Card(4).Attach(0, 0, Disk());
    IOStdReq *io = Opened(0);
    EXPECT_EQ(UnitOf(io)->multi_count, 16u);
    std::vector<UBYTE> buf(40 * 512);
    ide_direct_cmd rec = Command(ATA_CMD_READ_MULTIPLE, 40, 100, 40);
    EXPECT_EQ(Direct(io, rec, IDE_DIRECT_PIOIN28, buf.data(), ULONG(buf.size())), 0);
    EXPECT_EQ(rec.drq_count, 3u) << "16 + 16 + 8";
    EXPECT_EQ(rec.transferred, 40u * 512);
    for (ULONG s = 0; s < 40; s++) ASSERT_EQ(buf[s * 512 + 1], UBYTE(100 + s));

    // Four sectors are asked for, but the buffer holds two. The third data request is counted
    // before the length check stops the command, hence drq_count 3 with 1024 bytes moved; without
    // that check the driver would write past the buffer.
    ide_direct_cmd shortbuf = Command(ATA_CMD_READ_SECTORS, 4, 0, 4);
    EXPECT_EQ(Direct(io, shortbuf, IDE_DIRECT_PIOIN28, buf.data(), 1024), -1);
    EXPECT_EQ(shortbuf.error_code, 61);
    EXPECT_EQ(shortbuf.transferred, 1024u) << "stopped before the third block moved";
    EXPECT_EQ(shortbuf.drq_count, 3u);

    ide_direct_cmd nobuf = Command(ATA_CMD_READ_SECTORS, 1, 0, 1);
    EXPECT_EQ(Direct(io, nobuf, IDE_DIRECT_PIOIN28, nullptr, 512), -1) << "no buffer to read into";
    EXPECT_EQ(nobuf.error_code, 61);
}

TEST_F(Sii0680, ProbingFindsAnAtapiMasterAloneAndLeavesASilentDeviceUnknown) {
    Sii0680Card &card = Card(4);
    card.Attach(0, 0, std::make_unique<AtapiDrive>(DriveDescription()));
    auto stuck = Disk();
    stuck->faults.stuckBusy = true; // passes the register test, never shows its signature
    // Port 1 gets a healthy drive 0 beside the stuck drive 1, so the silent one is unit 3.
    card.Attach(1, 1, std::move(stuck));
    card.Attach(1, 0, Disk());
    Settings("sii0680ata_verbose=1\nsii0680ata_timeout=1\n");
    IOStdReq *cd = Opened(0);
    std::string log = tavro::DebugTake();
    ide_port *port0 = UnitOf(cd)->port;
    EXPECT_EQ(port0->units[0]->type, TYPE_ATAPI);
    EXPECT_EQ(port0->units[1]->type, TYPE_NONE);
    EXPECT_TRUE(Has(log, "[sii0680ata/reg_config] there is no device 1 (sc FF sn FF)\n"));
    EXPECT_EQ(UnitOf(cd)->flags & UNITF_ATAPI, ULONG(UNITF_ATAPI));
    EXPECT_EQ(port0->atapi_units, 1u);
    IOStdReq *silent = Opened(3, IDEF_OPEN_ABSENT);
    // TYPE_UNKN differs from TYPE_NONE: something answered at the register test but could not be
    // identified. Its flags are 0, so UNITF_PRESENT is clear and it is opened here with
    // IDEF_OPEN_ABSENT.
    EXPECT_EQ(UnitOf(silent)->type, TYPE_UNKN);
    EXPECT_EQ(UnitOf(silent)->flags, 0u);
    EXPECT_TRUE(Has(log, "[sii0680ata/init_port] 1 device(s) on port\n"));
}

TEST_F(Sii0680, ADiagnosticWithoutDevice0WaitsForDevice1sSignature) {
    Sii0680Card &card = Card(4);
    card.Attach(0, 1, Disk());
    IOStdReq *io = Opened(1);
    EXPECT_EQ(UnitOf(io)->port->units[0]->type, TYPE_NONE);
    ide_direct_cmd rec = Command(ATA_CMD_EXECUTE_DIAGNOSTIC);
    UQUAD start = EClock();
    // The diagnostic addresses both drives, and drive 0 normally answers for the pair. With drive
    // 0 absent, the driver has to look at drive 1, or it would wait out its whole timeout.
    EXPECT_EQ(Direct(io, rec, IDE_DIRECT_NODATA28, nullptr, 0), 0) << int(rec.error_code);
    EXPECT_LT(Seconds(start), 0.5);
    // Count 1 and LBA low 1 are the start of the signature a drive leaves in its registers after a
    // diagnostic.
    EXPECT_EQ(rec.count, 1u);
    EXPECT_EQ(rec.lba_low, 1);
}

TEST_F(Sii0680, EachDriveFaultEndsTheCommandWithItsEngineCode) {
    Sii0680Card &card = Card(4);
    card.Attach(0, 0, Disk());
    IOStdReq *io = Opened(0);
    AtaDevice &drive = *card.Channel(0).Device(0);
    std::vector<UBYTE> buf(8 * 512, 0x5A);
    // Each row names a fault, the command that meets it and the code expected. The codes follow
    // the engine's paths: 12 before the command is issued, 21 without data, 32 and 33 for data in,
    // 42 and 43 for data out, 80 for DMA.
    struct Case {
        const char *name;
        std::function<void(DriveFaults &)> fault;
        UBYTE command;
        ULONG kind, sectors;
        UBYTE code;
    } cases[] = {
        {"data-in ends a block early", [](DriveFaults &f) { f.shortBlocks = 1; }, ATA_CMD_READ_SECTORS, IDE_DIRECT_PIOIN28, 4, 32},
        {"error after the last data-in block", [](DriveFaults &f) { f.badEndStatus = true; }, ATA_CMD_READ_SECTORS,
         IDE_DIRECT_PIOIN28, 1, 33},
        {"no DRQ for the first data-out block", [](DriveFaults &f) { f.noDrq = true; }, ATA_CMD_WRITE_SECTORS,
         IDE_DIRECT_PIOOUT28, 2, 42},
        {"error after the last data-out block", [](DriveFaults &f) { f.badEndStatus = true; }, ATA_CMD_WRITE_SECTORS,
         IDE_DIRECT_PIOOUT28, 1, 43},
        {"device fault", [](DriveFaults &f) { f.deviceFault = true; }, ATA_CMD_IDLE_IMMEDIATE, IDE_DIRECT_NODATA28, 0, 21},
        {"busy when the DMA interrupt comes", [](DriveFaults &f) { f.busyAfterDma = true; }, ATA_CMD_READ_DMA,
         IDE_DIRECT_DMA28, 8, 80},
        {"busy before the command", [](DriveFaults &f) { f.stuckBusy = true; }, ATA_CMD_IDLE_IMMEDIATE,
         IDE_DIRECT_NODATA28, 0, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.fault(drive.faults);
        if (c.code == 12) { // the fault shows from the command after the one it stuck on
            ide_direct_cmd first = Command(ATA_CMD_IDLE_IMMEDIATE);
            Direct(io, first, IDE_DIRECT_NODATA28, nullptr, 0);
        }
        // The whole 8-sector buffer is passed each time and no case asks for more, so the buffer
        // limit with its code 61 never hides the fault under test.
        ide_direct_cmd rec = Command(c.command, c.sectors, 0, c.sectors);
        EXPECT_EQ(Direct(io, rec, c.kind, buf.data(), ULONG(buf.size())), -1);
        EXPECT_EQ(rec.error_code, c.code);
        // All cases share one drive and one open unit, so the fault must be cleared before the
        // next row runs.
        drive.faults = DriveFaults();
    }
}

TEST_F(Sii0680, ADriveRefusingFlushCacheRunsWithItsWriteCacheOff) {
    Sii0680Card &card = Card(4);
    auto disk = Disk();
    // This fault goes in before the disk is attached, because the driver tries the flush while it
    // reads the drive's properties at start-up.
    disk->faults.refuseFlush = true;
    card.Attach(0, 0, std::move(disk));
    IOStdReq *io = Opened(0);
    EXPECT_EQ(UnitOf(io)->flags & UNITF_FLUSH, 0u);
    // Without a working flush the driver could not force cached blocks onto the medium, so the
    // cache itself has to be off for a finished write to be on the disk.
    EXPECT_FALSE(card.Channel(0).Device(0)->WriteCacheOn());
    EXPECT_TRUE(Has(tavro::DebugTake(), "[sii0680ata/ata_read_drive_properties] unit refused ATACMD_FLUSH_CACHE\n"));
}

// ---- The SiI0680 chip part

TEST_F(Sii0680, ChipSetUpSetsTheClockCacheLineAndDefaultTimings) {
    // The two cards differ in chip revision and in the clock register's starting value, so one
    // open exercises both set-up variants. The second card has no drive and is still set up.
    Sii0680Card::Options early, slow;
    early.revision = 0;
    early.clock = 0x00;
    slow.revision = 2;
    slow.clock = 0x20;
    Sii0680Card &a = Card(4, early);
    a.Attach(0, 0, Disk());
    Sii0680Card &b = Card(6, slow);
    // Earlier log entries are dropped so that only the writes made by start-up are examined.
    TakeLog();
    Opened(0);
    auto log = TakeLog();
    auto fnA = "pci 0:4.0", fnB = "pci 0:6.0";
    // The values written to one register of one card are collected in order. Comparing them with a
    // one-element vector also proves that the register was written exactly once.
    auto config = [&](const char *fn, ULONG offset) {
        std::vector<ULONG> v;
        for (const LogEntry &e : log)
            if (e.kind == LogEntry::Kind::ConfigWrite && e.model == fn && e.offset == offset) v.push_back(e.value);
        return v;
    };
    // The driver sets bit 0x10 and keeps the rest: 0x00 becomes 0x10 and 0x20 becomes 0x30.
    EXPECT_EQ(config(fnA, SII_CFG_CLOCK), std::vector<ULONG>{0x10});
    EXPECT_EQ(config(fnB, SII_CFG_CLOCK), std::vector<ULONG>{0x30});
    EXPECT_EQ(config(fnA, PCI_CACHE_LINE_SIZE), std::vector<ULONG>{0xFF});
    EXPECT_EQ(config(fnB, PCI_CACHE_LINE_SIZE), std::vector<ULONG>{0x01});
    EXPECT_EQ(config(fnB, 0xA2), std::vector<ULONG>{0x328A});
    EXPECT_EQ(config(fnB, 0xBE), std::vector<ULONG>{0x4009});
    std::string text = tavro::DebugTake();
    const std::string line = "[sii0680ata/ide_initchip] could not set IDE clock at 133 MHz\n";
    size_t first = text.find(line);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(text.find(line, first + line.size()), std::string::npos) << "only the second chip";
    (void)b;
}

TEST_F(Sii0680, TransferModesProgramOnlyTheirDrivesTimingAndTheDmaCapableBit) {
    Sii0680Card &card = Card(4);
    card.Attach(1, 0, Disk());
    card.Attach(1, 1, Disk());
    IOStdReq *d0 = Opened(2);
    IOStdReq *d1 = Opened(3);
    const ULONG base = SII_MMIO_CHANNEL(1);
    EXPECT_EQ(Custom(d0, CMDIDE_SETXFERMODE, IDE_XFER_PIO(3)), 0);
    // Both drives of a channel share the mode register: bits 0 and 1 belong to drive 0, bits 4 and
    // 5 to drive 1. The value is kept to show below that setting drive 1 does not disturb it.
    ULONG mode0 = card.Timing(base + SII_MMIO_MODE) & 0x03;
    EXPECT_EQ(mode0, 1u);
    EXPECT_EQ(Custom(d1, CMDIDE_SETXFERMODE, IDE_XFER_UDMA(5)), 0);
    EXPECT_EQ(card.Timing(base + SII_MMIO_UDMA_TIMING(1)) & 0x3F, 0x02u);
    EXPECT_EQ((card.Timing(base + SII_MMIO_MODE) >> 4) & 3, 3u);
    EXPECT_EQ(card.Timing(base + SII_MMIO_MODE) & 0x03, mode0) << "drive 0's bits stay";
    EXPECT_EQ(card.Channel(1).Bm().Status() & BM_SR_DMA1, BM_SR_DMA1);
    EXPECT_EQ(card.Channel(1).Bm().Status() & BM_SR_DMA0, 0) << "drive 0 runs PIO";
    EXPECT_EQ(card.Channel(1).Device(1)->TransferMode(), IDE_XFER_UDMA(5));

    ULONG commands = card.Channel(1).Device(1)->CommandsRun();
    tavro::DebugTake();
    EXPECT_EQ(Custom(d1, CMDIDE_SETXFERMODE, IDE_XFER_UDMA(5)), 0);
    EXPECT_EQ(card.Channel(1).Device(1)->CommandsRun(), commands) << "the current mode sends nothing";
    EXPECT_TRUE(Has(tavro::DebugTake(), "[sii0680ata/ide_set_xfermode] xfer mode 69 is current, nothing changed\n"));
    EXPECT_EQ(Custom(d1, CMDIDE_SETXFERMODE, IDE_XFER_PIO(4)), 0);
    EXPECT_EQ(card.Channel(1).Bm().Status() & BM_SR_DMA1, 0);
    // The change to PIO sends the drive exactly one command, and the bus master's DMA-capable bit
    // goes off with it.
    EXPECT_EQ(card.Channel(1).Device(1)->CommandsRun(), commands + 1);
    tavro::DebugTake();
    // 0x20 is 32 in the message, and it is trimmed to 12, which is PIO 4, the unit's best PIO
    // mode.
    EXPECT_EQ(Custom(d1, CMDIDE_SETXFERMODE, 0x20), 0) << "a multiword DMA code is trimmed before the chip sees it";
    EXPECT_TRUE(Has(tavro::DebugTake(), "[sii0680ata/mode_select] xfer mode 32 asked not supported by unit 3, trimmed to 12\n"));
    EXPECT_EQ(Custom(d1, 99, 0), IOERR_NOCMD);
}

} // namespace

namespace {

using namespace ata_test;

// ---- A machine from its description

TEST_F(DriverTest, AMachineDescriptionPutsCardsWithImageFilesOnTheBus) {
    std::string root = tavro::testing::TreeRoot();
    {
        // The streams live in an inner block or are temporaries, so all files are flushed and
        // closed before the description is loaded.
        std::ofstream img(root + "/work.img", std::ios::binary);
        std::vector<char> sector(512, 0);
        for (int s = 0; s < 2048; s++) {
            // The sector number goes into the first two bytes, high byte first: sector 1000 starts
            // with 0x03 0xE8. The reads at the end use this to prove which sector arrived.
            sector[0] = char(s >> 8);
            sector[1] = char(s);
            img.write(sector.data(), 512);
        }
        // Each file is chosen to fail for one reason. other.img is a whole 8 sectors, so only the
        // taken position can refuse it; odd.iso is 9 sectors of 512 bytes but not a whole number
        // of 2048-byte blocks.
        std::ofstream(root + "/other.img", std::ios::binary) << std::string(4096, 'o');
        std::ofstream(root + "/odd.img", std::ios::binary) << std::string(1000, 'x');
        std::ofstream(root + "/odd.iso", std::ios::binary) << std::string(4096 + 512, 'x');
        std::ofstream(root + "/nothing.img", std::ios::binary);
        std::ofstream(root + "/Machine.cards") << "# two cards\ncard sii0680 4\ndisk 0 0 work.img\n"
                                                  "cdrom 1 1\ncard sii0680 4\ndisk 1 0 work.img\ncard sii0680 7\n"
                                                  "disk 2 0 work.img\ndisk 1 0 missing.img\nfloppy 0 0\n"
                                                  "card sii0680 4\ndisk 0 0 work.img\ncard sii0680 8\n"
                                                  "disk 0 0 work.img\ndisk 0 0 other.img\ncdrom 0 0\n"
                                                  "disk 0 1 odd.img\ndisk 1 0 nothing.img\ncdrom 1 1 odd.iso\n"
                                                  "cdrom 0 1 tools.iso junk\ncdrom 0 1\ndisk 1 0 work.img other.img\n"
                                                  "disk 1 1x work.img\ncard sii0680 9 extra\ncard sii0680 x\n";
    }
    MachineReport report = LoadMachineDescription(root + "/Machine.cards");
    const std::string file = root + "/Machine.cards:";
    EXPECT_EQ(report.errors, (std::vector<std::string>{
                                 file + "5: PCI slot 4 is taken",
                                 file + "6: disk belongs to the card of line 5, which was not put in",
                                 file + "8: disk needs a channel 0 or 1 and a position 0 or 1",
                                 file + "9: " + root + "/missing.img: No such file or directory",
                                 file + "10: unknown line \"floppy\" (card, disk, cdrom, screenmode or env)",
                                 file + "11: PCI slot 4 is taken",
                                 file + "12: disk belongs to the card of line 11, which was not put in",
                                 file + "15: channel 0 position 0 is taken",
                                 file + "16: channel 0 position 0 is taken",
                                 file + "17: odd.img: 1000 bytes, not a whole number of 512-byte sectors",
                                 file + "18: nothing.img: 0 bytes, smaller than one of its 512-byte sectors",
                                 file + "19: odd.iso: 4608 bytes, not a whole number of 2048-byte blocks",
                                 file + "20: unexpected \"junk\" at the end of the line",
                                 file + "22: unexpected \"other.img\" at the end of the line",
                                 file + "23: disk needs a channel 0 or 1 and a position 0 or 1",
                                 file + "24: unexpected \"extra\" at the end of the line",
                                 file + "25: card needs a PCI slot from 0 to 31"}));
    EXPECT_EQ(report.built, (std::vector<std::string>{"sii0680 card in PCI slot 4", "disk 0/0: work.img (2048 sectors)",
                                                      "cdrom 1/1: empty", "sii0680 card in PCI slot 7",
                                                      "sii0680 card in PCI slot 8", "disk 0/0: work.img (2048 sectors)",
                                                      "cdrom 0/1: empty"}));
    // The card in slot 8 keeps its first drive: unit 8 is work.img, sector numbers and all.
    IOStdReq *kept = Opened(8);
    // The card in slot 8 is the third one put in, so it is chip 2 and its first drive is unit 2 *
    // 4 = 8. The card in slot 7 got no drives but still uses up units 4 to 7.
    EXPECT_EQ(UnitOf(kept)->capacity, 2048u);
    std::vector<UBYTE> sector(512);
    EXPECT_EQ(Do(kept, CMD_READ, sector.data(), 512, 5 * 512), 0);
    EXPECT_EQ(ULONG(sector[0]) << 8 | sector[1], 5u);
    IOStdReq *io = Opened(0);
    EXPECT_EQ(UnitOf(io)->capacity, 2048u);
    EXPECT_EQ(std::string(UnitOf(io)->model).substr(0, 8), "work.img");
    std::vector<UBYTE> buf(8 * 512);
    // The same image is now read by a direct DMA command on the first card, at sector 1000, where
    // both number bytes are in use.
    ide_direct_cmd rec = Command(ATA_CMD_READ_DMA, 8, 1000, 8);
    EXPECT_EQ(Direct(io, rec, IDE_DIRECT_DMA28, buf.data(), ULONG(buf.size())), 0);
    for (ULONG s = 0; s < 8; s++) EXPECT_EQ(ULONG(buf[s * 512]) << 8 | buf[s * 512 + 1], 1000 + s);
    // Unit 3 is channel 1, position 1. An empty CD drive is a present drive, so it opens without
    // IDEF_OPEN_ABSENT.
    EXPECT_EQ(Opened(3)->io_Error, 0) << "the CD drive";
    // This test runs on the plain DriverTest fixture, so it takes the described machine down
    // itself, as MachineDriverTest does in its TearDown.
    DropMachine();
}

} // namespace
