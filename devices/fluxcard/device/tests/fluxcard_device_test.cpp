// fluxcard.device opened by name against the card model: opening and units, the card
// search, the controller task's hand-off, the track cache and the command set, and whole
// disks made by outside tools read and written through the device.
#include <hw_fixture.h>
#include <devices/newstyle.h>
#include <devices/trackdisk.h>
#include <fluxcard_chip.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

using tavro::testing::HardwareTest;
using tavro::testing::InstallModule;
using namespace fluxcard;

namespace {

constexpr int kMsdosDD = 2, kMsdosHD = 3;

std::vector<uint8_t> Pattern(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    for (auto &b : v) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return v;
}

class FluxcardDevice : public HardwareTest {
protected:
    static void SetUpTestSuite() { InstallModule(FLUXCARD_DEVICE_FILE, "Devs/fluxcard.device"); }
    void SetUp() override {
        HardwareTest::SetUp();
        port_ = IExec->CreateMsgPort();
        ASSERT_NE(port_, nullptr);
    }
    void TearDown() override {
        for (IOStdReq *io : opened_) {
            IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
            IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
        }
        IExec->DeleteMsgPort(port_);
        cards_.clear();
        HardwareTest::TearDown();
    }
    FluxCardChip &Plug(CardVariant v, UBYTE device, UWORD subsystem = 0) {
        cards_.push_back(std::make_unique<FluxCardChip>("fluxcard", v, FluxCardChip::Placement{0, device, 0, subsystem}));
        EXPECT_NE(cards_.back()->Pci(), nullptr);
        return *cards_.back();
    }
    // A disk of the row holding image (or a pattern), in drive d of the card.
    void Insert(FluxCardChip &card, int d, int row, const std::vector<uint8_t> &image) {
        auto disk = std::make_unique<FluxDisk>();
        std::string error;
        ASSERT_TRUE(disk->FromImage(row, image, true, error)) << error;
        card.InsertDisk(d, std::move(disk));
    }
    IOStdReq *Open(ULONG unit, ULONG flags, BYTE *error = nullptr) {
        auto *io = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port_, sizeof(IOStdReq)));
        BYTE e = IExec->OpenDevice("fluxcard.device", unit, reinterpret_cast<IORequest *>(io), flags);
        if (error) *error = e;
        if (e) {
            IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
            return nullptr;
        }
        opened_.push_back(io);
        return io;
    }
    static BYTE Do(IOStdReq *io, UWORD command, APTR data = nullptr, ULONG length = 0, ULONG offset = 0) {
        io->io_Command = command;
        io->io_Data = data;
        io->io_Length = length;
        io->io_Offset = offset;
        io->io_Actual = 0;
        return IExec->DoIO(reinterpret_cast<IORequest *>(io));
    }
    MsgPort *port_ = nullptr;
    std::vector<std::unique_ptr<FluxCardChip>> cards_;
    std::vector<IOStdReq *> opened_;
};

TEST_F(FluxcardDevice, DISABLED_OpensUnitsByCardDriveAndFormat) {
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

TEST_F(FluxcardDevice, DISABLED_WritesGoToTheDiskAtTheUpdateAndAreCheckedThere) {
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

TEST_F(FluxcardDevice, DISABLED_ARemovedDiskDropsItsDirtyTracks) {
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

// Images made by mtools (the driving script makes them): read block for block, then the
// blocks in which the second differs written, and the disk's flux taken back as an image
// for the script to check with fsck.fat and mcopy.
TEST_F(FluxcardDevice, OutsideImagesThroughTheDevice) {
    const char *dir = getenv("FLUXCARD_E2E_DIR");
    if (!dir) GTEST_SKIP() << "run by fluxcard_device_e2e.py";
    for (auto [row, name] : {std::pair{kMsdosDD, "720"}, std::pair{kMsdosHD, "1440"}}) {
        SCOPED_TRACE(name);
        std::string base = std::string(dir) + "/" + name;
        std::vector<uint8_t> first, second;
        std::string error;
        {
            std::ifstream a(base + "_a.img", std::ios::binary), b(base + "_b.img", std::ios::binary);
            first.assign(std::istreambuf_iterator<char>(a), {});
            second.assign(std::istreambuf_iterator<char>(b), {});
        }
        ASSERT_EQ(first.size(), second.size());
        FluxCardChip &card = Plug(CardVariant::MK4, UBYTE(4 + row));
        Insert(card, 0, row, first);
        card.Drive(0).disk->jitterTicks = 2;
        IOStdReq *io = Open(0, ULONG(row));
        ASSERT_NE(io, nullptr);
        std::vector<uint8_t> block(512);
        for (size_t off = 0; off < first.size(); off += 512) {
            ASSERT_EQ(Do(io, CMD_READ, block.data(), 512, ULONG(off)), 0) << off;
            ASSERT_EQ(0, std::memcmp(block.data(), first.data() + off, 512)) << off;
        }
        for (size_t off = 0; off < second.size(); off += 512)
            if (std::memcmp(first.data() + off, second.data() + off, 512)) {
                ASSERT_EQ(Do(io, CMD_WRITE, second.data() + off, 512, ULONG(off)), 0) << off;
            }
        ASSERT_EQ(Do(io, CMD_UPDATE), 0);
        std::vector<uint8_t> back;
        card.Drive(0).disk->jitterTicks = 0;
        ASSERT_TRUE(card.Drive(0).disk->ToImage(row, true, back));
        EXPECT_TRUE(back == second);
        std::ofstream(base + "_back.img", std::ios::binary).write(reinterpret_cast<const char *>(back.data()),
                                                                  std::streamsize(back.size()));
        IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
        IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
        opened_.clear();
        cards_.clear();
    }
}

} // namespace
