// Decoding speed against the drive the codecs serve.
//
// Clean reads: a whole disk of flux of each row (or of the row asked for), decoded track by
// track as the device reads it, in several rounds; the fastest round printed as tracks per
// second beside the tracks per second a drive delivers (one revolution each), and as how
// many times faster than the drive that is, by the clock on the wall and by the processor
// time the decoding took (which a loaded machine moves less).
//
// Giving up: for each codec, one revolution of noise read with all the device's attempts
// (the fastest round), beside the time the drive takes for as many revolutions. A decoder
// that gives up slower than the drive turns would hold the controller task longer than the
// read itself.
//
//   fluxcard_decode_bench [ROW|all [ROUNDS]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <random>
#include <vector>

#include "disk_codec.h"
#include "flux_variation.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }
double cpu_seconds_since(std::clock_t start) { return double(std::clock() - start) / CLOCKS_PER_SEC; }

// Milliseconds the drive needs for one read of the row: a read from the index lasts one
// revolution (300 rpm), a timed read the row's read time and 2 ms.
double read_ms(const cw_format& f) { return f.read_time < 0 ? 200.0 : f.read_time + 2.0; }

int clean_reads(int row, int rounds) {
    std::mt19937 rng(1);
    std::vector<uint8_t> image(disk_byte_count(row));
    for (auto& b : image) b = uint8_t(rng());
    std::vector<FluxTrack> tracks = encode_disk(row, image);

    // Each round is timed on its own and the fastest counts: on a shared machine the other
    // rounds measure the machine's load as much as the decoder.
    std::vector<uint8_t> decoded;
    int whole = 0;
    double seconds = 1e9, cpu = 1e9;
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        std::clock_t cpuStart = std::clock();
        for (const TrackReport& t : decode_disk(row, tracks, decoded)) whole += t.whole;
        seconds = std::min(seconds, seconds_since(start));
        cpu = std::min(cpu, cpu_seconds_since(cpuStart));
    }
    const int tracksDone = int(tracks.size());
    if (whole != tracksDone * rounds || decoded != image) {
        std::fprintf(stderr, "row %d: decode failed: %d of %d tracks whole\n", row, whole, tracksDone * rounds);
        return 1;
    }
    double drive = 1000.0 / read_ms(cw_formats[row]);
    std::printf("%3d  %-34.34s  %6d  %8.0f  %6.1f  %6.0fx  %6.0fx\n", row, cw_formats[row].name, tracksDone,
                tracksDone / seconds, drive, tracksDone / seconds / drive, tracksDone / cpu / drive);
    return 0;
}

void clean_header() {
    std::printf("clean reads, tracks per second:\n");
    std::printf("row  format                              tracks   decoded   drive    wall     cpu\n");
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
    std::printf("row  codec           intervals  decoder ms  cpu ms  %d revolutions on a drive ms\n", kReadAttempts);
    for (int row : one_row_per_codec()) {
        TrackDrive drive(row);
        int track = disk_track_count(drive.format()) / 2;
        drive.select(track);
        std::vector<uint8_t> data(track_byte_count(row, track), 0x5A);
        FluxTrack noise = noise_like(drive.encode(data.data()), uint32_t(row));
        double ms = 1e9, cpuMs = 1e9;
        for (int r = 0; r < rounds; ++r) {
            auto start = Clock::now();
            std::clock_t cpuStart = std::clock();
            if (drive.decode(noise, data.data())) {
                std::fprintf(stderr, "row %d decoded noise as a whole track\n", row);
                return 1;
            }
            ms = std::min(ms, seconds_since(start) * 1000.0);
            cpuMs = std::min(cpuMs, cpu_seconds_since(cpuStart) * 1000.0);
        }
        std::printf("%3d  %-14s  %9zu  %10.1f  %6.1f  %10.0f\n", row, codec_kind(drive.format().codec), noise.size(), ms,
                    cpuMs, kReadAttempts * read_ms(drive.format()));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool all = argc < 2 || std::strcmp(argv[1], "all") == 0;
    const int row = all ? -1 : std::atoi(argv[1]);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if ((!all && !cw_format_with_codec(row)) || rounds < 1) {
        std::fprintf(stderr, "usage: fluxcard_decode_bench [ROW|all [ROUNDS]]\n");
        return 1;
    }
    clean_header();
    for (int r = 0; r < CW_NUM_FORMATS; ++r) {
        if ((all && !cw_format_with_codec(r)) || (!all && r != row)) continue;
        if (int rc = clean_reads(r, rounds)) return rc;
    }
    return noise_give_up(rounds);
}
