// Macintosh 3.5-inch GCR: five speed zones of 12 down to 8 sectors, 6-and-2 group code,
// three running checksums over each data field.
#include <cstring>

#include "codec_trace.h"
#include "fluxcard/codec_gcr.h"
#include "fluxcard/format_table.h"

const uint8_t gMACGCR_SectorsPerTrack[80] = {
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
    11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11,
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,
    9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
};

const Thresholds gMACGCR_Thresholds[20] = {{19, 36, 54}, {20, 40, 60}, {22, 45, 65}, {24, 51, 76}, {27, 56, 86}};

const uint8_t gMACGCR_GCRDataWrite[64] = {
    0x96, 0x97, 0x9A, 0x9B, 0x9D, 0x9E, 0x9F, 0xA6, 0xA7, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB2, 0xB3,
    0xB4, 0xB5, 0xB6, 0xB7, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xCB, 0xCD, 0xCE, 0xCF, 0xD3,
    0xD6, 0xD7, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE5, 0xE6, 0xE7, 0xE9, 0xEA, 0xEB, 0xEC,
    0xED, 0xEE, 0xEF, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

uint8_t gMACGCR_GCRData[256];

namespace {

#define E '\xff'
// Cells, 1 = transition.
const char kAddressPrologue[2][32] = {{1, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, E}, {E}};
const char kDataPrologue[2][32] = {{1, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, E}, {E}};
const char kEpilogue[32] = {1, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
                            1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, E};
#undef E

// 0xFF then two cells without a transition, from the byte's second transition on.
const uint8_t kSelfSync[8] = {0, 0, 0, 0, 0, 0, 0, 2};

constexpr int kValues = 703;  // 12 tag bytes and 512 data bytes in 6-bit values, plus 4 checksum values
constexpr int kRounds = 50;
constexpr int kBlock = 524;   // tag bytes and data
constexpr int kGroups = 175;  // of three bytes, the last with two

const uint8_t* raw(const char* row) { return reinterpret_cast<const uint8_t*>(row); }

bool zone_of(int cylinder, Thresholds* thr) {
    if (cylinder < 0 || cylinder >= 80) return false;
    *thr = gMACGCR_Thresholds[cylinder / 16];
    return thr->T0 != 0;
}

uint32_t pack_checksum(uint32_t c1, uint32_t c2, uint32_t c3) {
    uint32_t v0 = ((c3 & 0xC0) >> 6) | ((c2 & 0xC0) >> 4) | ((c1 & 0xC0) >> 2);
    return (v0 << 24) | ((c1 & 0x3F) << 16) | ((c2 & 0x3F) << 8) | (c3 & 0x3F);
}

// One step of the 8-bit rotate of c3 whose carry also goes into c1.
void rotate(uint32_t& c1, uint32_t& c3) {
    c3 = (c3 & 0xFF) * 2;
    if (c3 > 0xFF) {
        c3 -= 0xFF;
        c1 += 1;
    }
}

} // namespace

int macgcr_sectors_on(int cylinder) { return cylinder >= 0 && cylinder < 80 ? gMACGCR_SectorsPerTrack[cylinder] : 0; }

void codec_macgcr_init() {
    std::memset(gMACGCR_GCRData, 0xCD, sizeof gMACGCR_GCRData);
    for (int v = 0; v < 64; ++v) gMACGCR_GCRData[gMACGCR_GCRDataWrite[v]] = uint8_t(v);
}

int macgcr_get_index_from_offset(cwDevUnit* unit, int offset, int* offsetInTrack) {
    const cw_format& f = cw_formats[unit->format];
    if (offset < 0 || f.heads == 0) return -1;
    uint32_t sum = 0;
    *offsetInTrack = offset;
    for (int t = 0; t < f.tracks * f.heads; ++t) {
        uint32_t start = sum;
        sum += macgcr_sectors_on(t / f.heads) * f.sector_size;
        if (uint32_t(offset) < sum) {
            *offsetInTrack = int(uint32_t(offset) - start);
            return t;
        }
    }
    return -1; // beyond the disk
}

void macgcr_encode_header(cwDevUnit* unit, int sector, macgcr_header* out) {
    out->track = uint8_t(unit->track & 0x3F);
    out->sector = uint8_t(sector);
    out->side = uint8_t((unit->side << 5) | ((unit->track >> 6) & 1));
    out->format = 0x22;
    out->checksum = out->track ^ out->sector ^ out->side ^ out->format;
}

uint32_t macgcr_encode_data(cwDevUnit* /*unit*/, uint8_t* out703, const uint8_t* data, int size) {
    uint8_t block[kBlock + 1] = {};
    std::memcpy(block + 12, data, size < 512 ? size : 512);
    uint32_t c1 = 0, c2 = 0, c3 = 0;
    for (int i = 0; i < kGroups; ++i) {
        uint32_t a = block[3 * i], b = block[3 * i + 1], c = 0, C = 0;
        rotate(c1, c3);
        c1 += a;
        uint32_t A = a ^ c3;
        if (c1 > 0xFF) {
            c2 += 1;
            c1 &= 0xFF;
        }
        c2 += b;
        uint32_t B = b ^ c1;
        if (i < kGroups - 1) {
            c = block[3 * i + 2];
            if (c2 > 0xFF) {
                c3 += 1;
                c2 &= 0xFF;
            }
            c3 += c;
            C = c ^ c2;
        }
        // The last group has no third byte; its place in the first value is left zero.
        uint8_t* v = out703 + 4 * i;
        v[0] = uint8_t(((A & 0xC0) >> 2) | ((B & 0xC0) >> 4) | ((C & 0xC0) >> 6));
        v[1] = uint8_t(A & 0x3F);
        v[2] = uint8_t(B & 0x3F);
        if (i < kGroups - 1) v[3] = uint8_t(C & 0x3F);
    }
    uint32_t sum = pack_checksum(c1, c2, c3);
    out703[699] = uint8_t(sum >> 24);
    out703[700] = uint8_t(sum >> 16);
    out703[701] = uint8_t(sum >> 8);
    out703[702] = uint8_t(sum);
    return sum;
}

void CombineBytes(uint8_t* out, const uint8_t* values, int n) {
    for (int i = 0; i < n / 3; ++i) {
        uint8_t e = values[4 * i], f = values[4 * i + 1], g = values[4 * i + 2], h = values[4 * i + 3];
        out[3 * i] = uint8_t(((e & 0x30) << 2) | f);
        out[3 * i + 1] = uint8_t(((e & 0x0C) << 4) | g);
        out[3 * i + 2] = uint8_t((e << 6) | h);
    }
}

int SplatterBytes(uint8_t* block, const uint8_t* values, int /*size*/) {
    uint32_t c1 = 0, c2 = 0, c3 = 0;
    for (int i = 0; i < kGroups; ++i) {
        rotate(c1, c3);
        uint32_t a = (block[3 * i] ^ c3) & 0xFF;
        block[3 * i] = uint8_t(a);
        c1 += a;
        if (c1 > 0xFF) {
            c2 += 1;
            c1 &= 0xFF;
        }
        uint32_t b = (block[3 * i + 1] ^ c1) & 0xFF;
        block[3 * i + 1] = uint8_t(b);
        c2 += b;
        if (i == kGroups - 1) break;
        if (c2 > 0xFF) {
            c3 += 1;
            c2 &= 0xFF;
        }
        uint32_t c = (block[3 * i + 2] ^ c2) & 0xFF;
        block[3 * i + 2] = uint8_t(c);
        c3 += c;
    }
    uint32_t read = (uint32_t(values[699]) << 24) | (uint32_t(values[700]) << 16) | (uint32_t(values[701]) << 8) | values[702];
    if (pack_checksum(c1, c2, c3) == read) return 1;
    cw_trace("Data checksum is ", long(pack_checksum(c1, c2, c3)));
    cw_trace("Block checksum read off disk is ", long(read));
    return 0;
}

void macgcr_encode(cwDevUnit* unit) {
    const int cyl = unit->track;
    Thresholds thr;
    if (!zone_of(cyl, &thr)) return;
    uint8_t values[3];
    codec_write_values(thr, values);
    putfunc = put_normal;

    static const uint8_t kZeroSector[512] = {};
    codec_put_run(unit, values, 0, 256);
    for (int s = 0; s < gMACGCR_SectorsPerTrack[cyl]; ++s) {
        putfunc(unit->contr, values, gTimeLeftFromGCR);
        codec_put_seq(unit, values, kSelfSync, 8, 14);
        codec_put_run(unit, values, 0, 7);
        gTimeLeftFromGCR = 2;

        macgcr_header h;
        macgcr_encode_header(unit, s, &h);
        WriteRawCode(unit, raw(kAddressPrologue[0]), thr);
        EncodeActualGCRData(unit, 5, &h.track, thr, gMACGCR_GCRDataWrite, 8, 8);
        WriteRawCode(unit, raw(kEpilogue), thr);

        // The last self-sync byte ends in its two empty cells, so the data prologue starts
        // on the cell after them as a byte-framing reader expects.
        putfunc(unit->contr, values, gTimeLeftFromGCR);
        codec_put_seq(unit, values, kSelfSync, 8, 23);
        codec_put_run(unit, values, 0, 7);
        gTimeLeftFromGCR = 2;

        uint8_t field[1 + kValues];
        field[0] = uint8_t(s);
        const uint8_t* data = cw_sector_fits(unit, s, 512) ? unit->track_data + s * 512 : kZeroSector;
        macgcr_encode_data(unit, field + 1, data, 512);
        WriteRawCode(unit, raw(kDataPrologue[0]), thr);
        EncodeActualGCRData(unit, 1 + kValues, field, thr, gMACGCR_GCRDataWrite, 8, 8);
        WriteRawCode(unit, raw(kEpilogue), thr);
    }
    gTimeLeftFromGCR = 0;
}

int macgcr_FillHeader(cwDevUnit* unit, macgcr_header* h) {
    Thresholds thr;
    bool zoned = zone_of(unit->track, &thr);
    if (!zoned || !FindRawCode(unit, kAddressPrologue, thr, 0)) {
        cw_trace(zoned ? "Invalid ID Mark!\n" : "Out of data getting sync.\n");
        return 0;
    }
    // The prologue ends in an empty cell; the transition after it opens the first value.
    uint8_t v[5];
    DecodeActualGCRData(unit, 5, v, thr.T0, thr, gMACGCR_GCRData, 8, 8);
    if ((v[0] ^ v[1] ^ v[2] ^ v[3] ^ v[4]) != 0) {
        cw_trace("Checksum is incorrect!\n");
        return 0;
    }
    *h = {v[0], v[1], v[2], v[3], v[4]};
    return 1;
}

int macgcr_decode_track(cwDevUnit* unit, int /*unused*/, uint8_t* buffer) {
    const int count = macgcr_sectors_on(unit->track);
    uint8_t* marks = cw_track_marks(unit);
    Thresholds thr;
    if (!marks || !count || !zone_of(unit->track, &thr)) return 0;
    auto all_marked = [&] {
        for (int s = 0; s < count; ++s)
            if (!marks[s]) return false;
        return true;
    };
    const int n = 512 + 512 / 3 + 1;
    uint8_t values[n + 120] = {};
    uint8_t block[512 + 100];
    for (int round = 0; round < kRounds && !all_marked(); ++round) {
        macgcr_header h;
        if (!macgcr_FillHeader(unit, &h)) continue;
        if (h.sector >= count) continue;
        if (!FindRawCode(unit, kDataPrologue, thr, 0)) continue;
        uint8_t number;
        uint8_t pending = DecodeActualGCRData(unit, 1, &number, 0xFF, thr, gMACGCR_GCRData, 8, 8);
        DecodeActualGCRData(unit, n + 20, values, pending, thr, gMACGCR_GCRData, 8, 8);
        if (marks[h.sector]) {
            cw_trace("Using cached (correct) copy.\n");
            continue;
        }
        CombineBytes(block, values, 512 + 16);
        if (SplatterBytes(block, values, 512) && cw_sector_fits(unit, h.sector, 512)) {
            std::memcpy(buffer + h.sector * 512, block + 12, 512);
            marks[h.sector] = 1;
        }
    }
    return all_marked() ? 1 : 0;
}

int macgcr_decode(cwDevUnit* unit, int /*attempt*/) { return macgcr_decode_track(unit, -1, unit->track_data); }

const cw_codec cw_codec_macgcr = {codec_macgcr_init, macgcr_decode, macgcr_encode, macgcr_get_index_from_offset};
