// The MFM track of the WD1770 and NEC765 families: index mark, then per sector
// A1 A1 A1 FE with the ID, gap 2, A1 A1 A1 FB with the data, gap 3.
#include "fdc_track.h"

#include <cstring>

#include "codec_trace.h"
#include "fluxcard/crc.h"
#include "fluxcard/format_table.h"

namespace fdc_track {

namespace {

const uint8_t kGap4E[6] = {1, 1, 1, 0, 0, 1};
const uint8_t kA1[5] = {2, 1, 2, 1, 0};
const uint8_t kC2[5] = {0, 1, 2, 1, 2};
const uint8_t kFBAfterA1[6] = {0, 0, 0, 0, 2, 0};
const uint8_t kAfterData[6] = {2, 1, 1, 0, 0, 1};
const uint8_t kZeros[1024] = {};

void put_sync_a1(cwDevUnit* unit, const uint8_t values[3]) {
    codec_put_run(unit, values, 0, 95);
    codec_put_run(unit, values, 1, 1);
    codec_put_seq(unit, values, kA1, 5, 3);
}

} // namespace

void encode_mfm_header(cwDevUnit* unit, int k, const uint8_t* values) {
    const cw_format& f = cw_formats[unit->format];
    uint8_t id[28];
    bool forced = k >= 0 && k < 32;
    id[0] = uint8_t(forced && gForceTrack[k] != 0xFFFF ? gForceTrack[k] : unit->track);
    // The ID names the side it is on and the real sector size, so other machines read it.
    id[1] = uint8_t(f.heads > 1 ? unit->side : 0);
    id[2] = uint8_t(forced && gForceSector[k] != 0xFFFF ? gForceSector[k] : f.first_sector + k);
    id[3] = wd1770_size_code(f.sector_size);
    uint16_t crc = CRC765(id, 0xB2, 0x30, 3);
    SwitchEndian(&crc);
    id[4] = uint8_t(crc >> 8);
    id[5] = uint8_t(crc);
    std::memset(id + 6, 0x4E, 22);
    encode_tmp = {0, 2};
    EncodeActualMFMData(unit, 28, id, values);
}

void encode_data(cwDevUnit* unit, const uint8_t* data, int size, const uint8_t* values, const Thresholds& thr) {
    const cw_format& f = cw_formats[unit->format];
    uint8_t buf[1024 + 3];
    if (size <= 0 || size > 1024) return; // no room: the field is left out
    buf[0] = 0xFB;
    for (int i = 0; i < size; ++i) buf[1 + i] = f.invert_data ? uint8_t(~data[i]) : data[i];
    uint16_t crc;
    if (values) {
        crc = CRC765(buf + 1, 0xE2, 0x95, size - 1);
        SwitchEndian(&crc);
    } else {
        crc = crc32_buf(buf, unsigned(size) + 1);
    }
    buf[size + 1] = uint8_t(crc >> 8);
    buf[size + 2] = uint8_t(crc);
    if (values) {
        encode_tmp.prev_bit = 1;
        EncodeActualMFMData(unit, size + 2, buf + 1, values);
    } else {
        EncodeActualFMData(unit, size + 2, buf + 1, thr);
    }
}

void encode_mfm_track(cwDevUnit* unit, const Thresholds& thr, int gap4a) {
    const cw_format& f = cw_formats[unit->format];
    uint8_t values[3];
    codec_write_values(thr, values);
    putfunc = wd1770_writer(unit);

    if (f.read_time >= 0) codec_put_run(unit, values, 0, 9000);
    codec_put_seq(unit, values, kGap4E, 6, gap4a);
    codec_put_run(unit, values, 0, 95);                   // index mark C2 C2 C2 FC
    codec_put_run(unit, values, 1, 1);
    codec_put_seq(unit, values, kC2, 5, 3);
    codec_put_run(unit, values, 0, 5);
    codec_put_run(unit, values, 1, 1);
    codec_put_run(unit, values, 0, 1);
    codec_put_seq(unit, values, kGap4E, 6, 50);           // gap 1
    for (int k = 0; k < f.sectors_per_track; ++k) {
        put_sync_a1(unit, values);                        // A1 A1 A1 FE
        codec_put_run(unit, values, 0, 6);
        encode_mfm_header(unit, k, values);
        codec_put_run(unit, values, 1, 1);                // first zero after the last 0x4E
        put_sync_a1(unit, values);                        // A1 A1 A1 FB
        codec_put_seq(unit, values, kFBAfterA1, 6, 1);
        const uint8_t* data = cw_sector_fits(unit, k, f.sector_size) ? unit->track_data + k * f.sector_size : kZeros;
        encode_data(unit, data, int(f.sector_size), values, thr);
        codec_put_run(unit, values, 1, 1);                // gap 3
        codec_put_run(unit, values, 0, 6);
        codec_put_run(unit, values, 1, 1);
        codec_put_run(unit, values, 0, 5);
        codec_put_seq(unit, values, kAfterData, 6, 1);
        codec_put_seq(unit, values, kGap4E, 6, 82);
    }
    codec_put_run(unit, values, 0, 6);
    codec_put_run(unit, values, 2, 2);
}

int fill_header_mfm(cwDevUnit* unit, nec765a_header* h, const Thresholds& thr, const char rows[][32], bool trace) {
    std::memset(h->lead, 0, sizeof h->lead);
    for (int i = 0; i < 3; ++i) {
        if (!FindRawCode(unit, rows, thr, 0)) {
            if (trace) cw_trace("Couldn't find A1 MFM marker.\n");
            return 0;
        }
    }
    PushMFMData(unit, 1);
    // Any byte after A1 A1 A1 is taken as the ID mark.
    if (DecodeActualMFMData(unit, 7, &h->id_mark, &thr) != 1) return 0;
    ResetMFM(nullptr);
    std::memset(h->area, 0, sizeof h->area);
    h->pad = 0;
    h->data_mark = 0;
    std::memset(h->tail, 0, sizeof h->tail);
    for (int i = 0; i < 3; ++i) {
        if (!FindRawCode(unit, rows, thr, 0)) {
            if (trace) cw_trace("Invalid Data Mark!\n");
            return 0;
        }
    }
    return 1;
}

void store_sector(cwDevUnit* unit, const uint8_t* marks, uint8_t* buffer, int index, const uint8_t* data) {
    const cw_format& f = cw_formats[unit->format];
    if (marks[index] || !cw_sector_fits(unit, index, f.sector_size)) return;
    uint8_t* dst = buffer + index * f.sector_size;
    for (uint32_t i = 0; i < f.sector_size; ++i) dst[i] = f.invert_data ? uint8_t(~data[i]) : data[i];
}

} // namespace fdc_track
