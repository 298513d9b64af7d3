// PNG decoding through libpng: palette and grey pictures up to 8 bits without a colour key
// become colour numbers, every other picture direct colour with its alpha. A damaged file
// is refused whole with the error libpng found, logged, and no part of the picture kept.
#include "png_reader.h"
#include <dos/dos.h>
#include <proto/exec.h>
#include <png.h>
#include <cstring>
#include <new>

namespace tavro::picture {
namespace {

const UBYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

ULONG Get32(const UBYTE *p) { return (ULONG(p[0]) << 24) | (ULONG(p[1]) << 16) | (ULONG(p[2]) << 8) | p[3]; }

// Every chunk's length lies within the file, up to the end chunk: a cut file is told
// apart from a damaged one before libpng reads it.
bool ChunksFit(const UBYTE *data, size_t length) {
    for (size_t at = 8;;) {
        if (length - at < 12) return false;
        const ULONG len = Get32(data + at);
        if (len > length - at - 12) return false;
        if (memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + size_t(len);
    }
}

// What libpng reads from and what it said.
struct Source {
    const UBYTE *data;
    size_t length, at;
    bool ranOut, extraData;
    char message[160];
    png_bytep *rows; // libpng's memory, freed on either way out

};

Source *SourceOf(png_structp png) { return static_cast<Source *>(png_get_error_ptr(png)); }

void ReadBytes(png_structp png, png_bytep out, size_t n) {
    Source *s = SourceOf(png);
    if (n > s->length - s->at) {
        s->ranOut = true;
        png_error(png, "the file ends early");
    }
    memcpy(out, s->data + s->at, n);
    s->at += n;
}

void OnError(png_structp png, png_const_charp message) {
    Source *s = SourceOf(png);
    strncpy(s->message, message ? message : "error", sizeof s->message - 1);
    png_longjmp(png, 1);
}

// Data past the image is only a warning to libpng; here it is damage.
void OnWarning(png_structp png, png_const_charp message) {
    if (message && (strstr(message, "xtra compressed data") || strstr(message, "oo much image data")))
        SourceOf(png)->extraData = true;
}

ReadError ErrorOf(const Source &s) {
    if (s.ranOut || strstr(s.message, "Not enough image data")) return DTERROR_NOT_ENOUGH_DATA;
    if (strstr(s.message, "critical chunk")) return DTERROR_UNKNOWN_TYPE;
    return DTERROR_INVALID_DATA;
}

// The decode proper, between the set-up and libpng's error return; it keeps no object of
// its own that a long jump would skip.
ReadError Decode(png_structp png, png_infop info, Picture *out) {
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
    if (!SizeAllowed(width, height)) return DTERROR_INVALID_DATA;
    const bool keyed = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool indexed = !keyed && (type == PNG_COLOR_TYPE_PALETTE || (type == PNG_COLOR_TYPE_GRAY && depth <= 8));
    png_colorp palette = nullptr;
    int colours = 0;
    if (type == PNG_COLOR_TYPE_PALETTE && !png_get_PLTE(png, info, &palette, &colours)) return DTERROR_INVALID_DATA;
    if (ReadError e = PixelsFit(width, height, indexed ? 1 : 4)) return e;

    if (indexed) {
        png_set_packing(png); // one colour number a byte
    } else {
        png_set_expand(png); // palette and low grey depths to 8 bits, a colour key to alpha
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        if (type & PNG_COLOR_MASK_ALPHA || keyed) png_set_swap_alpha(png);
        else png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t pixelBytes = indexed ? 1 : 4;
    if (png_get_rowbytes(png, info) != size_t(width) * pixelBytes) return DTERROR_INVALID_DATA;

    out->width = width;
    out->height = height;
    out->deep = !indexed;
    out->alpha = (type & PNG_COLOR_MASK_ALPHA) || keyed;
    const size_t n = size_t(width) * height;
    UBYTE *pixels;
    if (indexed) {
        out->index.assign(n, 0);
        pixels = out->index.data();
    } else {
        // Big-endian: the bytes A, R, G, B of a pixel are its 0xAARRGGBB.
        out->argb.assign(n, 0);
        pixels = reinterpret_cast<UBYTE *>(out->argb.data());
    }
    Source *source = SourceOf(png);
    source->rows = static_cast<png_bytep *>(png_malloc(png, height * sizeof(png_bytep)));
    for (png_uint_32 y = 0; y < height; y++) source->rows[y] = pixels + size_t(y) * width * pixelBytes;
    png_read_image(png, source->rows);
    png_read_end(png, nullptr);

    if (indexed) {
        out->depth = UBYTE(depth);
        if (type == PNG_COLOR_TYPE_PALETTE) {
            for (int i = 0; i < colours; i++) out->palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
            for (UBYTE v : out->index)
                if (v >= colours) return DTERROR_INVALID_DATA;
        } else {
            const ULONG levels = 1u << depth;
            for (ULONG v = 0; v < levels; v++) {
                const UBYTE g = UBYTE(v * 255 / (levels - 1));
                out->palette.push_back({g, g, g});
            }
        }
    } else {
        out->depth = out->alpha ? 32 : 24;
        out->masking = out->alpha ? mskHasAlpha : mskNone;
    }
    return 0;
}

} // namespace

bool LooksLikePng(const UBYTE *data, size_t length) { return length >= 8 && memcmp(data, kSignature, 8) == 0; }

ReadError ReadPng(const UBYTE *data, size_t length, Picture *out) {
    if (!LooksLikePng(data, length)) return DTERROR_UNKNOWN_DATATYPE;
    if (!ChunksFit(data, length)) return DTERROR_NOT_ENOUGH_DATA;
    Source source{data, length, 0, false, false, {}, nullptr};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return ERROR_NO_FREE_STORE;
    }
    ReadError error;
    if (setjmp(png_jmpbuf(png))) {
        error = ErrorOf(source);
    } else {
        png_set_read_fn(png, &source, ReadBytes);
        try {
            error = Decode(png, info, out);
        } catch (const std::bad_alloc &) {
            error = ERROR_NO_FREE_STORE;
        }
        if (!error && source.extraData) {
            strcpy(source.message, "data past the end of the image");
            error = DTERROR_INVALID_DATA;
        }
    }
    if (source.rows) png_free(png, source.rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (error) {
        if (source.message[0]) IExec->DebugPrintF("picture.datatype: PNG refused: %s\n", source.message);
        *out = Picture{};
    }
    return error;
}

} // namespace tavro::picture
