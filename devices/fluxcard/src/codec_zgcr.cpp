// Zoned 5.25-inch GCR: four speed zones of 21 down to 17 sectors, each nibble written as a
// 5-bit code, syncs of at least ten transitions in a row.
#include <cstring>

#include "codec_trace.h"
#include "fluxcard/codec_gcr.h"
#include "fluxcard/crc.h"
#include "fluxcard/format_table.h"
#include "sample_reader.h"

const uint8_t gZGCR_SectorsPerTrack[35] = {
    21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21,
    19, 19, 19, 19, 19, 19, 19,
    18, 18, 18, 18, 18, 18,
    17, 17, 17, 17, 17,
};
const uint8_t gZGCR_SpeedsPerTrack[35] = {
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
    2, 2, 2, 2, 2, 2, 2,
    1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0,
};
const Thresholds gZGCR_Thresholds[4] = {{26, 52, 79}, {25, 50, 75}, {24, 48, 72}, {22, 44, 68}};
const Thresholds gZGCR_Thresholds_5[4] = {{22, 44, 66}, {21, 42, 63}, {20, 40, 60}, {18, 36, 57}};
const uint8_t gZGCR_GCRDataWrite[16] = {0x0A, 0x0B, 0x12, 0x13, 0x0E, 0x0F, 0x16, 0x17,
                                        0x09, 0x19, 0x1A, 0x1B, 0x0D, 0x1D, 0x1E, 0x15};
uint8_t gZGCR_GCRData[32];

namespace {

#define E '\xff'
const char kSync[2][32] = {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, E}, {E}};
#undef E

constexpr int kHeaderReads = 25;
constexpr int kSyncTail = 25000; // bound on the rest of a sync run

bool zone_of(cwDevUnit* unit, Thresholds* thr) {
    int cyl = unit->track;
    if (cyl < 0 || cyl >= 35) return false;
    const Thresholds* set = cw_drive_type(unit) == 2 ? gZGCR_Thresholds_5 : gZGCR_Thresholds;
    *thr = set[gZGCR_SpeedsPerTrack[cyl]];
    return true;
}

void encode_nibbles(cwDevUnit* unit, const uint8_t* bytes, int n, const Thresholds& thr) {
    EncodeActualGCRData(unit, n, bytes, thr, gZGCR_GCRDataWrite, 4, 5);
}

// Forty transitions in a row, the first one closing the cells still open.
void put_sync(cwDevUnit* unit, const uint8_t values[3]) {
    putfunc(unit->contr, values, gTimeLeftFromGCR);
    gTimeLeftFromGCR = 0;
    codec_put_run(unit, values, 0, 39);
}

// Reads past the rest of a sync run; returns the first sample that is not a short interval,
// 0 when the data ran out.
uint8_t skip_sync(cwDevUnit* unit, const Thresholds& thr) {
    const int b0 = thr_b0(thr);
    return with_samples(unit, [b0](auto& read) -> uint8_t {
        for (int i = 0; i < kSyncTail; ++i) {
            uint8_t s = read();
            if (s == 0 || s > b0) return s;
        }
        return 0;
    });
}

} // namespace

int zgcr_sectors_on(int cylinder) { return cylinder >= 0 && cylinder < 35 ? gZGCR_SectorsPerTrack[cylinder] : 0; }

void codec_zgcr_init() {
    std::memset(gZGCR_GCRData, 0, sizeof gZGCR_GCRData);
    for (int v = 0; v < 16; ++v) gZGCR_GCRData[gZGCR_GCRDataWrite[v]] = uint8_t(v);
}

int zgcr_get_index_from_offset(cwDevUnit* unit, int offset, int* offsetInTrack) {
    const cw_format& f = cw_formats[unit->format];
    if (offset < 0) return -1;
    uint32_t sum = 0;
    *offsetInTrack = offset;
    for (int t = 0; t < f.tracks; ++t) {
        uint32_t start = sum;
        sum += zgcr_sectors_on(t) * f.sector_size;
        if (uint32_t(offset) < sum) {
            *offsetInTrack = int(uint32_t(offset) - start);
            return t;
        }
    }
    return -1; // beyond the disk
}

void zgcr_encode_header(cwDevUnit* unit, int sector) {
    Thresholds thr;
    if (!zone_of(unit, &thr)) return;
    zgcr_header h = {0x08, 0, uint8_t(sector), uint8_t(unit->track + 1), 0, 0, 0x0F, 0x0F};
    h.checksum = h.sector ^ h.track ^ h.id2 ^ h.id1;
    encode_nibbles(unit, &h.mark, 8, thr);
}

void zgcr_encode_data(cwDevUnit* unit, const uint8_t* data, int size) {
    Thresholds thr;
    if (!zone_of(unit, &thr)) return;
    uint8_t sum = 0;
    for (int i = 0; i < size; ++i) sum ^= data[i];
    encode_nibbles(unit, data, size, thr);
    encode_nibbles(unit, &sum, 1, thr);
}

void zgcr_encode(cwDevUnit* unit) {
    Thresholds thr;
    if (!zone_of(unit, &thr)) return;
    uint8_t values[3];
    codec_write_values(thr, values);
    putfunc = put_normal;

    static const uint8_t kGap[9] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    static const uint8_t kTail[2] = {0, 0};
    static const uint8_t kBlockMark = 0x07;
    static const uint8_t kZeroSector[256] = {};
    codec_put_run(unit, values, 0, 4640);
    for (int s = 0; s < gZGCR_SectorsPerTrack[unit->track]; ++s) {
        put_sync(unit, values);
        zgcr_encode_header(unit, s);
        encode_nibbles(unit, kGap, 9, thr);
        put_sync(unit, values);
        encode_nibbles(unit, &kBlockMark, 1, thr);
        const uint8_t* data = cw_sector_fits(unit, s, 256) ? unit->track_data + s * 256 : kZeroSector;
        zgcr_encode_data(unit, data, 256);
        encode_nibbles(unit, kGap, 9, thr);
        encode_nibbles(unit, kTail, 2, thr);
    }
    gTimeLeftFromGCR = 0;
}

int zgcr_FillHeader(cwDevUnit* unit, zgcr_header* h) {
    Thresholds thr;
    if (!zone_of(unit, &thr)) return 0;
    if (!FindRawCode(unit, kSync, thr, 0)) {
        cw_trace("Invalid ID Mark!\n");
        return 0;
    }
    // A sample equal to the boundary is a short interval, so still part of the sync.
    uint8_t first = skip_sync(unit, thr);
    if (first == 0) {
        cw_trace("Out of data getting sync.\n");
        return 0;
    }
    uint8_t v[8];
    DecodeActualGCRData(unit, 8, v, first, thr, gZGCR_GCRData, 5, 4);
    if (!FindRawCode(unit, kSync, thr, 0)) {
        cw_trace("Invalid Data Mark!\n");
        return 0;
    }
    *h = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
    if (h->checksum != (h->sector ^ h->track ^ h->id2 ^ h->id1)) {
        cw_trace("invalid header checksum.");
        return 0;
    }
    return 1;
}

int zgcr_decode_track(cwDevUnit* unit, int /*unused*/, uint8_t* buffer) {
    const int count = zgcr_sectors_on(unit->track);
    uint8_t* marks = cw_track_marks(unit);
    Thresholds thr;
    if (!marks || !count || !zone_of(unit, &thr)) return 0;
    auto all_marked = [&] {
        for (int s = 0; s < count; ++s)
            if (!marks[s]) return false;
        return true;
    };
    uint8_t block[256 + 1];
    int reads = 0;
    while (reads < kHeaderReads && !all_marked()) {
        zgcr_header h;
        bool found = false;
        while (reads < kHeaderReads && !found) {
            ++reads;
            found = zgcr_FillHeader(unit, &h) == 1;
        }
        if (!found) break;
        if (h.sector >= count) continue;
        uint8_t first = skip_sync(unit, thr);
        if (first == 0) {
            cw_trace("Run out of data.\n");
            break;
        }
        uint8_t mark;
        DecodeActualGCRData(unit, 1, &mark, first, thr, gZGCR_GCRData, 5, 4);
        DecodeActualGCRData(unit, 256 + 1, block, 0xFF, thr, gZGCR_GCRData, 5, 4);
        if (marks[h.sector]) {
            cw_trace("Using cached (correct) copy.\n");
            continue;
        }
        if (!cw_sector_fits(unit, h.sector, 256)) continue;
        std::memcpy(buffer + h.sector * 256, block, 256);
        if (CheckChecksum(&block[256], block, 256)) marks[h.sector] = 1;
    }
    return all_marked() ? 1 : 0;
}

int zgcr_decode(cwDevUnit* unit, int /*attempt*/) { return zgcr_decode_track(unit, -1, unit->track_data); }

const cw_codec cw_codec_zgcr = {codec_zgcr_init, zgcr_decode, zgcr_encode, zgcr_get_index_from_offset};
