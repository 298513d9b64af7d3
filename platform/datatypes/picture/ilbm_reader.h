#ifndef TAVRO_DATATYPES_ILBM_READER_H
#define TAVRO_DATATYPES_ILBM_READER_H
// IFF ILBM pictures: 1-8 planes with a palette, 24-bit deep pictures, a mask plane or a
// transparent colour, uncompressed or byte-run compressed. Every chunk length and row is
// checked against the file.
#include "picture_data.h"

namespace tavro::picture {

bool LooksLikeIlbm(const UBYTE *data, size_t length);
ReadError ReadIlbm(const UBYTE *data, size_t length, Picture *out);

} // namespace tavro::picture

#endif
