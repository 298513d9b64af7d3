#ifndef PIXELENGINE_TEMPLATES_H
#define PIXELENGINE_TEMPLATES_H
// Template expansion and the masked pattern spans: one-bit images and area patterns drawn
// into chunky surfaces by draw mode.
#include <pixelengine/records.h>
#include <pixelengine/surface.h>

struct RastPort;

namespace pixelengine {

// (destination, destination step after a row (pixels; bytes for 3-byte pixels), record,
// template step after a row in words, width, height, mask value).
using TemplateKernel = void (*)(UBYTE *destination, LONG destinationStep, const TemplateRecord *, LONG templateStep,
                                ULONG width, ULONG height, ULONG mask);
// One row through a mask plane: (destination row, mask row at the first mask word, pattern
// word, first bit number, width, foreground, background, keep mask or XOR value).
using SpanKernel = void (*)(UBYTE *row, const UBYTE *maskRow, UWORD pattern, ULONG firstBit, ULONG width,
                            ULONG foreground, ULONG background, ULONG third);

// Seven rows of eight kernels by draw mode AND 7 (columns 4-7 repeat 0-3): template kernels
// for 8-, 16-, 24- and 32-bit pixels, then span kernels for 8-bit pixels under a partial and
// under the full write mask, and for 16-bit pixels.
struct TemplateKernels {
    TemplateKernel templates[4][8];
    SpanKernel spans[3][8];
};
extern const TemplateKernels TemplateKernelTable;
// The span kernels of 3- and 4-byte surfaces by draw mode AND 7.
extern const SpanKernel AreaKernelTable24[8];
extern const SpanKernel AreaKernelTable32[8];

ULONG DrawSurfaceTemplate8(const SurfaceInfo *, const TemplateRecord *, LONG x, LONG y, LONG width, LONG height,
                           ULONG planeMask, ULONG format);
ULONG DrawSurfaceTemplate16(const SurfaceInfo *, const TemplateRecord *, LONG x, LONG y, LONG width, LONG height,
                            ULONG planeMask, ULONG format);
ULONG DrawSurfaceTemplate24(const SurfaceInfo *, const TemplateRecord *, LONG x, LONG y, LONG width, LONG height,
                            ULONG planeMask, ULONG format);
ULONG DrawSurfaceTemplate32(const SurfaceInfo *, const TemplateRecord *, LONG x, LONG y, LONG width, LONG height,
                            ULONG planeMask, ULONG format);

TAVRO_PACK_BEGIN
struct AreaSpanRecord {
    WORD X0, Y0, X1, Y1; // the destination rectangle, inclusive corners
    WORD MaskX, MaskY;   // the mask-plane position of (X0, Y0)
    WORD PatternX;       // pixel X0 uses pattern bit 15 - (PatternX AND 15)
    WORD PatternRow;     // the pattern row of the first destination row
};
TAVRO_PACK_END
TAVRO_LAYOUT(AreaSpanRecord, 16);

// A rastport's area pattern, pens and draw mode painted where the mask plane has set bits.
// The rastport's bitmap gives the depth (8-bit) or the format and pen table (the others).
void PatternSpans8(const RastPort *, const UBYTE *maskPlane, UBYTE *destination, const AreaSpanRecord *,
                   LONG maskBytesPerRow, LONG destinationBytesPerRow);
void PatternSpans16(const RastPort *, const UBYTE *maskPlane, UBYTE *destination, const AreaSpanRecord *,
                    LONG maskBytesPerRow, LONG destinationBytesPerRow);
void PatternSpans24(const RastPort *, const UBYTE *maskPlane, UBYTE *destination, const AreaSpanRecord *,
                    LONG maskBytesPerRow, LONG destinationBytesPerRow);
void PatternSpans32(const RastPort *, const UBYTE *maskPlane, UBYTE *destination, const AreaSpanRecord *,
                    LONG maskBytesPerRow, LONG destinationBytesPerRow);

} // namespace pixelengine

#endif
