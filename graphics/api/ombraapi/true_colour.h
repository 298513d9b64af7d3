#ifndef OMBRAAPI_TRUE_COLOUR_H
#define OMBRAAPI_TRUE_COLOUR_H
// One row of pixels packed from, or unpacked into, three 8-bit colour planes.
#include <exec/types.h>

namespace ombraapi {

// False for a format the colour planes do not reach (planar, pens, YUV, alpha).
bool PackRow(ULONG format, const UBYTE *r, const UBYTE *g, const UBYTE *b, ULONG step, UBYTE *dst, LONG width);
bool UnpackRow(ULONG format, UBYTE *r, UBYTE *g, UBYTE *b, ULONG step, const UBYTE *src, LONG width);

} // namespace ombraapi

#endif
