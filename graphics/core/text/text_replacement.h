#ifndef VIDCORE_TEXT_REPLACEMENT_H
#define VIDCORE_TEXT_REPLACEMENT_H
// Text and the glyph work its renderers share.
#include "../fills/drawing_support.h"
#include <graphics/text.h>

namespace vidcore {

// A glyph's place in the font's data, its first column's offset from the pen (kern) and
// the pen's advance after it (space, without the rastport's spacing).
struct GlyphMetrics {
    LONG kern, space;
    ULONG offset, width;
};
GlyphMetrics GlyphOf(const TextFont *tf, UBYTE c);

// The template of a run: width in pixels (room for bold and italic), whole 16-bit words a
// row, the font's rows and one more.
struct TextGeometry {
    LONG width, bytesPerRow, rows;
};
TextGeometry TextGeometryOf(const TextFont *tf, const TextExtent &te);

struct SoftStyles {
    bool bold, italic, underline;
};
SoftStyles SoftStylesOf(const RastPort *rp);
bool UsesByteCells(const RastPort *rp);

UBYTE *AllocTextBuffer(ULONG size);
void FreeTextBuffer(UBYTE *buffer);
// ORs count bits, most significant first, from a bit offset of one bit string into another.
void OrBitSpan(const UBYTE *source, ULONG sourceBit, UBYTE *destination, LONG destinationBit, LONG count);

// A run wholly hidden by other layers only advances the pen (true).
bool TextRunHidden(RastPort *rp, const TextExtent &te);
// The run's glyphs from charData assembled into a template and, without a given buffer,
// drawn with BlitTemplate; the pen advances. False when no buffer could be had.
bool AssembleText(RastPort *rp, CONST_STRPTR s, UWORD count, const TextExtent &te, UBYTE *given, const UBYTE *charData);

// A colour font's run (colour_text.cpp): false without a work buffer or on a bitmap of
// depth 0.
bool DrawColorFontText(RastPort *rp, const TextExtent &te, CONST_STRPTR s, UWORD count);

// Coverage fonts (alpha_text.cpp): whether a rastport's text is drawn as coverage (the
// graphics library has coverage fonts on, the font is a valid one, the bitmap a
// direct-colour one of vidcore's); DrawAlphaText draws it then and returns true.
bool DrawsCoverage(const RastPort *rp);
bool DrawAlphaText(RastPort *rp, CONST_STRPTR s, UWORD count);
// Coverage (format 1: a byte a pixel) blended in the rastport's pen into its compositing
// layer's own bitmaps at x, y (layer_text.cpp); false, drawing nothing, without those
// bitmaps, with an empty rectangle or without memory for the work bitmap.
bool CompositeTextOnLayer(const UBYTE *coverage, LONG sx, LONG sy, ULONG format, LONG bytesPerRow, RastPort *rp,
                          LONG x, LONG y, LONG w, LONG h);

void TextReplacement(GfxIFace *, RastPort *rp, CONST_STRPTR s, UWORD count);

} // namespace vidcore

#endif
