#ifndef PIXELENGINE_COMPOSITOR_WHOLE_ROWS_H
#define PIXELENGINE_COMPOSITOR_WHOLE_ROWS_H
// Whole-row kernels onto ARGB32: both alpha steps and the operator in one pass over the
// destination's pixels as they lie in memory, from a row of working pixels (an ARGB32
// source row where it lies, or one read into a working row).
#include <pixelengine/compositor.h>

namespace pixelengine::compositor {

// An alpha step as two tables by the pixel's own alpha: the new alpha byte and the factor
// (0..256) its colours are multiplied by, c * factor >> 8 (256 keeps them).
struct AlphaTable {
    UWORD alpha[256];
    UWORD factor[256];
};

// The tables of an alpha kernel, read off the kernel itself run over every alpha: the
// rules live in the kernels alone. scratch holds 256 working pixels (1024 bytes, aligned
// for the vector kernels).
void FillAlphaTable(AlphaTable *table, AlphaKernel kernel, ULONG alpha, ULONG *scratch);

// destination[i] = op(source step(source[i]), destination step(destination[i])); keepAlpha
// writes the destination's own alpha byte back.
using WholeRowKernel = void (*)(ULONG count, ULONG *destination, const ULONG *source, const AlphaTable *sourceStep,
                                const AlphaTable *destinationStep);
// Operators 1..12; null for any other.
WholeRowKernel PickWholeRowKernel(ULONG op, bool keepAlpha);

} // namespace pixelengine::compositor

#endif
