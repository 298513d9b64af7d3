/*
 * Turns flux samples into a stream of cells, finds the sectors in such a stream for five track
 * layouts, and builds streams for three of them. The MFM and FM readers slide along cell by cell
 * until a sync or mark matches, let a small cursor struct take bytes from there, and resume the
 * scan behind what it took. The two GCR readers first reduce the cells to sync positions or to
 * framed disk bytes. A sector with a bad checksum is returned with its flag false rather than
 * dropped, and no state outlives a call.
 */
#include "reference_track.h"

#include <cmath>
#include <initializer_list>

namespace ref {

// Running this over a message followed by its own CRC, high byte first, leaves 0. read_fields
// relies on that: it sums the stored CRC along with the field and compares with zero.
uint16_t crc16(const uint8_t* data, size_t n, uint16_t crc) {
    for (size_t i = 0; i < n; ++i) {
        crc ^= uint16_t(data[i] << 8);
        for (int b = 0; b < 8; ++b) crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

// With cellTicks 8, a sample of 24 rounds to 3 cells and gives 0 0 1.
Cells cells_from_samples(const std::vector<uint8_t>& samples, double cellTicks) {
    Cells cells;
    for (uint8_t s : samples) {
        long n = std::lround(s / cellTicks);
        // A sample under half a cell rounds to 0, and size_t(n - 1) would then wrap to a huge
        // count.
        if (n < 1) n = 1;
        cells.insert(cells.end(), size_t(n - 1), 0);
        cells.push_back(1);
    }
    return cells;
}

// N transitions give N - 1 samples: the cells before the first transition and after the last one
// leave no trace.
std::vector<uint8_t> samples_from_cells(const Cells& cells, double cellTicks, double stretch) {
    std::vector<uint8_t> samples;
    long last = -1;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i]) continue;
        if (last >= 0) {
            long t = std::lround(double(long(i) - last) * cellTicks * stretch);
            // Samples stay within 1 to 127, so a longer interval is cut to 127 instead of wrapping
            // in the byte.
            samples.push_back(uint8_t(t < 1 ? 1 : (t > 127 ? 127 : t)));
        }
        last = long(i);
    }
    return samples;
}

// start may exceed the length, since it is taken modulo the size, but cells must not be empty
// because that size is the divisor.
Cells rotate(const Cells& cells, size_t start) {
    Cells out(cells.begin() + long(start % cells.size()), cells.end());
    out.insert(out.end(), cells.begin(), cells.begin() + long(start % cells.size()));
    return out;
}

namespace {

// end is inclusive and the earliest cell becomes the highest bit. end must be at least bits - 1,
// which is why the scans below start at 15 for 16 cells and at 31 for 32.
uint32_t word_at(const Cells& c, size_t end, int bits) { // the bits cells ending at end
    uint32_t w = 0;
    for (int i = bits - 1; i >= 0; --i) w = (w << 1) | c[end - size_t(i)];
    return w;
}

// A byte from 16 cells starting at q: clock cells at even offsets, data at odd offsets.
struct Byte {
    uint8_t value = 0;
    int clock_errors = 0;
};

// A clock cell is 1 just between two 0 data bits, so the check needs the last data bit of the byte
// before, carried in prevData. For example 0x4E is the cells 0x9254 after a 0 bit but 0x1254 after
// a 1 bit.
Byte mfm_byte(const Cells& c, size_t q, int& prevData) {
    Byte b;
    for (int i = 0; i < 8; ++i) {
        int clock = c[q + 2 * size_t(i)], data = c[q + 2 * size_t(i) + 1];
        if (clock != (!prevData && !data)) ++b.clock_errors;
        b.value = uint8_t((b.value << 1) | data);
        prevData = data;
    }
    return b;
}

// Each FM clock cell is expected to be 1 whatever the data, so nothing carries over between bytes.
Byte fm_byte(const Cells& c, size_t q) {
    Byte b;
    for (int i = 0; i < 8; ++i) {
        if (!c[q + 2 * size_t(i)]) ++b.clock_errors;
        b.value = uint8_t((b.value << 1) | c[q + 2 * size_t(i) + 1]);
    }
    return b;
}

// A cursor over the cells, 16 per byte in both encodings. next() does not check the end of the
// track, so room() has to come first.
struct Reader {
    const Cells& c;
    bool mfm;
    size_t q;
    int prev = 1; // after A1 or a mark, the last data bit was 1 (MFM only)
    int clock_errors = 0;
    bool room(size_t bytes) const { return q + 16 * bytes <= c.size(); }
    uint8_t next() {
        Byte b = mfm ? mfm_byte(c, q, prev) : fm_byte(c, q);
        clock_errors += b.clock_errors;
        q += 16;
        return b.value;
    }
};

// Reads a field of n bytes after a mark into out; false when the track ends first.
bool read_field(Reader& r, size_t n, std::vector<uint8_t>& out) {
    // The whole field is checked before a byte is taken, so a failure leaves both the cursor and
    // out as they were.
    if (!r.room(n)) return false;
    out.resize(n);
    for (size_t i = 0; i < n; ++i) out[i] = r.next();
    return true;
}

// Takes bytes equal to fill and stops at the first other one. That byte is handed back by
// restoring the position, the last data bit and the error count, so the next count, or the sync
// search, starts at its first cell.
int count_fill(Reader& r, uint8_t fill) {
    int n = 0;
    while (r.room(1)) {
        size_t q = r.q;
        int prev = r.prev;
        int errors = r.clock_errors;
        if (r.next() != fill) {
            r.q = q;
            r.prev = prev;
            r.clock_errors = errors;
            break;
        }
        ++n;
    }
    return n;
}

// prefix holds the bytes the CRC covers ahead of the field: the mark, and for MFM the three A1
// bytes before it. They are passed in because the reader already stands behind the mark.
void read_fields(Track& t, Reader& r, uint8_t mark, const std::vector<uint8_t>& prefix) {
    uint8_t fill = r.mfm ? 0x4E : 0xFF;
    if (mark == 0xFE) {
        Sector s;
        std::vector<uint8_t> id;
        r.clock_errors = 0;
        // Four ID bytes and two CRC bytes. An ID cut off by the end of the track adds no sector.
        if (!read_field(r, 6, id)) return;
        std::vector<uint8_t> all = prefix;
        all.insert(all.end(), id.begin(), id.end());
        s.c = id[0]; s.h = id[1]; s.r = id[2]; s.n = id[3];
        s.id_crc_ok = crc16(all.data(), all.size()) == 0;
        // Taken before the gaps are counted, because count_fill also adds the clock errors of the
        // fill bytes it accepts.
        s.clock_errors = r.clock_errors;
        s.gap2_fill = count_fill(r, fill);
        s.gap2_zeros = count_fill(r, 0x00);
        t.sectors.push_back(s);
        return;
    }
    // A data field belongs to the ID just before it, if that one has none yet.
    if (t.sectors.empty() || t.sectors.back().has_data) t.sectors.push_back(Sector{});
    Sector& s = t.sectors.back();
    // n = 2 gives 128 << 2 = 512 bytes, and the mask limits sizes to 128 through 1024. A data
    // field without an ID has a fresh Sector with n = 0, so it is read as 128 bytes.
    size_t size = size_t(128) << (s.n & 3);
    std::vector<uint8_t> field;
    r.clock_errors = 0;
    if (!read_field(r, size + 2, field)) return;
    std::vector<uint8_t> all = prefix;
    all.insert(all.end(), field.begin(), field.end());
    s.has_data = true;
    s.deleted = mark == 0xF8;
    s.data_crc_ok = crc16(all.data(), all.size()) == 0;
    s.data.assign(field.begin(), field.begin() + long(size));
    s.clock_errors += r.clock_errors;
    s.gap3_fill = count_fill(r, fill);
}

} // namespace

Track read_mfm(const Cells& c) {
    Track t;
    // p is the last cell of the first sync word. The bound leaves room for the two further words
    // and one mark byte.
    for (size_t p = 15; p + 32 + 16 < c.size(); ++p) {
        uint32_t w = word_at(c, p, 16);
        // 0x4489 is A1 and 0x5224 is C2, each with one clock cell left out, so that ordinary
        // encoded bytes on the same cell alignment cannot equal them.
        if (w != 0x4489 && w != 0x5224) continue;
        if (word_at(c, p + 16, 16) != w || word_at(c, p + 32, 16) != w) continue;
        Reader r{c, true, p + 33};
        r.prev = w == 0x4489 ? 1 : 0; // last data bit of A1 or C2
        if (!r.room(1)) break;
        uint8_t mark = r.next();
        if (w == 0x5224) {
            t.index_mark = t.index_mark || mark == 0xFC;
        } else if (mark == 0xFE || mark == 0xFB || mark == 0xF8) {
            read_fields(t, r, mark, {0xA1, 0xA1, 0xA1, mark});
        }
        // The loop's ++p moves on to r.q, the first cell not yet taken, so the contents of a field
        // just read are not searched for syncs. If the field was cut short, the scan goes on right
        // behind the mark.
        p = r.q - 1;
    }
    return t;
}

Track read_fm(const Cells& c) {
    Track t;
    for (size_t p = 15; p < c.size(); ++p) {
        uint32_t w = word_at(c, p, 16);
        // These words interleave clock 0xC7 with the mark, clock cell first: clock 11000111 and
        // data 11111110 give 11 11 01 01 01 11 11 10, or 0xF57E. A mark of 0 stands for no match.
        uint8_t mark = w == 0xF57E ? 0xFE : w == 0xF56F ? 0xFB : w == 0xF56A ? 0xF8 : 0;
        if (!mark) continue;
        Reader r{c, false, p + 1};
        read_fields(t, r, mark, {mark});
        p = r.q - 1;
    }
    return t;
}

namespace {

// Appends cells for either encoding. prev carries the last data bit between MFM calls so the first
// clock cell of the next byte comes out right; the FM methods neither use nor change it.
struct Writer {
    Cells cells;
    int prev = 0;
    void mfm(uint8_t b) {
        for (int i = 7; i >= 0; --i) {
            int d = (b >> i) & 1;
            cells.push_back(uint8_t(!prev && !d));
            cells.push_back(uint8_t(d));
            prev = d;
        }
    }
    void mfm(uint8_t b, int n) { while (n--) mfm(b); }
    // Lays down 16 cells as given, past the clock rule, which is how a sync word gets its missing
    // clock. The caller has to state the last data bit: 1 for 0x4489, 0 for 0x5224.
    void raw(uint16_t w, int lastData) {
        for (int i = 15; i >= 0; --i) cells.push_back(uint8_t((w >> i) & 1));
        prev = lastData;
    }
    void fm_mark(uint8_t data, uint8_t clock) {
        for (int i = 7; i >= 0; --i) {
            cells.push_back(uint8_t((clock >> i) & 1));
            cells.push_back(uint8_t((data >> i) & 1));
        }
    }
    void fm(uint8_t data, int n = 1) { while (n--) fm_mark(data, 0xFF); }
};

// The CRC covers all of prefix and body, but the first skip bytes are left out of the result. MFM
// callers pass 3 because the A1 bytes are already on the track as raw sync words; FM callers pass
// 0.
std::vector<uint8_t> with_crc(std::vector<uint8_t> prefix, const std::vector<uint8_t>& body, bool bad, size_t skip) {
    prefix.insert(prefix.end(), body.begin(), body.end());
    uint16_t crc = crc16(prefix.data(), prefix.size());
    if (bad) crc ^= 1;
    std::vector<uint8_t> out(prefix.begin() + long(skip), prefix.end());
    out.push_back(uint8_t(crc >> 8));
    out.push_back(uint8_t(crc));
    return out;
}

} // namespace

Cells write_mfm(const std::vector<SectorSpec>& sectors, bool indexMark) {
    Writer w;
    w.mfm(0x4E, 80);
    if (indexMark) {
        w.mfm(0x00, 12);
        for (int i = 0; i < 3; ++i) w.raw(0x5224, 0);
        w.mfm(0xFC);
    }
    w.mfm(0x4E, 50);
    for (const SectorSpec& s : sectors) {
        if (!s.no_id) {
            w.mfm(0x00, 12);
            for (int i = 0; i < 3; ++i) w.raw(0x4489, 1);
            for (uint8_t b : with_crc({0xA1, 0xA1, 0xA1, 0xFE}, {s.c, s.h, s.r, s.n}, s.bad_id_crc, 3)) w.mfm(b);
            w.mfm(0x4E, 22);
        }
        if (!s.no_data) {
            w.mfm(0x00, 12);
            for (int i = 0; i < 3; ++i) w.raw(0x4489, 1);
            uint8_t mark = s.deleted ? 0xF8 : 0xFB;
            // The data goes out at whatever length it has, while read_fields sizes the field from
            // n, so a sector with n = 2 needs 512 bytes here to read back with a good CRC.
            for (uint8_t b : with_crc({0xA1, 0xA1, 0xA1, mark}, s.data, s.bad_data_crc, 3)) w.mfm(b);
            w.mfm(0x4E, 54);
        }
    }
    w.mfm(0x4E, 200);
    return w.cells;
}

Cells write_fm(const std::vector<SectorSpec>& sectors) {
    Writer w;
    w.fm(0xFF, 40);
    for (const SectorSpec& s : sectors) {
        if (!s.no_id) {
            w.fm(0x00, 6);
            std::vector<uint8_t> id = with_crc({0xFE}, {s.c, s.h, s.r, s.n}, s.bad_id_crc, 0);
            // Just the mark gets the 0xC7 clock that read_fm searches for; the ID and CRC bytes
            // behind it are plain FM.
            w.fm_mark(id[0], 0xC7);
            for (size_t i = 1; i < id.size(); ++i) w.fm(id[i]);
            w.fm(0xFF, 11);
        }
        if (!s.no_data) {
            w.fm(0x00, 6);
            uint8_t mark = s.deleted ? 0xF8 : 0xFB;
            std::vector<uint8_t> field = with_crc({mark}, s.data, s.bad_data_crc, 0);
            w.fm_mark(field[0], 0xC7);
            for (size_t i = 1; i < field.size(); ++i) w.fm(field[i]);
            w.fm(0xFF, 27);
        }
    }
    w.fm(0xFF, 100);
    return w.cells;
}

namespace {

uint32_t raw_long(const Cells& c, size_t q) { return word_at(c, q + 31, 32); }

// The data bits of one raw longword sit at its even bit positions.
constexpr uint32_t kData = 0x55555555;

} // namespace

std::vector<NativeSector> read_native(const Cells& c) {
    std::vector<NativeSector> found;
    // Info, label, header checksum, data checksum and data, in raw longwords of 32 cells: 270 in
    // all. The loop bound asks for that many behind the sync, so a sector cut off by the end of
    // the cells is not reported.
    const size_t longs = 2 + 8 + 2 + 2 + 256;
    for (size_t p = 31; p + 1 + 32 * longs <= c.size(); ++p) {
        if (word_at(c, p, 32) != 0x44894489) continue;
        size_t q = p + 1;
        std::vector<uint32_t> raw(longs);
        for (size_t i = 0; i < longs; ++i) raw[i] = raw_long(c, q + 32 * i);
        // The mask drops the clock cells. For the value 6 the odd half is 1 and the even half is
        // 4, and (1 << 1) | 4 gives 6 again.
        auto join = [&](size_t odd, size_t even) { return ((raw[odd] & kData) << 1) | (raw[even] & kData); };
        NativeSector s;
        uint32_t info = join(0, 1);
        s.format = uint8_t(info >> 24); s.track = uint8_t(info >> 16); s.sector = uint8_t(info >> 8); s.to_end = uint8_t(info);
        uint32_t headerSum = 0, dataSum = 0;
        for (size_t i = 0; i < 10; ++i) headerSum ^= raw[i];
        for (size_t i = 14; i < longs; ++i) dataSum ^= raw[i];
        // The sums run over raw longwords, clock cells included; masking afterwards is enough
        // because XOR keeps bit positions apart. The header sum takes in info and label, the data
        // sum everything from raw[14] on.
        s.header_ok = (headerSum & kData) == join(10, 11);
        s.data_ok = (dataSum & kData) == join(12, 13);
        for (size_t i = 0; i < 128; ++i) {
            // All 128 odd halves come before the 128 even ones, so value i is joined from raw[14 +
            // i] and raw[142 + i].
            uint32_t v = join(14 + i, 14 + 128 + i);
            for (int b = 3; b >= 0; --b) s.data.push_back(uint8_t(v >> (8 * b)));
        }
        found.push_back(std::move(s));
        p = q + 32 * longs - 1;
    }
    return found;
}

// order holds sector numbers in the sequence they go on the track, and each one also indexes data.
// Each of those entries needs at least 512 bytes, since 128 longwords are read from it unchecked.
Cells write_native(int trackNumber, int sectorsPerTrack, const std::vector<std::vector<uint8_t>>& data,
                   const std::vector<int>& order) {
    Writer w;
    // One raw longword from the 16 data bits at its even positions.
    auto put_half = [&](uint32_t half) {
        uint32_t bits = 0;
        // Packs the even positions together so that w.mfm can put the clock cells back: a half of
        // 0x5 becomes 0x0003.
        for (int i = 15; i >= 0; --i) bits = (bits << 1) | ((half >> (2 * i)) & 1);
        w.mfm(uint8_t(bits >> 8));
        w.mfm(uint8_t(bits));
    };
    auto put_pair = [&](uint32_t v) {
        put_half((v >> 1) & kData);
        put_half(v & kData);
    };
    // Folds both halves of a value into one, which equals the XOR of its two raw longwords after
    // masking in read_native.
    auto sum_of = [](uint32_t v) { return ((v >> 1) & kData) ^ (v & kData); };

    w.mfm(0x00, 600);
    for (int s : order) {
        const std::vector<uint8_t>& d = data[size_t(s)];
        w.mfm(0x00, 2);
        w.raw(0x4489, 1);
        w.raw(0x4489, 1);
        // Track 5, sector 3 of 11 gives 0xFF050308: the low byte counts the sectors from this one
        // to the end, itself included.
        uint32_t info = 0xFF000000u | uint32_t(trackNumber) << 16 | uint32_t(s) << 8 | uint32_t(sectorsPerTrack - s);
        put_pair(info);
        for (int i = 0; i < 8; ++i) put_half(0); // label: odd then even longwords, all zero
        std::vector<uint32_t> longs(128);
        uint32_t dsum = 0;
        for (size_t i = 0; i < 128; ++i) {
            longs[i] = uint32_t(d[4 * i]) << 24 | uint32_t(d[4 * i + 1]) << 16 | uint32_t(d[4 * i + 2]) << 8 | d[4 * i + 3];
            dsum ^= sum_of(longs[i]);
        }
        // The label is all zero and adds nothing to the XOR, so the info longword alone makes the
        // header checksum.
        put_pair(sum_of(info));
        put_pair(dsum);
        for (uint32_t v : longs) put_half((v >> 1) & kData);
        for (uint32_t v : longs) put_half(v & kData);
    }
    w.mfm(0x00, 300);
    return w.cells;
}

namespace {

// The 4-to-5 group code of each nibble 0-F: no code holds more than two 0 cells in a row,
// none starts or ends with two, so no pair of codes holds three.
const char* const kFiveCellCodes[16] = {"01010", "01011", "10010", "10011", "01110", "01111", "10110", "10111",
                                        "01001", "11001", "11010", "11011", "01101", "11101", "11110", "10101"};

int nibble_of(const Cells& c, size_t q) { // -1: no code
    for (int v = 0; v < 16; ++v) {
        bool same = true;
        for (size_t i = 0; i < 5 && same; ++i) same = c[q + i] == (kFiveCellCodes[v][i] == '1');
        if (same) return v;
    }
    return -1;
}

// Ten cells make a byte. A group that is no code reads as nibble 0 and is counted in bad, so
// decoding goes on and the caller judges by the count and the checksum.
struct GcrReader {
    const Cells& c;
    size_t q;
    int bad = 0;
    bool room(size_t bytes) const { return q + 10 * bytes <= c.size(); }
    uint8_t next() {
        int hi = nibble_of(c, q), lo = nibble_of(c, q + 5);
        q += 10;
        bad += (hi < 0) + (lo < 0);
        return uint8_t((hi < 0 ? 0 : hi) << 4 | (lo < 0 ? 0 : lo));
    }
};

// The first cell behind each run of ten or more 1 cells. Codes put at most eight 1 cells
// in a row, so only a sync makes such a run.
std::vector<size_t> sync_ends(const Cells& c) {
    // The first 0 cell ends the run and is taken as the first cell of the block. That fits because
    // marks 0x08 and 0x07 both begin with nibble 0, whose code 01010 starts with a 0. A run that
    // lasts to the end of the cells is not reported.
    std::vector<size_t> ends;
    size_t run = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        if (c[i]) {
            ++run;
            continue;
        }
        if (run >= 10) ends.push_back(i);
        run = 0;
    }
    return ends;
}

} // namespace

ZgcrTrack read_zgcr(const Cells& c) {
    ZgcrTrack t;
    for (size_t q : sync_ends(c)) {
        GcrReader r{c, q};
        // The positions ascend, so once one has no room for a mark, the later ones have none
        // either.
        if (!r.room(1)) break;
        uint8_t mark = r.next();
        if (mark == 0x08 && r.room(7)) {
            ZgcrSector s;
            s.mark = mark;
            s.checksum = r.next();
            s.sector = r.next();
            s.track = r.next();
            s.id2 = r.next();
            s.id1 = r.next();
            s.fill1 = r.next();
            s.fill2 = r.next();
            s.header_ok = s.checksum == (s.sector ^ s.track ^ s.id2 ^ s.id1);
            s.bad_codes = r.bad;
            // A second cursor counts the gap, so bad groups met there do not enter the sector's
            // bad_codes.
            GcrReader gap{c, r.q};
            while (gap.room(1) && gap.next() == 0x55 && gap.bad == 0) ++s.gap_0x55;
            t.sectors.push_back(std::move(s));
        } else if (mark == 0x07 && !t.sectors.empty() && !t.sectors.back().has_data && r.room(257)) {
            // The 257 bytes asked for are 256 of data and their XOR. The block joins the latest
            // header even if that header's checksum failed.
            ZgcrSector& s = t.sectors.back();
            s.has_data = true;
            uint8_t sum = 0;
            for (int i = 0; i < 256; ++i) {
                s.data.push_back(r.next());
                sum ^= s.data.back();
            }
            s.data_ok = r.next() == sum;
            s.bad_codes += r.bad;
        } else {
            // Blocks cut off by the end of the cells land here too, as does a second data block
            // behind the same header.
            ++t.other_blocks;
        }
    }
    return t;
}

namespace {

// The 6-and-2 disk byte of each six-bit value.
const uint8_t kSixAndTwo[64] = {
    0x96, 0x97, 0x9A, 0x9B, 0x9D, 0x9E, 0x9F, 0xA6, 0xA7, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB2, 0xB3,
    0xB4, 0xB5, 0xB6, 0xB7, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xCB, 0xCD, 0xCE, 0xCF, 0xD3,
    0xD6, 0xD7, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE5, 0xE6, 0xE7, 0xE9, 0xEA, 0xEB, 0xEC,
    0xED, 0xEE, 0xEF, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

// Searches the table backwards, so 0x96 gives 0 and 0xFF gives 63. An unknown byte gives 0 and
// raises bad. 0xD5 and 0xAA are not in the table, which keeps the field prologues distinct from
// values.
uint8_t six_bits(uint8_t diskByte, int& bad) {
    for (int v = 0; v < 64; ++v)
        if (kSixAndTwo[v] == diskByte) return uint8_t(v);
    ++bad;
    return 0;
}

// Disk bytes as a byte-framing reader shifts them in: 0 cells before a byte are dropped,
// and the byte is the eight cells from its first 1 cell on.
std::vector<uint8_t> framed_bytes(const Cells& c) {
    std::vector<uint8_t> out;
    size_t i = 0;
    for (;;) {
        while (i < c.size() && !c[i]) ++i;
        // Fewer than eight cells from the last 1 cell found make no byte and are dropped.
        if (i + 8 > c.size()) break;
        uint8_t b = 0;
        for (size_t k = 0; k < 8; ++k) b = uint8_t(b << 1 | c[i + k]);
        out.push_back(b);
        i += 8;
    }
    return out;
}

bool bytes_at(const std::vector<uint8_t>& d, size_t i, std::initializer_list<uint8_t> want) {
    if (i + want.size() > d.size()) return false;
    for (uint8_t w : want)
        if (d[i++] != w) return false;
    return true;
}

// The 524 bytes of a data field from its 703 values. Each group of three bytes is a value
// of their top two bits and one of the low six bits of each; the bytes went to disk XORed
// with running sums: the first with an 8-bit register rotated left once a group, the second
// with the sum of first bytes, the third with the sum of second bytes. Carries chain from
// the rotate into the first sum, from there into the second and on into the rotate
// register. The last group has two bytes; the 4 values after it hold the three registers.
bool unsplit(const uint8_t* v, std::vector<uint8_t>& block) {
    // 524 bytes are 174 groups of three and one of two, taking 174 * 4 + 3 = 699 values. The block
    // is filled in even when the checksums fail.
    block.assign(524, 0);
    unsigned rot = 0, sumA = 0, sumB = 0;
    for (size_t g = 0; g < 175; ++g) {
        const uint8_t* q = v + 4 * g;
        unsigned out = rot >> 7;
        rot = ((rot << 1) | out) & 0xFF;
        // q[0] holds the top bits of the first byte in bits 5-4, of the second in 3-2 and of the
        // third in 1-0: 0x39 gives 0xC0, 0x80 and 0x40. The XOR must come before the addition
        // below, because the sums run over the decoded bytes.
        unsigned a = ((((q[0] << 2) & 0xC0) | q[1]) ^ rot) & 0xFF;
        sumA += a + out;
        unsigned carry = sumA >> 8;
        sumA &= 0xFF;
        unsigned b = ((((q[0] << 4) & 0xC0) | q[2]) ^ sumA) & 0xFF;
        sumB += b + carry;
        carry = sumB >> 8;
        sumB &= 0xFF;
        block[3 * g] = uint8_t(a);
        block[3 * g + 1] = uint8_t(b);
        // Leaving before the rotate register is updated keeps the registers as the four checksum
        // values describe them.
        if (g == 174) break;
        unsigned c = ((((q[0] << 6) & 0xC0) | q[3]) ^ sumB) & 0xFF;
        rot = (rot + c + carry) & 0xFF;
        block[3 * g + 2] = uint8_t(c);
    }
    const uint8_t* k = v + 699;
    // The first value packs the top two bits of each register, sumA highest and rot lowest; the
    // other three hold the low six bits of sumA, sumB and rot.
    return k[0] == (((rot & 0xC0) >> 6) | ((sumB & 0xC0) >> 4) | ((sumA & 0xC0) >> 2)) && k[1] == (sumA & 0x3F) &&
           k[2] == (sumB & 0x3F) && k[3] == (rot & 0x3F);
}

} // namespace

// Fields are searched for by whole disk bytes, since framed_bytes has already settled the
// alignment. A data field joins the address field found last, and is passed over if there is none
// or it already has data.
std::vector<MacGcrSector> read_macgcr(const Cells& c) {
    const std::vector<uint8_t> d = framed_bytes(c);
    std::vector<MacGcrSector> found;
    for (size_t i = 0; i < d.size(); ++i) {
        if (bytes_at(d, i, {0xD5, 0xAA, 0x96}) && i + 3 + 5 + 2 <= d.size()) {
            MacGcrSector s;
            uint8_t v[5];
            for (size_t k = 0; k < 5; ++k) v[k] = six_bits(d[i + 3 + k], s.bad_bytes);
            s.track = v[0];
            s.sector = v[1];
            s.side = v[2];
            s.format = v[3];
            s.header_ok = (v[0] ^ v[1] ^ v[2] ^ v[3] ^ v[4]) == 0 && bytes_at(d, i + 8, {0xDE, 0xAA});
            found.push_back(std::move(s));
            // With the loop's ++i this skips the ten bytes of the field: prologue 3, values 5,
            // epilogue 2.
            i += 9;
        } else if (bytes_at(d, i, {0xD5, 0xAA, 0xAD}) && !found.empty() && !found.back().has_data &&
                   i + 3 + 1 + 703 + 2 <= d.size()) {
            MacGcrSector& s = found.back();
            s.has_data = true;
            s.data_sector = six_bits(d[i + 3], s.bad_bytes);
            uint8_t v[703];
            for (size_t k = 0; k < 703; ++k) v[k] = six_bits(d[i + 4 + k], s.bad_bytes);
            std::vector<uint8_t> block;
            // unsplit has to be the left operand: it always runs and sizes block to 524 bytes,
            // which the two assigns below cut into 12 tag bytes and 512 data bytes. Behind a
            // failed epilogue check it would be skipped and block left empty.
            s.data_ok = unsplit(v, block) && bytes_at(d, i + 4 + 703, {0xDE, 0xAA});
            s.tags.assign(block.begin(), block.begin() + 12);
            s.data.assign(block.begin() + 12, block.end());
            i += 3 + 1 + 703 + 1;
        }
    }
    return found;
}

} // namespace ref
