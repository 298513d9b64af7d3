// NEC765-family MFM format: sectors in any order, from any point of the track.
#include "codec_trace.h"
#include "fluxcard/codec_wd1770.h"
#include "fluxcard/format_table.h"
#include "fdc_track.h"

#define E '\xff'
const char gNEC765a_A1Mark[2][32] = {{0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, E}, {E}};
#undef E

namespace {

const Thresholds& nec_thresholds(cwDevUnit* unit) {
    return cw_drive_type(unit) == 2 ? gNEC765a_Threshold_5 : gNEC765a_Threshold;
}

constexpr int kRounds = 50;
constexpr int kEinsteinRow = 41;

} // namespace

void codec_nec765a_init() { InitMFM(); }

void nec765a_encode_header(cwDevUnit* unit, int k, const uint8_t* values) { fdc_track::encode_mfm_header(unit, k, values); }

void nec765a_encode_data(cwDevUnit* unit, const uint8_t* data, int size, const uint8_t* values) {
    fdc_track::encode_data(unit, data, size, values, nec_thresholds(unit));
}

void nec765a_encode_mfmmode(cwDevUnit* unit) {
    fdc_track::encode_mfm_track(unit, nec_thresholds(unit), unit->format == kEinsteinRow ? 20 : 78);
}

int nec765a_FillHeader(cwDevUnit* unit, nec765a_header* h, short /*mfm*/) {
    return fdc_track::fill_header_mfm(unit, h, nec_thresholds(unit), gNEC765a_A1Mark, false);
}

int nec765a_decode_mfm(cwDevUnit* unit, int /*unused*/, uint8_t* buffer) {
    const cw_format& f = cw_formats[unit->format];
    uint8_t* marks = cw_track_marks(unit);
    if (!marks || f.sector_size > 1024) return 0;
    const Thresholds& thr = nec_thresholds(unit);
    auto all_marked = [&] {
        for (int s = 0; s < f.sectors_per_track; ++s)
            if (!marks[s]) return false;
        return true;
    };
    const bool capture = gReadTrack || gReadSector;
    int count = 0;
    for (int round = 0; round < kRounds && !all_marked(); ++round) {
        nec765a_header h;
        if (!nec765a_FillHeader(unit, &h, 1)) continue;
        if (!CheckCRC765Header(uint16_t(h.crc_high | (h.crc_low << 8)), &h)) {
            ++count;
            continue;
        }
        int index = h.sector - f.first_sector;
        if (capture) {
            // Sectors are kept in the order found and their IDs reported to the client.
            if (count < gReadIDLimit) {
                if (gReadTrack) gReadTrack[count] = h.track;
                if (gReadSector) gReadSector[count] = h.sector;
            }
            index = count;
        }
        ++count;
        if (index < 0 || index >= f.sectors_per_track) continue;
        uint8_t work[1 + 1024 + 2];
        PushMFMData(unit, 1);
        if (DecodeActualMFMData(unit, int(f.sector_size) + 3, work, &thr) != 1) break; // end of data
        cw_trace("Copying into offset ", index * long(f.sector_size));
        fdc_track::store_sector(unit, marks, buffer, index, work + 1);
        uint16_t stored = uint16_t(work[f.sector_size + 1] | (work[f.sector_size + 2] << 8));
        if (CheckCRC765Data(stored, work + 1, int(f.sector_size))) {
            marks[index] = 1;
            cw_trace("Sector decoded successfully: ", index);
        }
    }
    return all_marked() ? 1 : 0;
}

int nec765a_decode_mfmmode(cwDevUnit* unit, int /*attempt*/) {
    return nec765a_decode_mfm(unit, -1, unit->track_data) == 1 ? 1 : 0;
}

const cw_codec cw_codec_nec765a_mfm = {codec_nec765a_init, nec765a_decode_mfmmode, nec765a_encode_mfmmode, nullptr};
