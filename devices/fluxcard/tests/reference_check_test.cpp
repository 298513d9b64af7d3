// Tracks the codecs write, read by the independent reference, and tracks the reference
// writes, read by the codecs.
#include <gtest/gtest.h>

#include <algorithm>

#include "fluxcard/codec_unit.h"
#include "fluxcard/codec_wd1770.h"
#include "reference_track.h"
#include "test_support.h"

namespace {

using namespace testing_flux;

// A written track with what is needed to check it after the drive object is gone: the bytes put
// in, the samples that came out, and the position the drive had.
struct Written {
    std::vector<uint8_t> data;
    std::vector<uint8_t> flux;
    int cylinder, side;
};

Written write_track(int row, int trackIndex, uint32_t seed) {
    TrackDrive drive(row);
    drive.select(trackIndex);
    Written w;
    // The seed makes the contents repeatable, and the callers vary it with row and track so that
    // two tracks do not hold the same bytes.
    w.data = random_bytes(track_byte_count(row, trackIndex), seed);
    w.flux = drive.encode(w.data.data());
    w.cylinder = drive.unit().track;
    w.side = drive.unit().side;
    return w;
}

// Cuts sector k out of a track image in buffer order. With inverted set the bytes are
// complemented, since rows with invert_data put the complement of the buffer on the disk.
std::vector<uint8_t> sector_of(const std::vector<uint8_t>& track, int k, uint32_t size, bool inverted = false) {
    std::vector<uint8_t> s(track.begin() + k * size, track.begin() + (k + 1) * size);
    if (inverted)
        for (auto& b : s) b = uint8_t(~b);
    return s;
}

class MfmRows : public ::testing::TestWithParam<int> {};

TEST_P(MfmRows, ReferenceReadsTheTrackAsTheStandardLayout) {
    const int row = GetParam();
    const cw_format& f = cw_formats[row];
    const bool dos = f.codec == &cw_codec_msdos;
    // Index 1 is side 1 of cylinder 0 on a two-sided row and cylinder 1 on a one-sided one. The
    // last track covers the highest cylinder and, where the row calls for it, the precompensated
    // writer.
    for (int t : {1, disk_track_count(f) - 1}) {
        Written w = write_track(row, t, uint32_t(row * 7 + t));
        // The shortest MFM interval spans two cells, so one cell is half the short length.
        ref::Track r = ref::read_mfm(ref::cells_from_samples(w.flux, short_ticks(row, w.cylinder) / 2.0));
        SCOPED_TRACE("track " + std::to_string(t));
        EXPECT_TRUE(r.index_mark);
        ASSERT_EQ(r.sectors.size(), size_t(f.sectors_per_track));
        for (int k = 0; k < f.sectors_per_track; ++k) {
            const ref::Sector& s = r.sectors[size_t(k)];
            SCOPED_TRACE("sector " + std::to_string(k));
            EXPECT_EQ(s.c, w.cylinder);
            EXPECT_EQ(s.h, w.side);
            // MS-DOS rows number from 1 although their first_sector is 0. The other codecs add
            // first_sector, so row 40 runs from 0xC1 to 0xC9.
            EXPECT_EQ(s.r, dos ? k + 1 : f.first_sector + k);
            // The size code n stands for 128 << n bytes: 1 is 256 and 2 is 512.
            EXPECT_EQ(128u << s.n, f.sector_size) << "the size code matches the sector size";
            EXPECT_TRUE(s.id_crc_ok);
            EXPECT_TRUE(s.has_data);
            EXPECT_FALSE(s.deleted);
            EXPECT_TRUE(s.data_crc_ok);
            EXPECT_EQ(s.data, sector_of(w.data, k, f.sector_size));
            // The data bytes alone do not show a wrong clock cell, so the reference counts those
            // separately.
            EXPECT_EQ(s.clock_errors, 0);
            EXPECT_EQ(s.gap2_fill, 22);
            EXPECT_EQ(s.gap2_zeros, 12);
            // The gap between sectors is compared only for the MS-DOS rows; the other codecs do
            // not share this length.
            if (dos) {
                EXPECT_EQ(s.gap3_fill, 78);
            }
        }
    }
}

// The suffix names each instance after its row, so a failure reads row40 rather than a position in
// this list.
INSTANTIATE_TEST_SUITE_P(Formats, MfmRows, ::testing::Values(2, 3, 15, 17, 18, 28, 39, 40, 41, 42, 43, 44),
                         [](const auto& info) { return "row" + std::to_string(info.param); });

class FmRows : public ::testing::TestWithParam<int> {};

TEST_P(FmRows, ReferenceReadsTheTrackAsTheStandardLayout) {
    const int row = GetParam();
    const cw_format& f = cw_formats[row];
    for (int t : {0, disk_track_count(f) - 1}) {
        Written w = write_track(row, t, uint32_t(row * 5 + t));
        // In FM the shortest interval is a single cell, from a clock to the data bit beside it, so
        // the short length is used undivided.
        ref::Track r = ref::read_fm(ref::cells_from_samples(w.flux, short_ticks(row, 0)));
        SCOPED_TRACE("track " + std::to_string(t));
        ASSERT_EQ(r.sectors.size(), size_t(f.sectors_per_track));
        for (int k = 0; k < f.sectors_per_track; ++k) {
            const ref::Sector& s = r.sectors[size_t(k)];
            SCOPED_TRACE("sector " + std::to_string(k));
            EXPECT_EQ(s.c, w.cylinder);
            // These six rows have one side, so the head field is a constant 0 here.
            EXPECT_EQ(s.h, 0);
            EXPECT_EQ(s.r, f.first_sector + k);
            EXPECT_EQ(128u << s.n, f.sector_size);
            EXPECT_TRUE(s.id_crc_ok);
            EXPECT_TRUE(s.data_crc_ok);
            EXPECT_FALSE(s.deleted);
            // Row 30 stores inverted data. The CRC is valid over the bytes on the disk, so only
            // this comparison needs the complement.
            EXPECT_EQ(s.data, sector_of(w.data, k, f.sector_size, f.invert_data));
            EXPECT_EQ(s.clock_errors, 0);
            EXPECT_EQ(s.gap2_fill, 20);
            EXPECT_EQ(s.gap2_zeros, 6);
            EXPECT_EQ(s.gap3_fill, 10);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FmRows, ::testing::Values(29, 30, 31, 36, 37, 38),
                         [](const auto& info) { return "row" + std::to_string(info.param); });

TEST(NativeRows, ReferenceReadsSectorsAndChecksums) {
    for (int row : {0, 1, 19}) {
        const cw_format& f = cw_formats[row];
        // Index 101 is cylinder 50, side 1. Index 3 on the other rows is cylinder 1, side 1, so
        // the side bit of the track number is exercised too.
        int t = row == 1 ? 101 : 3; // row 1 from cylinder 40 on with precompensation
        Written w = write_track(row, t, uint32_t(row + 40));
        std::vector<ref::NativeSector> found = ref::read_native(ref::cells_from_samples(w.flux, short_ticks(row, 0) / 2.0));
        ASSERT_EQ(found.size(), size_t(f.sectors_per_track)) << row;
        for (int k = 0; k < f.sectors_per_track; ++k) {
            const ref::NativeSector& s = found[size_t(k)];
            EXPECT_EQ(s.format, 0xFF);
            EXPECT_EQ(s.track, w.cylinder * 2 + w.side);
            EXPECT_EQ(s.sector, k);
            // The header counts the sectors left up to the end of the track, itself included: with
            // eleven sectors it is 11 in sector 0 and 1 in sector 10.
            EXPECT_EQ(s.to_end, f.sectors_per_track - k);
            EXPECT_TRUE(s.header_ok) << row << " " << k;
            EXPECT_TRUE(s.data_ok) << row << " " << k;
            EXPECT_EQ(s.data, sector_of(w.data, k, 512));
        }
    }
}

TEST(ZonedGcrRows, ReferenceReadsEveryZoneAsTheStandardLayout) {
    // Both cylinders at each zone boundary: 21, 19, 18 and 17 sectors.
    const struct { int cylinder; size_t sectors; } cases[] = {
        {0, 21}, {16, 21}, {17, 19}, {23, 19}, {24, 18}, {29, 18}, {30, 17}, {34, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("cylinder " + std::to_string(c.cylinder));
        Written w = write_track(16, c.cylinder, uint32_t(1600 + c.cylinder));
        // A group code can hold neighbouring ones, so the shortest interval is one cell and is not
        // halved as for MFM. The length is looked up per cylinder because the zones differ in
        // speed.
        ref::ZgcrTrack r = ref::read_zgcr(ref::cells_from_samples(w.flux, short_ticks(16, c.cylinder)));
        // Blocks that are neither header nor data would mean a false sync or mark somewhere on the
        // track.
        EXPECT_EQ(r.other_blocks, 0);
        ASSERT_EQ(r.sectors.size(), c.sectors);
        for (size_t k = 0; k < c.sectors; ++k) {
            const ref::ZgcrSector& s = r.sectors[k];
            SCOPED_TRACE("sector " + std::to_string(k));
            EXPECT_EQ(s.mark, 0x08);
            EXPECT_EQ(s.sector, k);
            // The disk numbers tracks from 1, the drive from 0: cylinder 34 is written as 35.
            EXPECT_EQ(s.track, c.cylinder + 1);
            EXPECT_EQ(s.id2, 0);
            EXPECT_EQ(s.id1, 0);
            EXPECT_EQ(s.fill1, 0x0F);
            EXPECT_EQ(s.fill2, 0x0F);
            EXPECT_TRUE(s.header_ok);
            EXPECT_EQ(s.gap_0x55, 9);
            EXPECT_TRUE(s.has_data);
            EXPECT_TRUE(s.data_ok);
            EXPECT_EQ(s.data, sector_of(w.data, int(k), 256));
            EXPECT_EQ(s.bad_codes, 0);
        }
    }
}

TEST(MacGcrRows, ReferenceReadsEveryZoneAsTheStandardLayout) {
    // Each zone of both rows; cylinder 70 carries its seventh bit in the side byte.
    const struct { int row, trackIndex, cylinder, side; size_t sectors; } cases[] = {
        {9, 0, 0, 0, 12},   {9, 33, 16, 1, 11},  {9, 95, 47, 1, 10},  {9, 96, 48, 0, 9},
        {9, 141, 70, 1, 8}, {9, 159, 79, 1, 8},  {10, 15, 15, 0, 12}, {10, 79, 79, 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " track " + std::to_string(c.trackIndex));
        Written w = write_track(c.row, c.trackIndex, uint32_t(900 + c.trackIndex));
        // This checks the case table itself: row 9 has two tracks per cylinder, so index 95 is
        // cylinder 47 side 1, while on row 10 the index is the cylinder.
        ASSERT_EQ(w.cylinder, c.cylinder);
        std::vector<ref::MacGcrSector> r =
            ref::read_macgcr(ref::cells_from_samples(w.flux, short_ticks(c.row, c.cylinder)));
        ASSERT_EQ(r.size(), c.sectors);
        for (size_t k = 0; k < c.sectors; ++k) {
            const ref::MacGcrSector& s = r[k];
            SCOPED_TRACE("sector " + std::to_string(k));
            // The track byte holds six bits, so cylinder 70 reads as 6 and cylinder 79 as 15. The
            // missing bit is cylinder >> 6 in the side byte, which makes 0x21 for side 1 of both.
            EXPECT_EQ(s.track, c.cylinder & 0x3F);
            EXPECT_EQ(s.sector, k);
            EXPECT_EQ(s.side, (c.side << 5) | (c.cylinder >> 6));
            EXPECT_EQ(s.format, 0x22);
            EXPECT_TRUE(s.header_ok);
            EXPECT_TRUE(s.has_data);
            // The data field repeats the sector number, so a reader can tell whether it belongs to
            // the header before it.
            EXPECT_EQ(s.data_sector, k);
            // The twelve tag bytes have no place in the track buffer and are written as zeros.
            EXPECT_EQ(s.tags, std::vector<uint8_t>(12, 0));
            EXPECT_TRUE(s.data_ok);
            EXPECT_EQ(s.data, sector_of(w.data, int(k), 512));
            EXPECT_EQ(s.bad_bytes, 0);
        }
    }
}

// Tracks from the reference writer, read by the codecs.

std::vector<uint8_t> to_samples(const ref::Cells& cells, int row) { return ref::samples_from_cells(cells, short_ticks(row, 0) / 2.0); }

// Makes sectors with rising numbers and 128 << n bytes each. The seed rises with k, so the
// contents differ and a swap of two sectors is noticed.
std::vector<ref::SectorSpec> sectors(int count, int firstNumber, int cyl, int side, uint32_t seed, int n = 2) {
    std::vector<ref::SectorSpec> v;
    for (int k = 0; k < count; ++k) {
        ref::SectorSpec s;
        s.c = uint8_t(cyl); s.h = uint8_t(side); s.r = uint8_t(firstNumber + k); s.n = uint8_t(n);
        s.data = random_bytes(size_t(128) << n, seed + uint32_t(k));
        v.push_back(s);
    }
    return v;
}

// Joins the data in the order of the list. For a list in number order this is the image the
// decoder should leave in the buffer.
std::vector<uint8_t> concat(const std::vector<ref::SectorSpec>& v) {
    std::vector<uint8_t> out;
    for (const auto& s : v) out.insert(out.end(), s.data.begin(), s.data.end());
    return out;
}

template <typename T>
std::vector<T> interleaved(const std::vector<T>& v) { // 0, 5, 1, 6, ... for nine
    std::vector<T> out;
    // Rounding up gives the first half the extra element: with nine, half is 5. The second index
    // is tested because the last element of the first half then has no partner.
    size_t half = (v.size() + 1) / 2;
    for (size_t i = 0; i < half; ++i) {
        out.push_back(v[i]);
        if (i + half < v.size()) out.push_back(v[i + half]);
    }
    return out;
}

// The sectors are written as 1, 6, 2, 7 and so on, and the track is then turned by 146 + 3 x 628 +
// 590 = 2620 bytes of 16 cells. The decoder must place sectors by their number, without relying on
// the index or on their order. Index 11 is cylinder 5, side 1.
TEST(ReferenceTracks, MsdosReadsInterleavedTracksFromAnyStart) {
    auto secs = sectors(9, 1, 5, 1, 300);
    // One revolution from a point in the gap behind the fourth sector written.
    ref::Cells cells = ref::rotate(ref::write_mfm(interleaved(secs)), (146 + 3 * 628 + 590) * 16);
    Decoded d = decode_track(2, 11, to_samples(cells, 2));
    EXPECT_TRUE(d.whole);
    EXPECT_EQ(d.data, concat(secs));
}

TEST(ReferenceTracks, MsdosTakesDataBehindABadIdCrcButNotBehindAnotherCylindersId) {
    auto secs = sectors(9, 1, 5, 1, 400);
    secs[2].bad_id_crc = true;     // the data CRC still decides
    ref::SectorSpec stray = secs[0]; // a data field with no ID before it is skipped
    stray.no_id = true;
    stray.data.assign(512, 0xE5);
    // The stray field follows the data of sector 4. Taken as data of a neighbouring sector, its
    // 0xE5 bytes would spoil the comparison.
    secs.insert(secs.begin() + 4, stray);
    Decoded d = decode_track(2, 11, to_samples(ref::write_mfm(secs), 2));
    EXPECT_TRUE(d.whole);
    // The list is brought back to the nine real sectors, so that concat gives the expected image.
    secs.erase(secs.begin() + 4);
    EXPECT_EQ(d.data, concat(secs));

    auto wrong = sectors(9, 1, 5, 1, 500);
    wrong[6].c = 6; // left there by a seek to the wrong cylinder
    d = decode_track(2, 11, to_samples(ref::write_mfm(wrong), 2));
    EXPECT_FALSE(d.whole);
    // Data and CRC of this sector are valid; the cylinder in its ID is enough to refuse it, and
    // slot 6 stays failed.
    EXPECT_EQ(d.failed, std::vector<int>{6});
}

TEST(ReferenceTracks, Nec765ReadsSectorsC1ToC9InAnyOrderFromAnyStart) {
    auto secs = sectors(9, 0xC1, 12, 0, 600);
    ref::Cells cells = ref::rotate(ref::write_mfm(interleaved(secs), false), (130 + 2 * 628 + 590) * 16);
    Decoded d = decode_track(40, 12, to_samples(cells, 40));
    // The slot is the sector number minus the row's first_sector, so order and starting point do
    // not matter.
    EXPECT_TRUE(d.whole);
    EXPECT_EQ(d.data, concat(secs)) << "ID 0xC1 lands in the buffer's first sector";
}

TEST(ReferenceTracks, Nec765WithIdCaptureKeepsTheOrderFound) {
    auto secs = sectors(9, 1, 3, 0, 700);
    // The numbers run from 1 to 17, beyond what nine slots could hold by number. With capture on,
    // the position found on the track decides the slot instead.
    for (int k = 0; k < 9; ++k) secs[size_t(k)].r = uint8_t(1 + 2 * k); // 1, 3, 5, ...
    uint16_t tracks[50] = {}, ids[50] = {};
    gReadTrack = tracks;
    gReadSector = ids;
    // The limit is what the decoder has to respect, since the arrays are passed as bare pointers.
    // It is smaller than their 50 entries.
    gReadIDLimit = 9; // room for the nine IDs only
    Decoded d = decode_track(42, 3, to_samples(ref::write_mfm(secs), 42));
    // The pointers lead to arrays on this test's stack, so they are cleared before the test ends.
    // Left set, a later decode would write through them and store by position.
    gReadTrack = gReadSector = nullptr;
    gReadIDLimit = 0;
    EXPECT_TRUE(d.whole);
    EXPECT_EQ(d.data, concat(secs));
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(ids[k], 1 + 2 * k);
        EXPECT_EQ(tracks[k], 3);
    }
}

TEST(ReferenceTracks, Wd1770MfmReadsTheIdsInOrderFromTheIndex) {
    auto secs = sectors(9, 1, 30, 1, 800);
    // Index 61 is cylinder 30, side 1. The track is neither interleaved nor turned, because this
    // reader takes the IDs in order starting at the index.
    Decoded d = decode_track(43, 61, to_samples(ref::write_mfm(secs), 43));
    EXPECT_TRUE(d.whole);
    EXPECT_EQ(d.data, concat(secs));
}

TEST(ReferenceTracks, Wd1770FmTakesDeletedDataWithoutACrcTest) {
    auto secs = sectors(9, 0, 7, 0, 900, 1);
    // A deleted mark with a wrong CRC: the sector must still be stored and count as good.
    secs[3].deleted = true;
    secs[3].bad_data_crc = true;
    ref::Cells cells = ref::write_fm(secs);
    Decoded d = decode_track(29, 7, ref::samples_from_cells(cells, short_ticks(29, 0)));
    EXPECT_TRUE(d.whole);
    EXPECT_EQ(d.data, concat(secs));

    secs[3].deleted = false; // the same CRC on normal data fails the sector
    d = decode_track(29, 7, ref::samples_from_cells(ref::write_fm(secs), short_ticks(29, 0)));
    // Only the mark has changed between the two tracks, so the failure of slot 3 shows that the
    // CRC is tested for normal data.
    EXPECT_EQ(d.failed, std::vector<int>{3});
}

TEST(ReferenceTracks, NativeReadsSectorsFromAnyStartAndADuplicateOnce) {
    std::vector<std::vector<uint8_t>> data;
    for (int k = 0; k < 11; ++k) data.push_back(random_bytes(512, 1000 + uint32_t(k)));
    // The track starts in the middle with sector 6 and holds sector 3 twice, twelve sectors for
    // eleven slots. The decoder must count distinct sectors: counting the copy would let it stop
    // before sector 5, the last one.
    std::vector<int> order = {6, 7, 8, 9, 10, 0, 1, 2, 3, 3, 4, 5};
    ref::Cells cells = ref::write_native(2 * 9 + 1, 11, data, order);
    // Index 19 is cylinder 9, side 1, which matches the 2 * 9 + 1 written into the headers.
    Decoded d = decode_track(0, 19, ref::samples_from_cells(cells, short_ticks(0, 0) / 2.0));
    EXPECT_TRUE(d.whole);
    std::vector<uint8_t> all;
    for (auto& s : data) all.insert(all.end(), s.begin(), s.end());
    EXPECT_EQ(d.data, all);
}

} // namespace
