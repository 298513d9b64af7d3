#ifndef PIXELENGINE_LINES_H
#define PIXELENGINE_LINES_H
// The line family (one clipped segment with a 16-bit pattern and the draw mode into a
// chunky surface), the planar line drawer, the ellipse outlines and the line clipping.
// Stepping: count + 1 pixels (1 for a negative count); after each pixel the address takes
// the major step, and the minor one as well when the 16-bit error was not negative
// (e += 2a, else e += 2(a - b)).
#include <pixelengine/records.h>
#include <pixelengine/surface.h>

struct RastPort;

namespace pixelengine {

// Chunky kernels: (start, pattern, record, foreground, background, mask value, major step,
// minor step), the steps in the kernel's pixel units (bytes for 8- and 24-bit kernels).
using LineKernel = void (*)(UBYTE *start, UWORD pattern, const LineRecord *, ULONG foreground, ULONG background,
                            ULONG maskValue, LONG majorStep, LONG minorStep);
// Planar kernels: (plane, start bit, pattern, record, pen bits, major step, minor step) with
// the steps in bits; pen bit 0 is the plane's foreground bit, bit 8 its background bit.
using PlanarLineKernel = void (*)(UBYTE *plane, ULONG startBit, UWORD pattern, const LineRecord *, ULONG penBits,
                                  LONG majorStep, LONG minorStep);

// 168 entries: planar 0-47, 8-bit 48-95, 16-bit 96-119, 32-bit 120-143, 24-bit 144-167,
// each in groups for pattern 0, pattern 0xFFFF and any other pattern.
struct LineKernels {
    PlanarLineKernel planar[48];
    LineKernel clut8[48]; // within a group: 0-7 with a plane mask, 8-15 with plane mask 255
    LineKernel direct16[24];
    LineKernel direct32[24];
    LineKernel direct24[24];
};
static_assert(sizeof(LineKernels) == 168 * 4);
extern const LineKernels LineKernelTable;

ULONG DrawSurfaceLine8(const SurfaceInfo *, const LineRecord *, ULONG planeMask, ULONG format);
ULONG DrawSurfaceLine16(const SurfaceInfo *, const LineRecord *, ULONG planeMask, ULONG format);
ULONG DrawSurfaceLine24(const SurfaceInfo *, const LineRecord *, ULONG planeMask, ULONG format);
ULONG DrawSurfaceLine32(const SurfaceInfo *, const LineRecord *, ULONG planeMask, ULONG format);

// Draws the line in every plane the rastport's write mask enables, with the rastport's
// pens, draw mode, flags (bit 0 first dot, bit 1 one dot per row) and line pattern.
void DrawPlanarLine(const RastPort *rastport, const LineRecord *line);

// Ellipse outlines around (cx, cy), by one midpoint rule in 64-bit terms that plots no pixel
// twice. Members take (surface, cx, cy, rx, ry, value); the value is encoded for the format.
using EllipseMember = void (*)(const SurfaceInfo *, LONG cx, LONG cy, LONG rx, LONG ry, ULONG value);
extern const EllipseMember EllipseTable[kPixelFormats];
extern const EllipseMember EllipseInvertTable[kPixelFormats];
void DrawSurfaceEllipse8Masked(const SurfaceInfo *, LONG cx, LONG cy, LONG rx, LONG ry, ULONG colour, ULONG planeMask);
void DrawSurfaceEllipse(const SurfaceInfo *, LONG cx, LONG cy, LONG rx, LONG ry, ULONG colour, ULONG planeMask,
                        ULONG format);
void InvertSurfaceEllipse(const SurfaceInfo *, LONG cx, LONG cy, LONG rx, LONG ry, ULONG xorValue, ULONG format);

struct ClipRect {
    WORD Left, Top, Right, Bottom; // inclusive
};
struct LineDirection {
    WORD Dx, Dy; // end point minus start point
};
constexpr ULONG ClipLeft = 1, ClipAbove = 2, ClipRight = 4, ClipBelow = 8;
ULONG ClipOutCode(const ClipRect *, LONG x, LONG y);
ULONG LineTouchesRect(const ClipRect *, const LineDirection *, LONG x0, LONG y0, LONG x1, LONG y1);
// 1 with both ends moved into the rectangle, 0 when the line lies outside it.
ULONG ClipLineToRect(const ClipRect *, const LineDirection *, ULONG startCode, ULONG endCode, WORD *x0, WORD *y0,
                     WORD *x1, WORD *y1);

} // namespace pixelengine

#endif
