/*
 * Runs sector data through a format row's codec in host memory, in both directions. TrackDrive
 * ties a zeroed unit to a card whose data register reads and writes CardMemory, so a codec call
 * consumes or produces samples there instead of on hardware. encode_disk and decode_disk reuse one
 * drive for the whole disk, call select before working on a track, and move through the image by
 * track_byte_count. That offset is a running sum because tracks of a zoned row can differ in size.
 */
#include "disk_codec.h"

#include <algorithm>
#include <cstring>

#include "fluxcard/codec_gcr.h"

int disk_track_count(const cw_format& f) { return f.tracks * f.heads; }

int track_sector_count(int row, int trackIndex) {
    const cw_format& f = cw_formats[row];
    // The test for zero heads also guards the divisions below. A count of 0 makes track_byte_count
    // 0, so such a track takes no room in the image.
    if (!f.codec || f.heads == 0 || trackIndex < 0 || trackIndex >= disk_track_count(f)) return 0;
    // The zoned codecs count by cylinder: with 2 heads, track indexes 4 and 5 both ask for
    // cylinder 2.
    if (f.codec == &cw_codec_macgcr) return macgcr_sectors_on(trackIndex / f.heads);
    if (f.codec == &cw_codec_zgcr) return zgcr_sectors_on(trackIndex / f.heads);
    return f.sectors_per_track;
}

uint32_t track_byte_count(int row, int trackIndex) {
    return uint32_t(track_sector_count(row, trackIndex)) * cw_formats[row].sector_size;
}

uint32_t disk_byte_count(int row) {
    // Summed track by track, since one sector count times the number of tracks would be wrong for
    // a zoned row.
    uint32_t total = 0;
    for (int t = 0; t < disk_track_count(cw_formats[row]); ++t) total += track_byte_count(row, t);
    return total;
}

const char* codec_kind(const cw_codec* codec) {
    if (codec == &cw_codec_tavro) return "native MFM";
    if (codec == &cw_codec_msdos) return "MS-DOS MFM";
    if (codec == &cw_codec_wd1770) return "WD1770 FM";
    if (codec == &cw_codec_wd1770_mfm) return "WD1770 MFM";
    if (codec == &cw_codec_nec765a_mfm) return "NEC765 MFM";
    if (codec == &cw_codec_macgcr) return "Macintosh GCR";
    if (codec == &cw_codec_zgcr) return "zoned GCR";
    return "name only";
}

// card_, unit_ and the data register keep raw pointers into this object, so a TrackDrive has to
// stay at one address once built.
TrackDrive::TrackDrive(int row, uint8_t driveType) : row_(row), unit_(std::make_unique<cwDevUnit>()) {
    const cw_format& f = cw_formats[row];
    card_.data_reg = memory_.data_register();
    card_.drive_type[0] = card_.drive_type[1] = driveType;
    // Must come before the assignments below, which it would otherwise wipe.
    std::memset(unit_.get(), 0, sizeof(cwDevUnit));
    unit_->contr = &card_;
    unit_->format = row;
    // The unit keeps the address of these bytes, so the buffer must not be resized after this;
    // encode and decode refill it in place.
    buffer_.resize(cw_track_size(f));
    unit_->track_data = buffer_.data();
    unit_->track_data_size = uint32_t(buffer_.size());
    if (f.codec && f.codec->init) f.codec->init();
}

// Needs a row with at least one head. With 2 heads, index 5 becomes track 2, side 1.
void TrackDrive::select(int trackIndex) {
    const cw_format& f = format();
    trackIndex_ = trackIndex;
    unit_->track = trackIndex / f.heads;
    unit_->side = trackIndex % f.heads;
}

FluxTrack TrackDrive::encode(const uint8_t* data) {
    // The buffer may be longer than the track's data, so clearing it keeps bytes of an earlier
    // track from reaching the codec.
    std::fill(buffer_.begin(), buffer_.end(), 0);
    std::memcpy(buffer_.data(), data, track_byte_count(row_, trackIndex_));
    memory_.reset_write();
    format().codec->encode(unit_.get());
    FluxTrack samples;
    samples.reserve(memory_.values().size());
    // The codec wrote 127 - T, while a read records T: a written 87 becomes a sample of 40.
    for (uint8_t v : memory_.values()) samples.push_back(sample_of_value(v));
    return samples;
}

bool TrackDrive::decode(const FluxTrack& samples, uint8_t* data, int attempts) {
    std::fill(buffer_.begin(), buffer_.end(), 0);
    memory_.load(samples.data(), samples.size());
    bool whole = false;
    for (int a = 0; a < attempts && !whole; ++a) {
        // Every attempt reads the same revolution from its first sample; without the rewind a
        // second attempt would go on where the first one stopped.
        memory_.reset_read();
        // A new buffer starts without marks; later attempts only add the sectors still missing.
        whole = (a == 0 ? cw_decode_fresh(unit_.get(), a) : format().codec->decode(unit_.get(), a)) != 0;
    }
    // Copied after a failed decode too, so the sectors that were read are kept.
    std::memcpy(data, buffer_.data(), track_byte_count(row_, trackIndex_));
    return whole;
}

// Reads the marks the last decode left in the unit, so call it before the next encode or decode
// clears the buffer. Without marks every sector counts as failed.
std::vector<int> TrackDrive::failed_sectors() {
    std::vector<int> failed;
    const uint8_t* marks = cw_track_marks(unit_.get());
    for (int s = 0; s < track_sector_count(row_, trackIndex_); ++s)
        if (!marks || !marks[s]) failed.push_back(s);
    return failed;
}

// The image must hold at least disk_byte_count(row) bytes, as its size is not checked here.
std::vector<FluxTrack> encode_disk(int row, const std::vector<uint8_t>& image) {
    TrackDrive drive(row);
    std::vector<FluxTrack> tracks;
    uint32_t offset = 0;
    for (int t = 0; t < disk_track_count(drive.format()); ++t) {
        drive.select(t);
        tracks.push_back(drive.encode(image.data() + offset));
        offset += track_byte_count(row, t);
    }
    return tracks;
}

std::vector<TrackReport> decode_disk(int row, const std::vector<FluxTrack>& tracks, std::vector<uint8_t>& image,
                                     const DiskProgress& progress) {
    TrackDrive drive(row);
    image.assign(disk_byte_count(row), 0);
    std::vector<TrackReport> reports;
    uint32_t offset = 0;
    const int total = disk_track_count(drive.format());
    for (int t = 0; t < total; ++t) {
        TrackReport r;
        r.track = t;
        r.cylinder = t / drive.format().heads;
        r.side = t % drive.format().heads;
        r.present = t < int(tracks.size());
        drive.select(t);
        if (r.present) {
            r.whole = drive.decode(tracks[t], image.data() + offset);
            r.failed = drive.failed_sectors();
        } else {
            // Listing every sector of a missing track lets a caller total the losses from the
            // failed lists alone.
            for (int s = 0; s < track_sector_count(row, t); ++s) r.failed.push_back(s);
        }
        reports.push_back(std::move(r));
        offset += track_byte_count(row, t);
        if (progress) progress(t + 1, total);
    }
    return reports;
}
