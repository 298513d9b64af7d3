#ifndef PIXELENGINE_PLANAR_H
#define PIXELENGINE_PLANAR_H
// Planar bitmaps (up to eight bit-planes, plane 0 = pen bit 0) converted row by row into pens
// or pixels. A plane pointer of NULL stands for a plane of zeros, 0xFFFFFFFF for one of ones.
#include <pixelengine/surface.h>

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

// --- Single planes ---
// Planes are described by the Memory and BytesPerRow of a SurfaceInfo; pixel x of a row is
// bit 7 - (x AND 7) of byte x / 8. Rows start on 16-bit boundaries. Minterms are 4-bit.

// dest bit = minterm(source bit, dest bit) over the rectangle; overlapping areas of one plane
// give the result of a copy through a separate buffer.
void BlitPlaneMinterm(const SurfaceInfo *source, LONG sx, LONG sy, const SurfaceInfo *destination, LONG dx, LONG dy,
                      LONG width, LONG height, ULONG minterm);
// A rectangle filled by the minterm with a pattern of 2^n rows as the source: row j uses
// pattern[(firstRow + j) AND (2^n - 1)] rotated left by shift AND 15 from the left edge.
void PatternPlaneRect(const UWORD *pattern, ULONG shift, LONG firstRow, const SurfaceInfo *destination, LONG x, LONG y,
                      LONG width, LONG height, ULONG minterm, ULONG n);
struct AreaSpanRecord;
// The same with rectangle, shift and first row from the record (left > right or top >
// bottom draws nothing).
void PatternPlaneRectRecord(const UWORD *pattern, const SurfaceInfo *destination, const AreaSpanRecord *, ULONG minterm,
                            ULONG n);
// Only where the template mask is set; the mask descriptor's address is the word holding the
// mask bit of the rectangle's top-left pixel, its bit offset the low four bits of MaskX.
void MaskedPatternPlaneRect(const UWORD *pattern, const SurfaceInfo *destination, const AreaSpanRecord *,
                            const SurfaceInfo *templateMask, ULONG minterm, ULONG n);
// Each row's pixels from an odd-numbered set bit up to the next set bit become set (a row
// with an odd number of set bits is filled to its end). Bytes per row: a multiple of 4.
void FillPlaneRows(UBYTE *firstRow, LONG bytesPerRow, LONG rows);

// --- Chunky to planar ---
void BuildChunkyToPlanarTable(UBYTE *table);
// width 8-bit pens into one row of each plane of the bitmap (its depth, at most 8); a last
// group of 1-7 pixels is stored as a whole byte with its low bits 0.
void ChunkyRowToPlanar(const UBYTE *source, const BitMap *, ULONG width);
// From a CLUT8 surface into a planar bitmap, only the planes of the plane mask.
void BlitChunkyToPlanar(const SurfaceInfo *source, const BitMap *, LONG sx, LONG sy, LONG dx, LONG dy, LONG width,
                        LONG height, ULONG minterm, ULONG planeMask);

} // namespace pixelengine

#endif
