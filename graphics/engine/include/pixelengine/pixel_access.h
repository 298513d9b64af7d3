#ifndef PIXELENGINE_PIXEL_ACCESS_H
#define PIXELENGINE_PIXEL_ACCESS_H
// Single pixels: the readers behind the pixel-read replacement (raw value or the pen whose
// table entry matches it), the rastport writers behind the pixel-write replacement, and the
// colour-level pixel access of memory the caller addresses itself.
#include <exec/types.h>

struct BitMap;
struct RastPort;

namespace pixelengine {

// Pixel (x, y) of memory with the given row length: raw != 0 gives its raw value (16-bit
// pixels in both halves, 3-byte pixels first byte in bits 23-16), else the pen number.
// 8-bit pixels are their own pen; other formats search the bitmap's pen table (the last
// four pens of the depth first, then upwards from 0); -1 for no match, depth 0, no table,
// the planar format or one above 21.
LONG ReadPixelOrPen(const BitMap *penBitMap, LONG x, LONG y, const UBYTE *memory, LONG bytesPerRow, ULONG format,
                    ULONG raw);

// Writes pixel x of row as the rastport draws a dot: its pens (or direct colours), draw mode
// and, on 8-bit pixels, the write mask. Formats 0 and 14-20 are not written.
void WriteRastPortDot(const RastPort *rp, UBYTE *row, LONG x, ULONG format);

// A colour 0xAARRGGBB stored in the format's layout (nothing for 0, 14-20 and above 21),
// and the colour of a stored pixel (0 for formats without one; 8-bit pixels as the byte).
void WriteSurfacePixel(APTR memory, LONG bytesPerRow, LONG x, LONG y, ULONG colour, ULONG format);
ULONG ReadSurfacePixel(CONST_APTR memory, LONG bytesPerRow, LONG x, LONG y, ULONG format);

} // namespace pixelengine

#endif
