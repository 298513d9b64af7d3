// Helpers shared by the codec tests: sector data, tracks written by a row's codec, and
// flux-level damage.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "disk_codec.h"
#include "fluxcard/flux_codec.h"

namespace testing_flux {

inline std::vector<uint8_t> random_bytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = uint8_t(rng());
    return v;
}

// Every row that has a codec.
inline std::vector<int> codec_rows() {
    std::vector<int> rows;
    for (int i = 0; i < CW_NUM_FORMATS; ++i)
        if (cw_formats[i].codec) rows.push_back(i);
    return rows;
}

// The nominal short interval of a row's track at a cylinder, in ticks.
int short_ticks(int row, int cylinder);

// Samples scaled by factor (a drive running slower or faster than the writer).
std::vector<uint8_t> stretched(const std::vector<uint8_t>& samples, double factor);

// The samples of a track whose sector `sector` has one cell changed inside its data field:
// a long interval there is split into a short one and the rest, so every later interval
// keeps its place. data is the track's content as encoded.
std::vector<uint8_t> damaged_in_sector(TrackDrive& drive, const std::vector<uint8_t>& data, int sector);

// Decodes samples on a fresh drive of the row at the track index; returns the decoded bytes.
struct Decoded {
    bool whole = false;
    std::vector<int> failed;
    std::vector<uint8_t> data;
};
Decoded decode_track(int row, int trackIndex, const std::vector<uint8_t>& samples, int attempts = kReadAttempts,
                     uint8_t driveType = 1);

} // namespace testing_flux
