// Disks made and read back through the same codecs the device uses.
#include "flux_disk.h"

#include <fstream>

#include "disk_codec.h"
#include "flux_file.h"

namespace fluxcard {
namespace {

// Moves a disk between sector images, flux files and the per-track intervals in reference ticks
// that the card model turns. Both loaders split a track number into cylinder and side, and scale
// its samples up by ReferencePerTick into tracks_. Samples goes the other way, and SaveFluxFile
// and ToImage both start from its result. The disk keeps neither the row nor the doubleStepped
// setting, so reading back needs the values it was loaded with.
int PhysicalCylinder(int row, int cylinder, bool doubleStepped) {
    // For a row of 40 tracks, cylinder 39 lands on physical cylinder 78 when double-stepped; a row
    // of 80 tracks is never moved.
    return doubleStepped && cw_formats[row].tracks < 50 ? cylinder * 2 : cylinder;
}

} // namespace

uint32_t ReferencePerTick(uint32_t sampleClock) {
    switch (sampleClock) {
    case 1: return 4;
    case 2: return 1;
    default: return 2;
    }
}

// The side is cut to its low bit, but the cylinder is used as it comes: callers must keep it from
// 0 to kPhysicalCylinders - 1.
FluxDisk::Track &FluxDisk::At(int cylinder, int side) { return tracks_[cylinder][side & 1]; }
const FluxDisk::Track &FluxDisk::At(int cylinder, int side) const { return tracks_[cylinder][side & 1]; }

bool FluxDisk::FromImage(int row, const std::vector<uint8_t> &image, bool doubleStepped, std::string &error) {
    if (!cw_format_with_codec(row)) {
        error = "format row " + std::to_string(row) + " has no codec";
        return false;
    }
    if (image.size() != disk_byte_count(row)) {
        error = "image of " + std::to_string(image.size()) + " bytes, the format holds " +
                std::to_string(disk_byte_count(row));
        return false;
    }
    std::vector<FluxTrack> tracks = encode_disk(row, image);
    const cw_format &f = cw_formats[row];
    const uint32_t per = ReferencePerTick(f.sample_clock);
    for (size_t t = 0; t < tracks.size(); ++t) {
        // Tracks come cylinder by cylinder with the sides in turn: with two heads, track 5 is
        // cylinder 2, side 1. Physical tracks the format does not use keep what they held.
        Track &track = At(PhysicalCylinder(row, int(t / f.heads), doubleStepped), int(t % f.heads));
        track.clear();
        for (uint8_t s : tracks[t]) track.push_back(uint16_t(s * per));
    }
    highDensity = f.hd_flag != 0;
    return true;
}

bool FluxDisk::FromFluxFile(int row, const std::string &path, bool doubleStepped, std::string &error) {
    const cw_format *f = cw_format_with_codec(row);
    if (!f) {
        error = "format row " + std::to_string(row) + " has no codec";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes, error)) return false;
    std::vector<FluxTrack> tracks = parse_flux(bytes);
    // A file with fewer tracks is accepted, and the tracks it lacks keep their contents. The disk
    // is not touched before this check has passed.
    if (int(tracks.size()) > disk_track_count(*f)) {
        error = path + ": more tracks than the format has";
        return false;
    }
    const uint32_t per = ReferencePerTick(f->sample_clock);
    for (size_t t = 0; t < tracks.size(); ++t) {
        Track &track = At(PhysicalCylinder(row, int(t / f->heads), doubleStepped), int(t % f->heads));
        track.clear();
        for (uint8_t s : tracks[t]) track.push_back(uint16_t(s * per));
    }
    highDensity = f->hd_flag != 0;
    return true;
}

std::vector<std::vector<uint8_t>> FluxDisk::Samples(int row, bool doubleStepped) const {
    const cw_format &f = cw_formats[row];
    const uint32_t per = ReferencePerTick(f.sample_clock);
    std::vector<std::vector<uint8_t>> out;
    for (int t = 0; t < disk_track_count(f); ++t) {
        const Track &track = At(PhysicalCylinder(row, t / f.heads, doubleStepped), t % f.heads);
        std::vector<uint8_t> samples;
        samples.reserve(track.size());
        for (uint16_t ref : track) {
            // Adding half a tick rounds to the nearest: at 2 reference ticks per sample, 101 gives
            // 51. The clamp to 1-127 keeps bit 7 clear, so an interval of 300 comes back as 127,
            // not 150.
            uint32_t ticks = (ref + per / 2) / per;
            samples.push_back(uint8_t(ticks < 1 ? 1 : ticks > 127 ? 127 : ticks));
        }
        out.push_back(std::move(samples));
    }
    return out;
}

bool FluxDisk::SaveFluxFile(int row, const std::string &path, bool doubleStepped, std::string &error) const {
    std::vector<uint8_t> bytes = serialize_flux(Samples(row, doubleStepped));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    // Stream errors stick, so this one test also catches a file that did not open or a write that
    // failed.
    if (!out.flush()) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

bool FluxDisk::ToImage(int row, bool doubleStepped, std::vector<uint8_t> &image) const {
    if (!cw_format_with_codec(row)) return false;
    std::vector<TrackReport> reports = decode_disk(row, Samples(row, doubleStepped), image);
    // One track that is not whole makes the result false, though image has been through
    // decode_disk by then.
    for (const TrackReport &r : reports)
        if (!r.whole) return false;
    return true;
}

} // namespace fluxcard
