// Decoding speed: a whole 1.44M MS-DOS disk of flux, decoded track by track as the device
// reads it, several times over. Prints tracks per second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "disk_codec.h"

int main(int argc, char** argv) {
    const int row = argc > 1 ? std::atoi(argv[1]) : 3;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (!cw_format_with_codec(row) || rounds < 1) {
        std::fprintf(stderr, "usage: fluxcard_decode_bench [ROW [ROUNDS]]\n");
        return 1;
    }
    std::mt19937 rng(1);
    std::vector<uint8_t> image(disk_byte_count(row));
    for (auto& b : image) b = uint8_t(rng());
    std::vector<FluxTrack> tracks = encode_disk(row, image);

    std::vector<uint8_t> decoded;
    int tracksDone = 0, whole = 0;
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
        for (const TrackReport& t : decode_disk(row, tracks, decoded)) whole += t.whole;
        tracksDone += int(tracks.size());
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (whole != tracksDone || decoded != image) {
        std::fprintf(stderr, "decode failed: %d of %d tracks whole\n", whole, tracksDone);
        return 1;
    }
    std::printf("row %d (%s): decoded %d tracks in %.2f s: %.0f tracks per second\n", row, cw_formats[row].name,
                tracksDone, seconds, tracksDone / seconds);
    return 0;
}
