// The platform's native MFM format: sectors of odd bits then even bits, XOR checksums.
#include <cstring>

#include "codec_trace.h"
#include "fluxcard/codec_mfm.h"
#include "fluxcard/format_table.h"
#include "sample_reader.h"

const uint8_t gTavroSync[10] = {4, 3, 4, 3, 2, 4, 3, 4, 3, 0xFF};

namespace {

// The native decoder's own shift register, apart from the shared MFM decoder state.
uint32_t gTavroShift = 0;
int gTavroBitCount = 0;

const uint8_t kZeros[512] = {};

const Thresholds& tavro_thresholds(cwDevUnit* unit) {
    return cw_drive_type(unit) == 2 ? gTavro_Threshold_5 : gTavro_Threshold;
}

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void put_be32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v);
}

} // namespace

uint32_t tavro_checksum(const uint8_t* block, int n) {
    uint32_t x = 0;
    for (int i = 0; i + 4 <= n; i += 4) x ^= be32(block + i);
    return ((x >> 1) & 0x55555555u) ^ (x & 0x55555555u);
}

cw_putfunc tavro_encode_writer(cwDevUnit* unit) {
    return (unit->track >= 40 && cw_formats[unit->format].sectors_per_track == 22) ? put_precomp : put_normal;
}

// Bits 6, 4, 2, 0 of v packed into a nibble.
static uint8_t pack_alternate(uint8_t v) {
    return uint8_t(((v >> 3) & 8) | ((v >> 2) & 4) | ((v >> 1) & 2) | (v & 1));
}

void EncodeOddEvenMFMData(cwDevUnit* unit, const uint8_t* block, int n, const uint8_t values[3], int half) {
    // Four bits of each byte, two bytes to one encoded byte (n is even in every block).
    int shift = half == 0 ? 1 : 0;
    for (int i = 0; i + 1 < n; i += 2) {
        uint8_t packed = uint8_t(pack_alternate(uint8_t(block[i] >> shift)) << 4 |
                                 pack_alternate(uint8_t(block[i + 1] >> shift)));
        EncodeActualMFMData(unit, 1, &packed, values);
    }
}

void tavro_encode_sector(cwDevUnit* unit, int trackNumber, int sector, int sectorsPerTrack,
                         const uint8_t* data, const uint8_t values[3]) {
    static const uint8_t kSync[10] = {1, 2, 1, 2, 1, 0, 2, 1, 2, 1}; // 0x4489 0x4489
    EncodeOddEvenMFMData(unit, kZeros, 4, values, 0);
    codec_put_seq(unit, values, kSync, 10, 1);

    uint8_t info[20] = {0xFF, uint8_t(trackNumber), uint8_t(sector), uint8_t(sectorsPerTrack - sector)};
    uint8_t hdrsum[4], datasum[4];
    put_be32(hdrsum, tavro_checksum(info, 20));
    put_be32(datasum, tavro_checksum(data, 512));

    encode_tmp = {1, 0};
    const struct { const uint8_t* p; int n; } blocks[] = {{info, 4}, {info + 4, 16}, {hdrsum, 4}, {datasum, 4}, {data, 512}};
    for (const auto& b : blocks) {
        EncodeOddEvenMFMData(unit, b.p, b.n, values, 0);
        EncodeOddEvenMFMData(unit, b.p, b.n, values, 1);
    }
}

void tavro_encode(cwDevUnit* unit) {
    const cw_format& f = cw_formats[unit->format];
    uint8_t values[3];
    codec_write_values(tavro_thresholds(unit), values);
    putfunc = tavro_encode_writer(unit);

    codec_put_run(unit, values, 0, f.sectors_per_track < 12 ? 8000 : 16000);
    encode_tmp = {0, 1};
    for (int s = 0; s < f.sectors_per_track; ++s) {
        // A buffer too small for the row writes zeros rather than reading past its end.
        const uint8_t* data = cw_sector_fits(unit, s, 512) ? unit->track_data + s * 512 : kZeros;
        tavro_encode_sector(unit, unit->track * 2 + unit->side, s, f.sectors_per_track, data, values);
    }
    EncodeOddEvenMFMData(unit, kZeros, 2, values, 0);
}

int tavro_find_sync(cwDevUnit* unit) {
    return with_samples(unit, [](auto& read) {
        const uint8_t* cursor = gTavroSync;
        for (;;) {
            uint8_t s = read();
            if (s & 0x80) return 0;
            if (threshtab[s] != *cursor) {
                cursor = gTavroSync;
                continue;
            }
            if (*++cursor == 0xFF) return 1;
        }
    });
}

int DecodeOddEvenMFMData(cwDevUnit* unit, int n, uint8_t* out) {
    return with_samples(unit, [&](auto& read) {
        uint32_t shift = gTavroShift;
        int bits = gTavroBitCount;
        int half = n / 2, words = 0;
        int ok = 1;
        while (words < n) {
            uint8_t s = read();
            if ((s & 0x80) || (s & 0x7F) == 0) {
                ok = 0;
                break;
            }
            int c = threshtab[s];
            shift = (shift << c) | 1;
            bits += c;
            if (bits < 16) continue;
            bits -= 16;
            uint32_t w = (shift >> bits) & 0x5555;
            uint8_t hi = uint8_t(w >> 8), lo = uint8_t(w);
            if (words < half) {
                out[2 * words] = uint8_t(hi << 1);
                out[2 * words + 1] = uint8_t(lo << 1);
            } else {
                out[2 * (words - half)] |= hi;
                out[2 * (words - half) + 1] |= lo;
            }
            ++words;
        }
        gTavroShift = shift;
        gTavroBitCount = bits;
        return ok;
    });
}

int tavro_decode(cwDevUnit* unit, int attempt) {
    const cw_format& f = cw_formats[unit->format];
    uint8_t* marks = cw_track_marks(unit);
    if (!marks) return 0;
    // Sectors already decoded good in an earlier attempt on this buffer are not read again.
    uint32_t mask = 0;
    for (int s = 0; s < f.sectors_per_track; ++s)
        if (!marks[s]) mask |= 1u << s;
    if (mask == 0) return 1;
    codec_init_threshtab(attempt, &tavro_thresholds(unit));

    const int trackNumber = unit->track * 2 + unit->side;
    bool failed = false; // a bad sector fails the attempt, but the rest of the track is still read
    for (;;) {
        if (!tavro_find_sync(unit)) {
            cw_trace("No sync marker found.\n");
            return 0;
        }
        gTavroShift = 0;
        gTavroBitCount = 0;
        uint8_t head[20], hdrsum[4], datasum[4];
        if (!DecodeOddEvenMFMData(unit, 4, head) || !DecodeOddEvenMFMData(unit, 16, head + 4) ||
            !DecodeOddEvenMFMData(unit, 4, hdrsum) || !DecodeOddEvenMFMData(unit, 4, datasum))
            return 0;
        if (be32(hdrsum) != tavro_checksum(head, 20)) {
            cw_trace("  header checksum mismatch");
            cw_trace("  crc");
            failed = true;
            continue;
        }
        int sector = head[2];
        if (head[0] != 0xFF || head[1] != trackNumber || sector >= f.sectors_per_track) {
            failed = true;
            continue;
        }
        if (!(mask & (1u << sector))) continue;
        if (!cw_sector_fits(unit, sector, 512)) {
            failed = true;
            continue;
        }
        uint8_t* dst = unit->track_data + sector * 512;
        if (!DecodeOddEvenMFMData(unit, 512, dst)) {
            cw_trace("Error decoding MFM data.\n");
            return 0;
        }
        if (be32(datasum) != tavro_checksum(dst, 512)) {
            failed = true;
            continue;
        }
        mask &= ~(1u << sector);
        marks[sector] = 1;
        if (mask == 0) return failed ? 0 : 1;
    }
}

const cw_codec cw_codec_tavro = {nullptr, tavro_decode, tavro_encode, nullptr};
