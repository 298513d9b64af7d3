#ifndef TAVRO_DATATYPES_INFLATE_H
#define TAVRO_DATATYPES_INFLATE_H
// A zlib stream (deflate inside, Adler-32 after) decoded into a buffer of known size.
#include <exec/types.h>
#include <cstddef>
#include <vector>

namespace tavro::picture {

enum class InflateResult { Ok, Damaged, TooShort, TooLong };

// Decodes the whole stream into out, which must come out exactly `expected` bytes long:
// fewer is TooShort, more TooLong, any fault of the stream (codes, distances, sums) Damaged.
InflateResult InflateZlib(const UBYTE *data, size_t length, size_t expected, std::vector<UBYTE> *out);

} // namespace tavro::picture

#endif
