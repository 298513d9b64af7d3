#ifndef TAVRO_GRAPHICS_PIXELS_H
#define TAVRO_GRAPHICS_PIXELS_H
// Pixel access on the library's bitmaps: planar pens (with constant and interleaved
// planes) and the direct-colour formats. Everything the drawing calls write goes
// through these, so the kinds of bitmap are handled in one place.
#include <interfaces/graphics.h>

namespace tavro::gfx {

struct FormatInfo {
    UBYTE bytes;      // bytes per pixel (0: not a direct-colour format)
    UBYTE depth;      // colour depth reported for it
    UBYTE alphaShift; // where the alpha byte sits (0xFF: none)
};
const FormatInfo &FormatOf(ULONG pixfmt);

// A board core's chunky bitmap; its format as PIXF_* (PIXF_COUNT where none matches).
inline bool IsBoardChunky(const BitMap *bm) { return (bm->pad & BMPAD_CHUNKY_MASK) == BMPAD_CHUNKY; }
ULONG BoardChunkyFormat(const BitMap *bm);
// Board chunky bitmaps in a format this library draws are direct-colour bitmaps to it;
// their Planes[7] is the core's own table, not a pen table.
inline bool IsDirect(const BitMap *bm) {
    return bm && ((bm->pad & BMPAD_DIRECT_MASK) == BMPAD_DIRECT || (IsBoardChunky(bm) && BoardChunkyFormat(bm) < PIXF_COUNT));
}
inline ULONG DirectFormat(const BitMap *bm) { return IsBoardChunky(bm) ? BoardChunkyFormat(bm) : bm->pad & 0x0F; }
// A board core's CLUT8 bitmap: pens, one byte a pixel at Planes[0]. It takes the planar
// paths' pen access (ReadPen, WritePen, InvertPen) a pixel at a time, never their
// plane rows.
inline bool IsChunkyPens(const BitMap *bm) { return bm && IsBoardChunky(bm) && (bm->pad & 31) == 1; }
// Whether this library can draw into the bitmap: a board chunky bitmap in a format it has
// no counterpart for (the core's planar one) is left alone by every drawing call.
inline bool CanDraw(const BitMap *bm) { return bm && (!IsBoardChunky(bm) || IsDirect(bm) || IsChunkyPens(bm)); }
// Planar bitmaps worked a plane row at a time (not chunky pens).
inline bool HasPlaneRows(const BitMap *bm) { return !IsDirect(bm) && !IsChunkyPens(bm); }
inline bool IsConstPlane(PLANEPTR p) { return p == BITMAP_PLANE_ZERO || p == BITMAP_PLANE_ONES; }

// Planar bitmaps whose planes share rows (flagged, or laid out that way by their maker).
bool LooksInterleaved(const BitMap *bm);
// Bytes per row of one plane.
ULONG PlaneRowBytes(const BitMap *bm);
// Width in pixels and rows of a bitmap.
LONG WidthOf(const BitMap *bm);
LONG RowsOf(const BitMap *bm);

// The colour (0xAARRGGBB) a pen stands for on a direct-colour bitmap: its pen table
// (Planes[7], 256 entries: a screen's bitmap carries its colour map's, map_pens.h) or,
// without one, the built-in default colours.
ULONG PenColor(const BitMap *bm, ULONG pen);
// Planar pen access; x, y must lie inside the bitmap.
ULONG ReadPen(const BitMap *bm, LONG x, LONG y);
// Writes pen into the planes of mask (constant planes stay as they are).
void WritePen(BitMap *bm, LONG x, LONG y, ULONG pen, ULONG mask);
// Inverts the planes of mask.
void InvertPen(BitMap *bm, LONG x, LONG y, ULONG mask);
// Direct-colour access: raw pixel values and colours 0xAARRGGBB.
ULONG ReadRaw(const BitMap *bm, LONG x, LONG y);
void WriteRaw(BitMap *bm, LONG x, LONG y, ULONG raw);
ULONG RawToColor(ULONG pixfmt, ULONG raw);
ULONG ColorToRaw(ULONG pixfmt, ULONG argb);
ULONG ReadColor(const BitMap *bm, LONG x, LONG y);
// The colour a pixel written with argb reads back as (15- and 16-bit formats drop bits).
inline ULONG StoredColor(ULONG pixfmt, ULONG argb) { return RawToColor(pixfmt, ColorToRaw(pixfmt, argb)); }
void WriteColor(BitMap *bm, LONG x, LONG y, ULONG argb);

// The library's pixel value at (x, y): a pen on planar bitmaps, the raw value on direct ones.
ULONG ReadValue(const BitMap *bm, LONG x, LONG y);

} // namespace tavro::gfx

#endif
