// The format table and the mapping of disk offsets to tracks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "disk_codec.h"
#include "fluxcard/format_table.h"

namespace {

TEST(FormatTable, TwentyFourRowsHaveACodecAndNameOnlyRowsAreEmpty) {
    int withCodec = 0;
    for (int i = 0; i < CW_NUM_FORMATS; ++i) {
        const cw_format& f = cw_formats[i];
        // Rows without a codec keep their place and name, since a row's index is its format
        // number. Removing one would renumber the rows behind it.
        EXPECT_NE(f.name[0], '\0') << i;
        EXPECT_EQ(f.reserved, 0u);
        if (f.codec) {
            ++withCodec;
            EXPECT_EQ(cw_format_with_codec(i), &f);
            continue;
        }
        EXPECT_EQ(cw_format_with_codec(i), nullptr);
        // The OR is zero only if each field is zero, so one comparison covers the geometry of a
        // row that has a name and nothing else.
        EXPECT_EQ(f.sector_size | f.total_sectors | f.sectors_per_track | f.heads | f.tracks | f.sample_clock, 0u) << i;
        EXPECT_EQ(f.read_time | f.write_time, 0) << i;
    }
    EXPECT_EQ(withCodec, 24);
    // Both ends of the range are tried: a format number from outside must give null rather than a
    // read beyond the table.
    EXPECT_EQ(cw_format_with_codec(-1), nullptr);
    EXPECT_EQ(cw_format_with_codec(CW_NUM_FORMATS), nullptr);
}

TEST(FormatTable, RowsAsTheCardNumbersThem) {
    // An independent copy of the fields of some rows, with at least one for each codec in the
    // table below. A change to such a row has to be made here as well.
    struct Row {
        int index;
        const char* name;
        uint32_t size, total;
        int spt, heads, tracks, mac, clock, read, write, form, hd, inv, first;
        const cw_codec* codec;
    };
    const Row rows[] = {
        {0, "tavrodd", 512, 1760, 11, 2, 80, 0, 1, 250, 240, 0, 0, 0, 0, &cw_codec_tavro},
        {1, "tavrohd", 512, 3520, 22, 2, 80, 0, 0, 250, 240, 0, 1, 0, 0, &cw_codec_tavro},
        {3, "msdoshd", 512, 2880, 18, 2, 80, 0, 0, 240, -1, 0, 1, 0, 0, &cw_codec_msdos},
        {9, "Macintosh 800K", 512, 1600, 12, 2, 80, 1, 1, 240, 290, 0, 1, 0, 0, &cw_codec_macgcr},
        {16, "ZGCR 35 track 5.25", 256, 664, 21, 1, 35, 0, 1, 250, 240, 1, 0, 0, 0, &cw_codec_zgcr},
        {18, "MS-DOS 360KB 5.25", 512, 680, 9, 2, 40, 0, 1, -240, -1, 1, 0, 0, 0, &cw_codec_msdos},
        {30, "Atari 810 90KB", 128, 360, 18, 1, 40, 0, 1, 250, 600, 1, 0, 1, 1, &cw_codec_wd1770},
        {39, "Spectrum MGT +D 80 track 3.5 800KB", 256, 400, 16, 2, 80, 0, 1, 240, 600, 0, 0, 0, 0, &cw_codec_wd1770_mfm},
        {40, "Amstrad CPC 464 40 track 3\" 200KB", 512, 360, 9, 1, 40, 0, 1, -240, -1, 2, 0, 0, 0xC1, &cw_codec_nec765a_mfm},
        {41, "Tatung Einstein 40 track 3\" 200KB", 512, 400, 10, 1, 40, 0, 1, -250, -1, 2, 0, 0, 0, &cw_codec_nec765a_mfm},
        {44, "Atari ST SSDD 80 track 720KB", 512, 1440, 9, 1, 80, 0, 1, -240, -1, 0, 0, 0, 1, &cw_codec_wd1770_mfm},
    };
    for (const Row& r : rows) {
        const cw_format& f = cw_formats[r.index];
        // This puts the row's index in front of the failures below, which would otherwise show
        // only two numbers.
        SCOPED_TRACE(r.index);
        EXPECT_STREQ(f.name, r.name);
        EXPECT_EQ(f.sector_size, r.size);
        EXPECT_EQ(f.total_sectors, r.total);
        EXPECT_EQ(f.sectors_per_track, r.spt);
        EXPECT_EQ(f.heads, r.heads);
        EXPECT_EQ(f.tracks, r.tracks);
        EXPECT_EQ(f.macgcr_flag, r.mac);
        EXPECT_EQ(int(f.sample_clock), r.clock);
        EXPECT_EQ(f.read_time, r.read);
        EXPECT_EQ(f.write_time, r.write);
        EXPECT_EQ(f.drive_form, r.form);
        EXPECT_EQ(f.hd_flag, r.hd);
        EXPECT_EQ(f.invert_data, r.inv);
        EXPECT_EQ(f.first_sector, r.first);
        EXPECT_EQ(f.codec, r.codec);
    }
    // A row that has a name only, checked at its place in the numbering.
    EXPECT_STREQ(cw_formats[32].name, "Canon AXI 128 16sec 70KB");
    EXPECT_EQ(cw_formats[32].codec, nullptr);
}

struct OffsetCase {
    int row;
    int offset;
    int track;   // -1: outside the disk
    int inTrack;
};

TEST(FormatTable, OffsetsMapToTracks) {
    // Offsets are tried on both sides of track and zone borders. A row 9 track in zone 0 has 12 x
    // 512 = 6144 bytes, so 32 of them end at 196608 and the next track has 11 sectors. Row 0 ends
    // at 160 x 11 x 512 = 901120, the first offset outside the disk.
    const OffsetCase cases[] = {
        {0, 0, 0, 0},
        {0, 901119, 159, 5631},      // last byte of cylinder 79, side 1
        {0, 901120, -1, 0},
        {2, 737279, 159, 4607},
        {9, 6143, 0, 6143},
        {9, 6144, 1, 0},             // cylinder 0, side 1
        {9, 196608, 32, 0},          // after the 32 tracks of zone 0: cylinder 16, 11 sectors
        {9, 196608 + 5631, 32, 5631},
        {9, 196608 + 5632, 33, 0},
        {9, 819199, 159, 4095},
        {9, 819200, -1, 0},
        {10, 6144, 1, 0},            // one side: track index is the cylinder
        {16, 91391, 16, 5375},
        {16, 91392, 17, 0},          // 21 x 17 x 256: track 17 holds 19 sectors
        {16, 91392 + 19 * 256, 18, 0},
        {16, 174847, 34, 4351},
        {16, 174848, -1, 0},
        {16, -1, -1, 0},
    };
    for (const OffsetCase& c : cases) {
        auto unit = std::make_unique<cwDevUnit>();
        std::memset(unit.get(), 0, sizeof(cwDevUnit));
        // The rest of the unit stays zero, so the mapping may depend on the format number alone
        // and not on the selected track or a loaded buffer.
        unit->format = c.row;
        // -7 is no valid position, so a call that returns a track without setting the position is
        // noticed.
        int inTrack = -7;
        int t = cw_index_from_offset(unit.get(), c.offset, &inTrack);
        EXPECT_EQ(t, c.track) << "row " << c.row << " offset " << c.offset;
        // Outside the disk only the -1 counts; the position has no defined value there and is not
        // compared.
        if (c.track >= 0) {
            EXPECT_EQ(inTrack, c.inTrack) << "row " << c.row << " offset " << c.offset;
        }
    }
}

TEST(FormatTable, ZonedRowsSizeEveryTrackByItsZone) {
    // Five zones of 16 cylinders with 12, 11, 10, 9 and 8 sectors on two sides: 50 x 16 x 2 x 512
    // = 819200. Row 10 has one side and half of that.
    EXPECT_EQ(disk_byte_count(9), 819200u);
    EXPECT_EQ(disk_byte_count(10), 409600u);
    // The sum over the zones is 17 x 21 + 7 x 19 + 6 x 18 + 5 x 17 = 683 sectors. It is not taken
    // from the row's total_sectors, which is 664.
    EXPECT_EQ(disk_byte_count(16), 683u * 256);
    EXPECT_EQ(track_sector_count(9, 31), 12);
    // The argument is a track index, two to a cylinder on row 9, so index 32 is cylinder 16 and
    // opens the second zone.
    EXPECT_EQ(track_sector_count(9, 32), 11);
    EXPECT_EQ(track_sector_count(9, 159), 8);
    EXPECT_EQ(track_sector_count(16, 30), 17);
    // Index 35 is the first one past the disk and must give zero sectors, not a read beyond the
    // zone table.
    EXPECT_EQ(track_sector_count(16, 35), 0);
}

} // namespace
