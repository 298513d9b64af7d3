#ifndef PIXELENGINE_TAGGED_BLEND_H
#define PIXELENGINE_TAGGED_BLEND_H
// The blending kernels of the tagged blit: a destination row is read into a buffer of
// 0xAARRGGBB words, every pixel blended with its source colour by one factor per pixel, and
// the row written back in the destination's format.
#include <pixelengine/surface.h>

namespace pixelengine {

// c over d by a (0..255): 0 keeps d's colour with alpha 0, 255 writes c opaque, else the
// red/blue and green lanes move by (c - d) * a >> 8 and the alpha byte becomes a.
constexpr ULONG BlendPixel(ULONG c, ULONG d, ULONG a) {
    if (a == 0) return d & 0x00FFFFFF;
    if (a == 255) return c | 0xFF000000;
    const ULONG rb = ((((c & 0xFF00FF) - (d & 0xFF00FF)) * a) >> 8) + (d & 0xFF00FF);
    const ULONG g = ((((c & 0xFF00) - (d & 0xFF00)) * a) >> 8) + (d & 0xFF00);
    return (rb & 0xFF00FF) | (g & 0xFF00) | (a << 24);
}
// The lanes' formula for any a, 255 included (the global-alpha blend).
constexpr ULONG BlendLanes(ULONG c, ULONG d, ULONG a) {
    const ULONG rb = ((((c & 0xFF00FF) - (d & 0xFF00FF)) * a) >> 8) + (d & 0xFF00FF);
    const ULONG g = ((((c & 0xFF00) - (d & 0xFF00)) * a) >> 8) + (d & 0xFF00);
    return (rb & 0xFF00FF) | (g & 0xFF00) | (a << 24);
}

// Where each pixel's factor comes from, in this order: the alpha plane, the source's alpha,
// the destination's alpha (32-bit destinations only), else the global alpha.
struct TaggedBlend {
    ULONG globalAlpha = 255;             // 0..255; below 255 it scales the other factors
    const UBYTE *alphaPlane = nullptr;   // one byte per source pixel, at source (0, 0)
    LONG alphaBytesPerRow = 0;           // the source bitmap's width
    bool useSourceAlpha = false, useDestAlpha = false;
    bool destination32 = false;          // the destination is 32 bits deep
    const ULONG *colorTable = nullptr;   // 256 colours of a palette source
};

// One row of true-colour source pixels of sourceFormat (2-14) over row; (sx, sy) is the
// source position of the row's first pixel (for the alpha plane).
void BlendTrueColorRow(const TaggedBlend &, ULONG *row, const UBYTE *source, ULONG sourceFormat, LONG sx, LONG sy,
                       LONG width);
// One row of pens through the colour table.
void BlendPaletteRow(const TaggedBlend &, ULONG *row, const UBYTE *pens, LONG sx, LONG sy, LONG width);

// A surface row (formats 2-13) into 0xAARRGGBB words and back. Formats without a reader
// leave the row as it is (reading) or the surface untouched (writing).
void ReadRowToArgb(const SurfaceInfo *surface, LONG x, LONG y, LONG width, ULONG *row);
void WriteRowFromArgb(const ULONG *row, const SurfaceInfo *surface, LONG x, LONG y, LONG width);

// The rectangle: each destination row read into row (width words), blended with the source
// (true colour, or CLUT8 pens with a colour table), written back. Nothing for sides outside
// 1..32767, a destination that is not 15 bits or deeper, or a source it cannot read.
void BlendSurfaceRect(const TaggedBlend &, const SurfaceInfo *source, LONG sx, LONG sy, const SurfaceInfo *destination,
                      LONG dx, LONG dy, LONG width, LONG height, ULONG *row);

} // namespace pixelengine

#endif
