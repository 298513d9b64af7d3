// PNG pictures of bitmaps, written through libpng: 8-bit RGB, compressed.
#include "card_access.h"
#include <tavro/png.h>
#include "../graphics_private.h"
#include "pixels.h"
#include <png.h>
#include <zlib.h>
#include <cstdio>
#include <vector>

namespace tavro {
namespace {

// Pen colours from the colour map, or the library's defaults.
std::vector<ULONG> PenColors(const ColorMap *cm) {
    std::vector<ULONG> colors(256);
    for (ULONG pen = 0; pen < 256; pen++) colors[pen] = gfx::PenColor(nullptr, pen);
    if (cm && gfx::Gfx()) {
        const ULONG count = cm->Count < 256 ? cm->Count : 256;
        std::vector<ULONG> rgb(3 * count);
        gfx::Gfx()->GetRGB32(cm, 0, count, rgb.data());
        for (ULONG i = 0; i < count; i++)
            colors[i] = 0xFF000000 | ((rgb[3 * i] >> 24) << 16) | ((rgb[3 * i + 1] >> 24) << 8) | (rgb[3 * i + 2] >> 24);
    }
    return colors;
}

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// The rows to an open file. Screens are mostly runs of one colour: the fastest level with
// each row's difference from the one above already makes them small.
bool WritePng(FILE *f, ULONG width, ULONG height, png_bytep *rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = false; // read after a long jump
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, Z_BEST_SPEED);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_write_info(png, info);
        png_write_image(png, rows);
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return ok;
}

} // namespace

ULONG PngCrc32(const UBYTE *data, ULONG length, ULONG crc) { return ULONG(crc32(crc, data, length)); }

ULONG Adler32(const UBYTE *data, ULONG length, ULONG adler) { return ULONG(adler32(adler, data, length)); }

bool WriteBitMapPNG(const char *hostPath, const BitMap *bm, const ColorMap *cm, ULONG width, ULONG height) {
    if (!hostPath || !bm) return false;
    const ULONG fullW = ULONG(gfx::WidthOf(bm)), fullH = bm->Rows;
    if (!width) width = fullW;
    if (!height) height = fullH;
    if (!width || !height || width > fullW || height > fullH) return false;
    if (!gfx::IsDirect(bm) && (bm->Depth < 1 || bm->Depth > 8)) return false;
    const std::vector<ULONG> pens = PenColors(gfx::IsDirect(bm) ? nullptr : cm);
    gfx::CardHold hold(bm); // a board's picture, read once its accelerator is done

    // RGB triples per row.
    std::vector<UBYTE> raw;
    raw.reserve(size_t(height) * 3 * width);
    for (ULONG y = 0; y < height; y++) {
        for (ULONG x = 0; x < width; x++) {
            const ULONG c = gfx::IsDirect(bm) ? gfx::ReadColor(bm, LONG(x), LONG(y)) : pens[gfx::ReadPen(bm, LONG(x), LONG(y))];
            raw.push_back(UBYTE(c >> 16));
            raw.push_back(UBYTE(c >> 8));
            raw.push_back(UBYTE(c));
        }
    }
    std::vector<png_bytep> rows(height);
    for (ULONG y = 0; y < height; y++) rows[y] = raw.data() + size_t(y) * 3 * width;
    FILE *f = fopen(hostPath, "wb");
    if (!f) return false;
    return WritePng(f, width, height, rows.data()) & (fclose(f) == 0);
}

} // namespace tavro
