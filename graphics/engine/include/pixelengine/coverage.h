#ifndef PIXELENGINE_COVERAGE_H
#define PIXELENGINE_COVERAGE_H
// The vector path of coverage-map drawing: count working pixels (A, R, G, B bytes) of the
// output row from one coverage byte each. Every byte becomes (T * a + B * (255 - a) + 256) >> 8
// with B the base row's byte (or the background colour's without a base row) and T the
// foreground colour's byte (the complement of B in complement mode). Unlike the scalar path
// coverage 0 and 255 are not special: 255 over a foreground byte 0 gives 1. Base and output
// rows are 16-byte aligned.
#include <pixelengine/records.h>

namespace pixelengine {

void VectorCoverageBlend(const UBYTE *coverage, const ULONG *base, ULONG *output, ULONG count, ULONG foreground,
                         ULONG background, ULONG drawMode);

} // namespace pixelengine

#endif
