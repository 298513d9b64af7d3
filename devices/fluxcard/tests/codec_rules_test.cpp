// Rules of the individual codecs: writer and threshold choices, track layout details,
// forced IDs, header fields, buffer bounds and what a failed sector leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "fluxcard/codec_gcr.h"
#include "fluxcard/codec_mfm.h"
#include "fluxcard/codec_wd1770.h"
#include "reference_track.h"
#include "test_support.h"

namespace {

using namespace testing_flux;

// Interval classes of samples by the nominal lengths 27, 41, 55.
std::vector<int> classes_of(const std::vector<uint8_t>& s) {
    std::vector<int> c;
    // The boundaries are the midpoints between neighbouring lengths: (27 + 41) / 2 = 34 and (41 +
    // 55) / 2 = 48. Both belong to the shorter class, so 34 is short, 48 is medium and 49 is long.
    for (uint8_t v : s) c.push_back(v <= 34 ? 0 : v <= 48 ? 1 : 2);
    return c;
}

TEST(WriterChoice, PrecompensationStartsWhereEachFormatAsksForIt) {
    // One call to make: the codec's own writer choice, run on a unit placed at a cylinder, and the
    // interval writer it has to return. Function pointers are compared, so no flux is produced
    // here.
    struct Case { int row; int cylinder; uint8_t drive; cw_putfunc (*pick)(cwDevUnit*); cw_putfunc want; };
    const Case cases[] = {
        {0, 79, 1, tavro_encode_writer, put_normal},     // the DD native row never
        {1, 39, 1, tavro_encode_writer, put_normal},
        {1, 40, 1, tavro_encode_writer, put_precomp},    // the HD native row from cylinder 40
        {2, 19, 1, msdos_encode_writer, put_normal},     // cylinder x heads = 38
        {2, 20, 1, msdos_encode_writer, put_precomp},    // = 40
        {18, 9, 2, msdos_encode_writer, put_normal},     // 5.25-inch drive, 40 tracks: 9 x 2
        {18, 10, 2, msdos_encode_writer, put_precomp_5}, // 10 x 2 = 20
        {17, 25, 2, msdos_encode_writer, put_precomp},   // 28 MHz rows keep the 3.5-inch rule
        {43, 5, 1, wd1770_writer, put_normal},
        {43, 5, 2, wd1770_writer, put_precomp_5},
    };
    for (const Case& c : cases) {
        TrackDrive d(c.row, c.drive);
        // select takes a track index, not a cylinder. Multiplying by the heads gives side 0 of the
        // cylinder: on a two-sided row cylinder 79 becomes index 158.
        d.select(c.cylinder * cw_formats[c.row].heads);
        EXPECT_EQ(c.pick(&d.unit()), c.want) << "row " << c.row << " cylinder " << c.cylinder;
    }
    TrackDrive d(18, 2);
    // Addresses are compared because the function returns a reference: the very table for
    // 5.25-inch drives must be picked, not one with equal numbers.
    EXPECT_EQ(&msdos_encode_thresholds(&d.unit()), &gMSDOS_Threshold_5);
}

TEST(WriterChoice, FiveInchDrivesReadWhatTheyWrite) {
    for (int row : {18, 15, 29, 40, 16}) {
        TrackDrive d(row, 2);
        // The highest track index, where a writer that depends on the cylinder is furthest along.
        // It differs by row: 79 on row 18 with two heads, 34 on row 16 with one.
        int t = disk_track_count(d.format()) - 1;
        d.select(t);
        std::vector<uint8_t> data = random_bytes(track_byte_count(row, t), 77);
        // Drive type 2 is given for reading as well as for writing, and a single attempt is
        // allowed, so a later change of thresholds cannot hide a mismatch between the two.
        Decoded r = decode_track(row, t, d.encode(data.data()), 1, 2);
        EXPECT_TRUE(r.whole) << row;
        EXPECT_EQ(r.data, data) << row;
    }
}

TEST(WriterChoice, HeldIntervalOpensTheNextTrack) {
    TrackDrive d(2);
    d.select(100); // cylinder 50: precompensated
    std::vector<uint8_t> data(track_byte_count(2, 100), 0);
    d.encode(data.data()); // ends in a long interval that the writer still holds
    // There is no select between the two encodes, so the writer's state carries over and the
    // interval held back at the end of the first comes out as sample 0 of the second. Code that
    // counts samples from the start of a track has to allow for this one.
    std::vector<uint8_t> next = d.encode(data.data());
    EXPECT_EQ(classes_of({next[0]})[0], 2);
    EXPECT_EQ(classes_of({next[1]})[0], 1) << "then the gap's own intervals";
}

TEST(MsdosTrack, GapBeforeTheIndexIsLongerOnEighteenSectorTracks) {
    for (auto [row, groups] : {std::pair{3, 2986}, std::pair{2, 2040}, std::pair{17, 2040}}) {
        TrackDrive d(row);
        d.select(0);
        std::vector<uint8_t> data(track_byte_count(row, 0), 0x4E);
        std::vector<int> c = classes_of(d.encode(data.data()));
        c.pop_back(); // the closing long interval
        // One gap byte 0x4E in MFM. After a zero bit it is the cells 1001001001010100, with ones
        // at 0, 3, 6, 9, 11 and 13 and the next byte's first one at 16. The distances are 3, 3, 3,
        // 2, 2, 3 cells, hence three medium, two short and one medium interval.
        const int group[6] = {1, 1, 1, 0, 0, 1};
        int n = 0;
        // Whole gap bytes are stripped from the end backwards until something else turns up, so n
        // is the length in bytes of the last unbroken 0x4E run. The size test comes first because
        // end() - 6 is not valid on a shorter vector.
        while (c.size() >= 6 && std::equal(group, group + 6, c.end() - 6)) {
            c.resize(c.size() - 6);
            ++n;
        }
        EXPECT_EQ(n, groups) << row;
    }
}

TEST(MsdosTrack, ThresholdsMoveWithTheAttempt) {
    // Every medium interval measured at 48 ticks: the upper boundary of the first four
    // attempts, so those read it as long; the seventh attempt moves the boundary up.
    TrackDrive d(2);
    // Index 10 is cylinder 5, below the point where this row precompensates. The medium intervals
    // therefore come out at exactly 41, which the replacement below relies on.
    d.select(10);
    std::vector<uint8_t> data = random_bytes(track_byte_count(2, 10), 3);
    std::vector<uint8_t> flux = d.encode(data.data());
    for (auto& s : flux)
        if (s == 41) s = 48;
    // Six attempts fail and a seventh succeeds on the same flux, which pins the change to the
    // seventh. Changing the order or number of threshold steps in the decoder moves this limit.
    EXPECT_FALSE(decode_track(2, 10, flux, 6).whole);
    Decoded r = decode_track(2, 10, flux, 7);
    EXPECT_TRUE(r.whole);
    EXPECT_EQ(r.data, data);
}

TEST(MsdosTrack, HighDensityModeNeverWritesPastTheTrackBuffer) {
    // An 18-sector track read by a 9-sector row in high-density mode: only what the buffer
    // has room for is taken.
    TrackDrive hd(3);
    // Both units stand on index 4, cylinder 2 side 0, so the IDs written by the 18-sector row
    // match what the 9-sector row looks for.
    hd.select(4);
    std::vector<uint8_t> data = random_bytes(track_byte_count(3, 4), 8);
    std::vector<uint8_t> flux = hd.encode(data.data());

    TrackDrive dd(2);
    dd.select(4);
    // 4608 is nine sectors of 512 bytes, and the 512 bytes behind them are a guard filled with
    // 0xA5. The decoder is told of the first 4608 only, so a tenth sector stored in sequence would
    // land in the guard.
    std::vector<uint8_t> buffer(4608 + 512, 0xA5);
    cwDevUnit& u = dd.unit();
    u.track_data = buffer.data();
    u.track_data_size = 4608;
    u.detect_density = 1;
    u.disk_hd = 1;
    dd.memory().load(flux.data(), flux.size());
    // The decoder is called directly, since the buffer, its size and the density flags are set by
    // hand. Success is expected once the nine sectors that fit are in, although the flux carries
    // eighteen.
    EXPECT_EQ(msdos_decode(&u, 0), 1);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 4608, buffer.begin()));
    EXPECT_TRUE(std::all_of(buffer.begin() + 4608, buffer.end(), [](uint8_t b) { return b == 0xA5; }));
}

TEST(NativeTrack, AHeaderOfTheOtherSideFailsTheAttemptButNotTheSectors) {
    std::vector<std::vector<uint8_t>> data;
    // A different seed per sector gives different contents, so a sector stored in the wrong place
    // shows up in the comparison.
    for (int k = 0; k < 11; ++k) data.push_back(random_bytes(512, 50 + uint32_t(k)));
    std::vector<std::vector<uint8_t>> other = data;
    other[3].assign(512, 0x11);
    // Cylinder 9 side 1 is track number 19; the foreign sector says 18.
    ref::Cells cells = ref::write_native(18, 11, other, {3});
    ref::Cells own = ref::write_native(19, 11, data, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // The foreign sector goes in front, so the decoder meets a sector 3 of track 18 before the
    // right one. Its 0x11 filling would show in the buffer if it were accepted.
    cells.insert(cells.end(), own.begin(), own.end());
    std::vector<uint8_t> flux = ref::samples_from_cells(cells, 13);
    Decoded once = decode_track(0, 19, flux, 1);
    EXPECT_FALSE(once.whole);
    // The two results are separate: the attempt as a whole is refused because of the foreign
    // header, while the eleven sectors of track 19 are already marked good. The next attempt
    // builds on those marks.
    EXPECT_TRUE(once.failed.empty());
    Decoded twice = decode_track(0, 19, flux, 2);
    EXPECT_TRUE(twice.whole) << "a later attempt finds every sector already good";
    EXPECT_TRUE(std::equal(data[3].begin(), data[3].end(), twice.data.begin() + 3 * 512));

    // The list of sectors to write leaves out number 4, so here a sector really is absent and must
    // be named as failed.
    ref::Cells missing = ref::write_native(19, 11, data, {0, 1, 2, 3, 5, 6, 7, 8, 9, 10});
    Decoded m = decode_track(0, 19, ref::samples_from_cells(missing, 13), 1);
    EXPECT_FALSE(m.whole);
    EXPECT_EQ(m.failed, std::vector<int>{4});
}

TEST(NativeTrack, ChecksumOfABlock) {
    const uint8_t block[8] = {0x12, 0x34, 0x56, 0x78, 0xFF, 0x00, 0x00, 0x01};
    uint32_t x = 0x12345678u ^ 0xFF000001u;
    // The block is taken as big-endian 32-bit words that are XORed, then the odd bits are folded
    // onto the even ones. Here x is 0xED345679, the two halves are 0x54100114 and 0x45145451, and
    // the result is 0x11045545.
    EXPECT_EQ(tavro_checksum(block, 8), ((x >> 1) & 0x55555555u) ^ (x & 0x55555555u));
}

TEST(Wd1770Track, AtariRowWritesTheLongPreambleAndOthersDoNot) {
    for (auto [row, run] : {std::pair{30, true}, std::pair{29, false}}) {
        TrackDrive d(row);
        d.select(0);
        std::vector<uint8_t> data(track_byte_count(row, 0), 0);
        std::vector<uint8_t> flux = d.encode(data.data());
        // Single density has two interval lengths, one and two cells. 41 is the midpoint between
        // 27 and 55, so anything up to it counts as short.
        auto shortAt = [&](size_t i) { return flux[i] <= 41; };
        // A 0x00 byte in FM has a one in its eight clock cells only, which makes eight long
        // intervals: 80 x 8 = 640. This is an ASSERT because the count below starts at sample 640.
        for (size_t i = 0; i < 640; ++i) ASSERT_FALSE(shortAt(i)) << "80 bytes 0x00 first";
        size_t n = 0;
        while (shortAt(640 + n)) ++n;
        EXPECT_EQ(n, run ? 9000u : 0u) << row;
    }
}

TEST(Wd1770Track, ForcedIdsNameTheSectorsOfTheNextFormat) {
    // The index is the sector's position on the track, and the value replaces one field of its ID.
    // Position 0 gets another sector number and position 1 another cylinder, so the two overrides
    // are seen apart.
    gForceSector[0] = 5;
    gForceTrack[1] = 77;
    TrackDrive d(43);
    d.select(6);
    std::vector<uint8_t> data = random_bytes(track_byte_count(43, 6), 4);
    std::vector<uint8_t> flux = d.encode(data.data());
    // The forced IDs are globals, so they are cleared straight after the encode and before an
    // ASSERT can leave the test. Otherwise tracks written by later tests would carry them. 0xFFFF
    // means that nothing is forced.
    cw_reset_forced_ids();
    EXPECT_EQ(gForceSector[0], 0xFFFF);
    EXPECT_EQ(gForceTrack[1], 0xFFFF);
    ref::Track t = ref::read_mfm(ref::cells_from_samples(flux, 13.5));
    ASSERT_EQ(t.sectors.size(), 9u);
    EXPECT_EQ(t.sectors[0].r, 5);
    // Index 6 is cylinder 3. Forcing the sector number leaves the cylinder alone, and in the next
    // sector forcing the cylinder leaves the number 2.
    EXPECT_EQ(t.sectors[0].c, 3);
    EXPECT_EQ(t.sectors[1].r, 2);
    EXPECT_EQ(t.sectors[1].c, 77);
    // The CRC has to be computed over the forced field, not over the one it replaces.
    EXPECT_TRUE(t.sectors[1].id_crc_ok);
}

TEST(Wd1770Track, UnexpectedSectorNumbersAreNeverStored) {
    auto secs = std::vector<ref::SectorSpec>{};
    for (int k = 0; k < 9; ++k) {
        ref::SectorSpec s;
        // The fifth sector carries number 40 in place of 5. Its data and CRC are good, so the
        // number is the only ground for refusing it.
        s.c = 2; s.r = uint8_t(k == 4 ? 40 : k + 1); s.n = 2;
        s.data.assign(512, uint8_t(k));
        secs.push_back(s);
    }
    std::vector<uint8_t> flux = ref::samples_from_cells(ref::write_mfm(secs), 13.5);
    for (int row : {44, 42}) {
        Decoded r = decode_track(row, 2, flux, 1);
        EXPECT_FALSE(r.whole) << row;
        // Slot 4 belongs to the missing number 5. It must stay failed rather than be filled by the
        // sector found in that position.
        EXPECT_EQ(r.failed, std::vector<int>{4}) << row;
    }
}

TEST(MacGcr, HeaderFieldsCarryTheHighCylinderBitAndSide) {
    TrackDrive d(9);
    // Cylinder 70 is 64 + 6. The low six bits go into the track byte and the seventh becomes bit 0
    // of the side byte, next to side 1 in bit 5: 0x20 | 0x01 = 0x21. The checksum is the XOR of
    // the four fields, here 0x06.
    d.select(70 * 2 + 1);
    macgcr_header h;
    macgcr_encode_header(&d.unit(), 3, &h);
    EXPECT_EQ(h.track, 6);
    EXPECT_EQ(h.side, 0x21);
    EXPECT_EQ(h.format, 0x22);
    EXPECT_EQ(h.checksum, 6 ^ 3 ^ 0x21 ^ 0x22);
}

TEST(MacGcr, DiskBytesFollowTheGroupCodeRule) {
    // Top bit set, at most one pair of adjacent zero cells, some adjacent one cells below
    // the top bit, and neither of the two prologue bytes.
    std::vector<uint8_t> want;
    for (int b = 0x80; b < 0x100; ++b) {
        int zeros = 0;
        bool ones = false;
        for (int i = 6; i >= 0; --i) {
            int hi = (b >> (i + 1)) & 1, lo = (b >> i) & 1;
            zeros += !hi && !lo;
            // The pair that includes the top bit does not count, hence i < 6. 0x96 is 10010110,
            // with one pair of zeros and one pair of ones below the top, and is the first byte to
            // pass. 0xD5 is 11010101, whose only pair of ones is at the top.
            ones = ones || (i < 6 && hi && lo);
        }
        if (zeros <= 1 && ones && b != 0xD5 && b != 0xAA) want.push_back(uint8_t(b));
    }
    ASSERT_EQ(want.size(), 64u);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), gMACGCR_GCRDataWrite));
    // This fills the reverse table from disk bytes to six-bit values, so it has to run before the
    // lookups that follow.
    codec_macgcr_init();
    for (int v = 0; v < 64; ++v) EXPECT_EQ(gMACGCR_GCRData[gMACGCR_GCRDataWrite[v]], v);
    // The entry for a prologue byte lies outside 0 to 63, so it cannot be mistaken for a data
    // value.
    EXPECT_EQ(gMACGCR_GCRData[0xD5], 0xCD);
}

TEST(MacGcr, AFailedDataChecksumLeavesTheBufferAlone) {
    TrackDrive d(9);
    d.select(40);
    std::vector<uint8_t> data = random_bytes(track_byte_count(9, 40), 21);
    std::vector<uint8_t> flux = damaged_in_sector(d, data, 2);
    d.select(40);
    // Sectors marked good would count as already read, so the marks are cleared along with the
    // buffer. The 0x5A filling then tells a sector that was never stored from one stored with
    // wrong bytes.
    std::memset(d.unit().sector_ok, 0, sizeof d.unit().sector_ok);
    std::memset(d.unit().track_data, 0x5A, d.unit().track_data_size);
    d.memory().load(flux.data(), flux.size());
    EXPECT_EQ(macgcr_decode(&d.unit(), 0), 0);
    const uint8_t* buf = d.unit().track_data;
    // Sector 2 must hold no partly decoded bytes: data may reach the buffer only after its
    // checksum has passed. Sector 0 shows that the good sectors are still stored.
    EXPECT_TRUE(std::all_of(buf + 2 * 512, buf + 3 * 512, [](uint8_t b) { return b == 0x5A; }));
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 512, buf));
}

TEST(MacGcr, SectorsWhoseCodesAreAllOneCellsStillFitTheBudget) {
    // Values of 63 are the disk byte 0xFF: eight transitions each. Undoing the checksums of
    // such a field gives the data that encodes to it.
    // The first four groups hold the zero tag bytes and are what they are.
    uint8_t values[703 + 120];
    std::vector<uint8_t> zero(512, 0);
    macgcr_encode_data(nullptr, values, zero.data(), 512);
    // Three bytes become four values, so the 12 tag bytes take the first 16. These are kept from
    // the encode of zeros, and the values behind them become 63.
    std::memset(values + 16, 63, sizeof values - 16);
    uint8_t block[612];
    CombineBytes(block, values, 528);
    SplatterBytes(block, values, 512);
    ASSERT_TRUE(std::all_of(block, block + 12, [](uint8_t b) { return b == 0; }));
    std::vector<uint8_t> data = random_bytes(track_byte_count(9, 0), 2);
    std::memcpy(data.data(), block + 12, 512);
    uint8_t check[703];
    macgcr_encode_data(nullptr, check, data.data(), 512);
    // This proves that the data built above really encodes to the densest field. Values 16 to 698
    // hold the sector, 683 in number, and at least 680 must be 63, which is 5440 intervals or more
    // from this part alone.
    ASSERT_GE(std::count(check + 16, check + 699, 63), 680);
    TrackDrive d(9);
    d.select(0);
    // Only the first sector has the dense contents; the rest stay random. One attempt must do, so
    // the decoder may not run out of samples before the dense sector ends.
    Decoded r = decode_track(9, 0, d.encode(data.data()), 1);
    EXPECT_TRUE(r.whole);
    EXPECT_EQ(r.data, data);
}

TEST(ZonedGcr, HeadersCarryTrackPlusOneAndTheirChecksum) {
    // A header of cylinder 0, sector 5 between two syncs, read back by the header reader.
    TrackDrive d(16);
    d.select(0);
    const Thresholds& t = gZGCR_Thresholds[gZGCR_SpeedsPerTrack[0]];
    uint8_t values[3];
    codec_write_values(t, values);
    // The header encoder is called outside the codec's encode, so the globals it works with are
    // set here: the interval writer, and the time left over from the previous code, which must
    // start at zero.
    putfunc = put_normal;
    gTimeLeftFromGCR = 0;
    d.memory().reset_write();
    codec_put_run(&d.unit(), values, 0, 40);
    zgcr_encode_header(&d.unit(), 5);
    // The header ends with cells that have not yet formed an interval. The time left selects the
    // interval that closes them, and without it the last bits of the header would be lost.
    codec_put_run(&d.unit(), values, gTimeLeftFromGCR, 1);
    codec_put_run(&d.unit(), values, 0, 40);
    std::vector<uint8_t> flux;
    // The card memory holds register values, not lengths, so they are turned into samples before
    // the reader gets them.
    for (uint8_t v : d.memory().values()) flux.push_back(sample_of_value(v));
    d.memory().load(flux.data(), flux.size());
    zgcr_header h{};
    ASSERT_EQ(zgcr_FillHeader(&d.unit(), &h), 1);
    EXPECT_EQ(h.mark, 0x08);
    EXPECT_EQ(h.sector, 5);
    EXPECT_EQ(h.track, 1);
    // The checksum is the XOR of sector 5, track 1 and two ID bytes of zero.
    EXPECT_EQ(h.checksum, 4);
    EXPECT_EQ(h.fill1, 0x0F);
    EXPECT_EQ(h.fill2, 0x0F);
}

TEST(ZonedGcr, SyncRunsEndAtTheFirstLongerInterval) {
    // A sync sample exactly at the short boundary still belongs to the sync.
    TrackDrive d(16);
    d.select(20);
    std::vector<uint8_t> data = random_bytes(track_byte_count(16, 20), 9);
    std::vector<uint8_t> flux = d.encode(data.data());
    const Thresholds& t = gZGCR_Thresholds[gZGCR_SpeedsPerTrack[20]];
    // The replacement touches the short intervals of the whole track, in headers and data as well
    // as in the syncs, so the boundary must count as short in the code reader too.
    std::replace(flux.begin(), flux.end(), uint8_t(t.T0), uint8_t(thr_b0(t)));
    Decoded r = decode_track(16, 20, flux, 1);
    EXPECT_TRUE(r.whole);
    EXPECT_EQ(r.data, data);
}

TEST(Bounds, CylindersOutsideTheZoneTablesWriteAndReadNothing) {
    for (int row : {9, 16}) {
        TrackDrive d(row);
        // The cylinder is set directly, past the 80 of row 9 and the 35 of row 16. The codec has
        // to check it before it indexes its zone table.
        d.unit().track = 90;
        d.memory().reset_write();
        cw_formats[row].codec->encode(&d.unit());
        EXPECT_TRUE(d.memory().values().empty()) << row;
        std::vector<uint8_t> junk = random_bytes(5000, 1);
        d.memory().load(junk.data(), junk.size());
        // Decoding random samples must end with a plain failure, without a zone to take thresholds
        // from.
        EXPECT_EQ(cw_formats[row].codec->decode(&d.unit(), 0), 0) << row;
    }
    TrackDrive n(2); // a cylinder past the marks table
    n.unit().track = 200;
    std::vector<uint8_t> flux(100, 27);
    n.memory().load(flux.data(), flux.size());
    EXPECT_EQ(msdos_decode(&n.unit(), 0), 0);
}

} // namespace
