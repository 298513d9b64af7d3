#ifndef PIXELENGINE_COMPOSITOR_H
#define PIXELENGINE_COMPOSITOR_H
// The software compositor: each row of the source and of the destination is read into a
// working row of 0xAARRGGBB words (premultiplied while blending), its alpha adjusted, the
// two rows combined by an operator kernel and the result written back in the destination's
// format. Working rows start on 16-byte boundaries and are padded to whole groups of four
// pixels: the vector kernels load and store whole groups.
#include <pixelengine/surface.h>
#include <utility/tagitem.h>

namespace pixelengine {

using BlendKernel = void (*)(ULONG count, ULONG *destination, const ULONG *source);
using AlphaKernel = void (*)(ULONG count, ULONG *row, ULONG alpha);
// alphaMap: the first pixel's alpha byte (alpha-map readers), alphaStep bytes apart; alpha:
// the constant alpha (constant-alpha readers). Solid readers take pixels as one colour word.
using RowReader = void (*)(ULONG count, ULONG *row, const UBYTE *pixels, const UBYTE *alphaMap, ULONG alpha,
                           LONG alphaStep);
using RowWriter = void (*)(ULONG count, const ULONG *row, UBYTE *pixels);
// Destination row rowIndex of a scaled operation whose first pixel is source (x0, y0) and
// whose source rectangle is columns wide (no pixel right of it is read); ax and ay are not
// read (the alpha map is addressed at the source position) but by the solid readers.
using ScaledRowReader = void (*)(ULONG count, ULONG rowIndex, ULONG *row, const SurfaceInfo *source, LONG x0,
                                 LONG y0, LONG columns, const SurfaceInfo *alphaSource, LONG ax, LONG ay, LONG scaleX,
                                 LONG scaleY, ULONG filter, ULONG alpha, LONG alphaStep);

// Bytes of a working row of count pixels: whole 16-byte groups.
constexpr ULONG WorkingRowBytes(ULONG count) { return ULONG((UQUAD(count) * 4 + 15) & ~UQUAD(15)); }

// The alpha step of a row: enable false (or alpha 255 with override) forces every pixel
// opaque; otherwise the row is premultiplied by its own alpha, by the constant alpha in
// place of it (override) or by both. The vector variants are picked while the vector unit
// is enabled; they differ from the scalar ones for opaque pixels (no exception for 255).
AlphaKernel PickAlphaApply(bool enable, bool override, ULONG alpha);
// Every pixel of the row becomes value.
void FillRow(ULONG count, ULONG *row, ULONG value);
// Each channel times the colour's channel, >> 8.
void ModulateRow(ULONG count, ULONG *row, ULONG colour);

// Readers for the formats 2-18, writers for 2-13; null for any other format. With
// constantAlpha the reader sets the alpha byte to the constant, else with hasAlphaMap takes
// it from the map, else from the pixel (255 for formats without alpha). solid ignores the
// format: the source is one colour word.
RowReader PickRowReader(const SurfaceInfo *surface, bool hasAlphaMap, bool constantAlpha, bool solid);
// writeAlpha false keeps the destination's alpha byte or bit.
RowWriter PickRowWriter(const SurfaceInfo *surface, bool writeAlpha);
// Scaled readers for the formats 2-13 (here the alpha map wins over the constant alpha).
ScaledRowReader PickScaledRowReader(const SurfaceInfo *surface, bool hasAlphaMap, bool constantAlpha, bool solid);

// Inclusive corners.
struct CompositeRect {
    WORD x0, y0, x1, y1;
};

// The operator kernel of an operator 3..12.
using BlendPicker = BlendKernel (*)(ULONG op);

// Compositing tags the engine reads from the caller's list.
enum : ULONG {
    CMP_SourceOpacity = 0x80000008,
    CMP_DestOpacity = 0x80000009,
    CMP_Flags = 0x80000012,
    CMP_Source = 0x80000023,
    CMP_SolidColour = 0x80000028,
    CMP_ModulateColour = 0x80000029,
    CMP_SolidRed = 0x8000002C,
    CMP_SolidGreen = 0x8000002D,
    CMP_SolidBlue = 0x8000002E,
    CMP_SolidAlpha = 0x8000002F,
    CMP_ModulateRed = 0x80000030,
    CMP_ModulateGreen = 0x80000031,
    CMP_ModulateBlue = 0x80000032,
    CMP_ModulateAlpha = 0x80000033,
};
enum : ULONG {
    COMPFLAG_SrcAlphaOverride = 0x1,
    COMPFLAG_DestAlphaOverride = 0x2,
    COMPFLAG_SrcFilter = 0x4,
    COMPFLAG_HardwareOnly = 0x8,
    COMPFLAG_IgnoreDestAlpha = 0x10,
    COMPFLAG_SoftwareOnly = 0x80,
    COMPFLAG_Modulate = 0x100,
};

// A 16.16 opacity as an alpha byte: 0 for 0, else ((value - 1) >> 8) & 0xFF.
constexpr ULONG OpacityByte(ULONG value) { return value ? ((value - 1) >> 8) & 0xFF : 0; }

// One operation (operators 1..12) in software over surfaces the processor can address;
// the rectangles lie inside them. The alpha surfaces have memory 0 when no map is used;
// the alpha surfaces' memory is moved onto the alpha byte of 32-bit maps. Returns 0, also
// when nothing could be drawn (no row buffer, an operator or format without kernels).
ULONG CompositeSurfaces(ULONG op, SurfaceInfo *source, const CompositeRect *sourceRect, SurfaceInfo *destination,
                        const CompositeRect *destinationRect, LONG scaleX, LONG scaleY, SurfaceInfo *sourceAlpha,
                        SurfaceInfo *destinationAlpha, const TagItem *tags, BlendPicker pickBlend);

} // namespace pixelengine

#endif
