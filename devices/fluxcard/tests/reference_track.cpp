#include "reference_track.h"

#include <cmath>

namespace ref {

uint16_t crc16(const uint8_t* data, size_t n, uint16_t crc) {
    for (size_t i = 0; i < n; ++i) {
        crc ^= uint16_t(data[i] << 8);
        for (int b = 0; b < 8; ++b) crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

Cells cells_from_samples(const std::vector<uint8_t>& samples, double cellTicks) {
    Cells cells;
    for (uint8_t s : samples) {
        long n = std::lround(s / cellTicks);
        if (n < 1) n = 1;
        cells.insert(cells.end(), size_t(n - 1), 0);
        cells.push_back(1);
    }
    return cells;
}

std::vector<uint8_t> samples_from_cells(const Cells& cells, double cellTicks, double stretch) {
    std::vector<uint8_t> samples;
    long last = -1;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i]) continue;
        if (last >= 0) {
            long t = std::lround(double(long(i) - last) * cellTicks * stretch);
            samples.push_back(uint8_t(t < 1 ? 1 : (t > 127 ? 127 : t)));
        }
        last = long(i);
    }
    return samples;
}

Cells rotate(const Cells& cells, size_t start) {
    Cells out(cells.begin() + long(start % cells.size()), cells.end());
    out.insert(out.end(), cells.begin(), cells.begin() + long(start % cells.size()));
    return out;
}

namespace {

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

Byte fm_byte(const Cells& c, size_t q) {
    Byte b;
    for (int i = 0; i < 8; ++i) {
        if (!c[q + 2 * size_t(i)]) ++b.clock_errors;
        b.value = uint8_t((b.value << 1) | c[q + 2 * size_t(i) + 1]);
    }
    return b;
}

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
    if (!r.room(n)) return false;
    out.resize(n);
    for (size_t i = 0; i < n; ++i) out[i] = r.next();
    return true;
}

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

void read_fields(Track& t, Reader& r, uint8_t mark, const std::vector<uint8_t>& prefix) {
    uint8_t fill = r.mfm ? 0x4E : 0xFF;
    if (mark == 0xFE) {
        Sector s;
        std::vector<uint8_t> id;
        r.clock_errors = 0;
        if (!read_field(r, 6, id)) return;
        std::vector<uint8_t> all = prefix;
        all.insert(all.end(), id.begin(), id.end());
        s.c = id[0]; s.h = id[1]; s.r = id[2]; s.n = id[3];
        s.id_crc_ok = crc16(all.data(), all.size()) == 0;
        s.clock_errors = r.clock_errors;
        s.gap2_fill = count_fill(r, fill);
        s.gap2_zeros = count_fill(r, 0x00);
        t.sectors.push_back(s);
        return;
    }
    // A data field belongs to the ID just before it, if that one has none yet.
    if (t.sectors.empty() || t.sectors.back().has_data) t.sectors.push_back(Sector{});
    Sector& s = t.sectors.back();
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
    for (size_t p = 15; p + 32 + 16 < c.size(); ++p) {
        uint32_t w = word_at(c, p, 16);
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
        p = r.q - 1;
    }
    return t;
}

Track read_fm(const Cells& c) {
    Track t;
    for (size_t p = 15; p < c.size(); ++p) {
        uint32_t w = word_at(c, p, 16);
        uint8_t mark = w == 0xF57E ? 0xFE : w == 0xF56F ? 0xFB : w == 0xF56A ? 0xF8 : 0;
        if (!mark) continue;
        Reader r{c, false, p + 1};
        read_fields(t, r, mark, {mark});
        p = r.q - 1;
    }
    return t;
}

namespace {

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
    const size_t longs = 2 + 8 + 2 + 2 + 256;
    for (size_t p = 31; p + 1 + 32 * longs <= c.size(); ++p) {
        if (word_at(c, p, 32) != 0x44894489) continue;
        size_t q = p + 1;
        std::vector<uint32_t> raw(longs);
        for (size_t i = 0; i < longs; ++i) raw[i] = raw_long(c, q + 32 * i);
        auto join = [&](size_t odd, size_t even) { return ((raw[odd] & kData) << 1) | (raw[even] & kData); };
        NativeSector s;
        uint32_t info = join(0, 1);
        s.format = uint8_t(info >> 24); s.track = uint8_t(info >> 16); s.sector = uint8_t(info >> 8); s.to_end = uint8_t(info);
        uint32_t headerSum = 0, dataSum = 0;
        for (size_t i = 0; i < 10; ++i) headerSum ^= raw[i];
        for (size_t i = 14; i < longs; ++i) dataSum ^= raw[i];
        s.header_ok = (headerSum & kData) == join(10, 11);
        s.data_ok = (dataSum & kData) == join(12, 13);
        for (size_t i = 0; i < 128; ++i) {
            uint32_t v = join(14 + i, 14 + 128 + i);
            for (int b = 3; b >= 0; --b) s.data.push_back(uint8_t(v >> (8 * b)));
        }
        found.push_back(std::move(s));
        p = q + 32 * longs - 1;
    }
    return found;
}

Cells write_native(int trackNumber, int sectorsPerTrack, const std::vector<std::vector<uint8_t>>& data,
                   const std::vector<int>& order) {
    Writer w;
    // One raw longword from the 16 data bits at its even positions.
    auto put_half = [&](uint32_t half) {
        uint32_t bits = 0;
        for (int i = 15; i >= 0; --i) bits = (bits << 1) | ((half >> (2 * i)) & 1);
        w.mfm(uint8_t(bits >> 8));
        w.mfm(uint8_t(bits));
    };
    auto put_pair = [&](uint32_t v) {
        put_half((v >> 1) & kData);
        put_half(v & kData);
    };
    auto sum_of = [](uint32_t v) { return ((v >> 1) & kData) ^ (v & kData); };

    w.mfm(0x00, 600);
    for (int s : order) {
        const std::vector<uint8_t>& d = data[size_t(s)];
        w.mfm(0x00, 2);
        w.raw(0x4489, 1);
        w.raw(0x4489, 1);
        uint32_t info = 0xFF000000u | uint32_t(trackNumber) << 16 | uint32_t(s) << 8 | uint32_t(sectorsPerTrack - s);
        put_pair(info);
        for (int i = 0; i < 8; ++i) put_half(0); // label: odd then even longwords, all zero
        std::vector<uint32_t> longs(128);
        uint32_t dsum = 0;
        for (size_t i = 0; i < 128; ++i) {
            longs[i] = uint32_t(d[4 * i]) << 24 | uint32_t(d[4 * i + 1]) << 16 | uint32_t(d[4 * i + 2]) << 8 | d[4 * i + 3];
            dsum ^= sum_of(longs[i]);
        }
        put_pair(sum_of(info));
        put_pair(dsum);
        for (uint32_t v : longs) put_half((v >> 1) & kData);
        for (uint32_t v : longs) put_half(v & kData);
    }
    w.mfm(0x00, 300);
    return w.cells;
}

} // namespace ref
