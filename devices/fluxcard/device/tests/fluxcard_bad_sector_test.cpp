// A disk with one damaged sector, read through fluxcard.device: fluxcard_bad_sector.py makes
// a FAT image with mkfs.fat and mcopy, encodes it with fluxtrack, damages one sector's flux
// and names the block that `fluxtrack decode` reports failed. Reads of the other sectors of
// that track give their data; a read across the bad one counts the whole sectors before it.
#include "fluxcard_device_fixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

using namespace fluxcard_test;

namespace {

constexpr ULONG kBlock = 512, kTrackBlocks = 9;

std::vector<uint8_t> ReadHostFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class BadSector : public FluxcardDevice {
protected:
    void SetUp() override {
        FluxcardDevice::SetUp();
        const char *flux = getenv("FLUXCARD_BAD_FLUX"), *image = getenv("FLUXCARD_BAD_IMAGE"),
                   *block = getenv("FLUXCARD_BAD_BLOCK");
        ASSERT_TRUE(flux && image && block) << "fluxcard_bad_sector.py names the flux, the image and the bad block";
        image_ = ReadHostFile(image);
        ASSERT_EQ(image_.size(), 737280u);
        bad_ = ULONG(strtoul(block, nullptr, 10));
        first_ = bad_ / kTrackBlocks * kTrackBlocks;
        card_ = &Plug(CardVariant::MK4, 4);
        auto disk = std::make_unique<FluxDisk>();
        std::string error;
        ASSERT_TRUE(disk->FromFluxFile(kMsdosDD, flux, false, error)) << error;
        card_->InsertDisk(0, std::move(disk));
        io_ = Open(0, kMsdosDD);
        ASSERT_NE(io_, nullptr);
    }
    bool Same(const std::vector<uint8_t> &buf, ULONG block, ULONG bytes) const {
        return std::memcmp(buf.data(), image_.data() + block * kBlock, bytes) == 0;
    }
    std::vector<uint8_t> image_;
    ULONG bad_ = 0, first_ = 0;
    FluxCardChip *card_ = nullptr;
    IOStdReq *io_ = nullptr;
};

// Each block of the track alone: only the damaged one fails, the others read from the one
// revolution that found them, with no disk read of their own.
TEST_F(BadSector, EveryOtherSectorOfTheTrackReads) {
    std::vector<uint8_t> buf(kBlock);
    ULONG reads = 0;
    for (ULONG b = first_; b < first_ + kTrackBlocks; b++) {
        SCOPED_TRACE("block " + std::to_string(b));
        std::fill(buf.begin(), buf.end(), 0xEE);
        BYTE error = Do(io_, CMD_READ, buf.data(), kBlock, b * kBlock);
        if (b == bad_) {
            EXPECT_EQ(error, TDERR_TooFewSecs);
            EXPECT_EQ(io_->io_Actual, 0u);
            continue;
        }
        EXPECT_EQ(error, 0);
        EXPECT_EQ(io_->io_Actual, kBlock);
        EXPECT_TRUE(Same(buf, b, kBlock));
        if (b == first_) {
            reads = card_->Reads();
        } else if (b < bad_) {
            EXPECT_EQ(card_->Reads(), reads) << "served from the first read of the track";
        }
    }
    EXPECT_GT(card_->Reads(), reads) << "the bad sector is read again";
}

// Reads of several blocks fail at the bad sector and count the sectors delivered before it;
// a sector that is only partly good counts as nothing.
TEST_F(BadSector, AReadAcrossTheBadSectorDeliversWhatLiesBeforeIt) {
    struct Case {
        UWORD command;
        ULONG from, length; // bytes from the disk's start
        BYTE error;
        ULONG actual;
    };
    const ULONG bad = bad_ * kBlock, track = first_ * kBlock;
    const Case cases[] = {
        {CMD_READ, bad - 11 * kBlock, 20 * kBlock, TDERR_TooFewSecs, 11 * kBlock}, // from the track before
        {ETD_READ, track, 9 * kBlock, TDERR_TooFewSecs, bad - track},
        {NSCMD_ETD_READ64, track, 9 * kBlock, TDERR_TooFewSecs, bad - track},
        {CMD_READ, track, bad - track, 0, bad - track}, // the good sectors before it only
        {CMD_READ, bad + kBlock, track + 9 * kBlock - bad - kBlock, 0, track + 9 * kBlock - bad - kBlock},
        {CMD_READ, bad - 412, kBlock, TDERR_TooFewSecs, 0}, // one piece, partly in the bad sector
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.command) + " at " + std::to_string(c.from) + ", " +
                     std::to_string(c.length) + " bytes");
        std::vector<uint8_t> buf(c.length, 0xEE);
        EXPECT_EQ(Do(io_, c.command, buf.data(), c.length, c.from), c.error);
        EXPECT_EQ(io_->io_Actual, c.actual);
        EXPECT_EQ(std::memcmp(buf.data(), image_.data() + c.from, c.actual), 0);
    }
}

} // namespace
