#ifndef TAVRO_PNG_H
#define TAVRO_PNG_H
// Pictures of bitmaps for tests and people: a PNG file (8-bit RGB) written on the host.
#include <graphics/gfx.h>

struct ColorMap;

namespace tavro {

// Writes the top-left width x height pixels of bm (0: the whole bitmap) to the host file
// path. Pen bitmaps take their colours from cm through graphics.library's GetRGB32, or
// the library's default pen colours without one. Returns false when the bitmap is
// unusable or the file cannot be written.
bool WriteBitMapPNG(const char *hostPath, const BitMap *bm, const ColorMap *cm, ULONG width = 0, ULONG height = 0);

// The CRC-32 (as PNG chunks use it) and Adler-32 (as zlib streams use it) of a buffer.
ULONG PngCrc32(const UBYTE *data, ULONG length, ULONG crc = 0);
ULONG Adler32(const UBYTE *data, ULONG length, ULONG adler = 1);

} // namespace tavro

#endif
