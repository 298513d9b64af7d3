// The tests' PNG reader: libpng reads the file the platform wrote, so a picture is checked
// by the library every viewer uses rather than by the writer's own code.
#include "png_reader.h"
#include <png.h>
#include <cstdio>

namespace tavro::testing {
namespace {

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

} // namespace

bool ReadPng(const std::string &path, PngPicture *out) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = false; // read after a long jump
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        if (png_get_bit_depth(png, info) == 8 && png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB &&
            png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
            out->width = png_get_image_width(png, info);
            out->height = png_get_image_height(png, info);
            png_bytepp rows = png_get_rows(png, info);
            out->rgb.clear();
            for (ULONG y = 0; y < out->height; y++) out->rgb.insert(out->rgb.end(), rows[y], rows[y] + 3 * out->width);
            ok = true;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    return ok;
}

} // namespace tavro::testing
