// WD1770-family formats: single density (FM) and double density (MFM).
#include <cstring>

#include "codec_trace.h"
#include "fluxcard/codec_wd1770.h"
#include "fluxcard/crc.h"
#include "fluxcard/format_table.h"
#include "fdc_track.h"

#define E '\xff'
// In the search's FM representation a half-cell interval is 1 and a full cell 0.
const char gWD1770_FMIDMark[2][32] = {{1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0, E}, {E}};       // FE, clock C7
const char gWD1770_FMDataMarks[3][32] = {{1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 1, 1, E},           // FB, clock C7
                                         {1, 1, 1, 0, 0, 0, 1, 0, 0, 0, E},                 // F8, clock C7
                                         {E}};
const char gWD1770_A1Mark[2][32] = {{0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, E}, {E}};             // A1, clock missing
#undef E

namespace {

const Thresholds& fm_thresholds(cwDevUnit* unit) {
    return cw_drive_type(unit) == 2 ? gWD1770_Threshold_5 : gWD1770_Threshold;
}

const Thresholds& mfm_thresholds(cwDevUnit* unit) {
    return cw_drive_type(unit) == 2 ? gWD1770_ThresholdMFM_5 : gWD1770_ThresholdMFM;
}

const uint8_t* raw_row(const char row[32]) { return reinterpret_cast<const uint8_t*>(row); }

const uint8_t kZeros[1024] = {};

} // namespace

uint8_t wd1770_size_code(uint32_t sectorSize) {
    uint8_t code = 0;
    while (code < 3 && (128u << code) < sectorSize) ++code;
    return code;
}

cw_putfunc wd1770_writer(cwDevUnit* unit) { return cw_drive_type(unit) == 2 ? put_precomp_5 : put_normal; }

int CheckCRC765Header(uint16_t stored, const nec765a_header* h) {
    return CRC765(&h->track, 0xB2, 0x30, 3) == stored ? 1 : 0;
}

int CheckCRC765Data(uint16_t stored, const uint8_t* data, int size) {
    return CRC765(data, 0xE2, 0x95, size - 1) == stored ? 1 : 0;
}

// FM codec

void wd1770_encode_header(cwDevUnit* unit, int k, const uint8_t* values) {
    if (values) {
        fdc_track::encode_mfm_header(unit, k, values);
        return;
    }
    const cw_format& f = cw_formats[unit->format];
    uint8_t id[7] = {0xFE, uint8_t(unit->track), 0, uint8_t(f.first_sector + k), uint8_t(f.sector_size == 128 ? 0 : 1)};
    uint16_t crc = crc32_buf(id, 5);
    id[5] = uint8_t(crc >> 8);
    id[6] = uint8_t(crc);
    EncodeActualFMData(unit, 6, id + 1, fm_thresholds(unit));
}

void wd1770_encode_data(cwDevUnit* unit, const uint8_t* data, int size, const uint8_t* values) {
    fdc_track::encode_data(unit, data, size, values, fm_thresholds(unit));
}

void wd1770_encode(cwDevUnit* unit) {
    const cw_format& f = cw_formats[unit->format];
    const Thresholds& thr = fm_thresholds(unit);
    uint8_t values[3];
    codec_write_values(thr, values);
    putfunc = wd1770_writer(unit);

    static const uint8_t kFill[9] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    codec_put_run(unit, values, 1, 640);                  // 80 bytes 0x00
    if (f.read_time >= 0) codec_put_run(unit, values, 0, 9000);
    for (int k = 0; k < f.sectors_per_track; ++k) {
        codec_put_run(unit, values, 1, 48);               // six 0x00
        WriteRawFMCode(unit, raw_row(gWD1770_FMIDMark[0]), thr);
        wd1770_encode_header(unit, k, nullptr);
        EncodeActualFMData(unit, 9, kFill, thr);
        codec_put_run(unit, values, 0, 176);              // eleven 0xFF
        codec_put_run(unit, values, 1, 48);               // six 0x00
        WriteRawFMCode(unit, raw_row(gWD1770_FMDataMarks[0]), thr);
        const uint8_t* data = cw_sector_fits(unit, k, f.sector_size) ? unit->track_data + k * f.sector_size : kZeros;
        wd1770_encode_data(unit, data, int(f.sector_size), nullptr);
        codec_put_run(unit, values, 0, 160);              // ten 0xFF
    }
}

int wd1770_FillHeader(cwDevUnit* unit, nec765a_header* h, short mfm) {
    if (mfm) return fdc_track::fill_header_mfm(unit, h, mfm_thresholds(unit), gWD1770_A1Mark, true);
    const Thresholds& thr = fm_thresholds(unit);
    std::memset(h->lead, 0, sizeof h->lead);
    if (!FindRawCode(unit, gWD1770_FMIDMark, thr, 1)) {
        cw_trace("Invalid ID Mark!\n");
        return 0;
    }
    h->id_mark = 0xFE;
    PushMFMData(unit, 1);
    DecodeActualFMData(unit, 6, &h->track, thr.T0);
    ResetMFM(nullptr);
    std::memset(h->area, 0, sizeof h->area);
    h->pad = 0;
    h->data_mark = 0;
    std::memset(h->tail, 0, sizeof h->tail);
    int hit = FindRawCode(unit, gWD1770_FMDataMarks, thr, 1);
    if (!hit) {
        cw_trace("Invalid Data Mark!\n");
        return 0;
    }
    h->data_mark = hit == 1 ? 0xFB : 0xF8;
    return 1;
}

int wd1770_decode_fm(cwDevUnit* unit, int /*unused*/, uint8_t* buffer) {
    const cw_format& f = cw_formats[unit->format];
    uint8_t* marks = cw_track_marks(unit);
    if (!marks || f.sector_size > 1024) return 0;
    const Thresholds& thr = fm_thresholds(unit);
    int result = 1;
    for (int round = 0; round < f.sectors_per_track; ++round) {
        nec765a_header h;
        if (!wd1770_FillHeader(unit, &h, 0)) {
            result = 0;
            break;
        }
        if (!CheckCRC(&h.crc_high, &h.id_mark, 7)) {
            result = 0;
            continue;
        }
        int index = h.sector - f.first_sector;
        if (index < 0 || index >= f.sectors_per_track) {
            result = 0;
            continue;
        }
        uint8_t work[1 + 1024 + 2];
        std::memset(work, 0, sizeof work);
        work[0] = 0xFB;
        DecodeActualFMData(unit, int(f.sector_size) + 2, work + 1, thr.T0);
        fdc_track::store_sector(unit, marks, buffer, index, work + 1);
        // Deleted data carries no CRC test.
        if (h.data_mark == 0xF8 || CheckCRC(work + 1 + f.sector_size, work, int(f.sector_size) + 3))
            marks[index] = 1;
        else
            result = 0;
    }
    return result;
}

int wd1770_decode(cwDevUnit* unit, int /*attempt*/) {
    return wd1770_decode_fm(unit, -1, unit->track_data) == 1 ? 1 : 0;
}

// MFM codec

void codec_wd1770_init() { InitMFM(); }

void wd1770_encode_mfmmode(cwDevUnit* unit) { fdc_track::encode_mfm_track(unit, mfm_thresholds(unit), 78); }

int wd1770_decode_mfm(cwDevUnit* unit, int /*unused*/, uint8_t* buffer) {
    const cw_format& f = cw_formats[unit->format];
    uint8_t* marks = cw_track_marks(unit);
    if (!marks || f.sector_size > 1024) return 0;
    const Thresholds& thr = mfm_thresholds(unit);
    int result = 1;
    // Exactly one ID field per sector, in the order they follow the index.
    for (int round = 0; round < f.sectors_per_track; ++round) {
        nec765a_header h;
        if (!wd1770_FillHeader(unit, &h, 1)) {
            result = 0;
            break;
        }
        if (!CheckCRC765Header(uint16_t(h.crc_high | (h.crc_low << 8)), &h)) {
            result = 0;
            continue;
        }
        int index = h.sector - f.first_sector;
        if (index < 0 || index >= f.sectors_per_track) {
            result = 0;
            continue;
        }
        uint8_t work[1 + 1024 + 2];
        PushMFMData(unit, 1);
        if (DecodeActualMFMData(unit, int(f.sector_size) + 3, work, &thr) != 1) {
            result = 0;
            break;
        }
        fdc_track::store_sector(unit, marks, buffer, index, work + 1);
        uint16_t stored = uint16_t(work[f.sector_size + 1] | (work[f.sector_size + 2] << 8));
        if (CheckCRC765Data(stored, work + 1, int(f.sector_size)))
            marks[index] = 1;
        else
            result = 0;
    }
    return result;
}

int wd1770_decode_mfmmode(cwDevUnit* unit, int /*attempt*/) {
    return wd1770_decode_mfm(unit, -1, unit->track_data) == 1 ? 1 : 0;
}

const cw_codec cw_codec_wd1770 = {nullptr, wd1770_decode, wd1770_encode, nullptr};
const cw_codec cw_codec_wd1770_mfm = {codec_wd1770_init, wd1770_decode_mfmmode, wd1770_encode_mfmmode, nullptr};
