#ifndef TAVRO_DATATYPES_PNG_READER_H
#define TAVRO_DATATYPES_PNG_READER_H
// PNG files: every bit depth and colour type, interlaced or not, with palette and
// transparency. Chunk lengths, sums, header fields and the image data's size are checked.
#include "picture_data.h"

namespace tavro::picture {

bool LooksLikePng(const UBYTE *data, size_t length);
ReadError ReadPng(const UBYTE *data, size_t length, Picture *out);

} // namespace tavro::picture

#endif
