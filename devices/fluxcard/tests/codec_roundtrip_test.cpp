// Every row with a codec: tracks written by its encoder read back by its decoder, also
// when the drive runs off speed or every interval jitters, and damaged, cut short or
// garbage tracks fail the right sectors without reading or writing out of bounds.
#include <gtest/gtest.h>

#include <cstring>

#include "disk_codec.h"
#include "flux_variation.h"
#include "test_support.h"

namespace {

using namespace testing_flux;

class EveryRow : public ::testing::TestWithParam<int> {
protected:
    int row() const { return GetParam(); }
    // First, a middle and the last track of the disk: every zone boundary side is covered by
    // the zoned rows' own tests.
    std::vector<int> sample_tracks() const {
        int n = disk_track_count(cw_formats[row()]);
        return {0, n / 2 + 1, n - 1};
    }
};

TEST_P(EveryRow, TracksReadBackAsWritten) {
    // Clean flux reads at the first attempt; flux whose every interval is off by its own
    // random amount of up to 5 ticks either way still reads whole with the device's attempts.
    for (int t : sample_tracks()) {
        TrackDrive drive(row());
        drive.select(t);
        std::vector<uint8_t> data = random_bytes(track_byte_count(row(), t), uint32_t(row() * 1000 + t));
        std::vector<uint8_t> flux = drive.encode(data.data());
        Decoded d = decode_track(row(), t, flux, 1);
        EXPECT_TRUE(d.whole) << "track " << t;
        EXPECT_TRUE(d.failed.empty()) << "track " << t;
        EXPECT_EQ(d.data, data) << "track " << t;
        for (uint32_t seed : {1u, 2u, 3u}) {
            Decoded j = decode_track(row(), t, jittered(flux, 5, seed));
            EXPECT_TRUE(j.whole) << "track " << t << " jitter seed " << seed;
            EXPECT_EQ(j.data, data) << "track " << t << " jitter seed " << seed;
        }
    }
}

TEST_P(EveryRow, SlowAndFastDrivesStillRead) {
    int t = sample_tracks()[1];
    TrackDrive drive(row());
    drive.select(t);
    std::vector<uint8_t> data = random_bytes(track_byte_count(row(), t), 99);
    std::vector<uint8_t> flux = drive.encode(data.data());
    for (double factor : {0.93, 1.07}) {
        Decoded d = decode_track(row(), t, stretched(flux, factor), 1);
        EXPECT_TRUE(d.whole) << factor;
        EXPECT_EQ(d.data, data) << factor;
    }
}

TEST_P(EveryRow, FreshReadOfDamagedTrackFailsWhateverTheMarksSay) {
    // The check of a track just written must look at the flux even when an earlier read
    // left every sector of the track marked good.
    int t = sample_tracks()[1];
    TrackDrive drive(row());
    drive.select(t);
    std::vector<uint8_t> data = random_bytes(track_byte_count(row(), t), 17);
    std::vector<uint8_t> flux = damaged_in_sector(drive, data, 1);
    drive.memory().load(flux.data(), flux.size());
    uint8_t* marks = cw_track_marks(&drive.unit());
    ASSERT_NE(marks, nullptr);
    std::memset(marks, 1, CW_MARK_SECTORS);
    EXPECT_EQ(cw_decode_fresh(&drive.unit(), 0), 0);
    EXPECT_EQ(drive.failed_sectors(), std::vector<int>{1});
}

TEST_P(EveryRow, OneChangedCellFailsExactlyItsSector) {
    int t = sample_tracks()[1];
    int sectors = track_sector_count(row(), t);
    TrackDrive drive(row());
    drive.select(t);
    std::vector<uint8_t> data = random_bytes(track_byte_count(row(), t), 5);
    for (int bad : {1, sectors - 1}) {
        std::vector<uint8_t> flux = damaged_in_sector(drive, data, bad);
        Decoded d = decode_track(row(), t, flux, 2);
        EXPECT_FALSE(d.whole);
        EXPECT_EQ(d.failed, std::vector<int>{bad});
        uint32_t size = cw_formats[row()].sector_size;
        for (int s = 0; s < sectors; ++s) {
            if (s == bad) continue;
            EXPECT_TRUE(std::equal(data.begin() + s * size, data.begin() + (s + 1) * size, d.data.begin() + s * size))
                << "sector " << s;
        }
    }
}

TEST_P(EveryRow, ShortRevolutionFailsTheSectorsItMisses) {
    int t = 0;
    int sectors = track_sector_count(row(), t);
    TrackDrive drive(row());
    drive.select(t);
    std::vector<uint8_t> data = random_bytes(track_byte_count(row(), t), 11);
    std::vector<uint8_t> flux = drive.encode(data.data());
    flux.resize(flux.size() * 6 / 10);
    Decoded d = decode_track(row(), t, flux);
    EXPECT_FALSE(d.whole);
    ASSERT_FALSE(d.failed.empty());
    EXPECT_EQ(d.failed.back(), sectors - 1);
    EXPECT_LT(d.failed.size(), size_t(sectors)) << "the sectors before the cut are read";
    uint32_t size = cw_formats[row()].sector_size;
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + size, d.data.begin()));
}

TEST_P(EveryRow, GarbageAndEmptyRevolutionsFailCleanly) {
    for (uint32_t seed : {1u, 2u}) {
        std::vector<uint8_t> garbage = random_bytes(30000, seed);
        if (seed == 2)
            for (auto& s : garbage) s &= 0x7F; // no end marks at all
        Decoded d = decode_track(row(), 0, garbage, 2);
        EXPECT_FALSE(d.whole);
        EXPECT_EQ(d.failed.size(), size_t(track_sector_count(row(), 0)));
    }
    Decoded empty = decode_track(row(), 0, {}, 1);
    EXPECT_FALSE(empty.whole);
}

std::string row_name(const ::testing::TestParamInfo<int>& info) { return "row" + std::to_string(info.param); }

INSTANTIATE_TEST_SUITE_P(Formats, EveryRow, ::testing::ValuesIn(codec_rows()), row_name);

} // namespace
