// fluxtrack: turns a sector image into the flux tracks the floppy card would record for
// a disk format, and flux tracks back into a sector image.
//
//   fluxtrack encode ROW sectors.img tracks.flux
//   fluxtrack decode ROW tracks.flux sectors.img
//   fluxtrack rows
//
// Exit status: 0 success, 1 bad arguments or file errors, 2 some tracks did not decode.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "disk_codec.h"
#include "flux_file.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: fluxtrack encode ROW sectors.img tracks.flux\n"
                 "       fluxtrack decode ROW tracks.flux sectors.img\n"
                 "       fluxtrack rows\n");
    return 1;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "fluxtrack: %s\n", message.c_str());
    return 1;
}

// The row named on the command line, when it is a number of a row with a codec.
bool parse_row(const char* text, int& row, std::string& error) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v >= CW_NUM_FORMATS) {
        error = std::string("row must be a number from 0 to ") + std::to_string(CW_NUM_FORMATS - 1) + ", not '" + text + "'";
        return false;
    }
    row = int(v);
    if (!cw_formats[row].codec) {
        error = "row " + std::to_string(row) + " (" + cw_formats[row].name + ") is a name only and has no codec";
        return false;
    }
    return true;
}

int list_rows() {
    std::printf("row  name                                 sector  per track  heads  tracks  bytes    codec\n");
    for (int i = 0; i < CW_NUM_FORMATS; ++i) {
        const cw_format& f = cw_formats[i];
        if (!f.codec) {
            std::printf("%3d  %-36s %6s  %9s  %5s  %6s  %7s  name only\n", i, f.name, "-", "-", "-", "-", "-");
            continue;
        }
        std::printf("%3d  %-36s %6u  %9u  %5u  %6u  %7u  %s\n", i, f.name, f.sector_size, f.sectors_per_track,
                    f.heads, f.tracks, disk_byte_count(i), codec_kind(f.codec));
    }
    return 0;
}

int encode(int row, const std::string& imagePath, const std::string& fluxPath) {
    std::string error;
    OutputFile output;
    if (!output.open(fluxPath, imagePath, error)) return fail(error);
    std::vector<uint8_t> image;
    if (!read_file(imagePath, image, error)) return fail(error);
    uint32_t want = disk_byte_count(row);
    if (image.size() != want)
        return fail(imagePath + " holds " + std::to_string(image.size()) + " bytes; row " + std::to_string(row) +
                    " (" + cw_formats[row].name + ") takes exactly " + std::to_string(want));
    std::vector<FluxTrack> tracks = encode_disk(row, image);
    if (!output.write(serialize_flux(tracks), error)) return fail(error);
    std::printf("encoded %zu tracks of row %d (%s) into %s\n", tracks.size(), row, cw_formats[row].name, fluxPath.c_str());
    return 0;
}

// Progress of a decode on standard error, so that the report and the image stay clean: a
// line rewritten per track on a terminal, else a line per tenth of the disk.
class DecodeProgress {
public:
    DecodeProgress() : terminal_(isatty(STDERR_FILENO) == 1) {}

    void operator()(int done, int total) {
        if (terminal_) {
            std::fprintf(stderr, "\rfluxtrack: decoding track %d of %d", done, total);
            if (done == total) std::fprintf(stderr, "\r%*s\r", 48, "");
        } else if (done * 10 / total != (done - 1) * 10 / total) {
            std::fprintf(stderr, "fluxtrack: decoded %d of %d tracks\n", done, total);
        }
        std::fflush(stderr);
    }

private:
    bool terminal_;
};

int decode(int row, const std::string& fluxPath, const std::string& imagePath) {
    std::string error;
    OutputFile output;
    if (!output.open(imagePath, fluxPath, error)) return fail(error);
    std::vector<uint8_t> bytes;
    if (!read_file(fluxPath, bytes, error)) return fail(error);
    std::vector<FluxTrack> tracks = parse_flux(bytes);
    std::vector<uint8_t> image;
    std::vector<TrackReport> reports = decode_disk(row, tracks, image, DecodeProgress());

    int whole = 0, failedSectors = 0;
    for (const TrackReport& r : reports) {
        std::printf("track %3d (cylinder %2d side %d): ", r.track, r.cylinder, r.side);
        if (!r.present) {
            std::printf("missing from the flux file\n");
        } else if (r.whole && r.failed.empty()) {
            std::printf("ok\n");
        } else {
            std::printf("failed sectors");
            for (int s : r.failed) std::printf(" %d", s);
            std::printf("\n");
        }
        if (r.present && r.whole && r.failed.empty()) ++whole;
        failedSectors += int(r.failed.size());
    }
    bool extra = tracks.size() > reports.size();
    if (extra)
        std::printf("warning: the flux file holds %zu tracks, row %d has %zu; the rest was ignored\n", tracks.size(), row,
                    reports.size());
    // The image is written in every case, so whatever could be read is kept.
    if (!output.write(image, error)) return fail(error);
    std::printf("decoded %d of %zu tracks whole, %d sectors failed (sectors numbered from 0 in each track)\n", whole,
                reports.size(), failedSectors);
    return (whole == int(reports.size()) && !extra) ? 0 : 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "rows") return list_rows();
    if (argc != 5) return usage();
    std::string command = argv[1];
    if (command != "encode" && command != "decode") return usage();
    int row;
    std::string error;
    if (!parse_row(argv[2], row, error)) return fail(error);
    return command == "encode" ? encode(row, argv[3], argv[4]) : decode(row, argv[3], argv[4]);
}
