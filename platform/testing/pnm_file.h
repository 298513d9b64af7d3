#ifndef TAVRO_TESTS_PNM_FILE_H
#define TAVRO_TESTS_PNM_FILE_H
// Reads a netpbm file (P4, P5 or P6, any maxval) as 8-bit samples, so that tests can take
// their expected pixels from netpbm's own reading of a picture.
#include <exec/types.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tavro::testing {

struct PnmPicture {
    ULONG width = 0, height = 0, channels = 0; // 1 grey (P4, P5) or 3 (P6)
    std::vector<ULONG> samples;
    // 0xRRGGBB of pixel k (grey repeated).
    ULONG Rgb(size_t k) const {
        if (channels == 1) return samples[k] * 0x010101u;
        return (samples[3 * k] << 16) | (samples[3 * k + 1] << 8) | samples[3 * k + 2];
    }
};

// An empty picture (width 0) when the file is missing or not netpbm.
inline PnmPicture ReadPnm(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    const std::vector<UBYTE> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    PnmPicture p;
    size_t at = 2;
    auto number = [&]() {
        while (at < b.size() && (b[at] == ' ' || b[at] == '\n' || b[at] == '\r' || b[at] == '\t')) at++;
        ULONG v = 0;
        while (at < b.size() && b[at] >= '0' && b[at] <= '9') v = v * 10 + (b[at++] - '0');
        return v;
    };
    if (b.size() < 2 || b[0] != 'P' || b[1] < '4' || b[1] > '6') return p;
    const ULONG width = number(), height = number();
    const ULONG channels = b[1] == '6' ? 3 : 1;
    if (b[1] == '4') { // bits, 1 black, rows padded to bytes
        at++;
        const size_t row = (width + 7) / 8;
        if (b.size() < at + row * height) return p;
        for (ULONG y = 0; y < height; y++)
            for (ULONG x = 0; x < width; x++)
                p.samples.push_back(((b[at + y * row + x / 8] >> (7 - x % 8)) & 1) ? 0 : 255);
    } else {
        const ULONG maxval = number();
        at++;
        const size_t n = size_t(width) * height * channels, wide = maxval > 255 ? 2 : 1;
        if (!maxval || b.size() < at + n * wide) return p;
        for (size_t i = 0; i < n; i++) {
            ULONG v = wide == 2 ? (ULONG(b[at + 2 * i]) << 8 | b[at + 2 * i + 1]) : b[at + i];
            p.samples.push_back((v * 255 + maxval / 2) / maxval);
        }
    }
    p.width = width;
    p.height = height;
    p.channels = channels;
    return p;
}

} // namespace tavro::testing

#endif
