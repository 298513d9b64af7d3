#ifndef TAVRO_TESTS_PNG_READER_H
#define TAVRO_TESTS_PNG_READER_H
// Reads back the pictures the platform writes (8-bit RGB PNG files of stored deflate
// blocks), so a test can look at the pixels in the file itself. Any fault in the file's
// structure or sums makes the read fail.
#include <tavro/png.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tavro::testing {

struct PngPicture {
    ULONG width = 0, height = 0;
    std::vector<UBYTE> rgb; // rows of width RGB triples
    // 0xRRGGBB of a pixel.
    ULONG At(ULONG x, ULONG y) const {
        const UBYTE *p = &rgb[3 * (y * width + x)];
        return (ULONG(p[0]) << 16) | (ULONG(p[1]) << 8) | p[2];
    }
};

inline bool ReadPng(const std::string &path, PngPicture *out) {
    std::ifstream f(path, std::ios::binary);
    const std::vector<UBYTE> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto get32 = [&b](size_t at) {
        return (ULONG(b[at]) << 24) | (ULONG(b[at + 1]) << 16) | (ULONG(b[at + 2]) << 8) | b[at + 3];
    };
    if (b.size() < 8 || memcmp(b.data(), "\x89PNG\r\n\x1A\n", 8) != 0) return false;
    std::vector<UBYTE> z;
    bool ended = false;
    for (size_t at = 8; !ended;) {
        if (at + 12 > b.size()) return false;
        const ULONG len = get32(at);
        if (at + 12 + len > b.size() || PngCrc32(&b[at + 4], len + 4) != get32(at + 8 + len)) return false;
        const std::string type(reinterpret_cast<const char *>(&b[at + 4]), 4);
        if (type == "IHDR") {
            if (len != 13 || memcmp(&b[at + 16], "\x08\x02\x00\x00\x00", 5) != 0) return false;
            out->width = get32(at + 8);
            out->height = get32(at + 12);
        } else if (type == "IDAT") {
            z.insert(z.end(), &b[at + 8], &b[at + 8 + len]);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    if (z.size() < 6 || z[0] != 0x78 || (z[0] * 256 + z[1]) % 31 != 0) return false;
    std::vector<UBYTE> raw;
    size_t at = 2;
    for (bool last = false; !last;) {
        if (at + 5 > z.size() || (z[at] & 6) != 0) return false; // stored blocks only
        last = z[at] & 1;
        const ULONG len = z[at + 1] | (z[at + 2] << 8), nlen = z[at + 3] | (z[at + 4] << 8);
        if ((len ^ 0xFFFF) != nlen || at + 5 + len > z.size()) return false;
        raw.insert(raw.end(), &z[at + 5], &z[at + 5 + len]);
        at += 5 + len;
    }
    if (at + 4 != z.size() || Adler32(raw.data(), ULONG(raw.size())) != (ULONG(z[at]) << 24 | ULONG(z[at + 1]) << 16 |
                                                                          ULONG(z[at + 2]) << 8 | z[at + 3]))
        return false;
    const size_t rowBytes = 1 + 3 * size_t(out->width);
    if (raw.size() != out->height * rowBytes) return false;
    out->rgb.clear();
    for (ULONG y = 0; y < out->height; y++) {
        const UBYTE *row = &raw[y * rowBytes];
        if (row[0] != 0) return false; // no filter
        out->rgb.insert(out->rgb.end(), row + 1, row + rowBytes);
    }
    return true;
}

} // namespace tavro::testing

#endif
