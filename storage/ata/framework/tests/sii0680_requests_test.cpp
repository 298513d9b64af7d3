// sii0680ata.device opened by name, serving requests against the drive models: block
// reads and writes with their checks, DMA and PIO chunking, bouncing and retries, FAT
// images made by Debian's tools read and written block for block, the ATAPI drive's
// medium and packets, the SCSI pass-through and the custom command's ATAPI kinds.
#include "driver_fixture.h"
#include <ata/ata_regs.h>
#include <devices/newstyle.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

using namespace ata_test;

// Helpers the block and ATAPI tests share on top of the driver fixture. The bus log, the debug
// text and a drive's packet list are emptied when taken, so a test first takes and drops what
// opening the unit left there, then issues a request, then takes again to see what that request
// caused.
class Requests : public DriverTest {
protected:
    // The sector counts of the block commands a drive was sent since the last take.
    std::vector<ULONG> Counts(const std::string &card, int channel = 0) {
        // Taking the log empties it, so a second call reports just what was sent in between; a
        // test that forgets to call this after a request finds its counts in the next result.
        std::vector<ULONG> v;
        // In a 28-bit command a sector count register of 0 stands for 256 sectors, so a 600-block
        // read shows as 256, 256, 88 and not as 0, 0, 88.
        for (ULONG c : WrittenValues(TakeLog(), card, channel * 2, ATA_REG_COUNT)) v.push_back(c ? c : 256);
        return v;
    }
    std::string Scratch(const std::string &name) { return tavro::testing::TreeRoot() + "/" + name; }
    // Waits up to `seconds` of system time for `done`.
    template <typename Done> void WaitFor(Done done, double seconds) {
        // The wait goes through timer.device, so the driver's own tasks get to run meanwhile.
        // Running out of time is no failure here: the caller has to check its condition again
        // afterwards.
        TimeRequest *t = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port_, sizeof(TimeRequest)));
        ASSERT_EQ(IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, &t->Request, 0), 0);
        // Each step lasts 50 ms, hence 20 steps a second: 10 seconds allow 200 steps. The
        // condition is tested before each step, so one that already holds costs no delay.
        for (int i = 0; i < int(seconds * 20) && !done(); i++) {
            t->Request.io_Command = TR_ADDREQUEST;
            t->Time.Seconds = 0;
            t->Time.Microseconds = 50000;
            IExec->DoIO(&t->Request);
        }
        IExec->CloseDevice(&t->Request);
        IExec->DeleteIORequest(&t->Request);
    }
};

// ---- Request checks

TEST_F(Requests, OffsetsLengthsAndRangesAreCheckedBeforeAnyBlockMoves) {
    Sii0680Card &card = Card(4);
    card.Attach(0, 0, Disk(0x4000));
    IOStdReq *io = Opened(0);
    std::vector<UBYTE> buf(2048);
    // For TD_READ64 the `actual` column goes into io_Actual as the upper 32 bits of the byte
    // offset. 32 there means 32 * 2^32 = 2^37 bytes, which is block 2^28 and out of a 28-bit
    // command's reach. 1 means 2^32 bytes, block 2^23: addressable, but past this drive's 0x4000
    // blocks, so the error is a different one.
    struct Case {
        const char *what;
        UWORD command;
        ULONG length, offset, actual;
        BYTE error;
    } cases[] = {
        {"length not a multiple of the block", CMD_READ, 1000, 0, 0, IOERR_BADLENGTH},
        {"offset not a multiple", CMD_READ, 512, 100, 0, IOERR_BADADDRESS},
        {"byte offset 2^37 past the 28-bit limit", TD_READ64, 512, 0, 32, IOERR_BADADDRESS},
        {"byte offset 2^32: only the capacity decides", TD_READ64, 512, 0, 1, IOERR_BADLENGTH},
        {"the last block", CMD_READ, 512, (0x4000 - 1) * 512, 0, 0},
        {"one block further", CMD_READ, 1024, (0x4000 - 1) * 512, 0, IOERR_BADLENGTH},
        {"a zero length", CMD_WRITE, 0, 512, 0, 0},
        {"geometry into 31 bytes", TD_GETGEOMETRY, 31, 0, 0, IOERR_BADLENGTH},
        {"eject on an ATA drive", TD_EJECT, 1, 0, 0, IOERR_NOCMD},
        {"change interrupt on an ATA drive", TD_ADDCHANGEINT, 0, 0, 0, IOERR_NOCMD},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Dropping the log here keeps the previous case's commands out of the count below.
        TakeLog();
        EXPECT_EQ(Do(io, c.command, buf.data(), c.length, c.offset, c.actual), c.error);
        // The successful cases are left out of this check, as a read that passes does send a
        // command.
        if (c.error) {
            EXPECT_TRUE(Counts(card.Name()).empty()) << "nothing sent to the drive";
        }
    }
    // Read again because the loop looks at the error code alone; this one also checks the byte
    // count and the data.
    EXPECT_EQ(Do(io, CMD_READ, buf.data(), 512, (0x4000 - 1) * 512), 0);
    EXPECT_EQ(io->io_Actual, 512u);
    EXPECT_EQ(ULONG(buf[0]) << 8 | buf[1], 0u) << "the model numbers only its first 512 sectors";

    DriveGeometry g{};
    EXPECT_EQ(Do(io, TD_GETGEOMETRY, &g, sizeof g), 0);
    EXPECT_EQ(g.dg_SectorSize, 512u);
    EXPECT_EQ(g.dg_TotalSectors, 0x4000u);
    // The geometry is flat: one block per cylinder, so the cylinder count equals the block count,
    // and the product of the other three being 1 means each of them is 1.
    EXPECT_EQ(g.dg_Cylinders, 0x4000u);
    EXPECT_EQ(g.dg_Heads * g.dg_TrackSectors * g.dg_CylSectors, 1u);
    EXPECT_EQ(g.dg_Flags, 0);
}

TEST_F(Requests, ASleepingDriveIsWokenBeforeAReadAndUpdateFlushesOnlyWithACache) {
    Sii0680Card &card = Card(4);
    auto disk = Disk();
    // This drive answers a flush with an error, while the second drive accepts it. CMD_UPDATE has
    // to succeed on both, on this one by sending nothing at all.
    disk->faults.refuseFlush = true;
    // The reference is taken before the pointer is moved into the card. The drive object itself
    // stays where it is, so the reference holds for as long as the card keeps the drive.
    AtaDisk &refusing = *disk;
    card.Attach(0, 0, std::move(disk));
    card.Attach(0, 1, Disk());
    AtaDevice &flushing = *card.Channel(0).Device(1);
    IOStdReq *io = Opened(0), *other = Opened(1);
    std::vector<UBYTE> buf(512);
    EXPECT_EQ(Custom(io, CMDIDE_SETPOWERMODE, 5), 0);
    EXPECT_EQ(UnitOf(io)->power_state, ATA_CMD_SLEEP);
    // The command log is not emptied by reading it, so its length is noted here and the commands
    // of the next request are cut off its tail.
    size_t before = refusing.CommandLog().size();
    EXPECT_EQ(Do(io, CMD_READ, buf.data(), 512, 512), 0);
    std::vector<UBYTE> sent(refusing.CommandLog().begin() + long(before), refusing.CommandLog().end());
    // At least the wake-up command and the read itself; without this assert the index below could
    // run past an empty list.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], ATA_CMD_IDLE_IMMEDIATE) << "woken first";
    // The disk model writes a sector's number big-endian into its first two bytes, so a 1 in the
    // second byte shows that offset 512 reached sector 1.
    EXPECT_EQ(buf[1], 1);

    before = refusing.CommandLog().size();
    EXPECT_EQ(Do(io, CMD_UPDATE), 0) << "no flush without a write cache";
    EXPECT_EQ(refusing.CommandLog().size(), before);
    before = flushing.CommandLog().size();
    EXPECT_EQ(Do(other, CMD_UPDATE), 0);
    // Exactly one more command, so the update neither repeats the flush nor sends anything beside
    // it.
    ASSERT_EQ(flushing.CommandLog().size(), before + 1);
    EXPECT_EQ(flushing.CommandLog().back(), ATA_CMD_FLUSH_CACHE);
}

// ---- Unit configuration

TEST_F(Requests, ConfigurationTakesModesAddressingAndPowerFromIdentify) {
    // Both masks are bit fields. In `pio` bit 0 offers mode 3 and bit 1 mode 4, and an empty mask
    // leaves PIO 2. In `udma` bit n offers mode n, so 0x3F ends at mode 5 and 0x7F at mode 6. A
    // drive without UDMA has -1 as its best mode and falls back to its best PIO mode.
    struct Case {
        const char *what;
        UBYTE pio, udma;
        bool lba;
        WORD bestPio, bestUdma;
        UBYTE mode; // chosen automatically on this UDMA machine
    } cases[] = {
        {"PIO 3 and 4, UDMA 0-6", 0x03, 0x7F, true, IDE_XFER_PIO(4), IDE_XFER_UDMA(6), IDE_XFER_UDMA(6)},
        {"no advanced PIO, UDMA 0-5", 0x00, 0x3F, true, IDE_XFER_PIO(2), IDE_XFER_UDMA(5), IDE_XFER_UDMA(5)},
        {"no UDMA", 0x01, 0x00, true, IDE_XFER_PIO(3), -1, IDE_XFER_PIO(3)},
        {"no LBA: not configured", 0x03, 0x3F, false, 0, 0, 0},
    };
    Sii0680Card &card = Card(4);
    for (int i = 0; i < 4; i++) {
        DriveDescription d;
        d.pioModes = cases[i].pio;
        d.udmaModes = cases[i].udma;
        d.lba = cases[i].lba;
        // Unit number i maps to channel i / 2 and position i % 2, so unit 3 is the second drive of
        // the second channel. The loop below relies on the same mapping.
        card.Attach(i / 2, i % 2, std::make_unique<AtaDisk>(d));
    }
    for (int i = 0; i < 4; i++) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.what);
        IOStdReq *io = Request();
        if (!c.lba) {
            // A drive without LBA gets no usable unit, and its open fails as if nothing had
            // answered the selection.
            EXPECT_EQ(Open(io, ULONG(i)), HFERR_SelTimeout);
            continue;
        }
        ASSERT_EQ(Open(io, ULONG(i)), 0);
        EXPECT_EQ(UnitOf(io)->best_pio, c.bestPio);
        EXPECT_EQ(UnitOf(io)->best_udma, c.bestUdma);
        EXPECT_EQ(UnitOf(io)->xfer_mode, c.mode);
        // The unit's record and the drive's own setting are compared separately: a mode noted in
        // the unit but never sent to the drive would pass the line above and fail here.
        EXPECT_EQ(card.Channel(i / 2).Device(i % 2)->TransferMode(), c.mode) << "the drive was told";
    }
    IOStdReq *io = Opened(0);
    AtaDevice &drive = *card.Channel(0).Device(0);
    size_t before = drive.CommandLog().size();
    // An unknown power mode must be refused before the drive is touched, which the unchanged
    // command log shows.
    EXPECT_EQ(Custom(io, CMDIDE_SETPOWERMODE, 4), -1);
    EXPECT_EQ(drive.CommandLog().size(), before) << "mode 4 sends nothing";
    EXPECT_EQ(Custom(io, CMDIDE_SETPOWERMODE, 3), 0);
    EXPECT_EQ(UnitOf(io)->power_state, ATA_CMD_STANDBY_IMMEDIATE);
    EXPECT_EQ(drive.PowerState(), ATA_CMD_STANDBY_IMMEDIATE);
    EXPECT_EQ(Custom(io, CMDIDE_SETIRQMODE, 2), 0);
    // Turning interrupts off matters for the read that follows, which then has to finish by
    // polling.
    EXPECT_FALSE(UnitOf(io)->flags & UNITF_IRQ) << "only 1 means interrupts";
    std::vector<UBYTE> buf(512);
    EXPECT_EQ(Do(io, CMD_READ, buf.data(), 512, 5 * 512), 0) << "a read by polling the status";
    // The read does not change the model's power state, so the idle state seen here comes from the
    // wake-up command sent ahead of it.
    EXPECT_EQ(drive.PowerState(), ATA_CMD_IDLE_IMMEDIATE) << "woken from standby first";
}

// ---- Block transfer

TEST_F(Requests, DmaRequestsRunIn256BlockCommandsAndMisalignedBuffersAreBounced) {
    Sii0680Card &card = Card(4);
    card.Attach(0, 0, Disk(0x4000));
    IOStdReq *io = Opened(0);
    ide_port *port = UnitOf(io)->port;
    ASSERT_GE(UnitOf(io)->xfer_mode, IDE_XFER_UDMA(0));
    // Room for the 600 blocks of the first read, with 64 bytes to spare so that the same memory
    // can be used again 16 bytes further on.
    UBYTE *block = Aligned(700 * 512 + 64);
    ASSERT_NE(block, nullptr);
    TakeLog();
    EXPECT_EQ(Do(io, CMD_READ, block, 600 * 512, 0), 0);
    // 600 = 256 + 256 + 88: the largest count a 28-bit command can carry, then the rest.
    EXPECT_EQ(Counts(card.Name()), (std::vector<ULONG>{256, 256, 88}));
    // The loop ends at 512 although 600 blocks were read, because the model numbers just its first
    // 512 sectors.
    for (ULONG s = 0; s < 512; s++) ASSERT_EQ(ULONG(block[s * 512]) << 8 | block[s * 512 + 1], s) << "sector " << s;
    EXPECT_EQ(port->bounce_misaligned_start, 0u);

    // 16 bytes past an aligned address is not aligned enough for the DMA engine, so the data has
    // to pass through the driver's bounce buffer.
    UBYTE *off = block + 16;
    // Overwriting the earlier data makes sure that the sector numbers found below come from the
    // bounced read.
    memset(off, 0xEE, 300 * 512);
    // Blocks 100 to 399 all lie within the 512 numbered sectors, so each block can be checked,
    // also across the seam between the two chunks at block 356.
    EXPECT_EQ(Do(io, CMD_READ, off, 300 * 512, 100 * 512), 0);
    EXPECT_EQ(Counts(card.Name()), (std::vector<ULONG>{256, 44}));
    for (ULONG s = 0; s < 300; s++) ASSERT_EQ(ULONG(off[s * 512]) << 8 | off[s * 512 + 1], 100 + s) << "sector " << s;
    EXPECT_EQ(port->bounce_misaligned_start, 1u) << "once per request, not per chunk";

    // A bounced write lands as given.
    for (ULONG i = 0; i < 512; i++) off[i] = UBYTE(i * 7);
    EXPECT_EQ(Do(io, CMD_WRITE, off, 512, 3000 * 512), 0);
    std::vector<UBYTE> back(512);
    ASSERT_TRUE(card.Channel(0).Device(0) != nullptr);
    // The data is read straight from the drive's image and not through the driver, so a mistake
    // made alike in writing and reading could not cancel out.
    static_cast<AtaDisk *>(card.Channel(0).Device(0))->Image().Read(3000, 1, back.data());
    EXPECT_EQ(memcmp(back.data(), off, 512), 0);
    // One for the earlier read and one for this write: the counter runs on across requests.
    EXPECT_EQ(port->bounce_misaligned_start, 2u);
    IExec->FreeVec(block);
}

TEST_F(Requests, PioRequestsUseReadMultipleInChunksOf255OrOneSectorEach) {
    Sii0680Card &card = Card(4);
    card.Attach(0, 0, Disk(0x4000));
    auto single = Disk(0x4000);
    card.Attach(0, 1, std::move(single));
    IOStdReq *io = Opened(0), *other = Opened(1);
    EXPECT_EQ(Custom(io, CMDIDE_SETXFERMODE, IDE_XFER_PIO(4)), 0);
    // The drive transfers 16 sectors per interrupt; a count above 1 is what lets the driver use
    // the MULTIPLE commands below.
    EXPECT_EQ(UnitOf(io)->multi_count, 16u);
    std::vector<UBYTE> buf(600 * 512);
    TakeLog();
    EXPECT_EQ(Do(io, CMD_READ, buf.data(), ULONG(buf.size()), 0), 0);
    // PIO chunks stop at 255 blocks where DMA ones go to 256: 600 = 255 + 255 + 90.
    EXPECT_EQ(Counts(card.Name()), (std::vector<ULONG>{255, 255, 90}));
    std::vector<UBYTE> cmds = card.Channel(0).Device(0)->CommandLog();
    EXPECT_EQ(cmds.back(), ATA_CMD_READ_MULTIPLE);
    for (ULONG s = 0; s < 512; s++) ASSERT_EQ(ULONG(buf[s * 512]) << 8 | buf[s * 512 + 1], s);

    EXPECT_EQ(Custom(other, CMDIDE_SETXFERMODE, IDE_XFER_PIO(3)), 0);
    // The unit's field is changed behind the driver's back, after the mode was set, so that the
    // same drive model can serve the case of single sectors.
    UnitOf(other)->multi_count = 1; // as a drive without multiple mode runs
    TakeLog();
    EXPECT_EQ(Do(other, CMD_READ, buf.data(), 3 * 512, 0), 0);
    // Three blocks become three commands of one sector each, with the plain read command.
    EXPECT_EQ(Counts(card.Name()), (std::vector<ULONG>{1, 1, 1}));
    EXPECT_EQ(card.Channel(0).Device(1)->CommandLog().back(), ATA_CMD_READ_SECTORS);
}

TEST_F(Requests, ChunksFromBlock2Pow28On48BitDrivesUseTheExtendedCommands) {
    Sii0680Card &card = Card(4);
    DriveDescription big;
    // 2^28 + 256 blocks, just enough to have some on either side of the 28-bit limit.
    big.sectors = 0x10000100;
    big.lba48 = true;
    DriveDescription edge = big;
    edge.sectors = 0x0FFFFFFF;
    card.Attach(0, 0, std::make_unique<AtaDisk>(big));
    card.Attach(0, 1, std::make_unique<AtaDisk>(edge));
    DriveDescription huge = big;
    // 2^32 + 16 blocks: the number of the last block, 2^32 + 15, no longer fits in 32 bits.
    huge.sectors = 0x100000010ull;
    // A sparse host file of 2 TiB and 16 blocks, so its blocks can be read back from outside.
    const std::string hugeFile = Scratch("huge.img");
    // truncate sets the file's length without writing data, so the 2 TiB take up next to no space
    // on the host. An empty answer means that the command printed no error.
    ASSERT_EQ(Host("truncate -s " + std::to_string(huge.sectors * 512) + " " + hugeFile), "");
    std::string why;
    std::unique_ptr<DiskImage> hugeImage = DiskImage::OpenFile(hugeFile, 512, false, &why);
    ASSERT_NE(hugeImage, nullptr) << why;
    card.Attach(1, 0, std::make_unique<AtaDisk>(huge, std::move(hugeImage)));
    IOStdReq *io = Opened(0);
    // The flag follows from the size as well as from the drive's support: the second drive offers
    // 48-bit commands too, yet has no block that would need them.
    EXPECT_TRUE(UnitOf(io)->flags & UNITF_LBA48);
    EXPECT_FALSE(UnitOf(Opened(1))->flags & UNITF_LBA48) << "a 48-bit drive of 2^28 - 1 blocks runs with 28-bit commands";
    AtaDevice &drive = *card.Channel(0).Device(0);
    std::vector<UBYTE> buf(20 * 512);
    // Block 2^28 - 1 is the last a 28-bit command reaches: a chunk ending there keeps the
    // 28-bit command, one that reaches block 2^28 (one block of it alone) takes the
    // extended one, by DMA and by PIO.
    const UQUAD edge28 = 1ull << 28, below = edge28 - 10;
    // The first block is 2^28 - 10 in the chunk cases. Ten blocks end at 2^28 - 1 and keep the
    // 28-bit command, twenty end at 2^28 + 9 and need the extended one. The one-block PIO cases
    // also show that a lone block goes out with the plain sector command, although the unit can do
    // 16 at a time.
    struct Case {
        const char *what;
        bool pio;
        UWORD command;
        UQUAD first;
        ULONG blocks;
        UBYTE sent;
    } cases[] = {
        {"a DMA chunk ending at 2^28", false, TD_READ64, below, 10, ATA_CMD_READ_DMA},
        {"a DMA chunk reaching 2^28", false, TD_READ64, below, 20, ATA_CMD_READ_DMA_EXT},
        {"a DMA block at 2^28", false, TD_READ64, edge28, 1, ATA_CMD_READ_DMA_EXT},
        {"a PIO chunk ending at 2^28", true, TD_READ64, below, 10, ATA_CMD_READ_MULTIPLE},
        {"a PIO block at 2^28", true, TD_READ64, edge28, 1, ATA_CMD_READ_SECTORS_EXT},
        {"a PIO block before 2^28", true, TD_READ64, edge28 - 1, 1, ATA_CMD_READ_SECTORS},
        {"a PIO chunk written across 2^28", true, TD_WRITE64, below, 20, ATA_CMD_WRITE_MULTIPLE_EXT},
    };
    // Noted before the loop, as the PIO cases switch the unit away from this mode and a later DMA
    // case has to be able to set it again.
    const UBYTE dma = UnitOf(io)->xfer_mode; // the best UDMA mode, set at the open
    ASSERT_GE(dma, IDE_XFER_UDMA(0));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Custom(io, CMDIDE_SETXFERMODE, c.pio ? IDE_XFER_PIO(4) : dma), 0);
        const UQUAD offset = c.first * 512;
        // The byte offset is split over two fields, the low half in io_Offset and the high half in
        // io_Actual. Block 2^28 is byte 2^37, which makes a low half of 0 and a high half of 32.
        EXPECT_EQ(Do(io, c.command, buf.data(), c.blocks * 512, ULONG(offset), ULONG(offset >> 32)), 0);
        // Looking at the last command is enough, since none of the cases is longer than 20 blocks
        // and each fits in one transfer command.
        EXPECT_EQ(drive.CommandLog().back(), c.sent);
    }

    // Past 2^32 blocks the geometry shows the most it can hold, not the low 32 bits.
    IOStdReq *large = Opened(2);
    DriveGeometry g{};
    EXPECT_EQ(Do(large, TD_GETGEOMETRY, &g, sizeof g), 0);
    // The low 32 bits of 2^32 + 16 would be 16 and show a huge drive as a tiny one, so the value
    // stops at the largest that the field holds.
    EXPECT_EQ(g.dg_TotalSectors, 0xFFFFFFFFu);
    EXPECT_EQ(g.dg_Cylinders, 0xFFFFFFFFu);
    const UQUAD last = huge.sectors - 1;
    EXPECT_EQ(Do(large, TD_READ64, buf.data(), 512, ULONG(last * 512), ULONG((last * 512) >> 32)), 0) << "the last block";

    // A DMA write to block 2^32 + 5 lands there, by the whole 48-bit address: block 5,
    // where the rigid disk blocks live, keeps what it held.
    auto hostBlock = [&](UQUAD n) {
        // Opened anew on each call, past both the driver and the drive model, so it shows what has
        // really reached the host file.
        std::vector<UBYTE> b(512);
        std::ifstream in(hugeFile, std::ios::binary);
        in.seekg(std::streamoff(n * 512));
        in.read(reinterpret_cast<char *>(b.data()), 512);
        return b;
    };
    // Cut to 32 bits this address would be 5, so a lost upper half would show up as a changed
    // block 5.
    const UQUAD far = (1ull << 32) + 5;
    std::vector<UBYTE> mark(512, 0x5A);
    ASSERT_GE(UnitOf(large)->xfer_mode, IDE_XFER_UDMA(0));
    EXPECT_EQ(Do(large, TD_WRITE64, mark.data(), 512, ULONG(far * 512), ULONG((far * 512) >> 32)), 0);
    EXPECT_EQ(card.Channel(1).Device(0)->CommandLog().back(), ATA_CMD_WRITE_DMA_EXT);
    EXPECT_EQ(hostBlock(far), mark);
    // Nothing was written to this block, and a hole in a sparse file reads as zeros.
    EXPECT_EQ(hostBlock(5), std::vector<UBYTE>(512, 0)) << "block 5 unchanged";
}

TEST_F(Requests, ADmaWriteFailingFiveTimesPrintsFourRetriesAndAnswers20) {
    Sii0680Card &card = Card(4);
    card.Attach(0, 0, Disk());
    IOStdReq *io = Opened(0);
    UBYTE *buf = Aligned(4096);
    // The fault sits in the card and not in the drive, so each DMA transfer ends with an error for
    // as long as it is set.
    card.faults.errorStatus = true;
    // Drops the text printed while the unit was opened, so the messages searched for below belong
    // to this write.
    tavro::DebugTake();
    EXPECT_EQ(Do(io, CMD_WRITE, buf, 4096, 0), TDERR_NotSpecified);
    std::string log = tavro::DebugTake();
    // Five attempts are made. The first four failures each announce how many retries are left, 4
    // down to 1; the fifth prints the closing message checked after the loop.
    for (int left = 4; left >= 1; left--)
        EXPECT_TRUE(Has(log, "[sii0680ata/ata_rw_blocks] unit 0 lba28 write error 78, retries left : " +
                                 std::to_string(left) + "\n"))
            << log;
    EXPECT_TRUE(Has(log, "[sii0680ata/ata_rw_blocks] unit 0 dma_pci_lba/3 returned error 78, failbits 00000000h, timeout 0\n"))
        << log;
    // A failed request must not claim any bytes, even though it was tried several times.
    EXPECT_EQ(io->io_Actual, 0u);
    card.faults.errorStatus = false;
    // With the fault gone the same request succeeds, so the failure has left neither the unit nor
    // the port stuck.
    EXPECT_EQ(Do(io, CMD_WRITE, buf, 4096, 0), 0) << "the next one goes through";
    IExec->FreeVec(buf);
}

// ---- FAT images made by Debian's tools

TEST_F(Requests, AFatImageReadsBlockForBlockAndWritesMakeTheSecondImage) {
    const std::string filled = Scratch("filled.img"), empty = Scratch("empty.img"), second = Scratch("second.img"),
                      note = Scratch("note.txt");
    // The stream is a temporary and closes at the end of this statement, so the text is in the
    // file before the tools read it.
    std::ofstream(note) << "written through sii0680ata.device\n";
    // A fatal assertion inside a helper leaves just that helper; this wrapper makes the test stop
    // as well, rather than run on with images that are missing.
    ASSERT_NO_FATAL_FAILURE(MakeFatImages(filled, empty, second, note));
    std::string error;
    Sii0680Card &card = Card(4);
    DriveDescription d;
    auto filledImage = DiskImage::OpenFile(filled, 512, false, &error);
    ASSERT_TRUE(filledImage) << error;
    // The size has to be read before the image is moved into the drive on the next line, as the
    // pointer is empty after that.
    d.sectors = filledImage->Blocks();
    card.Attach(0, 0, std::make_unique<AtaDisk>(d, std::move(filledImage)));
    auto emptyImage = DiskImage::OpenFile(empty, 512, false, &error);
    ASSERT_TRUE(emptyImage) << error;
    d.sectors = emptyImage->Blocks();
    card.Attach(0, 1, std::make_unique<AtaDisk>(d, std::move(emptyImage)));
    IOStdReq *io = Opened(0), *blank = Opened(1);

    ASSERT_NO_FATAL_FAILURE(ExpectReadsBack(io, filled, "the drive reads back the file"));
    ASSERT_NO_FATAL_FAILURE(WriteDifferingBlocks(blank, empty, second));
    // The host tools look at the image file directly, so the driver's writes must have arrived
    // there. `-n` keeps fsck from repairing anything, and the word is printed only when it finds
    // no error.
    EXPECT_EQ(Host("fsck.fat -n " + empty + " >/dev/null && echo clean"), "clean\n");
    EXPECT_EQ(Host("mtype -i " + empty + " ::/NOTE.TXT"), "written through sii0680ata.device\n");
}

// ---- The ATAPI drive

class Atapi : public Requests {
protected:
    // Builds a small ISO image with the host's tool. The result of mkdir is ignored, so a
    // directory that already exists does no harm, and the tool is run quietly so that any output
    // counts as a failure.
    std::string Iso() {
        std::string dir = Scratch("iso"), iso = Scratch("disc.iso");
        mkdir(dir.c_str(), 0755);
        std::ofstream(dir + "/README.TXT") << "on the disc\n";
        EXPECT_EQ(Host("genisoimage -quiet -V TAVRODISC -o " + iso + " " + dir), "");
        return iso;
    }
    // Attaches an empty ATAPI drive, by default as unit 2. The card owns the drive; the reference
    // returned is taken before the move and is meant for reaching into the model while the driver
    // uses it.
    AtapiDrive &Drive(Sii0680Card &card, int channel = 1, int position = 0) {
        DriveDescription d;
        d.packet = true;
        d.model = "TAVRO CD DRIVE";
        d.removable = true;
        auto drive = std::make_unique<AtapiDrive>(d);
        AtapiDrive &ref = *drive;
        card.Attach(channel, position, std::move(drive));
        return ref;
    }
    // The packets the drive was sent since the last take, but the medium poll's.
    static std::vector<std::vector<UBYTE>> Sent(AtapiDrive &drive) {
        // Opcode 0x00 is TEST UNIT READY, which the driver sends on its own every two seconds. It
        // could fall between any two commands of a test, so it is left out. Calling this without
        // using the result throws away the packets sent so far.
        std::vector<std::vector<UBYTE>> v;
        for (auto &p : drive.TakePackets())
            if (p[0] != 0x00) v.push_back(p);
        return v;
    }
    void Insert(AtapiDrive &drive, const std::string &iso) {
        std::string error;
        auto image = DiskImage::OpenFile(iso, 2048, true, &error);
        ASSERT_TRUE(image) << error;
        drive.Target().InsertMedium(std::move(image));
    }    // A drive holding a disc, master of the first channel of a card in slot 4.
    // The disc goes in before a unit is opened, so the tests using this find a medium known from
    // the start and need not wait for a poll.
    AtapiDrive &MasterWithDisc() {
        std::string iso = Iso();
        AtapiDrive &drive = Drive(Card(4), 0, 0);
        Insert(drive, iso);
        return drive;
    }
};

TEST_F(Atapi, AMediumInTheDriveIsFoundAtStartAndReadsBackTheIsoInReadTenPieces) {
    std::string iso = Iso();
    Sii0680Card &card = Card(4);
    card.Attach(0, 0, Disk());
    AtapiDrive &drive = Drive(card);
    Insert(drive, iso);
    IOStdReq *io = Opened(2);
    ide_unit *unit = UnitOf(io);
    EXPECT_TRUE(unit->flags & UNITF_ATAPI);
    EXPECT_EQ(Do(io, TD_CHANGESTATE), 0);
    EXPECT_EQ(io->io_Actual, 0u) << "a medium is in";
    // The change count is odd while a medium is in and even while there is none; the tests below
    // wait on its lowest bit.
    EXPECT_EQ(unit->change_count & 1, 1u);
    EXPECT_EQ(unit->block_size, 2048u);
    std::vector<UBYTE> want = FileBytes(iso);
    EXPECT_EQ(unit->capacity, want.size() / 2048);

    std::vector<UBYTE> pvd(2048);
    // Block 16 of an ISO 9660 disc holds its first volume descriptor, with the letters CD001 in
    // bytes 1 to 5.
    EXPECT_EQ(Do(io, CMD_READ, pvd.data(), 2048, 16 * 2048), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(&pvd[1]), 5), "CD001");
    ASSERT_GE(unit->capacity, 100u);
    std::vector<UBYTE> got(100 * 2048);
    // Clears the packet list, so that the reads collected below come from the long read alone.
    Sent(drive);
    EXPECT_EQ(Do(io, CMD_READ, got.data(), ULONG(got.size()), 0), 0);
    EXPECT_EQ(memcmp(got.data(), want.data(), got.size()), 0);
    std::vector<std::vector<ULONG>> reads;
    // In a READ(10) packet bytes 2 to 5 hold the first block and bytes 7 and 8 the number of
    // blocks, both big-endian. 100 blocks come out as three reads of 30 and one of 10, each
    // starting where the one before ended.
    for (auto &p : Sent(drive)) reads.push_back({p[0], ULONG(p[2]) << 24 | ULONG(p[3]) << 16 | ULONG(p[4]) << 8 | p[5],
                                                 ULONG(p[7]) << 8 | p[8]});
    EXPECT_EQ(reads, (std::vector<std::vector<ULONG>>{{0x28, 0, 30}, {0x28, 30, 30}, {0x28, 60, 30}, {0x28, 90, 10}}));
    DriveGeometry g{};
    EXPECT_EQ(Do(io, TD_GETGEOMETRY, &g, sizeof g), 0);
    EXPECT_EQ(g.dg_SectorSize, 2048u);
    EXPECT_EQ(g.dg_DeviceType, 5);
    EXPECT_EQ(g.dg_Flags, DGF_REMOVABLE);

    EXPECT_EQ(Do(io, TD_EJECT, nullptr, 1), 0);
    EXPECT_FALSE(drive.Target().HasMedium()) << "ejected";
    // The driver learns of the missing disc from its own poll, so the count turns even some time
    // after the eject has been answered. The load below depends on that, as it is done when no
    // medium is known.
    WaitFor([&] { return (unit->change_count & 1) == 0; }, 10);
    EXPECT_EQ(Do(io, TD_EJECT, nullptr, 0), 0);
    EXPECT_TRUE(drive.Target().HasMedium()) << "loaded again, as no medium was known";
    WaitFor([&] { return (unit->change_count & 1) != 0; }, 10);
    EXPECT_EQ(Do(io, TD_PROTSTATUS), 0);
    EXPECT_NE(io->io_Actual, 0u) << "a pressed disc is protected";
}

// The block size of a READ CAPACITY answer divides every request check: one that is no
// drive's (0, not a power of two, below 512 bytes or past 64 KiB) is refused, the unit
// keeping the default of 2048 bytes and no blocks; a sensible one is taken.
TEST_F(Atapi, ReadCapacityAnswersWithAnUnusableBlockSizeAreRefused) {
    AtapiDrive &drive = MasterWithDisc();
    IOStdReq *io = Opened(0);
    ide_unit *unit = UnitOf(io);
    // The accepted sizes come after the refused ones, which shows that a refusal does not stick:
    // the next good answer is taken over again.
    struct Case {
        ULONG reported;
        bool taken;
    } cases[] = {{0, false}, {1, false}, {256, false}, {3000, false}, {0x20000, false}, {0xFFFFFFFF, false},
                 {512, true}, {4096, true}, {2048, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reported);
        drive.Target().reportedBlockSize = c.reported;
        tavro::DebugTake();
        DriveGeometry g{};
        // Asking for the geometry makes the driver query the capacity anew, so each case takes
        // effect without a change of disc.
        EXPECT_EQ(Do(io, TD_GETGEOMETRY, &g, sizeof g), 0);
        std::string log = tavro::DebugTake();
        if (c.taken) {
            EXPECT_EQ(unit->block_size, c.reported);
            EXPECT_GT(unit->capacity, 0u);
        } else {
            EXPECT_EQ(unit->block_size, 2048u);
            EXPECT_EQ(unit->capacity, 0u);
            EXPECT_TRUE(Has(log, "[sii0680ata/scsi_get_capacity] unit 0 reported block size " +
                                     std::to_string(c.reported) + ", refused\n"))
                << log;
            std::vector<UBYTE> block(2048);
            // With a capacity of 0 the range check turns the read away, even for a length that
            // suits the default block size.
            EXPECT_EQ(Do(io, CMD_READ, block.data(), 2048, 0), IOERR_BADLENGTH) << "no blocks to read";
        }
        EXPECT_EQ(g.dg_SectorSize, unit->block_size);
    }
}

TEST_F(Atapi, RemovingAndInsertingTheDiscFlipsTheChangeCountAndCausesEachHeldInterrupt) {
    std::string iso = Iso();
    Sii0680Card &card = Card(4);
    AtapiDrive &drive = Drive(card, 0, 0);
    IOStdReq *io = Opened(0);
    ide_unit *unit = UnitOf(io);
    EXPECT_EQ(unit->change_count, 0u) << "no disc at start";
    EXPECT_EQ(Do(io, TD_PROTSTATUS), TDERR_DiskChanged);

    // Static, because the handler is passed as a plain function address and so cannot capture a
    // local variable; volatile, because it changes outside the flow the compiler can see.
    static volatile ULONG caused;
    // A static keeps its value when the test is run again in the same process, so it is reset
    // here.
    caused = 0;
    Interrupt changed{};
    changed.is_Code = reinterpret_cast<APTR>(+[](ExceptionContext *, ExecBase *, APTR) -> ULONG {
        caused = caused + 1;
        return 0;
    });
    // A copy of the open request carries the same device and unit, so it can be sent without an
    // open of its own.
    IOStdReq *hold = Request();
    *hold = *io;
    hold->io_Command = TD_ADDCHANGEINT;
    hold->io_Data = &changed;
    hold->io_Length = sizeof changed;
    hold->io_Flags = 0;
    // Sent without waiting: the driver keeps this request until the interrupt is removed, so a
    // DoIO here would never return.
    IExec->SendIO(reinterpret_cast<IORequest *>(hold));
    EXPECT_FALSE(IExec->CheckIO(reinterpret_cast<IORequest *>(hold))) << "held";

    Insert(drive, iso);
    // Two polls are needed at worst, about 2 seconds each, so 4 seconds with half a second to
    // spare.
    UQUAD start = EClock();
    WaitFor([&] { return (unit->change_count & 1) != 0; }, 10);
    EXPECT_EQ(unit->change_count, 1u);
    // Polled every 2 seconds: the first poll sees the unit attention of the new disc,
    // the next one the disc.
    EXPECT_LT(Seconds(start), 4.5);
    EXPECT_GT(unit->capacity, 0u);
    // Once for the insertion, although two polls were needed to see the disc.
    EXPECT_EQ(caused, 1u);

    drive.Target().RemoveMedium();
    start = EClock();
    WaitFor([&] { return (unit->change_count & 1) == 0; }, 10);
    EXPECT_EQ(unit->change_count, 2u);
    EXPECT_EQ(unit->capacity, 0u);
    // Without a disc the unit falls back to the default block size, so later request checks still
    // have something to divide by.
    EXPECT_EQ(unit->block_size, 2048u);
    EXPECT_EQ(caused, 2u);
    EXPECT_EQ(Do(io, TD_CHANGESTATE), 0);
    EXPECT_EQ(io->io_Actual, 1u);

    IOStdReq *rem = Request();
    *rem = *hold;
    rem->io_Command = TD_REMCHANGEINT;
    // The interrupt is found by its address, so the removal has to name the same structure as the
    // request that is held.
    EXPECT_EQ(Do(rem, TD_REMCHANGEINT, &changed, sizeof changed), 0);
    // The removal has answered the held request, so this returns at once and takes the reply off
    // the port. `changed` lives on this stack and must stay there until then.
    IExec->WaitIO(reinterpret_cast<IORequest *>(hold));
    EXPECT_EQ(Do(io, TD_EJECT, nullptr, 2), IOERR_NOCMD);
    hold->io_Device = nullptr; // answered; the fixture does not close it twice
    rem->io_Device = nullptr;
}

// ---- SCSI pass-through

TEST_F(Atapi, SixByteCommandsAreRewrittenAndAnswersReworked) {
    AtapiDrive &drive = MasterWithDisc();
    IOStdReq *io = Opened(0);
    std::vector<UBYTE> buf(16 * 2048);
    // READ(6) holds a 21-bit block number in the low bits of byte 1 and in bytes 2 and 3, here
    // 0x1ABCDE, and its count in byte 4. In the READ(10) sent instead they move to bytes 2 to 5
    // and 7 to 8, and the packet is filled up with zeros to 12 bytes.
    std::vector<UBYTE> read6 = {0x08, 0x1A, 0xBC, 0xDE, 0x10, 0x00};
    SCSICmd c = Cdb(read6, buf.data(), ULONG(buf.size()));
    Sent(drive);
    // The result is not looked at: the block lies past the disc and the read fails, but the packet
    // has been sent by then.
    Scsi(io, c);
    EXPECT_EQ(Sent(drive), (std::vector<std::vector<UBYTE>>{{0x28, 0, 0, 0x1A, 0xBC, 0xDE, 0, 0, 0x10, 0, 0, 0}}));
    EXPECT_EQ(c.scsi_Command, read6.data()) << "the caller's command back";
    EXPECT_EQ(c.scsi_Status, 2) << "past the disc";

    std::vector<UBYTE> big(256 * 2048);
    // A count of 0 means 256 blocks in READ(6) but none in READ(10). It therefore has to become
    // 0x0100, or the read would succeed without moving any data.
    std::vector<UBYTE> read0 = {0x08, 0, 0, 0, 0, 0};
    c = Cdb(read0, big.data(), ULONG(big.size()));
    Scsi(io, c);
    EXPECT_EQ(Sent(drive), (std::vector<std::vector<UBYTE>>{{0x28, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}}));

    std::vector<UBYTE> mode(252);
    // The ten-byte form answers with an 8-byte header instead of 4 bytes, so the driver asks for 4
    // more: 0xFC = 252 becomes 0x100 = 256. Afterwards it shrinks the header again for the caller.
    std::vector<UBYTE> sense6 = {0x1A, 0, 0x3F, 0, 0xFC, 0};
    c = Cdb(sense6, mode.data(), ULONG(mode.size()));
    EXPECT_EQ(Scsi(io, c), 0);
    std::vector<std::vector<UBYTE>> sent = Sent(drive);
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<UBYTE> &p = sent[0];
    EXPECT_EQ(p[0], 0x5A);
    EXPECT_EQ(ULONG(p[7]) << 8 | p[8], 0x100u) << "allocation length + 4";
    ASSERT_GT(c.scsi_Actual, 0u);
    // The length byte does not count itself, so it is one less than the number of bytes the caller
    // receives.
    EXPECT_EQ(mode[0] + 1u, c.scsi_Actual) << "a 6-byte header's length byte";
    // The longer answer must not leave its own buffer address behind in the caller's structure.
    EXPECT_EQ(c.scsi_Data, reinterpret_cast<UWORD *>(mode.data()));

    std::vector<UBYTE> inquiry(36);
    std::vector<UBYTE> inq = {0x12, 0, 0, 0, 36, 0};
    c = Cdb(inq, inquiry.data(), 36);
    EXPECT_EQ(Scsi(io, c), 0);
    EXPECT_EQ(inquiry[0], 5) << "CD-ROM";
    EXPECT_GE(inquiry[2] & 7, 2);
    EXPECT_EQ(inquiry[3] & 0xF0, 0);
    // An older drive's version 0 and response format 1 reach the caller as 2 and 2.
    drive.Target().GetIdentity().version = 0;
    drive.Target().GetIdentity().responseFormat = 0x11;
    // Cleared so that the bytes of the previous answer cannot pass for the new one.
    inquiry.assign(36, 0);
    c = Cdb(inq, inquiry.data(), 36);
    EXPECT_EQ(Scsi(io, c), 0);
    EXPECT_EQ(inquiry[2], 2);
    EXPECT_EQ(inquiry[3], 2) << "format 1 becomes 2, the high nibble cleared";
    EXPECT_EQ(inquiry[7] & 0x20, 0x20);

    // No SCSI command has five bytes; this is refused with a length error and still sets the
    // status the caller will look at.
    std::vector<UBYTE> five = {0x00, 0, 0, 0, 0};
    c = Cdb(five, nullptr, 0);
    EXPECT_EQ(Scsi(io, c), IOERR_BADLENGTH);
    EXPECT_EQ(c.scsi_Status, 2);

    // A failed command fetches its sense once.
    UBYTE sensebuf[18] = {};
    std::vector<UBYTE> bad = {0x28, 0, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 1, 0};
    c = Cdb(bad, buf.data(), 2048, SCSIF_READ | SCSIF_AUTOSENSE);
    c.scsi_SenseData = sensebuf;
    c.scsi_SenseLength = sizeof sensebuf;
    Sent(drive);
    EXPECT_EQ(Scsi(io, c), HFERR_BadStatus);
    EXPECT_EQ(c.scsi_Status, 2);
    // The top bit just says whether the information field is valid, so it is masked off before
    // comparing with 0x70, the fixed sense format.
    EXPECT_EQ(sensebuf[0] & 0x7F, 0x70);
    EXPECT_EQ(sensebuf[2] & 0x0F, 5) << "ILLEGAL REQUEST, past the end";
    EXPECT_EQ(c.scsi_SenseActual, 18);
    sent = Sent(drive);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1][0], 0x03) << "one REQUEST SENSE after the failed READ(10)";
    // A REQUEST SENSE that fails is not followed by another.
    auto packets = [&] { return std::count(drive.CommandLog().begin(), drive.CommandLog().end(), ATA_CMD_PACKET); };
    drive.faults.abortAll = true;
    // Here the caller's own command is a REQUEST SENSE with autosense switched on. Fetching the
    // sense for its failure would fail in the same way, so just one packet may go out.
    std::vector<UBYTE> rs = {0x03, 0, 0, 0, 18, 0};
    c = Cdb(rs, buf.data(), 18, SCSIF_READ | SCSIF_AUTOSENSE);
    c.scsi_SenseData = sensebuf;
    c.scsi_SenseLength = sizeof sensebuf;
    long before = packets();
    EXPECT_EQ(Scsi(io, c), HFERR_BadStatus);
    EXPECT_EQ(packets() - before, 1);
    before = packets();
    c = Cdb(bad, buf.data(), 2048, SCSIF_READ | SCSIF_AUTOSENSE);
    c.scsi_SenseData = sensebuf;
    c.scsi_SenseLength = sizeof sensebuf;
    EXPECT_EQ(Scsi(io, c), HFERR_BadStatus);
    EXPECT_EQ(packets() - before, 2) << "the command and one REQUEST SENSE";
    // The automatic REQUEST SENSE failed too, so no sense bytes may be reported to the caller.
    EXPECT_EQ(c.scsi_SenseActual, 0);
    drive.faults.abortAll = false;
}

TEST_F(Requests, AtaUnitsEmulateInquiryAndReadCapacityAndRefuseTheRest) {
    Sii0680Card &card = Card(4);
    card.Attach(0, 0, Disk(0x4000));
    IOStdReq *io = Opened(0);
    // Filled with 0xAA so that the zeros checked below must have been written by the driver.
    std::vector<UBYTE> inquiry(36, 0xAA);
    std::vector<UBYTE> inq = {0x12, 0, 0, 0, 36, 0};
    SCSICmd c = Cdb(inq, inquiry.data(), 36);
    EXPECT_EQ(Scsi(io, c), 0);
    for (int i = 0; i < 8; i++) EXPECT_EQ(inquiry[size_t(i)], 0) << "byte " << i;
    // Bytes 8 to 15 are the vendor field; it takes the first eight characters of the drive's model
    // name.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(&inquiry[8]), 8), "TAVRO VI");

    std::vector<UBYTE> cap(8);
    std::vector<UBYTE> rc = {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    c = Cdb(rc, cap.data(), 8);
    EXPECT_EQ(Scsi(io, c), 0);
    // The first four bytes are the last block, 0x4000 - 1 = 0x3FFF, and the other four the block
    // size, 0x200 = 512, both big-endian.
    EXPECT_EQ(cap, (std::vector<UBYTE>{0, 0, 0x3F, 0xFF, 0, 0, 2, 0}));
    UBYTE small[4] = {1, 2, 3, 4};
    c = Cdb(rc, small, 4);
    EXPECT_EQ(Scsi(io, c), IOERR_BADLENGTH) << "8 bytes do not fit";
    // The refusal comes before anything is copied, so even a buffer that is too small is left as
    // it was.
    EXPECT_EQ(small[3], 4);

    std::vector<UBYTE> write10 = {0x2A, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    c = Cdb(write10, cap.data(), 512, SCSIF_WRITE);
    tavro::DebugTake();
    EXPECT_EQ(Scsi(io, c), IOERR_NOCMD);
    EXPECT_TRUE(Has(tavro::DebugTake(), "   SCSI cmd 2A 00 00 00 00 00 00 00 01 00 not emulated on ATA\n"));
}

// READ CAPACITY(10) answers the last block's address, or 0xFFFFFFFF when that does not fit
// in 32 bits; the expected bytes are written here from that definition.
TEST_F(Requests, ReadCapacityOfAnAtaUnitAnswersAllOnesPast32Bits) {
    // 0xFFFFFFFF blocks end at 0xFFFFFFFE, which still fits. With 2^32 blocks the last one is
    // 0xFFFFFFFF, the same as the marker, and with 2^32 + 16 the true number no longer fits and
    // the marker takes its place.
    struct Case {
        UQUAD sectors;
        ULONG last;
    } cases[] = {{0x4000, 0x3FFF}, {0xFFFFFFFFull, 0xFFFFFFFE}, {0x100000000ull, 0xFFFFFFFF}, {0x100000010ull, 0xFFFFFFFF}};
    Sii0680Card &card = Card(4);
    for (int i = 0; i < 4; i++) {
        DriveDescription d;
        d.sectors = cases[i].sectors;
        // More than 2^28 - 1 blocks need 48-bit addressing, so the three large drives offer it and
        // the small one does not.
        d.lba48 = d.sectors > 0x0FFFFFFF;
        card.Attach(i / 2, i % 2, std::make_unique<AtaDisk>(d));
    }
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(cases[i].sectors);
        IOStdReq *io = Opened(ULONG(i));
        EXPECT_EQ(UnitOf(io)->capacity, cases[i].sectors);
        std::vector<UBYTE> cap(8, 0xAA);
        std::vector<UBYTE> rc = {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        SCSICmd c = Cdb(rc, cap.data(), 8);
        EXPECT_EQ(Scsi(io, c), 0);
        ULONG l = cases[i].last;
        EXPECT_EQ(cap, (std::vector<UBYTE>{UBYTE(l >> 24), UBYTE(l >> 16), UBYTE(l >> 8), UBYTE(l), 0, 0, 2, 0}));
        DriveGeometry g{};
        EXPECT_EQ(Do(io, TD_GETGEOMETRY, &g, sizeof g), 0);
        EXPECT_EQ(g.dg_TotalSectors, ULONG(std::min<UQUAD>(cases[i].sectors, 0xFFFFFFFF)));
    }
}

TEST_F(Atapi, ModeSelectSixGoesToTheDriveWithATenByteHeader) {
    Sii0680Card &card = Card(4);
    AtapiDrive &drive = Drive(card, 0, 0);
    IOStdReq *io = Opened(0);
    // The cache must be on at the start, or finding it off at the end would prove nothing.
    ASSERT_TRUE(drive.Target().writeCache);
    // A 4-byte header followed by the caching page: 2 bytes of page header and 0x12 = 18 bytes of
    // content, 24 bytes in all.
    std::vector<UBYTE> list(4 + 20, 0);
    list[4] = 0x08; // the caching page, its write cache bit clear
    list[5] = 0x12;
    std::vector<UBYTE> select6 = {0x15, 0x10, 0, 0, UBYTE(list.size()), 0};
    SCSICmd c = Cdb(select6, list.data(), ULONG(list.size()), SCSIF_WRITE);
    Sent(drive);
    EXPECT_EQ(Scsi(io, c), 0);
    std::vector<std::vector<UBYTE>> sent = Sent(drive);
    ASSERT_EQ(sent.size(), 1u);
    // The parameter list grows by the 4 extra header bytes, so the length sent is 24 + 4 = 28.
    // Byte 1 is carried over unchanged.
    EXPECT_EQ(sent[0], (std::vector<UBYTE>{0x55, 0x10, 0, 0, 0, 0, 0, 0, 28, 0, 0, 0}));
    EXPECT_FALSE(drive.Target().writeCache) << "the page reached the drive behind an 8-byte header";
    EXPECT_EQ(c.scsi_Data, reinterpret_cast<UWORD *>(list.data()));
    EXPECT_EQ(c.scsi_Length, list.size());
    EXPECT_EQ(c.scsi_Actual, list.size()) << "the caller's bytes, without the 4 of the longer header";
}

TEST_F(Atapi, AudioPlaysAreRewrittenToMsfAndATrackOutsideTheTocIsRefused) {
    AtapiDrive &drive = MasterWithDisc();
    IOStdReq *io = Opened(0);
    // PLAY AUDIO(12) from block 0 for 75 blocks. Block 0 lies 150 frames into the disc and a
    // second has 75 frames, so the play runs from frame 150, 00:02:00, to frame 224, 00:02:74, the
    // last one included.
    std::vector<UBYTE> play12 = {0xA5, 0, 0, 0, 0, 0, 0, 0, 0, 75, 0, 0};
    SCSICmd c = Cdb(play12, nullptr, 0);
    EXPECT_EQ(Scsi(io, c), 0);
    EXPECT_EQ(drive.Target().playFrom, 0x000200u) << "00:02:00";
    EXPECT_EQ(drive.Target().playTo, 0x00024Au) << "00:02:74";

    std::vector<UBYTE> track = {0x48, 0, 0, 0, 1, 1, 0, 1, 1, 0};
    c = Cdb(track, nullptr, 0);
    EXPECT_EQ(Scsi(io, c), 0);
    // The lead-out starts at the capacity plus the same 150 frames. A minute has 60 * 75 = 4500
    // frames, which gives the divisions below.
    ULONG end = ULONG(UnitOf(io)->capacity) + 150;
    EXPECT_EQ(drive.Target().playFrom, 0x000200u);
    EXPECT_EQ(drive.Target().playTo, (end / 4500) << 16 | (end / 75 % 60) << 8 | end % 75) << "up to the lead-out";
    drive.Target().playTo = 0;
    // The disc has no track 200. The driver must read the table of contents to find that out, so
    // one packet is sent, but no play command follows it.
    std::vector<UBYTE> past = {0x48, 0, 0, 0, 1, 1, 0, 200, 1, 0};
    c = Cdb(past, nullptr, 0);
    Sent(drive);
    EXPECT_EQ(Scsi(io, c), IOERR_NOCMD);
    std::vector<std::vector<UBYTE>> sent = Sent(drive);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0x43) << "the table of contents only: nothing is played";
    // Room for the longest table: a 4-byte header and 100 entries of 8 bytes, for 99 tracks and
    // the lead-out.
    EXPECT_EQ(ULONG(sent[0][7]) << 8 | sent[0][8], 804u);
}

TEST_F(Atapi, BlockCommandsOfAWholeBlockGoByDmaAndEverythingElseByPio) {
    AtapiDrive &drive = MasterWithDisc();
    IOStdReq *io = Opened(0);
    ASSERT_GE(UnitOf(io)->xfer_mode, IDE_XFER_UDMA(0));
    // Counts the writes to the DMA registers since the last call. Each call empties the log, so it
    // has to follow every command that is judged.
    auto dma = [] {
        int n = 0;
        for (const LogEntry &e : TakeLog()) n += e.kind == LogEntry::Kind::DmaWrite;
        return n;
    };
    UBYTE *buf = Aligned(4096);
    std::vector<UBYTE> r10 = {0x28, 0, 0, 0, 0, 16, 0, 0, 1, 0};
    SCSICmd c = Cdb(r10, buf, 2048);
    TakeLog();
    EXPECT_EQ(Scsi(io, c), 0);
    EXPECT_GT(dma(), 0) << "READ(10) of 2048 bytes";
    EXPECT_EQ(memcmp(buf + 1, "CD001", 5), 0);
    // One byte short of a block: the opcode alone does not decide for DMA, the length has to be
    // whole blocks as well.
    c = Cdb(r10, buf, 2047);
    drive.chunkBytes = 2047;
    Scsi(io, c);
    EXPECT_EQ(dma(), 0) << "2047 bytes go by PIO";
    // The opposite case: 0x0800 = 2048 bytes would make a whole block, but READ TOC is no block
    // command and stays with PIO.
    std::vector<UBYTE> toc = {0x43, 0, 0, 0, 0, 0, 0, 0x08, 0, 0};
    c = Cdb(toc, buf, 2048);
    EXPECT_EQ(Scsi(io, c), 0);
    EXPECT_EQ(dma(), 0) << "READ TOC by PIO";

    // A drive offering 3 bytes, then more: the odd chunk is seen on the next one.
    drive.chunkBytes = 3;
    std::vector<UBYTE> inq = {0x12, 0, 0, 0, 36, 0};
    c = Cdb(inq, buf, 36);
    // The port's command record is bound by reference, so the fail bits read after the call are
    // those that the INQUIRY left there.
    ide_direct_cmd &block = UnitOf(io)->port->cmd;
    Scsi(io, c);
    EXPECT_TRUE(block.failbits & 0x80) << std::hex << block.failbits;
    drive.chunkBytes = 0xFFFE;
    IExec->FreeVec(buf);
}

// A block count that disagrees with the caller's buffer never moves more than the buffer
// holds, never reports a partial write as done, and a huge one does not take the machine
// down; by DMA (master of channel 0) and by PIO (a drive without DMA on channel 1). The
// removable disk holds 2^32 blocks of 2048 bytes, in memory.
TEST_F(Atapi, PassThroughTransfersAreBoundByTheCallersBuffer) {
    Sii0680Card &card = Card(4);
    AtapiDrive *drives[2];
    for (int channel = 0; channel < 2; channel++) {
        DriveDescription d;
        d.packet = true;
        d.removable = true;
        d.peripheralType = 0;
        // One drive offers DMA and the other does not, so the same set of transfers runs over both
        // paths of the driver.
        d.dma = channel == 0;
        auto drive = std::make_unique<AtapiDrive>(d);
        drive->Target().InsertMedium(std::make_unique<DiskImage>(0x100000000ull, 2048));
        // The raw pointer is taken before the drive moves into the card, which owns it from the
        // next line on.
        drives[channel] = drive.get();
        card.Attach(channel, 0, std::move(drive));
    }
    for (int channel = 0; channel < 2; channel++) {
        SCOPED_TRACE(channel ? "by PIO" : "by DMA");
        ExpectTransfersBoundByTheBuffer(Opened(ULONG(channel * 2)), *drives[channel]->Target().Medium(), HFERR_BadStatus);
    }
}

TEST_F(Atapi, TwoAtapiUnitsOnAPortArePolledInTurnEachAboutEveryTwoSeconds) {
    Sii0680Card &card = Card(4);
    AtapiDrive &a = Drive(card, 0, 0), &b = Drive(card, 0, 1), &alone = Drive(card, 1, 0);
    // Opening one unit is enough to start the polling: the drive on the other channel is never
    // opened here and is polled all the same.
    Opened(0);
    auto polls = [](AtapiDrive &d) {
        int n = 0;
        for (auto &p : d.TakePackets()) n += p[0] == 0x00;
        return n;
    };
    // Drops the polls sent while the driver started, so the counts below cover the measured span
    // alone.
    polls(a), polls(b), polls(alone);
    UQUAD start = EClock();
    // A little over 8 seconds, so that the poll due at 8 seconds is counted. A port polls one
    // drive per second when it has two and takes them in turn, which makes 8 polls and 4 for each
    // drive.
    WaitFor([&] { return Seconds(start) >= 8.05; }, 20);
    EXPECT_EQ(polls(a), 4) << "every other second on a port of two";
    EXPECT_EQ(polls(b), 4);
    EXPECT_EQ(polls(alone), 4) << "every two seconds alone";
    EXPECT_EQ(card.Channel(1).Device(0)->Description().packet, true);
}

// ---- Custom command, packet kinds

TEST_F(Atapi, DirectAtapiSetsTheCdSpeedAndAnIdentifyComesAsTheDriveSentIt) {
    Sii0680Card &card = Card(4);
    AtapiDrive &drive = Drive(card, 0, 0);
    card.Attach(0, 1, Disk());
    IOStdReq *io = Opened(0), *disk = Opened(1);
    ide_custom_args args{};
    args.subcommand = CMDIDE_DIRECTATAPI;
    // Kind 3 sets the speed, with the read speed in arg2 and the write speed in arg3 as multiples
    // of single speed. Each multiple is sent as 177: 8 * 177 = 1416 = 0x0588 and 4 * 177 = 708 =
    // 0x02C4.
    args.arg1 = 3;
    args.arg2 = 8;
    args.arg3 = 4;
    EXPECT_EQ(Do(io, CMDIDE_CUSTOM, &args, 0), 0);
    EXPECT_EQ(drive.Target().readSpeed, 0x0588);
    EXPECT_EQ(drive.Target().writeSpeed, 0x02C4);
    EXPECT_EQ(UnitOf(io)->cd_read_speed, 8);
    // 0xFFFF reaches the drive as it is and is not multiplied, which would overflow the 16-bit
    // field.
    args.arg2 = args.arg3 = 0xFFFF;
    EXPECT_EQ(Do(io, CMDIDE_CUSTOM, &args, 0), 0);
    EXPECT_EQ(drive.Target().readSpeed, 0xFFFF);
    EXPECT_EQ(drive.Target().writeSpeed, 0xFFFF);
    args.arg1 = 7;
    tavro::DebugTake();
    EXPECT_EQ(Do(io, CMDIDE_CUSTOM, &args, 0), IOERR_NOCMD);
    EXPECT_TRUE(Has(tavro::DebugTake(), "[sii0680ata/cmd_custom] CMDIDE_DIRECTATAPI 5 has invalid cmd xfer mode 7\n"));

    std::vector<UBYTE> id(512);
    ide_direct_cmd rec = Command(ATA_CMD_IDENTIFY, 1, 0, 1);
    EXPECT_EQ(Direct(disk, rec, IDE_DIRECT_PIOIN28, id.data(), 512), 0);
    auto expect = IdentifyBytes(BuildIdentify(card.Channel(0).Device(1)->Description()));
    // The words must not be swapped into the machine's big-endian order on the way; the first ten
    // of them are compared.
    EXPECT_EQ(memcmp(id.data(), expect.data(), 20), 0) << "little-endian words as the drive sent them";
}

} // namespace
