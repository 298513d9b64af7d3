// Whole tracks and whole disks through a row's codec, with the card's memory held in host
// memory: what the device does around a codec call, without the drive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "card_memory.h"
#include "flux_file.h"
#include "fluxcard/codec_unit.h"
#include "fluxcard/format_table.h"

// Geometry of a row as its codec lays it out (zoned rows differ per cylinder).
int disk_track_count(const cw_format& f);
int track_sector_count(int row, int trackIndex);
uint32_t track_byte_count(int row, int trackIndex);
uint32_t disk_byte_count(int row);
const char* codec_kind(const cw_codec* codec);

// The read attempts the device makes for one track.
constexpr int kReadAttempts = 7;

// One unit of one card with its own card memory.
class TrackDrive {
public:
    explicit TrackDrive(int row, uint8_t driveType = 1);

    int row() const { return row_; }
    const cw_format& format() const { return cw_formats[row_]; }
    cwDevUnit& unit() { return *unit_; }
    fluxcard_contr& card() { return card_; }
    CardMemory& memory() { return memory_; }

    // Puts the head on track index t (cylinder x heads + side).
    void select(int trackIndex);

    // Writes the track in hand from data (track_byte_count bytes) and returns the samples a
    // read of it would record.
    FluxTrack encode(const uint8_t* data);

    // Reads the track in hand from one recorded revolution as the device does: a cleared
    // buffer, then attempts until the codec reports the whole track. data receives the
    // track's bytes. Returns true when the whole track decoded.
    bool decode(const FluxTrack& samples, uint8_t* data, int attempts = kReadAttempts);

    // Sector indexes of the track in hand without a good decode.
    std::vector<int> failed_sectors();

private:
    int row_;
    int trackIndex_ = 0;
    fluxcard_contr card_{};
    CardMemory memory_;
    std::unique_ptr<cwDevUnit> unit_;
    std::vector<uint8_t> buffer_;
};

struct TrackReport {
    int track = 0, cylinder = 0, side = 0;
    bool present = false; // the flux file holds this track
    bool whole = false;
    std::vector<int> failed; // sector indexes from 0
};

std::vector<FluxTrack> encode_disk(int row, const std::vector<uint8_t>& image);
// Called after each track with the number of tracks done and the disk's track count.
using DiskProgress = std::function<void(int done, int total)>;

// Decodes every track of the row; image gets disk_byte_count bytes (failed sectors hold what
// was decoded of them, missing tracks zeros).
std::vector<TrackReport> decode_disk(int row, const std::vector<FluxTrack>& tracks, std::vector<uint8_t>& image,
                                     const DiskProgress& progress = {});
