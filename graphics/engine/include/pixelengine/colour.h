#ifndef PIXELENGINE_COLOUR_H
#define PIXELENGINE_COLOUR_H
// Colours as pixel values of a format (16-bit values in both halves, 24-bit values with
// 0xFF on top), and the small colour computations of the graphics replacements.
#include <exec/types.h>

namespace pixelengine {

ULONG EncodeColorARGB(ULONG alpha, ULONG red, ULONG green, ULONG blue, ULONG format);
// The colour 0xAARRGGBB.
ULONG EncodeColor(ULONG colour, ULONG format);
// Alpha 255.
ULONG EncodeColorComponents(ULONG red, ULONG green, ULONG blue, ULONG format);

// Luminance and chrominance weights in 16.16, by component value.
enum YuvWeight { W299, W587, W114, W16874, W33126, W41869, W08131, W5, kYuvWeights };
struct YuvWeightTable {
    ULONG t[kYuvWeights][256];
};
extern const YuvWeightTable YuvWeightTables;

// Merges the high and low nibbles of a 12-bit colour register pair into R, G, B bytes,
// writing only the bytes that differ; 1 when one was written.
ULONG MergeColorNibbles(UWORD high, UWORD low, UBYTE *rgb);
// An approximation of the distance of two colours of left-justified 32-bit components.
ULONG ColorDistance(ULONG r1, ULONG g1, ULONG b1, ULONG r2, ULONG g2, ULONG b2);
// Word 0 of the 2-byte aligned output becomes the complement value, word i + 1 the pixel
// value of register i.
void ConvertColorRegisters(const UWORD *lowWords, const UWORD *highWords, UWORD *output, ULONG count, ULONG format);

} // namespace pixelengine

#endif
