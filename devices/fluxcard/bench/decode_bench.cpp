// Decoding speed against the drive the codecs serve.
//
// Clean reads: a whole disk of flux (by default the 1.44M MS-DOS row), decoded track by
// track as the device reads it, several times over; printed as tracks per second beside
// the tracks per second a drive delivers (one revolution each).
//
// Giving up: for each codec, one revolution of noise read with all the device's attempts,
// beside the time the drive takes for as many revolutions. A decoder that gives up slower
// than the drive turns would hold the controller task longer than the read itself.
//
//   fluxcard_decode_bench [ROW [ROUNDS]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "disk_codec.h"
#include "flux_variation.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Milliseconds the drive needs for one read of the row: a read from the index lasts one
// revolution (300 rpm), a timed read the row's read time and 2 ms.
double read_ms(const cw_format& f) { return f.read_time < 0 ? 200.0 : f.read_time + 2.0; }

int clean_reads(int row, int rounds) {
    std::mt19937 rng(1);
    std::vector<uint8_t> image(disk_byte_count(row));
    for (auto& b : image) b = uint8_t(rng());
    std::vector<FluxTrack> tracks = encode_disk(row, image);

    std::vector<uint8_t> decoded;
    int tracksDone = 0, whole = 0;
    auto start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        for (const TrackReport& t : decode_disk(row, tracks, decoded)) whole += t.whole;
        tracksDone += int(tracks.size());
    }
    double seconds = seconds_since(start);
    if (whole != tracksDone || decoded != image) {
        std::fprintf(stderr, "decode failed: %d of %d tracks whole\n", whole, tracksDone);
        return 1;
    }
    std::printf("row %d (%s): decoded %d tracks in %.2f s: %.0f tracks per second (a drive reads %.1f)\n", row,
                cw_formats[row].name, tracksDone, seconds, tracksDone / seconds, 1000.0 / read_ms(cw_formats[row]));
    return 0;
}

// The first row of each codec, in table order.
std::vector<int> one_row_per_codec() {
    std::vector<int> rows;
    std::vector<const cw_codec*> seen;
    for (int i = 0; i < CW_NUM_FORMATS; ++i) {
        const cw_codec* c = cw_formats[i].codec;
        if (!c || std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
        seen.push_back(c);
        rows.push_back(i);
    }
    return rows;
}

int noise_give_up(int rounds) {
    std::printf("giving up on a noise revolution after %d attempts:\n", kReadAttempts);
    std::printf("row  codec           intervals  decoder ms  %d revolutions on a drive ms\n", kReadAttempts);
    for (int row : one_row_per_codec()) {
        TrackDrive drive(row);
        int track = disk_track_count(drive.format()) / 2;
        drive.select(track);
        std::vector<uint8_t> data(track_byte_count(row, track), 0x5A);
        FluxTrack noise = noise_like(drive.encode(data.data()), uint32_t(row));
        auto start = Clock::now();
        for (int r = 0; r < rounds; ++r) {
            if (drive.decode(noise, data.data())) {
                std::fprintf(stderr, "row %d decoded noise as a whole track\n", row);
                return 1;
            }
        }
        double ms = seconds_since(start) * 1000.0 / rounds;
        std::printf("%3d  %-14s  %9zu  %10.1f  %10.0f\n", row, codec_kind(drive.format().codec), noise.size(), ms,
                    kReadAttempts * read_ms(drive.format()));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int row = argc > 1 ? std::atoi(argv[1]) : 3;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (!cw_format_with_codec(row) || rounds < 1) {
        std::fprintf(stderr, "usage: fluxcard_decode_bench [ROW [ROUNDS]]\n");
        return 1;
    }
    if (int rc = clean_reads(row, rounds)) return rc;
    return noise_give_up(rounds);
}
