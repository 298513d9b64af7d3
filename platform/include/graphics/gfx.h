#ifndef GRAPHICS_GFX_H
#define GRAPHICS_GFX_H
// Bitmaps and the small geometric records every drawing call shares.
#include <exec/types.h>

typedef UBYTE *PLANEPTR;

TAVRO_PACK_BEGIN
struct Rectangle {
    WORD MinX, MinY, MaxX, MaxY; // inclusive bounds
};
struct Rect32 {
    LONG MinX, MinY, MaxX, MaxY;
};
struct tPoint {
    WORD x, y;
};
typedef struct tPoint Point;

// A bitmap: up to eight bit planes of BytesPerRow x Rows, or, for the direct-colour kinds,
// one block of pixels at Planes[0] whose format the pad word names.
struct BitMap {
    UWORD BytesPerRow;  // +0
    UWORD Rows;         // +2
    UBYTE Flags;        // +4  BMF_* the bitmap was made with (low bits)
    UBYTE Depth;        // +5
    UWORD pad;          // +6  BMPAD_* marks the library's own kinds
    PLANEPTR Planes[8]; // +8
};
TAVRO_PACK_END
TAVRO_LAYOUT(Rectangle, 8);
TAVRO_LAYOUT(Rect32, 16);
TAVRO_LAYOUT(tPoint, 4);
TAVRO_LAYOUT(BitMap, 40);
TAVRO_OFFSET(BitMap, Depth, 5);
TAVRO_OFFSET(BitMap, pad, 6);
TAVRO_OFFSET(BitMap, Planes, 8);

// A plane pointer of 0 reads as all zeros, one of 0xFFFFFFFF as all ones; neither is written.
#define BITMAP_PLANE_ZERO ((PLANEPTR)0)
#define BITMAP_PLANE_ONES ((PLANEPTR)0xFFFFFFFF)

// AllocBitMap flags
#define BMF_CLEAR 0x0001
#define BMF_DISPLAYABLE 0x0002
#define BMF_INTERLEAVED 0x0004
#define BMF_STANDARD 0x0008
#define BMF_MINPLANES 0x0010
#define BMF_ALIGN4K 0x0040      // with BMF_PIXFMT only: pixels aligned to 4096 bytes
#define BMF_PIXFMT 0x0080       // a direct-colour format in bits 24-27 (PIXF_*)
#define BMF_CHIPONLY 0x1000     // pixel memory must come from the chip arena
#define BMF_TAGLIST_MASK 0x0F80 // (flags & mask) == BMF_TAGLIST: the last argument is a tag list
#define BMF_TAGLIST 0x0700
#define BMF_PIXFMT_SHIFT 24
#define BMF_FORMAT(f) (BMF_PIXFMT | ((ULONG)(f) << BMF_PIXFMT_SHIFT))

// Pixel formats of direct-colour bitmaps (bits 24-27 of the flags, GetBitMapAttr BMA_PIXFMT).
#define PIXF_CLUT 0      // pens; a planar bitmap of depth <= 8
#define PIXF_R5G5B5 1    // 15-bit, high byte first
#define PIXF_R5G5B5PC 3  // 15-bit, low byte first
#define PIXF_B5G5R5PC 4
#define PIXF_R5G6B5 5    // 16-bit, high byte first
#define PIXF_R5G6B5PC 7
#define PIXF_B5G6R5PC 8
#define PIXF_R8G8B8 9
#define PIXF_B8G8R8 10
#define PIXF_A8R8G8B8 11
#define PIXF_B8G8R8A8 12
#define PIXF_R8G8B8A8 13
#define PIXF_A8B8G8R8 14
#define PIXF_COUNT 16

// AllocBitMap tags (flags with BMF_TAGLIST: the last argument is a tag list)
#define BMATAG_Friend 0x80000000
#define BMATAG_Depth 0x80000001
// The display mode the bitmap is shown in: a board graphics core lays it out in the mode's
// pixel format; without one the depth decides.
#define BMATAG_DisplayID 0x80000032

// The pad word of the library's own bitmaps: a direct-colour bitmap carries its format
// in the low four bits.
#define BMPAD_DIRECT 0x4400
#define BMPAD_DIRECT_MASK 0xFFF0
// Chunky bitmaps of the board graphics core: pad word & BMPAD_CHUNKY_MASK == BMPAD_CHUNKY,
// the core's pixel-format number in the low five bits, the pixels at Planes[0] in rows
// of BytesPerRow bytes, or of GetBitMapAttr(BMA_ROWBYTES) bytes while they lie in a
// board's card memory; Planes[1] to [7] belong to the core.
#define BMPAD_CHUNKY 0xF8C0
#define BMPAD_CHUNKY_MASK 0xFCC0

// GetBitMapAttr attributes
#define BMA_HEIGHT 0
#define BMA_DEPTH 4
#define BMA_WIDTH 8
#define BMA_FLAGS 12
#define BMA_PIXFMT 16        // PIXF_* (PIXF_CLUT for planar bitmaps)
#define BMA_BYTESPERPIXEL 20 // 0 for planar bitmaps
#define BMA_BITSPERPIXEL 24  // the depth for planar bitmaps
#define BMA_ROWBYTES 28      // bytes from one row of the pixels at Planes[0] to the next

// Minterms of the blits (the upper nibble: B = source, C = destination)
#define ABC 0x80
#define ABNC 0x40
#define ANBC 0x20
#define ANBNC 0x10
#define NABC 0x08
#define NABNC 0x04
#define NANBC 0x02
#define NANBNC 0x01
#define MINTERM_COPY 0xC0
#define MINTERM_OR 0xE0
#define MINTERM_INVERT 0x30
#define MINTERM_CLEAR 0x00
#define MINTERM_SET 0xF0

// BlitClear flags
#define BLTCLR_ROWS 0x0002   // the count is rows << 16 | bytes per row
#define BLTCLR_FILL 0x0004   // fill with the word in the upper 16 bits of the flags

#endif
