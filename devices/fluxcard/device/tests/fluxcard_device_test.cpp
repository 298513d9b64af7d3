// fluxcard.device opened by name against the card model: opening and units, the card
// search, the controller task's hand-off, the track cache and the command set.
#include "fluxcard_device_fixture.h"

#include <cstring>

using namespace fluxcard_test;

namespace {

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
    Insert(card, 0, kMsdosHD, image);
    IOStdReq *io = Open(0, kMsdosHD);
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
    Insert(card, 0, kMsdosDD, image);
    IOStdReq *io = Open(0, kMsdosDD);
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
    Insert(card, 0, kMsdosDD, image);
    IOStdReq *io = Open(0, kMsdosDD);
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

TEST_F(FluxcardDevice, QueriesAndCardCommands) {
    FluxCardChip &card = Plug(CardVariant::MK4, 4);
    Insert(card, 0, kMsdosDD, Pattern(737280, 1));
    IOStdReq *io = Open(0, kMsdosDD);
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
    EXPECT_EQ(Do(io, 0xD003), 0) << "memory check";
    card.stuckMemoryBits = 0x10;
    EXPECT_EQ(Do(io, 0xD003), -1);
    card.stuckMemoryBits = 0;
    std::vector<uint8_t> raw(4096);
    ASSERT_EQ(Do(io, TD_RAWREAD, raw.data(), ULONG(raw.size()), 1), 0);
    EXPECT_EQ(io->io_Actual, raw.size());
    EXPECT_EQ(card.Drive(0).cylinder, 0);
    EXPECT_FALSE(card.Control() & FCC_SIDE0) << "track 1 is side 1 of cylinder 0";
    ASSERT_EQ(Do(io, 0xD009), 0);
    EXPECT_NE(io->io_Data, nullptr);
    ASSERT_EQ(Do(io, 0xD00A), 0);
    EXPECT_EQ(ULONG(io->io_Data), card.Pci()->BarAddress(0));
}

} // namespace
