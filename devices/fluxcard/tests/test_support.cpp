#include "test_support.h"

#include <cmath>

#include "fluxcard/codec_gcr.h"

namespace testing_flux {

int short_ticks(int row, int cylinder) {
    const cw_codec* c = cw_formats[row].codec;
    if (c == &cw_codec_tavro) return gTavro_Threshold.T0;
    if (c == &cw_codec_msdos) return gMSDOS_Threshold.T0;
    if (c == &cw_codec_wd1770) return gWD1770_Threshold.T0;
    if (c == &cw_codec_wd1770_mfm) return gWD1770_ThresholdMFM.T0;
    if (c == &cw_codec_nec765a_mfm) return gNEC765a_Threshold.T0;
    if (c == &cw_codec_macgcr) return gMACGCR_Thresholds[cylinder / 16].T0;
    return gZGCR_Thresholds[gZGCR_SpeedsPerTrack[cylinder]].T0;
}

std::vector<uint8_t> stretched(const std::vector<uint8_t>& samples, double factor) {
    std::vector<uint8_t> out;
    for (uint8_t s : samples) {
        long v = std::lround(s * factor);
        out.push_back(uint8_t(v < 1 ? 1 : (v > 127 ? 127 : v)));
    }
    return out;
}

std::vector<uint8_t> damaged_in_sector(TrackDrive& drive, const std::vector<uint8_t>& data, int sector) {
    const cw_format& f = drive.format();
    // A second copy with data changed in the middle of the sector shows where its data field
    // lies in the flux. Flipping the same bit of two longwords keeps the native format's XOR
    // checksum, so the first difference is in the data there too.
    std::vector<uint8_t> changed = data;
    size_t at = size_t(sector) * f.sector_size + f.sector_size / 2;
    changed[at] ^= 0x10;
    changed[at + 4] ^= 0x10;
    // Precompensating writers carry their last interval into the next track: write once so
    // both copies start from the same state.
    drive.encode(data.data());
    std::vector<uint8_t> a = drive.encode(data.data());
    std::vector<uint8_t> b = drive.encode(changed.data());
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    int t0 = short_ticks(drive.row(), drive.unit().track);
    for (; i < a.size(); ++i) {
        if (a[i] >= 2 * t0 - 2) {
            uint8_t rest = uint8_t(a[i] - t0);
            a[i] = uint8_t(t0);
            a.insert(a.begin() + long(i) + 1, rest);
            return a;
        }
    }
    return a;
}

Decoded decode_track(int row, int trackIndex, const std::vector<uint8_t>& samples, int attempts, uint8_t driveType) {
    TrackDrive drive(row, driveType);
    drive.select(trackIndex);
    Decoded d;
    d.data.resize(track_byte_count(row, trackIndex));
    d.whole = drive.decode(samples, d.data.data(), attempts);
    d.failed = drive.failed_sectors();
    return d;
}

} // namespace testing_flux
