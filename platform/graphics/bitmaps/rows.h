#ifndef TAVRO_GRAPHICS_ROWS_H
#define TAVRO_GRAPHICS_ROWS_H
// Drawing a row at a time. On planar bitmaps a span of one row is worked a byte at a
// time, plane by plane (whole bytes in the middle are set or copied at once); on
// direct-colour bitmaps a pixel row at a time with the colours converted once. The
// pattern and template fills and the blits work through these.
//
// Bit rows: byte k of a bit row belongs to the bitmap byte (x0 >> 3) + k of the span
// x0..x1 (most significant bit leftmost), so it lines up with the destination's bytes.
#include "../drawing/paint.h"

namespace tavro::gfx {

// Bytes a span of pixels x0..x1 touches in a planar row.
inline LONG SpanBytes(LONG x0, LONG x1) { return (x1 >> 3) - (x0 >> 3) + 1; }

// The first byte of row y of a plane.
inline UBYTE *PlaneRow(const BitMap *bm, int plane, LONG y) {
    return bm->Planes[plane] + ULONG(y) * bm->BytesPerRow;
}

// Whether x0..x1 covers every byte of a planar bitmap's rows and its planes are not
// interleaved: then the rows of each plane lie in one block, worked at once.
bool WholePlaneRows(const BitMap *bm, LONG x0, LONG x1);

// A bit row for x0..x1 from a 16-bit pattern word whose bit 15 falls on the pixels
// where x - origin is a multiple of 16.
void PatternBits(UWORD word, LONG origin, LONG x0, LONG x1, UBYTE *out);
// A bit row for x0..x1 from the bits of a row of memory that start at bit `first`
// (pixel x0 takes bit first). Reads only the bytes holding those bits. Returns a pointer
// into the row itself when its bits already line up, else out (SpanBytes bytes).
const UBYTE *SourceBits(const UBYTE *row, LONG first, LONG x0, LONG x1, UBYTE *out);

// Paints x0..x1 of row y as the painter paints a pixel whose pattern or template bit is
// in `on` (NULL: all set), only where `touch` is set (NULL: everywhere).
void PaintRow(const Painter &painter, BitMap *bm, LONG y, LONG x0, LONG x1, const UBYTE *on, const UBYTE *touch);
// Whether a template painted by this painter only sets its set bits to the foreground
// pen: JAM1, neither inverted nor complemented.
inline bool PaintsTemplateJam1(const Painter &painter) { return !(painter.Mode() & (COMPLEMENT | JAM2 | INVERSVID)); }
// Rows y0..y0+rows-1 of x0..x1 of a planar bitmap painted as a JAM1 painter paints a
// template: pixels whose bit is set (bit rows onStride bytes apart) take the foreground pen.
void PaintTemplateRowsJam1(const Painter &painter, BitMap *bm, LONG y0, LONG rows, LONG x0, LONG x1, const UBYTE *on,
                           LONG onStride);
// Rows y0..y1 of x0..x1 painted solidly (no pattern, no mask), a plane's block at once
// where the rows allow it.
void FillRows(const Painter &painter, BitMap *bm, LONG y0, LONG y1, LONG x0, LONG x1);
// Writes pens whose bits for plane p are in planeBits[p] into the planes of mask, where
// `touch` is set (NULL: everywhere). Planar bitmaps only.
void WritePensRow(BitMap *bm, LONG y, LONG x0, LONG x1, const UBYTE *const planeBits[8], ULONG mask, const UBYTE *touch);

// D = minterm(S, D) over x0..x1 of a plane row; src is a bit row.
void MintermRow(UBYTE *row, LONG x0, LONG x1, const UBYTE *src, UBYTE minterm);
// The masked blit's three passes over x0..x1 of a plane row: D = NOT(S XOR D),
// D = op(M, D), D = NOT(S XOR D); src and mask are bit rows.
void MaskedRow(UBYTE *row, LONG x0, LONG x1, const UBYTE *src, const UBYTE *mask, UBYTE op);

// The pixel value bytes of direct-colour formats, most significant first; inline, as the
// row loops call them for every pixel.
inline void PutRaw(UBYTE *a, ULONG bytes, ULONG raw) {
    switch (bytes) {
    case 2: a[0] = UBYTE(raw >> 8); a[1] = UBYTE(raw); break;
    case 3: a[0] = UBYTE(raw >> 16); a[1] = UBYTE(raw >> 8); a[2] = UBYTE(raw); break;
    case 4: a[0] = UBYTE(raw >> 24); a[1] = UBYTE(raw >> 16); a[2] = UBYTE(raw >> 8); a[3] = UBYTE(raw); break;
    default: break;
    }
}
inline ULONG GetRaw(const UBYTE *a, ULONG bytes) {
    switch (bytes) {
    case 2: return (ULONG(a[0]) << 8) | a[1];
    case 3: return (ULONG(a[0]) << 16) | (ULONG(a[1]) << 8) | a[2];
    case 4: return (ULONG(a[0]) << 24) | (ULONG(a[1]) << 16) | (ULONG(a[2]) << 8) | a[3];
    default: return 0;
    }
}

} // namespace tavro::gfx

#endif
