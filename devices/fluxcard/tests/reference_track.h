// An independent reading and writing of floppy tracks, built from the published on-disk
// layouts rather than from the codecs: flux samples become a stream of cells at the
// format's nominal cell length, and the stream is framed by its sync words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ref {

using Cells = std::vector<uint8_t>; // one entry per cell: 1 = a flux transition

// CRC-16, polynomial 0x1021, from 0xFFFF, bit by bit.
uint16_t crc16(const uint8_t* data, size_t n, uint16_t crc = 0xFFFF);

// Cells of a sample stream: each sample is a run of round(sample / cellTicks) cells that
// ends in a transition.
Cells cells_from_samples(const std::vector<uint8_t>& samples, double cellTicks);
// Samples of a cell stream (the interval from each transition to the next), with the
// lengths scaled by stretch.
std::vector<uint8_t> samples_from_cells(const Cells& cells, double cellTicks, double stretch = 1.0);

// One sector as found on a track.
struct Sector {
    uint8_t c = 0, h = 0, r = 0, n = 0;
    bool id_crc_ok = false;
    bool has_data = false;
    bool deleted = false;
    bool data_crc_ok = false;
    std::vector<uint8_t> data;
    int gap2_fill = 0;    // 0x4E (MFM) or 0xFF (FM) bytes after the ID's CRC
    int gap2_zeros = 0;   // 0x00 bytes before the data field's sync
    int gap3_fill = 0;    // fill bytes after the data CRC
    int clock_errors = 0; // cells breaking the clock rule inside the ID and data fields
};

struct Track {
    bool index_mark = false;
    std::vector<Sector> sectors; // in the order found
};

// Standard double-density MFM: A1 A1 A1 (0x4489) before each mark, C2 C2 C2 (0x5224) before the index
// mark; cells are half bit cells.
Track read_mfm(const Cells& cells);
// Standard single-density FM: marks with clock C7; cells are half bit cells (clock and data slots).
Track read_fm(const Cells& cells);

// A sector for the writers, with the faults a test may want on the disk.
struct SectorSpec {
    uint8_t c = 0, h = 0, r = 1, n = 2;
    std::vector<uint8_t> data;
    bool bad_id_crc = false;
    bool bad_data_crc = false;
    bool deleted = false;
    bool no_id = false;   // a data field without its ID field
    bool no_data = false; // an ID field without its data field
};

// Whole tracks in the standard layouts with the sectors in the order given.
Cells write_mfm(const std::vector<SectorSpec>& sectors, bool indexMark = true);
Cells write_fm(const std::vector<SectorSpec>& sectors);

// The platform's native sector format: 0x4489 0x4489, then odd bits and even bits of
// info, label, header checksum, data checksum and 512 data bytes.
struct NativeSector {
    uint8_t format = 0, track = 0, sector = 0, to_end = 0;
    bool header_ok = false, data_ok = false;
    std::vector<uint8_t> data;
};
std::vector<NativeSector> read_native(const Cells& cells);
Cells write_native(int trackNumber, int sectorsPerTrack, const std::vector<std::vector<uint8_t>>& data,
                   const std::vector<int>& order);

// Zoned 5.25-inch GCR: cells are bit cells, each nibble is a five-cell group code (high
// nibble first), and every block starts behind a sync of ten or more 1 cells: a header
// (mark 0x08) or a data block (mark 0x07, 256 bytes, their XOR).
struct ZgcrSector {
    uint8_t mark = 0, checksum = 0, sector = 0, track = 0, id2 = 0, id1 = 0, fill1 = 0, fill2 = 0;
    bool header_ok = false; // the checksum is the XOR of sector, track and both ID bytes
    int gap_0x55 = 0;       // 0x55 bytes behind the header
    bool has_data = false;
    std::vector<uint8_t> data;
    bool data_ok = false;
    int bad_codes = 0;      // five-cell groups that are no code, in the header and data block
};
struct ZgcrTrack {
    std::vector<ZgcrSector> sectors; // in the order found
    int other_blocks = 0;            // blocks behind a sync with neither mark, or data without a header
};
ZgcrTrack read_zgcr(const Cells& cells);

// Macintosh 3.5-inch GCR: disk bytes framed from their first 1 cell, six-bit values as
// 6-and-2 disk bytes. Address field D5 AA 96, track, sector, side, format, checksum, DE AA;
// data field D5 AA AD, sector, 524 bytes (12 tag bytes first) in 699 values under three
// running checksums, the checksums in 4 values, DE AA.
struct MacGcrSector {
    uint8_t track = 0, sector = 0, side = 0, format = 0;
    bool header_ok = false;   // the five values XOR to zero and the epilogue follows
    bool has_data = false;
    uint8_t data_sector = 0;  // the sector number the data field carries
    std::vector<uint8_t> tags, data;
    bool data_ok = false;     // the checksums match and the epilogue follows
    int bad_bytes = 0;        // disk bytes that are no value, in both fields
};
std::vector<MacGcrSector> read_macgcr(const Cells& cells);

// Cells rotated so that the stream starts elsewhere on the track.
Cells rotate(const Cells& cells, size_t start);

} // namespace ref
