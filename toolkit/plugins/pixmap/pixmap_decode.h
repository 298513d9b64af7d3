#ifndef KEL_PIXMAP_DECODE_H
#define KEL_PIXMAP_DECODE_H
// The picture data's own rules: bytes per pixel of each format, the byte-run stream, the
// built-in palette and the nearest palette entry of a colour.
#include <exec/types.h>

namespace pixmap {

// 1, 3 and 4 for CLUT, RGB24 and ARGB32; 0 for any other format.
ULONG BytesPerPixel(ULONG format);

// Width x height x bytes per pixel, or 0 when a size is not above 0 or the product does not
// fit a buffer the class would allocate.
ULONG ExpectedSize(LONG width, LONG height, ULONG format);

// Decodes a byte-run stream of inSize bytes into out: a control byte 0x00-0x7F copies the
// next c + 1 bytes, 0x80-0xFF repeats the next byte (c & 0x7F) + 2 times. Never reads past
// the stream nor writes past outSize; a run cut short by either end stops there. Answers
// the bytes written.
ULONG DecodeByteRun(const UBYTE *in, ULONG inSize, UBYTE *out, ULONG outSize);

// The palette used without a colour table: red and green in eight levels, blue in four.
extern const ULONG kDefaultColorMap[256];

// The palette entry nearest to a colour (least squared distance, the first of equals).
ULONG NearestEntry(const ULONG *palette, UBYTE r, UBYTE g, UBYTE b);

} // namespace pixmap

#endif
