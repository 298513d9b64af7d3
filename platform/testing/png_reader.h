#ifndef TAVRO_TESTS_PNG_READER_H
#define TAVRO_TESTS_PNG_READER_H
// Reads back the pictures the platform writes (8-bit RGB PNG files), so a test can look at
// the pixels in the file itself.
#include <tavro/png.h>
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

// Reads an 8-bit RGB picture through libpng; any fault in the file makes the read fail.
bool ReadPng(const std::string &path, PngPicture *out);

} // namespace tavro::testing

#endif
