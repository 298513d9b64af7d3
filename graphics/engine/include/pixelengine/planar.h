#ifndef PIXELENGINE_PLANAR_H
#define PIXELENGINE_PLANAR_H
// Planar bitmaps (up to eight bit-planes, plane 0 = pen bit 0) converted row by row into pens
// or pixels. A plane pointer of NULL stands for a plane of zeros, 0xFFFFFFFF for one of ones.
#include <exec/types.h>

struct BitMap;

namespace pixelengine {

constexpr ULONG kConstantPlaneBytes = 4096; // a row of 32768 pixels
inline const APTR kOnesPlane = reinterpret_cast<APTR>(uintptr_t(0xFFFFFFFF));

// Fills the bit-expansion table (256 entries of 8 bytes) and the block of ones that stands
// for a 0xFFFFFFFF plane (through the memory fill routine).
void BuildBitExpandTable(UBYTE *table);

// One row segment (x, y, width pixels) of a planar bitmap: exactly width pens or pixels
// written, at any destination alignment. Only planes 0-7 are read.
void PlanarToPens(const BitMap *, LONG x, LONG y, UBYTE *destination, ULONG width);
// Pixels: the low 16 bits, the low three bytes (least significant first) or the whole word
// of penTable[pen].
void PlanarToPixels16(const BitMap *, LONG x, LONG y, UBYTE *destination, ULONG width, const ULONG *penTable);
void PlanarToPixels24(const BitMap *, LONG x, LONG y, UBYTE *destination, ULONG width, const ULONG *penTable);
void PlanarToPixels32(const BitMap *, LONG x, LONG y, UBYTE *destination, ULONG width, const ULONG *penTable);

} // namespace pixelengine

#endif
