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

// The scalar path, the same arguments: a = the coverage byte (complemented with
// DrawModeInverse). With a base row: 0 keeps the base pixel, 255 writes the target (the
// foreground, or the base pixel's complement with DrawModeComplement), else all four
// bytes move from the base pixel toward the target by (t - b) * a >> 8. Without one (two
// colours): the same from the background toward the foreground.
void CoverageBlend(const UBYTE *coverage, const ULONG *base, ULONG *output, ULONG count, ULONG foreground,
                   ULONG background, ULONG drawMode);

// One row of coverage drawing: the vector path while VectorUnitEnabled is set and the row
// is wider than 15 pixels and both rows are 16-byte aligned, else the scalar one.
void DrawCoverageRow(const UBYTE *coverage, const ULONG *base, ULONG *output, ULONG count, ULONG foreground,
                     ULONG background, ULONG drawMode);

} // namespace pixelengine

#endif
