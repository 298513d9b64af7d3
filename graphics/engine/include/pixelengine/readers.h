#ifndef PIXELENGINE_READERS_H
#define PIXELENGINE_READERS_H
// Pixel readers: the colour of one source pixel, encoded for a destination format (16-bit
// results in the destination's byte order as a big-endian store writes them, 24-bit results
// with the byte at the lowest address in bits 23-16, 32-bit results as the word in memory
// order). Also the YUV tables behind them, the whole-rectangle converters from 16-bit
// formats and the 32-bit pixel repeater.
#include <pixelengine/surface.h>

namespace pixelengine {

using PixelReader = ULONG (*)(const UBYTE *pixel);
ULONG ReadNoPixel(const UBYTE *pixel);
// The reader of a format pair (ReadNoPixel for pairs without one); formats below 22.
PixelReader PixelReaderFor(ULONG sourceFormat, ULONG destinationFormat);
// The 484 readers by source * 22 + destination, as the minterm table holds them.
void MakePixelReaderTable(PixelReader (&table)[kPixelFormats * kPixelFormats]);

// 16.16 fixed point by byte value.
struct YuvTables {
    LONG y[256], vToRed[256], vToGreen[256], uToGreen[256], uToBlue[256];
};
extern const YuvTables YuvToRgbTables;

using FastConverter = void (*)(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx,
                               LONG dy, LONG width, LONG height);
struct FastConverterRecord {
    ULONG sourceFormat, destinationFormat;
    FastConverter convert;
};
// Twelve converters from RGB16 and RGB16PC to the 24- and 32-bit formats, then zeros.
extern const FastConverterRecord FastConverterTable[13];
// The first converter for the pair, or null.
FastConverter FindFastConverter(ULONG sourceFormat, ULONG destinationFormat);

// Stores the value count (unsigned 16-bit) times; returns the address after the last word.
ULONG *RepeatPixel32(ULONG *destination, const ULONG *value, ULONG count);

} // namespace pixelengine

#endif
