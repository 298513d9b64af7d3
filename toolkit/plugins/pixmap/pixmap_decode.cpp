// The byte-run decoder, the built-in palette and the palette search of Pixmap.kel.
#include "pixmap_decode.h"
#include <array>

namespace pixmap {

// Holds the stateless helpers behind decoding and colour mapping. ExpectedSize builds on
// BytesPerPixel and gives the buffer size that bounds DecodeByteRun; the built-in palette is
// computed at compile time and searched by NearestEntry like any other table of 256 entries.
ULONG BytesPerPixel(ULONG format) { return format == 0 ? 1 : format == 1 ? 3 : format == 2 ? 4 : 0; }

ULONG ExpectedSize(LONG width, LONG height, ULONG format) {
    if (width <= 0 || height <= 0) return 0;
    // Even the largest positive LONG sizes at 4 bytes per pixel stay below 2^64, so the product
    // cannot wrap. An unknown format makes it 0.
    const unsigned long long bytes = (unsigned long long)width * (unsigned long long)height * BytesPerPixel(format);
    // Buffers come from the system's memory below 2 GB; a picture is never near that.
    return bytes < 0x10000000ULL ? ULONG(bytes) : 0;
}

ULONG DecodeByteRun(const UBYTE *in, ULONG inSize, UBYTE *out, ULONG outSize) {
    ULONG at = 0, written = 0;
    while (at < inSize && written < outSize) {
        const UBYTE c = in[at++];
        if (c < 0x80) {
            ULONG n = ULONG(c) + 1;
            if (n > inSize - at) n = inSize - at;
            if (n > outSize - written) n = outSize - written;
            for (ULONG k = 0; k < n; k++) out[written++] = in[at++];
            // A shortened literal run ends the decoding: in 85 09 03 01 02 the first pair writes
            // seven 9s, then four literals are asked for, two are left, and the answer is 9.
            if (n < ULONG(c) + 1) break;
        } else {
            if (at >= inSize) break;
            const UBYTE v = in[at++];
            ULONG n = ULONG(c & 0x7F) + 2;
            if (n > outSize - written) n = outSize - written;
            for (ULONG k = 0; k < n; k++) out[written++] = v;
        }
    }
    return written;
}

namespace {
constexpr std::array<ULONG, 256> MakeDefaultColorMap() {
    std::array<ULONG, 256> map{};
    for (ULONG i = 0; i < 256; i++) {
        // The index is read as three bits red, three green, two blue: 37 is 001 001 01 and gives
        // 0x242455.
        const ULONG r = i >> 5, g = (i >> 2) & 7, b = i & 3;
        // round(level x 255 / 7) for red and green.
        const ULONG r8 = (r * 255 * 2 + 7) / 14, g8 = (g * 255 * 2 + 7) / 14, b8 = b * 0x55;
        map[i] = (r8 << 16) | (g8 << 8) | b8;
    }
    return map;
}
constexpr std::array<ULONG, 256> kMap = MakeDefaultColorMap();
static_assert(kMap[1 << 5] == 0x240000 && kMap[2 << 5] == 0x490000 && kMap[3 << 5] == 0x6D0000);
static_assert(kMap[4 << 2] == 0x009200 && kMap[5 << 2] == 0x00B600 && kMap[6 << 2] == 0x00DB00);
static_assert(kMap[255] == 0xFFFFFF && kMap[3] == 0xFF);
} // namespace

// A plain array for users of the header, filled from kMap by 32 rows of eight.
const ULONG kDefaultColorMap[256] = {
#define PIXMAP_ROW(k) kMap[k], kMap[k + 1], kMap[k + 2], kMap[k + 3], kMap[k + 4], kMap[k + 5], kMap[k + 6], kMap[k + 7]
    PIXMAP_ROW(0),   PIXMAP_ROW(8),   PIXMAP_ROW(16),  PIXMAP_ROW(24),  PIXMAP_ROW(32),  PIXMAP_ROW(40),
    PIXMAP_ROW(48),  PIXMAP_ROW(56),  PIXMAP_ROW(64),  PIXMAP_ROW(72),  PIXMAP_ROW(80),  PIXMAP_ROW(88),
    PIXMAP_ROW(96),  PIXMAP_ROW(104), PIXMAP_ROW(112), PIXMAP_ROW(120), PIXMAP_ROW(128), PIXMAP_ROW(136),
    PIXMAP_ROW(144), PIXMAP_ROW(152), PIXMAP_ROW(160), PIXMAP_ROW(168), PIXMAP_ROW(176), PIXMAP_ROW(184),
    PIXMAP_ROW(192), PIXMAP_ROW(200), PIXMAP_ROW(208), PIXMAP_ROW(216), PIXMAP_ROW(224), PIXMAP_ROW(232),
    PIXMAP_ROW(240), PIXMAP_ROW(248),
#undef PIXMAP_ROW
};

ULONG NearestEntry(const ULONG *palette, UBYTE r, UBYTE g, UBYTE b) {
    ULONG best = 0, bestDistance = ~0UL;
    for (ULONG i = 0; i < 256; i++) {
        const LONG dr = LONG((palette[i] >> 16) & 0xFF) - r, dg = LONG((palette[i] >> 8) & 0xFF) - g,
                   db = LONG(palette[i] & 0xFF) - b;
        // At most 3 x 255 x 255 = 195075, which fits a LONG and is below the starting distance, so
        // entry 0 is always taken first.
        const ULONG d = ULONG(dr * dr + dg * dg + db * db);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
            if (d == 0) break;
        }
    }
    return best;
}

} // namespace pixmap
