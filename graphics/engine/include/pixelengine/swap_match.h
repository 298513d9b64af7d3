#ifndef PIXELENGINE_SWAP_MATCH_H
#define PIXELENGINE_SWAP_MATCH_H
// Rectangle swap between two surfaces, and colour-match masks: a one-bit plane marking the
// pixels of a rectangle that equal a colour.
#include <pixelengine/surface.h>

namespace pixelengine {

using SwapMember = void (*)(const SurfaceInfo *a, const SurfaceInfo *b, LONG xa, LONG ya, LONG xb, LONG yb,
                            LONG width, LONG height, ULONG format);
// By PixelFormat; format 0 has the empty member.
extern const SwapMember SwapRectTable[kPixelFormats];
void SwapRect8(const SurfaceInfo *, const SurfaceInfo *, LONG xa, LONG ya, LONG xb, LONG yb, LONG width, LONG height,
               ULONG format);
void SwapRect16(const SurfaceInfo *, const SurfaceInfo *, LONG xa, LONG ya, LONG xb, LONG yb, LONG width,
                LONG height, ULONG format);
void SwapRect24(const SurfaceInfo *, const SurfaceInfo *, LONG xa, LONG ya, LONG xb, LONG yb, LONG width,
                LONG height, ULONG format);
void SwapRect32(const SurfaceInfo *, const SurfaceInfo *, LONG xa, LONG ya, LONG xb, LONG yb, LONG width,
                LONG height, ULONG format);
// Exchanges the pixels of two equally sized, clipped rectangles; formats above 21 do nothing.
void SwapSurfaceRect(const SurfaceInfo *a, const SurfaceInfo *b, LONG xa, LONG ya, LONG xb, LONG yb, LONG width,
                     LONG height, ULONG format);

// (source row address, x, source bytes per row, mask row address, mask x, mask bytes per
// row, width, height, colour, pixel mask) -> 0. Mask bits outside the rectangle's columns
// keep their values.
using MatchMember = ULONG (*)(const UBYTE *sourceRow, LONG x, LONG sourceBytesPerRow, UBYTE *maskRow, LONG maskX,
                              LONG maskBytesPerRow, LONG width, LONG height, ULONG colour, ULONG pixelMask);
extern const MatchMember MatchColorTable[kPixelFormats];
ULONG MatchColorMask8(const UBYTE *, LONG, LONG, UBYTE *, LONG, LONG, LONG, LONG, ULONG, ULONG);
ULONG MatchColorMask16(const UBYTE *, LONG, LONG, UBYTE *, LONG, LONG, LONG, LONG, ULONG, ULONG);
ULONG MatchColorMask24(const UBYTE *, LONG, LONG, UBYTE *, LONG, LONG, LONG, LONG, ULONG, ULONG);
ULONG MatchColorMask32(const UBYTE *, LONG, LONG, UBYTE *, LONG, LONG, LONG, LONG, ULONG, ULONG);
// The interface entry: a colour without alpha (formats 6-9) matches pixels of any alpha.
ULONG MatchColorMask(const SurfaceInfo *, LONG x, LONG y, UBYTE *maskPlane, LONG maskX, LONG maskY, LONG width,
                     LONG height, LONG maskBytesPerRow, ULONG colour);

} // namespace pixelengine

#endif
