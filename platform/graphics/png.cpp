// PNG pictures of bitmaps. There is no compressor on this target, so the image data is a
// zlib stream of stored (uncompressed) deflate blocks; the sums are real, so any viewer
// opens the file.
#include "card_access.h"
#include <tavro/png.h>
#include "graphics_private.h"
#include "pixels.h"
#include <cstdio>
#include <vector>

namespace tavro {
namespace {

// Builds a complete PNG in memory from a bitmap's pixels and writes it to a host file in one go.
// WriteBitMapPNG checks the size and depth, turns pens or direct pixels into RGB rows, wraps these
// in stored deflate blocks closed by an Adler-32 sum, and packs the result into chunks that each
// carry a CRC. Multi-byte numbers go out high byte first, except the block lengths inside the
// deflate stream.
void Put32(std::vector<UBYTE> &out, ULONG v) {
    out.push_back(UBYTE(v >> 24));
    out.push_back(UBYTE(v >> 16));
    out.push_back(UBYTE(v >> 8));
    out.push_back(UBYTE(v));
}

void Chunk(std::vector<UBYTE> &out, const char type[4], const std::vector<UBYTE> &data) {
    Put32(out, ULONG(data.size()));
    // Taken after the length is written, because the CRC covers the type and the data but not the
    // length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, PngCrc32(out.data() + start, ULONG(out.size() - start)));
}

// Pen colours from the colour map, or the library's defaults.
std::vector<ULONG> PenColors(const ColorMap *cm) {
    std::vector<ULONG> colors(256);
    for (ULONG pen = 0; pen < 256; pen++) colors[pen] = gfx::PenColor(nullptr, pen);
    // The map overrides only the pens it has: with a Count of 32, pens 32..255 keep their
    // defaults. GetRGB32 gives 32 bits per component, of which the top byte is used.
    if (cm && gfx::Gfx()) {
        const ULONG count = cm->Count < 256 ? cm->Count : 256;
        std::vector<ULONG> rgb(3 * count);
        gfx::Gfx()->GetRGB32(cm, 0, count, rgb.data());
        for (ULONG i = 0; i < count; i++)
            colors[i] = 0xFF000000 | ((rgb[3 * i] >> 24) << 16) | ((rgb[3 * i + 1] >> 24) << 8) | (rgb[3 * i + 2] >> 24);
    }
    return colors;
}

} // namespace

ULONG PngCrc32(const UBYTE *data, ULONG length, ULONG crc) {
    static ULONG table[256];
    static bool ready = false;
    if (!ready) {
        for (ULONG n = 0; n < 256; n++) {
            ULONG c = n;
            for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    // Inverting on entry and on exit lets a caller pass an earlier result as crc to continue over
    // further data.
    crc = ~crc;
    for (ULONG i = 0; i < length; i++) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

ULONG Adler32(const UBYTE *data, ULONG length, ULONG adler) {
    ULONG a = adler & 0xFFFF, b = adler >> 16;
    for (ULONG i = 0; i < length; i++) {
        // Reducing at every byte keeps both sums below 65521, so neither addition can overflow.
        // From a start of 1, the single byte 97 gives a = 98 and b = 98.
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// A width or height of 0 means the bitmap's full size; a larger one than the bitmap has is
// refused.
bool WriteBitMapPNG(const char *hostPath, const BitMap *bm, const ColorMap *cm, ULONG width, ULONG height) {
    if (!hostPath || !bm) return false;
    const ULONG fullW = ULONG(gfx::WidthOf(bm)), fullH = bm->Rows;
    if (!width) width = fullW;
    if (!height) height = fullH;
    if (!width || !height || width > fullW || height > fullH) return false;
    if (!gfx::IsDirect(bm) && (bm->Depth < 1 || bm->Depth > 8)) return false;
    const std::vector<ULONG> pens = PenColors(gfx::IsDirect(bm) ? nullptr : cm);
    gfx::CardHold hold(bm); // a board's picture, read once its accelerator is done

    // Filter byte 0 and RGB triples per row.
    std::vector<UBYTE> raw;
    raw.reserve(size_t(height) * (1 + 3 * width));
    for (ULONG y = 0; y < height; y++) {
        raw.push_back(0);
        for (ULONG x = 0; x < width; x++) {
            const ULONG c = gfx::IsDirect(bm) ? gfx::ReadColor(bm, LONG(x), LONG(y)) : pens[gfx::ReadPen(bm, LONG(x), LONG(y))];
            raw.push_back(UBYTE(c >> 16));
            raw.push_back(UBYTE(c >> 8));
            raw.push_back(UBYTE(c));
        }
    }
    std::vector<UBYTE> z{0x78, 0x01};
    size_t pos = 0;
    do {
        // A stored block's length is 16 bits, hence the cut at 65535. A 320 by 240 picture has 240
        // * 961 = 230640 raw bytes: three full blocks and a final one of 34035.
        const size_t len = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        z.push_back(pos + len == raw.size() ? 1 : 0); // final block?, stored
        z.push_back(UBYTE(len));
        z.push_back(UBYTE(len >> 8));
        // The format wants the length repeated as its one's complement.
        z.push_back(UBYTE(~len));
        z.push_back(UBYTE(~len >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + len);
        pos += len;
    } while (pos < raw.size());
    Put32(z, Adler32(raw.data(), ULONG(raw.size())));

    std::vector<UBYTE> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<UBYTE> ihdr;
    Put32(ihdr, width);
    Put32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter, no interlace
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    FILE *f = fopen(hostPath, "wb");
    if (!f) return false;
    const bool ok = fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose comes first so the file is closed even after a short write; its result counts because
    // buffered data may fail only then.
    return fclose(f) == 0 && ok;
}

} // namespace tavro
