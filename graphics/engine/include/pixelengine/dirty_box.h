#ifndef PIXELENGINE_DIRTY_BOX_H
#define PIXELENGINE_DIRTY_BOX_H
// A board bitmap's dirty box (flags word, then inclusive corners, as the core's record lays
// them out), the clipping of word-wide images against a limit, and the processor's view of
// a board bitmap through its main-memory copy.
#include <pixelengine/surface.h>

namespace pixelengine {

TAVRO_PACK_BEGIN
struct DirtyBox {
    UWORD flags; // kDirtyBoxValid
    WORD x0, y0, x1, y1;
};
TAVRO_PACK_END
TAVRO_LAYOUT(DirtyBox, 10);
constexpr UWORD kDirtyBoxValid = 0x400;

// Grows the box to hold the rectangle (corners in any order), or sets it when not valid.
void AddDirtyRectangle(DirtyBox *box, WORD x0, WORD y0, WORD x1, WORD y1);

struct WordImageClip {
    WORD x, y, width, height;
};
// An image of wordsWide 16-pixel words at (x, y) clipped to 0..limit: position and size
// into position, the skipped left and top pixels into offsets (x first; y only when the
// width is not negative). 1 when neither clipped side is negative.
ULONG ClipWordImage(WordImageClip *offsets, WordImageClip *position, LONG x, LONG y, LONG wordsWide, LONG height,
                    LONG limitWidth, LONG limitHeight);

// What PrepareCpuSurface needs of the board and the bitmap.
struct CpuSurfaceSource {
    DirtyBox *box;             // the record's dirty box
    ULONG mirror;              // the bitmap's main-memory copy (0: none)
    WORD mirrorBytesPerRow;
    LONG width, rows;          // the bitmap's size
    bool smartCopyBack;        // copy only the dirty box
    APTR board;
    void (*waitBlitterIdle)(APTR board);
    void (*setMemoryFormat)(APTR board, ULONG format);
};
// Brings the main-memory copy up to date from board memory (the dirty box clipped to the
// bitmap, or the given inclusive rectangle) and points surface at it: true. False, surface
// unchanged, without a copy.
bool PrepareCpuSurface(const CpuSurfaceSource &, SurfaceInfo *surface, WORD x0, WORD y0, WORD x1, WORD y1);

} // namespace pixelengine

#endif
