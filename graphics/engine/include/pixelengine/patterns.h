#ifndef PIXELENGINE_PATTERNS_H
#define PIXELENGINE_PATTERNS_H
// The pattern fill family: a rectangle filled with a repeating 16-pixel-wide 1-bit pattern
// drawn by draw mode. Pixel i of a row takes bit 15 - (i mod 16) of the pattern row.
#include <pixelengine/records.h>
#include <pixelengine/surface.h>

namespace pixelengine {

// One row: (row address, 16 pattern bits, width, foreground, background, mask value). The
// mask value is the 8-bit kernels' keep mask, or the plane mask in complement modes.
using PatternKernel = void (*)(UBYTE *row, UWORD bits, ULONG width, ULONG foreground, ULONG background,
                               ULONG maskValue);
// Five groups of eight by draw mode AND 7: 8-bit with a plane mask, 8-bit with plane mask
// 255, then 2-, 3- and 4-byte pixels.
extern const PatternKernel PatternKernelTable[40];

ULONG DrawSurfacePattern8(const SurfaceInfo *, const PatternRecord *, LONG x, LONG y, LONG width, LONG height,
                          ULONG planeMask, ULONG format);
ULONG DrawSurfacePattern16(const SurfaceInfo *, const PatternRecord *, LONG x, LONG y, LONG width, LONG height,
                           ULONG planeMask, ULONG format);
ULONG DrawSurfacePattern24(const SurfaceInfo *, const PatternRecord *, LONG x, LONG y, LONG width, LONG height,
                           ULONG planeMask, ULONG format);
ULONG DrawSurfacePattern32(const SurfaceInfo *, const PatternRecord *, LONG x, LONG y, LONG width, LONG height,
                           ULONG planeMask, ULONG format);

} // namespace pixelengine

#endif
