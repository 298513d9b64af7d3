// Where each row stops decoding as the flux gets noisier: tracks written by the row's
// codec, every interval moved by a seeded random amount of up to +-A ticks, read with the
// device's attempts. For each row the sweep raises A until some track fails to decode
// whole and byte-identical, and prints the last amplitude that still read everywhere:
// once with a 3.5-inch drive and once with a 5.25-inch one (drive type 2), whose
// thresholds and precompensation several codecs change.
//
//   fluxcard_jitter_sweep [ROW] [SEEDS]   (default: every row with a codec, 4 seeds)
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "disk_codec.h"
#include "flux_variation.h"

namespace {

constexpr int kMaxAmplitude = 30;

struct Written {
    int track;
    std::vector<uint8_t> data;
    FluxTrack flux;
};

// First, a middle and the last track: the rows with zones and precompensation change
// their flux over the disk.
std::vector<Written> write_tracks(int row, uint8_t driveType) {
    int n = disk_track_count(cw_formats[row]);
    std::vector<Written> out;
    TrackDrive drive(row, driveType);
    for (int t : {0, n / 2 + 1, n - 1}) {
        drive.select(t);
        std::mt19937 rng(uint32_t(row * 1000 + t));
        Written w{t, std::vector<uint8_t>(track_byte_count(row, t)), {}};
        for (auto& b : w.data) b = uint8_t(rng());
        w.flux = drive.encode(w.data.data());
        out.push_back(std::move(w));
    }
    return out;
}

// The first track that fails at the amplitude, or -1 when all read.
int failing_track(int row, uint8_t driveType, const std::vector<Written>& tracks, int amplitude, int seeds) {
    TrackDrive drive(row, driveType);
    for (const Written& w : tracks) {
        drive.select(w.track);
        std::vector<uint8_t> got(w.data.size());
        for (int seed = 1; seed <= seeds; ++seed) {
            bool whole = drive.decode(jittered(w.flux, amplitude, uint32_t(seed)), got.data());
            if (!whole || got != w.data) return w.track;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> rows;
    if (argc > 1) {
        rows.push_back(std::atoi(argv[1]));
    } else {
        for (int i = 0; i < CW_NUM_FORMATS; ++i)
            if (cw_formats[i].codec) rows.push_back(i);
    }
    const int seeds = argc > 2 ? std::atoi(argv[2]) : 4;
    if (seeds < 1 || !cw_format_with_codec(rows.front())) {
        std::fprintf(stderr, "usage: fluxcard_jitter_sweep [ROW [SEEDS]]\n");
        return 1;
    }
    std::printf("row  name                                 codec          3.5-inch drive         5.25-inch drive\n");
    std::printf("                                                          whole up to  fails at  whole up to  fails at\n");
    for (int row : rows) {
        std::printf("%3d  %-36s %-14s", row, cw_formats[row].name, codec_kind(cw_formats[row].codec));
        for (uint8_t driveType : {uint8_t(1), uint8_t(2)}) {
            std::vector<Written> tracks = write_tracks(row, driveType);
            int amplitude = 0, bad = -1;
            for (; amplitude <= kMaxAmplitude; ++amplitude)
                if ((bad = failing_track(row, driveType, tracks, amplitude, seeds)) >= 0) break;
            if (bad < 0)
                std::printf("  +-%-2d (end)          ", kMaxAmplitude);
            else
                std::printf("  +-%-9d +-%-2d (t%-3d)", amplitude - 1, amplitude, bad);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
