#ifndef PIXELENGINE_RECORDS_H
#define PIXELENGINE_RECORDS_H
// The drawing records callers build for the template, pattern and line families.
#include <exec/types.h>

namespace pixelengine {

// Draw mode bits: clear pattern bits are drawn too; pixels are complemented; inverse video.
constexpr ULONG DrawModeTwoColour = 1, DrawModeComplement = 2, DrawModeInverse = 4;
constexpr UBYTE DrawModeFirstDot = 0x80; // line records: a complement line draws its first pixel

TAVRO_PACK_BEGIN
// A one-bit template: pixel i of a row is bit 15 - ((Offset + i) mod 16) of the big-endian
// word (Offset + i) div 16 of that row.
struct TemplateRecord {
    ULONG Memory;     // +0 the first word of the first row
    WORD BytesPerRow; // +4 even
    UBYTE Offset;     // +6 0..15
    UBYTE DrawMode;   // +7 bits 0-2
    ULONG Foreground; // +8 encoded for the surface
    ULONG Background; // +12
};

struct PatternRecord {
    ULONG Pattern;    // +0 address of the 16-bit rows, bit 15 leftmost
    UWORD XShift;     // +4 low 4 bits: rotation of every row to the left
    UWORD FirstRow;   // +6 pattern row of the rectangle's first pixel row
    ULONG Foreground; // +8
    ULONG Background; // +12
    UBYTE Height;     // +16 log2 of the number of rows
    UBYTE DrawMode;   // +17 bits 0-2
};

struct LineRecord {
    WORD X, Y;            // +0 the first pixel
    WORD Count;           // +4 steps: count + 1 pixels (1 when negative)
    WORD DeltaX;          // +6 the whole line's x extent, end minus start: its sign is the direction
    WORD DeltaY;          // +8 the same in y
    WORD MinorDelta;      // +10
    WORD MajorDelta;      // +12
    WORD Error;           // +14 the starting error term
    UWORD LinePattern;    // +16 bit 15 first
    UWORD PatternPosition; // +18 low 4 bits: the pattern bit of the first pixel
    ULONG Foreground;     // +20
    ULONG Background;     // +24
    WORD XMajor;          // +28 nonzero: x is the major axis
    UBYTE DrawMode;       // +30 bits 0-2 and DrawModeFirstDot
    UBYTE Pad;            // +31
};
TAVRO_PACK_END
TAVRO_OFFSET(TemplateRecord, DrawMode, 7);
TAVRO_LAYOUT(TemplateRecord, 16);
TAVRO_OFFSET(PatternRecord, Foreground, 8);
TAVRO_OFFSET(PatternRecord, DrawMode, 17);
TAVRO_OFFSET(LineRecord, LinePattern, 16);
TAVRO_OFFSET(LineRecord, Foreground, 20);
TAVRO_OFFSET(LineRecord, XMajor, 28);
TAVRO_OFFSET(LineRecord, DrawMode, 30);
TAVRO_LAYOUT(LineRecord, 32);

} // namespace pixelengine

#endif
