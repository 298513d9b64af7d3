// fluxcard.device opened by name against the card model: opening and units, the card
// search, the controller task's hand-off, the track cache and the command set.
#include "fluxcard_device_fixture.h"

#include <task_harness.h>

#include <exec/sysobjects.h>

#include <algorithm>
#include <cstring>

using namespace fluxcard_test;

namespace {

ULONG CountChange(ExceptionContext *, ExecBase *, APTR data) {
    auto *count = static_cast<volatile int *>(data);
    *count = *count + 1;
    return 1;
}

struct ExternalSeen {
    Task *task = nullptr;
    FluxCard *card = nullptr;
    int calls = 0;
};

void RecordCall(FluxCard *card, void *argument) {
    auto *seen = static_cast<ExternalSeen *>(argument);
    seen->task = IExec->FindTask(nullptr);
    seen->card = card;
    seen->calls++;
}

// A second program's use of the device, on a task of its own: open a unit, read its first
// sector, and once more a second later (after whatever the test's task did meanwhile), close.
struct OtherProgram {
    ULONG unit = 1;
    ULONG flags = 0;
    const std::vector<uint8_t> *image = nullptr;
    DOSIFace *dos = nullptr;
    BYTE openError = 99, readError = 99;
    bool sameData = false;
};

ULONG OtherProgramMain(ULONG arg) {
    auto *p = tavro::testing::Ptr<OtherProgram>(arg);
    MsgPort *port = IExec->CreateMsgPort();
    auto *io = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port, sizeof(IOStdReq)));
    p->openError = BYTE(IExec->OpenDevice("fluxcard.device", p->unit, reinterpret_cast<IORequest *>(io), p->flags));
    if (p->openError == 0) {
        std::vector<uint8_t> buf(512);
        p->readError = 0;
        p->sameData = true;
        for (int round = 0; round < 2; round++) {
            if (round) p->dos->Delay(50);
            io->io_Command = CMD_READ;
            io->io_Data = buf.data();
            io->io_Length = 512;
            io->io_Offset = 0;
            std::fill(buf.begin(), buf.end(), 0);
            if (BYTE error = IExec->DoIO(reinterpret_cast<IORequest *>(io)); error && !p->readError) p->readError = error;
            p->sameData = p->sameData && std::memcmp(buf.data(), p->image->data(), 512) == 0;
        }
        IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
    }
    IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
    IExec->DeleteMsgPort(port);
    return 0;
}

TEST_F(FluxcardDevice, OpensUnitsByCardDriveAndFormat) {
    Plug(CardVariant::MK4, 4);
    BYTE err = 0;
    EXPECT_EQ(Open(2, 0, &err), nullptr) << "one card gives units 0 and 1 only";
    EXPECT_EQ(err, IOERR_OPENFAIL);
    EXPECT_EQ(Open(0, 45, &err), nullptr) << "no format row 45";
    EXPECT_EQ(Open(0, 4, &err), nullptr) << "row 4 has no codec";
    IOStdReq *a = Open(0, 0), *b = Open(0, 3), *c = Open(0, 0), *d = Open(1, 0x80 | 1);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(a->io_Unit, c->io_Unit);
    EXPECT_NE(a->io_Unit, b->io_Unit);
    EXPECT_NE(a->io_Unit, d->io_Unit);
    DriveGeometry g{};
    ASSERT_EQ(Do(b, TD_GETGEOMETRY, &g, 64), 0);
    EXPECT_EQ(b->io_Actual, 32u);
    EXPECT_EQ(g.dg_SectorSize, 512u);
    EXPECT_EQ(g.dg_TrackSectors, 18u);
    EXPECT_EQ(g.dg_TotalSectors, 2880u);
    EXPECT_EQ(Do(b, TD_GETGEOMETRY, &g, 15), IOERR_BADLENGTH);
    // Zoned rows count the sectors their zones hold, not tracks x the largest zone: the
    // zoned 5.25-inch disk's 35 tracks of 21, 19, 18 and 17 sectors (17, 7, 6 and 5
    // tracks), the Macintosh disks' 80 cylinders of 12 down to 8 (16 cylinders each).
    struct Row {
        ULONG flags, sectorSize, total;
    } rows[] = {{16, 256, 17 * 21 + 7 * 19 + 6 * 18 + 5 * 17}, {9, 512, 2 * 16 * (12 + 11 + 10 + 9 + 8)},
                {10, 512, 16 * (12 + 11 + 10 + 9 + 8)}, {2, 512, 80 * 2 * 9}};
    for (const Row &r : rows) {
        SCOPED_TRACE("format row " + std::to_string(r.flags));
        IOStdReq *zoned = Open(0, r.flags);
        ASSERT_NE(zoned, nullptr);
        ASSERT_EQ(Do(zoned, TD_GETGEOMETRY, &g, 32), 0);
        EXPECT_EQ(g.dg_SectorSize, r.sectorSize);
        EXPECT_EQ(g.dg_TotalSectors, r.total);
    }

    // The last close stops the card's task and frees the units; the next open starts it
    // again on the card already found, with a new unit record.
    CloseAll();
    tavro::hw::TakeLog();
    IOStdReq *again = Open(0, 3);
    ASSERT_NE(again, nullptr);
    size_t uploads = 0;
    for (const tavro::hw::LogEntry &e : tavro::hw::TakeLog())
        uploads += e.kind == tavro::hw::LogEntry::Kind::Write && e.offset == FCR_CONFIG_DATA;
    EXPECT_EQ(uploads, 0u) << "no second search and probe";
    ASSERT_EQ(Do(again, TD_GETGEOMETRY, &g, 32), 0) << "served by the restarted task";
    EXPECT_EQ(g.dg_TotalSectors, 2880u);
}

// Two programs use the device at once: an open that comes while the first open searches
// for cards, and one that comes while the last close stops the card's task, each get a
// unit that works.
TEST_F(FluxcardDevice, OpensAndClosesOfTwoProgramsAtOnceEachGetAWorkingUnit) {
    FluxCardChip &card = Plug(CardVariant::MK4, 4);
    std::vector<uint8_t> first = Pattern(737280, 11), second = Pattern(737280, 12);
    Insert(card, 0, kMsdosDD, first);
    Insert(card, 1, kMsdosDD, second);
    std::vector<uint8_t> buf(512);
    struct Phase {
        const char *what;
        bool openFirst; // the test's own unit is open before the other program starts
    };
    for (const Phase &phase : {Phase{"open during the card search", false}, Phase{"open during the last close", true}}) {
        SCOPED_TRACE(phase.what);
        if (phase.openFirst) {
            ASSERT_NE(Open(0, kMsdosDD), nullptr);
        }
        OtherProgram other;
        other.flags = kMsdosDD;
        other.image = &second;
        other.dos = idos_;
        {
            tavro::testing::TaskGroup group;
            // At the test's priority: it runs as soon as the test waits in the device.
            group.Spawn("other program", 0, reinterpret_cast<APTR>(&OtherProgramMain), {tavro::testing::Arg(&other)},
                        65536);
            if (phase.openFirst) {
                CloseAll();
            } else {
                IOStdReq *mine = Open(0, kMsdosDD);
                ASSERT_NE(mine, nullptr);
                ASSERT_EQ(Do(mine, CMD_READ, buf.data(), 512, 0), 0);
                EXPECT_EQ(0, std::memcmp(buf.data(), first.data(), 512));
                CloseAll();
            }
        }
        EXPECT_EQ(other.openError, 0);
        EXPECT_EQ(other.readError, 0);
        EXPECT_TRUE(other.sameData);
    }
}

TEST_F(FluxcardDevice, FindsEveryCardInBusOrderWhateverItsKind) {
    FluxCardChip &mk4a = Plug(CardVariant::MK4, 3);
    Plug(CardVariant::MK4, 5);
    Plug(CardVariant::MK3, 7);
    Plug(CardVariant::MK4, 9, FLUXCARD_SUBSYS_MK4_ALT);
    EXPECT_NE(Open(7, 0), nullptr) << "the fourth card, behind a MK3 after two MK4s";
    EXPECT_EQ(Open(8, 0), nullptr);
    EXPECT_TRUE(mk4a.Configured());
    EXPECT_EQ(mk4a.ConfigBytes(), ULONG(FC_CONFIG_BYTES));
}

TEST_F(FluxcardDevice, ReadsThroughTheTrackCache) {
    FluxCardChip &card = Plug(CardVariant::MK4, 4);
    std::vector<uint8_t> image = Pattern(1474560, 7);
    IOStdReq *io = OpenOnDisk(card, kMsdosHD, image);
    ASSERT_NE(io, nullptr);
    std::vector<uint8_t> buf(1024);
    ASSERT_EQ(Do(io, CMD_READ, buf.data(), 1024, 512), 0);
    EXPECT_EQ(io->io_Actual, 1024u);
    EXPECT_EQ(0, std::memcmp(buf.data(), image.data() + 512, 1024));
    const ULONG reads = card.Reads();
    EXPECT_GE(reads, 1u);
    ASSERT_EQ(Do(io, CMD_READ, buf.data(), 512, 0), 0);
    EXPECT_EQ(card.Reads(), reads) << "track 0 comes from the cache";
    EXPECT_EQ(0, std::memcmp(buf.data(), image.data(), 512));
    ASSERT_EQ(Do(io, CMD_READ, buf.data(), 700, 0), 0);
    EXPECT_EQ(io->io_Actual, 512u) << "whole sectors only";
    EXPECT_EQ(Do(io, CMD_READ, buf.data(), 512, 1474560), IOERR_BADADDRESS) << "past the disk";
    EXPECT_EQ(Do(io, CMD_FLUSH), IOERR_NOCMD);
    EXPECT_EQ(Do(io, TD_CHANGENUM), 0);
    EXPECT_EQ(io->io_Actual, 0u);
}

TEST_F(FluxcardDevice, WritesGoToTheDiskAtTheUpdateAndAreCheckedThere) {
    FluxCardChip &card = Plug(CardVariant::MK4, 4);
    std::vector<uint8_t> image = Pattern(737280, 3);
    IOStdReq *io = OpenOnDisk(card, kMsdosDD, image);
    ASSERT_NE(io, nullptr);
    std::vector<uint8_t> sector = Pattern(512, 99);
    ASSERT_EQ(Do(io, CMD_WRITE, sector.data(), 512, 9 * 512 * 5), 0);
    EXPECT_EQ(io->io_Actual, 512u);
    EXPECT_EQ(card.TracksWritten(), 0u) << "nothing reaches the disk before the update";
    ASSERT_EQ(Do(io, CMD_UPDATE), 0);
    EXPECT_EQ(card.TracksWritten(), 1u);
    std::memcpy(image.data() + 9 * 512 * 5, sector.data(), 512);
    std::vector<uint8_t> back;
    ASSERT_TRUE(card.Drive(0).disk->ToImage(kMsdosDD, true, back));
    EXPECT_TRUE(back == image);

    card.Drive(0).disk->writeProtected = true;
    EXPECT_EQ(Do(io, CMD_WRITE, sector.data(), 512, 0), TDERR_WriteProt);
    card.Drive(0).disk->writeProtected = false;
    card.faults.errorStatus = true; // the written flux reaches no disk
    ASSERT_EQ(Do(io, CMD_WRITE, sector.data(), 512, 0), 0);
    EXPECT_NE(Do(io, CMD_UPDATE), 0) << "a write that did not take is reported";
    card.faults.errorStatus = false;
}

TEST_F(FluxcardDevice, ARemovedDiskDropsItsDirtyTracks) {
    FluxCardChip &card = Plug(CardVariant::MK4, 4);
    std::vector<uint8_t> image = Pattern(737280, 5);
    IOStdReq *io = OpenOnDisk(card, kMsdosDD, image);
    ASSERT_NE(io, nullptr);
    std::vector<uint8_t> buf(512);
    ASSERT_EQ(Do(io, CMD_READ, buf.data(), 512, 0), 0);
    ASSERT_EQ(Do(io, CMD_WRITE, buf.data(), 512, 0), 0);
    auto disk = card.RemoveDisk(0);
    tavro::AdvanceClock(30000000); // polling rounds see the removal
    ASSERT_EQ(Do(io, TD_CHANGESTATE), 0);
    EXPECT_EQ(io->io_Actual, 1u);
    card.InsertDisk(0, std::move(disk));
    ASSERT_EQ(Do(io, CMD_UPDATE), 0);
    EXPECT_EQ(card.TracksWritten(), 0u);
}

// The settings are read at every unit creation (units are made afresh after the last
// close). Absent SIDs get their pull-ups on the card; a drive without a change line is
// taken to hold a disk.
TEST_F(FluxcardDevice, SettingsTakeEffectAtUnitCreation) {
    FluxCardChip &card = Plug(CardVariant::MK4, 4);
    struct Case {
        const char *prefs;
        ULONG sids;
        UBYTE pullups; // as last written to the card
        ULONG drive1Empty; // TD_CHANGESTATE of the empty drive 1
    };
    const Case cases[] = {
        {nullptr, 0, 0x00, 1},              // no variable: defaults, no pull-up written
        {"2 1 6 6 0 0 1 1", 0, 0x00, 1},    // 15 characters are too short: defaults
        {"1 1 12 12 1 0 1 0", 1, 0x08, 0},  // second SID absent; drive 1 has a ready line
        {"1 1 12 12 0 1 1 1", 2, 0x04, 1},
        {"9 9 99999 99 0 0", 0, 0x0C, 1},   // stops after the SIDs: those stand, the rest default
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prefs ? c.prefs : "(none)");
        SetPrefs(c.prefs);
        IOStdReq *io = Open(1, kMsdosDD);
        ASSERT_NE(io, nullptr);
        ASSERT_EQ(Do(io, CW_GET_SIDS), 0);
        EXPECT_EQ(ULONG(io->io_Data), c.sids);
        EXPECT_EQ(card.SidPullups(), c.pullups);
        ASSERT_EQ(Do(io, TD_CHANGESTATE), 0);
        EXPECT_EQ(io->io_Actual, c.drive1Empty);
        CloseAll();
    }
}

// Formats of fewer than 50 tracks are double-stepped on 80-track drives (types 1, 2, 3,
// 7 and 9): cylinder 39 is physical track 78, and the unit still counts cylinder 39.
// (Type 2 reads with 5.25-inch pulse classes, which the model's 3.5-inch flux does not fit.)
TEST_F(FluxcardDevice, FortyTrackFormatsAreDoubleSteppedOnEightyTrackDrives) {
    constexpr int kMsdos360 = 18;
    FluxCardChip &card = Plug(CardVariant::MK4, 4);
    const std::vector<uint8_t> image = Pattern(368640, 11);
    constexpr ULONG kLastTrack = 39 * 2 * 9 * 512;
    struct Case {
        const char *prefs;
        int physical;
    };
    for (const Case &c : {Case{"3 1 12 12 0 0 1 1", 78}, Case{"9 1 12 12 0 0 1 1", 78}, Case{"5 1 12 12 0 0 1 1", 39}}) {
        SCOPED_TRACE(c.prefs);
        SetPrefs(c.prefs);
        auto disk = std::make_unique<FluxDisk>();
        std::string error;
        ASSERT_TRUE(disk->FromImage(kMsdos360, image, c.physical == 78, error)) << error;
        card.InsertDisk(0, std::move(disk));
        IOStdReq *io = Open(0, kMsdos360);
        ASSERT_NE(io, nullptr);
        std::vector<uint8_t> buf(512);
        EXPECT_EQ(Do(io, CMD_READ, buf.data(), 512, kLastTrack), 0);
        EXPECT_EQ(card.Drive(0).cylinder, c.physical);
        EXPECT_EQ(0, std::memcmp(buf.data(), image.data() + kLastTrack, 512));
        EXPECT_EQ(Do(io, CMD_READ, buf.data(), 512, 0), 0) << "and back to cylinder 0";
        EXPECT_EQ(card.Drive(0).cylinder, 0);
        CloseAll();
    }
}

// A disk changed while the head is on the last cylinder of a double-stepped format: the
// step that clears the change line goes inwards, as the outward neighbour would be
// physical cylinder 80, which the seek refuses; so the new disk is seen and read.
TEST_F(FluxcardDevice, ADiskChangedOnTheLastDoubleSteppedCylinderIsSeen) {
    constexpr int kMsdos360 = 18;
    constexpr ULONG kLastTrack = 39 * 2 * 9 * 512;
    FluxCardChip &card = Plug(CardVariant::MK4, 4);
    const std::vector<uint8_t> first = Pattern(368640, 21), second = Pattern(368640, 22);
    IOStdReq *io = OpenOnDisk(card, kMsdos360, first);
    ASSERT_NE(io, nullptr);
    std::vector<uint8_t> buf(512);
    ASSERT_EQ(Do(io, CMD_READ, buf.data(), 512, kLastTrack), 0);
    ASSERT_EQ(card.Drive(0).cylinder, 78);
    card.RemoveDisk(0);
    Insert(card, 0, kMsdos360, second);
    tavro::AdvanceClock(30000000); // polling rounds
    ASSERT_EQ(Do(io, TD_CHANGESTATE), 0);
    EXPECT_EQ(io->io_Actual, 0u) << "a disk is in";
    ASSERT_EQ(Do(io, CMD_READ, buf.data(), 512, kLastTrack), 0);
    EXPECT_EQ(0, std::memcmp(buf.data(), second.data() + kLastTrack, 512));
    EXPECT_EQ(card.Drive(0).cylinder, 78);
}

// A drive whose head does not reach track 0 within 86 steps counts as absent: a read
// recalibrates, gives up after 86 steps and fails with a seek error.
TEST_F(FluxcardDevice, ADriveWithoutTrackZeroFailsItsSeeks) {
    FluxCardChip &card = Plug(CardVariant::MK4, 4);
    card.Drive(0).present = false;
    IOStdReq *io = OpenOnDisk(card, kMsdosDD, Pattern(737280, 8));
    ASSERT_NE(io, nullptr);
    const ULONG steps = card.Drive(0).steps;
    EXPECT_EQ(steps, 3u + 86u) << "three steps out, then the start-up recalibration";
    std::vector<uint8_t> buf(512);
    EXPECT_EQ(Do(io, CMD_READ, buf.data(), 512, 0), TDERR_SeekError);
    EXPECT_EQ(io->io_Actual, 0u) << "nothing was read";
    EXPECT_EQ(card.Drive(0).steps, steps + 86);
}

// A transfer that fails counts nothing as done, whatever io_Actual held when it was sent.
TEST_F(FluxcardDevice, FailedTransfersReportNothingDone) {
    FluxCardChip &card = Plug(CardVariant::MK4, 4);
    IOStdReq *held = OpenOnDisk(card, kMsdosDD, Pattern(737280, 9)); // drive 1 stays empty
    IOStdReq *empty = Open(1, kMsdosDD);
    ASSERT_TRUE(held && empty);
    constexpr ULONG kTrack = 9 * 512, kStale = 0x5A5A;
    struct Case {
        IOStdReq *io;
        UWORD command;
        bool protect;
        ULONG offset, sent; // io_Actual as sent: the 64-bit read's high offset word
        BYTE error;
    };
    const Case cases[] = {
        {empty, CMD_READ, false, 0, kStale, TDERR_DiskChanged},
        {empty, ETD_READ, false, 0, kStale, TDERR_DiskChanged},
        {empty, CMD_WRITE, false, 0, kStale, TDERR_DiskChanged},
        {empty, TD_FORMAT, false, 0, kStale, TDERR_DiskChanged},
        {empty, TD_RAWREAD, false, 0, kStale, TDERR_DiskChanged},
        {empty, TD_RAWWRITE, false, 0, kStale, TDERR_DiskChanged},
        {held, CMD_WRITE, true, 0, kStale, TDERR_WriteProt},
        {held, TD_FORMAT, true, 0, kStale, TDERR_WriteProt},
        {held, CMD_READ, false, 737280, kStale, IOERR_BADADDRESS},
        {held, CMD_WRITE, false, 737280, kStale, IOERR_BADADDRESS},
        {held, NSCMD_ETD_READ64, false, 0, 1, IOERR_BADADDRESS}, // 4 GiB on: past any floppy
    };
    std::vector<uint8_t> buf(kTrack);
    for (const Case &c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.command) + (c.io == empty ? " without a disk" : " on the disk") +
                     " at " + std::to_string(c.offset));
        card.Drive(0).disk->writeProtected = c.protect;
        EXPECT_EQ(Do(c.io, c.command, buf.data(), kTrack, c.offset, c.sent), c.error);
        EXPECT_EQ(c.io->io_Actual, 0u);
    }
}

// A sector table puts its IDs into the headers of the next format, after which the row's
// own IDs are used again; the sector-ID buffer receives the IDs a read finds, in order.
TEST_F(FluxcardDevice, SectorTableGoesIntoTheNextFormat) {
    constexpr int kCpc = 40; // NEC765 format with sector IDs 0xC1 to 0xC9
    FluxCardChip &card = Plug(CardVariant::MK4, 4);
    IOStdReq *io = OpenOnDisk(card, kCpc, Pattern(184320, 2));
    ASSERT_NE(io, nullptr);
    const std::vector<uint8_t> track = Pattern(9 * 512, 21);
    UBYTE table[9] = {0xC9, 0xC8, 0xC7, 0xC6, 0xC5, 0xC4, 0xC3, 0xC2, 0xC1};
    struct Pass {
        bool table;
        UWORD first, last;
    };
    for (const Pass &p : {Pass{true, 0xC9, 0xC1}, Pass{false, 0xC1, 0xC9}}) {
        SCOPED_TRACE(p.table ? "with the table" : "after it");
        if (p.table) {
            ASSERT_EQ(Do(io, CW_SET_SECTOR_TABLE, table, sizeof table), 0);
        }
        ASSERT_EQ(Do(io, TD_FORMAT, const_cast<uint8_t *>(track.data()), ULONG(track.size()), 0), 0);
        UWORD ids[32];
        std::fill(std::begin(ids), std::end(ids), UWORD(0));
        ASSERT_EQ(Do(io, CW_SET_SECTOR_ID_BUFFER, ids, sizeof ids), 0);
        std::vector<uint8_t> back(track.size());
        ASSERT_EQ(Do(io, CMD_READ, back.data(), ULONG(back.size()), 0), 0);
        EXPECT_EQ(ids[0], p.first);
        EXPECT_EQ(ids[8], p.last);
    }
}

// TD_ADDCHANGEINT stays with the device while its interrupt is installed; one that
// replaces it gives the earlier request back, and TD_REMCHANGEINT the installed one. The
// interrupt is caused on every disk change while installed.
TEST_F(FluxcardDevice, ChangeInterruptsAreHeldAndGivenBack) {
    FluxCardChip &card = Plug(CardVariant::MK4, 4);
    IOStdReq *io = OpenOnDisk(card, kMsdosDD, Pattern(737280, 4));
    ASSERT_NE(io, nullptr);
    volatile int changes = 0;
    auto *is = static_cast<Interrupt *>(IExec->AllocSysObjectTags(ASOT_INTERRUPT, ASOINTR_Code, ULONG(CountChange),
                                                                  ASOINTR_Data, ULONG(&changes), TAG_DONE));
    ASSERT_NE(is, nullptr);
    IOStdReq *add[2];
    for (IOStdReq *&a : add) {
        a = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port_, sizeof(IOStdReq)));
        ASSERT_NE(a, nullptr);
        a->io_Device = io->io_Device;
        a->io_Unit = io->io_Unit;
        a->io_Command = TD_ADDCHANGEINT;
        a->io_Data = is;
    }
    ASSERT_EQ(Do(io, TD_CHANGESTATE), 0); // the unit's first look finds the disk
    EXPECT_EQ(io->io_Actual, 0u);
    IExec->SendIO(reinterpret_cast<IORequest *>(add[0]));
    ASSERT_EQ(Do(io, TD_PROTSTATUS), 0); // served after the request before it
    EXPECT_FALSE(IExec->CheckIO(reinterpret_cast<IORequest *>(add[0]))) << "held while installed";

    auto disk = card.RemoveDisk(0);
    ASSERT_EQ(Do(io, TD_CHANGESTATE), 0);
    EXPECT_EQ(io->io_Actual, 1u);
    EXPECT_EQ(changes, 1);

    IExec->SendIO(reinterpret_cast<IORequest *>(add[1]));
    ASSERT_EQ(Do(io, TD_PROTSTATUS), 0);
    ASSERT_TRUE(IExec->CheckIO(reinterpret_cast<IORequest *>(add[0]))) << "the replaced request comes back";
    IExec->WaitIO(reinterpret_cast<IORequest *>(add[0]));
    EXPECT_FALSE(IExec->CheckIO(reinterpret_cast<IORequest *>(add[1])));
    ASSERT_EQ(Do(io, TD_REMCHANGEINT, is), 0);
    ASSERT_TRUE(IExec->CheckIO(reinterpret_cast<IORequest *>(add[1])));
    IExec->WaitIO(reinterpret_cast<IORequest *>(add[1]));

    card.InsertDisk(0, std::move(disk));
    ASSERT_EQ(Do(io, TD_CHANGESTATE), 0);
    EXPECT_EQ(io->io_Actual, 0u);
    EXPECT_EQ(changes, 1) << "removed interrupts are not caused";
    for (IOStdReq *a : add) IExec->DeleteIORequest(reinterpret_cast<IORequest *>(a));
    IExec->FreeSysObject(ASOT_INTERRUPT, is);
}

// CW_EXTERNAL_CODE calls the client's function with the card record on the card's task;
// a call record without a function is refused, a short one ignored.
TEST_F(FluxcardDevice, ExternalCodeRunsOnTheCardsTask) {
    Plug(CardVariant::MK4, 4);
    IOStdReq *io = Open(0, kMsdosDD);
    ASSERT_NE(io, nullptr);
    ExternalSeen seen;
    cw_external_code call{RecordCall, &seen}, none{nullptr, &seen};
    struct Case {
        cw_external_code *record;
        ULONG length;
        BYTE error;
        ULONG actual;
        int calls;
    };
    for (const Case &c : {Case{&call, 8, 0, 8, 1}, Case{&call, 4, 0, 0, 1}, Case{&none, 8, IOERR_BADADDRESS, 0, 1},
                          Case{nullptr, 8, 0, 0, 1}}) {
        EXPECT_EQ(Do(io, CW_EXTERNAL_CODE, c.record, c.length), c.error);
        EXPECT_EQ(io->io_Actual, c.actual);
        EXPECT_EQ(seen.calls, c.calls);
    }
    ASSERT_NE(seen.task, nullptr);
    EXPECT_NE(seen.task, IExec->FindTask(nullptr));
    EXPECT_STREQ(seen.task->tc_Node.ln_Name, "fluxcard.device");
    EXPECT_NE(seen.card, nullptr);
}

// Disk-change polling backs off while nothing changes: a new unit is first polled in its
// sixth round, then every round for 24 polls, every second round up to poll 49, every
// third up to 74, every fourth up to 99 and every fifth from then on. A poll is seen as
// the card's status being read in a round without requests.
TEST_F(FluxcardDevice, DiskChangePollingBacksOff) {
    FluxCardChip &card = Plug(CardVariant::MK4, 4);
    IOStdReq *io = OpenOnDisk(card, kMsdosDD, Pattern(737280, 6));
    ASSERT_NE(io, nullptr);
    idos_->Delay(50); // half a round: every later wait of a round holds one of the task's rounds
    tavro::hw::TakeLog();
    std::vector<int> polled;
    for (int round = 1; polled.size() < 103 && round < 400; round++) {
        idos_->Delay(100);
        bool read = false;
        for (const tavro::hw::LogEntry &e : tavro::hw::TakeLog())
            read |= e.kind == tavro::hw::LogEntry::Kind::Read && e.model == "fluxcard" && e.offset == FCR_STATUS;
        if (read) polled.push_back(round);
    }
    ASSERT_GE(polled.size(), 103u);
    EXPECT_EQ(polled[0], 6);
    struct Stretch {
        size_t from, to; // poll numbers
        int gap;         // rounds from each to the next
    };
    for (const Stretch &s : {Stretch{1, 24, 1}, Stretch{25, 49, 2}, Stretch{50, 74, 3}, Stretch{75, 99, 4},
                             Stretch{100, 102, 5}})
        for (size_t k = s.from; k <= s.to; k++) EXPECT_EQ(polled[k] - polled[k - 1], s.gap) << "after poll " << k;
}

TEST_F(FluxcardDevice, QueriesAndCardCommands) {
    FluxCardChip &card = Plug(CardVariant::MK4, 4);
    IOStdReq *io = OpenOnDisk(card, kMsdosDD, Pattern(737280, 1));
    ASSERT_NE(io, nullptr);
    NSDeviceQueryResult q{};
    ASSERT_EQ(Do(io, NSCMD_DEVICEQUERY, &q, 16), 0);
    EXPECT_EQ(io->io_Actual, 16u);
    EXPECT_EQ(q.DeviceType, NSDEVTYPE_TRACKDISK);
    bool listsRead = false, listsFlush = false;
    for (const UWORD *c = q.SupportedCommands; *c; c++) {
        listsRead |= *c == CMD_READ;
        listsFlush |= *c == CMD_FLUSH;
    }
    EXPECT_TRUE(listsRead);
    EXPECT_FALSE(listsFlush) << "the list names only commands that are served";
    EXPECT_EQ(Do(io, CW_MEMORY_CHECK), 0) << "memory check";
    card.stuckMemoryBits = 0x10;
    EXPECT_EQ(Do(io, CW_MEMORY_CHECK), -1);
    card.stuckMemoryBits = 0;
    std::vector<uint8_t> raw(4096);
    ASSERT_EQ(Do(io, TD_RAWREAD, raw.data(), ULONG(raw.size()), 1), 0);
    EXPECT_EQ(io->io_Actual, raw.size());
    EXPECT_EQ(card.Drive(0).cylinder, 0);
    EXPECT_FALSE(card.Control() & FCC_SIDE0) << "track 1 is side 1 of cylinder 0";
    ASSERT_EQ(Do(io, CW_GET_PCI_DEV), 0);
    EXPECT_NE(io->io_Data, nullptr);
    ASSERT_EQ(Do(io, CW_GET_PCI_ADDR), 0);
    EXPECT_EQ(ULONG(io->io_Data), card.Pci()->BarAddress(0));
}

} // namespace
