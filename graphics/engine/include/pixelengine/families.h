#ifndef PIXELENGINE_FAMILIES_H
#define PIXELENGINE_FAMILIES_H
// The per-format drawing families: one member per pixel-size class for each of the seven
// basic operations, found in DrawFamilyTable by PixelFormat. Members never clip; a width
// or height outside 1..32767 draws nothing.
#include <pixelengine/surface.h>

namespace pixelengine {

struct TemplateRecord;
struct PatternRecord;
struct LineRecord;

using InvertMember = ULONG (*)(const SurfaceInfo *, LONG x, LONG y, LONG width, LONG height, ULONG planeMask,
                               ULONG format);
using CopyMember = ULONG (*)(const SurfaceInfo *, LONG sx, LONG sy, LONG dx, LONG dy, LONG width, LONG height,
                             ULONG planeMask);
using TemplateMember = ULONG (*)(const SurfaceInfo *, const TemplateRecord *, LONG x, LONG y, LONG width,
                                 LONG height, ULONG planeMask, ULONG format);
using PatternMember = ULONG (*)(const SurfaceInfo *, const PatternRecord *, LONG x, LONG y, LONG width, LONG height,
                                ULONG planeMask, ULONG format);
using LineMember = ULONG (*)(const SurfaceInfo *, const LineRecord *, ULONG planeMask, ULONG format);
using FillMember = ULONG (*)(const SurfaceInfo *, LONG x, LONG y, LONG width, LONG height, ULONG pen, ULONG planeMask,
                             ULONG format);
using BlitMember = ULONG (*)(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx,
                             LONG dy, LONG width, LONG height, ULONG minterm);

// Rows in the order invert, copy, template, pattern, line, fill, blit. A family whose
// members are not built yet holds null for its pixel-size classes (format 0 always has the
// empty member).
struct DrawFamilies {
    InvertMember invert[kPixelFormats];
    CopyMember copy[kPixelFormats];
    TemplateMember drawTemplate[kPixelFormats];
    PatternMember pattern[kPixelFormats];
    LineMember line[kPixelFormats];
    FillMember fill[kPixelFormats];
    BlitMember blit[kPixelFormats];
};
static_assert(sizeof(DrawFamilies) == 154 * 4);
extern const DrawFamilies DrawFamilyTable;

// The empty member of format 0 (one routine serves every family).
ULONG EmptyMember();

ULONG FillSurfaceRect8(const SurfaceInfo *, LONG x, LONG y, LONG width, LONG height, ULONG pen, ULONG planeMask,
                       ULONG format);
ULONG FillSurfaceRect16(const SurfaceInfo *, LONG x, LONG y, LONG width, LONG height, ULONG pen, ULONG planeMask,
                        ULONG format);
ULONG FillSurfaceRect24(const SurfaceInfo *, LONG x, LONG y, LONG width, LONG height, ULONG pen, ULONG planeMask,
                        ULONG format);
ULONG FillSurfaceRect32(const SurfaceInfo *, LONG x, LONG y, LONG width, LONG height, ULONG pen, ULONG planeMask,
                        ULONG format);
ULONG InvertSurfaceRect8(const SurfaceInfo *, LONG x, LONG y, LONG width, LONG height, ULONG planeMask, ULONG format);
ULONG InvertSurfaceRect16(const SurfaceInfo *, LONG x, LONG y, LONG width, LONG height, ULONG planeMask, ULONG format);
ULONG InvertSurfaceRect24(const SurfaceInfo *, LONG x, LONG y, LONG width, LONG height, ULONG planeMask, ULONG format);
ULONG InvertSurfaceRect32(const SurfaceInfo *, LONG x, LONG y, LONG width, LONG height, ULONG planeMask, ULONG format);

// The copy and blit members and the direct entries of the minterm engine.
ULONG CopySurfaceRectClut(const SurfaceInfo *, LONG sx, LONG sy, LONG dx, LONG dy, LONG width, LONG height,
                          ULONG planeMask);
ULONG CopySurfaceRectDirect(const SurfaceInfo *, LONG sx, LONG sy, LONG dx, LONG dy, LONG width, LONG height,
                            ULONG planeMask);
// The 8-bit blit member: BlitClutMinterm with plane mask 255.
ULONG BlitClutMember(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                     LONG width, LONG height, ULONG minterm);
void BlitClutMinterm(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                     LONG width, LONG height, WORD minterm, WORD planeMask);
void CopySurfaceBlock(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                      LONG width, LONG height);
// The copy the core's interface offers; the interface and the mask play no part.
void CopySurfaceToSurface(APTR iface, const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy,
                          LONG dx, LONG dy, LONG width, LONG height, ULONG mask, ULONG format);

} // namespace pixelengine

#endif
